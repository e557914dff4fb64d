// The printable stock, profit-margin, purchasing, client-account, gift-card and price-list reports, each
// run through the report centre's printable run over a small shop's March (stock movements of every
// change type at two stock locations, a physical count, a sale and a refund of the same item, receive
// and return vouchers with taxes, a purchase order, clients of every balance sign, a gift card with a
// balance and one used up), its CSV export compared with a golden file whose figures were summed by
// hand. Also: the options of the on-hand reports, the chosen ids of report 73 reaching SQL only as
// integers, the account totals of a shop without clients, and the "not available" answer gone.

#include "reports/ReportRegistry.h"
#include "reports/centre/BackgroundRows.h"
#include "reports/centre/ReportPeriod.h"
#include "reports/centre/ReportRun.h"
#include "reports/printable/stock/StockReports.h"

#include "core/db/Sql.h"
#include "core/state/Settings.h"
#include "PrintableRuns.h"
#include "support/Screenshots.h"
#include "support/TestDb.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using Reports::ReportPeriod;

namespace {

const QList<int> kIds = {25, 26, 27, 28, 29, 30, 31, 40, 42, 45, 46, 51, 56, 57, 58, 59, 60, 61, 70, 71, 72, 73};

const QDate kFrom(2026, 3, 1), kTo(2026, 3, 31);

QDateTime at(int month, int day, int h = 12, int m = 0) { return QDateTime(QDate(2026, month, day), QTime(h, m)); }

} // namespace

class TestPrintableStock : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reportsOverTheMonth_data();
    void reportsOverTheMonth();
    void chosenIdsReachSqlAsIntegers();
    void accountTotalsWithoutClients();
    void stockReportsNameTheirLocation();
    void vouchersFromTheBackgroundRead();
    void registeredIdsAreAvailable();

private:
    void exec(const char* sql, const Db::Params& params = {}) {
        Db::Sql::exec(m_copy->db(), QString::fromLatin1(sql), params);
    }
    int insert(const char* sql, const Db::Params& params = {}) {
        return Db::Sql::value(m_copy->db(), QString::fromLatin1(sql), params).toInt();
    }
    int item(const char* code, const char* name, double price, int invCat, int itemCat, bool stock, double ropoint) {
        return insert("insert into item (code, name, price, invcatid, itemcatid, isstockitem, issaleitem, status, "
                      "ropoint) values (?, ?, ?, ?, ?, ?, '1', 0, ?) returning itemid",
                      {QString::fromLatin1(code), QString::fromLatin1(name), price, invCat, itemCat,
                       QString::fromLatin1(stock ? "1" : "0"), ropoint});
    }
    void move(int itemId, int type, double qty, double cost, const QDateTime& when, int loc,
              const QDateTime& expires = {}) {
        exec("insert into invchange (itemid, changetypeid, qty, cost, sdate, stocklocid, expdate) values (?, ?, ?, ?, "
             "?, ?, ?)",
             {itemId, type, qty, cost, when, loc, expires.isValid() ? QVariant(expires) : QVariant()});
    }
    int order(int ws, const QDateTime& when, double total) {
        return insert("insert into sorder (orderno, partscount, status, subtotal, total, sdate, edate, "
                      "workstationid) values (1, 1, 2, ?, ?, ?, ?, ?) returning orderid",
                      {total, total, when, when.addSecs(600), ws});
    }
    int line(int orderId, int itemId, int qty, double price, const QVariant& cost) {
        return insert("insert into menuitem (orderid, itemid, qty, price, cost) values (?, ?, ?, ?, ?) returning "
                      "menuitemid",
                      {orderId, itemId, qty, price, cost});
    }
    void voucher(int vendor, int type, int code, const QDateTime& when, double total, double tax1, double tax2,
                 double tax3) {
        exec("insert into vorder (vendorid, ordertype, code, sdate, subtotal, total, tax1, tax2, tax3, tax4, tax5, "
             "tax6, status) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 1)",
             {vendor, type, code, when, total, total, tax1, tax2, tax3});
    }

    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    int m_main = 0, m_store = 0; // stock locations
    int m_hall = 0; // the sales location of the Front till
    int m_bakery = 0, m_flour = 0, m_jam = 0;
};

