// The printable sales reports by dimension, each run through the report centre's printable run over the
// shop day of BusinessDay (with tables, a waitress, a client and client type, an order tag, two sales
// locations, an order discount, a modifier category, change given, a deposit and an item sold and
// refunded at another price), its CSV export compared with a golden file whose figures were summed by
// hand. Also: the order-by choices of sales by menu item, sales by year-month across two years, and the
// "not available" answer gone for every id registered here.

#include "reports/ReportRegistry.h"
#include "reports/centre/ReportCentre.h"
#include "reports/centre/ReportPeriod.h"
#include "reports/centre/ReportRun.h"
#include "reports/engine/ReportExport.h"
#include "reports/printable/sales/SalesReports.h"

#include "core/db/Sql.h"
#include "PrintableRuns.h"
#include "support/BusinessDay.h"
#include "support/TestDb.h"

#include <QFile>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using Reports::ReportPeriod;
using TestSupport::BusinessDay;

namespace {

const QList<int> kIds = {7, 8, 9, 10, 14, 15, 17, 18, 33, 34, 35, 36, 41, 64, 67, 68};

} // namespace

class TestPrintableSales : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reportsOverTheShopDay_data();
    void reportsOverTheShopDay();
    void menuItemOrderBy_data();
    void menuItemOrderBy();
    void yearMonthAcrossTwoYears();
    void quantitySumsUnderADecimalComma();
    void registeredIdsAreAvailable();

private:
    static Reports::RunRequest request(int id, const QDate& from, const QDate& to) {
        return PrintableRuns::Request(id, from, to);
    }
    void exec(const char* sql, const Db::Params& params = {}) {
        Db::Sql::exec(m_copy->db(), QString::fromLatin1(sql), params);
    }
    int insert(const char* sql, const Db::Params& params = {}) {
        return Db::Sql::value(m_copy->db(), QString::fromLatin1(sql), params).toInt();
    }

    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    std::unique_ptr<BusinessDay> m_day;
    int m_hall = 0; // the sales location of the Front till
};

void TestPrintableSales::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    m_copy = std::make_unique<TestSupport::TemplateCopy>();
    QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
    m_day = std::make_unique<BusinessDay>(m_copy->db());
    m_day->Build();
    const BusinessDay& d = *m_day;

    // Tables: #1 and #2 at T1, #3 at T2; #4 and #5 are take-away.
    const int t1 = insert("insert into rtable (code) values ('T1') returning tableid");
    const int t2 = insert("insert into rtable (code) values ('T2') returning tableid");
    exec("update sorder set tableid = ? where orderid in (?, ?)", {t1, d.order1, d.order2});
    exec("update sorder set tableid = ? where orderid = ?", {t2, d.order3});
    // Waitresses: Maria serves #1 and #2, the cashier #3; #4 and #5 have none.
    exec("update sorder set waitressid = ? where orderid in (?, ?)", {d.barman, d.order1, d.order2});
    exec("update sorder set waitressid = ? where orderid = ?", {d.cashier, d.order3});
    // Ann and her client type on #1 and #5.
    const int regular = insert("insert into clienttype (name, calccom) values ('Regular', '0') returning clienttypeid");
    exec("update sorder set clientid = ?, clienttypeid = ? where orderid in (?, ?)",
         {d.client, regular, d.order1, d.order5});
    // Tag "Terrace" on #1 and #3.
    const int terrace = insert("insert into ordertag (name) values ('Terrace') returning ordertagid");
    exec("update sorder set ordertagid = ? where orderid in (?, ?)", {terrace, d.order1, d.order3});
    // Sales locations: Front in the hall, Bar in the bar room.
    m_hall = insert("insert into salesloc (name) values ('Hall') returning saleslocid");
    const int barRoom = insert("insert into salesloc (name) values ('Bar Room') returning saleslocid");
    exec("update workstation set saleslocid = ? where workstationid = ?", {m_hall, d.front});
    exec("update workstation set saleslocid = ? where workstationid = ?", {barRoom, d.bar});
    // The 10 % staff discount of #5.
    const int staff = insert("insert into orderdisc (disc_name, disc_perc) values ('Staff', 10) returning orderdiscid");
    exec("update sorder set orderdiscid = ?, disc_perc = 10 where orderid = ?", {staff, d.order5});
    // Cheese is an extra.
    const int extras = insert("insert into modcat (name) values ('Extras') returning modcatid");
    exec("update modifier set modcatid = ? where name = 'Cheese'", {extras});
    // #5 paid 10.00 in cash, 1.09 change; other payments give none.
    exec("update orderpmnt set change = 0 where change is null");
    exec("update orderpmnt set paid = 10.00, change = 1.09 where orderid = ?", {d.order5});
    // A client-account deposit whose account move id happens to be an order's id: no sale.
    exec("insert into orderpmnt (orderid, paidforid, payoptionid, net, paid, change, status, workstationid, "
         "workerid, edate) values (?, 2, ?, 20.00, 20.00, 0, 1, ?, ?, ?)",
         {d.order4, d.cash, d.bar, d.barman, BusinessDay::At(13, 2)});
    // Tea sold at 3.00 and refunded at 2.50 on #4: nothing sold, so nothing counts.
    const int drinks = insert("select itemcatid from itemcat where name = 'Drinks'");
    const int tea = insert("insert into item (code, name, price, itemcatid, isstockitem, issaleitem, status) values "
                           "('T1', 'Tea', 3.00, ?, '0', '1', 0) returning itemid",
                           {drinks});
    exec("insert into menuitem (orderid, itemid, qty, price) values (?, ?, 1, 3.00)", {d.order4, tea});
    exec("insert into menuitem (orderid, itemid, qty, price) values (?, ?, 1, -2.50)", {d.order4, tea});

    Reports::RegisterSalesReports();
}

