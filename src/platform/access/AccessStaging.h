#pragma once
// A staging copy of a whole Access database in a temporary SQLite file (Qt's QSQLITE driver), in
// which the Access upgrade's Jet statements run (through JetRewriter) and from which the conversion
// reads; the .mdb itself is never written. Table and column names stay as Access has them, so
// [Order], [Table] and DbInfo compare as under Jet (identifiers without regard to case; the table
// list itself exact).
// Values: Yes/No 0/1; money integer ten-thousandths (exact; MoneyText gives the decimal); dates
// ISO date-time text ("2011-03-04T23:59:59"); text and memo as text (compared without regard to
// trailing blanks, as Jet does); binary as blob; an empty Access value null.
// The folder and file are removed when the staging is destroyed, whether the work succeeded or not.

#include "platform/access/JetRewriter.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class QTemporaryDir;

namespace Access {

class AccessSource;

class AccessStaging {
public:
    AccessStaging();
    ~AccessStaging(); // closes the database and removes its folder
    AccessStaging(const AccessStaging&) = delete;
    AccessStaging& operator=(const AccessStaging&) = delete;

    // A new empty staging database in a new temporary folder.
    bool Create(QString* error);
    // Copies every user table of source, all in one transaction; progress gets the table name and
    // the rows copied so far (every 1000 rows and at each table's end). On failure nothing is kept.
    bool Load(const AccessSource& source, QString* error,
              const std::function<void(const QString& table, qint64 rows)>& progress = {});

    QString FolderPath() const;
    QSqlDatabase Database() const;

    // The table list, names exactly as stored (no SQLite internals).
    QStringList TableNames() const;
    bool IsMoneyColumn(const QString& table, const QString& column) const;

    // Runs one Jet statement of the upgrade with named parameters (":name" -> value; QDateTime and
    // bool are stored as the staging keeps them). A statement the rewriter does not know, or one the
    // staging refuses, returns false with the message.
    bool ExecJet(const QString& jet, const QVariantMap& params, QString* error);
    // Runs a Jet select and hands each row over by column name; onRow returns false to stop.
    bool QueryJet(const QString& jet, const QVariantMap& params, const std::function<bool(const QSqlRecord&)>& onRow,
                  QString* error);

    // Staging form of a value as Access gives it (AccessSource) or as a caller binds it.
    static QVariant StagingValue(const QVariant& v);

private:
    bool run(const QString& jet, const QVariantMap& params, const std::function<bool(const QSqlRecord&)>* onRow,
             QString* error);
    void forgetSchema() { m_money.clear(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_connection;
    mutable QHash<QString, QSet<QString>> m_money; // lower-case table -> lower-case money columns
};

} // namespace Access