void TestPrintableStock::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    POSUtils::ProgramSettings& s = POSUtils::EditSettings();
    static const char* const names[] = {"VAT", "Levy", "Eco", "T4", "T5", "T6"};
    for (int n = 1; n <= 6; ++n) {
        s.TaxName[n - 1] = QString::fromLatin1(names[n - 1]);
        s.CalcTax[n - 1] = n == 1 || n == 3;
    }
    m_copy = std::make_unique<TestSupport::TemplateCopy>();
    QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
    // Only this shop's rows: the template's own items, clients and cards would only blur the figures.
    for (const char* table : {"menumod", "menuitem", "orderpmnt", "sorder", "invchange", "modifier", "itemsalesloc",
                              "item", "vorder", "vendor", "client", "giftcard"})
        exec(qPrintable(QStringLiteral("delete from %1").arg(QLatin1String(table))));

    m_main = insert("select min(stocklocid) from stockloc");
    m_store = insert("insert into stockloc (name) values ('Store') returning stocklocid");
    m_hall = insert("insert into salesloc (name) values ('Hall') returning saleslocid");
    const int barRoom = insert("insert into salesloc (name) values ('Bar Room') returning saleslocid");
    const int front =
        insert("insert into workstation (name, saleslocid) values ('Front', ?) returning workstationid", {m_hall});
    const int bar = insert("insert into workstation (name) values ('Bar') returning workstationid");

    const int dry = insert("insert into invcat (name) values ('Dry goods') returning invcatid");
    const int dairy = insert("insert into invcat (name) values ('Dairy') returning invcatid");
    m_bakery = insert("insert into itemcat (name) values ('Bakery') returning itemcatid");
    const int drinks = insert("insert into itemcat (name) values ('Drinks') returning itemcatid");
    m_flour = item("F1", "Flour", 3.00, dry, m_bakery, true, 12);
    const int milk = item("M1", "Milk", 1.50, dairy, drinks, true, 0);
    m_jam = item("J1", "Jam", 4.00, dry, m_bakery, true, 0);
    const int coffee = item("C1", "Coffee", 2.50, dry, drinks, true, 0);
    const int tea = item("T1", "Tea", 2.00, dry, drinks, false, 0);
    // Tea is sold only in the bar room, Jam in the hall; the others everywhere.
    exec("insert into itemsalesloc (itemid, saleslocid) values (?, ?)", {tea, barRoom});
    exec("insert into itemsalesloc (itemid, saleslocid) values (?, ?)", {m_jam, m_hall});

    // February: opening stock at Main (the March shrinkage's initial quantities).
    move(m_flour, 14, 10, 1.00, at(2, 20), m_main);
    move(milk, 14, 6, 0.50, at(2, 20), m_main);
    // March at Main.
    move(m_flour, 3, 5, 1.30, at(3, 5), m_main); // received
    move(m_flour, 1, -3, 1.10, at(3, 10), m_main); // sold
    move(m_flour, 7, -1, 1.10, at(3, 12), m_main); // counted one short
    move(m_flour, 2, -2, 1.10, at(3, 14, 23, 30), m_main); // sold late on the 14th
    move(m_flour, 4, 1, 1.10, at(3, 15), m_main); // refunded
    move(milk, 1, -2, 0.50, at(3, 8), m_main);
    move(milk, 6, -1, 0.50, at(3, 9), m_main); // returned to the vendor
    move(milk, 8, -1, 0.50, at(3, 18), m_main);
    move(milk, 9, 1, 0.50, at(3, 18, 13), m_main); // its reversal
    move(m_jam, 1, -2, 2.00, at(3, 10), m_main); // sold without stock: negative on hand
    move(m_jam, 11, 1, 2.00, at(3, 19), m_main);
    move(m_jam, 12, -1, 2.00, at(3, 19, 13), m_main);
    move(coffee, 14, 4, 0.80, at(3, 1), m_main);
    move(coffee, 1, -1, 0.80, at(3, 11), m_main); // sold and refunded
    move(coffee, 4, 1, 0.80, at(3, 11, 14), m_main);
    // March at Store.
    move(m_flour, 10, 4, 1.20, at(3, 3), m_store, at(9, 30));
    move(m_flour, 0, 1, 1.20, at(3, 6), m_store); // counted one more
    move(m_flour, 13, -1, 1.20, at(3, 17), m_store);
    move(milk, 15, 3, 0.60, at(3, 7), m_store, at(4, 1));
    move(milk, 5, -1, 0.60, at(3, 16), m_store, at(4, 1));

    // Sales: Front (hall) sells flour, tea without a cost and milk with an extra shot; the bar sells a
    // coffee and takes it back; a February sale stays out.
    const int a = order(front, at(3, 10), 17.40);
    line(a, m_flour, 3, 3.00, 1.10);
    line(a, tea, 2, 2.00, QVariant());
    const int milkLine = line(a, milk, 2, 1.50, 0.50);
    const int extras = insert("insert into modcat (name) values ('Extras') returning modcatid");
    const int shot = insert("insert into modifier (name, price, qty, modcatid) values ('Extra shot', 0.40, 1, ?) "
                            "returning modifierid",
                            {extras});
    exec("insert into menumod (menuitemid, modifierid, qty, price, cost) values (?, ?, 1, 0.40, 0.10)",
         {milkLine, shot});
    line(order(bar, at(3, 11), 2.50), coffee, 1, 2.50, 0.80);
    line(order(bar, at(3, 11, 14), -2.50), coffee, -1, 2.50, 0.80);
    line(order(front, at(2, 25), 3.00), m_flour, 1, 3.00, 1.00);

    // Vendors and their vouchers: receive 1, return 2, purchase order 0.
    const int mill = insert("insert into vendor (company, lname) values ('Mill Co', 'Smith') returning vendorid");
    const int dairyVendor = insert("insert into vendor (fname, lname) values ('Ann', 'Dairy') returning vendorid");
    insert("insert into vendor (company, lname) values ('Idle', 'Nobody') returning vendorid");
    voucher(mill, 1, 100, at(2, 20), 10.00, 1.00, 0, 0); // February
    voucher(mill, 1, 101, at(3, 5), 6.50, 0.50, 0.20, 0.10);
    voucher(dairyVendor, 1, 102, at(3, 7), 3.00, 0.30, 0, 0);
    voucher(mill, 1, 103, at(3, 20), 10.00, 1.00, 0.40, 0);
    voucher(dairyVendor, 2, 201, at(3, 9), 0.50, 0.05, 0, 0.02);
    voucher(mill, 0, 301, at(3, 2), 20.00, 0, 0, 0);

    // Clients of every balance sign, one whose account was never used.
    const char* clients[][5] = {{"Ann", "Able", "555-1", "12.50", ""},
                                {"Bob", "Best", "555-2", "7.50", "Best Ltd"},
                                {"Cid", "Cole", "", "-4.00", ""},
                                {"Dee", "Dunn", "555-4", "0", ""},
                                {"Eve", "Eden", "", "", ""}};
    for (const auto& c : clients)
        exec("insert into client (fname, lname, phone, accountbalance, company) values (?, ?, ?, ?, ?)",
             {QString::fromLatin1(c[0]), QString::fromLatin1(c[1]),
              *c[2] ? QVariant(QString::fromLatin1(c[2])) : QVariant(),
              *c[3] ? QVariant(QString::fromLatin1(c[3]).toDouble()) : QVariant(),
              *c[4] ? QVariant(QString::fromLatin1(c[4])) : QVariant()});
    exec("insert into giftcard (code, amount, balance, cdate, sdate, status) values ('GC-1', 30, 25.00, ?, ?, 1)",
         {at(3, 1), at(3, 2)});
    exec("insert into giftcard (code, amount, balance, cdate, sdate, status) values ('GC-2', 10, 0, ?, ?, 1)",
         {at(3, 1), at(3, 2)});

    Reports::RegisterStockReports();
}

