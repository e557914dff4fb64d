/*
 * Describes the report centre as data, without widgets. ReportTree lists the groups and reports
 * offered for a flavour and the shop's settings, FiltersFor says which filter controls a report id
 * shows, and XZOutKind and IsDocumentReport sort ids into X/Z-out runs and documents. The rest
 * gives the SQL of the category and item choices and the value callbacks that layouts call for
 * each field, which return nullopt to keep the field's own value. Report ids are plain ints
 * repeated across the tree, the filter tables and the callbacks, so an id has to be kept
 * consistent in each of them.
 */
#include "reports/centre/ReportCentre.h"

#include "core/prefs/DayShift.h"
#include "core/text/Tr.h"
#include "reports/ReportRegistry.h"
#include "reports/SqlFragments.h"
#include "reports/engine/RepUtils.h"

#include <QSet>
#include <initializer_list>

namespace Reports {

namespace {

// Linear search over the given ids; the lists are short literals.
bool rcIn(int id, std::initializer_list<int> ids) {
    for (int i : ids)
        if (i == id)
            return true;
    return false;
}

// Caption and suffix are Latin-1 literals; a textId of 0 keeps the caption untranslated (see
// NodeCaption).
ReportNode rcNode(const char* caption, int id, int textId = 0, const char* suffix = "") {
    return {QString::fromLatin1(caption), id, textId, QString::fromLatin1(suffix)};
}

} // namespace

// Flavour is only compared against 0, 1, 2 and 5; groups and reports appear in the order appended.
// For example, flavour 1 with tables gets no Hotel group and no "Sales by table", but does get the
// waitress reports.
QList<ReportGroup> ReportTree(const TreeConditions& c) {
    const int f = c.flavour;
    QList<ReportGroup> tree;
    if (f == 2 || f == 5)
        tree.append({QStringLiteral("Hotel"),
                     1501,
                     {rcNode("Sales by room", 43, 1502), rcNode("Sales by room type", 44, 1503),
                      rcNode("Reservation list", 47), rcNode("Stays list", 62, 1546), rcNode("Folio list", 65),
                      rcNode("Arrivals", 48, 1538), rcNode("Departures", 49, 1539), rcNode("Night Audit Summary", 66),
                      rcNode("Hotel Daily Sales", 69), rcNode("Hotel Collected Taxes", 75)}});
    ReportGroup sales{QStringLiteral("Sales"), 320, {}};
    sales.reports = {rcNode("Sales by day", 0, 299),   rcNode("Sales by week", 1, 300),
                     rcNode("Sales by month", 2, 301), rcNode("Sales by quarter", 3, 302),
                     rcNode("Sales by year", 4, 303),  rcNode("Sales by year-month", 67),
                     rcNode("Sales by hour", 5, 304),  rcNode("Sales by day of week", 6, 305)};
    // Needs both a flavour of 0 or 2 and tables in use.
    if ((f == 0 || f == 2) && c.useTables)
        sales.reports.append(rcNode("Sales by table", 7, 306));
    sales.reports.append({rcNode("Sales by categories", 14, 313), rcNode("Sales by menu item", 8, 307),
                          rcNode("Sales by server", 9, 308)});
    if (f == 0 || f == 1)
        sales.reports.append(rcNode("Sales by waitress", 15, 314));
    sales.reports.append({rcNode("Sales by hostess", 16, 315), rcNode("Sales by hostess details", 23, 562),
                          rcNode("Sales by client", 18, 317), rcNode("Sales by client with payment method", 52, 898),
                          rcNode("Sales of items by client", 32, 754), rcNode("Sales by payment method", 10, 309),
                          rcNode("Sales by modifier", 33, 758), rcNode("Sales of modifiers by category", 36, 763),
                          rcNode("Sales by order type", 34, 759), rcNode("Sales by order tag", 64, 936),
                          rcNode("Sales by client type", 35, 760), rcNode("Sales of clients by client type", 54, 919),
                          rcNode("Sales by sales location", 68)});
    tree.append(sales);
    tree.append({QStringLiteral("Taxes"),
                 321,
                 {rcNode("Collected sales tax", 11, 310), rcNode("Taxes by day", 53, 914), rcNode("Cash Report", 55),
                  rcNode("Taxes on Purchases", 72)}});
    // Inventory, Profit Margin and Purchasing all depend on this single setting.
    if (c.useInventory) {
        // The three "Inventory On Hand by Items" nodes share a caption and text id and differ only
        // in id (25, 71, 73) and suffix.
        tree.append(
            {QStringLiteral("Inventory"),
             566,
             {rcNode("Inventory On Hand by Items", 25, 567), rcNode("Inventory On Hand by Items", 71, 567, " Details"),
              rcNode("Inventory On Hand by Items", 73, 567, " with Sales"),
              rcNode("Inventory On Hand by Inventory Categories", 26, 568),
              rcNode("Inventory On Hand by Menu Categories", 27, 569), rcNode("Inventory Shrinkage", 61, 931),
              rcNode("Inventory Journal", 57, 924), rcNode("Expiring Items", 46, 885), rcNode("Inventory Sold", 42)}});
        tree.append(
            {QStringLiteral("Profit Margin"),
             573,
             {rcNode("Profit Margin by Items", 28, 574), rcNode("Profit Margin by Items", 70, 574, " Details"),
              rcNode("Profit Margin by Menu Categories", 29, 575), rcNode("Profit Margin by Modifiers", 30, 578),
              rcNode("Profit Margin by Modifier Categories", 31, 579)}});
        tree.append({QStringLiteral("Purchasing"),
                     586,
                     {rcNode("Receive Vouchers by Vendors", 58), rcNode("Return Vouchers by Vendors", 59),
                      rcNode("Purchase Orders by Vendors", 60)}});
    }
    // Text id 0, so GroupCaption shows "Accounting" untranslated.
    tree.append({QStringLiteral("Accounting"), 0, {rcNode("Balance Sheet", 77), rcNode("Profit and Loss", 78)}});
    tree.append({QStringLiteral("Shifts"), 296, {rcNode("Worker hours", 20, 319)}});
    ReportGroup z{
        QStringLiteral("Z-Out"), 336, {rcNode("X-Out Status", 79, 946), rcNode("Z-Out Cash Drawer", 21, 334)}};
    // Restaurant close and monthly Z-out are hidden only when tickets are in use and the user is
    // not an admin.
    if (!c.useTickets || c.admin)
        z.reports.append({rcNode("Z-Out Restaurant Close", 22, 335), rcNode("Z-Out Monthly", 80, 947)});
    tree.append(z);
    ReportGroup other{QStringLiteral("Other"),
                      322,
                      {rcNode("Average Sales Order", 41, 867), rcNode("Average serving time by server", 38, 806)}};
    if (f == 0 || f == 1)
        other.reports.append(rcNode("Average serving time by waitress", 37, 807));
    // Tip reports by server exist only in flavour 0, while waitress reports cover flavours 0 and
    // 1.
    if (f == 0)
        other.reports.append({rcNode("Collected tips", 12, 311), rcNode("Tips by server", 19, 318)});
    if (f == 0 || f == 1)
        other.reports.append(rcNode("Tips by waitress", 39, 810));
    other.reports.append({rcNode("Journal", 13, 312), rcNode("Journal with client types and commissions", 50, 896),
                          rcNode("Worker Activity Log", 74, 944), rcNode("Discounts", 17, 242),
                          rcNode("Item Price List", 40, 819), rcNode("Clients Accounts Totals", 45, 882),
                          rcNode("Clients Accounts Statements", 51, 897), rcNode("Clients Count by Period", 63, 934),
                          rcNode("Gift Cards Outstanding Balance", 56)});
    tree.append(other);
    return tree;
}

QString NodeCaption(const ReportNode& node) {
    // The suffix is added after translation, so id 71 reads as the translated caption followed by
    // " Details".
    return (node.textId > 0 ? Tr(node.textId, node.caption) : node.caption) + node.suffix;
}

QString GroupCaption(const ReportGroup& group) {
    return group.textId > 0 ? Tr(group.textId, group.caption) : group.caption;
}

FilterVisibility FiltersFor(int id, int salesLocEntries, int stockLocEntries) {
    FilterVisibility v;
    // The period filter is shown for every id except the listed ones, which are point-in-time or
    // document reports. For example, id 61 shows the period but, by the next line, not "for last".
    v.period = !rcIn(id, {21, 22, 45, 46, 47, 48, 49, 51, 56, 62, 66, 69, 77, 79, 80});
    v.datePeriod = rcIn(id, {41, 63});
    v.forLast = v.period && id != 61;
    v.forDate = rcIn(id, {25, 26, 27, 47, 48, 49, 62, 66, 69, 71, 77});
    v.forDateRadios = rcIn(id, {25, 26, 27, 71});
    v.worker = id == 74;
    // Covers ids 0-12, 14-19, 23, 28-38, 41, 50, 52-55, 63, 64, 67, 70, 73 and 74; 13 (Journal)
    // and 20 (Worker hours) are not among them.
    const bool salesIds = (id >= 0 && id <= 12) || (id >= 14 && id <= 19) || id == 23 || (id >= 28 && id <= 38) ||
                          id == 41 || id == 50 || (id >= 52 && id <= 55) || rcIn(id, {63, 64, 67, 70, 73, 74});
    // The counts include the "All" entry: 2 sales entries mean one real location plus "All", while
    // the stock combo needs at least 3.
    v.salesLocation = salesLocEntries >= 2 && salesIds;
    v.stockLocation = stockLocEntries >= 3 && rcIn(id, {25, 26, 27, 57, 61, 71, 73});
    v.chooseCatsItems = id == 73;
    v.orderBy = id == 8;
    v.showNegOnHQty = rcIn(id, {25, 26, 27, 71});
    return v;
}

int XZOutKind(int reportId) {
    switch (reportId) {
    case 21: return 0;
    case 22: return 1;
    case 79: return 2;
    case 80: return 3;
    default: return -1;
    }
}

// The ids that run as HTML documents; 65 and 78 are documents without a for-date filter.
bool IsDocumentReport(int reportId) { return rcIn(reportId, {47, 48, 49, 62, 65, 66, 69, 77, 78}); }

QString CategoryChoiceSql() { return QStringLiteral("select name, itemcatid from itemcat order by name"); }

QString ItemChoiceSql(const QString& categoryIds) {
    QString sql = QStringLiteral("select name, itemid from item ");
    // The ids are pasted in as given, e.g. "3,5" gives "where itemcatid in (3,5)"; an empty string
    // lists every item.
    if (!categoryIds.isEmpty())
        sql += QStringLiteral(" where itemcatid in (") + categoryIds + QLatin1Char(')');
    return sql + QStringLiteral(" order by name");
}

} // namespace Reports

