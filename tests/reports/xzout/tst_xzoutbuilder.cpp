// The X/Z-out report text over the fixed business day: whole texts of every kind and of a template
// with every block against golden files, the IIF journal of the property close, the widths of the
// table and amount lines, the tag rules and the ticket numbering.

#include "XZOutTestKit.h"

#include "core/db/Sql.h"
#include "core/services/OrderPrompts.h"
#include "reports/xzout/XZOutBuilder.h"

#include <QtTest>

using namespace XZOutReports;
using TestSupport::BusinessDay;
using XZOutTest::Shop;

namespace {

XZOutResult build(Shop& shop, const XZOutSettings& s, int kind, const QString& tpl = {}, bool hasTemplate = false,
                  bool copy = false) {
    XZOutInput in;
    in.kind = kind;
    in.copy = copy;
    in.hasTemplate = hasTemplate || !tpl.isEmpty();
    in.templateText = tpl;
    return XZOutBuilder(shop.db(), s).Build(in);
}

// The lines of a text, without the final empty one.
QStringList lines(const QString& text) {
    QStringList l = text.split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace

class TestXZOutBuilder : public QObject {
    Q_OBJECT
private slots:
    void xOutStatus();
    void drawerZOut();
    void drawerZOutWithoutDrawer();
    void siteCloseWithIif();
    void monthly();
    void templateWithEveryBlock();
    void tagRules_data();
    void tagRules();
    void lineWidths();
    void leftAligned();
    void ticketNumberingRefused();
    void everyKindOfRow_data();
    void everyKindOfRow();
};

void TestXZOutBuilder::xOutStatus() {
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    XZOutSettings s = shop.Settings();
    s.useClientAccounts = true;
    s.showOrderTypesForPayMeth = true;
    s.showDepositsForPayMeth = true;
    s.showListOfOrders = true;
    const XZOutResult r = build(shop, s, rkXOutStatus);
    QVERIFY(!r.abandoned);
    QCOMPARE(r.reportNo, 0);
    QVERIFY(!r.iif);
    XZ_GOLDEN(QStringLiteral("xout_status.txt"), r.text);
}

void TestXZOutBuilder::drawerZOut() {
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    // Front's cash: begin 50.00 + net 31.55 counted exactly: "Short:" with 0.
    const int drawer = shop.day.TakeDrawer(shop.day.front, shop.day.cashier, BusinessDay::At(16, 0), 81.55, 50);
    const XZOutResult r = build(shop, shop.Settings(), rkZOutDrawer);
    QCOMPARE(r.reportNo, drawer);
    XZ_GOLDEN(QStringLiteral("zout_drawer.txt"), r.text);
}

void TestXZOutBuilder::drawerZOutWithoutDrawer() {
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    // Before the till's first reconciliation there is no Z-out: no "No: 0" report over the sales of no
    // drawer, with counts that were never made.
    const XZOutResult r = build(shop, shop.Settings(), rkZOutDrawer);
    QVERIFY(r.none);
    QCOMPARE(r.reportNo, 0);
    QVERIFY(r.text.isEmpty());
    // Once one is made it is the report.
    shop.day.TakeDrawer(shop.day.front, shop.day.cashier, BusinessDay::At(16, 0), 81.55, 50);
    QVERIFY(!build(shop, shop.Settings(), rkZOutDrawer).none);
}

void TestXZOutBuilder::siteCloseWithIif() {
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    shop.day.TakeDrawer(shop.day.front, shop.day.cashier, BusinessDay::At(16, 0), 81.55, 50);
    shop.day.TakeDrawer(shop.day.bar, shop.day.barman, BusinessDay::At(16, 5), 8.91, 0);
    const int site = shop.day.CloseDay(shop.day.cashier, BusinessDay::At(23, 0));
    // Cost of goods sold: a burger line and the cheese modifier of order 1 left stock.
    const int burgerLine =
        Db::Sql::value(shop.db(), QStringLiteral("select min(menuitemid) from menuitem where orderid=?"),
                       {shop.day.order1})
            .toInt();
    const int cheese = Db::Sql::value(shop.db(), QStringLiteral("select min(menumodid) from menumod")).toInt();
    Db::Sql::exec(shop.db(),
                  QStringLiteral("insert into invchange (orderitemid, changetypeid, qty, cost) values (?, 1, 2, 1.5)"),
                  {burgerLine});
    Db::Sql::exec(shop.db(),
                  QStringLiteral("insert into invchange (orderitemid, changetypeid, qty, cost) values (?, 2, 1, 0.25)"),
                  {cheese});

    XZOutSettings s = shop.Settings();
    s.useClientAccounts = true;
    s.accExportType = 2;
    s.useInventoryModule = true;
    s.accountSales = QStringLiteral("Sales");
    s.accountTax[0] = QStringLiteral("Sales Tax Payable");
    s.taxVendorName[0] = QStringLiteral("State Revenue");
    s.accountServiceCharge = QStringLiteral("Service Charges");
    s.accountAP = QStringLiteral("Client Deposits");
    s.accountInvAsset = QStringLiteral("Inventory Asset");
    s.accountCOGS = QStringLiteral("Cost of Goods Sold");
    XZOutBuilder builder(shop.db(), s);
    XZOutInput in;
    in.kind = rkZOutSite;
    const XZOutResult r = builder.Build(in);
    QCOMPARE(r.reportNo, site);
    QVERIFY(r.iif);
    QCOMPARE(r.iifDate, QStringLiteral("03/14/2026"));
    XZ_GOLDEN(QStringLiteral("zout_site.txt"), r.text);
    const QString iif = r.iifText + builder.IifCompletion(r);
    XZ_GOLDEN(QStringLiteral("zout_site.iif"), iif);

    // The same close exported again: the same splits, numbered from 101.
    const XZOutResult again = builder.Build(in);
    QCOMPARE(again.iifText + builder.IifCompletion(again), iif);
    QVERIFY(iif.contains(QStringLiteral("SPL\t101\t")));
}

void TestXZOutBuilder::monthly() {
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    shop.day.TakeDrawer(shop.day.front, shop.day.cashier, BusinessDay::At(16, 0), 81.55, 50);
    shop.day.TakeDrawer(shop.day.bar, shop.day.barman, BusinessDay::At(16, 5), 8.91, 0);
    // One close this month, one long ago: only this month's counts.
    shop.day.CloseDay(shop.day.cashier, QDateTime::currentDateTime());
    const int old =
        Db::Sql::value(shop.db(), QStringLiteral("insert into zsite (workerid, sdate) values (?, ?) returning zsiteid"),
                       {shop.day.cashier, QDateTime(QDate(2020, 1, 5), QTime(22, 0))})
            .toInt();
    Db::Sql::exec(shop.db(),
                  QStringLiteral("insert into sorder (orderno, status, subtotal, discount, tax, tips, total, zsiteid) "
                                 "values (99, 3, 100, 0, 0, 0, 100, ?)"),
                  {old});
    const XZOutResult r = build(shop, shop.Settings(), rkZOutMonthly);
    QCOMPARE(r.reportNo, 0);
    XZ_GOLDEN(QStringLiteral("zout_monthly.txt"), r.text);
}

void TestXZOutBuilder::templateWithEveryBlock() {
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    shop.day.TakeDrawer(shop.day.front, shop.day.cashier, BusinessDay::At(16, 0), 81.55, 50);
    shop.day.TakeDrawer(shop.day.bar, shop.day.barman, BusinessDay::At(16, 5), 8.91, 0);
    const int site = shop.day.CloseDay(shop.day.cashier, BusinessDay::At(23, 0));
    XZOutSettings s = shop.Settings();
    s.useTickets = true;
    QFile f(XZOutTest::GoldenPath(QStringLiteral("template_every_block.tpl")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString tpl = QString::fromUtf8(f.readAll());
    const XZOutResult r = build(shop, s, rkZOutSite, tpl, true, true);
    QVERIFY(!r.abandoned);
    // The close's series end at 12 and 5; the report takes the next Dine In ticket, under the close.
    QCOMPARE(r.ticketNo, 13);
    QCOMPARE(Db::Sql::value(shop.db(),
                            QStringLiteral("select count(*) from ordertypeseq where zsiteid=? and lastno=13"), {site})
                 .toInt(),
             1);
    XZ_GOLDEN(QStringLiteral("template_every_block.txt"), r.text);
}

void TestXZOutBuilder::tagRules_data() {
    QTest::addColumn<QString>("tpl");
    QTest::addColumn<QStringList>("contains");
    QTest::addColumn<QStringList>("lacks");
    QTest::newRow("brace payments block stays, brace report filled")
        << QStringLiteral("{$payments}[{$paymentname}]{$/payments}\r\n{$report}")
        << QStringList{QStringLiteral("<payments>[<paymentname>]</payments>"), QStringLiteral("X-Out Status")}
        << QStringList{QStringLiteral("{$")};
    QTest::newRow("block without closing tag stays")
        << QStringLiteral("A<items><itemname>\r\n<payments>P:<paymentname>;</payments>")
        << QStringList{QStringLiteral("A<items><itemname>"), QStringLiteral("P:Cash;P:Card;")}
        << QStringList{QStringLiteral("Burger")};
    QTest::newRow("no report tag: only the template")
        << QStringLiteral("Sales <totalsales>, refunds <totalrefunds>, orders <orderscount>")
        << QStringList{QStringLiteral("Sales 28.31, refunds -2.20, orders 5")}
        << QStringList{QStringLiteral("X-Out Status"), QStringLiteral("SubTotal")};
    QTest::newRow("angle tags of the first pass ignore letter case only")
        << QStringLiteral("<TOTAL>|<reportno>|{$reportno}|<firstorderno>-<lastorderno>")
        << QStringList{QStringLiteral("26.11|0|<reportno>|1-5")} << QStringList{};
}

void TestXZOutBuilder::tagRules() {
    QFETCH(QString, tpl);
    QFETCH(QStringList, contains);
    QFETCH(QStringList, lacks);
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    const XZOutResult r = build(shop, shop.Settings(), rkXOutStatus, tpl);
    for (const QString& c : contains)
        QVERIFY2(r.text.contains(c), qPrintable(c + QStringLiteral(" not in:\n") + r.text));
    for (const QString& c : lacks)
        QVERIFY2(!r.text.contains(c), qPrintable(c + QStringLiteral(" in:\n") + r.text));
}

void TestXZOutBuilder::lineWidths() {
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    // Amounts of ten characters in every column (T = 33) and a 14-character tax name: the labels are
    // cut to the 5 characters left of W = 38.
    Db::Sql::exec(shop.db(), QStringLiteral("update sorder set subtotal=subtotal*100000, discount=discount*100000, "
                                            "tax=tax*100000, tips=tips*100000, total=total*100000"));
    XZOutSettings s = shop.Settings();
    s.taxName[0] = QStringLiteral("Provincial tax");
    const XZOutResult r = build(shop, s, rkXOutStatus);
    const QStringList l = lines(r.text);
    const int table = int(l.indexOf(QStringLiteral("     SALES    RETURNS        NET ").rightJustified(38)));
    QVERIFY2(table > 0, qPrintable(r.text));
    for (int i = table; i < l.size(); ++i)
        if (!l[i].isEmpty())
            QVERIFY2(l[i].size() == 38, qPrintable(QStringLiteral("[%1]").arg(l[i])));
    QCOMPARE(l[table + 1], QStringLiteral("SubTo2550000.00 -200000.00 2350000.00 "));
    QCOMPARE(l[table + 3], QStringLiteral("Provi 246000.00  -20000.00  226000.00 "));
}

void TestXZOutBuilder::leftAligned() {
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    XZOutSettings s = shop.Settings();
    s.useLeftAlign = true;
    const XZOutResult r = build(shop, s, rkXOutStatus);
    const QStringList l = lines(r.text);
    // Labels up to "Service charge" (14) + 1 and columns of 5, 7 and 5 characters: L + T = 15 + 20.
    const int first = int(l.indexOf(QStringLiteral("SubTotal       25.50   -2.00 23.50 ")));
    QVERIFY2(first > 0, qPrintable(r.text));
    QCOMPARE(l[first - 1], QStringLiteral("               SALES RETURNS   NET "));
    // Amount lines: 2 x H = 34, the label in H = 17.
    QVERIFY2(l.contains(QStringLiteral("Net:").leftJustified(17) + QStringLiteral("40.46").rightJustified(17)),
             qPrintable(r.text));
    QVERIFY2(l.contains(QStringLiteral("Cash").rightJustified(34)), qPrintable(r.text));
}

void TestXZOutBuilder::ticketNumberingRefused() {
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    // The Dine In series is used up.
    Db::Sql::exec(shop.db(), QStringLiteral("update ordertype set ticketcount=12 where ordertypeid=?"),
                  {shop.day.dineIn});
    XZOutSettings s = shop.Settings();
    s.useTickets = true;
    const XZOutResult r = build(shop, s, rkXOutStatus, QStringLiteral("<ticketno>\r\n<report>"));
    QVERIFY(r.abandoned);
    QVERIFY(r.text.isEmpty());
    // Without a template no number is taken.
    QVERIFY(!build(shop, s, rkXOutStatus).abandoned);
}

// The day with more kinds of rows on top: a second tax, a voided line (sold and taken back in one
// order), a tip paid in cash, a cheque, a split tender and a second deposit; each report kind with every
// option and every template block against the text the report printed before it read the day in one
// pass (the golden files were written by that earlier build).
void TestXZOutBuilder::everyKindOfRow_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("withTemplate");
    QTest::addColumn<QString>("golden");
    const std::pair<int, const char*> kinds[] = {
        {rkXOutStatus, "xout"}, {rkZOutDrawer, "zdrawer"}, {rkZOutSite, "zsite"}, {rkZOutMonthly, "zmonthly"}};
    for (const auto& [kind, name] : kinds) {
        QTest::newRow(name) << kind << false << QStringLiteral("rows_%1.txt").arg(QLatin1String(name));
        QTest::newRow((QByteArray(name) + " template").constData())
            << kind << true << QStringLiteral("rows_%1_template.txt").arg(QLatin1String(name));
    }
}

void TestXZOutBuilder::everyKindOfRow() {
    QFETCH(int, kind);
    QFETCH(bool, withTemplate);
    QFETCH(QString, golden);
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    Db::Database& db = shop.db();
    BusinessDay& day = shop.day;
    const auto value = [&](const char* sql, const Db::Params& p = {}) {
        return Db::Sql::value(db, QString::fromLatin1(sql), p);
    };
    const int check = value("select min(payoptionid) from payoption where mediatype = 2").toInt();
    QVERIFY(check != 0);
    const int burger = value("select itemid from item where code = 'B1'").toInt();
    const int cola = value("select itemid from item where code = 'C1'").toInt();
    // #6 Front, Dine In: Burger 1 x 5.00, a Cola sold and voided, tax 0.50 + city tax 0.25, tip 1.00
    // paid in cash, the rest by cheque.
    const int o6 =
        value("insert into sorder (orderno, ordertypeid, partscount, status, subtotal, discount, tax, tax2, tax3, "
              "tax4, tax5, tax6, tips, total, taxabletotal, taxabletotal2, taxabletotal3, taxabletotal4, "
              "taxabletotal5, taxabletotal6, workstationid, workerid, sdate, edate, ordertype, clientid) values (6, "
              "?, 1, 1, 5, 0, 0.5, 0.25, 0, 0, 0, 0, 1, 6.75, 5, 5, 0, 0, 0, 0, ?, ?, ?, ?, 1, ?) returning orderid",
              {day.dineIn, day.front, day.cashier, BusinessDay::At(15, 10), BusinessDay::At(15, 40), day.client})
            .toInt();
    const char* lineSql = "insert into menuitem (orderid, itemid, qty, price) values (?, ?, ?, ?)";
    value(lineSql, {o6, burger, 1, 5.0});
    value(lineSql, {o6, cola, 1, 2.0});
    value(lineSql, {o6, cola, -1, 2.0});
    const char* paySql = "insert into orderpmnt (orderid, paidforid, payoptionid, net, paid, status, workstationid, "
                         "workerid, edate) values (?, ?, ?, ?, ?, 1, ?, ?, ?)";
    value(paySql, {o6, 0, check, 5.75, 5.75, day.front, day.cashier, BusinessDay::At(15, 41)});
    value(paySql, {o6, 1, day.cash, 1.0, 1.0, day.front, day.cashier, BusinessDay::At(15, 41)});
    // #7 Bar, Take Away, 10% off: Soup 3 x 4.00, paid part by card, part by cheque.
    const int o7 =
        value("insert into sorder (orderno, ordertypeid, partscount, status, subtotal, disc_perc, discount, tax, "
              "tax2, tax3, tax4, tax5, tax6, tips, total, taxabletotal, taxabletotal2, taxabletotal3, taxabletotal4, "
              "taxabletotal5, taxabletotal6, workstationid, workerid, sdate, edate, ordertype) values (7, ?, 1, 1, "
              "12, 10, 1.2, 1.08, 0.54, 0, 0, 0, 0, 0, 12.42, 10.8, 10.8, 0, 0, 0, 0, ?, ?, ?, ?, 1) returning "
              "orderid",
              {day.takeAway, day.bar, day.barman, BusinessDay::At(16, 0), BusinessDay::At(16, 20)})
            .toInt();
    value(lineSql, {o7, value("select itemid from item where code = 'S1'").toInt(), 3, 4.0});
    value(paySql, {o7, 0, day.card, 10.0, 10.0, day.bar, day.barman, BusinessDay::At(16, 21)});
    value(paySql, {o7, 0, check, 2.42, 2.42, day.bar, day.barman, BusinessDay::At(16, 21)});
    // A second deposit, by card at the bar.
    value("insert into orderpmnt (orderid, paidforid, payoptionid, net, paid, status, workstationid, workerid, edate) "
          "values (900002, 2, ?, 15, 15, 1, ?, ?, ?)",
          {day.card, day.bar, day.barman, BusinessDay::At(16, 30)});

    if (kind != rkXOutStatus) {
        day.TakeDrawer(day.bar, day.barman, BusinessDay::At(16, 45), 23.32, 0);
        day.TakeDrawer(day.front, day.cashier, BusinessDay::At(17, 0), 82.55, 50);
    }
    if (kind == rkZOutSite || kind == rkZOutMonthly)
        day.CloseDay(day.cashier, kind == rkZOutMonthly ? QDateTime::currentDateTime() : BusinessDay::At(23, 0));

    XZOutSettings s = shop.Settings();
    s.calcTax[1] = true;
    s.taxName[1] = QStringLiteral("City tax");
    s.useClientAccounts = true;
    s.showOrderTypesForPayMeth = true;
    s.showDepositsForPayMeth = true;
    s.showListOfOrders = true;
    s.useTickets = withTemplate;
    QString tpl;
    if (withTemplate) {
        QFile f(XZOutTest::GoldenPath(QStringLiteral("template_every_block.tpl")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        tpl = QString::fromUtf8(f.readAll());
    }
    const XZOutResult r = build(shop, s, kind, tpl, withTemplate);
    QVERIFY(!r.abandoned);
    XZ_GOLDEN(golden, r.text);
}

QTEST_MAIN(TestXZOutBuilder)
#include "tst_xzoutbuilder.moc"
