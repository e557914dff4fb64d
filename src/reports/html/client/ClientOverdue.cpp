#include "reports/html/client/ClientOverdue.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"

namespace Reports {

namespace {

// The client's charged, non-open orders with their charges and payments summed apart: joining both
// to the order side by side would repeat the charge once per payment.
const char* const kChargedOrders =
    "select o.orderno, o.sdate, o.duedate, o.total, "
    "(select sum(a.amount) from clientaccount a where a.moveorderid=o.orderid and a.movetypeid=0) as charged, "
    "(select coalesce(sum(p.amount), 0) from clientaccount p where p.orderid=o.orderid) as paid, "
    "o.orderid "
    "from sorder o where o.clientid=? and o.status<>0";

} // namespace

double ClientOverdue(Db::Database& db, int clientId, int firstDay, int lastDay) {
    // Without due dates (the default) orders carry none: such an order is due from its own date, so the
    // ageing adds up to the outstanding invoices listed under it.
    const QString sql =
        QStringLiteral("select sum(c.charged + c.paid) from (") + QLatin1String(kChargedOrders) +
        QStringLiteral(" and datediff(day from cast(coalesce(o.duedate, o.sdate) as date) to current_date) "
                       "between ? and ?) c where c.charged is not null");
    return Db::DecimalValue(Db::Sql::value(db, sql, {clientId, firstDay, lastDay}));
}

double ClientOverdue(int clientId, int firstDay, int lastDay) {
    return ClientOverdue(frmDM().co(), clientId, firstDay, lastDay);
}

QList<OutstandingInvoice> OutstandingInvoices(Db::Database& db, int clientId) {
    const QString sql = QStringLiteral("select c.orderno, c.sdate, c.duedate, c.total, c.charged + c.paid from (") +
                        QLatin1String(kChargedOrders) +
                        QStringLiteral(") c where c.charged is not null and c.charged + c.paid > 0 "
                                       "order by c.sdate, c.orderid");
    QSqlQuery q = Db::Sql::select(db, sql, {clientId});
    QList<OutstandingInvoice> rows;
    while (q.next()) {
        OutstandingInvoice r;
        r.orderNo = Db::FieldValue(q, 0).toInt();
        r.date = Db::FieldValue(q, 1).toDateTime();
        const QVariant due = Db::FieldValue(q, 2);
        if (!due.isNull())
            r.dueDate = due.toDateTime();
        r.total = Db::DecimalValue(Db::FieldValue(q, 3));
        r.remainingDue = Db::DecimalValue(Db::FieldValue(q, 4));
        rows.append(r);
    }
    return rows;
}

} // namespace Reports
