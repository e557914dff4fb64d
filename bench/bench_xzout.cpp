// The property close report (X/Z-out kind 1, print mode 2, a template with items and item-category
// blocks) over one business day of 5,000 closed orders (25,000 lines, 12,500 modifier lines, 6,000
// payments over 8 pay methods, 3 order types with ticket series) on top of 100,000 orders of 40
// earlier closes, against the report's queries run raw through the database layer.
// Report only: the same totals written "IIF(zsiteid is null,0,zsiteid)=N", which no index serves.

#include "support/RatioMain.h"

#include "core/db/Sql.h"
#include "core/money/MoneySettings.h"
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "exchange/upgrade/VersionCheck.h"
#include "reports/xzout/ItemSales.h"
#include "reports/xzout/XZOutReports.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

QString S(const char* t) { return QString::fromLatin1(t); }

struct CloseDay {
    QTemporaryDir dir;
    Db::Database db;
    int site = 0;
    int workstation = 0;

    CloseDay() {
        const QString path = dir.filePath(S("xzout.fdb"));
        if (!QFile::copy(qEnvironmentVariable("VELMOR_TEMPLATE_DB"), path))
            qFatal("cannot copy the template database");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QProcess gfix;
        gfix.start(S("gfix"), {S("-user"), S("SYSDBA"), S("-write"), S("async"), path});
        if (!gfix.waitForFinished(120000) || gfix.exitCode() != 0)
            std::fprintf(stderr, "gfix -write async failed; figures include the disk flushes\n");
        QString error;
        if (!db.open(Db::ParseLocation(path), {}, &error))
            qFatal("cannot open the bench database: %s", qPrintable(error));
        if (!Upgrade::ApplyExtraIndexes(db, &error))
            qFatal("extra indexes: %s", qPrintable(error));
        QElapsedTimer t;
        t.start();
        fill();
        std::fprintf(stderr, "bench data made in %.1f s\n", t.elapsed() / 1000.0);
    }

