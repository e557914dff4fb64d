/*
 * Keeps the counted quantity per item in Item.physqty and turns it into stock movements. The page
 * clears and sets counts through ClearCounts and SetCount, and it lists items with ListSql,
 * binding ListParams. It prints rows with BuildPage or hands them to the layouts as LayoutFields
 * and LayoutRows. PostCounts reads the same join of item and invbalance and posts one change per
 * differing item through the stock engine under a new InvUpdate header. It then empties the posted
 * counts, all in one transaction.
 */
#include "backoffice/inventory/StockCount.h"

#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/text/HtmlEscape.h"
#include "core/text/Tr.h"
#include "core/services/StockEngine.h"
#include "core/state/LogOnState.h"

#include <QDateTime>
#include <QList>
#include <QSqlQuery>

#include <cmath>
#include <exception>

namespace StockCount {

namespace {

// A category id of 0 or below adds no condition, so every category is listed. The spaces on both
// sides let the text sit between the location test and "order by".
QString categoryCondition(int invCatId) {
    return invCatId > 0 ? QStringLiteral(" and item.invcatid = :invcatid ") : QStringLiteral(" ");
}

// One item to post: its id, and its counted quantity minus its on-hand quantity.
struct Difference {
    int itemId;
    double diff;
};

} // namespace

QList<std::pair<int, QString>> Categories(Db::Database& db) {
    QList<std::pair<int, QString>> out;
    QSqlQuery q = Db::Sql::select(db, QStringLiteral("select invcatid, name from invcat order by invcatid"));
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

// Empties the count of every stock item, whatever its location or category.
void ClearCounts(Db::Database& db) {
    Db::Sql::exec(db, QStringLiteral("update Item set physqty=null where isstockitem = '1'"));
}

void SetCount(Db::Database& db, int itemId, const QVariant& qty) {
    const QVariant v =
        qty.isValid() && !qty.isNull() ? QVariant(qty.toDouble()) : QVariant(QMetaType(QMetaType::Double));
    Db::Sql::exec(db, QStringLiteral("update item set physqty=? where itemid=?"), {v, itemId});
}

QString EffectiveSortColumn(const QString& sortColumn) {
    // Example: " Name " becomes "name" and is kept. "onhqty" comes from invbalance and "physdiff"
    // is calculated; neither is a column of item, so "order by item." could not name them and code
    // is used instead.
    const QString c = sortColumn.trimmed().toLower();
    if (c.isEmpty() || c == QLatin1String("physdiff") || c == QLatin1String("onhqty") ||
        c == QLatin1String("avgonhcost"))
        return QStringLiteral("code");
    // Only the item's own listed columns may be named (the rest would be text put into the SQL).
    static const QStringList allowed{QStringLiteral("code"), QStringLiteral("barcode"), QStringLiteral("name"),
                                     QStringLiteral("physqty"), QStringLiteral("itemid")};
    return allowed.contains(c) ? c : QStringLiteral("code");
}

// The on-hand figures come from the balance the database keeps per item and location (what the stock
// engine counts), not from summing every movement: on a shop with years of sales the sum took seconds
// for the list and for each Update. An item has a balance row at a location once it moved there.
QString ListSql(int invCatId, const QString& sortColumn, bool descending) {
    // The inner join leaves out items that have no balance row at the location. With category 0,
    // sort "name" and ascending order, the text ends ":stocklocid order by item.name".
    return QStringLiteral("select item.itemid, item.name, item.code, item.barcode, item.physqty, item.invunitid, "
                          " invbalance.onhqty as onhqty, invbalance.onhcost as onhcost "
                          " from item inner join invbalance on item.itemid=invbalance.itemid "
                          "where item.isstockitem = '1' and item.serialized = '0' and invbalance.stocklocid = "
                          ":stocklocid") +
           categoryCondition(invCatId) + QStringLiteral("order by item.") + EffectiveSortColumn(sortColumn) +
           (descending ? QStringLiteral(" desc") : QString());
}

Db::Params ListParams(int stockLocId, int invCatId) {
    Db::Params p;
    p.add(QStringLiteral(":stocklocid"), stockLocId);
    // Bound only when categoryCondition added :invcatid, so the placeholder and its parameter
    // always come together.
    if (invCatId > 0)
        p.add(QStringLiteral(":invcatid"), invCatId);
    return p;
}

QString BuildBody(const QList<CountRow>& rows, const bool (&visible)[kCountColumns]) {
    if (rows.isEmpty())
        return QStringLiteral("<p>No data</p>");
    static const char* const titles[kCountColumns] = {"Code",        "Barcode",    "Name", "Physical Qty",
                                                      "On Hand Qty", "Difference", "Unit", "Average Cost"};
    // A missing quantity gives an empty cell rather than 0, so an uncounted item does not print as
    // a counted zero.
    const auto qty = [](const QVariant& v) {
        return v.isValid() && !v.isNull() ? POSUtils::FormatQty(v.toDouble()) : QString();
    };
    QString body = QStringLiteral("<table><tr>");
    for (int c = 0; c < kCountColumns; ++c)
        if (visible[c])
            body += QStringLiteral("<th>%1</th>").arg(QLatin1String(titles[c]));
    body += QStringLiteral("</tr>");
    for (const CountRow& r : rows) {
        // All eight cells are built in column order, the same order as visible; only those marked
        // visible are written below.
        const QString cells[kCountColumns] = {HtmlEscape(r.code),
                                              HtmlEscape(r.barcode),
                                              HtmlEscape(r.name),
                                              qty(r.physQty),
                                              qty(r.onhQty),
                                              qty(r.physDiff),
                                              HtmlEscape(r.unitName),
                                              r.avgOnhCost.isValid() && !r.avgOnhCost.isNull()
                                                  ? POSUtils::FormatAmount(r.avgOnhCost.toDouble())
                                                  : QString()};
        body += QStringLiteral("<tr>");
        for (int c = 0; c < kCountColumns; ++c)
            if (visible[c])
                body += QStringLiteral("<td>") + cells[c] + QStringLiteral("</td>");
        body += QStringLiteral("</tr>");
    }
    return body + QStringLiteral("</table>");
}

// Must keep the order in which LayoutRows fills each row; changing one without the other shifts
// the layouts' fields.
QStringList LayoutFields() {
    return {QStringLiteral("code"),     QStringLiteral("barcode"),   QStringLiteral("name"),
            QStringLiteral("physqty"),  QStringLiteral("onhqty"),    QStringLiteral("physdiff"),
            QStringLiteral("unitname"), QStringLiteral("avgonhcost")};
}

QVector<QVector<QVariant>> LayoutRows(const QList<CountRow>& rows) {
    QVector<QVector<QVariant>> out;
    out.reserve(rows.size());
    for (const CountRow& r : rows)
        out.append({r.code, r.barcode, r.name, r.physQty, r.onhQty, r.physDiff, r.unitName, r.avgOnhCost});
    return out;
}

QString BuildPage(const QList<CountRow>& rows, const bool (&visible)[kCountColumns]) {
    const QString title = HtmlEscape(Tr(862, QStringLiteral("Physical Inventory")));
    // The two-argument arg fills %1 and %2 in one pass, so a "%1" inside an item name in the body
    // is not replaced by the title.
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body><h1>%1</h1>%2"
                          "</body></html>")
        .arg(title, BuildBody(rows, visible));
}

int PostCounts(Db::Database& db, Services::IStockEngine& engine, int stockLocId, int invCatId, int workerId,
               QString* error) {
    int headerId = 0;
    QString failure;
    const bool ok = Db::TryInTransaction(
        db,
        [&]() -> bool {
            // Reset on each run, so that returning false below leaves 0 for the caller.
            headerId = 0;
            QList<Difference> diffs;
            {
                QSqlQuery q = Db::Sql::select(
                    db,
                    QStringLiteral("select item.itemid, item.physqty, invbalance.onhqty from item "
                                   "inner join invbalance on item.itemid=invbalance.itemid where item.isstockitem "
                                   "= '1' and not item.physqty is null and invbalance.stocklocid = :stocklocid") +
                        categoryCondition(invCatId) +
                        QStringLiteral("and invbalance.onhqty <> item.physqty order by item.itemid"),
                    ListParams(stockLocId, invCatId));
                while (q.next())
                    diffs.append({q.value(0).toInt(), q.value(1).toDouble() - q.value(2).toDouble()});
            }
            // Returning false with no failure message makes PostCounts return 0 below.
            if (diffs.isEmpty())
                return false; // nothing differs: no header, the counts stay
            headerId = Db::Sql::insertReturning(db,
                                                QStringLiteral("insert into InvUpdate (sdate,workerid) values (?,?) "
                                                               "returning invupdateid"),
                                                {QDateTime::currentDateTime(), workerId}, QStringLiteral("INVUPDATEID"))
                           .toInt();
            {
                // The engine works at the workstation's location; the scope puts it back whatever happens.
                POSUtils::StockLocationScope at(stockLocId);
                for (const Difference& d : diffs)
                    engine.AddInvChange(d.itemId, d.diff > 0 ? 0 : 7, d.diff, headerId, 0, QString(), QDateTime());
            }
            // Only items that had a count are emptied, and only in the chosen category when there
            // is one.
            QString clear =
                QStringLiteral("update Item set physqty=null where isstockitem = '1' and not physqty is null");
            Db::Params p;
            if (invCatId > 0) {
                clear += QStringLiteral(" and invcatid = :invcatid");
                p.add(QStringLiteral(":invcatid"), invCatId);
            }
            Db::Sql::exec(db, clear, p);
            return true;
        },
        &failure);
    if (ok)
        return headerId;
    // A failed run that left no message maps to 0, the same result as when nothing differs.
    if (failure.isEmpty())
        return 0;
    // The message is copied out only when the caller passed a place for it; the result is -1
    // either way.
    if (error)
        *error = failure;
    return -1;
}

} // namespace StockCount
