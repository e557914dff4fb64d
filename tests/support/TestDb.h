#pragma once
// Database tests work on their own copy of the template database.

#include "core/db/Database.h"

#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

QString TemplateDbPath();

// Copies the template database into dir; returns the copy's path (empty on failure).
QString CopyTemplate(const QTemporaryDir& dir, const QString& fileName = QStringLiteral("test.fdb"));

// A copy of the template, opened.
class TemplateCopy {
public:
    TemplateCopy();
    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }
    const QString& path() const { return m_path; }
    Db::Database& db() { return m_db; }
    QString dirPath() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    Db::Database m_db;
    bool m_ok = false;
    QString m_error;
};

} // namespace TestSupport