    void fill() {
        workstation =
            Db::Sql::value(db, S("insert into Workstation (name) values ('Bench') returning workstationid")).toInt();
        Db::Sql::exec(
            db, S("execute block as declare i integer = 0; begin "
                  "while (i < 8) do begin insert into PayOption (name, mediatype, countmedia, depaccount) "
                  "values ('Pay ' || :i, iif(:i = 0, 1, 0), iif(:i < 3, '1', '0'), 'Acc ' || :i); i = i + 1; end "
                  "i = 0; while (i < 10) do begin insert into ItemCat (name, code) values ('Cat ' || :i, 'C' || :i); "
                  "i = i + 1; end "
                  "i = 0; while (i < 200) do begin insert into Item (code, name, price, itemcatid, status, issaleitem, "
                  "applytax5, applytax6) values ('I' || :i, 'Item ' || :i, 1 + mod(:i, 17), "
                  "(select min(itemcatid) from ItemCat) + mod(:i, 10), 0, '1', '0', '0'); i = i + 1; end "
                  "i = 0; while (i < 3) do begin insert into OrderType (name, code, series, ticketcount, calctax, "
                  "calctax2, calctax3, calctax4, calctax5, calctax6, chargetips) values ('Type ' || :i, 'T' || :i, "
                  "'S' || :i, 100000, '1', '0', '0', '0', '0', '0', '0'); i = i + 1; end end"));
        // 40 earlier closes of 2,500 orders, then the day's close.
        Db::Sql::exec(
            db,
            S("execute block as declare s integer = 0; declare i integer; declare o integer; declare l integer; "
              "declare item0 integer; declare pay0 integer; declare type0 integer; declare site integer; "
              "declare drawer integer; begin "
              "select min(itemid) from Item where code starting with 'I' into :item0; "
              "select min(payoptionid) from PayOption where name starting with 'Pay ' into :pay0; "
              "select min(ordertypeid) from OrderType where code starting with 'T' into :type0; "
              "while (s < 40) do begin "
              "  insert into ZSite (workerid, sdate) values (1, dateadd(:s - 60 day to current_timestamp)) returning "
              "zsiteid into :site; "
              "  insert into ZDrawer (workstationid, workerid, sdate, zsiteid) values (1, 1, current_timestamp, :site) "
              "    returning zdrawerid into :drawer; "
              "  i = 0; while (i < 2500) do begin "
              "    insert into SOrder (orderno, ordertype, ordertypeid, status, partscount, subtotal, discount, tax, "
              "tax2, tax3, "
              "      tax4, tax5, tax6, tips, total, taxabletotal, zsiteid, zdrawerid) values (:i, 1, :type0 + mod(:i, "
              "3), 3, 1, 10, "
              "      0, 1, 0, 0, 0, 0, 0, 0, 11, 10, :site, :drawer) returning orderid into :o; "
              "    insert into MenuItem (orderid, itemid, qty, price) values (:o, :item0 + mod(:i, 200), 1, 4) "
              "returning menuitemid into :l; "
              "    insert into MenuMod (menuitemid, qty, price) values (:l, 1, 2); "
              "    insert into MenuItem (orderid, itemid, qty, price) values (:o, :item0 + mod(:i + 7, 200), 1, 4); "
              "    insert into OrderPmnt (orderid, paidforid, payoptionid, net, paid, status, zsiteid, zdrawerid, "
              "workstationid) "
              "      values (:o, 0, :pay0 + mod(:i, 8), 11, 11, 3, :site, :drawer, 1); "
              "    i = i + 1; end "
              "  s = s + 1; end end"));
        site =
            Db::Sql::value(db, S("insert into ZSite (workerid, sdate) values (1, current_timestamp) returning zsiteid"))
                .toInt();
        Db::Sql::exec(
            db,
            QStringLiteral(
                "execute block as declare i integer = 0; declare k integer; declare o integer; declare l integer; "
                "declare item0 integer; declare pay0 integer; declare type0 integer; declare d0 integer; begin "
                "select min(itemid) from Item where code starting with 'I' into :item0; "
                "select min(payoptionid) from PayOption where name starting with 'Pay ' into :pay0; "
                "select min(ordertypeid) from OrderType where code starting with 'T' into :type0; "
                "insert into ZDrawer (workstationid, workerid, sdate, zsiteid) values (%2, 1, current_timestamp, %1) "
                "  returning zdrawerid into :d0; "
                "insert into ZDrawer (workstationid, workerid, sdate, zsiteid) values (%2, 1, current_timestamp, %1); "
                "insert into ZDrawer (workstationid, workerid, sdate, zsiteid) values (%2, 1, current_timestamp, %1); "
                "k = 0; while (k < 3) do begin "
                "  insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin, zcount, zleave, zdrawerid, "
                "zsiteid) "
                "    values (%2, 1, :pay0, 100, 900, 100, :d0 + :k, %1); "
                "  insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin, zcount, zleave, zdrawerid, "
                "zsiteid) "
                "    values (%2, 1, :pay0 + 1, 0, 700, 0, :d0 + :k, %1); "
                "  insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin, zcount, zleave, zdrawerid, "
                "zsiteid) "
                "    values (%2, 1, :pay0 + 2, 0, 300, 0, :d0 + :k, %1); "
                "  insert into OrderTypeSeq (firstno, lastno, series, ordertypeid, zsiteid) values (1, 1700, 'S' || "
                ":k, :type0 + :k, %1); "
                "  k = k + 1; end "
                "while (i < 5000) do begin "
                "  insert into SOrder (orderno, ordertype, ordertypeid, status, partscount, clientid, subtotal, "
                "discount, tax, tax2, "
                "    tax3, tax4, tax5, tax6, tips, total, taxabletotal, zsiteid, zdrawerid, workstationid) values (:i, "
                "1, "
                "    :type0 + mod(:i, 3), 3, iif(mod(:i, 50) = 0, 2, 1), iif(mod(:i, 9) = 0, 1, null), "
                "    iif(mod(:i, 40) = 0, -12.5, 22.5), 0.5, 2.2, 0, 0, 0, 0, 0, iif(mod(:i, 5) = 0, 2, 0), "
                "    iif(mod(:i, 40) = 0, -13.75, 24.2 + iif(mod(:i, 5) = 0, 2, 0)), 22, %1, :d0 + mod(:i, 3), %2) "
                "    returning orderid into :o; "
                "  k = 0; while (k < 5) do begin "
                "    insert into MenuItem (orderid, itemid, qty, price) values (:o, :item0 + mod(:i * 5 + :k, 200), 1 "
                "+ mod(:k, 2), "
                "      iif(mod(:i, 40) = 0, -2.5, 2.5 + mod(:k, 3))) returning menuitemid into :l; "
                "    if (mod(:k, 2) = 0 and :k < 4) then insert into MenuMod (menuitemid, qty, price) values (:l, 1, "
                "0.75); "
                "    if (mod(:i, 2) = 0 and :k = 4) then insert into MenuMod (menuitemid, qty, price) values (:l, 2, "
                "0.5); "
                "    k = k + 1; end "
                "  insert into OrderPmnt (orderid, paidforid, payoptionid, net, paid, status, zsiteid, zdrawerid, "
                "workstationid) "
                "    values (:o, 0, :pay0 + mod(:i, 8), 24.2, 24.2, 3, %1, :d0 + mod(:i, 3), %2); "
                "  if (mod(:i, 5) = 0) then insert into OrderPmnt (orderid, paidforid, payoptionid, net, paid, status, "
                "zsiteid, "
                "    zdrawerid, workstationid) values (:o, 1, :pay0 + mod(:i, 8), 2, 2, 3, %1, :d0 + mod(:i, 3), %2); "
                "  i = i + 1; end end")
                .arg(site)
                .arg(workstation));
        Db::Sql::exec(db, S("insert into Template (name, body, templatetype) values ('Close', ?, 4)"),
                      {S("<report>\r\n<items><itemcode> <itemname> <itemqty> x <itemprice> = <itemtotal>\r\n</items>"
                         "<itemcats><itemcatname>: <itemcatqty> <itemcattotal>\r\n</itemcats>")});
        std::fprintf(stderr, "orders %d, lines %d, modifier lines %d, payments %d of the day\n",
                     Db::Sql::value(db, S("select count(*) from SOrder where zsiteid=?"), {site}).toInt(),
                     Db::Sql::value(db,
                                    S("select count(*) from MenuItem m join SOrder o on o.orderid=m.orderid "
                                      "where o.zsiteid=?"),
                                    {site})
                         .toInt(),
                     Db::Sql::value(db,
                                    S("select count(*) from MenuMod d join MenuItem m on m.menuitemid=d.menuitemid "
                                      "join SOrder o on o.orderid=m.orderid where o.zsiteid=?"),
                                    {site})
                         .toInt(),
                     Db::Sql::value(db, S("select count(*) from OrderPmnt where zsiteid=?"), {site}).toInt());
    }
};

