/*
 * Adapts the Firebird client C API to Qt's QSqlDriver. open() builds a database parameter block
 * and attaches. close() releases each live result's statement, rolls back any explicit transaction
 * and detaches. The transaction calls manage the single explicit handle m_tr, which results look
 * up through explicitTransaction(). Results register in m_results, which is how close() and the
 * end of an explicit transaction reach their cursors. The catalog methods run ordinary queries on
 * the system tables through this driver's own results, so they follow the same per-statement
 * transaction rules.
 */
#include "core/db/driver/FbDriver.h"
#include "core/db/driver/FbError.h"
#include "core/db/driver/FbResult.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriverCreator>
#include <QSqlField>
#include <QSqlQuery>

#include <mutex>
#include <string>

namespace Db {

namespace {

// Appends a tag, a one-byte length and the bytes; a value longer than 255 bytes is cut to its
// first 255, since the length must fit one byte.
void appendDpbText(std::string& dpb, char tag, const QByteArray& value) {
    const auto len = static_cast<unsigned char>(std::min<qsizetype>(value.size(), 255));
    dpb.push_back(tag);
    dpb.push_back(static_cast<char>(len));
    dpb.append(value.constData(), len);
}

// Numeric items take a fixed length of 4 and the value least significant byte first, so 3 becomes
// the bytes 03 00 00 00.
void appendDpbNumber(std::string& dpb, char tag, int value) {
    dpb.push_back(tag);
    dpb.push_back(4);
    for (int i = 0; i < 4; ++i)
        dpb.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The Qt type a column of RDB$FIELDS holds (field type codes of the system tables).
QMetaType::Type metaTypeOfField(int fieldType, int subType, int scale, QSql::NumericalPrecisionPolicy policy) {
    // Scaled integer columns are strings under the high-precision policy and doubles under every
    // other one, the low-precision integer policies included. Unscaled ones are LongLong for
    // BIGINT and Int otherwise. Unlisted type codes give UnknownType.
    switch (fieldType) {
    case 7: // SMALLINT
    case 8: // INTEGER
    case 16: // BIGINT
        if (scale < 0)
            return policy == QSql::HighPrecision ? QMetaType::QString : QMetaType::Double;
        return fieldType == 16 ? QMetaType::LongLong : QMetaType::Int;
    case 10: // FLOAT
    case 27: // DOUBLE PRECISION
        return QMetaType::Double;
    case 12: return QMetaType::QDate;
    case 13: return QMetaType::QTime;
    case 35: return QMetaType::QDateTime;
    case 14: // CHAR
    case 37: // VARCHAR
    case 40: // CSTRING
        return QMetaType::QString;
    case 23: return QMetaType::Bool;
    case 261: return subType == 1 ? QMetaType::QString : QMetaType::QByteArray;
    default: return QMetaType::UnknownType;
    }
}

} // namespace

// The function-local once_flag makes registration happen once, even with concurrent callers.
void RegisterFirebirdDriver() {
    static std::once_flag once;
    std::call_once(once, [] {
        QSqlDatabase::registerSqlDriver(QString::fromLatin1(kFirebirdDriverName), new QSqlDriverCreator<FbDriver>);
    });
}

// qobject_cast yields null for any other driver, so such a connection is left unchanged. The flag
// affects only transactions that beginTransaction() opens after the call, not the per-statement
// ones of results.
void SetReadOnlyTransactions(const QSqlDatabase& db, bool on) {
    if (auto* driver = qobject_cast<FbDriver*>(db.driver()))
        driver->setReadOnlyTransactions(on);
}

FbDriver::FbDriver(QObject* parent) : QSqlDriver(parent) {}

FbDriver::~FbDriver() { close(); }

// Without QuerySize, QSqlQuery::size() stays -1 for every select. Without BatchOperations, Qt runs
// a batch as one exec per set of values.
bool FbDriver::hasFeature(DriverFeature feature) const {
    switch (feature) {
    case Transactions:
    case PreparedQueries:
    case PositionalPlaceholders:
    case BLOB:
    case Unicode:
    case LowPrecisionNumbers: return true;
    // Qt turns ":name" into "?" when the driver has no named placeholders of its own.
    case NamedPlaceholders:
    case QuerySize:
    case LastInsertId:
    case BatchOperations:
    case SimpleLocking:
    case EventNotifications:
    case FinishQuery:
    case MultipleResultSets:
    case CancelQuery: return false;
    }
    return false;
}

bool FbDriver::open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
                    const QString& connOpts) {
    if (isOpen())
        close();
    // Example: host "srv", port 3051 and path "/data/shop.fdb" give "srv/3051:/data/shop.fdb".
    // With no port the name is "srv:/data/shop.fdb", and with no host it is the path alone.
    QString name = db;
    if (!host.isEmpty())
        name = port > 0 ? QStringLiteral("%1/%2:%3").arg(host).arg(port).arg(db) : host + QLatin1Char(':') + db;

    // The parameter block starts with its version byte; user and password items are left out when
    // empty.
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    if (!user.isEmpty())
        appendDpbText(dpb, isc_dpb_user_name, user.toUtf8());
    if (!password.isEmpty())
        appendDpbText(dpb, isc_dpb_password, password.toUtf8());
    // Text is exchanged in UTF-8 whatever the options say: every conversion here assumes it.
    appendDpbText(dpb, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    // Dialect 3, the same dialect every prepare in the program passes.
    appendDpbNumber(dpb, isc_dpb_sql_dialect, 3);
    // Options are "KEY=value" pairs separated by semicolons, and keys are compared without regard
    // to case. Only the role name is used and other keys are skipped; "isc_dpb_sql_role_name =
    // CASHIER" adds the role CASHIER.
    for (const QString& option : connOpts.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = option.indexOf(QLatin1Char('='));
        const QString key = option.left(eq).trimmed().toUpper();
        const QString value = eq < 0 ? QString() : option.mid(eq + 1).trimmed();
        if (key == QLatin1String("ISC_DPB_SQL_ROLE_NAME"))
            appendDpbText(dpb, isc_dpb_sql_role_name, value.toUtf8());
    }

    const QByteArray path = name.toUtf8();
    ISC_STATUS_ARRAY status{};
    m_db = 0;
    // On failure the handle is zeroed again and the open error is set; the driver was closed
    // above, so isOpen() stays false.
    if (isc_attach_database(status, 0, path.constData(), &m_db, static_cast<short>(dpb.size()), dpb.data())) {
        m_db = 0;
        setLastError(MakeFbError(QStringLiteral("Could not open the database"), status, QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    }
    setOpen(true);
    setOpenError(false);
    return true;
}

void FbDriver::close() {
    // With no attachment there is nothing to release, and only the open flag is cleared.
    if (!m_db) {
        if (isOpen())
            setOpen(false);
        return;
    }
    // Results keep their objects, but their statements and transactions belong to this attachment.
    const QList<FbResult*> results = m_results;
    for (FbResult* r : results)
        r->releaseForClose();
    ISC_STATUS_ARRAY status{};
    // An explicit transaction still open is rolled back, never committed, before detaching; the
    // results' cursors on it were released above.
    if (m_tr) {
        isc_rollback_transaction(status, &m_tr);
        m_tr = 0;
    }
    isc_detach_database(status, &m_db);
    m_db = 0;
    setOpen(false);
    setOpenError(false);
}

QSqlResult* FbDriver::createResult() const { return new FbResult(this); }

// The lock timeout goes into the block as a one-byte value after a length byte of 1, hence the
// static_assert keeping it within 1..127. The read-only block has neither the write item nor a
// timeout.
bool FbDriver::startTransaction(isc_tr_handle* tr, ISC_STATUS* status, bool readOnly) {
    static_assert(kLockTimeoutSeconds > 0 && kLockTimeoutSeconds < 128);
    static const char tpb[] = {isc_tpb_version3,
                               isc_tpb_write,
                               isc_tpb_read_committed,
                               isc_tpb_rec_version,
                               isc_tpb_wait,
                               isc_tpb_lock_timeout,
                               1,
                               static_cast<char>(kLockTimeoutSeconds)};
    static const char readTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_wait};
    // The length is the chosen array's own size: eight bytes for the read-write block and five for
    // the read-only one.
    const char* chosen = readOnly ? readTpb : tpb;
    const auto length = static_cast<unsigned short>(readOnly ? sizeof readTpb : sizeof tpb);
    return isc_start_transaction(status, tr, 1, &m_db, length, chosen) == 0;
}

// A connection has one explicit transaction at most, so a second begin fails instead of nesting.
// Whether it is read only is taken from m_readOnlyTransactions at the moment of the call.
bool FbDriver::beginTransaction() {
    if (!isOpen()) {
        setLastError(QSqlError(QStringLiteral("The database is not open."), QString(), QSqlError::ConnectionError));
        return false;
    }
    if (m_tr) {
        setLastError(
            QSqlError(QStringLiteral("A transaction is open already."), QString(), QSqlError::TransactionError));
        return false;
    }
    ISC_STATUS_ARRAY status{};
    if (!startTransaction(&m_tr, status, m_readOnlyTransactions)) {
        m_tr = 0;
        setLastError(
            MakeFbError(QStringLiteral("Could not start the transaction"), status, QSqlError::TransactionError));
        return false;
    }
    return true;
}

// Results whose cursors run on the explicit transaction close them now, before that transaction
// ends under them.
void FbDriver::endExplicitCursors() {
    for (FbResult* r : std::as_const(m_results))
        r->explicitTransactionEnding();
}

bool FbDriver::commitTransaction() {
    if (!m_tr) {
        setLastError(QSqlError(QStringLiteral("No transaction is open."), QString(), QSqlError::TransactionError));
        return false;
    }
    // Cursors close first, so a query still reading rows gets an error on its next fetch instead
    // of reading from a finished transaction.
    endExplicitCursors();
    ISC_STATUS_ARRAY status{};
    if (isc_commit_transaction(status, &m_tr)) {
        // The transaction stays open for the caller's rollback.
        setLastError(
            MakeFbError(QStringLiteral("Could not commit the transaction"), status, QSqlError::TransactionError));
        return false;
    }
    m_tr = 0;
    return true;
}

bool FbDriver::rollbackTransaction() {
    if (!m_tr) {
        setLastError(QSqlError(QStringLiteral("No transaction is open."), QString(), QSqlError::TransactionError));
        return false;
    }
    endExplicitCursors();
    ISC_STATUS_ARRAY status{};
    const bool ok = isc_rollback_transaction(status, &m_tr) == 0;
    // Even a failed rollback (a lost connection) leaves nothing to go on with.
    m_tr = 0;
    if (!ok)
        setLastError(
            MakeFbError(QStringLiteral("Could not roll back the transaction"), status, QSqlError::TransactionError));
    return ok;
}

// Turns a name as written in SQL into the form stored in the system tables. A quoted name such as
// "My""Name" loses its quotes and doubled quotes and becomes My"Name, and an unquoted orders
// becomes ORDERS.
QString FbDriver::metaName(const QString& identifier) const {
    if (isIdentifierEscaped(identifier, TableName))
        return stripDelimiters(identifier, TableName).replace(QLatin1String("\"\""), QLatin1String("\""));
    return identifier.toUpper();
}

// Builds one condition per requested kind and joins them with OR. A type with none of the three
// flags returns an empty list without a query, and a failed query also returns empty.
QStringList FbDriver::tables(QSql::TableType type) const {
    QStringList result;
    if (!isOpen())
        return result;
    QStringList conditions;
    if (type & QSql::Tables)
        conditions << QStringLiteral("(COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL)");
    if (type & QSql::Views)
        conditions << QStringLiteral("(COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NOT NULL)");
    if (type & QSql::SystemTables)
        conditions << QStringLiteral("(COALESCE(RDB$SYSTEM_FLAG, 0) <> 0)");
    if (conditions.isEmpty())
        return result;
    // A fresh forward-only result of this driver: the rows are read once, and the select's own
    // transaction ends when they run out.
    QSqlQuery q(createResult());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE ") +
                conditions.join(QLatin1String(" OR ")) + QStringLiteral(" ORDER BY 1")))
        return result;
    while (q.next())
        result << q.value(0).toString();
    return result;
}

// Reads the columns in position order, joined to their domains; the table is matched by its stored
// name from metaName().
QSqlRecord FbDriver::record(const QString& tableName) const {
    QSqlRecord rec;
    if (!isOpen())
        return rec;
    QSqlQuery q(createResult());
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_SCALE, "
                       "F.RDB$FIELD_LENGTH, F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_PRECISION, "
                       "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) "
                       "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                       "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION"));
    const QString table = metaName(tableName);
    q.addBindValue(table);
    if (!q.exec())
        return rec;
    const QSql::NumericalPrecisionPolicy policy = numericalPrecisionPolicy();
    while (q.next()) {
        const int type = q.value(1).toInt();
        const int subType = q.value(2).toInt();
        const int scale = q.value(3).toInt();
        QSqlField f(q.value(0).toString(), QMetaType(metaTypeOfField(type, subType, scale, policy)), table);
        // Text columns report characters, from the character length when the catalog has one and
        // from the byte length otherwise. Scaled numbers report their precision as length and the
        // scale as precision, so NUMERIC(15,2) gives length 15 and precision 2. Other columns
        // report their byte length.
        if (type == 14 || type == 37 || type == 40) {
            f.setLength(q.value(5).isNull() ? q.value(4).toInt() : q.value(5).toInt());
        } else if (scale < 0) {
            f.setLength(q.value(6).toInt());
            f.setPrecision(-scale);
        } else {
            f.setLength(q.value(4).toInt());
        }
        // The column's own null flag takes precedence over its domain's; when neither is set the
        // column is nullable.
        f.setRequired(q.value(7).toInt() != 0);
        rec.append(f);
    }
    return rec;
}

// Key segments come in key order, and every row sets the same index name. A key column that
// record() does not list is appended as a bare field carrying only its name.
QSqlIndex FbDriver::primaryIndex(const QString& tableName) const {
    QSqlIndex index(tableName);
    if (!isOpen())
        return index;
    QSqlQuery q(createResult());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT TRIM(RC.RDB$INDEX_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC "
                             "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
                             "WHERE RC.RDB$RELATION_NAME = ? AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                             "ORDER BY S.RDB$FIELD_POSITION"));
    q.addBindValue(metaName(tableName));
    if (!q.exec())
        return index;
    // record() gets the name as written, because it applies metaName() itself.
    const QSqlRecord fields = record(tableName);
    while (q.next()) {
        index.setName(q.value(0).toString());
        const QString column = q.value(1).toString();
        const int at = fields.indexOf(column);
        index.append(at >= 0 ? fields.field(at) : QSqlField(column));
    }
    return index;
}

// Writes values as SQL literals. Date-times are moved to local time first, as parameters are when
// bound. An invalid date, time or date-time becomes NULL, bytes become an x'..' hex literal, and
// other types go to Qt's default formatting.
QString FbDriver::formatValue(const QSqlField& field, bool trimStrings) const {
    if (field.isNull())
        return QStringLiteral("NULL");
    const QVariant v = field.value();
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return QStringLiteral("NULL");
        const QDateTime local = dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
        return QLatin1Char('\'') + local.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + QLatin1Char('\'');
    }
    case QMetaType::QDate:
        return v.toDate().isValid() ? QLatin1Char('\'') + v.toDate().toString(Qt::ISODate) + QLatin1Char('\'')
                                    : QStringLiteral("NULL");
    case QMetaType::QTime:
        return v.toTime().isValid()
                   ? QLatin1Char('\'') + v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")) + QLatin1Char('\'')
                   : QStringLiteral("NULL");
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QByteArray:
        return QStringLiteral("x'") + QString::fromLatin1(v.toByteArray().toHex()) + QLatin1Char('\'');
    // The shortest text that reads back as the same double, so 0.1 stays 0.1 rather than
    // 0.10000000000000001.
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default: return QSqlDriver::formatValue(field, trimStrings);
    }
}

// Doubles any quote inside and wraps the name in quotes, so a"b becomes "a""b". Empty or already
// quoted names are returned as they are.
QString FbDriver::escapeIdentifier(const QString& identifier, IdentifierType type) const {
    if (identifier.isEmpty() || isIdentifierEscaped(identifier, type))
        return identifier;
    QString res = identifier;
    res.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + res + QLatin1Char('"');
}

int FbDriver::maximumIdentifierLength(IdentifierType) const { return 31; }

// Points at the member m_db, so the pointer is valid only while this driver exists, and it follows
// a reconnect made by the same driver. StatementPlan reads it as an isc_db_handle*.
QVariant FbDriver::handle() const { return QVariant::fromValue(const_cast<isc_db_handle*>(&m_db)); }

} // namespace Db
