/*
 * Asks the engine for a statement's plan without running it. It starts a transaction on the
 * connection's raw attachment, allocates and prepares the statement, and reads the plan item from
 * the statement info. It then drops the statement and rolls the transaction back. A failed step
 * yields a fixed marker text instead of a plan.
 */
#include "core/db/StatementPlan.h"

#include <QSqlDriver>

#include <ibase.h>

namespace Db {

QString StatementPlan(Database& db, const QString& sql) {
    isc_db_handle* dbh = db.handle().driver()->handle().value<isc_db_handle*>();
    ISC_STATUS_ARRAY status;
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, dbh, 0, nullptr))
        return QStringLiteral("no transaction");
    isc_stmt_handle st = 0;
    QString plan = QStringLiteral("no plan");
    const QByteArray text = sql.toUtf8();
    if (!isc_dsql_allocate_statement(status, dbh, &st) &&
        !isc_dsql_prepare(status, &tr, &st, 0, text.constData(), 3, nullptr)) {
        char item = isc_info_sql_get_plan;
        QByteArray buffer(32768, '\0');
        if (!isc_dsql_sql_info(status, &st, 1, &item, short(buffer.size()), buffer.data()) &&
            buffer[0] == isc_info_sql_get_plan) {
            // The info reply is the item tag, then a two-byte little-endian length, then the plan
            // text.
            const int length = isc_vax_integer(buffer.constData() + 1, 2);
            plan = QString::fromUtf8(buffer.constData() + 3, length).simplified();
        }
    } else {
        plan = QStringLiteral("prepare failed");
    }
    if (st)
        isc_dsql_free_statement(status, &st, DSQL_drop);
    isc_rollback_transaction(status, &tr);
    return plan;
}

} // namespace Db
