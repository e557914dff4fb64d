// The bench data generator at a thousandth of its size: the row counts, orders whose totals agree with
// their lines and payments, keys and counters left where the program expects them, and the same rows
// from the same seed.

#include "Generator.h"

#include "core/db/Sql.h"
#include "support/TestDb.h"

#include <QHash>
#include <QSqlQuery>
#include <QtTest>

#include <cmath>

class tst_BenchGen : public QObject {
    Q_OBJECT

private:
    static QString generated(const QTemporaryDir& dir, const QString& name, Bench::GenerateStats* stats = nullptr) {
        const QString path = TestSupport::CopyTemplate(dir, name);
        if (path.isEmpty())
            return {};
        QString error;
        if (!Bench::Generate(path, 0.001, &error, stats)) {
            qWarning("%s", qPrintable(error));
            return {};
        }
        return path;
    }
    static qint64 count(Db::Database& db, const QString& sql) { return Db::Sql::value(db, sql).toLongLong(); }

private slots:
    void tinyShop() {
        QTemporaryDir dir;
        Bench::GenerateStats stats;
        const QString path = generated(dir, QStringLiteral("shop.fdb"), &stats);
        QVERIFY(!path.isEmpty());
        Db::Database db;
        QString error;
        QVERIFY2(db.open(Db::ParseLocation(path), {}, &error), qPrintable(error));

        QCOMPARE(count(db, "select count(*) from Item"), 100);
        QCOMPARE(count(db, "select count(*) from SOrder"), 1000);
        QCOMPARE(count(db, "select count(*) from MenuItem"), 5000);
        QCOMPARE(count(db, "select count(*) from Client"), 20);
        QCOMPARE(stats.orders, 1000);
        QCOMPARE(stats.lines, 5000);
        QVERIFY(count(db, "select count(*) from MenuMod") > 0);
        QVERIFY(count(db, "select count(*) from Item where modcatid is not null") > 0);
        QVERIFY(count(db, "select count(*) from InvChange where changetypeid = 8") > 0);
        QCOMPARE(count(db, "select count(*) from InvChange where stocklocid is distinct from 1"), 0);
        QCOMPARE(count(db, "select count(distinct ordertypeid) from SOrder"), 4);
        QVERIFY(count(db, "select count(distinct workstationid) from SOrder") > 1);

        // Mostly closed orders, a few open ones without end date or payments, numbered 1 to 1000. Past
        // days went through their drawers and end of day (status 3, drawer and close set, payments
        // alike); the last day's closed orders and payments wait for the drawer (status 1, none set).
        const qint64 open = count(db, "select count(*) from SOrder where status = 0");
        QVERIFY(open > 0 && open < 50);
        QCOMPARE(count(db, "select count(*) from SOrder where status in (1, 3)") + open, 1000);
        QVERIFY(count(db, "select count(*) from SOrder where status = 3") > 900);
        QCOMPARE(count(db, "select count(*) from SOrder o where (o.status = 3) <> (o.zsiteid is not null and "
                           "o.zdrawerid is not null)"),
                 0);
        QCOMPARE(count(db, "select count(*) from SOrder o where o.status = 1 and o.sdate < (select max(cast(sdate as "
                           "date)) from SOrder)"),
                 0);
        QCOMPARE(count(db, "select count(*) from OrderPmnt p join SOrder o on o.orderid = p.orderid where "
                           "p.status <> o.status or p.zsiteid is distinct from o.zsiteid or p.zdrawerid is distinct "
                           "from o.zdrawerid"),
                 0);
        QCOMPARE(count(db, "select count(*) from SOrder o join ZDrawer d on d.zdrawerid = o.zdrawerid where "
                           "d.zsiteid <> o.zsiteid or d.workstationid <> o.workstationid"),
                 0);
        // Best sellers: the first 1% of the items in about 30% of the lines.
        const qint64 best = count(db, "select count(*) from MenuItem where itemid = (select min(itemid) from Item)");
        QVERIFY2(best > 1000 && best < 2000, qPrintable(QString::number(best)));
        // The stock balance holds the movements' sums.
        QCOMPARE(count(db, "select count(*) from (select itemid, stocklocid, sum(qty) q from InvChange where cost is "
                           "not null group by itemid, stocklocid) m left join InvBalance b on b.itemid = m.itemid and "
                           "b.stocklocid = m.stocklocid where b.onhqty is distinct from m.q"),
                 0);
        QCOMPARE(count(db, "select count(*) from SOrder where status = 0 and edate is not null"), 0);
        QCOMPARE(count(db, "select count(*) from SOrder o where o.status = 0 and exists "
                           "(select 1 from OrderPmnt p where p.orderid = o.orderid)"),
                 0);
        QCOMPARE(count(db, "select count(distinct orderno) from SOrder where orderno between 1 and 1000"), 1000);
        QCOMPARE(count(db, "select count(*) from SOrder where shortno not between 1 and 100 or partscount <> 1"), 0);
        // Ten years; the last day (the first of a month) holds its fixed share of the orders (5 at this
        // scale), and the month before it is whole: a close on each of its days.
        QVERIFY(count(db, "select datediff(day from min(sdate) to max(sdate)) from SOrder") > 3600);
        QCOMPARE(count(db, "select extract(day from max(sdate)) from SOrder"), 1);
        QCOMPARE(count(db, "select count(*) from SOrder where cast(sdate as date) = (select max(cast(sdate as date)) "
                           "from SOrder)"),
                 5);
        QCOMPARE(count(db, "select count(distinct cast(sdate as date)) from ZSite where sdate >= dateadd(-1 month to "
                           "(select max(cast(sdate as date)) from SOrder))"),
                 count(db, "select datediff(day from dateadd(-1 month to max(cast(sdate as date))) to "
                           "max(cast(sdate as date))) from SOrder"));

        // Subtotal = lines (quantity × price) and their modifiers (quantity × price, once a line). Summed
        // here: without the indexes that come later the engine would aggregate per order.
        QHash<qint64, qint64> lineSums; // order id -> ten-thousandths
        const auto addUp = [&](const QString& sql) {
            QSqlQuery q = Db::Sql::select(db, sql);
            while (q.next())
                lineSums[Db::FieldValue(q, 0).toLongLong()] +=
                    std::llround(Db::DecimalValue(Db::FieldValue(q, 1)) * 10000);
        };
        addUp("select orderid, qty * price from MenuItem");
        addUp("select m.orderid, d.qty * d.price from MenuMod d join MenuItem m on m.menuitemid = d.menuitemid");
        QSqlQuery orders = Db::Sql::select(db, "select orderid, subtotal from SOrder");
        int checked = 0;
        while (orders.next()) {
            const qint64 id = Db::FieldValue(orders, 0).toLongLong();
            QCOMPARE(std::llround(Db::DecimalValue(Db::FieldValue(orders, 1)) * 10000), lineSums.value(id));
            ++checked;
        }
        QCOMPARE(checked, 1000);
        QCOMPARE(count(db, "select count(*) from SOrder where total <> subtotal - discount + tax + tax2 + tax3 + "
                           "tax4 + tax5 + tax6 + tips or total <= 0"),
                 0);
        // Closed orders are paid exactly, in one or two tenders; the change is what was handed over too much.
        QCOMPARE(count(db, "select count(*) from SOrder o where o.status in (1, 3) and o.total is distinct from "
                           "(select sum(p.net) from OrderPmnt p where p.orderid = o.orderid)"),
                 0);
        QCOMPARE(count(db, "select count(*) from SOrder o where o.status in (1, 3) and (select count(*) from OrderPmnt "
                           "p where p.orderid = o.orderid) not between 1 and 2"),
                 0);
        QCOMPARE(count(db, "select count(*) from OrderPmnt where paid - net <> change or change < 0"), 0);
        QCOMPARE(count(db, "select count(*) from OrderPmnt p where not exists (select 1 from PayOption o "
                           "where o.payoptionid = p.payoptionid)"),
                 0);
        // Every sale of a stock item of a closed order left its move; open orders none.
        QCOMPARE(count(db, "select count(*) from MenuItem m join Item i on i.itemid = m.itemid join SOrder o on "
                           "o.orderid = m.orderid where i.isstockitem = '1' and o.status in (1, 3) and not exists "
                           "(select 1 from InvChange c where c.orderitemid = m.menuitemid and c.changetypeid = 8 "
                           "and c.qty = -m.qty)"),
                 0);
        QCOMPARE(count(db, "select count(*) from InvChange c join MenuItem m on m.menuitemid = c.orderitemid "
                           "join SOrder o on o.orderid = m.orderid where c.changetypeid = 8 and o.status = 0"),
                 0);

        // The key generators are past the loaded keys, and every index is active again.
        const qint64 maxOrder = count(db, "select max(orderid) from SOrder");
        QVERIFY(count(db, "select gen_id(GEN_ORDERID, 0) from rdb$database") >= maxOrder);
        QVERIFY(count(db, "select gen_id(GEN_MENUITEMID, 0) from rdb$database") >=
                count(db, "select max(menuitemid) from MenuItem"));
        QVERIFY(count(db, "select gen_id(GEN_INVCHANGEID, 0) from rdb$database") >=
                count(db, "select max(invchangeid) from InvChange"));
        QCOMPARE(count(db, "select count(*) from rdb$indices where coalesce(rdb$index_inactive, 0) <> 0"), 0);
        const qint64 newId =
            Db::Sql::insertReturning(db, "insert into SOrder (status) values (0) returning orderid", {}, "ORDERID")
                .toLongLong();
        QVERIFY(newId > maxOrder);
    }