void TestPrintableSales::reportsOverTheShopDay_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("hall"); // only the Hall's sales
    QTest::addColumn<int>("unit"); // cbxDatePeriod
    QTest::addColumn<bool>("empty"); // a period without sales
    QTest::addColumn<QString>("golden");
    for (int id : kIds)
        QTest::addRow("%d", id) << id << false << 0 << false << QStringLiteral("%1.csv").arg(id);
    QTest::addRow("8 empty period") << 8 << false << 0 << true << QStringLiteral("8-empty.csv");
    QTest::addRow("10 empty period") << 10 << false << 0 << true << QStringLiteral("10-empty.csv");
    QTest::addRow("9 in the hall") << 9 << true << 0 << false << QStringLiteral("9-hall.csv");
    QTest::addRow("10 in the hall") << 10 << true << 0 << false << QStringLiteral("10-hall.csv");
    QTest::addRow("14 in the hall") << 14 << true << 0 << false << QStringLiteral("14-hall.csv");
    QTest::addRow("68 in the hall") << 68 << true << 0 << false << QStringLiteral("68.csv"); // no location filter
    QTest::addRow("41 by hour") << 41 << false << 5 << false << QStringLiteral("41-hour.csv");
}

void TestPrintableSales::reportsOverTheShopDay() {
    QFETCH(int, id);
    QFETCH(bool, hall);
    QFETCH(int, unit);
    QFETCH(bool, empty);
    QFETCH(QString, golden);
    const QDate day = empty ? BusinessDay::Day().addYears(-1) : BusinessDay::Day();
    Reports::RunRequest r = request(id, day, day);
    r.context.salesLocId = hall ? m_hall : 0;
    r.context.datePeriodUnit = unit;
    Reports::PrintableRun run(m_copy->db(), r);
    const QString actual = PrintableRuns::CsvOf(run);

    PrintableRuns::CompareWithGolden(actual, golden);
}

void TestPrintableSales::menuItemOrderBy_data() {
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("names");
    // Items: Burger 3 (15.50 / 17.55, 2 lines), Cola 1 - 1 + 2 = 2 (4.16, 3 lines), Soup 2 in an order of
    // two parts = 1 (4.40, 1 line), Water 0 at price 0 (1 line), Tea sold and refunded = 0 (2 lines).
    QTest::newRow("Total Asc") << 0 << 0 << QStringList{"Tea", "Water", "Cola", "Soup", "Burger"};
    QTest::newRow("Total Desc") << 0 << 1 << QStringList{"Burger", "Soup", "Cola", "Tea", "Water"};
    QTest::newRow("Name Asc") << 1 << 0 << QStringList{"Burger", "Cola", "Soup", "Tea", "Water"};
    QTest::newRow("Name Desc") << 1 << 1 << QStringList{"Water", "Tea", "Soup", "Cola", "Burger"};
    QTest::newRow("Code Desc") << 2 << 1 << QStringList{"Water", "Tea", "Soup", "Cola", "Burger"};
    QTest::newRow("Orders Desc") << 3 << 1 << QStringList{"Cola", "Burger", "Tea", "Soup", "Water"};
    QTest::newRow("Items Desc") << 4 << 1 << QStringList{"Burger", "Cola", "Soup", "Tea", "Water"};
    QTest::newRow("Items Asc") << 4 << 0 << QStringList{"Tea", "Water", "Soup", "Cola", "Burger"};
    QTest::newRow("out of range: Total Asc") << 9 << 7 << QStringList{"Tea", "Water", "Cola", "Soup", "Burger"};
}