#include "core/money/Money.h"

#include <QLocale>

namespace Reports {

namespace {
// Matches the column name case-insensitively and takes the first match; a null source or an
// unknown name gives an invalid QVariant, which callers turn into nullopt.
QVariant rcField(const ReportEngine::RowSource* rows, const QString& name) {
    if (!rows)
        return {};
    const QStringList fields = rows->Fields();
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return rows->Value(i);
    return {};
}
} // namespace

std::optional<QVariant> GenericValue(int reportId, const QString& name, const ReportEngine::RowSource* main,
                                     const ReportEngine::RowSource* detail) {
    const QString n = name.toLower();
    // In reports 2 and 6 "Date" holds a number: a month 1-12 or a weekday 0-6. Weekday 0 maps to 7
    // because QLocale counts Monday as 1 and Sunday as 7, so 0 gives Sunday and 3 gives Wednesday.
    // A non-number or an out-of-range value keeps the raw field.
    if (n == QLatin1String("date") && (reportId == 2 || reportId == 6)) {
        bool ok = false;
        const int v = rcField(main, QStringLiteral("Date")).toInt(&ok);
        if (!ok)
            return std::nullopt;
        if (reportId == 2 && v >= 1 && v <= 12)
            return QLocale().standaloneMonthName(v, QLocale::LongFormat);
        if (reportId == 6 && v >= 0 && v <= 6)
            return QLocale().dayName(v == 0 ? 7 : v, QLocale::LongFormat);
        return std::nullopt;
    }
    if (n == QLatin1String("qty") || n == QLatin1String("itemscount")) {
        const QVariant v = rcField(main, name);
        return v.isValid() ? std::optional<QVariant>(POSUtils::FormatQty(v.toDouble())) : std::nullopt;
    }
    if (n == QLatin1String("detailsqty")) {
        // DetailsQty is read from the detail source's "Qty" column, not from the main rows.
        const QVariant v = rcField(detail, QStringLiteral("Qty"));
        return v.isValid() ? std::optional<QVariant>(POSUtils::FormatQty(v.toDouble())) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace Reports

#include "core/db/Sql.h"
#include "core/text/ShortDate.h"

namespace Reports {

// Sorted after the order's payments are found by their order index: ordered by the bare key, the engine
// walks the key index of every payment of the shop for each order.
QString OrderPaymentNamesSql() {
    return QStringLiteral(
        "SELECT PayOption.name AS PmName FROM OrderPmnt INNER JOIN PayOption ON OrderPmnt.payoptionid "
        "= PayOption.payoptionid  WHERE OrderPmnt.orderid=:orderid and (OrderPmnt.paidforid=0 or "
        "OrderPmnt.paidforid=1) order by OrderPmnt.orderpmntid+0");
}

QString OrderPaymentNames(Db::Database& db, int orderId) {
    // Names are joined with a bare comma, e.g. "Cash,Visa"; an order with no matching payments
    // gives an empty string.
    QSqlQuery q = Db::Sql::select(db, OrderPaymentNamesSql(), {{QStringLiteral("orderid"), orderId}});
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names.join(QLatin1Char(','));
}

std::optional<QVariant> JournalValues::Value(const QString& name, const ReportEngine::RowSource* main) {
    if (name.compare(QLatin1String("Pmnt"), Qt::CaseInsensitive) == 0) {
        const QVariant orderId = rcField(main, QStringLiteral("OrderId"));
        if (!orderId.isValid())
            return std::nullopt;
        // The cache holds only the last order, so consecutive rows of one order share a single
        // query; going back to an earlier order queries it again.
        if (!m_orderId.isValid() || m_orderId.toInt() != orderId.toInt()) {
            m_names = OrderPaymentNames(m_db, orderId.toInt());
            m_orderId = orderId.toInt();
        }
        return QVariant(m_names);
    }
    if (name.compare(QLatin1String("Qty"), Qt::CaseInsensitive) == 0) {
        const QVariant v = rcField(main, name);
        return v.isValid() ? std::optional<QVariant>(POSUtils::FormatQty(v.toDouble())) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QVariant> SalesByClientWithPaymentValue(Db::Database& db, const QString& name,
                                                      const ReportEngine::RowSource* main) {
    if (name.compare(QLatin1String("Pmnt"), Qt::CaseInsensitive) == 0) {
        const QVariant orderId = rcField(main, QStringLiteral("OrderId"));
        // Runs one query for every row that asks for "Pmnt".
        return orderId.isValid() ? std::optional<QVariant>(OrderPaymentNames(db, orderId.toInt())) : std::nullopt;
    }
    if (name.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) {
        const QVariant v = rcField(main, name);
        // Converts to a date-time and keeps only the date, so any time part is dropped from the
        // text.
        return v.isValid() ? std::optional<QVariant>(DateText::ShortDate(v.toDateTime().date())) : std::nullopt;
    }
    return std::nullopt;
}

QList<std::pair<QString, int>> WorkerChoices(Db::Database& db) {
    // "All workers" always comes first with id 0, followed by every worker sorted by first then
    // last name, e.g. "Ann Lee (alee)".
    QList<std::pair<QString, int>> list{{Tr(11002, QStringLiteral("All workers")), 0}};
    QSqlQuery q = Db::Sql::select(db, QStringLiteral("select * from worker order by fname, lname"));
    while (q.next())
        list.append({q.value(QStringLiteral("fname")).toString() + QLatin1Char(' ') +
                         q.value(QStringLiteral("lname")).toString() + QStringLiteral(" (") +
                         q.value(QStringLiteral("login")).toString() + QLatin1Char(')'),
                     q.value(QStringLiteral("workerid")).toInt()});
    return list;
}

} // namespace Reports
