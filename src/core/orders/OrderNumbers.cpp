/*
 * Hands out order, short, ticket and client-type numbers, each drawn under a lock on a DbInfo
 * counter row so that two tills never read the same last number at once. It also copies and
 * deletes whole orders and builds and opens the bill query of an order's lines. LockCounter writes
 * to a counter row inside the caller's Db::Transaction, so the row lock lasts until that
 * transaction commits. A second till's write to the same row fails with a conflict and is retried
 * by LockingExec until the first till commits. CopyOrder and DeleteOrder run in
 * Db::TryInTransaction and report any failure through OrderPrompts.
 */
#include "core/orders/OrderNumbers.h"

#include "core/data/DataModule.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/db/driver/FbError.h"
#include "core/orders/OrderLines.h"
#include "core/orders/PreparedSql.h"
#include "core/services/OrderPosting.h"
#include "core/services/OrderPrompts.h"
#include "core/services/WorkerLogger.h"
#include "core/text/Tr.h"
#include "core/worklog/WorkerLog.h"

#include <QSqlQuery>
#include <QThread>

namespace DBLogic {

using Db::Params;
using Db::Sql::exec;
using Db::Sql::value;

namespace {

// Turns a Latin-1 literal into a QString; every SQL text and parameter name here goes through it.
QString On(const char* text) { return QString::fromLatin1(text); }

// A write that met another till's lock: once that till's transaction has ended the same statement
// succeeds (read committed), so it is tried again. A wait that ran out its lock timeout is not: that
// till is stuck, and the caller gets the timeout's message instead of waiting again and again.
bool IsLockConflict(const Db::SqlError& e) {
    // The timeout test comes before the code scan, so a timeout is never retried even when its
    // error chain also carries a conflict code.
    if (Db::IsLockTimeout(e.error()))
        return false;
    // Any one matching code in the error's chain makes it a conflict. A duplicate key also counts,
    // as when two tills insert the same counter row at the same time.
    for (qint64 code : Db::FbErrorCodes(e.error())) {
        if (code == isc_update_conflict || code == isc_deadlock || code == isc_lock_conflict ||
            code == isc_unique_key_violation || code == isc_no_dup)
            return true;
    }
    return false;
}

// Runs a locking write, again after a conflict; returns the rows it changed.
int LockingExec(Db::Database& db, const QString& sql, const Params& params) {
    // With 200 tries and a 5 ms pause after each of the first 199, a caller sleeps about one
    // second in all before the last conflict is rethrown.
    constexpr int kTries = 200;
    for (int attempt = 1;; ++attempt) {
        try {
            return OrderSql::exec(db, sql, params);
        } catch (const Db::SqlError& e) {
            // The 200th failure, or any error that is not a conflict, leaves as the original
            // SqlError.
            if (attempt >= kTries || !IsLockConflict(e))
                throw;
            QThread::msleep(5);
        }
    }
}

} // namespace

// Writes an empty val to the param row, creating the row when it is missing, and locks it. Each
// shown caller opens its Db::Transaction first, so the lock holds until that transaction's commit.
// Different params, such as "ordernolock0" and "ordernolock1", never block each other.
void LockCounter(Db::Database& db, const QString& param) {
    LockingExec(db, On("update or insert into DbInfo (param, val) values (:param, '') matching (param)"),
                {{On("param"), param}});
}

// One lock per order kind: kind 1 locks "ordernolock1". If the newest order of kind 1 has orderno
// 57, the result is 58. Nothing is stored here; the caller saves the number with its order.
int NextOrderNo(Db::Database& db, int orderKind) {
    Db::Transaction tx(db);
    LockCounter(db, On("ordernolock") + QString::number(orderKind));
    // The newest order of the kind, not the largest number.
    const QVariant last = OrderSql::value(db,
                                          On("select first 1 orderno from SOrder where ordertype = :ordertype "
                                             "order by ordertype desc, orderid desc"),
                                          {{On("ordertype"), orderKind}});
    tx.commit();
    // An invalid value means the kind has no order yet, so numbering starts at 1.
    return last.isValid() ? last.toInt() + 1 : 1;
}

// An unknown orderId gives 0, because an invalid QVariant converts to 0.
int GetOrderNo(Db::Database& db, int orderId) {
    return value(db, On("select orderno from SOrder where orderid = :orderid"), {{On("orderid"), orderId}}).toInt();
}

// Cycles through 1..100. A stored "42" gives 43 and "100" gives 1. An empty or non-numeric value
// reads as 0 and gives 1; "-5" gives -4, which the lower bound then raises to 1.
int NextShortNo(Db::Database& db) {
    Db::Transaction tx(db);
    int n = 1;
    for (;;) {
        // The row locked first: a second till waits here until this transaction ends.
        if (LockingExec(db, On("update DbInfo set val = val where param = :param"), {{On("param"), On("shortno")}}) >
            0) {
            n = GetDbInfo(db, On("shortno")).trimmed().toInt();
            n = n < 100 ? n + 1 : 1;
            if (n < 1)
                n = 1;
            SetDbInfo(db, On("shortno"), QString::number(n));
            break;
        }
        // There is no row yet, so it is created holding 1. When another till inserts it first, the
        // conflict sends the loop back to the update, which now waits for that till and counts on
        // from its value.
        try {
            OrderSql::exec(db, On("insert into DbInfo (param, val) values (:param, '1')"),
                           {{On("param"), On("shortno")}});
            n = 1;
            break;
        } catch (const Db::SqlError& e) {
            if (!IsLockConflict(e)) // another till made the row meanwhile: count on from it
                throw;
        }
    }
    // The commit releases the row lock taken by the update.
    tx.commit();
    return n;
}

// Storing "0" makes the next NextShortNo return 1. When no shortno row exists, the update changes
// nothing.
void ResetShortNo(Db::Database& db) { SetDbInfo(db, On("shortno"), On("0")); }

// A missing param gives an empty string.
QString GetDbInfo(Db::Database& db, const QString& param) {
    return value(db, On("select val from DbInfo where param = :param"), {{On("param"), param}}).toString();
}

// Only updates; a param without a row is not created.
void SetDbInfo(Db::Database& db, const QString& param, const QString& val) {
    exec(db, On("UPDATE DbInfo SET val = :val WHERE param = :param"), {{On("val"), val}, {On("param"), param}});
}

// Ticket numbers per order type, series and site. series receives the type's series. keep sets the
// step to 0, so the last number is returned again and nothing advances. Every failure returns 0;
// the lock is released by the commit before the error message is shown.
int NextTicketNo(Db::Database& db, int orderTypeId, QString& series, bool keep, int siteId) {
    auto& prompts = Services::OrderPrompts();
    Db::Transaction tx(db);
    LockCounter(db, On("ticketlock") + QString::number(orderTypeId));
    QSqlQuery type =
        Db::Sql::select(db, On("select series, ticketcount from OrderType where ordertypeid = :ordertypeid"),
                        {{On("ordertypeid"), orderTypeId}});
    if (!type.next()) {
        tx.commit();
        prompts.Error(Tr(951, On("Order type is not defined.")));
        return 0;
    }
    // FieldValue keeps a null series. The lookups compare coalesce(series, '') with its text, so a
    // null series matches ''. The insert below stores seriesValue itself, so a null series stays
    // null.
    const QVariant seriesValue = Db::FieldValue(type, 0);
    series = seriesValue.toString();
    const int capacity = type.value(1).toInt();
    const int step = keep ? 0 : 1;
    const QString finished = On("Tickets in current series are finished. Please enter new series.");

    // siteId 0 selects the rows without a site. :zsiteid is bound only when the condition uses it.
    const QString siteCondition = siteId != 0 ? On(" and zsiteid = :zsiteid") : On(" and zsiteid is null");
    Params siteParams{{On("ordertypeid"), orderTypeId}, {On("series"), series}};
    if (siteId != 0)
        siteParams = Params{{On("ordertypeid"), orderTypeId}, {On("series"), series}, {On("zsiteid"), siteId}};
    QSqlQuery own = Db::Sql::select(db,
                                    On("select first 1 ordertypeseqid, lastno from ordertypeseq where ordertypeid = "
                                       ":ordertypeid and coalesce(series, '') = :series") +
                                        siteCondition + On(" order by ordertypeseqid desc"),
                                    siteParams);
    int number = 0;
    if (own.next()) {
        number = own.value(1).toInt() + step;
        // capacity is the type's ticketcount. With capacity 500 and lastno 499, the next call
        // gives 500 and the one after that fails with 501.
        if (capacity < number) {
            tx.commit();
            prompts.Error(Tr(952, finished));
            return 0;
        }
        exec(db, On("update ordertypeseq set lastno = :lastno where ordertypeseqid = :id"),
             {{On("lastno"), number}, {On("id"), own.value(0)}});
    } else {
        // This site has no row yet, so numbering continues from the newest row of the same type
        // and series on any site, including rows without a site.
        const QVariant anySite = value(db,
                                       On("select first 1 lastno from ordertypeseq where ordertypeid = :ordertypeid "
                                          "and coalesce(series, '') = :series order by ordertypeseqid desc"),
                                       {{On("ordertypeid"), orderTypeId}, {On("series"), series}});
        // If another site's newest lastno is 120, the result is 121, inserted as a new row with
        // firstno and lastno both 121. With no row at all the result is 1, even with keep.
        number = anySite.isValid() ? anySite.toInt() + step : 1;
        if (capacity < number) {
            tx.commit();
            prompts.Error(Tr(952, finished));
            return 0;
        }
        exec(db,
             On("insert into ordertypeseq (firstno, lastno, series, ordertypeid, zsiteid) values (:firstno, :lastno, "
                ":series, :ordertypeid, :zsiteid)"),
             {{On("firstno"), number},
              {On("lastno"), number},
              {On("series"), seriesValue},
              {On("ordertypeid"), orderTypeId},
              {On("zsiteid"), siteId != 0 ? QVariant(siteId) : QVariant(QMetaType(QMetaType::Int))}});
    }
    // A failed commit returns 0 without a message.
    if (!tx.commit())
        return 0;
    return number;
}

// With no orders of the client type, max() is null and reads as 0, so the result is 1.
int NextClientTypeNo(Db::Database& db, int clientTypeId) {
    Db::Transaction tx(db);
    LockCounter(db, On("clienttypelock") + QString::number(clientTypeId));
    const int last = OrderSql::value(db, On("select max(clienttypeno) from SOrder where clienttypeid=:clienttypeid"),
                                     {{On("clienttypeid"), clientTypeId}})
                         .toInt();
    tx.commit();
    return last + 1;
}

// The lowest order type id, or 0 when no type exists.
int DefaultOrderTypeId(Db::Database& db) {
    return value(db, On("select first 1 ordertypeid from OrderType order by ordertypeid")).toInt();
}

// An empty refNo leaves the stored refno as it is rather than clearing it.
void SetOrderInvoiceNo(Db::Database& db, int orderId, const QString& invoiceNo, const QString& refNo) {
    if (refNo.isEmpty())
        exec(db, On("update sorder set invno=:invno where orderid=:orderid"),
             {{On("invno"), invoiceNo}, {On("orderid"), orderId}});
    else
        exec(db, On("update sorder set invno=:invno, refno=:refno where orderid=:orderid"),
             {{On("invno"), invoiceNo}, {On("refno"), refNo}, {On("orderid"), orderId}});
}

// Creates a new order from the source's kColumns with a fresh kind-1 number and istaxfree '0',
// then copies each line and its modifier lines. Columns outside kColumns, such as ordertype, invno
// and refno, are not copied. Returns the new orderid, or 0 on failure.
int CopyOrder(Db::Database& db, int orderId) {
    auto& prompts = Services::OrderPrompts();
    const QString failed = Tr(5510, On("The order could not be copied:"));
    QVariant newId;
    QString error;
    const bool copied = Db::TryInTransaction(
        db,
        [&] {
            const int number = NextOrderNo(db, POSUtils::kKindOrder);
            static const char* const kColumns =
                "tableid, persons, sdate, status, workerid, subtotal, tax, tax_perc, tips, tips_perc, total, discount, "
                "disc_perc, address, tax2, tax3, tax4, tax5, tax6, tax_perc2, tax_perc3, tax_perc4, tax_perc5, "
                "tax_perc6, "
                "partscount, orderdiscid, disctypeid, clientid, waitressid, chit, workstationid";
            // The existence check comes first, so a missing source order never reaches the insert
            // and newId stays invalid.
            newId = [&] {
                const QString sql = On("insert into SOrder (") + On(kColumns) + On(", istaxfree, orderno) select ") +
                                    On(kColumns) +
                                    On(", '0', :orderno from SOrder where orderid = :orderid returning orderid");
                const QVariant exists =
                    value(db, On("select orderid from SOrder where orderid = :orderid"), {{On("orderid"), orderId}});
                if (!exists.isValid())
                    return QVariant();
                return Db::Sql::insertReturning(db, sql, {{On("orderno"), number}, {On("orderid"), orderId}},
                                                On("ORDERID"));
            }();
            if (!newId.isValid()) {
                prompts.Error(failed + QLatin1Char('\n') + Tr(5511, On("The order does not exist.")));
                return false;
            }
            QSqlQuery lines =
                Db::Sql::select(db, On("select menuitemid from MenuItem where orderid = :orderid order by menuitemid"),
                                {{On("orderid"), orderId}});
            // The source line ids are collected in menuitemid order, so the copies get ids in the
            // same order as the originals.
            QList<int> sourceLines;
            while (lines.next())
                sourceLines << lines.value(0).toInt();
            for (int line : sourceLines) {
                // Only the listed columns are copied, so serialn, notes and addtime are not. The
                // status is kept, so a sent line is still sent in the copy.
                const QVariant copy =
                    Db::Sql::insertReturning(db,
                                             On("insert into MenuItem (orderid, itemid, qty, status, price, hostessid, "
                                                "rcvdtime, fnshtime, cookerid) "
                                                "select :orderid, itemid, qty, status, price, hostessid, rcvdtime, "
                                                "fnshtime, cookerid from MenuItem "
                                                "where menuitemid = :menuitemid returning menuitemid"),
                                             {{On("orderid"), newId}, {On("menuitemid"), line}}, On("MENUITEMID"));
                // The modifiers are attached to the new line's id, in their original menumodid
                // order.
                exec(db,
                     On("insert into MenuMod (menuitemid, modifierid, qty, price) select :target, modifierid, qty, "
                        "price "
                        "from MenuMod where menuitemid = :menuitemid order by menumodid"),
                     {{On("target"), copy}, {On("menuitemid"), line}});
            }
            return true;
        },
        &error);
    if (copied)
        return newId.toInt();
    // With an empty error nothing more is shown, as after the missing-order message above.
    if (!error.isEmpty())
        prompts.Error(failed + QLatin1Char('\n') + error);
    return 0;
}

// Everything runs in one transaction. It reverses the inventory, deletes the modifier lines,
// lines, order, the payments with paidforid 0 or 1 and the client account moves, then logs the
// deletion. Any throw undoes it all and shows the error. Returns true only when every step
// succeeded.
bool DeleteOrder(Db::Database& db, int orderId) {
    auto& prompts = Services::OrderPrompts();
    const QString failed = Tr(5512, On("The order could not be deleted; nothing was changed:"));
    QString error;
    const bool deleted = Db::TryInTransaction(
        db,
        [&] {
            // A failed reversal stops everything: deleting the order would lose its stock for good.
            Services::OrderPosting().ReverseOrderInventory(db, orderId);
            // The header is read before the rows are deleted so the log entry can name the order
            // number. The entry is written only when the order existed.
            QSqlQuery head = Db::Sql::select(db, On("select ordertype, orderno from SOrder where orderid = :orderid"),
                                             {{On("orderid"), orderId}});
            const bool found = head.next();
            const int kind = found ? head.value(0).toInt() : POSUtils::kKindOrder;
            const int number = found ? head.value(1).toInt() : 0;
            const Params order{{On("orderid"), orderId}};
            // The modifier lines go first because this subquery finds them through lines that are
            // deleted next.
            exec(db,
                 On("delete from menumod where menuitemid in (select menuitemid from menuitem where orderid=:orderid)"),
                 order);
            exec(db, On("delete from menuitem where orderid=:orderid"), order);
            exec(db, On("delete from SOrder where orderid=:orderid"), order);
            // Payments with any other paidforid are left in place.
            exec(db, On("delete from OrderPmnt where orderid=:orderid and paidforid in (0, 1)"), order);
            Services::OrderPosting().DeleteClientAccountMoves(db, orderId, 0);
            if (found) {
                if (kind != POSUtils::kKindQuote)
                    Services::WorkerLogger().LogEvent(WorkerLog::kDeletedOrder,
                                                      On("Deleted order # ") + QString::number(number));
                else
                    Services::WorkerLogger().LogEvent(WorkerLog::kDeletedQuote,
                                                      On("Deleted quote # ") + QString::number(number));
            }
        },
        &error);
    if (deleted)
        return true;
    prompts.Error(failed + QLatin1Char('\n') + error);
    return false;
}

// In bill mode the SQL covers every line of the order; onlyNew and notifPrinterId are ignored.
// Otherwise, unless allPrinters is set, the inner join keeps only items whose category routes to
// notifPrinterId, so items without a category drop out. With printer 3 and onlyNew, the SQL ends
// in "and (NPrinter.nprinterid = 3) and (MenuItem.status = 0) ORDER BY MenuItem.menuitemid;".
QString SOItemsSql(bool billMode, bool onlyNew, bool allPrinters, bool byCategory, int notifPrinterId) {
    QString sql =
        On("select Item.itemid, Item.name, Item.code, Item.vatid, Item.applytax, Item.applytax2, Item.applytax3, "
           "Item.applytax4, Item.applytax5, Item.applytax6, Item.nontaxable, Item.altname, Item.serialized, Item.note, "
           "Item.cfield1, Item.cfield2, Item.cfield3, Item.cfield4, Item.cfield5, Item.cfield6, Item.cfield7, "
           "Item.cfield8, Item.cfield9, Item.recipe, Item.itemcatid, Item.modcatid, "
           "MenuItem.serialn, MenuItem.price, MenuItem.qty, MenuItem.menuitemid, MenuItem.refundreason, "
           "MenuItem.notes, MenuItem.addtime, "
           "SOrder.subtotal, SOrder.tax, SOrder.tips, SOrder.clienttypeno, SOrder.total, SOrder.tax_perc, "
           "SOrder.tips_perc, SOrder.orderid, SOrder.discount, SOrder.disc_perc, SOrder.tax2, SOrder.tax_perc2, "
           "SOrder.partscount, ItemCat.name as catname, Item.largeicon, OrderTag.name as ordertagname "
           "FROM ((MenuItem INNER JOIN Item ON MenuItem.itemid = Item.itemid) "
           "LEFT JOIN ItemCat ON Item.itemcatid = ItemCat.itemcatid) "
           "INNER JOIN SOrder ON MenuItem.orderid = SOrder.orderid");
    if (!billMode && !allPrinters)
        sql += On(" INNER JOIN NPrinter ON NPrinter.nprinterid = ItemCat.nprinterid");
    sql += On(" LEFT JOIN OrderTag on SOrder.ordertagid=OrderTag.ordertagid ");
    sql += On(" WHERE (SOrder.orderid=:orderid)");
    if (!billMode) {
        if (!allPrinters) // the printer's id is the program's own integer
            sql += On(" and (NPrinter.nprinterid = ") + QString::number(notifPrinterId) + On(")");
        if (onlyNew)
            sql += On(" and (MenuItem.status = 0)");
    }
    sql += On(" ORDER BY");
    // byCategory groups the lines by category first and keeps line order within each category.
    if (byCategory)
        sql += On(" Item.itemcatid,");
    sql += On(" MenuItem.menuitemid;");
    return sql;
}

void OpenSOItems(bool billMode, int orderId, bool onlyNew, bool allPrinters, bool byCategory) {
    DataModule& dm = frmDM();
    int printerId = 0;
    // When qryNotifPrinters is closed or has no current row, printerId stays 0 and the query asks
    // for printer id 0.
    if (!billMode && !allPrinters && dm.qryNotifPrinters.isOpen() && dm.qryNotifPrinters.currentRow() >= 0)
        printerId = dm.qryNotifPrinters.value(On("nprinterid")).toInt();
    dm.qryBill.close();
    dm.qryBill.setSql(SOItemsSql(billMode, onlyNew, allPrinters, byCategory, printerId));
    dm.qryBill.setParam(On("orderid"), orderId);
    dm.qryBill.open();
    // The modifier lines follow the current bill line.
    dm.tblOrderMod.close();
    // tblOrderMod follows qryBill as its master, so it is reopened after qryBill has been opened.
    dm.tblOrderMod.setMaster(&dm.qryBill);
    dm.tblOrderMod.open();
}

} // namespace DBLogic
