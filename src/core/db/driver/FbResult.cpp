/*
 * Runs one Firebird statement for QSqlQuery. prepare() allocates the statement handle once,
 * prepares the text, describes its parameters and points each output column at a slot of one
 * buffer. execute() converts each bound QVariant to what the declared parameter type takes. It
 * runs the statement in the driver's explicit transaction or in one of its own, which a select
 * keeps while its cursor is open and any other statement commits at once. Rows are read one at a
 * time into m_row, or kept in m_rows when the query may scroll.
 */
#include "core/db/driver/FbResult.h"
#include "core/db/driver/FbDriver.h"
#include "core/db/driver/FbError.h"
#include "core/db/driver/FbValues.h"

#include <QSqlField>
#include <QStringEncoder>

#include <cstring>

namespace Db {

namespace {

// The slot count the descriptor areas get at first; a statement with more gets an area of its
// exact size.
constexpr int kInitialColumns = 16;
constexpr short kCharsetOctets = 1;
constexpr short kCharsetUtf8 = 4;
constexpr qsizetype kMaxTextParam = 32767; // an XSQLVAR length is a short
// The largest segment length an unsigned short can state, used for blob writes and reads alike.
constexpr unsigned short kBlobChunk = 65535;

// The descriptor lives, zeroed, in area; replacing area frees the previous one, so callers must
// assign the returned pointer over their old one. sqln is the capacity, and sqld is the count the
// server fills in.
XSQLDA* allocSqlda(std::unique_ptr<char[]>& area, int columns) {
    const size_t bytes = XSQLDA_LENGTH(columns);
    area.reset(new char[bytes]);
    std::memset(area.get(), 0, bytes);
    XSQLDA* da = reinterpret_cast<XSQLDA*>(area.get());
    da->version = SQLDA_VERSION1;
    da->sqln = static_cast<ISC_SHORT>(columns);
    return da;
}

// Copies instead of casting the pointer, so the read does not depend on how the bytes are aligned.
template <typename T> T readAs(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// For text types the low byte of the subtype is the character set: octets read as QByteArray and
// any other set as QString. Scaled integers follow the precision policy, the same choice readRow
// makes for the values.
QMetaType::Type metaTypeOf(short type, short scale, short subType, QSql::NumericalPrecisionPolicy policy) {
    switch (type) {
    case SQL_TEXT:
    case SQL_VARYING: return (subType & 0xFF) == kCharsetOctets ? QMetaType::QByteArray : QMetaType::QString;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (scale < 0) {
            switch (policy) {
            case QSql::HighPrecision: return QMetaType::QString;
            case QSql::LowPrecisionInt32: return QMetaType::Int;
            case QSql::LowPrecisionInt64: return QMetaType::LongLong;
            default: return QMetaType::Double;
            }
        }
        return type == SQL_INT64 ? QMetaType::LongLong : QMetaType::Int;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return QMetaType::Double;
    case SQL_TIMESTAMP: return QMetaType::QDateTime;
    case SQL_TYPE_DATE: return QMetaType::QDate;
    case SQL_TYPE_TIME: return QMetaType::QTime;
    case SQL_BOOLEAN: return QMetaType::Bool;
    case SQL_BLOB: return subType == 1 ? QMetaType::QString : QMetaType::QByteArray;
    default: return QMetaType::UnknownType;
    }
}

// Bool counts as an integer; ULongLong is not listed, and the callers also exclude it explicitly.
bool isIntegerVariant(int typeId) {
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool: return true;
    default: return false;
    }
}

bool isTemporalVariant(int typeId) {
    return typeId == QMetaType::QDate || typeId == QMetaType::QTime || typeId == QMetaType::QDateTime;
}

// Text a value stands for when it goes to a text parameter. Flags are CHAR(1) '1'/'0' in this schema.
QString textOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Float: return QString::number(v.toFloat(), 'g', QLocale::FloatingPointShortest);
    default: return v.toString();
    }
}

} // namespace

// Registers with the driver so that close() and the end of an explicit transaction can reach this
// result.
FbResult::FbResult(const FbDriver* driver) : QSqlResult(driver) { const_cast<FbDriver*>(driver)->attachResult(this); }

FbResult::~FbResult() {
    // This work is done only while the driver still exists, because dropping the statement and
    // ending the own transaction need its attachment. A select read only in part has its own
    // transaction committed here.
    if (FbDriver* d = fbDriver()) {
        ISC_STATUS_ARRAY status{};
        if (m_stmt)
            isc_dsql_free_statement(status, &m_stmt, DSQL_drop); // closes an open cursor with it
        m_cursorOpen = false;
        finishOwnTransaction(true);
        d->detachResult(this);
    }
}

FbDriver* FbResult::fbDriver() const { return static_cast<FbDriver*>(const_cast<QSqlDriver*>(driver())); }

QVariant FbResult::handle() const { return QVariant::fromValue(const_cast<isc_stmt_handle*>(&m_stmt)); }

void FbResult::setFbError(const QString& operation, const ISC_STATUS* status, QSqlError::ErrorType type) {
    QSqlError error = MakeFbError(operation, status, type);
    // A conflict that came only after the statement had waited the whole lock timeout is that timeout.
    constexpr qint64 kSlackMs = 250;
    // Example with the five-second timeout: a conflict reported at least 4750 ms after the run or
    // fetch began counts as that timeout. m_waitTimer restarts in execute() and in each fetch.
    if (m_waitTimer.isValid() && m_waitTimer.elapsed() >= kLockTimeoutSeconds * 1000 - kSlackMs &&
        IsLockConflictError(error))
        error = AsLockTimeout(error);
    setLastError(error);
}

void FbResult::setPlainError(const QString& text, QSqlError::ErrorType type) {
    setLastError(QSqlError(text, QString(), type));
}