CloseDay& Day() {
    static CloseDay day;
    return day;
}

// The program state the report reads.
struct ReportState {
    POSUtils::ScopedLogOn logOn;
    POSUtils::ScopedSettings settings;
    POSUtils::ScopedMoneySettings money{POSUtils::MoneySettings{}};
    POSUtils::ScopedFlavour flavour{0};
    Preferences::ScopedPrefs prefs;
    XZOutReports::OutputHooks saved = XZOutReports::Output();
    ReportState() {
        POSUtils::LogOn().WorkstationId = Day().workstation;
        POSUtils::LogOn().CurrentWorkerId = 1;
        POSUtils::EditSettings().CalcTax[0] = true;
        POSUtils::EditSettings().CalcTips = true;
        POSUtils::EditSettings().TipsCalcMethod = 1;
        XZOutReports::Output().preview = nullptr;
        XZOutReports::Output().printer = nullptr;
    }
    ~ReportState() { XZOutReports::Output() = saved; }
};

void BM_PropertyCloseReport(benchmark::State& state) {
    CloseDay& day = Day();
    ReportState rs;
    for (auto _ : state)
        XZOutReports::BuildXZOutReport(day.db, XZOutReports::rkZOutSite, 2, false);
}
BENCHMARK(BM_PropertyCloseReport)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// Runs a select and reads every row.
int drain(Db::Database& db, const QString& sql, const Db::Params& params = {}) {
    QSqlQuery q = Db::Sql::select(db, sql, params);
    int n = 0;
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            n += q.value(i).isValid();
    return n;
}

