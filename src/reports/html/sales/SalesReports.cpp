/*
 * Builds the one-day sales report pages and the index page that links them. Most pages' BuildBody
 * appends the date form, lets BuildDateWhere fill Where and WhereParams, reads typed rows through
 * SalesSql, and fills one HTML table row per record from a template; an empty result gives "No
 * data" instead of a table. The open-order variants change only DateField and extend the condition
 * in their BuildDateWhere override. The order-status page runs a closed-orders page and an
 * open-orders page on its own date and combines their bodies and sums. Create maps a server path
 * to a page object, and ShowSalesPages shows the index in the viewer and renders each followed
 * link for the current moment.
 */
#include "reports/html/sales/SalesReports.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/text/HtmlEscape.h"
#include "core/text/ShortDate.h"
#include "core/text/Tr.h"
#include "reports/html/ViewReport.h"
#include "reports/html/hotel/HotelLists.h"
#include "reports/html/sales/SalesSql.h"

#include <QLocale>

namespace {

// Appended after the condition the base BuildDateWhere builds; it begins with "and", so it narrows
// that condition to orders with no end date and order type 1.
const QString kOpenOrders = QStringLiteral(" and SOrder.edate is null and SOrder.ordertype=1 ");

// The head of the tables by table and by category, as the report server's peers read it (it has no
// opening "<tr>").
const QString kNameOrdersHead =
    QStringLiteral("<table><th>Name</th><th>Orders</th><th>SubTotal</th><th>Total</th></tr>");
// Shared by the by-table and by-category pages; each {$...} placeholder is filled through SetVar
// after a Reset.
const QString kNameOrdersRow =
    QStringLiteral("<tr><td>{$name}</td><td>{$orders}</td><td>{$subtotal}</td><td>{$total}</td></tr>");
const QString kNoData = QStringLiteral("<p>No data</p>");

// Short alias used for every text that comes from the database before it enters the page.
QString E(const QString& s) { return HtmlEscape(s); }

// A date-time as the data layer gives a field's text: short date and short time.
QString DateTimeText(const QDateTime& moment) {
    // An invalid moment, such as one read from a null field, gives an empty cell rather than a
    // formatted default date.
    if (!moment.isValid())
        return {};
    return DateText::ShortDate(moment.date()) + QLatin1Char(' ') +
           QLocale().toString(moment.time(), QLocale::ShortFormat);
}

// The number as the data layer gives a field's text ("3", "0.3333").
QString NumberText(double x) { return QLocale::c().toString(x, 'g', 15); }

// The translated word followed by the suffix, e.g. "Journal: Closed Orders"; the journal pages and
// the index links both use it, so captions and titles match.
QString JournalTitle(const char* what) { return Tr(312, QStringLiteral("Journal")) + QLatin1String(what); }

} // namespace

// The connection is held by reference, so it must outlive the page.
TSalesReport::TSalesReport() : m_db(frmDM().co()) {}

TSalesReport::TSalesReport(Db::Database& db) : m_db(db) {}

TSalesByItem::TSalesByItem() { Title = QStringLiteral("Sales by Item"); }

TSalesByItem::TSalesByItem(Db::Database& db) : TSalesReport(db) { Title = QStringLiteral("Sales by Item"); }

// The date form comes first, so it shows even when the day has no data.
void TSalesByItem::BuildBody() {
    AppendDateForm();
    TTemplateEngine row(QStringLiteral(
        "<tr><td>{$code}</td><td>{$name}</td><td>{$itemscount}</td><td>{$subtotal}</td><td>{$total}</td></tr>"));
    BuildDateWhere();
    // Reset before the query, so the sums hold only this build; on an empty result they stay 0,
    // which the order-status page adds as is.
    SubtotalSum = 0;
    TotalSum = 0;
    const QList<SalesSql::ItemSalesRow> rows = SalesSql::ItemSales(DB(), Where, WhereParams);
    if (rows.isEmpty()) {
        AppendBody(kNoData);
        return;
    }
    AppendBody(
        QStringLiteral("<table><tr><th>Code</th><th>Name</th><th>Count</th><th>SubTotal</th><th>Total</th></tr>"));
    for (const SalesSql::ItemSalesRow& r : rows) {
        row.Reset();
        row.SetVar(QStringLiteral("code"), E(r.Code));
        row.SetVar(QStringLiteral("name"), E(r.ItemName));
        row.SetVar(QStringLiteral("itemscount"), POSUtils::FormatQty(r.ItemsCount));
        row.SetVar(QStringLiteral("subtotal"), POSUtils::FormatAmount(r.ItemsTotal));
        row.SetVar(QStringLiteral("total"), POSUtils::FormatAmount(r.Total));
        AppendBody(row.GetResult());
        // The sums add the row values, not their formatted texts.
        SubtotalSum += r.ItemsTotal;
        TotalSum += r.Total;
    }
    // The label spans the code, name and count columns, so the two sums sit under SubTotal and
    // Total.
    AppendBody(QStringLiteral("<tr><td colspan=\"3\">Grand Total</td><td>") + POSUtils::FormatAmount(SubtotalSum) +
               QStringLiteral("</td><td>") + POSUtils::FormatAmount(TotalSum) + QStringLiteral("</td></tr>"));
    AppendBody(QStringLiteral("</table>"));
}