// Without an own transaction this does nothing and reports success. A failed commit is rolled back
// with a separate status array, so the caller's status keeps the commit's error. The handle is
// cleared in every case, even when the rollback fails; false means only that the commit failed.
bool FbResult::finishOwnTransaction(bool commit, ISC_STATUS* status) {
    if (!m_ownTr)
        return true;
    ISC_STATUS_ARRAY local{};
    ISC_STATUS* st = status ? status : local;
    bool ok = true;
    if (commit) {
        if (isc_commit_transaction(st, &m_ownTr)) {
            ok = false;
            ISC_STATUS_ARRAY ignored{};
            isc_rollback_transaction(ignored, &m_ownTr);
        }
    } else {
        isc_rollback_transaction(st, &m_ownTr);
    }
    m_ownTr = 0;
    m_ownTrUsed = false;
    return ok;
}

// Records whether the transaction is read only, so execute() can tell whether it fits the next
// run. It marks the transaction unused, which lets the next prepare or run take it over.
bool FbResult::startOwnTransaction(bool readOnly, ISC_STATUS* status) {
    FbDriver* d = fbDriver();
    if (!d || !d->startTransaction(&m_ownTr, status, readOnly)) {
        m_ownTr = 0;
        return false;
    }
    m_ownTrReadOnly = readOnly;
    m_ownTrUsed = false;
    return true;
}

// Selects without blob parameters, when asked for.
bool FbResult::readsOnly() const {
    // A blob parameter is written as a new blob inside the statement's transaction before the run,
    // so such a select gets a read-write one. m_readOnly comes from SetReadOnlySelects.
    if (!m_readOnly || m_stmtType != isc_info_sql_stmt_select)
        return false;
    for (const ParamType& p : m_paramTypes)
        if (p.type == SQL_BLOB)
            return false;
    return true;
}

// Closes the cursor. When the cursor ran on the driver's explicit transaction, that transaction is
// left to the driver; otherwise the own transaction is committed or rolled back as asked.
void FbResult::endResultSet(bool commit) {
    if (m_cursorOpen) {
        ISC_STATUS_ARRAY status{};
        isc_dsql_free_statement(status, &m_stmt, DSQL_close);
        m_cursorOpen = false;
        if (m_cursorOnExplicit)
            return;
    }
    finishOwnTransaction(commit);
}

// The statement handle belongs to the attachment being detached, so it is dropped and the result
// counts as unprepared. A later exec() fails with "The statement is not prepared." until prepare()
// runs again.
void FbResult::releaseForClose() {
    ISC_STATUS_ARRAY status{};
    if (m_stmt)
        isc_dsql_free_statement(status, &m_stmt, DSQL_drop);
    m_stmt = 0;
    m_cursorOpen = false;
    m_prepared = false;
    m_pendingRow = false;
    finishOwnTransaction(true);
    setActive(false);
}

// Only a cursor on the explicit transaction is affected. m_transactionEnded makes its next fetch
// report an error instead of a plain end of rows.
void FbResult::explicitTransactionEnding() {
    if (m_cursorOpen && m_cursorOnExplicit) {
        ISC_STATUS_ARRAY status{};
        isc_dsql_free_statement(status, &m_stmt, DSQL_close);
        m_cursorOpen = false;
        m_transactionEnded = true;
    }
}

// Runs when the query lets go of its rows: a select's own transaction commits and the cached rows
// go, while the prepared statement stays for another run.
void FbResult::detachFromResultSet() {
    endResultSet(true);
    m_pendingRow = false;
    m_pending.clear();
    m_rows.clear();
    m_row.clear();
}

// Forgets the last run's rows and counts before another prepare or run.
void FbResult::clearRun() {
    m_pendingRow = false;
    m_pending.clear();
    m_rows.clear();
    m_row.clear();
    // -2 means the count has not been asked for yet; numRowsAffected() asks the server once and
    // keeps the answer.
    m_rowsAffected = -2;
    m_transactionEnded = false;
    setActive(false);
    setAt(QSql::BeforeFirstRow);
}

bool FbResult::prepare(const QString& query) {
    FbDriver* d = fbDriver();
    // A cursor from the previous run must close before the statement handle is prepared again.
    if (m_cursorOpen) {
        ISC_STATUS_ARRAY closeStatus{};
        isc_dsql_free_statement(closeStatus, &m_stmt, DSQL_close);
        m_cursorOpen = false;
    }
    if (m_ownTrUsed)
        finishOwnTransaction(true); // an unused one (left by a prepare) serves this prepare too
    m_prepared = false;
    clearRun();
    if (!d || !d->isOpen()) {
        setPlainError(QStringLiteral("The database is not open."), QSqlError::ConnectionError);
        return false;
    }
    ISC_STATUS_ARRAY status{};
    // The handle is allocated once and prepared again for each new text; only the destructor or
    // releaseForClose() drops it.
    if (!m_stmt && isc_dsql_allocate_statement(status, d->database(), &m_stmt)) {
        setFbError(QStringLiteral("Could not allocate a statement"), status);
        return false;
    }
    // Preparing needs a transaction. Without an explicit one, the own transaction started here is
    // left unused, so execute() can run in it when its read-only kind fits.
    isc_tr_handle* tr = d->explicitTransaction();
    if (!tr) {
        if (!m_ownTr && !startOwnTransaction(m_readOnly, status)) {
            setFbError(QStringLiteral("Could not start a transaction"), status, QSqlError::TransactionError);
            return false;
        }
        tr = &m_ownTr;
    }
    if (!m_out)
        m_out = allocSqlda(m_outArea, kInitialColumns);
    const QByteArray sql = query.toUtf8();
    // Length 0: the text ends at its terminating zero, so statements longer than 64 KiB work too.
    if (isc_dsql_prepare(status, tr, &m_stmt, 0, sql.constData(), 3, m_out)) {
        setFbError(QStringLiteral("Could not prepare the statement"), status);
        // Nothing was done in the own transaction, so committing it only ends it.
        if (tr == &m_ownTr)
            finishOwnTransaction(true);
        return false;
    }
    if (!describe()) {
        if (tr == &m_ownTr)
            finishOwnTransaction(true);
        return false;
    }
    m_prepared = true;
    return true;
}