void TestPrintableSales::menuItemOrderBy() {
    QFETCH(int, param);
    QFETCH(int, order);
    QFETCH(QStringList, names);
    Reports::RunRequest r = request(8, BusinessDay::Day(), BusinessDay::Day());
    r.context.orderByParam = param;
    r.context.orderByOrder = order;
    Reports::PrintableRun run(m_copy->db(), r);
    QVERIFY(run.Prepare());
    QSqlQuery q(m_copy->db().handle());
    QVERIFY(q.prepare(run.mainSql()));
    for (const auto& [name, value] : run.mainParams())
        q.bindValue(QLatin1Char(':') + name, value);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QStringList got;
    while (q.next())
        got << q.value(1).toString();
    QCOMPARE(got, names);
}

// Sales by month merges March of two years; sales by year-month keeps them apart, in calendar order.
void TestPrintableSales::yearMonthAcrossTwoYears() {
    TestSupport::TemplateCopy t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    auto order = [&t](const QDateTime& when, double total) {
        Db::Sql::exec(t.db(),
                      QStringLiteral("insert into sorder (orderno, partscount, status, subtotal, total, sdate, edate) "
                                     "values (1, 1, 2, ?, ?, ?, ?)"),
                      {total, total, when, when});
    };
    order(QDateTime(QDate(2026, 3, 2), QTime(12, 0)), 10);
    order(QDateTime(QDate(2025, 3, 30), QTime(12, 0)), 7);
    order(QDateTime(QDate(2025, 12, 31), QTime(23, 0)), 5);
    order(QDateTime(QDate(2026, 3, 20), QTime(12, 0)), 2);
    Reports::RegisterSalesReports();
    Reports::RunRequest r = request(67, QDate(2025, 1, 1), QDate(2026, 12, 31));
    Reports::PrintableRun run(t.db(), r);
    QCOMPARE(PrintableRuns::CsvOf(run), QStringLiteral("Year-Month;Orders;SubTotal;Total\n"
                                                       "2025-03;1;7.00;7.00\n"
                                                       "2025-12;1;5.00;5.00\n"
                                                       "2026-03;2;12.00;12.00\n"
                                                       "Grand Total;4;24.00;24.00\n"));
}

// The rows show quantities as text ("0,500"); the summary sums the stored quantities, not that text.
void TestPrintableSales::quantitySumsUnderADecimalComma() {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TestSupport::TemplateCopy t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    Db::Database& db = t.db();
    auto insert = [&db](const char* sql, const Db::Params& p = {}) {
        return Db::Sql::value(db, QString::fromLatin1(sql), p).toInt();
    };
    auto sale = [&](int parts, double total, const char* cat, const char* code, int qty, double price) {
        const int c = insert("insert into itemcat (name) values (?) returning itemcatid", {QString::fromLatin1(cat)});
        const int i = insert("insert into item (code, name, price, itemcatid) values (?, ?, ?, ?) returning itemid",
                             {QString::fromLatin1(code), QString::fromLatin1(code), price, c});
        const int o = insert("insert into sorder (orderno, partscount, status, subtotal, total, sdate, edate) values "
                             "(1, ?, 2, ?, ?, '2026-03-14 12:00:00', '2026-03-14 12:30:00') returning orderid",
                             {parts, total, total});
        insert("insert into menuitem (orderid, itemid, qty, price) values (?, ?, ?, ?) returning menuitemid",
               {o, i, qty, price});
    };
    sale(2, 10, "Food", "Pasta", 1, 10); // half an order, half a pasta
    sale(1, 4, "Drinks", "Juice", 2, 2);
    Reports::PrintableRun run(db, request(14, QDate(2026, 3, 14), QDate(2026, 3, 14)));
    const QString csv = PrintableRuns::CsvOf(run);
    QLocale::setDefault(before);
    QCOMPARE(csv, QStringLiteral("Category;Orders Count;Items Count;SubTotal;Total\n"
                                 "Drinks;1,000;2;4,00;4,00\n"
                                 "Food;0,500;0,500;5,00;5,00\n"
                                 "Grand Total;1,500;2,500;9,00;9,00\n"));
}

// Each id of this family runs; an id of another family still answers "not available".
void TestPrintableSales::registeredIdsAreAvailable() {
    for (int id : kIds) {
        Reports::PrintableRun run(m_copy->db(), request(id, BusinessDay::Day(), BusinessDay::Day()));
        QVERIFY2(run.Prepare(), qPrintable(QString::number(id) + QLatin1Char(' ') + run.error()));
    }
    Reports::PrintableRun other(m_copy->db(), request(99, BusinessDay::Day(), BusinessDay::Day()));
    QVERIFY(!other.Prepare());
    QCOMPARE(other.error(), QStringLiteral("This report is not available yet."));
}

QTEST_MAIN(TestPrintableSales)
#include "tst_printablesales.moc"
