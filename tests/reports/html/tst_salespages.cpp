// The sales pages over one small fixed day: a refund, an order divided in 3 parts, a zero subtotal,
// part counts of 0 and none, orders with and without a table, open orders of today and yesterday, a
// quote, and an item whose name holds markup characters.

#include "reports/html/sales/SalesReports.h"
#include "support/TestDb.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/text/ShortDate.h"

#include <QtTest>

using namespace TestSupport;

namespace {

// Shorthand that turns the UTF-8 literals of the expected markup and of the SQL parameters into
// QString.
QString S(const char* s) { return QString::fromUtf8(s); }
// Expected amounts and quantities go through the same formatters the pages use, so the comparisons
// follow whatever spelling those produce and not a fixed decimal format.
QString A(double x) { return POSUtils::FormatAmount(x); }
QString Q(double x) { return POSUtils::FormatQty(x); }

const QDate kDay(2026, 3, 14);
// Moments counted from kDay: At(-1, 20, 0) is 20:00 on 13 March, the evening before the reported
// day.
QDateTime At(int dayOffset, int h, int m) { return QDateTime(kDay.addDays(dayOffset), QTime(h, m)); }

// Fills an empty copy with one day of sales: two categories, four items, two tables and ten
// orders. Each order's subtotal and total set the ratio total/subtotal that the pages are expected
// to spread over its lines.
class SalesDay {
public:
    explicit SalesDay(Db::Database& db) : m_db(db) {}