bool FbResult::describe() {
    ISC_STATUS_ARRAY status{};
    // The prepare filled in at most sqln column descriptions. With more columns, an area of the
    // exact count is made and the columns are described again: 20 columns leave sqld at 20 over an
    // sqln of 16, so a 20-slot area is described once more.
    if (m_out->sqld > m_out->sqln) {
        m_out = allocSqlda(m_outArea, m_out->sqld);
        if (isc_dsql_describe(status, &m_stmt, 1, m_out)) {
            setFbError(QStringLiteral("Could not describe the statement's columns"), status);
            return false;
        }
    }
    // The info call is tried first. When it fails or cannot be parsed, the full describe of the
    // parameters is used, and that one sets the error if it fails too.
    if (!describeParamsFromInfo() && !describeParamsFromSqlda())
        return false;
    // The shared NULL buffer is as long as the longest parameter plus two bytes for a VARCHAR
    // length, and at least 16 bytes, so any NULL parameter can point at it. Parameters of 8 and
    // 100 bytes give 102.
    size_t longest = 16;
    for (const ParamType& p : m_paramTypes)
        longest = std::max(longest, static_cast<size_t>(p.length) + 2);
    m_nullBuffer.assign(longest, 0);
    layOutOutput();
    return true;
}

// The statement type and the parameters' types in one small info call: the client library's own
// parameter description costs a good part of a prepare.
bool FbResult::describeParamsFromInfo() {
    // Asks for the statement type, then for each parameter its sequence number followed by type,
    // subtype, scale and length, closed by describe_end.
    static const char items[] = {isc_info_sql_stmt_type, isc_info_sql_bind,   isc_info_sql_describe_vars,
                                 isc_info_sql_sqlda_seq, isc_info_sql_type,   isc_info_sql_sub_type,
                                 isc_info_sql_scale,     isc_info_sql_length, isc_info_sql_describe_end};
    char info[1024];
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_sql_info(status, &m_stmt, sizeof items, items, sizeof info, info))
        return false;
    int stmtType = -1;
    int count = -1;
    int current = -1;
    std::vector<ParamType> types;
    const char* p = info;
    const char* const end = info + sizeof info;
    // Reads a two-byte length and then a value of that many bytes, both little-endian; a length
    // that runs past the buffer fails the parse.
    auto number = [&](int* out) {
        if (end - p < 2)
            return false;
        const int len = isc_vax_integer(p, 2);
        p += 2;
        if (len < 0 || end - p < len)
            return false;
        *out = isc_vax_integer(p, static_cast<short>(len));
        p += len;
        return true;
    };
    while (p < end && *p != isc_info_end) {
        const char item = *p++;
        int value = 0;
        switch (item) {
        case isc_info_sql_bind:
        case isc_info_sql_describe_end: break;
        case isc_info_sql_stmt_type:
            if (!number(&stmtType))
                return false;
            break;
        case isc_info_sql_describe_vars:
            if (!number(&count) || count < 0)
                return false;
            // The count sizes the list, and each following sqlda_seq, counted from 1, picks the
            // entry that the next type items fill.
            types.assign(static_cast<size_t>(count), ParamType{});
            break;
        case isc_info_sql_sqlda_seq:
            if (!number(&current) || current < 1 || current > count)
                return false;
            break;
        case isc_info_sql_type:
        case isc_info_sql_sub_type:
        case isc_info_sql_scale:
        case isc_info_sql_length: {
            // A type item before any sequence number cannot be placed, so it fails the parse.
            if (!number(&value) || current < 1)
                return false;
            ParamType& t = types[static_cast<size_t>(current - 1)];
            // The low bit of the type only says the parameter may be NULL; bindOne sets that bit
            // itself.
            if (item == isc_info_sql_type)
                t.type = static_cast<short>(value & ~1);
            else if (item == isc_info_sql_sub_type)
                t.subType = static_cast<short>(value);
            else if (item == isc_info_sql_scale)
                t.scale = static_cast<short>(value);
            else
                t.length = static_cast<short>(value);
            break;
        }
        default: // isc_info_truncated or anything unexpected: ask the long way
            return false;
        }
    }
    // A reply that filled the buffer without reaching isc_info_end may have been cut off, so it is
    // rejected as well.
    if (stmtType < 0 || count < 0 || p >= end)
        return false;
    m_stmtType = stmtType;
    // The parameter area only grows; sqld says how many slots bindOne fills on the next run.
    if (!m_in || m_in->sqln < count)
        m_in = allocSqlda(m_inArea, std::max(count, kInitialColumns));
    m_in->sqld = static_cast<ISC_SHORT>(count);
    m_paramTypes = std::move(types);
    m_params.resize(m_paramTypes.size());
    return true;
}

// Describes the parameters in full, with the same grow-and-describe-again step as the columns,
// then reads the statement type in a separate info call. Each parameter's declared type drops the
// nullable bit, as in the info path.
bool FbResult::describeParamsFromSqlda() {
    ISC_STATUS_ARRAY status{};
    if (!m_in)
        m_in = allocSqlda(m_inArea, kInitialColumns);
    if (isc_dsql_describe_bind(status, &m_stmt, 1, m_in)) {
        setFbError(QStringLiteral("Could not describe the statement's parameters"), status);
        return false;
    }
    if (m_in->sqld > m_in->sqln) {
        m_in = allocSqlda(m_inArea, m_in->sqld);
        if (isc_dsql_describe_bind(status, &m_stmt, 1, m_in)) {
            setFbError(QStringLiteral("Could not describe the statement's parameters"), status);
            return false;
        }
    }
    const char items[] = {isc_info_sql_stmt_type};
    char info[16];
    if (isc_dsql_sql_info(status, &m_stmt, sizeof items, items, sizeof info, info)) {
        setFbError(QStringLiteral("Could not read the statement type"), status);
        return false;
    }
    m_stmtType = 0;
    if (info[0] == isc_info_sql_stmt_type) {
        const short len = static_cast<short>(isc_vax_integer(info + 1, 2));
        m_stmtType = isc_vax_integer(info + 3, len);
    }
    const int params = m_in->sqld;
    m_paramTypes.resize(static_cast<size_t>(params));
    m_params.resize(static_cast<size_t>(params));
    for (int i = 0; i < params; ++i) {
        const XSQLVAR& v = m_in->sqlvar[i];
        m_paramTypes[static_cast<size_t>(i)] = {static_cast<short>(v.sqltype & ~1), v.sqlscale, v.sqlsubtype, v.sqllen};
    }
    return true;
}