    // The same seed gives the same shop, and a filled database is refused without being touched.
    void sameSeedSameRowsAndNoSecondFill() {
        QTemporaryDir dir;
        const QString a = generated(dir, QStringLiteral("a.fdb"));
        const QString b = generated(dir, QStringLiteral("b.fdb"));
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        const auto digest = [](const QString& path) {
            Db::Database db;
            if (!db.open(Db::ParseLocation(path)))
                return QStringList();
            QStringList parts;
            for (const char* sql :
                 {"select sum(total) || '/' || sum(orderid * ordertypeid) || '/' || sum(extract(minute from sdate) "
                  "* orderid) from SOrder",
                  "select sum(menuitemid * itemid) || '/' || sum(qty * price) from MenuItem",
                  "select sum(menuitemid * modifierid) from MenuMod",
                  "select sum(orderpmntid * payoptionid) || '/' || sum(paid) from OrderPmnt",
                  "select count(*) || '/' || sum(itemid * qty) || '/' || sum(cost) from InvChange",
                  "select list(name, '|') from (select name from Item order by itemid)"})
                parts << Db::Sql::value(db, QString::fromLatin1(sql)).toString();
            return parts;
        };
        const QStringList first = digest(a);
        QCOMPARE(first.size(), 6);
        QCOMPARE(digest(b), first);

        QString error;
        QVERIFY(!Bench::Generate(a, 0.001, &error));
        QVERIFY2(error.contains(QLatin1String("already holds rows")), qPrintable(error));
        QCOMPARE(digest(a), first);
    }
};

QTEST_GUILESS_MAIN(tst_BenchGen)
#include "tst_benchgen.moc"
