/*
 * Reads, adds, changes, moves and removes order lines (MenuItem rows) and their modifier rows
 * (MenuMod), with small helpers for the order screen. AddToOrderById either raises the quantity of
 * an existing line of the item or inserts a new line priced from the item, its schedule and the
 * order's price level, then shows the pole message. Removal and the partial move both go through
 * lowerLine, which lowers or deletes a line inside a transaction and logs the removal.
 * RefreshOrder reopens the shared line query and has the screen redo its buttons and totals. The
 * prompting helpers write only after their prompt returned a value.
 */
#include "core/orders/OrderLines.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/money/CurrentPrice.h"
#include "core/money/Money.h"
#include "core/orders/PreparedSql.h"
#include "core/prefs/Prefs.h"
#include "core/services/OrderPrompts.h"
#include "core/services/OrderScreen.h"
#include "core/services/PoleDisplay.h"
#include "core/services/WorkerLogger.h"
#include "core/state/LogOnState.h"
#include "core/text/Tr.h"
#include "core/worklog/WorkerLog.h"

namespace POSUtils {

using Db::Params;
using Db::Sql::exec;
using Db::Sql::select;
using Db::Sql::value;

namespace {

// Turns a Latin-1 literal into a QString for the SQL texts and parameter names.
QString Ol(const char* text) { return QString::fromLatin1(text); }

// A line as the removal and the move need it.
struct LineRow {
    // The line's current quantity; compared with the asked quantity, it decides between lowering
    // the line, deleting it or moving it whole.
    double qty = 0.0;
    // The line's status. Removal without force needs kLineNew, unless the preference allows
    // removing notified lines.
    int status = 0;
    int itemId = 0;
    QString itemName;
    int itemType = 0;
    // True when the item has a modifier category, so a partial move copies the line's modifier
    // rows.
    bool hasModCat = false;
    int orderNo = 0;
    // The kind of the owning order; quotes get their own removal event in the log.
    int orderKind = kKindOrder;
};

// Both ids must match, so the id of a line on another order gives no row and the caller refuses.
std::optional<LineRow> loadLine(Db::Database& db, int orderId, int lineId) {
    QSqlQuery q =
        select(db,
               Ol("select MenuItem.qty, MenuItem.status, Item.itemid, Item.name, Item.itemtype, Item.modcatid, "
                  "SOrder.orderno, SOrder.ordertype from MenuItem "
                  "inner join Item on Item.itemid = MenuItem.itemid "
                  "inner join SOrder on SOrder.orderid = MenuItem.orderid "
                  "where MenuItem.menuitemid = :menuitemid and MenuItem.orderid = :orderid"),
               {{Ol("menuitemid"), lineId}, {Ol("orderid"), orderId}});
    if (!q.next())
        return std::nullopt;
    LineRow r;
    r.qty = q.value(0).toDouble();
    r.status = q.value(1).toInt();
    r.itemId = q.value(2).toInt();
    r.itemName = Db::FieldValue(q, 3).toString();
    r.itemType = q.value(4).toInt();
    r.hasModCat = !q.value(5).isNull();
    r.orderNo = q.value(6).toInt();
    r.orderKind = q.value(7).toInt();
    return r;
}

// Lowers or deletes the line (the caller has checked the screen and the rights) and logs it.
void lowerLine(Db::Database& db, int lineId, const LineRow& line, double qty) {
    const auto prefs = Preferences::Prefs();
    Db::Transaction tx(db);
    // When more remains than is removed, the line is lowered: 3 less 1 leaves 2. Removing 3 or
    // more of 3 deletes the line.
    if (line.qty - qty > 0) {
        SetLineQty(db, lineId, line.qty - qty);
    } else {
        // The modifier lines go with their line: left behind they would belong to no line.
        exec(db, Ol("delete from MenuMod where menuitemid = :menuitemid"), {{Ol("menuitemid"), lineId}});
        exec(db, Ol("DELETE FROM MenuItem WHERE menuitemid = :menuitemid"), {{Ol("menuitemid"), lineId}});
        // Deleting a gift card line makes its card unsold again (no sales date, no line), so the
        // card can be sold on another line.
        if (prefs->UseGiftCards && line.itemType == kItemGiftCard)
            exec(db, Ol("update giftcard set sdate=null, soitemid=null where soitemid=:soitemid"),
                 {{Ol("soitemid"), lineId}});
    }
    if (line.orderKind != kKindQuote)
        Services::WorkerLogger().LogEvent(WorkerLog::kRemovedItemFromOrder, Ol("Removed item ") + line.itemName +
                                                                                Ol(" from order # ") +
                                                                                QString::number(line.orderNo));
    else
        Services::WorkerLogger().LogEvent(WorkerLog::kRemovedItemFromQuote, Ol("Removed item ") + line.itemName +
                                                                                Ol(" from quote # ") +
                                                                                QString::number(line.orderNo));
    tx.commit();
}

} // namespace

// The column order of the select is the index order read below: adding a column means shifting
// every index after it.
std::optional<OrderItemRow> LoadOrderItem(Db::Database& db, int itemId) {
    const QVariantList v = OrderSql::row(db,
                                         Ol("select name, price, modcatid, choosehostess, askforprice, usepricesched, "
                                            "serialized, hasexpdate, itemtype, isstockitem, ropoint from Item where "
                                            "itemid = :itemid"),
                                         {{Ol("itemid"), itemId}});
    if (v.isEmpty())
        return std::nullopt;
    OrderItemRow r;
    r.itemId = itemId;
    r.name = v[0].toString();
    r.price = Db::DecimalValue(v[1]);
    r.hasModCat = !v[2].isNull();
    r.chooseHostess = DM::GetFlag(v[3]);
    r.askForPrice = DM::GetFlag(v[4]);
    r.usePriceSched = DM::GetFlag(v[5]);
    r.serialized = DM::GetFlag(v[6]);
    r.hasExpDate = DM::GetFlag(v[7]);
    r.itemType = v[8].toInt();
    r.isStockItem = DM::GetFlag(v[9]);
    r.reorderPoint = v[10].toDouble();
    return r;
}

int AddToOrderById(Db::Database& db, int orderId, int itemId, bool onlyNew, double qty, const QString& serialNo,
                   const QDateTime& expDate, double price) {
    // The screen's enable flag is checked here too, so direct callers are refused the same way.
    if (!Services::OrderScreen().AddToOrderEnabled())
        return -1;
    const auto item = LoadOrderItem(db, itemId);
    if (!item)
        return -1;
    const auto prefs = Preferences::Prefs();

    // Any per-line choice (modifiers, hostess, typed or scheduled price, serial number, expiry
    // date, gift card) keeps each add as a line of its own; only items without these can merge
    // into an existing line.
    const bool mergeable = prefs->GroupSameItems && !item->hasModCat && !item->chooseHostess && !item->askForPrice &&
                           !item->usePriceSched && !item->serialized && !item->hasExpDate &&
                           item->itemType != kItemGiftCard;
    if (mergeable) {
        // The order's few lines of the item, through the order index; the first of them is taken here
        // (an ORDER BY on the key would walk the key index of the whole table instead).
        const QString sql = onlyNew
                                ? Ol("select menuitemid from MenuItem where orderid = :orderid and itemid = :itemid "
                                     "and status = 0")
                                : Ol("select menuitemid from MenuItem where orderid = :orderid and itemid = :itemid");
        QVariant candidate;
        for (const QVariant& line : OrderSql::column(db, sql, {{Ol("orderid"), orderId}, {Ol("itemid"), itemId}})) {
            if (!candidate.isValid() || line.toInt() < candidate.toInt())
                candidate = line;
        }
        // A null id from the column also counts as no candidate and falls through to a new line.
        if (candidate.isValid() && !candidate.isNull()) {
            // A relative update: another till adding to the same order cannot lose this quantity.
            OrderSql::exec(db, Ol("UPDATE MenuItem SET qty = qty + :qty WHERE menuitemid = :menuitemid"),
                           {{Ol("qty"), qty}, {Ol("menuitemid"), candidate}});
            // A merge returns before the price and pole steps, so the line keeps its existing
            // price and no pole message is shown.
            return candidate.toInt();
        }
    }

    // A price of 0 means the item's own price. It is replaced by the scheduled price when the item
    // uses a schedule, then reduced by the order's price level.
    if (price == 0.0) {
        price = item->price;
        if (item->usePriceSched)
            price = CurrentPrice(db, itemId, false, item->price);
        if (prefs->UsePriceLevels) {
            const int level = OrderSql::value(db, Ol("select pricelevelid from SOrder where orderid=:orderid"),
                                              {{Ol("orderid"), orderId}})
                                  .toInt();
            if (level != 0) {
                const QVariant markdown =
                    OrderSql::value(db, Ol("select markdown from PriceLevel where pricelevelid=:pricelevelid"),
                                    {{Ol("pricelevelid"), level}});
                // A missing price level row leaves the price as it is. A markdown of 15 on 20.00
                // gives (100 - 15) * 20 / 100 = 17.00.
                if (markdown.isValid())
                    price = (100.0 - markdown.toDouble()) * price / 100.0; // not rounded
            }
        }
    }

    // New lines start at kLineNew. An empty serial number and an invalid expiry date are stored as
    // typed nulls rather than as empty values.
    const int lineId =
        OrderSql::insertReturning(
            db,
            Ol("INSERT INTO MenuItem (orderid, itemid, qty, price, status, serialn, expdate, addtime) VALUES "
               "(:orderid, "
               ":itemid, :qty ,:price, :status, :serialn, :expdate, :addtime) RETURNING menuitemid"),
            {{Ol("orderid"), orderId},
             {Ol("itemid"), itemId},
             {Ol("qty"), qty},
             {Ol("price"), price},
             {Ol("status"), int(kLineNew)},
             {Ol("serialn"), serialNo.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(serialNo)},
             {Ol("expdate"), expDate.isValid() ? QVariant(expDate) : QVariant(QMetaType(QMetaType::QDateTime))},
             {Ol("addtime"), QDateTime::currentDateTime()}},
            Ol("MENUITEMID"))
            .toInt();

    Services::PoleTags tags{{Ol("<itemprice>"), FormatMoney(price)}, {Ol("<itemname>"), item->name}};
    // The inventory tags read the balance at this workstation's stock location. An item not
    // flagged as a stock item also yields no row, so it shows 0.
    if (prefs->UseInventoryModule) {
        const QVariantList sums =
            OrderSql::row(db,
                          Ol("select b.onhqty, b.onhcost from item inner join INVBALANCE b on b.itemid=item.itemid "
                             "where item.isstockitem = '1' and item.itemid=:itemid and b.stocklocid=:stocklocid"),
                          {{Ol("itemid"), itemId}, {Ol("stocklocid"), StockLocationId()}});
        // The kept balance (core/stock/StockBalance); no row (never moved) counts as 0.
        const double onhQty = sums.size() > 0 ? sums[0].toDouble() : 0.0;
        const double onhCost = sums.size() > 1 ? Db::DecimalValue(sums[1]) : 0.0;
        tags.append({Ol("<itemonhqty>"), FormatQty(onhQty)});
        tags.append({Ol("<itemonhcost>"), FormatMoney(onhCost)});
    }
    ShowPoleMessage(Ol("OnAddItemToOrder"), tags);
    return lineId;
}

// Sets the quantity outright, with no transaction, log entry or screen check; lowerLine calls it
// inside its own transaction.
void SetLineQty(Db::Database& db, int lineId, double qty) {
    exec(db, Ol("UPDATE MenuItem SET qty = :qty WHERE menuitemid = :menuitemid"),
         {{Ol("qty"), qty}, {Ol("menuitemid"), lineId}});
}

bool RemoveOrderQty(Db::Database& db, int orderId, int lineId, bool force, double qty) {
    if (!Services::OrderScreen().AddToOrderEnabled())
        return false;
    const auto line = loadLine(db, orderId, lineId);
    if (!line)
        return false;
    // Either force or the preference lets a line that was already sent on be removed; otherwise
    // only a new line can be removed.
    if (!force && !Preferences::Prefs()->CanRemoveNotifiedItems && line->status != kLineNew)
        return false;
    lowerLine(db, lineId, *line, qty);
    return true;
}

bool RemoveItemFromCurrentOrder(Db::Database& db, int lineId, double qty) {
    auto& screen = Services::OrderScreen();
    if (!screen.RemoveItemVisible() || !screen.CanChangeItems() || !screen.IsShown() || screen.TablesBoxHasFocus() ||
        screen.OrderIsClosed())
        return false;
    // The screen's current order is passed in, so loadLine refuses a line that belongs to another
    // order.
    const bool changed = RemoveOrderQty(db, screen.OrderId(), lineId, false, qty);
    // The order is refreshed even when nothing changed.
    RefreshOrder();
    return changed;
}

int MoveOrderLine(Db::Database& db, int sourceOrderId, int lineId, int targetOrderId, double qty) {
    // A line id of 0 or less is refused before anything is read.
    if (lineId <= 0)
        return -1;
    const auto line = loadLine(db, sourceOrderId, lineId);
    if (!line)
        return -1;
    Db::Transaction tx(db);
    int targetLine = lineId;
    // Moving the whole quantity just points the line at the target order. The line keeps its id,
    // and its modifier rows follow because they hang on that id.
    if (line->qty == qty) {
        exec(db, Ol("update MenuItem set orderid=:orderid where menuitemid=:menuitemid"),
             {{Ol("orderid"), targetOrderId}, {Ol("menuitemid"), lineId}});
    } else {
        // The moved part keeps what was agreed on the line: its price (typed, scheduled or at a price
        // level), serial number, expiry date and notes; it stays a line of its own.
        targetLine =
            Db::Sql::insertReturning(
                db,
                Ol("insert into MenuItem (orderid, itemid, qty, price, status, serialn, expdate, notes, addtime) "
                   "select :orderid, itemid, :qty, price, status, serialn, expdate, notes, :addtime "
                   "from MenuItem where menuitemid = :menuitemid returning menuitemid"),
                {{Ol("orderid"), targetOrderId},
                 {Ol("qty"), qty},
                 {Ol("addtime"), QDateTime::currentDateTime()},
                 {Ol("menuitemid"), lineId}},
                Ol("MENUITEMID"))
                .toInt();
        // The modifier rows are copied with their own quantities, in their original order; the
        // source line keeps its rows as well.
        if (line->hasModCat) {
            exec(db,
                 Ol("insert into MenuMod (menuitemid, modifierid, price, qty) select :target, modifierid, price, qty "
                    "from MenuMod where menuitemid = :menuitemid order by menumodid"),
                 {{Ol("target"), targetLine}, {Ol("menuitemid"), lineId}});
        }
        // The source line loses the moved quantity through lowerLine, which also writes a removal
        // entry to the worker log under the source order.
        lowerLine(db, lineId, *line, qty);
    }
    // A failed commit returns -1 instead of the target line id.
    if (!tx.commit())
        return -1;
    return targetLine;
}

double AskItemQty() {
    // Without the preference no prompt is shown; a cancelled prompt also counts as a quantity of
    // one.
    if (!Preferences::Prefs()->ShowChooseItemQty)
        return 1.0;
    const auto qty = Services::OrderPrompts().AskItemQty();
    return qty ? *qty : 1.0;
}

bool AskLineQty(Db::Database& db, int lineId) {
    const double old =
        value(db, Ol("select qty from MenuItem where menuitemid=:menuitemid"), {{Ol("menuitemid"), lineId}}).toDouble();
    // The command is for changing the quantity: it always asks, whatever the item-entry preference.
    const std::optional<double> asked = Services::OrderPrompts().AskItemQty();
    if (!asked)
        return false;
    const double qty = *asked;
    // An unchanged answer writes nothing and returns false, the same as a cancel, so false always
    // means nothing was written.
    if (qty == old)
        return false;
    exec(db, Ol("update MenuItem set qty=:qty where menuitemid=:menuitemid"),
         {{Ol("qty"), qty}, {Ol("menuitemid"), lineId}});
    return true;
}

bool AskForPrice(Db::Database& db, int lineId) {
    QSqlQuery q =
        select(db,
               Ol("select MenuItem.price as OrderPrice,  Item.price as UnitPrice from MenuItem inner join Item "
                  "on Item.itemid= MenuItem.itemid where MenuItem.menuitemid=:menuitemid "),
               {{Ol("menuitemid"), lineId}});
    if (!q.next())
        return false;
    // The prompt gets the line's price and the item's current unit price; the answer replaces only
    // the line's price.
    const auto price = Services::OrderPrompts().AskPrice(Db::DecimalValue(q.value(0)), Db::DecimalValue(q.value(1)));
    if (!price)
        return false;
    exec(db, Ol("update MenuItem set price=:price where menuitemid=:menuitemid"),
         {{Ol("price"), *price}, {Ol("menuitemid"), lineId}});
    return true;
}

bool EditMenuItemNote(Db::Database& db, int lineId) {
    const QVariant old =
        value(db, Ol("select notes from MenuItem where menuitemid=:menuitemid"), {{Ol("menuitemid"), lineId}});
    // The prompt starts from the stored note; a null note shows as empty text.
    const auto note = Services::OrderPrompts().AskNote(old.toString());
    if (!note)
        return false;
    exec(db, Ol("update MenuItem set notes=:notes where menuitemid=:menuitemid"),
         {{Ol("notes"), NoteWithCrLf(*note)}, {Ol("menuitemid"), lineId}});
    return true;
}

// Converts every line end to CR LF and ends each line with one. Both "a\nb" and "a\r\nb\n" give
// "a\r\nb\r\n"; an empty note stays empty, while a lone "\n" gives a single "\r\n".
QString NoteWithCrLf(const QString& note) {
    QString text = note;
    // CR LF is folded first, so the lone-CR pass after it does not turn one line end into two.
    text.replace(Ol("\r\n"), Ol("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString stored;
    if (!text.isEmpty()) {
        // A trailing line end is dropped so that the split gives no empty last line.
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        for (const QString& l : text.split(QLatin1Char('\n')))
            stored += l + Ol("\r\n");
    }
    return stored;
}

void RefreshOrder() {
    // The shared line query is reopened only when there is a data module and its database is open;
    // the screen updates run either way.
    if (HasDataModule()) {
        auto& lines = frmDM().qryOrder;
        if (lines.database().isOpen()) {
            lines.close();
            lines.open();
        }
    }
    auto& screen = Services::OrderScreen();
    screen.UpdateButtons();
    screen.CalcTotal();
    screen.ShowFlaggedOrders();
}

void OpenOrderLookup(int orderId) {
    // Closing first and then setting the parameter makes the open read the new order id.
    auto& lookup = frmDM().qryOrderLookup;
    lookup.close();
    lookup.setParam(Ol("orderid"), orderId);
    lookup.open();
}

QSqlQuery OpenItemById(Db::Database& db, int itemId) {
    QSqlQuery q = select(db, Ol("select * from Item where itemid=:itemid"), {{Ol("itemid"), itemId}});
    // The query is left on the first row. With no such item it is not on a valid row, which
    // callers can test with isValid().
    q.next();
    return q;
}

QString OrderStatusName(int status) {
    // Any status other than the three named, the open state included, reads as open.
    switch (status) {
    case kOrderClosed: return Tr(228, Ol("closed"));
    case kOrderReconciled: return Ol("reconciled");
    case kOrderZClosed: return Ol("z-closed");
    default: return Tr(227, Ol("open"));
    }
}

int LineStatusImageIndex(int lineStatus) {
    // Maps a line status to its image index; an unknown status gives -1.
    switch (lineStatus) {
    case kLineNew: return 0;
    case kLineSent: return 1;
    case kLineCooked: return 2;
    case kLineClosed: return 3;
    default: return -1;
    }
}

// Returns a condition, with spaces on both sides, to append to a where clause on items; it is
// empty when sales locations are off.
QString SalesLocationItemFilter() {
    if (!Preferences::Prefs()->UseSalesLocations)
        return {};
    // The id is the workstation's own integer, never typed text.
    return Ol(" and itemid in (select distinct itemid from ITEMSALESLOC where saleslocid=") +
           QString::number(LogOn().SalesLocationId) + Ol(") ");
}

} // namespace POSUtils