// Open orders are dated by their start; DateField must be set before BuildDateWhere runs.
TSalesByItemOpenOrders::TSalesByItemOpenOrders() { DateField = QStringLiteral("SOrder.sdate"); }

TSalesByItemOpenOrders::TSalesByItemOpenOrders(Db::Database& db) : TSalesByItem(db) {
    DateField = QStringLiteral("SOrder.sdate");
}

// The base builds the date condition on DateField, then the open-order filter is added to it.
void TSalesByItemOpenOrders::BuildDateWhere() {
    TSalesByItem::BuildDateWhere();
    Where += kOpenOrders;
}

void TSalesByItemByOrderStatus::BuildBody() {
    // Set here because this class only inherits the base constructors.
    Title = QStringLiteral("Sales by Item by Order Status");
    AppendDateForm();
    // In sequence: the closed orders' page, then the open orders', each without its own form.
    TSalesByItem closed(DB());
    TSalesByItemOpenOrders open(DB());
    closed.Title = QStringLiteral("Closed Orders");
    open.Title = QStringLiteral("Open Orders");
    // The calls go through a base pointer, so the open page's BuildDateWhere override still
    // applies. Its copied ForDate keeps both pages on the outer date, and its hidden form leaves
    // the outer form as the only one.
    for (TSalesByItem* inner : {static_cast<TSalesByItem*>(&closed), static_cast<TSalesByItem*>(&open)}) {
        inner->ForDate = ForDate;
        inner->ShowDateForm = false;
        inner->BuildBody();
    }
    AppendBody(QStringLiteral("<h2>") + closed.Title + QStringLiteral("</h2>") + closed.Body);
    AppendBody(QStringLiteral("<h2>") + open.Title + QStringLiteral("</h2>") + open.Body);
    // Each inner page's sums are 0 when it found no rows, so the totals then come from the other
    // page alone.
    const double subtotal = closed.SubtotalSum + open.SubtotalSum;
    const double total = closed.TotalSum + open.TotalSum;
    // Derived as total minus subtotal: a subtotal of 100 and a total of 90 show a discount of -10.
    const double discount = total - subtotal;
    AppendBody(QStringLiteral("<h2>Totals for Closed and Open Orders</h2>"));
    AppendBody(QStringLiteral("<table><tr><th>Name</th><th>Value</th></tr>"));
    AppendBody(QStringLiteral("<tr><td>SubTotal</td><td>") + POSUtils::FormatAmount(subtotal) +
               QStringLiteral("</td></tr>"));
    AppendBody(QStringLiteral("<tr><td>Discount</td><td>") + POSUtils::FormatAmount(discount) +
               QStringLiteral("</td></tr>"));
    AppendBody(QStringLiteral("<tr><td>Total</td><td>") + POSUtils::FormatAmount(total) + QStringLiteral("</td></tr>"));
    AppendBody(QStringLiteral("</table>"));
}

void TSalesByTable::BuildBody() {
    Title = Tr(306, QStringLiteral("Sales by table"));
    AppendDateForm();
    TTemplateEngine row(kNameOrdersRow);
    BuildDateWhere();
    const QList<SalesSql::TableSalesRow> rows = SalesSql::TableSales(DB(), Where, WhereParams);
    if (rows.isEmpty()) {
        AppendBody(kNoData);
        return;
    }
    AppendBody(kNameOrdersHead);
    for (const SalesSql::TableSalesRow& r : rows) {
        row.Reset();
        row.SetVar(QStringLiteral("name"), E(r.TableName));
        // Per-table order counts are whole numbers and are shown as such.
        row.SetVar(QStringLiteral("orders"), QString::number(r.Orders));
        row.SetVar(QStringLiteral("subtotal"), POSUtils::FormatAmount(r.Subtotal));
        row.SetVar(QStringLiteral("total"), POSUtils::FormatAmount(r.Total));
        AppendBody(row.GetResult());
    }
    AppendBody(QStringLiteral("</table>"));
}

