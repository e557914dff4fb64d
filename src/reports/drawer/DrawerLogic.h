#pragma once
// The till's money: begin cash, the count of each counted pay method, and the drawer reconciliation
// that closes the till's paid payments into one drawer record. Plain logic over the database; the
// windows (MediaTotals.h, BeginCash.h, MediaCountCalc.h) ask and show, this unit reads and writes.
//
// The till is XZOutReports::TillLocation() (set by XZOutReports::SetTillLocation first). Database
// errors are raised (Db::SqlError) unless a routine says otherwise.

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace Db {
class Database;
}

namespace Drawer {

// ---- Denomination counter
// The ";"-separated denominations ("." decimal): one entry more than there are ";", an entry that is
// empty or no number stays 0.
QList<double> ParseDenominations(const QString& text);
// A count cell: a whole number, else 0.
int CountCellValue(const QString& text);
// Sum of count x denomination over the rows, rounded to the money precision.
double DenominationTotal(const QList<double>& denominations, const QList<int>& counts);

// ---- One pay method's count entry
struct PayMethod {
    int id = 0;
    QString name;
    bool isCash = false; // mediatype 1
    bool counted = false; // countmedia '1'
};

struct CountEntry {
    PayMethod method;
    QString workstation; // this workstation's name
    int rowId = 0; // the till's row of the method still to be taken by a drawer; 0: a new row
    double begin = 0;
    bool beginEditable = true;
    double leave = 0;
    bool leaveEditable = true;
};

class DrawerLogic {
public:
    explicit DrawerLogic(Db::Database& db) : m_db(db) {}

    // The first pay method with mediatype 1 (lowest id); 0 when there is none.
    int CashPayOptionId();
    std::optional<PayMethod> Method(int payOptionId);
    QString WorkstationName();

    // ---- Begin cash
    // The amount a per-workstation till proposes: the zleave of this workstation's newest reconciled
    // count of the method, formatted; empty for a per-worker till or without such a count.
    QString ProposedBeginCash(int cashId);
    void StoreBeginCash(int cashId, double amount);

    // ---- Count entry
    CountEntry PrepareCount(int payOptionId);
    // The expected net R: the till's closed payments (status 1) of the method.
    double ExpectedNet(int payOptionId);
    // RoundMoney(begin + R) equals RoundMoney(count).
    static bool CountMatches(double begin, double expectedNet, double count);
    // Deposit = Count - Leave, formatted; current when either text is no number.
    static QString DepositText(const QString& countText, const QString& leaveText, const QString& current);
    // Updates the remembered row, or adds one for this workstation and the logged-on worker.
    void StoreCount(const CountEntry& entry, double begin, double count, double leave, const QString& notes);

    // ---- Reconciliation
    // The counted pay methods with closed payments at the till, by id.
    QList<int> MethodsToCount();
    // In one transaction: the drawer row (its id from the insert), the till's untaken counts, the
    // till's closed payments (status 1 to 2) and the orders all of whose payments are reconciled.
    // The new drawer id; on error nothing is changed and the error is raised.
    int Reconcile(const QDateTime& now);
    // Deletes the till's counts no drawer has taken (begin cash included).
    void CancelCounts();

private:
    Db::Database& m_db;
};

// ---- Flows (the windows are handed in, so that tests drive the flows without widgets)

// Begin cash: refusals 706 and 707 answer false; askAmount gets the proposal and gives the amount on
// OK, nothing on Cancel (then nothing is stored and the answer is true).
bool EnterBeginCash(Db::Database& db, const std::function<std::optional<double>(const QString& proposal)>& askAmount);

// The reconciliation: refusals 582 and 478, then editCount for every counted method (false: Cancel,
// text 479), the final question 480; Yes reconciles in one transaction, then prints the drawer Z-out
// and, with SendEmailOnEndOfDay, mails it; No deletes the till's untaken counts (481). True when the
// final question was answered and its work done; false when refused, cancelled or failed (nothing
// changed by the failure).
bool ReconcileDrawer(Db::Database& db, const std::function<bool(int payOptionId)>& editCount,
                     const QDateTime& now = QDateTime::currentDateTime());

} // namespace Drawer
