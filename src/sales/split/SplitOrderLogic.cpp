/*
 * Holds the state of one split, meaning the source and new order ids and the two line datasets,
 * and moves lines between the two orders in the database. Begin must run first: it opens the left
 * list and asks makeNewOrder for the new order, and until then every move refuses. Each move reads
 * the line's stored quantity, moves all of it or one step through MoveOrderLine, and reopens both
 * lists. Finish closes the lists, deletes the new order if it was left empty and saves the header
 * totals of the orders that remain. The divide code also uses SaveHeaderTotals.
 */
#include "sales/split/SplitOrderLogic.h"

#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/orders/OrderLines.h"
#include "core/orders/OrderNumbers.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "sales/totals/OrderTotalsLoad.h"

namespace SplitOrder {

namespace {
QString sol(const char* text) { return QString::fromLatin1(text); }

// The dataset is closed first so that the new orderid parameter takes effect when it opens again.
void openLines(Db::DataSet& lines, int orderId) {
    lines.close();
    lines.setParam(sol("orderid"), orderId);
    lines.open();
}
} // namespace

QString LinesSql() {
    return sol("SELECT Item.itemid, Item.name, MenuItem.price, MenuItem.qty, MenuItem.menuitemid, SOrder.subtotal, "
               "SOrder.tax, SOrder.tips, SOrder.total, SOrder.tax_perc, SOrder.tips_perc, SOrder.orderid, "
               "Item.itemcatid, ItemCat.name as catname, Item.nontaxable "
               "FROM ((MenuItem INNER JOIN Item ON MenuItem.itemid = Item.itemid) "
               "LEFT JOIN ItemCat ON Item.itemcatid = ItemCat.itemcatid) "
               "INNER JOIN SOrder ON MenuItem.orderid = SOrder.orderid "
               "WHERE SOrder.orderid = :orderid ORDER BY MenuItem.menuitemid");
}

// For example, 3 gives 1, 0.4 gives 0.4 and 1 gives 1.
double OneStepQty(double lineQty) { return lineQty <= 1.0 ? lineQty : 1.0; }

bool SaveHeaderTotals(Db::Database& db, const QList<int>& orderIds, const Totals::TotalsSettings& settings,
                      QString* error) {
    // All orders are saved in one transaction, so a failure on the second order leaves the first
    // unsaved as well.
    return Db::TryInTransaction(
        db,
        [&] {
            for (int id : orderIds) {
                const POSUtils::OrderTotals t = Totals::CalcOrderTotals(db, id, settings).totals;
                // The discount rate is stored as a percent: a rate of 0.1 is written as 10.
                Db::Sql::exec(
                    db,
                    sol("UPDATE SOrder SET subtotal = ?, discount = ?, disc_perc = ?, disctypeid = ?, tax = ?, "
                        "tax2 = ?, tax3 = ?, tax4 = ?, tax5 = ?, tax6 = ?, taxabletotal = ?, taxabletotal2 = ?, "
                        "taxabletotal3 = ?, taxabletotal4 = ?, taxabletotal5 = ?, taxabletotal6 = ?, tips = ?, "
                        "tips_perc = ?, total = ?, points = ? WHERE orderid = ?"),
                    {t.OrderSubtotal,   t.DiscountAmount,  t.DiscountRate * 100.0,
                     t.DiscountType,    t.OrderTax[0],     t.OrderTax[1],
                     t.OrderTax[2],     t.OrderTax[3],     t.OrderTax[4],
                     t.OrderTax[5],     t.OrderTaxable[0], t.OrderTaxable[1],
                     t.OrderTaxable[2], t.OrderTaxable[3], t.OrderTaxable[4],
                     t.OrderTaxable[5], t.OrderTips,       t.OrderTipsPercent,
                     t.OrderTotal,      t.OrderPoints,     id});
            }
        },
        error);
}

TSplitOrderLogic::TSplitOrderLogic(Db::Database& db, int sourceOrderId)
    : qryOriginal(db, sol("qryOriginal")), qryNew(db, sol("qryNew")), m_db(db), m_source(sourceOrderId) {
    // Both lists share the same SQL and settings; only the orderid parameter set in openLines
    // tells them apart.
    for (Db::DataSet* lines : {&qryOriginal, &qryNew}) {
        lines->setSql(LinesSql());
        lines->setReadOnly(true);
        lines->setOpenFetch(256); // an order's lines are read in one go and shown at once
    }
}

bool TSplitOrderLogic::Begin() {
    openLines(qryOriginal, m_source);
    // With no maker set, made is 0 and Begin refuses.
    const int made = makeNewOrder ? makeNewOrder() : 0;
    // A maker that failed leaves the screen on the source order: splitting into it would move nothing.
    if (made <= 0 || made == m_source)
        return false;
    // m_new is set only here. While it stays 0, move refuses and reopen leaves the right list
    // alone.
    m_new = made;
    openLines(qryNew, m_new);
    return true;
}

int TSplitOrderLogic::lineCount(int orderId) const {
    return Db::Sql::value(m_db, sol("select count(*) from MenuItem where orderid = :orderid"),
                          {{sol("orderid"), orderId}})
        .toInt();
}

bool TSplitOrderLogic::move(int fromOrder, int lineId, int toOrder, bool whole) {
    // A line id of 0, meaning none chosen, or a split that never began moves nothing.
    if (lineId <= 0 || m_new <= 0)
        return false;
    int moved = -1;
    try {
        // The quantity as stored, so that a whole move is seen as one and moves the row itself.
        const QVariant qty =
            Db::Sql::value(m_db, sol("select qty from MenuItem where menuitemid = :menuitemid and orderid = :orderid"),
                           {{sol("menuitemid"), lineId}, {sol("orderid"), fromOrder}});
        // The query also filters on fromOrder, so an id that is not in that order finds nothing. A
        // null or zero quantity moves nothing either.
        if (qty.isValid() && !qty.isNull()) {
            const double lineQty = qty.toDouble();
            if (lineQty > 0)
                moved =
                    POSUtils::MoveOrderLine(m_db, fromOrder, lineId, toOrder, whole ? lineQty : OneStepQty(lineQty));
        }
    } catch (const Db::SqlError& e) {
        // A database error is shown here rather than passed on. moved stays at -1, so the move
        // reports false.
        Services::Prompt().error(QString(), Tr(10001, sol("The line could not be moved; nothing was changed:")) +
                                                QLatin1Char('\n') + e.message());
    }
    // Both lists are reopened even after a failure, so they show what the database now holds.
    reopen();
    return moved > 0;
}

bool TSplitOrderLogic::MoveOneRight(int lineId) { return move(m_source, lineId, m_new, false); }
bool TSplitOrderLogic::MoveAllRight(int lineId) { return move(m_source, lineId, m_new, true); }
bool TSplitOrderLogic::MoveOneLeft(int lineId) { return move(m_new, lineId, m_source, false); }
bool TSplitOrderLogic::MoveAllLeft(int lineId) { return move(m_new, lineId, m_source, true); }

void TSplitOrderLogic::reopen() {
    openLines(qryOriginal, m_source);
    if (m_new > 0)
        openLines(qryNew, m_new);
}

bool TSplitOrderLogic::Finish(const Totals::TotalsSettings& settings) {
    qryOriginal.close();
    qryNew.close();
    QList<int> orders{m_source};
    if (m_new > 0) {
        // The new order is deleted only when it has no lines left.
        if (lineCount(m_new) == 0)
            m_newDeleted = DBLogic::DeleteOrder(m_db, m_new);
        // When the new order kept lines, or its deletion failed, its totals are saved too. For
        // example, source 10 and new 11 with lines saves both, while an emptied and deleted 11
        // saves only 10.
        if (!m_newDeleted)
            orders.append(m_new);
    }
    QString error;
    // On success nothing is shown. On failure the database's message follows the translated text
    // on a new line.
    if (SaveHeaderTotals(m_db, orders, settings, &error))
        return true;
    Services::Prompt().error(QString(), Tr(10002, sol("The totals of the split orders could not be saved:")) +
                                            QLatin1Char('\n') + error);
    return false;
}

} // namespace SplitOrder
