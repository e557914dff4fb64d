#pragma once
// The floor of an X/Z-out report: the statements the report reads its scope with, each prepared once
// on the plain driver and run again with every row read. plain: the template, the close, its worker,
// the orders in one pass, the payments in one pass, the pay methods, the counts (a close) and the
// payments of the orders by method and order type (tips); withTemplate: the lines' sums and the
// categories of the item blocks.

#include "core/db/Database.h"
#include "reports/html/sales/SalesSql.h"
#include "reports/xzout/ReportScope.h"

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace Bench {

struct XZOutFloor {
    QList<QSqlQuery> plain, withTemplate;

    // orderPayments: the report reads the payments of its orders (a restaurant with tips by payment, or
    // order types by pay method).
    XZOutFloor(Db::Database& db, const XZOutReports::ReportScope& scope, bool orderPayments = true) {
        const auto prepare = [&](QList<QSqlQuery>& list, const QString& sql, bool scoped) {
            QSqlQuery q(db.handle());
            q.setForwardOnly(true);
            if (!q.prepare(sql))
                qFatal("cannot prepare %s", qPrintable(sql));
            if (scoped && scope.kind() != XZOutReports::rkZOutMonthly && scope.reportNo() != 0)
                q.bindValue(QStringLiteral(":scopeno"), scope.reportNo());
            list.append(q);
        };
        const auto S = [](const char* t) { return QString::fromLatin1(t); };
        prepare(plain, S("select * from template where templatetype=4 order by templateid"), false);
        prepare(plain, S("select first 1 zsiteid, sdate, workerid from ZSite order by zsiteid desc"), false);
        prepare(plain, S("select fname, lname from Worker where workerid=1"), false);
        QStringList terms;
        const char* columns[] = {"subtotal",      "discount",      "tax",           "tax2",
                                 "tax3",          "tax4",          "tax5",          "tax6",
                                 "tips",          "total",         "taxabletotal",  "taxabletotal2",
                                 "taxabletotal3", "taxabletotal4", "taxabletotal5", "taxabletotal6"};
        for (const char* when : {"", "total<0", "total>=0"}) {
            const auto of = [&](const QString& c) {
                return *when ? S("case when %1 then %2 end").arg(QLatin1String(when), c) : c;
            };
            for (const char* c : columns)
                terms << S("sum(%1)").arg(of(QLatin1String(c)));
            terms << S("count(%1)").arg(of(S("orderid"))) << S("count(%1)").arg(of(S("clientid")));
        }
        terms << S("min(orderid)") << S("max(orderid)");
        prepare(plain, S("select ") + terms.join(S(", ")) + S(" from SOrder where ") + scope.Condition(), true);
        prepare(plain,
                S("select OrderPmnt.payoptionid, OrderPmnt.paidforid, sum(OrderPmnt.net) from OrderPmnt where ") +
                    scope.Condition(S("OrderPmnt")) + S(" group by OrderPmnt.payoptionid, OrderPmnt.paidforid"),
                true);
        prepare(plain,
                S("select payoptionid, name, mediatype, countmedia, depaccount from PayOption order by payoptionid"),
                false);
        if (scope.kind() == XZOutReports::rkZOutSite || scope.kind() == XZOutReports::rkZOutDrawer)
            prepare(plain,
                    S("select payoptionid, sum(zbegin), sum(zcount), sum(zleave) from ZMediaCount where ") +
                        scope.Condition(S("ZMediaCount")) + S(" group by payoptionid"),
                    true);
        if (orderPayments)
            prepare(
                plain,
                S("select OrderPmnt.payoptionid, OrderPmnt.paidforid, OrderType.name, iif(OrderType.ordertypeid is "
                  "null, 0, 1), sum(OrderPmnt.net) from OrderPmnt inner join SOrder on "
                  "OrderPmnt.orderid=SOrder.orderid+0 left join OrderType on OrderType.ordertypeid=SOrder.ordertypeid "
                  "where OrderPmnt.paidforid in (0, 1) and ") +
                    scope.Condition(S("SOrder")) + S(" group by 1, 2, 3, 4 order by 3"),
                true);
        prepare(withTemplate, SalesSql::ItemSumsSql().replace(S("%s"), S(" where ") + scope.Condition(S("SOrder"))),
                true);
        prepare(withTemplate, S("select itemcatid, name, code from ItemCat"), false);
    }

    static int Run(QList<QSqlQuery>& list) {
        int n = 0;
        for (QSqlQuery& q : list) {
            q.exec();
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    n += q.value(i).isValid();
            q.finish();
        }
        return n;
    }
};

} // namespace Bench