// Each column gets a slot rounded up to 8 bytes, with two more bytes for a VARCHAR's length
// prefix, and an indicator of its own. A VARCHAR of 40 bytes takes 42, rounded to 48; an INTEGER
// takes 4, rounded to 8. The buffer and the indicator list keep at least one entry even with no
// columns, and the pointers stay valid until the next layout replaces them.
void FbResult::layOutOutput() {
    const int columns = m_out->sqld;
    size_t total = 0;
    for (int i = 0; i < columns; ++i) {
        const XSQLVAR& v = m_out->sqlvar[i];
        size_t size = static_cast<size_t>(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0);
        total += (size + 7) & ~size_t(7);
    }
    m_outBuffer.assign(std::max<size_t>(total, 8), 0);
    m_outNulls.assign(static_cast<size_t>(std::max(columns, 1)), 0);
    size_t offset = 0;
    for (int i = 0; i < columns; ++i) {
        XSQLVAR& v = m_out->sqlvar[i];
        size_t size = static_cast<size_t>(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0);
        v.sqldata = m_outBuffer.data() + offset;
        v.sqlind = &m_outNulls[static_cast<size_t>(i)];
        offset += (size + 7) & ~size_t(7);
    }
}

// QSqlQuery::exec(text) comes here: the text is prepared and run without bound values, so a
// statement with placeholders fails.
bool FbResult::reset(const QString& query) {
    if (!prepare(query))
        return false;
    return execute(false);
}

bool FbResult::exec() { return execute(true); }

bool FbResult::execute(bool withParams) {
    FbDriver* d = fbDriver();
    if (!d || !d->isOpen()) {
        setPlainError(QStringLiteral("The database is not open."), QSqlError::ConnectionError);
        return false;
    }
    if (!m_prepared) {
        setPlainError(QStringLiteral("The statement is not prepared."));
        return false;
    }
    // The lock wait is measured from here; setFbError reads the elapsed time.
    m_waitTimer.start();
    ISC_STATUS_ARRAY status{};
    // Leave the previous run's rows. Only a cursor that is open gets closed: closing none makes the
    // client library raise and swallow an exception on every run.
    if (m_cursorOpen) {
        isc_dsql_free_statement(status, &m_stmt, DSQL_close);
        m_cursorOpen = false;
    }
    clearRun();
    // Whether rows are kept for scrolling is decided on each run from the query's forward-only
    // setting.
    m_scroll = !isForwardOnly();

    isc_tr_handle* tr = d->explicitTransaction();
    // Inside an explicit transaction the statement runs there, and any own transaction is
    // committed and ended.
    if (tr) {
        finishOwnTransaction(true); // the prepare's, or a select's left over
    } else {
        const bool readOnly = readsOnly();
        // An own transaction is reused only when no statement has run in it and its kind fits. For
        // example, a read-write one left by prepare() is committed when a select that reads only
        // comes to run, and a read-only one is started.
        if (m_ownTr && (m_ownTrUsed || m_ownTrReadOnly != readOnly))
            finishOwnTransaction(true);
        if (!m_ownTr && !startOwnTransaction(readOnly, status)) {
            setFbError(QStringLiteral("Could not start a transaction"), status, QSqlError::TransactionError);
            return false;
        }
        m_ownTrUsed = true;
        tr = &m_ownTr;
    }
    // own decides whether a failure below rolls back a transaction of this result; the driver's
    // explicit transaction is never ended here.
    const bool own = tr == &m_ownTr;
    auto fail = [&](const QString& operation) {
        setFbError(operation, status);
        if (own)
            finishOwnTransaction(false);
        return false;
    };

    if (withParams) {
        if (!bindParams(tr)) {
            if (own)
                finishOwnTransaction(false);
            return false;
        }
    } else if (m_in->sqld > 0) {
        setPlainError(QStringLiteral("The statement has %1 parameters, but no values were bound.").arg(m_in->sqld));
        if (own)
            finishOwnTransaction(false);
        return false;
    }
    // The statement gets no input descriptor when it has no parameters.
    XSQLDA* in = m_in->sqld > 0 ? m_in : nullptr;

    switch (m_stmtType) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd:
        if (isc_dsql_execute(status, tr, &m_stmt, 1, in))
            return fail(QStringLiteral("Could not execute the statement"));
        // The own transaction stays open with the cursor; m_cursorOnExplicit tells endResultSet()
        // and the driver whose transaction the cursor uses.
        m_cursorOpen = true;
        m_cursorOnExplicit = !own;
        setSelect(true);
        break;
    case isc_info_sql_stmt_exec_procedure:
        // RETURNING and procedure outputs: one row, delivered by the first next().
        if (isc_dsql_execute2(status, tr, &m_stmt, 1, in, m_out->sqld > 0 ? m_out : nullptr))
            return fail(QStringLiteral("Could not execute the statement"));
        if (m_out->sqld > 0) {
            // The returned row is read now, while its transaction is still open, so its blob
            // columns are read before the commit below.
            if (!readRow(&m_pending, tr)) {
                if (own)
                    finishOwnTransaction(false);
                return false;
            }
            m_pendingRow = true;
            setSelect(true);
        } else {
            setSelect(false);
        }
        break;
    case isc_info_sql_stmt_start_trans:
    case isc_info_sql_stmt_commit:
    case isc_info_sql_stmt_rollback:
        // The driver keeps transactions in its own handles, which such a statement would not
        // update, so these statements are refused.
        setPlainError(QStringLiteral("Transaction statements are not run as queries; use the connection's "
                                     "transaction calls."));
        if (own)
            finishOwnTransaction(false);
        return false;
    default:
        if (isc_dsql_execute(status, tr, &m_stmt, 1, in))
            return fail(QStringLiteral("Could not execute the statement"));
        setSelect(false);
        break;
    }
    if (own && !m_cursorOpen) {
        // A complete statement in auto-commit (its row count stays readable after the commit).
        if (!finishOwnTransaction(true, status)) {
            setFbError(QStringLiteral("Could not commit the statement"), status, QSqlError::TransactionError);
            // The row from a RETURNING clause or procedure belongs to the failed commit and is
            // dropped with it.
            m_pendingRow = false;
            m_pending.clear();
            return false;
        }
    }
    setActive(true);
    return true;
}