    void Build() {
        const int food = insert("insert into itemcat (name, code) values ('Food', 'F') returning itemcatid", {});
        const int drinks = insert("insert into itemcat (name, code) values ('Drinks', 'D') returning itemcatid", {});
        // The name carries an ampersand and angle brackets, so every page that shows this item
        // must escape them.
        const int fish = item("B1", "Fish & Chips <XL>", food);
        const int cola = item("C1", "Cola", drinks);
        const int soup = item("S1", "Soup", food);
        const int water = item("W1", "Water", drinks);
        // The id comes from the gen_tableid generator inside the insert, and the returned value
        // feeds the orders' tableid column.
        const int t1 = insert("insert into rtable (tableid, code) values (gen_id(gen_tableid, 1), 'T1') "
                              "returning tableid",
                              {});
        const int t2 = insert("insert into rtable (tableid, code) values (gen_id(gen_tableid, 1), 'T2') "
                              "returning tableid",
                              {});
        // #1 at T1, 10 % discount noted, ratio 1.1: fish with and without cheese, a cola.
        int o = order(1, t1, 1, 17.50, 19.25, At(0, 9, 0), At(0, 9, 30), 1, 10);
        // The cheese modifier adds 0.50 once to this line and not per portion: 2 x 5.00 + 0.50 =
        // 10.50. With the 5.00 fish and the 2.00 cola, the lines sum to the order's 17.50.
        const int withCheese = line(o, fish, 2, 5.00);
        exec("insert into menumod (menuitemid, qty, price) values (?, 1, 0.50)", {withCheese});
        line(o, fish, 1, 5.00);
        line(o, cola, 1, 2.00);
        // #2 without a table: the cola refunded.
        o = order(2, {}, 1, -2.00, -2.20, At(0, 10, 0), At(0, 10, 5));
        // Inserted with quantity 1 and price -2.00. The journal expects quantity -1 and subtotal
        // -2, and the per-item sums expect it to cancel order 1's cola.
        line(o, cola, 1, -2.00);
        // #3 at T1 divided in 3 parts (the order's sums are a part's).
        o = order(3, t1, 3, 4.00, 4.40, At(0, 11, 0), At(0, 11, 30));
        // 3 x 4.00 = 12 over three parts gives the order's 4.00. The soup therefore counts as 1
        // and 4.00 in the per-item sums, but keeps quantity 3 in the journal.
        line(o, soup, 3, 4.00);
        // #4 zero subtotal: ratio 1.
        o = order(4, {}, 1, 0, 5.00, At(0, 12, 0), At(0, 12, 10));
        line(o, water, 1, 3.00);
        // #5 and #6: part counts 0 and none count as 1.
        o = order(5, {}, 0, 4.00, 4.00, At(0, 13, 0), At(0, 13, 10));
        line(o, soup, 1, 4.00);
        o = order(6, {}, {}, 4.00, 4.00, At(0, 14, 0), At(0, 14, 10));
        line(o, soup, 1, 4.00);
        // #7 open since this morning at T2; #8 open since yesterday; #9 an open quote of today; #10 closed
        // yesterday.
        o = order(7, t2, 1, 2.00, 2.00, At(0, 8, 0), {});
        line(o, cola, 1, 2.00);
        o = order(8, t2, 1, 4.00, 4.00, At(-1, 20, 0), {});
        line(o, soup, 1, 4.00);
        // Passing 2 as ordertype makes this the quote. The open-order pages leave it out, so its
        // soup appears on none of them.
        o = order(9, {}, 1, 4.00, 4.00, At(0, 15, 0), {}, 2);
        line(o, soup, 1, 4.00);
        // This order is closed but dated the day before, so every page for kDay must leave it out.
        // T1 therefore sums only orders 1 and 3.
        o = order(10, t1, 1, 2.00, 2.00, At(-1, 9, 0), At(-1, 9, 30));
        line(o, cola, 1, 2.00);
    }

private:
    // Runs a statement that yields one value, here the id from its returning clause, and gives it
    // back as an int.
    int insert(const char* sql, const Db::Params& params) {
        return Db::Sql::value(m_db, QString::fromUtf8(sql), params).toInt();
    }
    void exec(const char* sql, const Db::Params& params) { Db::Sql::exec(m_db, QString::fromUtf8(sql), params); }
    // Every item is a sale item at price 1 with both taxes off. The lines carry their own prices,
    // and the expected sums follow those prices.
    int item(const char* code, const char* name, int cat) {
        return insert("insert into item (code, name, price, itemcatid, isstockitem, issaleitem, status, applytax5, "
                      "applytax6) values (?, ?, 1, ?, '0', '1', 0, '0', '0') returning itemid",
                      {S(code), S(name), cat});
    }
    // table and parts are QVariants so that a caller can pass an empty value for a NULL column.
    // Status is always 1.
    int order(int no, const QVariant& table, const QVariant& parts, double subtotal, double total,
              const QDateTime& start, const QDateTime& end, int kind = 1, double discPerc = 0) {
        return insert(
            "insert into sorder (orderno, tableid, partscount, status, subtotal, total, sdate, edate, "
            "ordertype, disc_perc) values (?, ?, ?, 1, ?, ?, ?, ?, ?, ?) returning orderid",
            {no, table, parts, subtotal, total, start, end.isValid() ? QVariant(end) : QVariant(), kind, discPerc});
    }
    // Each call adds one menuitem row and returns its id, so that a modifier can refer to the
    // line.
    int line(int orderId, int itemId, int qty, double price) {
        return insert("insert into menuitem (orderid, itemid, qty, price) values (?, ?, ?, ?) returning menuitemid",
                      {orderId, itemId, qty, price});
    }

    Db::Database& m_db;
};

// Builds one expected row of plain td cells. An empty QString gives an empty cell, as for orders
// without a table and for the Payment column.
QString Cells(const QStringList& cells) {
    QString row = S("<tr>");
    for (const QString& c : cells)
        row += S("<td>") + c + S("</td>");
    return row + S("</tr>");
}

// Renders a report for the given day with the time set to noon.
template <class Report> QString RenderOf(Db::Database& db, const QDate& day = kDay) {
    Report report(db);
    report.ForDate = QDateTime(day, QTime(12, 0));
    return report.Render();
}

// Expected text of the journal's Date column: the short date, a space, then the locale's short
// form of the order's start time.
QString Stamp(const QDateTime& moment) {
    return DateText::ShortDate(moment.date()) + QLatin1Char(' ') +
           QLocale().toString(moment.time(), QLocale::ShortFormat);
}

} // namespace