void TestPrintableStock::reportsOverTheMonth_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("options"); // s: Store only, n: negative on hand, r: reorder point, d: for date,
        // h: Hall only, a: All Dates, e: an empty period
    QTest::addColumn<QString>("golden");
    for (int id : kIds)
        QTest::addRow("%d", id) << id << QString() << QStringLiteral("stock-%1.csv").arg(id);
    QTest::addRow("25 all dates") << 25 << QStringLiteral("a") << QStringLiteral("stock-25-all.csv");
    QTest::addRow("25 negative") << 25 << QStringLiteral("an") << QStringLiteral("stock-25-neg.csv");
    QTest::addRow("25 store") << 25 << QStringLiteral("as") << QStringLiteral("stock-25-store.csv");
    QTest::addRow("25 reorder point") << 25 << QStringLiteral("asnr") << QStringLiteral("stock-25-ropoint.csv");
    // The reorder point belongs to one location's stock: with every location it filters nothing.
    QTest::addRow("25 reorder point, all locations")
        << 25 << QStringLiteral("anr") << QStringLiteral("stock-25-neg.csv");
    QTest::addRow("25 for date") << 25 << QStringLiteral("d") << QStringLiteral("stock-25-fordate.csv");
    QTest::addRow("71 for date") << 71 << QStringLiteral("dn") << QStringLiteral("stock-71-fordate.csv");
    QTest::addRow("26 negative") << 26 << QStringLiteral("an") << QStringLiteral("stock-26-neg.csv");
    QTest::addRow("57 store") << 57 << QStringLiteral("s") << QStringLiteral("stock-57-store.csv");
    QTest::addRow("61 store") << 61 << QStringLiteral("s") << QStringLiteral("stock-61-store.csv");
    QTest::addRow("61 empty") << 61 << QStringLiteral("e") << QStringLiteral("stock-61-empty.csv");
    QTest::addRow("28 hall") << 28 << QStringLiteral("h") << QStringLiteral("stock-28-hall.csv");
    QTest::addRow("28 empty") << 28 << QStringLiteral("e") << QStringLiteral("stock-28-empty.csv");
    QTest::addRow("73 hall") << 73 << QStringLiteral("h") << QStringLiteral("stock-73-hall.csv");
    QTest::addRow("73 store") << 73 << QStringLiteral("s") << QStringLiteral("stock-73-store.csv");
    QTest::addRow("58 empty") << 58 << QStringLiteral("e") << QStringLiteral("stock-58-empty.csv");
    QTest::addRow("72 empty") << 72 << QStringLiteral("e") << QStringLiteral("stock-72-empty.csv");
}

