#pragma once
// Qt SQL driver for Firebird 3 over the client library's C API, registered as "VELMOR_FB".
// Statements outside an explicit transaction run in their own read-committed transaction, committed
// right after the statement (a select's when its rows are read to the end or the query lets go).
// beginTransaction() opens one read-committed, record-version, waiting transaction that every query of
// the connection uses until commit or rollback. Read-write transactions wait at most kLockTimeoutSeconds
// for a lock.

#include <QList>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlIndex>
#include <QSqlRecord>

#include <ibase.h>

namespace Db {

class FbResult;

inline constexpr char kFirebirdDriverName[] = "VELMOR_FB";

// How long a read-write transaction waits for a row another connection has locked (an order-number
// counter, a stock layer) before the statement fails: a till that froze while holding one must not stop
// every other till. The statement then fails with isc_lock_timeout and its transaction rolls back.
inline constexpr int kLockTimeoutSeconds = 5;

// Makes "VELMOR_FB" known to QSqlDatabase; safe to call any number of times.
void RegisterFirebirdDriver();

// Makes the explicit transactions of a connection of this driver read only (a connection that only
// reads, such as a report page's); a connection of another driver is left as it is.
void SetReadOnlyTransactions(const QSqlDatabase& db, bool on = true);

class FbDriver : public QSqlDriver {
    Q_OBJECT
public:
    explicit FbDriver(QObject* parent = nullptr);
    ~FbDriver() override;

    bool hasFeature(DriverFeature feature) const override;
    // db is the database path; an empty host opens the file in-process, otherwise "host/port:path".
    bool open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
              const QString& connOpts) override;
    void close() override;
    QSqlResult* createResult() const override;

    // Read-only: the transactions beginTransaction() opens read only (a statement that writes fails).
    bool beginTransaction() override;
    void setReadOnlyTransactions(bool on) { m_readOnlyTransactions = on; }
    bool commitTransaction() override;
    bool rollbackTransaction() override;

    QStringList tables(QSql::TableType type) const override;
    QSqlIndex primaryIndex(const QString& tableName) const override;
    QSqlRecord record(const QString& tableName) const override;
    QString formatValue(const QSqlField& field, bool trimStrings) const override;
    QString escapeIdentifier(const QString& identifier, IdentifierType type) const override;
    int maximumIdentifierLength(IdentifierType type) const override;

    // An isc_db_handle* for calls the driver does not make itself.
    QVariant handle() const override;

    // Internal to the driver's results.
    isc_db_handle* database() { return &m_db; }
    isc_tr_handle* explicitTransaction() { return m_tr ? &m_tr : nullptr; }
    // Starts a transaction with the driver's parameters (read committed, record version, wait; a read-write
    // one waits kLockTimeoutSeconds at most).
    // Read committed; read-only ones are cheaper to start and end and hold back no garbage collection.
    bool startTransaction(isc_tr_handle* tr, ISC_STATUS* status, bool readOnly = false);

private:
    friend class FbResult;
    void endExplicitCursors();
    QString metaName(const QString& identifier) const;
    void attachResult(FbResult* r) { m_results.append(r); }
    void detachResult(FbResult* r) { m_results.removeOne(r); }

    isc_db_handle m_db = 0;
    isc_tr_handle m_tr = 0;
    bool m_readOnlyTransactions = false;
    QList<FbResult*> m_results;
};

} // namespace Db