class TestSalesPages : public QObject {
    Q_OBJECT
private slots:
    // Each test function gets a fresh template copy, so the update and the delete in byOrderStatus
    // reach no other test.
    void init() { m_copy = std::make_unique<TemplateCopy>(); }
    void cleanup() { m_copy.reset(); }

    void salesByItem();
    void byOrderStatus();
    void byTableAndCategory();
    void journals();
    void emptyDay();
    void indexPage_data();
    void indexPage();

private:
    Db::Database& db() { return m_copy->db(); }
    // Returns false without inserting anything when the copy failed, so callers can print
    // m_copy->error() through QVERIFY2.
    bool build() {
        if (!m_copy->ok())
            return false;
        SalesDay(db()).Build();
        return true;
    }
    std::unique_ptr<TemplateCopy> m_copy;
};

void TestSalesPages::salesByItem() {
    QVERIFY2(build(), qPrintable(m_copy->error()));
    TSalesByItem report(db());
    report.ForDate = QDateTime(kDay, QTime(18, 0));
    const QString page = report.Render();
    // Grand Total: 15.5 + 0 + 12 + 3 = 30.5 for the subtotals and 17.05 + 0 + 12.4 + 3 = 32.45 for
    // the totals. Open order 7, quote 9 and yesterday's orders add nothing.
    const QString table = S("<table><tr><th>Code</th><th>Name</th><th>Count</th><th>SubTotal</th><th>Total</th></tr>") +
                          // 2 x 5 + cheese 0.50 and 1 x 5, at ratio 1.1; the name as typed.
                          Cells({S("B1"), S("Fish &amp; Chips &lt;XL&gt;"), Q(3), A(15.5), A(17.05)}) +
                          // sold and refunded: nothing, though its lines exist.
                          Cells({S("C1"), S("Cola"), Q(0), A(0), A(0)}) +
                          // a third of 3 x 4 at ratio 1.1, then 4 and 4 of the orders with part counts 0 and none.
                          Cells({S("S1"), S("Soup"), Q(3), A(12), A(12.4)}) +
                          // zero subtotal: ratio 1.
                          Cells({S("W1"), S("Water"), Q(1), A(3), A(3)}) +
                          S("<tr><td colspan=\"3\">Grand Total</td><td>") + A(30.5) + S("</td><td>") + A(32.45) +
                          S("</td></tr></table>");
    // The page must end with the submit button followed directly by the table and the closing
    // tags, so any markup between them fails the check.
    QVERIFY2(page.contains(S("<h1>Sales by Item</h1><form method=\"post\" action=\"\">")), qPrintable(page));
    QVERIFY2(page.endsWith(S("\"> <input value=\"Set\" type=\"submit\"></form>") + table + S("</body></html>")),
             qPrintable(page));
    // After Render the report also holds the grand totals, and these must equal the Grand Total
    // row.
    QCOMPARE(report.SubtotalSum, 30.5);
    QCOMPARE(report.TotalSum, 32.45);

    // Open orders: by start date, orders only (not quotes), none of yesterday.
    const QString open = RenderOf<TSalesByItemOpenOrders>(db());
    // Only order 7's cola: one at 2.00 with a total of 2.00, so its ratio is 1.
    QVERIFY2(open.contains(S("</tr>") + Cells({S("C1"), S("Cola"), Q(1), A(2), A(2)}) +
                           S("<tr><td colspan=\"3\">Grand Total</td><td>") + A(2) + S("</td><td>") + A(2) +
                           S("</td></tr></table>")),
             qPrintable(open));
    // Soup is in order 8, open since yesterday, and in quote 9, so its absence checks both
    // exclusions at once.
    QVERIFY(!open.contains(S("Soup")));
}

