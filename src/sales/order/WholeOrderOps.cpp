/*
 * Carries out the whole-order database operations. RefundOrder reads a closed order's header,
 * lines and modifiers, then writes a mirrored open document. MergeOrder moves lines, payments,
 * account moves and loyalty points onto another open order and then deletes the emptied one.
 * MoveOrder changes one order's table, and OpenOrderAtTable looks up a merge target. Each writing
 * operation runs its body through Db::TryInTransaction, and woFail throws, so a condition the code
 * itself detects ends the transaction the same way a database error does, with its message passed
 * on through error.
 */
#include "sales/order/WholeOrderOps.h"

#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/orders/OrderNumbers.h"
#include "core/text/Tr.h"
#include "sales/order/OrderScreenLogic.h"

#include <QSqlQuery>
#include <stdexcept>
#include <vector>

namespace WholeOrderOps {

namespace {

// The SQL and fallback texts here are plain ASCII literals, so a Latin-1 conversion carries them
// unchanged.
QString wo(const char* text) { return QString::fromLatin1(text); }

// A failure of the operation's own making: its message ends the transaction like a database error.
[[noreturn]] void woFail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// A decimal column's value to write again: read exactly, negated on request; null stays null.
QVariant woDecimal(const QVariant& stored, bool negate) {
    // Both an invalid QVariant and a typed null are returned as they came, so a null price stays
    // null in the new row instead of becoming 0.
    if (stored.isNull() || !stored.isValid())
        return stored;
    const double value = Db::DecimalValue(stored);
    // A zero is returned as a plain 0.0 so that negation never writes -0.0: a free line with price
    // 0 is refunded at 0, while 4.50 becomes -4.50.
    if (value == 0)
        return 0.0;
    return negate ? -value : value;
}

// One source line as read before any insert; menuItemId becomes the refund link and is the key
// under which the line's modifiers are read.
struct RefundLine {
    QVariant menuItemId, itemId, price, qty, cost;
};

// One modifier row of a source line, copied under the refund line with its price negated.
struct RefundModifier {
    QVariant modifierId, price, qty, cost;
};

} // namespace

int RefundOrder(Db::Database& db, int orderId, int orderKind, int tableId, QString* error) {
    int newId = 0;
    const bool done = Db::TryInTransaction(
        db,
        [&] {
            QSqlQuery head = Db::Sql::select(
                db,
                wo("select tableid, persons, partscount, istaxfree, chit, orderdiscid, disctypeid, discount, "
                   "disc_perc, ordertypeid, clienttypeid, clienttypeno, clientid, invno from sorder where "
                   "orderid=:orderid"),
                {{wo("orderid"), orderId}});
            // A missing order throws before anything is inserted, with a message such as "Order 57
            // does not exist.".
            if (!head.next())
                woFail(Tr(9803, wo("Order %1 does not exist.")).arg(orderId));
            // Reads a named column of the header row; the values are copied as read except
            // discount, which goes through woDecimal unnegated, and invno, which is written as the
            // new document's refno.
            auto field = [&head](const char* name) { return Db::FieldValue(head, wo(name)); };
            // Read before the new row exists: the refunded order is only ever read.
            Db::Params copy{{wo("tableid"), field("tableid")},
                            {wo("persons"), field("persons")},
                            {wo("partscount"), field("partscount")},
                            {wo("istaxfree"), field("istaxfree")},
                            {wo("chit"), field("chit")},
                            {wo("orderdiscid"), field("orderdiscid")},
                            {wo("disctypeid"), field("disctypeid")},
                            {wo("discount"), woDecimal(field("discount"), false)},
                            {wo("disc_perc"), field("disc_perc")},
                            {wo("ordertypeid"), field("ordertypeid")},
                            {wo("clienttypeid"), field("clienttypeid")},
                            {wo("clienttypeno"), field("clienttypeno")},
                            {wo("clientid"), field("clientid")},
                            {wo("refno"), field("invno")}};
            // Lines are buffered and their query's scope closed before the first insert, so no
            // menuitem insert runs while a select on that table is still being iterated.
            std::vector<RefundLine> lines;
            {
                QSqlQuery q = Db::Sql::select(
                    db,
                    wo("select menuitemid, itemid, price, qty, cost from menuitem where orderid=:orderid "
                       "order by menuitemid"),
                    {{wo("orderid"), orderId}});
                // Ordered by menuitemid, so the refund lines are inserted in the source order's
                // line order.
                while (q.next())
                    lines.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
            }

            // InsertNewOrder supplies the new key; the copied header values are then written onto
            // that row by the update below, keyed by the orderid added to copy.
            newId = Order::InsertNewOrder(db, orderKind, tableId, 0);
            copy.add(wo("orderid"), newId);
            Db::Sql::exec(db,
                          wo("update sorder set tableid=:tableid, persons=:persons, partscount=:partscount, "
                             "istaxfree=:istaxfree, chit=:chit, orderdiscid=:orderdiscid, disctypeid=:disctypeid, "
                             "discount=:discount, disc_perc=:disc_perc, ordertypeid=:ordertypeid, "
                             "clienttypeid=:clienttypeid, clienttypeno=:clienttypeno, clientid=:clientid, "
                             "refno=:refno where orderid=:orderid"),
                          copy);

            // Each refund line keeps item and quantity, negates the price and keeps the cost. It
            // carries status kRefundedLineStatus and points back to both the source order and the
            // source line. For example, price 4.50 with qty 2 is written as -4.50 with qty 2.
            for (const RefundLine& line : lines) {
                // The refund line's key comes back from its own insert, for its modifiers.
                const QVariant refundLineId = Db::Sql::insertReturning(
                    db,
                    wo("insert into menuitem (orderid, itemid, price, qty, cost, refundorderid, refundmenuitemid, "
                       "status) values (:orderid, :itemid, :price, :qty, :cost, :refundorderid, :refundmenuitemid, "
                       ":status) returning menuitemid"),
                    {{wo("orderid"), newId},
                     {wo("itemid"), line.itemId},
                     {wo("price"), woDecimal(line.price, true)},
                     {wo("qty"), line.qty},
                     {wo("cost"), woDecimal(line.cost, false)},
                     {wo("refundorderid"), orderId},
                     {wo("refundmenuitemid"), line.menuItemId},
                     {wo("status"), kRefundedLineStatus}},
                    wo("MENUITEMID"));
                // The source line's modifiers are read by its own key and, like the lines, fully
                // buffered before inserting.
                std::vector<RefundModifier> modifiers;
                {
                    QSqlQuery q = Db::Sql::select(
                        db,
                        wo("select modifierid, price, qty, cost from menumod where menuitemid=:menuitemid "
                           "order by menumodid"),
                        {{wo("menuitemid"), line.menuItemId}});
                    while (q.next())
                        modifiers.push_back({q.value(0), q.value(1), q.value(2), q.value(3)});
                }
                // Each modifier goes under the refund line's returned key, price negated and cost
                // kept: 0.80 becomes -0.80.
                for (const RefundModifier& mod : modifiers)
                    Db::Sql::exec(db,
                                  wo("insert into menumod (menuitemid, modifierid, price, qty, cost) values "
                                     "(:menuitemid, :modifierid, :price, :qty, :cost)"),
                                  {{wo("menuitemid"), refundLineId},
                                   {wo("modifierid"), mod.modifierId},
                                   {wo("price"), woDecimal(mod.price, true)},
                                   {wo("qty"), mod.qty},
                                   {wo("cost"), woDecimal(mod.cost, false)}});
            }
        },
        error);
    // newId may already hold the inserted id when a later statement failed, so the result is
    // chosen by done, giving 0 whenever the transaction did not complete.
    return done ? newId : 0;
}

int OpenOrderAtTable(Db::Database& db, int tableId, int orderKind, int exceptOrderId) {
    // Status 0 is the open state, as MergeOrder checks it. "first 1" with "order by sdate desc"
    // keeps only the newest match, and orderid<> leaves the caller's own order out.
    return Db::Sql::value(db,
                          wo("select first 1 orderid from SOrder where tableid=:tableid and status=0 and "
                             "ordertype=:ordertype and orderid<>:orderid order by sdate desc"),
                          {{wo("tableid"), tableId}, {wo("ordertype"), orderKind}, {wo("orderid"), exceptOrderId}})
        .toInt();
}

bool MergeOrder(Db::Database& db, int orderId, int targetOrderId, QString* error) {
    // Cleared first, so that a false return with an empty error means the final DeleteOrder
    // refused, as opposed to a failure with a message.
    if (error)
        error->clear();
    return Db::TryInTransaction(
        db,
        [&] {
            // Both held until the commit: no till closes either while the lines and payments move.
            auto stillOpen = [&db](int id) {
                // The select locks the row until the transaction ends; a row that is missing
                // counts as not open, the same as a nonzero status.
                QSqlQuery q = Db::Sql::select(db, wo("select status from SOrder where orderid=:orderid with lock"),
                                              {{wo("orderid"), id}});
                return q.next() && q.value(0).toInt() == 0;
            };
            // The target is checked first, so when both orders are gone the message names the
            // destination table.
            if (!stillOpen(targetOrderId))
                woFail(Tr(9804, wo("The order at the destination table has been closed or deleted meanwhile.")));
            if (!stillOpen(orderId))
                woFail(Tr(9805, wo("This order has been closed or deleted on another workstation meanwhile.")));
            const Db::Params moved{{wo("neworderid"), targetOrderId}, {wo("oldorderid"), orderId}};
            Db::Sql::exec(db, wo("update menuitem set orderid=:neworderid where orderid=:oldorderid"), moved);
            // Only payments with paidforid 0 or 1 move; rows with any other paidforid stay on
            // orderId.
            Db::Sql::exec(db,
                          wo("update OrderPmnt set orderid=:neworderid where orderid=:oldorderid and "
                             "(OrderPmnt.paidforid=0 or OrderPmnt.paidforid=1)"),
                          moved);
            // The account moves and spent points belong to the payments just moved: they follow them, so
            // that deleting the emptied order takes nothing off the client's balance and a payment
            // removed later on the target finds its points.
            Db::Sql::exec(db,
                          wo("update ClientAccount set moveorderid=:neworderid where moveorderid=:oldorderid and "
                             "movetypeid=0"),
                          moved);
            // Every loyalty-point row of the order moves, while only ClientAccount rows with
            // movetypeid 0 were moved above.
            Db::Sql::exec(db, wo("update LoyaltyPoint set orderid=:neworderid where orderid=:oldorderid"), moved);
            // Joins this transaction; when it refuses it has shown why, and everything above is undone.
            return DBLogic::DeleteOrder(db, orderId);
        },
        error);
}

bool MoveOrder(Db::Database& db, int orderId, int tableId, QString* error) {
    return Db::TryInTransaction(
        db,
        [&] {
            // exec's count of updated rows must be exactly 1; 0 means the order row is gone, and
            // the transaction is ended with the same message as MergeOrder uses.
            if (Db::Sql::exec(db, wo("update SOrder set tableid=:tableid where orderid=:orderid"),
                              {{wo("tableid"), tableId}, {wo("orderid"), orderId}}) != 1)
                woFail(Tr(9805, wo("This order has been closed or deleted on another workstation meanwhile.")));
        },
        error);
}

} // namespace WholeOrderOps