void TSalesByCategories::BuildBody() {
    Title = Tr(313, QStringLiteral("Sales by categories"));
    AppendDateForm();
    TTemplateEngine row(kNameOrdersRow);
    BuildDateWhere();
    const QList<SalesSql::ItemCatSalesRow> rows = SalesSql::ItemCatSales(DB(), Where, WhereParams);
    if (rows.isEmpty()) {
        AppendBody(kNoData);
        return;
    }
    AppendBody(kNameOrdersHead);
    for (const SalesSql::ItemCatSalesRow& r : rows) {
        row.Reset();
        row.SetVar(QStringLiteral("name"), E(r.Name));
        // A category's order count sums a share per line (one over the order's part count), so a
        // line of an order split in 3 parts adds 0.3333; NumberText shows that fraction instead of
        // rounding it to a whole number.
        row.SetVar(QStringLiteral("orders"), NumberText(r.Orders));
        row.SetVar(QStringLiteral("subtotal"), POSUtils::FormatAmount(r.ItemsTotal));
        row.SetVar(QStringLiteral("total"), POSUtils::FormatAmount(r.Total));
        AppendBody(row.GetResult());
    }
    AppendBody(QStringLiteral("</table>"));
}

TJournal::TJournal() { Title = JournalTitle(": Closed Orders"); }

TJournal::TJournal(Db::Database& db) : TSalesReport(db) { Title = JournalTitle(": Closed Orders"); }

void TJournal::BuildBody() {
    AppendDateForm();
    TTemplateEngine row(QStringLiteral("<tr><td>{$table}</td><td>{$orderno}</td><td>{$qty}</td><td>{$name}</td><td>"
                                       "{$category}</td><td>{$date}</td><td>{$subtotal}</td><td>{$discount}</td><td>"
                                       "{$total}</td><td>{$payment}</td></tr>"));
    BuildDateWhere();
    const QList<SalesSql::JournalRow> rows = SalesSql::Journal(DB(), Where, WhereParams);
    if (rows.isEmpty()) {
        AppendBody(kNoData);
        return;
    }
    // Like the shared head, this head has no opening "<tr>"; the viewer's replacement in
    // ShowSalesPages covers it too.
    AppendBody(QStringLiteral("<table><th>Table</th><th>OrderN</th><th>Qty</th><th>Name</th><th>Category</th><th>"
                              "Date</th><th>SubTotal</th><th>Discount</th><th>Total</th><th>Payment</th></tr>"));
    for (const SalesSql::JournalRow& r : rows) {
        row.Reset();
        row.SetVar(QStringLiteral("table"), E(r.TableName));
        // The order number arrives as a variant and is turned to text before escaping.
        row.SetVar(QStringLiteral("orderno"), E(r.OrderNo.toString()));
        row.SetVar(QStringLiteral("qty"), POSUtils::FormatQty(r.Qty));
        row.SetVar(QStringLiteral("name"), E(r.ItemName));
        row.SetVar(QStringLiteral("category"), E(r.Category));
        row.SetVar(QStringLiteral("date"), E(DateTimeText(r.Date)));
        row.SetVar(QStringLiteral("subtotal"), POSUtils::FormatAmount(r.Subtotal2));
        row.SetVar(QStringLiteral("discount"), POSUtils::FormatAmount(r.Discount));
        row.SetVar(QStringLiteral("total"), POSUtils::FormatAmount(r.Total));
        // The payment column is left empty on every row.
        row.SetVar(QStringLiteral("payment"), QString());
        AppendBody(row.GetResult());
    }
    AppendBody(QStringLiteral("</table>"));
}

TJournalOpenOrders::TJournalOpenOrders() {
    Title = JournalTitle(": Open Orders");
    DateField = QStringLiteral("SOrder.sdate");
}

TJournalOpenOrders::TJournalOpenOrders(Db::Database& db) : TJournal(db) {
    Title = JournalTitle(": Open Orders");
    DateField = QStringLiteral("SOrder.sdate");
}