bool FbResult::bindParams(isc_tr_handle* tr) {
    const QList<QVariant>& values = boundValues();
    const int count = m_in->sqld;
    // Every placeholder needs exactly one value: two placeholders with three bound values fail
    // before anything is sent.
    if (values.size() != count) {
        setPlainError(
            QStringLiteral("The statement has %1 parameters, but %2 values were bound.").arg(count).arg(values.size()));
        return false;
    }
    for (int i = 0; i < count; ++i)
        if (!bindOne(i, values.at(i), tr))
            return false;
    return true;
}

bool FbResult::bindOne(int index, const QVariant& value, isc_tr_handle* tr) {
    // Each run rewrites the parameter's descriptor to describe the value as it is sent, and the
    // server converts it to the declared type. The data lives in m_params, one slot per parameter,
    // so it stays in place until the statement runs.
    XSQLVAR& var = m_in->sqlvar[index];
    const ParamType& decl = m_paramTypes[static_cast<size_t>(index)];
    ParamValue& pv = m_params[static_cast<size_t>(index)];
    var.sqlind = &pv.ind;
    pv.ind = 0;

    // NULL keeps the declared type, with the nullable bit set and the data pointing at the shared
    // NULL buffer.
    auto setNull = [&] {
        var.sqltype = static_cast<short>(decl.type | 1);
        var.sqlscale = decl.scale;
        var.sqlsubtype = decl.subType;
        var.sqllen = decl.length;
        var.sqldata = m_nullBuffer.data();
        pv.ind = -1;
        return true;
    };
    // The nullable bit is set on every value so that the indicator is read; the indicator stays 0
    // for a value.
    auto setFixed = [&](short type, short length, short scale, void* data) {
        var.sqltype = static_cast<short>(type | 1);
        var.sqllen = length;
        var.sqlscale = scale;
        var.sqlsubtype = 0;
        var.sqldata = static_cast<char*>(data);
        return true;
    };
    auto setInt64 = [&](qint64 v, short scale) {
        pv.i64 = v;
        return setFixed(SQL_INT64, sizeof(ISC_INT64), scale, &pv.i64);
    };
    auto setDouble = [&](double v) {
        pv.f64 = v;
        return setFixed(SQL_DOUBLE, sizeof(double), 0, &pv.f64);
    };
    // Text travels as CHAR with its character set in the subtype, and at most 32767 bytes fit
    // because the length is a short.
    auto setBytes = [&](short charset) {
        if (pv.bytes.size() > kMaxTextParam) {
            setPlainError(QStringLiteral("The value of parameter %1 is too long (%2 bytes).")
                              .arg(index + 1)
                              .arg(pv.bytes.size()));
            return false;
        }
        var.sqltype = SQL_TEXT | 1;
        var.sqllen = static_cast<short>(pv.bytes.size());
        var.sqlscale = 0;
        var.sqlsubtype = charset;
        var.sqldata = pv.bytes.data();
        return true;
    };
    auto encode = [&](QStringView text) {
        // Reuses the parameter's buffer from run to run.
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        // The buffer first takes the encoder's worst case for the text, then shrinks to the bytes
        // actually written.
        pv.bytes.resize(encoder.requiredSpace(text.size()));
        char* end = encoder.appendToBuffer(pv.bytes.data(), text);
        pv.bytes.resize(end - pv.bytes.constData());
    };
    auto setText = [&](const QVariant& v, short charset) {
        if (v.typeId() == QMetaType::QByteArray)
            pv.bytes = v.toByteArray();
        else if (v.typeId() == QMetaType::QString)
            encode(*static_cast<const QString*>(v.constData()));
        else
            encode(textOf(v));
        return setBytes(charset);
    };
    // A date-time not in local time is converted to it before being split into date and time; an
    // invalid date, time or date-time goes as NULL.
    auto setTemporal = [&](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            if (!d.isValid())
                return setNull();
            pv.date = FbValues::DateToIsc(d);
            return setFixed(SQL_TYPE_DATE, sizeof(ISC_DATE), 0, &pv.date);
        }
        case QMetaType::QTime: {
            const QTime t = v.toTime();
            if (!t.isValid())
                return setNull();
            pv.time = FbValues::TimeToIsc(t);
            return setFixed(SQL_TYPE_TIME, sizeof(ISC_TIME), 0, &pv.time);
        }
        default: {
            QDateTime dt = v.toDateTime();
            if (!dt.isValid())
                return setNull();
            if (dt.timeSpec() != Qt::LocalTime)
                dt = dt.toLocalTime();
            pv.ts.timestamp_date = FbValues::DateToIsc(dt.date());
            pv.ts.timestamp_time = FbValues::TimeToIsc(dt.time());
            return setFixed(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), 0, &pv.ts);
        }
        }
    };

    if (value.isNull())
        return setNull();
    const int typeId = value.typeId();
    const bool isText = typeId == QMetaType::QString || typeId == QMetaType::QChar;

    // The declared type picks the conversion; a value it cannot handle goes as text for the server
    // to convert or reject.
    switch (decl.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        if (decl.scale < 0) {
            // NUMERIC/DECIMAL: the exact scaled integer, rounded half to even at the column's scale.
            const int decimals = -decl.scale;
            // Example: 12.5 for a column of scale -2 goes as the integer 1250 with scale -2.
            qint64 scaled = 0;
            bool ok = false;
            if (typeId == QMetaType::Double || typeId == QMetaType::Float)
                ok = FbValues::DoubleToScaled(value.toDouble(), decimals, &scaled);
            else if (isIntegerVariant(typeId) && typeId != QMetaType::ULongLong)
                ok = FbValues::IntegerToScaled(value.toLongLong(), decimals, &scaled);
            else if (isText)
                ok = FbValues::ParseScaled(value.toString(), decimals, &scaled);
            if (ok)
                return setInt64(scaled, decl.scale);
            // A floating value that the scaling rejects is refused here; values of other types go
            // as text instead.
            if (typeId == QMetaType::Double || typeId == QMetaType::Float) {
                setPlainError(QStringLiteral("The value of parameter %1 (%2) does not fit the column.")
                                  .arg(index + 1)
                                  .arg(value.toDouble()));
                return false;
            }
            return setText(value, kCharsetUtf8); // the server converts or explains why not
        }
        // For unscaled integer columns, any integer value goes as a 64-bit integer and the server
        // converts it to the column's width.
        if (isIntegerVariant(typeId) && typeId != QMetaType::ULongLong)
            return setInt64(value.toLongLong(), 0);
        if (typeId == QMetaType::Double || typeId == QMetaType::Float)
            return setDouble(value.toDouble());
        return setText(value, kCharsetUtf8);
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        if (isIntegerVariant(typeId) || typeId == QMetaType::Double || typeId == QMetaType::Float)
            return setDouble(value.toDouble());
        return setText(value, kCharsetUtf8);
    case SQL_TEXT:
    case SQL_VARYING:
        if (isTemporalVariant(typeId))
            return setTemporal(value); // the server writes its own date text
        // The column's own subtype goes with the bytes, so an octets column takes a QByteArray
        // unchanged.
        return setText(value, decl.subType);
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        if (isTemporalVariant(typeId))
            return setTemporal(value);
        return setText(value, kCharsetUtf8);
    case SQL_BOOLEAN: {
        bool b = false;
        if (isIntegerVariant(typeId) || typeId == QMetaType::Double || typeId == QMetaType::Float) {
            b = value.toBool();
        } else if (isText) {
            // Example: " True " trims and lowercases to true. "yes" matches neither list and goes
            // as text for the server to judge.
            const QString t = value.toString().trimmed().toLower();
            if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("t"))
                b = true;
            else if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("f"))
                b = false;
            else
                return setText(value, kCharsetUtf8);
        } else {
            return setText(value, kCharsetUtf8);
        }
        pv.boolean = b ? FB_TRUE : FB_FALSE;
        return setFixed(SQL_BOOLEAN, sizeof(FB_BOOLEAN), 0, &pv.boolean);
    }
    // The value is written as a new blob in the statement's transaction before the run, and only
    // its id is passed; the subtype comes from the declaration.
    case SQL_BLOB: {
        if (typeId == QMetaType::QByteArray)
            pv.bytes = value.toByteArray();
        else if (typeId == QMetaType::QString)
            encode(*static_cast<const QString*>(value.constData()));
        else
            encode(textOf(value));
        if (!writeBlob(pv.bytes, &pv.quad, tr))
            return false;
        setFixed(SQL_BLOB, sizeof(ISC_QUAD), 0, &pv.quad);
        var.sqlsubtype = decl.subType;
        return true;
    }
    case SQL_NULL:
        // "? IS NULL": only the indicator counts.
        setNull();
        pv.ind = 0;
        return true;
    case SQL_ARRAY: setPlainError(QStringLiteral("Array parameters are not supported.")); return false;
    default:
        // For any other declared type, date and time values go as themselves and everything else
        // as text.
        if (isTemporalVariant(typeId))
            return setTemporal(value);
        return setText(value, kCharsetUtf8);
    }
}

