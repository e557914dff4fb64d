/*
 * Puts an item on the order screen's current order, and changes the modifier lines and hostess of
 * a line. AddItemToOrder runs its steps in a fixed order. First come the screen refusals and the
 * clock-in offer, the item's row, and, when the inventory module is used, the stock check and the
 * serial number or expiry date. Then the line itself goes in through POSUtils::AddToOrderById
 * under the screen's lock, followed by the gift card, modifier, hostess, price and note prompts,
 * the order type, the worker log and the refresh. The id of the line just added is kept in file
 * state so that ShowChooseModifiers can fall back on it.
 */
#include "core/orders/AddItem.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/orders/OrderLines.h"
#include "core/orders/OrderNumbers.h"
#include "core/prefs/Prefs.h"
#include "core/services/OrderPosting.h"
#include "core/services/OrderPrompts.h"
#include "core/services/OrderScreen.h"
#include "core/services/StockEngine.h"
#include "core/services/WorkerLogger.h"
#include "core/state/Flavour.h"
#include "core/text/Tr.h"
#include "core/worklog/WorkerLog.h"

namespace DBLogic {

using Db::Sql::exec;

namespace {

// Set only after a line went in, whether merged into an existing line or new; it stays 0 until
// then. LastAddedLineId reads it, and so does ShowChooseModifiers when the shared line query gives
// no line.
int g_lastAddedLineId = 0;

// Turns a Latin-1 literal into a QString for the SQL texts, the parameter names and the
// untranslated message texts below.
QString Ai(const char* text) { return QString::fromLatin1(text); }

// Stock change types the serial-number and expiry-date checks are asked with.
constexpr int kChangeSale = 8;
constexpr int kChangeRefund = 4;

// The stock refusals and the reorder warning of a sale. False when the sale is refused.
bool checkStock(Db::Database& db, const POSUtils::OrderItemRow& item, double qty) {
    const auto prefs = Preferences::Prefs();
    auto& prompts = Services::OrderPrompts();
    std::unique_ptr<Services::IStockEngine> engine = Services::StockEngineMaker()(db);
    // The on-hand quantity comes from a stock engine made for this database; newOnHand is what
    // would remain after this sale.
    const double onHand = engine->OnHandQty(item.itemId);
    const double newOnHand = onHand - qty;
    // With zero-stock selling off, on hand 0 or less refuses any quantity. On hand 5 with quantity
    // 6 (new on hand -1) is refused and the current quantity is shown. On hand 5 with quantity 3
    // passes.
    if (!prefs->AllowSellWithZeroQty) {
        if (onHand <= 0) {
            prompts.Error(Tr(800, Ai("Cannot add item to order because on hand quantity of item is zero")));
            return false;
        }
        if (newOnHand < 0) {
            prompts.Error(
                Tr(5502, Ai("Cannot add item to order because on hand quantity of item will be less than zero.")) +
                Ai("\n\n") + Tr(5503, Ai("Current on hand quantity:")) + Ai(" ") + POSUtils::FormatQty(onHand));
            return false;
        }
    }
    // The item's own reorder point wins; the preference's default is used only when the item has
    // none (0 or less).
    double reorderPoint = item.reorderPoint;
    if (reorderPoint <= 0 && prefs->DefaultReorderPoint > 0)
        reorderPoint = prefs->DefaultReorderPoint;
    // The warning also fires when the new on-hand quantity equals the point: with point 4, on hand
    // 6 and quantity 2 it shows. It only informs, so the sale still goes through, and it shows
    // even when zero-stock selling is allowed.
    if (reorderPoint > 0 && !(newOnHand > reorderPoint)) {
        prompts.Information(Tr(5504, Ai("New on hand quantity is less than reorder point.")) + Ai("\n\n") +
                            Tr(5503, Ai("Current on hand quantity:")) + Ai(" ") + POSUtils::FormatQty(onHand) +
                            Ai("\n") + Tr(5505, Ai("Quantity on order:")) + Ai(" ") + POSUtils::FormatQty(qty) +
                            Ai("\n") + Tr(5506, Ai("New on hand quantity:")) + Ai(" ") +
                            POSUtils::FormatQty(newOnHand) + Ai("\n") + Tr(5507, Ai("Reorder point:")) + Ai(" ") +
                            POSUtils::FormatQty(reorderPoint));
    }
    return true;
}

// The earliest expiry date of the item that still has stock, over all stock locations.
QDateTime earliestExpiryInStock(Db::Database& db, int itemId) {
    // Grouping by date and keeping the dates whose summed change is positive leaves only the dates
    // still in stock across all locations. Ordering by date makes the first row the earliest, and
    // no such date gives an invalid QDateTime.
    QSqlQuery q = Db::Sql::select(db,
                                  Ai("select expdate from InvChange where itemid = :itemid and expdate is not null "
                                     "group by expdate having sum(qty) > 0 order by expdate"),
                                  {{Ai("itemid"), itemId}});
    return q.next() ? q.value(0).toDateTime() : QDateTime();
}

} // namespace

int LastAddedLineId() { return g_lastAddedLineId; }

int AddItemToOrder(Db::Database& db, int itemId, double qty, double price) {
    auto& screen = Services::OrderScreen();
    auto& prompts = Services::OrderPrompts();
    const auto prefs = Preferences::Prefs();

    // The order is made before the enable checks, so a screen with no order gets one even when the
    // add is then refused.
    if (screen.OrderId() == 0)
        screen.MakeNewOrder(0);
    if (!screen.AddToOrderEnabled() || !screen.CanChangeItems() || screen.OrderIsClosed())
        return -1;
    // The clock-in offer comes after the screen refusals, so an add refused there never offers it.
    Services::ClockIn().AskClockIn();

    // A missing item adds nothing; AddToOrderById reads the same row again for its own checks.
    const auto item = POSUtils::LoadOrderItem(db, itemId);
    if (!item)
        return -1;
    QString serialNo;
    QDateTime expDate;
    // A negative quantity is a return: it brings stock back, so it is never refused for want of stock.
    const bool isReturn = qty < 0;
    if (prefs->UseInventoryModule) {
        if (item->isStockItem && !isReturn && !checkStock(db, *item, qty))
            return -1;
        if (POSUtils::ProductFlavour() == 1 || POSUtils::ProductFlavour() == 3) { // retail
            const int changeType = isReturn ? kChangeRefund : kChangeSale;
            // A serialized item takes precedence over an expiry date: an item with both is asked
            // only for its serial number.
            if (item->serialized) {
                const auto number = prompts.AskSerialNumber(itemId, changeType);
                // Cancelling the serial number prompt, or the date prompt below, adds nothing.
                if (!number)
                    return -1;
                serialNo = *number;
                qty = isReturn ? -1.0 : 1.0; // one numbered piece, sold or taken back
            } else if (item->hasExpDate) {
                // With automatic selection no prompt is shown: the earliest date still in stock is
                // used.
                if (prefs->AutoSelectExpItems) {
                    expDate = earliestExpiryInStock(db, itemId);
                    if (!expDate.isValid())
                        prompts.Error(Tr(5508, Ai("Item with expiration date not found")));
                } else {
                    const auto date = prompts.AskExpirationDate(itemId, changeType);
                    if (!date)
                        return -1;
                    expDate = *date;
                }
            }
        }
    }

    // The order id is read once after the prompts, so the lock, the gift card, the log and the
    // check after the card chooser all use the same order.
    const int orderId = screen.OrderId();
    // The order row is locked while the line goes in: a close, divide or move of another till either
    // finished first (the screen refuses) or waits until this line is committed.
    const int lineId = screen.AddLineLocked(
        [&] { return POSUtils::AddToOrderById(db, orderId, itemId, true, qty, serialNo, expDate, price); });
    // AddToOrderById returns -1 when adding is disabled or the item is gone. A merge into an
    // existing line returns that line's id, and that line then goes through the prompts below just
    // like a new one.
    if (lineId <= 0)
        return -1;
    g_lastAddedLineId = lineId;

    // The card chooser gets the line now: a card confirmed later still lands on this line.
    if (prefs->UseGiftCards && item->itemType == POSUtils::kItemGiftCard) {
        prompts.ChooseGiftCard(orderId, lineId);
        // If the card chooser left the screen on another order, the screen is set back to the
        // order the line went on.
        if (screen.OrderId() != orderId)
            screen.SetOrderId(orderId);
    }
    // Modifiers, hostess, price and note are asked in this order, each only when the item or a
    // preference asks for it.
    if (item->hasModCat)
        ShowChooseModifiers(db);
    if (item->chooseHostess)
        ChooseHostess(db, lineId);
    if (item->askForPrice)
        POSUtils::AskForPrice(db, lineId);
    if (prefs->AskForItemNote)
        POSUtils::EditMenuItemNote(db, lineId);
    // The order type is set again only for plain orders (not quotes), and only under the automatic
    // order type or ticket preference.
    if (screen.OrderKind() == POSUtils::kKindOrder && (prefs->AutoSelectOrderType || prefs->UseTickets))
        screen.SetOrderType(screen.OrderTypeId());

    // The order number is looked up only for the log text; quotes are logged under an event of
    // their own.
    const QString number = QString::number(GetOrderNo(db, orderId));
    if (screen.OrderKind() != POSUtils::kKindQuote)
        Services::WorkerLogger().LogEvent(WorkerLog::kAddedItemToOrder,
                                          Ai("Added item ") + item->name + Ai(" to order # ") + number);
    else
        Services::WorkerLogger().LogEvent(WorkerLog::kAddedItemToQuote,
                                          Ai("Added item ") + item->name + Ai(" to quote # ") + number);
    // RefreshOrder reopens the shared line query first, so the reopened lines include the new one
    // before the screen scrolls.
    POSUtils::RefreshOrder();
    screen.ScrollToLastLine();
    return lineId;
}

void ShowChooseModifiers(Db::Database&) {
    // The line comes from the shared order query when the data module's connection is open, else
    // from the last added line.
    const int orderId = Services::OrderScreen().OrderId();
    int lineId = 0;
    // Without a data module or an open connection, the shared query is left alone and the line id
    // stays 0.
    if (HasDataModule() && frmDM().co().isOpen()) {
        // The chooser works on the shared lines and their modifier sets, which follow the current line.
        auto& lines = frmDM().qryOrder;
        lines.close();
        lines.setParam(Ai("orderid"), orderId);
        lines.open();
        // The last row of the reopened query is taken as the line; an order with no lines leaves
        // the id at 0.
        if (lines.last())
            lineId = lines.value(Ai("menuitemid")).toInt();
        // The bill lines may have taken the modifier set over; it follows the order's lines again.
        if (frmDM().tblOrderMod.master() != &lines) {
            frmDM().tblOrderMod.close();
            frmDM().tblOrderMod.setMaster(&lines);
            frmDM().tblOrderMod.open();
        }
    }
    if (lineId == 0) // an item with modifiers is never merged: the line just added is the one
        lineId = g_lastAddedLineId;
    Services::OrderPrompts().ChooseModifiers(orderId, lineId);
}

int ChooseHostess(Db::Database& db, int lineId) {
    // The worker on the current row of the chooser query, when that query is open and positioned,
    // is offered as the preselected choice.
    int preselected = 0;
    if (HasDataModule()) {
        auto& workers = frmDM().qryChooseWorker;
        if (workers.isOpen() && workers.currentRow() >= 0)
            preselected = workers.value(Ai("workerid")).toInt();
    }
    const auto chosen = Services::OrderPrompts().ChooseWorker(2, preselected);
    if (!chosen)
        return 0;
    // Line id 0 asks only for a worker id; any other id stores the chosen worker as that line's
    // hostess.
    if (lineId != 0)
        exec(db, Ai("update MenuItem set hostessid=:hostessid where menuitemid=:menuitemid"),
             {{Ai("hostessid"), *chosen}, {Ai("menuitemid"), lineId}});
    return *chosen;
}

int AddMenuMod(Db::Database& db, int lineId, int modifierId, int qty, double price) {
    // The new row's id comes back through the RETURNING clause, read under its upper-case field
    // name.
    return Db::Sql::insertReturning(
               db,
               Ai("INSERT INTO MenuMod (menuitemid, modifierid, price, qty) VALUES (:menuitemid, "
                  ":modifierid, :price, :qty) RETURNING menumodid"),
               {{Ai("menuitemid"), lineId}, {Ai("modifierid"), modifierId}, {Ai("price"), price}, {Ai("qty"), qty}},
               Ai("MENUMODID"))
        .toInt();
}

void SetMenuModQty(Db::Database& db, int menuModId, int qty) {
    // Sets the quantity outright; an id with no row updates nothing and reports nothing.
    exec(db, Ai("UPDATE MenuMod set qty=:qty where menumodid=:menumodid"),
         {{Ai("qty"), qty}, {Ai("menumodid"), menuModId}});
}

bool DecMenuModQty(Db::Database& db, int menuModId) {
    // An invalid value means there is no row with that id, so the function returns false and
    // changes nothing.
    const QVariant qty =
        Db::Sql::value(db, Ai("select qty from MenuMod where menumodid=:menumodid"), {{Ai("menumodid"), menuModId}});
    if (!qty.isValid())
        return false;
    // A quantity of 1 (or anything below 2) deletes the row instead of leaving it at 0; a quantity
    // of 3 becomes 2.
    if (qty.toInt() < 2)
        exec(db, Ai("delete from MenuMod where menumodid=:menumodid"), {{Ai("menumodid"), menuModId}});
    else
        exec(db, Ai("update MenuMod set qty=qty-1 where menumodid=:menumodid"), {{Ai("menumodid"), menuModId}});
    return true;
}

} // namespace DBLogic
