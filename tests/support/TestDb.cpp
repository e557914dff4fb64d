/*
 * Gives each database test its own writable copy of the template named by VELMOR_TEMPLATE_DB,
 * inside a temporary folder that is removed with the object, and opens that copy.
 */
#include "support/TestDb.h"

#include <QDir>
#include <QFile>

namespace TestSupport {

QString TemplateDbPath() { return qEnvironmentVariable("VELMOR_TEMPLATE_DB"); }

QString CopyTemplate(const QTemporaryDir& dir, const QString& fileName) {
    const QString target = QDir(dir.path()).filePath(fileName);
    if (!QFile::copy(TemplateDbPath(), target))
        return {};
    // Makes the copy readable and writable by its owner, so the tests can change it even if the
    // template itself is read-only.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

TemplateCopy::TemplateCopy() {
    m_path = CopyTemplate(m_dir);
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("cannot copy the template database %1").arg(TemplateDbPath());
        return;
    }
    m_ok = m_db.open(Db::ParseLocation(m_path), {}, &m_error);
}

} // namespace TestSupport