// Writes in segments of at most 65535 bytes, so 150000 bytes go as 65535, 65535 and 18930. Empty
// data creates and closes a blob with no segments. A failed segment cancels the blob; on success,
// id holds the new blob's id.
bool FbResult::writeBlob(const QByteArray& data, ISC_QUAD* id, isc_tr_handle* tr) {
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    std::memset(id, 0, sizeof *id);
    if (isc_create_blob2(status, fbDriver()->database(), tr, &blob, id, 0, nullptr)) {
        setFbError(QStringLiteral("Could not create a blob"), status);
        return false;
    }
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const unsigned short chunk = static_cast<unsigned short>(std::min<qsizetype>(left, kBlobChunk));
        if (isc_put_segment(status, &blob, chunk, p)) {
            setFbError(QStringLiteral("Could not write a blob"), status);
            ISC_STATUS_ARRAY ignored{};
            isc_cancel_blob(ignored, &blob);
            return false;
        }
        p += chunk;
        left -= chunk;
    }
    if (isc_close_blob(status, &blob)) {
        setFbError(QStringLiteral("Could not write a blob"), status);
        return false;
    }
    return true;
}

bool FbResult::readBlob(const ISC_QUAD& id, isc_tr_handle* tr, QByteArray* out) {
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    ISC_QUAD quad = id;
    if (isc_open_blob2(status, fbDriver()->database(), tr, &blob, &quad, 0, nullptr)) {
        setFbError(QStringLiteral("Could not open a blob"), status);
        return false;
    }
    // When the info call gives the blob's total length, the output reserves that much once.
    const char items[] = {isc_info_blob_total_length};
    char info[32];
    out->clear();
    if (isc_blob_info(status, &blob, sizeof items, items, sizeof info, info) == 0 &&
        info[0] == isc_info_blob_total_length) {
        const short len = static_cast<short>(isc_vax_integer(info + 1, 2));
        out->reserve(isc_vax_integer(info + 3, len));
    }
    char buffer[kBlobChunk];
    for (;;) {
        unsigned short got = 0;
        // isc_segment means the segment did not fit the buffer and more follows, so its bytes are
        // kept and the loop goes on; isc_segstr_eof ends the loop.
        const ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof buffer, buffer);
        if (rc == isc_segstr_eof)
            break;
        if (rc != 0 && rc != isc_segment) {
            setFbError(QStringLiteral("Could not read a blob"), status);
            ISC_STATUS_ARRAY ignored{};
            isc_close_blob(ignored, &blob);
            return false;
        }
        out->append(buffer, got);
    }
    isc_close_blob(status, &blob);
    return true;
}