void TestPrintableStock::reportsOverTheMonth() {
    QFETCH(int, id);
    QFETCH(QString, options);
    QFETCH(QString, golden);
    const bool empty = options.contains(QLatin1Char('e'));
    Reports::RunRequest r =
        PrintableRuns::Request(id, empty ? kFrom.addYears(-1) : kFrom, empty ? kTo.addYears(-1) : kTo);
    if (options.contains(QLatin1Char('a')))
        r.period.choice = ReportPeriod::AllDates;
    if (options.contains(QLatin1Char('d'))) {
        r.period.forDate = true;
        r.period.forDateValue = QDate(2026, 3, 14);
    }
    r.context.stockLocId = options.contains(QLatin1Char('s')) ? m_store : 0;
    r.context.salesLocId = options.contains(QLatin1Char('h')) ? m_hall : 0;
    r.context.showNegOnHQty = options.contains(QLatin1Char('n'));
    r.context.showROPoint = options.contains(QLatin1Char('r'));
    Reports::PrintableRun run(m_copy->db(), r);
    PrintableRuns::CompareWithGolden(PrintableRuns::CsvOf(run), golden);
}

// The chosen categories and items arrive as text; only the whole numbers in it reach SQL.
void TestPrintableStock::chosenIdsReachSqlAsIntegers() {
    Reports::RunRequest r = PrintableRuns::Request(73, kFrom, kTo);
    r.context.categories = QString::number(m_bakery) + QStringLiteral(",0) or (1=1");
    r.context.items = QStringLiteral("%1, %2,x;1 or 1=1").arg(m_jam).arg(m_flour);
    Reports::PrintableRun run(m_copy->db(), r);
    const QString csv = PrintableRuns::CsvOf(run);
    QVERIFY2(!run.mainSql().contains(QStringLiteral("1=1")), qPrintable(run.mainSql()));
    QStringList names;
    for (const QString& row : csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1))
        names << row.section(QLatin1Char(';'), 0, 0);
    QCOMPARE(names, (QStringList{QStringLiteral("Flour"), QStringLiteral("Jam"), QStringLiteral("Grand Total")}));
}