void TJournalOpenOrders::BuildDateWhere() {
    TJournal::BuildDateWhere();
    Where += kOpenOrders;
}

TIndexPage::TIndexPage() {
    const QString product = QStringLiteral("Velmor Counterline");
    // When the option is on, the property name is escaped; an empty name falls back to the product
    // name.
    if (Preferences::Prefs()->WSShowPropertyName) {
        const QString name = POSUtils::GetPropertyName();
        Title = E(name.isEmpty() ? product : name);
    } else {
        Title = product;
    }
}

// Each link path is one of the keys Create or the hotel pages accept; the hotel links appear only
// for a hotel flavour, sales by table only when tables are in use.
void TIndexPage::BuildBody() {
    const int flavour = POSUtils::ProductFlavour();
    const bool hotel = POSUtils::IsHotelFlavour(flavour);
    const auto link = [this](const char* path, const QString& caption) {
        AppendBody(QStringLiteral("<li><a href=\"") + QLatin1String(path) + QStringLiteral("\">") + caption +
                   QStringLiteral("</a></li>"));
    };
    AppendBody(QStringLiteral("<h2>Reports</h2>"));
    AppendBody(QStringLiteral("<ul>"));
    if (hotel) {
        link("roomcal", Tr(1536, QStringLiteral("Room Calendar")));
        link("reslist", QStringLiteral("Reservation List"));
        link("arrivals", Tr(1538, QStringLiteral("Arrivals")));
        link("departures", Tr(1539, QStringLiteral("Departures")));
    }
    link("salesbyitem", QStringLiteral("Sales by Item"));
    link("salesbyitembyorderstatus", QStringLiteral("Sales by Item by Order Status"));
    if (Preferences::Prefs()->UseTables)
        link("salesbytable", Tr(306, QStringLiteral("Sales by table")));
    link("salesbycats", Tr(313, QStringLiteral("Sales by categories")));
    link("journalclosedorders", JournalTitle(": Closed Orders"));
    link("journalopenorders", JournalTitle(": Open Orders"));
    AppendBody(QStringLiteral("</ul>"));
}

namespace SalesPages {

std::unique_ptr<TReport> Create(const QString& path, Db::Database& db) {
    // Trimming and lowering make " SalesByItem " reach the same page as "salesbyitem"; an empty
    // path gives the index.
    const QString p = path.trimmed().toLower();
    std::unique_ptr<TReport> report;
    if (p.isEmpty() || p == QLatin1String("index"))
        report = std::make_unique<TIndexPage>();
    else if (p == QLatin1String("salesbyitem"))
        report = std::make_unique<TSalesByItem>(db);
    else if (p == QLatin1String("salesbyitembyorderstatus"))
        report = std::make_unique<TSalesByItemByOrderStatus>(db);
    else if (p == QLatin1String("salesbytable"))
        report = std::make_unique<TSalesByTable>(db);
    else if (p == QLatin1String("salesbycats"))
        report = std::make_unique<TSalesByCategories>(db);
    else if (p == QLatin1String("journalclosedorders"))
        report = std::make_unique<TJournal>(db);
    else if (p == QLatin1String("journalopenorders"))
        report = std::make_unique<TJournalOpenOrders>(db);
    // Null for any other path, including hotel paths such as "roomcal", which callers look up
    // separately.
    return report;
}

void ShowSalesPages(QWidget* parent) {
    TIndexPage index;
    const auto follow = [](const QString& target) -> QString {
        // Sales pages are tried first, then the hotel pages; a path neither knows gives an empty
        // string for the viewer.
        std::unique_ptr<TReport> page = Create(target, frmDM().co());
        if (!page)
            page = HotelPages::Create(target, frmDM().co());
        if (!page)
            return {};
        // Every followed page is rendered for the current moment, since the viewer has no date
        // form of its own to post.
        page->ForDate = QDateTime::currentDateTime();
        // The viewer's QTextBrowser, unlike a web browser, puts head cells without their opening
        // "<tr>" one below the other; the shown copy gets it, the served page stays as its peers read it.
        return page->Render().replace(QStringLiteral("<table><th>"), QStringLiteral("<table><tr><th>"));
    };
    // The index is rendered once; later pages come only from the follow callback.
    ViewReport::ShowLinkedHtmlReport(index.Render(), follow, parent);
}

} // namespace SalesPages