// Converts the columns now in m_outBuffer into QVariants; blobs are read through tr, which must be
// the transaction the row came from.
bool FbResult::readRow(QVariantList* row, isc_tr_handle* tr) {
    const int columns = m_out->sqld;
    const QSql::NumericalPrecisionPolicy policy = numericalPrecisionPolicy();
    row->resize(columns);
    for (int i = 0; i < columns; ++i) {
        const XSQLVAR& var = m_out->sqlvar[i];
        const short type = static_cast<short>(var.sqltype & ~1);
        QVariant& cell = (*row)[i];
        // A NULL becomes a null QVariant of the type a value of this column would have.
        if ((var.sqltype & 1) && *var.sqlind == -1) {
            cell = QVariant(QMetaType(metaTypeOf(type, var.sqlscale, var.sqlsubtype, policy)));
            continue;
        }
        const char* p = var.sqldata;
        switch (type) {
        case SQL_TEXT: {
            if ((var.sqlsubtype & 0xFF) == kCharsetOctets) {
                cell = QByteArray(p, var.sqllen);
                break;
            }
            // CHAR(n) arrives padded with blanks to its byte length; the value is what precedes them.
            qsizetype n = var.sqllen;
            // Example: CHAR(3) in UTF8 spans 12 bytes, so "ab" arrives followed by ten blanks and
            // reads as "ab".
            while (n > 0 && p[n - 1] == ' ')
                --n;
            cell = QString::fromUtf8(p, n);
            break;
        }
        case SQL_VARYING: {
            // VARCHAR data starts with its byte length in two bytes.
            const short len = readAs<short>(p);
            if ((var.sqlsubtype & 0xFF) == kCharsetOctets)
                cell = QByteArray(p + 2, len);
            else
                cell = QString::fromUtf8(p + 2, len);
            break;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            const qint64 v = type == SQL_SHORT  ? readAs<ISC_SHORT>(p)
                             : type == SQL_LONG ? readAs<ISC_LONG>(p)
                                                : readAs<ISC_INT64>(p);
            // Scaled integers follow the precision policy. High precision gives exact text, the
            // low-precision integer policies cast the double and so drop the fraction, and any
            // other policy gives the double itself.
            if (var.sqlscale < 0) {
                const int decimals = -var.sqlscale;
                switch (policy) {
                case QSql::HighPrecision: cell = FbValues::FormatScaled(v, decimals); break;
                case QSql::LowPrecisionInt32: cell = static_cast<int>(FbValues::ScaledToDouble(v, decimals)); break;
                case QSql::LowPrecisionInt64:
                    cell = static_cast<qlonglong>(FbValues::ScaledToDouble(v, decimals));
                    break;
                default: cell = FbValues::ScaledToDouble(v, decimals); break;
                }
            } else if (type == SQL_INT64) {
                cell = static_cast<qlonglong>(v);
            } else {
                cell = static_cast<int>(v);
            }
            break;
        }
        case SQL_FLOAT: cell = static_cast<double>(readAs<float>(p)); break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: cell = readAs<double>(p); break;
        case SQL_TIMESTAMP: {
            const ISC_TIMESTAMP ts = readAs<ISC_TIMESTAMP>(p);
            cell = QDateTime(FbValues::DateFromIsc(ts.timestamp_date), FbValues::TimeFromIsc(ts.timestamp_time));
            break;
        }
        case SQL_TYPE_DATE: cell = FbValues::DateFromIsc(readAs<ISC_DATE>(p)); break;
        case SQL_TYPE_TIME: cell = FbValues::TimeFromIsc(readAs<ISC_TIME>(p)); break;
        case SQL_BOOLEAN: cell = readAs<FB_BOOLEAN>(p) != FB_FALSE; break;
        case SQL_BLOB: {
            QByteArray bytes;
            if (!readBlob(readAs<ISC_QUAD>(p), tr, &bytes))
                return false;
            if (var.sqlsubtype == 1)
                cell = QString::fromUtf8(bytes);
            else
                cell = bytes;
            break;
        }
        default:
            cell = QVariant(); // arrays and other kinds the program does not use
            break;
        }
    }
    return true;
}

// The row that a RETURNING clause or procedure call produced during execute() is handed out first,
// and only once.
bool FbResult::fetchRow() {
    if (m_pendingRow) {
        m_pendingRow = false;
        if (m_scroll)
            m_rows.append(std::move(m_pending));
        else
            m_row = std::move(m_pending);
        m_pending.clear();
        return true;
    }
    if (m_transactionEnded) {
        setPlainError(QStringLiteral("The transaction of this query ended before all its rows were read."));
        return false;
    }
    if (!m_cursorOpen)
        return false;
    ISC_STATUS_ARRAY status{};
    m_waitTimer.start();
    const ISC_STATUS rc = isc_dsql_fetch(status, &m_stmt, 1, m_out);
    // The code treats 100 as the end of the rows: the cursor closes and an own transaction
    // commits, while a fetch error rolls it back instead.
    if (rc == 100) {
        endResultSet(true);
        return false;
    }
    if (rc != 0) {
        setFbError(QStringLiteral("Could not fetch the next row"), status);
        endResultSet(false);
        return false;
    }
    // Blobs of the row are read in the transaction the cursor runs on.
    isc_tr_handle* tr = m_cursorOnExplicit ? fbDriver()->explicitTransaction() : &m_ownTr;
    if (m_scroll) {
        QVariantList row;
        if (!readRow(&row, tr))
            return false;
        m_rows.append(std::move(row));
        return true;
    }
    return readRow(&m_row, tr);
}