void TestSalesPages::byOrderStatus() {
    QVERIFY2(build(), qPrintable(m_copy->error()));
    const QString page = RenderOf<TSalesByItemByOrderStatus>(db());
    QVERIFY2(page.contains(S("<h1>Sales by Item by Order Status</h1><form ")), qPrintable(page));
    // The two sections share one date form at the top of the page.
    QCOMPARE(page.count(S("<form ")), 1);
    // indexOf returns -1 for a missing heading, which fails the check below. The check also
    // requires Closed Orders to come first.
    const qsizetype closed = page.indexOf(S("<h2>Closed Orders</h2><table>"));
    const qsizetype open = page.indexOf(S("<h2>Open Orders</h2><table>"));
    QVERIFY(closed > 0 && open > closed);
    // Closed 30.5 and 32.45 plus order 7's 2.00 and 2.00 give 32.5 and 34.45. The Discount row
    // matches total minus subtotal: 34.45 - 32.5 = 1.95.
    QVERIFY(page.endsWith(S("<h2>Totals for Closed and Open Orders</h2><table><tr><th>Name</th><th>Value</th></tr>") +
                          Cells({S("SubTotal"), A(32.5)}) + Cells({S("Discount"), A(1.95)}) +
                          Cells({S("Total"), A(34.45)}) + S("</table></body></html>")));

    // A day without closed orders: "No data" under Closed Orders, the totals from the open ones; a
    // discount beyond surcharges and taxes is negative.
    Db::Sql::exec(db(), S("update sorder set total = 1.50 where orderno = 7"));
    // Deletes the lines of every closed order, yesterday's included. Orders 7 to 9 keep their
    // lines.
    Db::Sql::exec(db(),
                  S("delete from menuitem where orderid in (select orderid from sorder where edate is not null)"));
    const QString page2 = RenderOf<TSalesByItemByOrderStatus>(db(), kDay);
    QVERIFY2(page2.contains(S("<h2>Closed Orders</h2><p>No data</p><h2>Open Orders</h2><table>")), qPrintable(page2));
    // Only order 7 counts: subtotal 2 and total now 1.50, so 1.50 - 2 = -0.5 in the Discount row.
    QVERIFY2(page2.endsWith(Cells({S("SubTotal"), A(2)}) + Cells({S("Discount"), A(-0.5)}) +
                            Cells({S("Total"), A(1.5)}) + S("</table></body></html>")),
             qPrintable(page2));
}

void TestSalesPages::byTableAndCategory() {
    QVERIFY2(build(), qPrintable(m_copy->error()));
    const QString head = S("<table><th>Name</th><th>Orders</th><th>SubTotal</th><th>Total</th></tr>");
    // Closed orders at a table only; orders as a count.
    const QString tables = RenderOf<TSalesByTable>(db());
    QVERIFY2(tables.contains(S("<h1>Sales by table</h1>")), qPrintable(tables));
    // T1 holds closed orders 1 and 3 of the day: 17.50 + 4.00 = 21.5 and 19.25 + 4.40 = 23.65. T2
    // has only open orders and gets no row.
    QVERIFY2(tables.endsWith(head + Cells({S("T1"), S("2"), A(21.5), A(23.65)}) + S("</table></body></html>")),
             qPrintable(tables));

    // A line of an order in 3 parts adds a third to Orders.
    const QString cats = RenderOf<TSalesByCategories>(db());
    QVERIFY2(cats.contains(S("<h1>Sales by categories</h1>")), qPrintable(cats));
    // Drinks: the two colas cancel and leave the water's 3, and each of the three lines adds 1 to
    // Orders. Food: 27.5 and 29.45, with Orders 2 for order 1's fish lines, 1/3 for order 3's soup
    // and 1 each for orders 5 and 6.
    QVERIFY2(cats.endsWith(head + Cells({S("Drinks"), S("3"), A(3), A(3)}) +
                           Cells({S("Food"), S("4.3333"), A(27.5), A(29.45)}) + S("</table></body></html>")),
             qPrintable(cats));
}

