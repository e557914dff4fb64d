/*
 * Builds the printable layouts of the stock, profit-margin, purchasing, client-account, gift-card
 * and price-list reports, and registers each one with its SQL builder. Most layouts are a list of
 * columns that srColumns turns into a Layout through Printable::ColumnLayout, then optionally adds
 * the stock-location title object and a landscape page. The vouchers and purchase-taxes layouts
 * are built band by band with LayoutBuilder. RegisterStockReports pairs each report id with a
 * PrintableStock SQL builder or an inline query, plus a layout function; report 72 also gets a
 * captions step, which receives the built layout. A column binds by name to the query alias of its
 * field, so SQL aliases and column fields must change together.
 */
#include "reports/printable/stock/StockReports.h"

#include "core/text/Tr.h"
#include "reports/SqlFragments.h"
#include "reports/engine/RepUtils.h"
#include "reports/printable/ColumnLayout.h"

#include <QFont>

namespace Reports {

using namespace ReportEngine;
using Printable::Column;
using Printable::ColumnFormat;

namespace {

// Heading of the summary row that ColumnLayout adds, and of the per-vendor footer; Tr takes a text
// id and the default text.
QString srGrand() { return Tr(539, QStringLiteral("Grand Total")); }

// All added objects use 9-point DejaVu Sans; only the weight varies.
QFont srFont(bool bold = false) { return QFont(QStringLiteral("DejaVu Sans"), 9, bold ? QFont::Bold : QFont::Normal); }

// A column of field; with sum, its sum in the summary row.
Column srCol(const QString& field, const QString& heading, double width, ColumnFormat format, bool sum = false) {
    // The value "[field]" binds the column to the query column of that alias, for example
    // "[invcost]" for "as invcost". With sum set, the summary becomes "[SUM(invcost)]", so pass
    // sum only for additive columns, never for averages, prices or percentages.
    Column c;
    c.name = field;
    c.heading = heading;
    c.width = width;
    c.value = QLatin1Char('[') + field + QLatin1Char(']');
    if (sum)
        c.summary = QStringLiteral("[SUM(") + field + QStringLiteral(")]");
    c.format = format;
    return c;
}

// The first column, headed by "m1Column".
Column srFirst(const QString& field, const QString& heading, double width) {
    Column c = srCol(field, heading, width, ColumnFormat::Plain);
    // Only the first column gets this header object name; every other column keeps what srCol
    // leaves.
    c.headerObject = QStringLiteral("m1Column");
    return c;
}

// The title band of the reports filtered by stock location names it too (sold and expiring items
// read every location, so theirs does not).
void srStockTitle(Layout& layout) {
    // Only the first ReportTitle band gets the object, because of the return below. The band grows
    // to at least 40 so the object at y 28 with height 6 (bottom edge 34) stays inside it.
    for (Band& band : layout.bands) {
        if (band.kind != BandKind::ReportTitle)
            continue;
        band.height = std::max(band.height, 40.0);
        ReportObject o;
        o.name = QStringLiteral("mStockLocation");
        o.rect = {28, 28, 160, 6};
        o.font = srFont();
        o.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        band.objects.push_back(o);
        return;
    }
}

// Pass stock as true for reports that filter by stock location, so the title also shows the
// location. Only srOnHandSales passes landscape.
Layout srColumns(const QString& name, const QList<Column>& columns, bool stock, bool landscape = false) {
    Layout layout = Printable::ColumnLayout(name, columns, srGrand());
    if (stock)
        srStockTitle(layout);
    if (landscape)
        layout.page.setOrientation(QPageLayout::Landscape);
    return layout;
}

// Captions default to an empty function; only report 72 supplies one. The assembled report is
// moved into the registry.
void srRegister(int id, std::function<QString(const ReportRunContext&)> sql,
                std::function<Layout(const ReportRunContext&)> layout,
                std::function<void(Layout&, const ReportRunContext&)> captions = {}) {
    PrintableReport r;
    r.mainSql = std::move(sql);
    r.layout = std::move(layout);
    r.captions = std::move(captions);
    RegisterPrintableReport(id, std::move(r));
}

// Headings shared by several layouts, each under one Tr id so every report shows the same
// translation.
QString tItemName() { return Tr(537, QStringLiteral("Item Name")); }
QString tOnHandQty() { return Tr(13400, QStringLiteral("On Hand Qty")); }
QString tOnHandAvgCost() { return Tr(13401, QStringLiteral("On Hand Avg Cost")); }
QString tOnHandTotalCost() { return Tr(13402, QStringLiteral("On Hand Total Cost")); }
QString tPrice() { return Tr(13403, QStringLiteral("Price")); }
QString tStockValue() { return Tr(13404, QStringLiteral("Stock Value at Retail")); }
QString tTotalMargin() { return Tr(13405, QStringLiteral("Total Margin")); }
QString tTotalCost() { return Tr(13407, QStringLiteral("Total Cost")); }
QString tUnitCost() { return Tr(13413, QStringLiteral("Cost of one unit")); }

// Picks the first column's heading from the grouping that the SQL of the same id uses: 26
// inventory category, 27 and 29 menu category, 30 modifier, 31 modifier category, and 28 and 70
// item name. Ids 25 and 71 fall through to the default, "Inventory Item".
QString srFirstHeading(int id) {
    switch (id) {
    case 26: return Tr(571, QStringLiteral("Inventory Category"));
    case 27: return Tr(572, QStringLiteral("Menu Category"));
    case 29: return Tr(572, QStringLiteral("Menu Category"));
    case 30: return Tr(576, QStringLiteral("Modifier"));
    case 31: return Tr(577, QStringLiteral("Modifier Category"));
    case 28:
    case 70: return tItemName();
    default: return Tr(570, QStringLiteral("Inventory Item"));
    }
}

// Report 71 adds price, stock value and margin, so the first column shrinks from 70 to 43 and both
// cost columns from 48 to 24. Both variants add up to 190: 70+24+48+48, and 43+24+24+24+24+26+25.
Layout srOnHand(const ReportRunContext& c) {
    const double first = c.reportId == 71 ? 43 : 70;
    QList<Column> cols{
        srFirst(QStringLiteral("ItemName"), srFirstHeading(c.reportId), first),
        srCol(QStringLiteral("invqty"), tOnHandQty(), 24, ColumnFormat::Quantity),
        srCol(QStringLiteral("avgcost"), tOnHandAvgCost(), c.reportId == 71 ? 24 : 48, ColumnFormat::Money),
        srCol(QStringLiteral("invcost"), tOnHandTotalCost(), c.reportId == 71 ? 24 : 48, ColumnFormat::Money, true)};
    if (c.reportId != 71)
        return srColumns(QStringLiteral("frxInvOnHand"), cols, true);
    cols << srCol(QStringLiteral("price"), tPrice(), 24, ColumnFormat::Money)
         << srCol(QStringLiteral("stockvalue"), tStockValue(), 26, ColumnFormat::Money, true)
         << srCol(QStringLiteral("TotalProfit"), tTotalMargin(), 25, ColumnFormat::Money, true);
    return srColumns(QStringLiteral("frxInvOnHandDetails"), cols, true);
}

// Eleven columns whose widths add up to 267, against 190 for the portrait layouts; the final true,
// true turns on both the stock-location title and landscape. Only cost, stock value, sales and
// total margin are summed.
Layout srOnHandSales(const ReportRunContext&) {
    return srColumns(
        QStringLiteral("frxInvOnHandSales"),
        {srFirst(QStringLiteral("ItemName"), Tr(570, QStringLiteral("Inventory Item")), 33),
         srCol(QStringLiteral("invqty"), tOnHandQty(), 22, ColumnFormat::Quantity),
         srCol(QStringLiteral("avgcost"), tOnHandAvgCost(), 27, ColumnFormat::Money),
         srCol(QStringLiteral("invcost"), tOnHandTotalCost(), 28, ColumnFormat::Money, true),
         srCol(QStringLiteral("price"), tPrice(), 18, ColumnFormat::Money),
         srCol(QStringLiteral("stockvalue"), tStockValue(), 32, ColumnFormat::Money, true),
         srCol(QStringLiteral("TotalQty"), Tr(13417, QStringLiteral("Sold Qty")), 20, ColumnFormat::Quantity),
         srCol(QStringLiteral("TotalSales"), Tr(13421, QStringLiteral("Sold Total")), 22, ColumnFormat::Money, true),
         srCol(QStringLiteral("profit"), Tr(13422, QStringLiteral("Margin")), 20, ColumnFormat::Money),
         srCol(QStringLiteral("TotalProfit"), tTotalMargin(), 25, ColumnFormat::Money, true),
         srCol(QStringLiteral("ProfitRate"), Tr(13423, QStringLiteral("Margin %")), 20, ColumnFormat::Percent)},
        true, true);
}

// The margin percentage is not summed: a sum of percentages means nothing.
Layout srProfitMargin(const ReportRunContext& c) {
    // Details (report 70) puts three extra columns of width 21 after a 43-wide first column
    // (43+7×21=190). The short form has four columns of width 30 after a 70-wide one
    // (70+4×30=190). Quantity is summed only in the detailed form.
    const bool details = c.reportId == 70;
    const double w = details ? 21 : 30;
    QList<Column> cols{srFirst(QStringLiteral("ItemName"), srFirstHeading(c.reportId), details ? 43 : 70)};
    if (details)
        cols << srCol(QStringLiteral("TotalQty"), Tr(13410, QStringLiteral("Total Qty")), w, ColumnFormat::Quantity,
                      true)
             << srCol(QStringLiteral("price"), Tr(13411, QStringLiteral("Avg Price")), w, ColumnFormat::Money)
             << srCol(QStringLiteral("avgcost"), Tr(13412, QStringLiteral("Avg Cost")), w, ColumnFormat::Money);
    cols << srCol(QStringLiteral("TotalSales"), Tr(13406, QStringLiteral("Total Sales")), w, ColumnFormat::Money, true)
         << srCol(QStringLiteral("TotalCost"), tTotalCost(), w, ColumnFormat::Money, true)
         << srCol(QStringLiteral("TotalProfit"), Tr(13408, QStringLiteral("Total Profit")), w, ColumnFormat::Money,
                  true)
         << srCol(QStringLiteral("ProfitRate"), Tr(13409, QStringLiteral("Profit Margin %")), details ? 21 : 30,
                  ColumnFormat::Percent);
    return srColumns(details ? QStringLiteral("frxProfitMarginDetails") : QStringLiteral("frxProfitMargin"), cols,
                     false);
}

// Widths add up to 190 (41+20+20+19+20+23+26+21). No column is summed, so the summary row shows
// only its heading.
Layout srShrinkage(const ReportRunContext&) {
    // Widths follow the headings' lengths, so "Physical Count" and "On Hand Qty" print whole.
    return srColumns(
        QStringLiteral("frxInvShrinkage"),
        {srFirst(QStringLiteral("ItemName"), tItemName(), 41),
         srCol(QStringLiteral("ini_qty"), Tr(13415, QStringLiteral("Initial Qty")), 20, ColumnFormat::Quantity),
         srCol(QStringLiteral("purch_qty"), Tr(13416, QStringLiteral("Purch. Qty")), 20, ColumnFormat::Quantity),
         srCol(QStringLiteral("sold_qty"), Tr(13417, QStringLiteral("Sold Qty")), 19, ColumnFormat::Quantity),
         srCol(QStringLiteral("ent_qty"), Tr(13418, QStringLiteral("Entry Qty")), 20, ColumnFormat::Quantity),
         srCol(QStringLiteral("calc_qty"), tOnHandQty(), 23, ColumnFormat::Quantity),
         srCol(QStringLiteral("oh_qty"), Tr(13419, QStringLiteral("Physical Count")), 26, ColumnFormat::Quantity),
         srCol(QStringLiteral("adj_qty"), Tr(13420, QStringLiteral("Shrinkage")), 21, ColumnFormat::Quantity)},
        true);
}

// Movements in the order the SQL returns them, with widths 40+60+26+32+32=190. Total cost is not
// summed here, unlike in the sold report.
Layout srJournal(const ReportRunContext&) {
    return srColumns(QStringLiteral("frxInvJournal"),
                     {srFirst(QStringLiteral("sdate"), Tr(550, QStringLiteral("Date")), 40),
                      srCol(QStringLiteral("ItemName"), tItemName(), 60, ColumnFormat::Plain),
                      srCol(QStringLiteral("invqty"), Tr(546, QStringLiteral("Qty")), 26, ColumnFormat::Quantity),
                      srCol(QStringLiteral("avgcost"), tUnitCost(), 32, ColumnFormat::Money),
                      srCol(QStringLiteral("invcost"), tTotalCost(), 32, ColumnFormat::Money)},
                     true);
}

// Sold items ignore the stock location, so there is no location line in the title. Only the total
// cost is summed.
Layout srSold(const ReportRunContext&) {
    return srColumns(QStringLiteral("frxInvSold"),
                     {srFirst(QStringLiteral("ItemName"), tItemName(), 80),
                      srCol(QStringLiteral("invqty"), Tr(546, QStringLiteral("Qty")), 30, ColumnFormat::Quantity),
                      srCol(QStringLiteral("avgcost"), tUnitCost(), 40, ColumnFormat::Money),
                      srCol(QStringLiteral("invcost"), tTotalCost(), 40, ColumnFormat::Money, true)},
                     false);
}

// The field is "Date", matching the quoted alias in the expiring-items query; widths add up to
// 190.
Layout srExpiring(const ReportRunContext&) {
    Column date = srCol(QStringLiteral("Date"), Tr(13414, QStringLiteral("Expiration Date")), 50, ColumnFormat::Plain);
    return srColumns(QStringLiteral("frxExpiringItems"),
                     {srFirst(QStringLiteral("ItemName"), tItemName(), 100), date,
                      srCol(QStringLiteral("invqty"), tOnHandQty(), 40, ColumnFormat::Quantity)},
                     false);
}

// Widths add up to 190 (40+110+40).
Layout srPriceList(const ReportRunContext&) {
    return srColumns(QStringLiteral("frxItemPriceList"),
                     {srFirst(QStringLiteral("code"), Tr(131, QStringLiteral("Code")), 40),
                      srCol(QStringLiteral("name"), tItemName(), 110, ColumnFormat::Plain),
                      srCol(QStringLiteral("price"), tPrice(), 40, ColumnFormat::Money)},
                     false);
}

// Both the client count and the balance total are summed over the three balance rows; the average
// is not.
Layout srAccountTotals(const ReportRunContext&) {
    return srColumns(
        QStringLiteral("frxClientsAccountsTotals"),
        {srFirst(QStringLiteral("Name"), Tr(81, QStringLiteral("Name")), 70),
         srCol(QStringLiteral("ClientsQty"), Tr(546, QStringLiteral("Qty")), 30, ColumnFormat::Count, true),
         srCol(QStringLiteral("Total"), Tr(72, QStringLiteral("Total")), 45, ColumnFormat::Money, true),
         srCol(QStringLiteral("AvgTotal"), Tr(13433, QStringLiteral("Average")), 45, ColumnFormat::Money)},
        false);
}

// Widths add up to 190. Only the account balance is summed.
Layout srStatements(const ReportRunContext&) {
    return srColumns(
        QStringLiteral("frxClientsAccountsStatements"),
        {srFirst(QStringLiteral("name"), Tr(369, QStringLiteral("Client")), 70),
         srCol(QStringLiteral("phone"), Tr(13426, QStringLiteral("Phone")), 40, ColumnFormat::Plain),
         srCol(QStringLiteral("mobile"), Tr(13427, QStringLiteral("Mobile")), 40, ColumnFormat::Plain),
         srCol(QStringLiteral("Total"), Tr(13428, QStringLiteral("Account Balance")), 40, ColumnFormat::Money, true)},
        false);
}

// "Date" and "sdate" are the issue and sale dates the gift-card query casts to date; the
// outstanding balance is summed.
Layout srGiftCards(const ReportRunContext&) {
    return srColumns(QStringLiteral("frxGiftCardsBalance"),
                     {srFirst(QStringLiteral("code"), Tr(13429, QStringLiteral("Card #")), 50),
                      srCol(QStringLiteral("Date"), Tr(13430, QStringLiteral("Date Issued")), 45, ColumnFormat::Plain),
                      srCol(QStringLiteral("sdate"), Tr(13431, QStringLiteral("Sales Date")), 45, ColumnFormat::Plain),
                      srCol(QStringLiteral("total"), Tr(13432, QStringLiteral("Outstanding Balance")), 50,
                            ColumnFormat::Money, true)},
                     false);
}

// Vouchers by vendor: the headings on every page, per vendor its name, its vouchers and their "Grand
// Total", and the sum of all vendors at the end (zero for a period without vouchers).
Layout srVouchers(const ReportRunContext&) {
    // Every band is 190 wide: date 0–70, number 70–130, total 130–190. The vendor row of the main
    // query fills the MasterData band, and the linked voucher query fills the DetailData band
    // through the Details dataset.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    LayoutBuilder b(QStringLiteral("frxVouchersByVendor"));
    Printable::AddTitleBand(b);
    b.AddBand(BandKind::ColumnHeader, 8)
        .Font(srFont(true))
        .Text(QStringLiteral("mDateHeader"), {0, 0, 70, 7}, Tr(550, QStringLiteral("Date")))
        .Text(QStringLiteral("mCodeHeader"), {70, 0, 60, 7}, Tr(13424, QStringLiteral("Number")), right)
        .Text(QStringLiteral("mTotalHeader"), {130, 0, 60, 7}, Tr(72, QStringLiteral("Total")), right)
        .Line(QStringLiteral("lnHeader"), {0, 7.5, 190, 0});
    b.AddBand(BandKind::MasterData, 7)
        .Font(srFont(true))
        .Text(QStringLiteral("mVendor"), {0, 0.5, 70, 6}, QStringLiteral("[Name]"));
    b.AddBand(BandKind::DetailData, 5.5)
        .Font(srFont())
        .Text(QStringLiteral("mDate"), {0, 0, 70, 5.5}, QStringLiteral("[Details.\"Date\"]"))
        .Text(QStringLiteral("mCode"), {70, 0, 60, 5.5}, QStringLiteral("[Details.\"Code\"]"), right)
        .Text(QStringLiteral("mTotal"), {130, 0, 60, 5.5}, QStringLiteral("[Details.\"Total\"]"), right)
        .Numeric(QStringLiteral("%1.2f"));
    // The footer is keyed on vendorid, so it closes each vendor's group and sums only that
    // vendor's voucher totals.
    b.AddBand(BandKind::GroupFooter, 8, QStringLiteral("VendorFooter"), QStringLiteral("vendorid"))
        .Font(srFont(true))
        .Line(QStringLiteral("lnVendorTotal"), {0, 0.5, 190, 0})
        .Text(QStringLiteral("mVendorGrand"), {0, 1, 70, 6}, srGrand())
        .Text(QStringLiteral("mVendorTotal"), {130, 1, 60, 6}, QStringLiteral("[SUM(Details.\"Total\")]"), right)
        .Numeric(QStringLiteral("%1.2f"));
    // The summary sums the same detail field over the whole run, giving the total of all vendors.
    b.AddBand(BandKind::Summary, 10)
        .Line(QStringLiteral("lnSummary"), {0, 1, 190, 0})
        .Font(srFont(true))
        .Text(QStringLiteral("mGrand"), {0, 2, 70, 7}, Tr(13434, QStringLiteral("All Vendors")))
        .Text(QStringLiteral("mGrandTotal"), {130, 2, 60, 7}, QStringLiteral("[SUM(Details.\"Total\")]"), right)
        .Numeric(QStringLiteral("%1.2f"));
    Printable::AddPageFooter(b);
    return b.Build();
}

// Taxes on purchases: the voucher kind and one column per enabled tax, headed by its name; the
// columns of disabled taxes give their place up.
constexpr double kTaxNameWidth = 58, kTaxWidth = 22;

// Six tax columns start at x = 58 + (n−1)×22, so tax 1 is at 58 and tax 6 at 168, ending at 190.
// The header labels are created without text; srPurchaseTaxCaptions fills and repositions them
// after the layout is built.
Layout srPurchaseTaxes(const ReportRunContext&) {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    LayoutBuilder b(QStringLiteral("frxTaxesOnPurchases"));
    Printable::AddTitleBand(b);
    b.AddBand(BandKind::ColumnHeader, 8)
        .Font(srFont(true))
        .Text(QStringLiteral("mNameHeader"), {0, 0, kTaxNameWidth, 7}, Tr(13425, QStringLiteral("Voucher Name")));
    // Objects are named with the tax number so the captions step can find the label, the row value
    // and the total of the same tax.
    for (int n = 1; n <= 6; ++n)
        b.Text(QStringLiteral("lblTax%1").arg(n), {kTaxNameWidth + (n - 1) * kTaxWidth, 0, kTaxWidth, 7}, QString(),
               right);
    b.Line(QStringLiteral("lnHeader"), {0, 7.5, kTaxNameWidth + 6 * kTaxWidth, 0});
    b.AddBand(BandKind::MasterData, 5.5)
        .Font(srFont())
        .Text(QStringLiteral("mName"), {0, 0, kTaxNameWidth, 5.5}, QStringLiteral("[name]"));
    // Each row value reads Tax1 to Tax6, the aliases that PurchaseTaxesSql produces.
    for (int n = 1; n <= 6; ++n)
        b.Text(QStringLiteral("mmoTax%1").arg(n), {kTaxNameWidth + (n - 1) * kTaxWidth, 0, kTaxWidth, 5.5},
               QStringLiteral("[Tax%1]").arg(n), right)
            .Numeric(QStringLiteral("%1.2f"));
    b.AddBand(BandKind::Summary, 10)
        .Line(QStringLiteral("lnSummary"), {0, 1, kTaxNameWidth + 6 * kTaxWidth, 0})
        .Font(srFont(true))
        .Text(QStringLiteral("mGrand"), {0, 2, kTaxNameWidth, 7}, srGrand());
    for (int n = 1; n <= 6; ++n)
        b.Text(QStringLiteral("mmoTotalTax%1").arg(n), {kTaxNameWidth + (n - 1) * kTaxWidth, 2, kTaxWidth, 7},
               QStringLiteral("[SUM(Tax%1)]").arg(n), right)
            .Numeric(QStringLiteral("%1.2f"));
    Printable::AddPageFooter(b);
    return b.Build();
}

// Runs on the built layout. After RepUtils::FillTaxLabels, each visible label, together with its
// row value and total, moves to the next free slot; missing or hidden labels do not advance x.
// Example: with taxes 1 and 3 visible and 2 hidden, tax 1 stays at 58 and tax 3 moves from 102 to
// 80. Only positions change here; the visibility of the value and total objects is left as it is.
void srPurchaseTaxCaptions(Layout& layout, const ReportRunContext&) {
    RepUtils::FillTaxLabels(layout, true);
    double x = kTaxNameWidth;
    for (int n = 1; n <= 6; ++n) {
        const ReportObject* label = layout.FindObject(QStringLiteral("lblTax%1").arg(n));
        if (!label || !label->visible)
            continue;
        for (const QString& name :
             {QStringLiteral("lblTax%1"), QStringLiteral("mmoTax%1"), QStringLiteral("mmoTotalTax%1")})
            if (ReportObject* o = layout.FindObject(name.arg(n)))
                o->rect.moveLeft(x);
        x += kTaxWidth;
    }
}

// The inline queries are plain ASCII literals, so Latin-1 conversion keeps them unchanged.
QString srSql(const char* sql) { return QString::fromLatin1(sql); }

} // namespace

// Ids that share a builder also share an SQL function and a layout function; both branch on
// c.reportId, so adding an id here needs matching cases in both.
void RegisterStockReports() {
    using namespace PrintableStock;
    for (int id : {25, 26, 27, 71})
        srRegister(id, OnHandSql, srOnHand);
    srRegister(73, OnHandSalesSql, srOnHandSales);
    srRegister(61, ShrinkageSql, srShrinkage);
    for (int id : {28, 29, 30, 31, 70})
        srRegister(id, ProfitMarginSql, srProfitMargin);
    // Master–detail reports: mainSql gives one row per vendor, and detailSql runs once per vendor
    // row with :vendorid and the period bounds taken from that row (detailLinked).
    for (int id : {58, 59, 60}) {
        PrintableReport r;
        r.mainSql = VendorsSql;
        r.detailSql = VendorVouchersSql;
        r.detailLinked = true;
        r.layout = srVouchers;
        RegisterPrintableReport(id, std::move(r));
    }
    // The captions step is what gives the tax columns their names and packs them to the left.
    srRegister(72, PurchaseTaxesSql, srPurchaseTaxes, srPurchaseTaxCaptions);
    srRegister(
        57,
        [](const ReportRunContext& c) {
            // c.where follows the join directly, so it has to carry its own where keyword, and the
            // stock-location term is appended after it. abs makes the total cost of outgoing
            // movements positive, and ordering by invchangeid prints movements in the order they
            // were recorded.
            return srSql("select invchange.sdate, item.name as ItemName, invchange.qty as invqty, invchange.cost as "
                         "avgcost,  abs(invchange.qty*invchange.cost) as invcost  from invchange inner join item on "
                         "invchange.itemid=item.itemid ") +
                   c.where + SqlFragments::StockLocCond(c.stockLocId) + srSql(" order by invchange.invchangeid ");
        },
        srJournal);
    srRegister(42, InvSoldSql, srSold);
    srRegister(
        46,
        [](const ReportRunContext&) {
            // This query uses neither the period nor the location. Grouping by itemid and
            // expiration date keeps items with the same name apart, and the having clause drops
            // any batch whose net quantity is not above 0.
            return srSql("select item.name as ItemName, sum(invchange.qty) as invqty,  cast(invchange.expdate as date) "
                         "as \"Date\" from invchange inner join item on item.itemid = invchange.itemid where not "
                         "invchange.expdate is null  group by item.name, invchange.itemid, invchange.expdate  having "
                         "(sum(invchange.qty)>0)  order by invchange.expdate, item.name ");
        },
        srExpiring);
    srRegister(
        40, [](const ReportRunContext&) { return srSql("select code, name, price from item order by name, code"); },
        srPriceList);
    srRegister(
        45, [](const ReportRunContext&) { return AccountTotalsSql(); }, srAccountTotals);
    srRegister(
        51,
        [](const ReportRunContext&) {
            // fname and company are optional through coalesce; the same expression is used for
            // sorting, with clientid breaking ties between equal names.
            return srSql("select clientid, coalesce(fname || ' ','') || lname || coalesce( ' ' || company,'') as "
                         "name, phone, mobile, accountbalance as Total  from Client  order by coalesce(fname || ' "
                         "','') || lname || coalesce(' ' || company,''), clientid");
        },
        srStatements);
    srRegister(
        56,
        [](const ReportRunContext&) {
            // Only cards with a balance above 0 are listed.
            return srSql("select code, cast(cdate as date) as \"Date\", cast(sdate as date) as sdate, balance as "
                         "total from giftcard  where balance>0 order by code");
        },
        srGiftCards);
}

} // namespace Reports
