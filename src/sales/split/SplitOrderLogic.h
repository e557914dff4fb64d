#pragma once
// Splitting an order: chosen lines, or part of their quantity, move from the order on screen to a new
// order of the same table, so that each can be paid on its own. No widgets: the Split Order window
// shows the two line lists and hands the chosen line to these moves, and tests run them headless.
//
// Every move is one transaction (POSUtils::MoveOrderLine). At the end an empty new order is deleted
// and the stored header totals of the orders left are recomputed and saved, so the order list and the
// reports never show the figures of before the split.

#include "core/db/DataSet.h"
#include "sales/totals/OrderTotalsCalc.h"

#include <QList>
#include <QString>
#include <functional>

namespace Db {
class Database;
}

namespace SplitOrder {

// The lines of one order (:orderid) with their item and its category, in line order. Modifier lines
// live in MenuMod, so they travel with their line and never show as lines of their own.
QString LinesSql();

// What a one-step move (">" or "<") takes of a line: one, or the whole line when it holds 1 or less
// (weighed goods), so that no line ever goes below zero.
double OneStepQty(double lineQty);

// Recomputes the totals of each order from the database and writes them to its SOrder row (the
// figures the order screen's header save writes), all in one transaction joining the caller's.
// Orders that no longer exist are skipped. False with the database's message in error.
bool SaveHeaderTotals(Db::Database& db, const QList<int>& orderIds, const Totals::TotalsSettings& settings,
                      QString* error = nullptr);

class TSplitOrderLogic {
public:
    TSplitOrderLogic(Db::Database& db, int sourceOrderId);

    // Makes the new order (through the order screen, which makes it its current one) and gives its id;
    // 0 when it could not be made (the maker has said why).
    std::function<int()> makeNewOrder;

    int SourceOrderId() const { return m_source; }
    int NewOrderId() const { return m_new; }

    // Opens the left list on the source order, makes the new order and opens the right list on it.
    // False when the new order could not be made: nothing is to be split then.
    bool Begin();

    // The moves of the four buttons, on the line chosen in the list they move from (0: none chosen).
    // True when something moved; both lists are reopened after each move.
    bool MoveOneRight(int lineId);
    bool MoveAllRight(int lineId);
    bool MoveOneLeft(int lineId);
    bool MoveAllLeft(int lineId);

    // The end of the split: the lists close, an empty new order is deleted, and the header totals of
    // the orders left are saved. False when the totals could not be saved (a message was shown).
    bool Finish(const Totals::TotalsSettings& settings);
    bool NewOrderDeleted() const { return m_newDeleted; }

    Db::DataSet qryOriginal, qryNew;

private:
    bool move(int fromOrder, int lineId, int toOrder, bool whole);
    void reopen();
    int lineCount(int orderId) const;

    Db::Database& m_db;
    int m_source = 0;
    int m_new = 0;
    bool m_newDeleted = false;
};

} // namespace SplitOrder
