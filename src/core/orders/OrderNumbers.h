#pragma once
// Order, short and ticket numbers, copying and deleting orders, and the bill-line query.
//
// Numbers are read and written under a lock held by the caller's transaction: call them inside the
// Db::Transaction that stores the number (the order insert, the bill), so that two tills drawing at
// once wait for each other instead of taking the same number. Called outside a transaction they
// lock only for their own statement.

#include <QString>

namespace Db {
class Database;
}

namespace DBLogic {

// The number of the newest order (highest orderid) of the kind + 1; 1 when there is none.
int NextOrderNo(Db::Database& db, int orderKind);
// The order's orderno, 0 when there is no such order.
int GetOrderNo(Db::Database& db, int orderId);

// Short numbers cycle 1 to 100 (DbInfo row "shortno" holds the last one).
int NextShortNo(Db::Database& db);
void ResetShortNo(Db::Database& db);
// DbInfo values (param, val); GetDbInfo gives an empty text for a missing row.
QString GetDbInfo(Db::Database& db, const QString& param);
void SetDbInfo(Db::Database& db, const QString& param, const QString& value);
// Holds the DbInfo row `param` locked until the caller's transaction ends (made when missing), waiting
// for another till's lock and trying again after a conflict. Every connection that takes the same name
// first runs its reads and writes one after the other.
void LockCounter(Db::Database& db, const QString& param);

// The next ticket of the order type's series for an end-of-day site (0: the open day); with keep the
// last number again. 0 when refused (type missing, series finished), after a message.
int NextTicketNo(Db::Database& db, int orderTypeId, QString& series, bool keep, int siteId);
// The next running number of the orders of a client type: the highest clienttypeno of the type + 1 (1
// when none has one). Locked like the order numbers (DbInfo row "clienttypelock<id>"): call it inside
// the transaction that writes the number on the order.
int NextClientTypeNo(Db::Database& db, int clientTypeId);
// The order type with the lowest id, 0 when there is none.
int DefaultOrderTypeId(Db::Database& db);

void SetOrderInvoiceNo(Db::Database& db, int orderId, const QString& invoiceNo, const QString& refNo);

// Copies an order (as an order, kind 1, with the next order number) with its lines and modifier lines,
// in one transaction. The new order's id, 0 when it failed (a message was shown).
int CopyOrder(Db::Database& db, int orderId);
// Deletes an order with its lines, modifier lines, payments and tips, after taking back its stock and
// client-account moves, in one transaction. False when it failed (a message was shown; nothing deleted).
bool DeleteOrder(Db::Database& db, int orderId);

// The text of the bill-line query; notifPrinterId is the printer of a notification (not bill mode, not
// all printers).
QString SOItemsSql(bool billMode, bool onlyNew, bool allPrinters, bool byCategory, int notifPrinterId);
// Sets the data module's qryBill to those lines of the order and opens it (and the modifier lines of its
// current line).
void OpenSOItems(bool billMode, int orderId, bool onlyNew, bool allPrinters, bool byCategory);

} // namespace DBLogic
