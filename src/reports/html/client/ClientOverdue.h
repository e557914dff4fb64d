#pragma once
// What a client still owes on orders charged to the account, and how long ago it fell due.
//
// An order's remaining due is its charges on the account (ClientAccount rows of movetypeid 0 with
// moveorderid = the order) plus the payments against it (rows whose orderid is the order; negative).
// Charges and payments are summed each on their own, so an order paid in several parts counts its
// charge once.

#include <QDateTime>
#include <QList>

namespace Db {
class Database;
}

namespace Reports {

// The remaining due of the client's charged, non-open orders whose age in days (from the due date, or
// the order's own date when it has no due date, to the database's current date) lies between firstDay
// and lastDay, both included. An order due today has age 0, so it counts as not yet due. 0 when there
// is none. The clients page asks with 1 and 30000 whether the client has anything overdue.
double ClientOverdue(Db::Database& db, int clientId, int firstDay, int lastDay);
// The same on the program's connection (frmDM().co()).
double ClientOverdue(int clientId, int firstDay, int lastDay);

// One charged, non-open order of the client still owing something.
struct OutstandingInvoice {
    int orderNo = 0;
    QDateTime date; // the order's start date
    QDateTime dueDate; // invalid when the order has none
    double total = 0;
    double remainingDue = 0;
};
// The client's outstanding invoices (remaining due above 0), oldest first.
QList<OutstandingInvoice> OutstandingInvoices(Db::Database& db, int clientId);

} // namespace Reports