// The report's own queries, as it runs them: the template, the close, the worker, three totals, the
// pay methods with their counts and tips, the items and the categories.
void rawQueries(Db::Database& db, int site, bool iifCondition) {
    const QString scope = iifCondition ? S(" IIF(zsiteid is null,0,zsiteid)=%1 ").arg(site) : S(" zsiteid = :scopeno ");
    const QString scopeP = iifCondition ? S(" IIF(OrderPmnt.zsiteid is null,0,OrderPmnt.zsiteid)=%1 ").arg(site)
                                        : S(" OrderPmnt.zsiteid = :scopeno ");
    const Db::Params p = iifCondition ? Db::Params{} : Db::Params{{S("scopeno"), site}};
    drain(db, S("select * from template where templatetype=:templatetype order by templateid"),
          {{S("templatetype"), 4}});
    drain(db, S("select first 1 zsiteid, sdate, workerid from ZSite order by zsiteid desc"));
    drain(db, S("select fname, lname from Worker where workerid=:id"), {{S("id"), 1}});
    const QString totals =
        S("select sum(subtotal), sum(discount), sum(tax), sum(tax2), sum(tax3), sum(tax4), sum(tax5), "
          "sum(tax6), sum(tips), sum(total), sum(taxabletotal), sum(taxabletotal2), sum(taxabletotal3), "
          "sum(taxabletotal4), sum(taxabletotal5), sum(taxabletotal6), count(orderid), count(clientid) "
          "from SOrder where ") +
        scope;
    for (const char* extra : {"", "and total<0", "and total>=0"})
        drain(db, totals + QLatin1String(extra), p);
    QSqlQuery methods = Db::Sql::select(
        db,
        S("select PayOption.payoptionid, PayOption.name, PayOption.mediatype, PayOption.countmedia, "
          "PayOption.depaccount, "
          "sum(OrderPmnt.net) from PayOption inner join OrderPmnt on OrderPmnt.payoptionid=PayOption.payoptionid "
          "where ") +
            scopeP +
            S(" group by PayOption.payoptionid, PayOption.name, PayOption.mediatype, PayOption.countmedia, "
              "PayOption.depaccount order by PayOption.payoptionid"),
        p);
    while (methods.next()) {
        Db::Params mp = p;
        mp.add(S("payoptionid"), methods.value(0));
        if (methods.value(3).toString() == QLatin1String("1"))
            drain(
                db,
                S("select sum(zbegin), sum(zcount), sum(zleave) from ZMediaCount where payoptionid=:payoptionid and ") +
                    (iifCondition ? S(" IIF(ZMediaCount.zsiteid is null,0,ZMediaCount.zsiteid)=%1 ").arg(site)
                                  : S(" ZMediaCount.zsiteid = :scopeno ")),
                mp);
        drain(
            db,
            S("select sum(OrderPmnt.net) from OrderPmnt inner join SOrder on OrderPmnt.orderid=SOrder.orderid+0 where "
              "OrderPmnt.paidforid=1 and OrderPmnt.payoptionid=:payoptionid and ") +
                (iifCondition ? S(" IIF(SOrder.zsiteid is null,0,SOrder.zsiteid)=%1 ").arg(site)
                              : S(" SOrder.zsiteid = :scopeno ")),
            mp);
    }
    if (!iifCondition) {
        QList<XZOutReports::ItemSalesRow> items;
        QList<XZOutReports::ItemCatSalesRow> cats;
        XZOutReports::ScopeSales(db, XZOutReports::ReportScope::Site(site), &items, &cats);
    }
}

void BM_ReportQueriesRaw(benchmark::State& state) {
    CloseDay& day = Day();
    for (auto _ : state)
        rawQueries(day.db, day.site, false);
}
BENCHMARK(BM_ReportQueriesRaw)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// Totals, counts and tips with the scope as a function of the column (items left out).
void BM_TotalsWithIifScope(benchmark::State& state) {
    CloseDay& day = Day();
    for (auto _ : state)
        rawQueries(day.db, day.site, true);
}
BENCHMARK(BM_TotalsWithIifScope)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return Bench::RunWithRatios(argc, argv,
                                {{S("BM_PropertyCloseReport"), S("BM_ReportQueriesRaw"), 1.5},
                                 {S("BM_TotalsWithIifScope"), S("BM_ReportQueriesRaw"), 0}});
}