void TestSalesPages::journals() {
    QVERIFY2(build(), qPrintable(m_copy->error()));
    const QString head = S("<table><th>Table</th><th>OrderN</th><th>Qty</th><th>Name</th><th>Category</th><th>Date</th>"
                           "<th>SubTotal</th><th>Discount</th><th>Total</th><th>Payment</th></tr>");
    const QString fish = S("Fish &amp; Chips &lt;XL&gt;");
    // Every line of order 1 shows its start time, 09:00 on kDay.
    const QString d1 = Stamp(At(0, 9, 0));
    const QString closed = RenderOf<TJournal>(db());
    QVERIFY2(closed.contains(S("<h1>Journal: Closed Orders</h1>")), qPrintable(closed));
    // The fish with and without cheese stay two rows; the order without a table has an empty first
    // cell; quantities are not divided by the parts, amounts are.
    const QString rows =
        head + Cells({S("T1"), S("1"), Q(1), S("Cola"), S("Drinks"), d1, A(2), A(0.2), A(2.2), {}}) +
        Cells({S("T1"), S("1"), Q(1), fish, S("Food"), d1, A(5), A(0.5), A(5.5), {}}) +
        Cells({S("T1"), S("1"), Q(2), fish, S("Food"), d1, A(10.5), A(1.05), A(11.55), {}}) +
        Cells({{}, S("2"), Q(-1), S("Cola"), S("Drinks"), Stamp(At(0, 10, 0)), A(-2), A(0), A(-2.2), {}}) +
        Cells({S("T1"), S("3"), Q(3), S("Soup"), S("Food"), Stamp(At(0, 11, 0)), A(4), A(0), A(4.4), {}}) +
        Cells({{}, S("4"), Q(1), S("Water"), S("Drinks"), Stamp(At(0, 12, 0)), A(3), A(0), A(3), {}}) +
        Cells({{}, S("5"), Q(1), S("Soup"), S("Food"), Stamp(At(0, 13, 0)), A(4), A(0), A(4), {}}) +
        Cells({{}, S("6"), Q(1), S("Soup"), S("Food"), Stamp(At(0, 14, 0)), A(4), A(0), A(4), {}}) +
        S("</table></body></html>");
    // In order 1 the Discount column is 10 % of each line's subtotal: 0.2, 0.5 and 1.05. The other
    // orders have no percentage and show 0, even where the total exceeds the subtotal.
    QVERIFY2(closed.endsWith(rows), qPrintable(closed));

    // Only order 7 is expected, because order 8 began yesterday and order 9 is a quote.
    const QString open = RenderOf<TJournalOpenOrders>(db());
    QVERIFY2(open.contains(S("<h1>Journal: Open Orders</h1>")), qPrintable(open));
    QVERIFY2(
        open.endsWith(head +
                      Cells({S("T2"), S("7"), Q(1), S("Cola"), S("Drinks"), Stamp(At(0, 8, 0)), A(2), A(0), A(2), {}}) +
                      S("</table></body></html>")),
        qPrintable(open));
}

// Nothing is built here, so the copy has no orders. Each page for 1 January must show its form and
// then No data.
void TestSalesPages::emptyDay() {
    QVERIFY(m_copy->ok());
    const QDate empty(2026, 1, 1);
    for (const QString& page : {RenderOf<TSalesByItem>(db(), empty), RenderOf<TSalesByTable>(db(), empty),
                                RenderOf<TSalesByCategories>(db(), empty), RenderOf<TJournal>(db(), empty),
                                RenderOf<TJournalOpenOrders>(db(), empty)})
        QVERIFY2(page.endsWith(S("</form><p>No data</p></body></html>")), qPrintable(page));
}