// No client at all: still the three rows, each with a count and an average of 0.
void TestPrintableStock::accountTotalsWithoutClients() {
    TestSupport::TemplateCopy t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    Db::Sql::exec(t.db(), QStringLiteral("delete from client"));
    Reports::PrintableRun run(t.db(), PrintableRuns::Request(45, kFrom, kTo));
    QCOMPARE(PrintableRuns::CsvOf(run), QStringLiteral("Name;Qty;Total;Average\n"
                                                       "Positive Balance;0;0.00;0.00\n"
                                                       "Negative Balance;0;0.00;0.00\n"
                                                       "Zero Balance;0;0.00;0.00\n"
                                                       "Grand Total;0;0.00;\n"));
}

// The stock reports' title names the chosen stock location; the others have no such line. With
// VELMOR_SCREENSHOTS set, each first page is also saved as a picture for people to look at.
void TestPrintableStock::stockReportsNameTheirLocation() {
    for (int id : kIds) {
        Reports::RunRequest r = PrintableRuns::Request(id, kFrom, kTo);
        r.context.stockLocId = m_store;
        r.stockLocText = QStringLiteral("Store");
        Reports::PrintableRun run(m_copy->db(), r);
        QVERIFY(run.Build());
        QVERIFY(run.report().Prepare());
        const ReportEngine::PreparedReport& prepared = run.report().Prepared();
        const bool stock = QList<int>{25, 26, 27, 57, 61, 71, 73}.contains(id);
        QCOMPARE(prepared.PageTexts(0).contains(QStringLiteral("Store")), stock);
        if (!TestSupport::ScreenshotsWanted())
            continue;
        const double dpm = 6;
        const QSizeF mm = prepared.layout->page.fullRect(QPageLayout::Millimeter).size();
        QImage page((mm * dpm).toSize(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        const QMarginsF margins = prepared.layout->page.margins(QPageLayout::Millimeter);
        painter.translate(margins.left() * dpm, margins.top() * dpm);
        ReportEngine::RenderPage(prepared, 0, painter, dpm);
        painter.end();
        TestSupport::SaveScreenshot(QPixmap::fromImage(page), QStringLiteral("stock-report-%1").arg(id));
    }
}

// Preview reads the vendors on a connection and thread of its own; each vendor's vouchers still come
// with the period the vendor's row carries.
void TestPrintableStock::vouchersFromTheBackgroundRead() {
    Reports::PrintableRun run(m_copy->db(), PrintableRuns::Request(58, kFrom, kTo));
    QVERIFY2(run.Prepare(), qPrintable(run.error()));
    Db::Database& db = m_copy->db();
    Reports::BackgroundRows rows(db.location(), db.credentials(), run.mainSql(), run.mainParams());
    QSignalSpy finished(&rows, &Reports::BackgroundRows::finished);
    rows.start();
    QVERIFY(finished.wait(60000));
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    QVERIFY2(run.Build(rows.takeRows()), qPrintable(run.error()));
    QVERIFY2(run.report().Prepare(), qPrintable(run.report().error()));
    QString csv = QString::fromUtf8(ReportEngine::ExportCsv(run.report().Prepared()));
    csv.remove(QChar(0xFEFF));
    PrintableRuns::CompareWithGolden(csv.replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                     QStringLiteral("stock-58.csv"));
}

// Each id of this family runs; an id of another family still answers "not available".
void TestPrintableStock::registeredIdsAreAvailable() {
    for (int id : kIds) {
        Reports::PrintableRun run(m_copy->db(), PrintableRuns::Request(id, kFrom, kTo));
        QVERIFY2(run.Build(), qPrintable(QString::number(id) + QLatin1Char(' ') + run.error()));
    }
    Reports::PrintableRun other(m_copy->db(), PrintableRuns::Request(75, kFrom, kTo));
    QVERIFY(!other.Prepare());
    QCOMPARE(other.error(), QStringLiteral("This report is not available yet."));
}

QTEST_MAIN(TestPrintableStock)
#include "tst_printablestock.moc"
