#pragma once
// The worker's shift and the cash drawer ("till"): the questions offering clock-in at log-on or at the
// first item, clock-out at Log Off, the begin cash after clocking in and the drawer reconciliation
// before clocking out; and the till queries the reconciliation and the end of day use. A till is the
// workstation or, with the preference TillLocation other than 0, the worker.
//
// The questions concern the logged-on worker of the log-on state (POSUtils::LogOn()), whatever window
// has moved the shared worker list since. They are asked through the yes/no question window
// (Services::AskYesNo); the drawer commands run through ShiftCommands(). Database errors are raised.

#include <QList>
#include <QString>
#include <QVariant>

class QSqlQuery;

namespace Db {
class Database;
}

namespace DBLogic {

// The main window's Reconcile Cash Drawer and Enter Begin Cash commands; null until installed.
class IShiftCommands {
public:
    virtual ~IShiftCommands() = default;
    virtual void ReconcileCashDrawer() = 0;
    virtual void EnterBeginCash() = 0;
};

class NullShiftCommands : public IShiftCommands {
public:
    void ReconcileCashDrawer() override {}
    void EnterBeginCash() override {}
};

IShiftCommands& ShiftCommands();
// Installs the commands (not owned); nullptr restores the null ones. Returns the previous one.
IShiftCommands* SetShiftCommands(IShiftCommands* commands);

// The till: column "workstationid" with this workstation (preference TillLocation 0), else column
// "workerid" with the logged-on worker.
struct TillLocation {
    QString column;
    int id = 0;
};
TillLocation CurrentTillLocation();

// Offers clock-in when AutoClockIn or AutoClockInOnLogon is on, the offer is pending
// (POSUtils::LogOn().ClockInPending) and the worker has no open shift; asking ends the offer.
// Called by the log-on after OK and by adding an item to an order.
void AskClockIn(Db::Database& db);
// Offers clock-out of the worker's open shift when AutoClockOutOnLogoff is on; Yes first offers the
// reconciliation, then closes the shift. Called at the start of a re-log-on (Log Off).
void AskClockOut(Db::Database& db);
// A cashier whose till has no open count of the cash pay option is offered the begin cash.
void AskBeginCash(Db::Database& db);
// A cashier with paid, unreconciled payments and none of an open order at the till is offered the
// reconciliation.
void AskReconcileBeforeClockOut(Db::Database& db);

// One payment of the till. orderNo is set only for payments of an order or its tips (paidforid 0 and
// 1); a deposit payment's orderid is a deposit, so it has none.
struct TillPayment {
    int paymentId = 0;
    int orderId = 0;
    int paidForId = 0;
    int payOptionId = 0;
    double net = 0;
    QVariant orderNo;
};
// The till's payments of that status, ordered by order number (deposit payments first).
QList<TillPayment> OpenTillPayments(Db::Database& db, int status);
// The rows of a select of payment id, order id, paid-for id, pay option, net and order number, in turn.
QList<TillPayment> ReadTillPayments(QSqlQuery& query);
// Ids of the till's open counts (not closed by a Z-out) of a pay option.
QList<int> OpenTillMediaCounts(Db::Database& db, int payOptionId);
bool NoOpenOrdersAtTill(Db::Database& db);
bool HasUnreconciledPayments(Db::Database& db);
// The order numbers of up to 10 payments from index from on, joined by ", " (payments without an order
// number are passed over).
QString ListOrderNumbers(const QList<TillPayment>& payments, int from = 0);

} // namespace DBLogic
