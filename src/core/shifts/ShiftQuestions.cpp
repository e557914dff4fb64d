/*
 * Runs the shift questions and till queries for the logged-on worker. Each question first checks
 * its settings and the database, then asks through Services::AskYesNo, and on Yes runs the work
 * here or through the installed shift commands. The till column and id come from
 * CurrentTillLocation and go into every till query. AskClockIn may lead to AskBeginCash;
 * AskClockOut runs AskReconcileBeforeClockOut before ClockOut.
 */
#include "core/shifts/ShiftQuestions.h"

#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/services/YesNo.h"
#include "core/shifts/WorkerShifts.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

namespace DBLogic {

namespace {
NullShiftCommands shiftNullCommands;
// Points at the null commands until SetShiftCommands installs real ones; the null commands do
// nothing on Yes.
IShiftCommands* shiftCommands = &shiftNullCommands;

constexpr int kCashMediaType = 1;
constexpr int kPaymentOpen = 0;
constexpr int kPaymentClosed = 1;

// Prefixes the question with the worker's login, e.g. "anna, Would you like to clock out?".
bool shiftAsk(const QString& text) {
    return Services::AskYesNo(Tr(871, "Confirmation"),
                              POSUtils::LogOn().CurrentWorkerLogin + QStringLiteral(", ") + text);
}

} // namespace

IShiftCommands& ShiftCommands() { return *shiftCommands; }

IShiftCommands* SetShiftCommands(IShiftCommands* commands) {
    // Reports nullptr, not the null object's address, when only the null commands were installed.
    IShiftCommands* previous = shiftCommands == &shiftNullCommands ? nullptr : shiftCommands;
    shiftCommands = commands ? commands : &shiftNullCommands;
    return previous;
}

TillLocation CurrentTillLocation() {
    // Only TillLocation 0 means the workstation; any other value makes the worker the till.
    if (Preferences::Prefs()->TillLocation == 0)
        return {QStringLiteral("workstationid"), POSUtils::WorkstationId()};
    return {QStringLiteral("workerid"), POSUtils::CurrentWorkerId()};
}

void AskClockIn(Db::Database& db) {
    const POSUtils::ProgramSettings& settings = POSUtils::Settings();
    // Either of the two settings is enough to make the offer.
    if (!settings.AutoClockIn && !settings.AutoClockInOnLogon)
        return;
    POSUtils::LogOnState& logOn = POSUtils::LogOn();
    // No offer without a pending flag, or when the worker already has an open shift; the flag then
    // stays as it was.
    if (!logOn.ClockInPending || OpenShiftOf(db, logOn.CurrentWorkerId) != 0)
        return;
    // Asked once: whatever the answer, the offer ends here.
    logOn.ClockInPending = false;
    if (!shiftAsk(Tr(694, "You did not yet clock in, would you like to clock in?")))
        return;
    // Another workstation may have clocked the worker in while the question was open: then no second
    // shift and no begin cash.
    const ClockInResult clockIn = ClockIn(db, logOn.CurrentWorkerId, QDateTime::currentDateTime());
    // A failed clock-in is raised as a database error, as the header promises for every question.
    if (!clockIn.error.isEmpty())
        throw Db::SqlError(clockIn.error);
    // Begin cash is offered only when this call wrote the shift, not when an open one was found.
    if (clockIn.opened)
        AskBeginCash(db);
}

void AskClockOut(Db::Database& db) {
    if (!POSUtils::Settings().AutoClockOutOnLogoff)
        return;
    const int shift = OpenShiftOf(db, POSUtils::CurrentWorkerId());
    if (shift == 0)
        return;
    if (!shiftAsk(Tr(692, "Would you like to clock out?")))
        return;
    AskReconcileBeforeClockOut(db);
    ClockOut(db, shift, QDateTime::currentDateTime());
}

void AskBeginCash(Db::Database& db) {
    if (!POSUtils::LogOn().IsCashier)
        return;
    // The cash pay option is the one with media type 1 that has the lowest id.
    const QVariant cash = Db::Sql::value(db,
                                         QStringLiteral("select first 1 payoptionid from PayOption where mediatype=? "
                                                        "order by payoptionid"),
                                         {kCashMediaType});
    // No cash pay option means no question.
    if (!cash.isValid() || cash.isNull())
        return;
    // An open count of cash at this till means begin cash was already entered.
    if (!OpenTillMediaCounts(db, cash.toInt()).isEmpty())
        return;
    if (shiftAsk(Tr(693, "Would you like to enter begin cash drawer?")))
        ShiftCommands().EnterBeginCash();
}

void AskReconcileBeforeClockOut(Db::Database& db) {
    if (!POSUtils::LogOn().IsCashier)
        return;
    // Asked only when no payment is still open (status 0) and at least one closed payment (status
    // 1) is left at the till.
    if (!NoOpenOrdersAtTill(db) || !HasUnreconciledPayments(db))
        return;
    // This question has never had a translation.
    if (shiftAsk(QStringLiteral("Would you like to reconcile cash drawer before clock out?")))
        ShiftCommands().ReconcileCashDrawer();
}

QList<TillPayment> OpenTillPayments(Db::Database& db, int status) {
    const TillLocation till = CurrentTillLocation();
    // The column comes from CurrentTillLocation's two fixed names, never from input.
    const QString sql =
        QStringLiteral(
            "select p.orderpmntid, p.orderid, coalesce(p.paidforid, 0), p.payoptionid, p.net, o.orderno "
            "from OrderPmnt p left join SOrder o on o.orderid=p.orderid and coalesce(p.paidforid, 0) in (0, 1) "
            "where p.status=? and p.") +
        till.column + QStringLiteral("=? order by o.orderno, p.orderpmntid");
    QSqlQuery q = Db::Sql::select(db, sql, {status, till.id});
    return ReadTillPayments(q);
}

QList<TillPayment> ReadTillPayments(QSqlQuery& q) {
    QList<TillPayment> list;
    while (q.next()) {
        TillPayment p;
        p.paymentId = q.value(0).toInt();
        p.orderId = q.value(1).toInt();
        p.paidForId = q.value(2).toInt();
        p.payOptionId = q.value(3).toInt();
        p.net = Db::DecimalValue(q.value(4));
        // A null order number leaves orderNo invalid, which ListOrderNumbers uses to pass the
        // payment over.
        if (!q.value(5).isNull())
            p.orderNo = q.value(5);
        list << p;
    }
    return list;
}

QList<int> OpenTillMediaCounts(Db::Database& db, int payOptionId) {
    const TillLocation till = CurrentTillLocation();
    QList<int> ids;
    QSqlQuery q =
        Db::Sql::select(db,
                        QStringLiteral("select zmediacountid from ZMediaCount where ") + till.column +
                            QStringLiteral("=? and payoptionid=? and zcount is null order by zmediacountid+0"),
                        {till.id, payOptionId});
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

bool NoOpenOrdersAtTill(Db::Database& db) { return OpenTillPayments(db, kPaymentOpen).isEmpty(); }

bool HasUnreconciledPayments(Db::Database& db) { return !OpenTillPayments(db, kPaymentClosed).isEmpty(); }

QString ListOrderNumbers(const QList<TillPayment>& payments, int from) {
    QStringList numbers;
    // A negative from starts at 0, and the limit counts numbers collected, not payments scanned:
    // with payments 0 to 14 of which 2 and 5 have no number, from 0 lists the numbers of 0, 1, 3,
    // 4 and 6 to 11.
    for (int i = qMax(0, from); i < payments.size() && numbers.size() < 10; ++i)
        if (payments[i].orderNo.isValid())
            numbers << payments[i].orderNo.toString();
    return numbers.join(QStringLiteral(", "));
}

} // namespace DBLogic
