#pragma once
// Converting an old Access database (".mdb") into a new Firebird database of schema version 57 beside
// it: the Access data brought to Access version 56 on a staging copy, a new file of the base schema,
// the 47 tables copied, the version recorded. The log-on's version check upgrades the result further.
// A plain class that reports through callbacks, so it runs on a thread of its own and in tests.
//
// The new database is built under a temporary name beside the target and put in place only when every
// step succeeded; an existing target is backed up first, to a name no earlier backup has. A failed or
// stopped run leaves the target, the .mdb and every earlier backup as they were.

#include <QString>
#include <QStringList>

#include <functional>

namespace Access {
class AccessStaging;
}

namespace DBConv {

// The Access path with everything from the last "." of its file name replaced by ".fdb".
QString FirebirdPathOf(const QString& accessPath);

// The database password of the old Access files (the reader does not need it; kept for the open).
QString AccessPassword();

// One target table of the copy: its Access source, key, generator and columns.
struct ColumnRule {
    enum Kind { Integer, SmallInt, Float, Timestamp, Text, Memo, Binary, Money, Flag };
    QString name; // the target column
    QString source; // the Access column it is read from
    Kind kind = Integer;
    int size = 0; // characters of a text column
    bool emptyText = false; // an empty Access value becomes "" (the five ITEM texts)
};

struct TableRule {
    QString target;
    QString source; // the Access table
    QString key;
    QString generator; // empty: none restarted
    QString status;
    QList<ColumnRule> columns;
    bool skipWithoutKey = false; // SORDER and MENUITEM
    bool skipFailedRows = false; // INVCHANGE and ORDERPMNT
};

// The 47 tables in copying order.
const QList<TableRule>& Tables();

// Step 3 on the staging copy: the Access upgrade. readVersion answers the Access schema version (or -1
// with the message); upgrade brings the staging to version 56, giving the errors it collected without
// stopping in *collected, and returns false only when it could not go on.
struct AccessUpgradeStep {
    std::function<int(Access::AccessStaging& staging, QString* error)> readVersion;
    std::function<bool(Access::AccessStaging& staging, QString* error, QString* collected)> upgrade;
};
// The program's step (the Access upgrader).
AccessUpgradeStep DefaultAccessUpgradeStep();

struct Callbacks {
    std::function<void(const QString& message)> status; // a line of the status log
    std::function<void()> stepDone; // one of the 49 stages finished
    std::function<void(qint64 row, qint64 count)> rowProgress; // after every 100th row of a table
    std::function<bool()> stopRequested; // asked between rows; true ends the run, keeping nothing
};

enum class Outcome { Done, Failed, Stopped };

class TAccessConversion {
public:
    TAccessConversion(QString accessPath, QString firebirdPath, Callbacks callbacks,
                      AccessUpgradeStep upgrade = DefaultAccessUpgradeStep());

    // Runs the whole conversion on the calling thread. Every failure has been reported through the
    // status callback with the support address when this returns Failed.
    Outcome Run();

    // Rows per transaction of the copy.
    void setBatchRows(int rows) { m_batchRows = rows > 0 ? rows : 1; }

    int SkippedRows() const { return m_skipped; }
    const QString& Error() const { return m_error; }
    // Where the earlier target and the .mdb were backed up in this run (empty: no copy made).
    const QString& TargetBackup() const { return m_targetBackup; }
    const QString& AccessBackup() const { return m_accessBackup; }
    // The temporary file the new database is built in.
    static QString WorkPathOf(const QString& firebirdPath);

private:
    struct Stopped {};
    void status(const QString& message);
    void stepDone();
    bool run(QString* error);

    QString m_accessPath;
    QString m_firebirdPath;
    Callbacks m_cb;
    AccessUpgradeStep m_upgrade;
    int m_batchRows = 2000;
    int m_skipped = 0;
    QString m_error;
    QString m_targetBackup;
    QString m_accessBackup;
};

} // namespace DBConv
