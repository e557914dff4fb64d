/*
 * Handles cash drawer counts and reconciliation for the current till over the ZMediaCount,
 * ZDrawer, OrderPmnt and SOrder tables. A till is either a worker or a workstation column with its
 * id. ZMediaCount rows with a null zdrawerid are the till's open counts until Reconcile stamps
 * them with a new drawer id or CancelCounts deletes them. The flows EnterBeginCash and
 * ReconcileDrawer first set the till location, then use DrawerLogic, get user input through
 * callbacks, and report Db::SqlError through Prompt. Free helpers parse denomination lists and
 * count cells for the counter.
 */
#include "reports/drawer/DrawerLogic.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/shifts/ShiftQuestions.h"
#include "core/state/LogOnState.h"
#include "core/state/ReportMail.h"
#include "core/text/ExSysUtils.h"
#include "core/text/Tr.h"
#include "reports/mail/SendEmailThr.h"
#include "reports/xzout/XZOutReports.h"

#include <QSqlQuery>
#include <QStringList>

namespace Drawer {

namespace {

// Payment status values: Reconcile moves every closed (1) payment of the till to reconciled (2).
constexpr int kDrwPaymentClosed = 1;
constexpr int kDrwPaymentReconciled = 2;

// The till's column and id; the column is one of two fixed names, never input.
DBLogic::TillLocation drwTill() {
    // Any column other than "workerid" is replaced by "workstationid" with the same id, so the
    // column text concatenated into the SQL below is always one of those two.
    const DBLogic::TillLocation till = XZOutReports::TillLocation();
    if (till.column == QLatin1String("workerid"))
        return till;
    return {QStringLiteral("workstationid"), till.id};
}

double drwMoney(const QVariant& v) { return POSUtils::RoundMoney(Db::DecimalValue(v)); }

} // namespace

// ---------------------------------------------------------------------------------------------------
// Denominations

QList<double> ParseDenominations(const QString& text) {
    // Splitting on ';' gives one entry per part, including empty ones, and blank or unparsable
    // parts become 0 so positions stay aligned with the count cells; for example, "0.5;1;;x" gives
    // [0.5, 1, 0, 0] and a trailing ';' adds a final 0.
    QList<double> list;
    for (const QString& part : text.split(QLatin1Char(';'))) {
        double v = 0;
        try {
            if (!part.trimmed().isEmpty())
                v = ExSysUtils::StrToFloatDot(part);
        } catch (const ExSysUtils::ConvertError&) {
            v = 0;
        }
        list << v;
    }
    return list;
}

// Whitespace is trimmed first, and anything that is not a whole number counts as 0; for example, "
// 12 " gives 12 and "1.5" or "" gives 0.
int CountCellValue(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Pairs only up to the shorter list, rounds each product, then rounds the sum; for example, [0.05,
// 1] with counts [3, 2] gives 0.15 + 2 = 2.15.
double DenominationTotal(const QList<double>& denominations, const QList<int>& counts) {
    double total = 0;
    for (int i = 0; i < denominations.size() && i < counts.size(); ++i)
        total += POSUtils::RoundMoney(counts[i] * denominations[i]);
    return POSUtils::RoundMoney(total);
}

// ---------------------------------------------------------------------------------------------------
// Logic

int DrawerLogic::CashPayOptionId() {
    // Returns the lowest payoptionid with mediatype 1, or 0 when there is none, since an empty
    // result converts to 0; EnterBeginCash treats 0 as having no cash method.
    return Db::Sql::value(m_db, QStringLiteral("select first 1 payoptionid from PayOption where mediatype=1 "
                                               "order by payoptionid"))
        .toInt();
}

// nullopt when the id has no PayOption row; cash means mediatype 1, and counted means countmedia
// holds the text '1'.
std::optional<PayMethod> DrawerLogic::Method(int payOptionId) {
    QSqlQuery q = Db::Sql::select(m_db,
                                  QStringLiteral("select payoptionid, name, mediatype, countmedia from PayOption "
                                                 "where payoptionid=:id"),
                                  {{QStringLiteral("id"), payOptionId}});
    if (!q.next())
        return std::nullopt;
    PayMethod m;
    m.id = q.value(0).toInt();
    m.name = q.value(1).toString();
    m.isCash = q.value(2).toInt() == 1;
    m.counted = q.value(3).toString() == QLatin1String("1");
    return m;
}

QString DrawerLogic::WorkstationName() {
    return Db::Sql::value(m_db, QStringLiteral("select name from Workstation where workstationid=:id"),
                          {{QStringLiteral("id"), POSUtils::WorkstationId()}})
        .toString();
}

// Proposes an amount only in workstation mode (TillLocation 0): the zleave of the newest count for
// this workstation and cash method that was already reconciled into a drawer. Otherwise it returns
// an empty string.
QString DrawerLogic::ProposedBeginCash(int cashId) {
    if (Preferences::Prefs()->TillLocation != 0)
        return {};
    QSqlQuery q = Db::Sql::select(
        m_db,
        QStringLiteral("select first 1 zleave from ZMediaCount where workstationid=:workstationid "
                       "and payoptionid=:payoptionid and not (zdrawerid is null) "
                       "order by zmediacountid desc"),
        {{QStringLiteral("workstationid"), POSUtils::WorkstationId()}, {QStringLiteral("payoptionid"), cashId}});
    if (!q.next())
        return {};
    return POSUtils::FormatAmount(drwMoney(q.value(0)));
}

// The new row has no zdrawerid, so it is an open count that Reconcile will stamp and CancelCounts
// can delete.
void DrawerLogic::StoreBeginCash(int cashId, double amount) {
    Db::Sql::exec(m_db,
                  QStringLiteral("insert into ZMediaCount (workstationid,workerid,payoptionid,zbegin) values "
                                 "(:workstationid,:workerid,:payoptionid,:zbegin)"),
                  {{QStringLiteral("workstationid"), POSUtils::WorkstationId()},
                   {QStringLiteral("workerid"), POSUtils::CurrentWorkerId()},
                   {QStringLiteral("payoptionid"), cashId},
                   {QStringLiteral("zbegin"), POSUtils::RoundMoney(amount)}});
}

// Fills a CountEntry for one method and chooses the row to update. It takes the first open count
// from OpenTillMediaCounts, otherwise the newest row of the till that has neither a drawer nor a
// site id; rowId 0 makes StoreCount insert a new row.
CountEntry DrawerLogic::PrepareCount(int payOptionId) {
    CountEntry e;
    if (std::optional<PayMethod> m = Method(payOptionId))
        e.method = *m;
    else
        e.method.id = payOptionId;
    e.workstation = WorkstationName();
    const DBLogic::TillLocation till = drwTill();
    const bool perWorker = Preferences::Prefs()->TillLocation != 0;

    // The open count (begin cash) first; else a count left by a cancelled reconciliation, which is
    // completed again instead of being summed twice by the drawer report.
    const QList<int> open = DBLogic::OpenTillMediaCounts(m_db, payOptionId);
    int rowId = open.isEmpty() ? 0 : open.first();
    if (rowId == 0)
        rowId =
            Db::Sql::value(m_db,
                           QStringLiteral("select first 1 zmediacountid from ZMediaCount where ") + till.column +
                               QStringLiteral("=:TillLocFieldId and payoptionid=:payoptionid and zdrawerid is null "
                                              "and zsiteid is null order by zmediacountid desc"),
                           {{QStringLiteral("TillLocFieldId"), till.id}, {QStringLiteral("payoptionid"), payOptionId}})
                .toInt();
    e.rowId = rowId;

    // Cash takes begin from the chosen row and locks it. Leave defaults to begin and stays
    // editable only in workstation mode, while per-worker tills leave 0; for example, zbegin 100
    // at a workstation gives begin 100 (read-only) and leave 100 (editable).
    if (e.method.isCash) {
        if (rowId != 0) {
            e.begin =
                drwMoney(Db::Sql::value(m_db, QStringLiteral("select zbegin from ZMediaCount where zmediacountid=:id"),
                                        {{QStringLiteral("id"), rowId}}));
            e.beginEditable = false;
        }
        e.leave = perWorker ? 0 : e.begin;
        e.leaveEditable = !perWorker;
    } else {
        // Non-cash methods have no begin or leave, and neither can be edited.
        e.begin = 0;
        e.leave = 0;
        e.beginEditable = false;
        e.leaveEditable = false;
    }
    return e;
}

// The takings expected for the method: the rounded sum of net over the till's closed, not yet
// reconciled payments.
double DrawerLogic::ExpectedNet(int payOptionId) {
    const DBLogic::TillLocation till = drwTill();
    return drwMoney(Db::Sql::value(
        m_db,
        QStringLiteral(
            "SELECT Sum(OrderPmnt.net) AS RealNet FROM OrderPmnt WHERE (OrderPmnt.status=:status AND OrderPmnt.") +
            till.column + QStringLiteral("=:TillLocFieldId  AND OrderPmnt.payoptionid=:payoptionid) "),
        {{QStringLiteral("status"), kDrwPaymentClosed},
         {QStringLiteral("TillLocFieldId"), till.id},
         {QStringLiteral("payoptionid"), payOptionId}}));
}

// Compares after rounding both sides; for example, begin 100 plus net 250.50 matches a count of
// 350.50.
bool DrawerLogic::CountMatches(double begin, double expectedNet, double count) {
    return POSUtils::RoundMoney(begin + expectedNet) == POSUtils::RoundMoney(count);
}

// Deposit is count minus leave, rounded; for example, 350.50 and 100 give 250.50. A result equal
// to zero, including -0.0, is shown as 0.0, and unparsable input keeps the field's current text.
QString DrawerLogic::DepositText(const QString& countText, const QString& leaveText, const QString& current) {
    try {
        const double count = POSUtils::RoundMoney(POSUtils::ParseAmount(countText));
        const double leave = POSUtils::RoundMoney(POSUtils::ParseAmount(leaveText));
        const double d = POSUtils::RoundMoney(count - leave);
        return POSUtils::FormatAmount(d == 0 ? 0.0 : d);
    } catch (const POSUtils::EConvertError&) {
        return current;
    }
}

// Rounds all three amounts, then overwrites the chosen open row or, when rowId is 0, inserts a new
// open row for the current workstation and worker.
void DrawerLogic::StoreCount(const CountEntry& entry, double begin, double count, double leave, const QString& notes) {
    const double b = POSUtils::RoundMoney(begin), c = POSUtils::RoundMoney(count), l = POSUtils::RoundMoney(leave);
    if (entry.rowId != 0) {
        Db::Sql::exec(
            m_db,
            QStringLiteral("update ZMediaCount set zbegin=:zbegin, zcount=:zcount,zleave=:zleave,notes=:notes "
                           "where zmediacountid=:zmediacountid"),
            {{QStringLiteral("zbegin"), b},
             {QStringLiteral("zcount"), c},
             {QStringLiteral("zleave"), l},
             {QStringLiteral("notes"), notes},
             {QStringLiteral("zmediacountid"), entry.rowId}});
        return;
    }
    Db::Sql::exec(
        m_db,
        QStringLiteral("INSERT INTO ZMediaCount  (workstationid,workerid,payoptionid,zbegin,zcount,zleave,notes) "
                       "VALUES (:workstationid,:workerid,:payoptionid,:zbegin,:zcount,:zleave,:notes)"),
        {{QStringLiteral("workstationid"), POSUtils::WorkstationId()},
         {QStringLiteral("workerid"), POSUtils::CurrentWorkerId()},
         {QStringLiteral("payoptionid"), entry.method.id},
         {QStringLiteral("zbegin"), b},
         {QStringLiteral("zcount"), c},
         {QStringLiteral("zleave"), l},
         {QStringLiteral("notes"), notes}});
}

// Lists the methods marked for counting that have at least one closed payment at the till, in
// ascending id, which is the order in which ReconcileDrawer asks for counts.
QList<int> DrawerLogic::MethodsToCount() {
    const DBLogic::TillLocation till = drwTill();
    QSqlQuery q = Db::Sql::select(
        m_db,
        QStringLiteral(
            "select PayOption.payoptionid from PayOption where PayOption.countmedia='1' and exists (select 1 "
            "from OrderPmnt where OrderPmnt.payoptionid=PayOption.payoptionid and OrderPmnt.status=:status "
            "and OrderPmnt.") +
            till.column + QStringLiteral("=:TillLocFieldId) order by PayOption.payoptionid"),
        {{QStringLiteral("status"), kDrwPaymentClosed}, {QStringLiteral("TillLocFieldId"), till.id}});
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// In one transaction: creates the ZDrawer row, stamps every open count of the till with it, moves
// the till's closed payments to reconciled, then closes orders whose relevant payments are all
// reconciled.
int DrawerLogic::Reconcile(const QDateTime& now) {
    const DBLogic::TillLocation till = drwTill();
    Db::Transaction tx(m_db);
    const int drawerId =
        Db::Sql::insertReturning(m_db,
                                 QStringLiteral("INSERT INTO ZDrawer (workstationid,workerid,sdate) VALUES  "
                                                "(:workstationid,:workerid,:sdate) RETURNING zdrawerid"),
                                 {{QStringLiteral("workstationid"), POSUtils::WorkstationId()},
                                  {QStringLiteral("workerid"), POSUtils::CurrentWorkerId()},
                                  {QStringLiteral("sdate"), now}},
                                 QStringLiteral("ZDRAWERID"))
            .toInt();
    Db::Sql::exec(m_db,
                  QStringLiteral("UPDATE ZMediaCount SET zdrawerid=:zdrawerid WHERE ") + till.column +
                      QStringLiteral("=:TillLocFieldId and zdrawerid is null"),
                  {{QStringLiteral("zdrawerid"), drawerId}, {QStringLiteral("TillLocFieldId"), till.id}});
    // This must run before the SOrder update, which looks for payments already at status 2.
    Db::Sql::exec(m_db,
                  QStringLiteral("UPDATE OrderPmnt SET status=:newstatus, zdrawerid=:zdrawerid WHERE ") + till.column +
                      QStringLiteral("=:TillLocFieldId and status=:oldstatus"),
                  {{QStringLiteral("newstatus"), kDrwPaymentReconciled},
                   {QStringLiteral("zdrawerid"), drawerId},
                   {QStringLiteral("TillLocFieldId"), till.id},
                   {QStringLiteral("oldstatus"), kDrwPaymentClosed}});
    // Orders follow their payments; a deposit payment's order id names an account move, not an order.
    Db::Sql::exec(
        m_db,
        QStringLiteral("UPDATE SOrder SET status=:newstatus, zdrawerid=:zdrawerid WHERE zdrawerid is null "
                       "and exists (select 1 from OrderPmnt p where p.orderid=SOrder.orderid and "
                       "coalesce(p.paidforid,0)<>2 and p.status=:reconciled) and not exists (select 1 from "
                       "OrderPmnt p where p.orderid=SOrder.orderid and coalesce(p.paidforid,0)<>2 and p.status "
                       "in (0, 1))"),
        {{QStringLiteral("newstatus"), kDrwPaymentReconciled},
         {QStringLiteral("zdrawerid"), drawerId},
         {QStringLiteral("reconciled"), kDrwPaymentReconciled}});
    QString error;
    // A failed commit becomes Db::SqlError, so the flows show it like any other SQL failure.
    if (!tx.commit(&error))
        throw Db::SqlError(error);
    return drawerId;
}

// Deletes every open count of the till, including a begin cash row, since that row has no
// zdrawerid either.
void DrawerLogic::CancelCounts() {
    const DBLogic::TillLocation till = drwTill();
    Db::Sql::exec(m_db,
                  QStringLiteral("DELETE FROM ZMediaCount WHERE ") + till.column +
                      QStringLiteral("=:TillLocFieldId and zdrawerid is null"),
                  {{QStringLiteral("TillLocFieldId"), till.id}});
}

// ---------------------------------------------------------------------------------------------------
// Flows

bool EnterBeginCash(Db::Database& db, const std::function<std::optional<double>(const QString& proposal)>& askAmount) {
    try {
        // Sets the till location before any query that depends on the till.
        XZOutReports::SetTillLocation();
        DrawerLogic logic(db);
        const int cash = logic.CashPayOptionId();
        // Only refusals return false; a Cancel from askAmount still returns true and stores
        // nothing.
        if (cash == 0) {
            Services::Prompt().error(QString(),
                                     Tr(706, QStringLiteral("Cash media is not defined as a payment method.")));
            return false;
        }
        if (!DBLogic::OpenTillMediaCounts(db, cash).isEmpty()) {
            Services::Prompt().error(QString(), Tr(707, QStringLiteral("Cash count was already entered. Try to "
                                                                       "reconcile cash drawer.")));
            return false;
        }
        const std::optional<double> amount = askAmount(logic.ProposedBeginCash(cash));
        if (amount)
            logic.StoreBeginCash(cash, *amount);
        return true;
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
}

// Steps in order: refuse when orders are still open or nothing is unreconciled, ask for a count of
// each method, confirm, then reconcile. Declining the confirmation deletes the counts and still
// returns true. The Z-Out report, the optional mail and "Done!" follow only after a commit.
bool ReconcileDrawer(Db::Database& db, const std::function<bool(int payOptionId)>& editCount, const QDateTime& now) {
    try {
        XZOutReports::SetTillLocation();
        if (!DBLogic::NoOpenOrdersAtTill(db)) {
            Services::Prompt().error(
                QString(), Tr(582, QStringLiteral("There are some open orders.\nPlease close open orders before "
                                                  "reconciliation.")) +
                               QStringLiteral("\n\n") + DBLogic::ListOrderNumbers(DBLogic::OpenTillPayments(db, 0)));
            return false;
        }
        if (!DBLogic::HasUnreconciledPayments(db)) {
            Services::Prompt().error(QString(), Tr(478, QStringLiteral("Nothing to reconcile.")));
            return false;
        }
        DrawerLogic logic(db);
        for (int id : logic.MethodsToCount()) {
            // An abort here keeps the counts stored so far; the next run's PrepareCount finds and
            // reuses them.
            if (!editCount(id)) {
                Services::Prompt().error(QString(), Tr(479, QStringLiteral("Reconciliation has been canceled.")));
                return false;
            }
        }
        if (!Services::AskYesNo(QString(),
                                Tr(480, QStringLiteral("System will now reconcile.\nDo you wish to continue?")))) {
            // This also removes the begin cash entered for the till.
            logic.CancelCounts();
            Services::Prompt().information(QString(), Tr(481, QStringLiteral("Media counts have been canceled.")));
            return true;
        }
        logic.Reconcile(now);
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
    // Committed: the report and the mail follow; their own failures are shown by them.
    XZOutReports::PrintZOutDrawer(db);
    // The mail is sent only when SendEmailOnEndOfDay is set.
    if (Preferences::Prefs()->SendEmailOnEndOfDay)
        TSendEmailThr::Send(QStringLiteral("Z-Out Drawer report"), SendMail::ReportMailBody());
    Services::Prompt().information(QString(), Tr(472, QStringLiteral("Done!")));
    return true;
}

} // namespace Drawer