// Each row gives the flavour, the two preferences, the expected title and the expected order of
// the linked paths.
void TestSalesPages::indexPage_data() {
    QTest::addColumn<int>("flavour");
    QTest::addColumn<bool>("useTables");
    QTest::addColumn<bool>("showName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("paths");
    const QStringList sales = {S("salesbyitem"), S("salesbyitembyorderstatus")};
    const QStringList rest = {S("salesbycats"), S("journalclosedorders"), S("journalopenorders")};
    const QStringList hotel = {S("roomcal"), S("reslist"), S("arrivals"), S("departures")};
    // With WSShowPropertyName off, the default title appears, whatever name the config holds.
    QTest::newRow("restaurant") << 0 << true << false << S("Velmor Counterline")
                                << sales + QStringList{S("salesbytable")} + rest;
    // With the name shown, the configured Bar & <Grill> must appear escaped. Without tables,
    // salesbytable drops out of the list.
    QTest::newRow("restaurant without tables") << 0 << false << true << S("Bar &amp; &lt;Grill&gt;") << sales + rest;
    // The server serves the page in every product line: the index links it wherever tables are used.
    QTest::newRow("retail") << 1 << true << false << S("Velmor Counterline")
                            << sales + QStringList{S("salesbytable")} + rest;
    QTest::newRow("retail without tables") << 1 << false << false << S("Velmor Counterline") << sales + rest;
    // Flavours 2 and 5 list the four hotel pages before the sales pages.
    QTest::newRow("hotel") << 2 << true << false << S("Velmor Counterline")
                           << hotel + sales + QStringList{S("salesbytable")} + rest;
    QTest::newRow("hotel variant") << 5 << true << false << S("Velmor Counterline")
                                   << hotel + sales + QStringList{S("salesbytable")} + rest;
}

void TestSalesPages::indexPage() {
    QFETCH(int, flavour);
    QFETCH(bool, useTables);
    QFETCH(bool, showName);
    QFETCH(QString, title);
    QFETCH(QStringList, paths);
    // The flavour, the preferences and the config ini that the index page reads are each installed
    // through a scoped holder.
    POSUtils::ScopedFlavour scopedFlavour(flavour);
    auto prefs = std::make_shared<TPrefs>();
    prefs->UseTables = useTables;
    prefs->WSShowPropertyName = showName;
    Preferences::ScopedPrefs scopedPrefs(prefs);
    auto ini = std::make_unique<TVelmorMemIniFile>();
    // The name has an ampersand and angle brackets, so the showName row checks that the title is
    // escaped.
    ini->WriteString(S("PropSettings"), S("Name"), S("Bar & <Grill>"));
    ScopedConfigIni config(std::move(ini));

    TIndexPage index;
    const QString page = index.Render();
    // The first expected path must be linked right after the Reports heading.
    QVERIFY2(page.contains(S("<h1>") + title + S("</h1><h2>Reports</h2><ul><li><a href=\"") + paths.first() + S("\">")),
             qPrintable(page));
    QVERIFY(page.endsWith(S("</a></li></ul></body></html>")));
    QVERIFY(!page.contains(S("<form")));
    QStringList found;
    // The pattern takes lowercase letters only, so a path with any other character would be missed
    // and fail the comparison below.
    static const QRegularExpression link(S("<li><a href=\"([a-z]+)\">"));
    for (auto it = link.globalMatch(page); it.hasNext();)
        found << it.next().captured(1);
    // The comparison checks the order of the links as well as which links appear.
    QCOMPARE(found, paths);
    QVERIFY(page.contains(S("<li><a href=\"salesbyitem\">Sales by Item</a></li>")));
    QVERIFY(page.contains(S("<li><a href=\"journalopenorders\">Journal: Open Orders</a></li>")));
    // Every linked sales page is known by its path.
    static const QStringList hotelPages = {S("roomcal"), S("reslist"), S("arrivals"), S("departures")};
    // Hotel paths are skipped. Every other path must be known to SalesPages::Create, and a null
    // result fails with the path printed.
    for (const QString& path : paths)
        QVERIFY2(hotelPages.contains(path) || SalesPages::Create(path, db()) != nullptr, qPrintable(path));
}

QTEST_GUILESS_MAIN(TestSalesPages)
#include "tst_salespages.moc"