// Forward only, the position can only advance, one fetchRow() per step: moving from row 2 to row 5
// reads three rows, and a lower index fails. When scrolling, rows are read until m_rows holds the
// index, and then the position is set.
bool FbResult::fetch(int index) {
    if (!isActive() || !isSelect() || index < 0)
        return false;
    if (!m_scroll) {
        if (at() == QSql::AfterLastRow)
            return false;
        int current = at() >= 0 ? at() : -1;
        if (index < current)
            return false;
        while (current < index) {
            if (!fetchRow())
                return false;
            ++current;
            setAt(current);
        }
        return true;
    }
    while (m_rows.size() <= index)
        if (!fetchRow())
            return false;
    setAt(index);
    return true;
}

bool FbResult::fetchNext() {
    if (at() == QSql::AfterLastRow)
        return false;
    // Before the first row at() is negative, so the next index is 0.
    return fetch(at() < 0 ? 0 : at() + 1);
}

bool FbResult::fetchPrevious() {
    if (!m_scroll || at() <= 0)
        return false;
    return fetch(at() - 1);
}

bool FbResult::fetchFirst() { return fetch(0); }

// Reads every remaining row. Forward only, the position ends on the last row read; with no row at
// all the call fails.
bool FbResult::fetchLast() {
    if (!isActive() || !isSelect())
        return false;
    if (m_scroll) {
        while (fetchRow()) {}
        if (m_rows.isEmpty())
            return false;
        setAt(static_cast<int>(m_rows.size() - 1));
        return true;
    }
    if (at() == QSql::AfterLastRow)
        return false;
    int current = at() >= 0 ? at() : -1;
    while (fetchRow())
        ++current;
    if (current < 0)
        return false;
    setAt(current);
    return true;
}

// Forward only, m_row always holds the current row; when scrolling, at() indexes m_rows. Positions
// and columns out of range give an invalid QVariant.
QVariant FbResult::data(int index) {
    const QVariantList* row = nullptr;
    if (m_scroll) {
        if (at() >= 0 && at() < m_rows.size())
            row = &m_rows.at(at());
    } else {
        row = &m_row;
    }
    if (!row || index < 0 || index >= row->size())
        return {};
    return row->at(index);
}

bool FbResult::isNull(int index) { return data(index).isNull(); }

// Always -1: the driver reports no QuerySize, so the number of rows is known only by reading them.
int FbResult::size() { return -1; }

// Sums the inserted, updated and deleted counts the server reports for the last run, so selected
// rows are not counted. The result is -1 when the info call fails. An UPDATE touching 3 rows
// reports 3.
int FbResult::askRowCount() {
    const char items[] = {isc_info_sql_records};
    char info[64];
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_sql_info(status, &m_stmt, sizeof items, items, sizeof info, info) || info[0] != isc_info_sql_records)
        return -1;
    int count = 0;
    const char* p = info + 3; // item, two length bytes
    const char* end = info + sizeof info;
    while (p < end && *p != isc_info_end) {
        const char item = *p++;
        const short len = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        const int value = isc_vax_integer(p, len);
        p += len;
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count || item == isc_info_req_delete_count)
            count += value;
    }
    return count;
}

int FbResult::numRowsAffected() {
    // Kept per run: clearRun() resets it to -2, and the first call after a run asks the server.
    if (m_rowsAffected != -2)
        return m_rowsAffected;
    switch (m_stmtType) {
    case isc_info_sql_stmt_insert:
    case isc_info_sql_stmt_update:
    case isc_info_sql_stmt_delete:
    // Only changing statements and procedure calls have counts; any other type reports -1.
    case isc_info_sql_stmt_exec_procedure: m_rowsAffected = askRowCount(); break;
    default: m_rowsAffected = -1; break;
    }
    return m_rowsAffected;
}

QSqlRecord FbResult::record() const {
    QSqlRecord rec;
    // Only statements that return columns have a record: selects and procedure calls, which
    // include RETURNING.
    if (!m_prepared || !m_out ||
        (m_stmtType != isc_info_sql_stmt_select && m_stmtType != isc_info_sql_stmt_select_for_upd &&
         m_stmtType != isc_info_sql_stmt_exec_procedure))
        return rec;
    const QSql::NumericalPrecisionPolicy policy = numericalPrecisionPolicy();
    for (int i = 0; i < m_out->sqld; ++i) {
        const XSQLVAR& v = m_out->sqlvar[i];
        const short type = static_cast<short>(v.sqltype & ~1);
        // A scaled number is a double column to its readers, even when its values come as exact text.
        const QSql::NumericalPrecisionPolicy fieldPolicy = v.sqlscale < 0 ? QSql::LowPrecisionDouble : policy;
        QSqlField f(QString::fromUtf8(v.aliasname, v.aliasname_length),
                    QMetaType(metaTypeOf(type, v.sqlscale, v.sqlsubtype, fieldPolicy)),
                    QString::fromUtf8(v.relname, v.relname_length));
        if (type == SQL_TEXT || type == SQL_VARYING) {
            const int charset = v.sqlsubtype & 0xFF; // bytes a character: UTF8 4, UNICODE_FSS 3
            f.setLength(v.sqllen / (charset == kCharsetUtf8 ? 4 : charset == 3 ? 3 : 1));
        } else if (v.sqlscale < 0) {
            // Scaled numbers report the digits their storage holds as length and the scale as
            // precision: 4 for a SMALLINT-based one, 9 for INTEGER and 18 for BIGINT.
            f.setLength(type == SQL_SHORT ? 4 : type == SQL_LONG ? 9 : 18);
            f.setPrecision(-v.sqlscale);
        } else {
            f.setLength(v.sqllen);
        }
        // A column counts as required when its type lacks the nullable bit.
        f.setRequired((v.sqltype & 1) == 0);
        f.setSqlType(v.sqltype);
        rec.append(f);
    }
    return rec;
}

// The setting takes effect at the next prepare or run, where readsOnly() and the own transaction's
// kind are decided. A query of another driver is left as it is.
void SetReadOnlySelects(QSqlQuery& query, bool on) {
    // The query owns its result; this driver's results take the setting.
    if (auto* result = dynamic_cast<FbResult*>(const_cast<QSqlResult*>(query.result())))
        result->setReadOnly(on);
}

} // namespace Db
