/*
 * Closes the day. It refuses while any payment is still open or closed but not reconciled, then
 * asks for the options. In one transaction it creates a ZSite row and stamps its id on drawers,
 * counts, reconciled payments and orders, and on ticket sequences when tickets are in use. After
 * the commit, the follow-up steps run through the replaceable AfterClose table from Steps: site
 * Z-out, mail, monthly report, backup, upload and short-number reset. A failure there cannot undo
 * the close. The chosen options and preferences decide which steps run.
 */
#include "reports/endofday/EndOfDayLogic.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/orders/OrderNumbers.h"
#include "core/posting/OrderPosting.h"
#include "core/prefs/Prefs.h"
#include "core/services/Backup.h"
#include "core/services/Prompt.h"
#include "core/state/LogOnState.h"
#include "core/state/ReportMail.h"
#include "core/text/Tr.h"
#include "reports/html/Report.h"
#include "reports/mail/SendEmailThr.h"
#include "reports/upload/UploadReport.h"
#include "reports/xzout/XZOutReports.h"

#include <QSqlQuery>

namespace EndOfDay {

namespace {

// The monthly report (Z-out kind 3).
constexpr int kEodMonthlyKind = 3;

// Fills the table with the program's own steps. RunEndOfDay skips any entry left empty.
AfterClose eodProgramSteps() {
    AfterClose s;
    s.printZOutSite = [](Db::Database& db) { XZOutReports::PrintZOutSite(db); };
    s.sendMail = [](const QString& subject, const QString& body) { TSendEmailThr::Send(subject, body); };
    s.printMonthly = [](Db::Database& db) { XZOutReports::BuildXZOutReport(db, kEodMonthlyKind, 1, false); };
    s.backup = [] { Services::Backup().BackupData(false); };
    s.upload = [](Db::Database& db, int siteId) { UploadReport::UploadSales(db, siteId); };
    s.resetShortNo = [](Db::Database& db) { DBLogic::ResetShortNo(db); };
    return s;
}

} // namespace

AfterClose& Steps() {
    // Built on the first call; it is returned by reference, so a replaced entry holds for the rest
    // of the run.
    static AfterClose steps = eodProgramSteps();
    return steps;
}

QString MailSubject() { return QStringLiteral("Z-Out property close (End of Day) report"); }

EndOfDayOptions InitialOptions(const TPrefs& prefs) {
    EndOfDayOptions o;
    o.backupVisible = prefs.ShowBackupDataOption;
    o.backup = true;
    o.uploadVisible = prefs.ShowUploadSalesDataOption;
    // Upload is preselected only when its box is visible and the first FTP server has a site.
    o.upload = o.uploadVisible && !prefs.FTPServer(0).Site.isEmpty();
    o.zOut = true;
    return o;
}

bool IsLastDayOfMonth(const QDateTime& moment) {
    // Tested on the date Reports::DayShiftDate gives for the moment, and false when that date is
    // invalid. Example: a date of 30 April has day 30 equal to daysInMonth 30, so the answer is
    // true.
    const QDate d = Reports::DayShiftDate(moment).date();
    return d.isValid() && d.day() == d.daysInMonth();
}

bool IsLastDayOfMonth() { return IsLastDayOfMonth(QDateTime::currentDateTime()); }

QList<DBLogic::TillPayment> EndOfDayLogic::UnfinishedPayments() {
    // Every payment counts, also a deposit's (its order id names an account move, so it has no number).
    QSqlQuery q = Db::Sql::select(
        m_db,
        QStringLiteral(
            "select p.orderpmntid, p.orderid, coalesce(p.paidforid, 0), p.payoptionid, p.net, o.orderno "
            "from OrderPmnt p left join SOrder o on o.orderid=p.orderid and coalesce(p.paidforid, 0) in (0, 1) "
            "where p.status=:openstatus or p.status=:closedstatus order by o.orderno, p.orderpmntid"),
        {{QStringLiteral("openstatus"), kEodPaymentOpen}, {QStringLiteral("closedstatus"), kEodPaymentClosed}});
    return DBLogic::ReadTillPayments(q);
}

QString EndOfDayLogic::RefusalText() {
    const QList<DBLogic::TillPayment> payments = UnfinishedPayments();
    if (payments.isEmpty())
        return {};
    return Tr(471, QStringLiteral("There are some open or closed orders.\nPlease close and reconcile orders before End "
                                  "of Day.")) +
           QStringLiteral("\nSee orders with numbers: ") + DBLogic::ListOrderNumbers(payments);
}

int EndOfDayLogic::CloseDay(int workerId, const QDateTime& now, bool useTickets) {
    // All the updates below become visible together at tx.commit.
    Db::Transaction tx(m_db);
    // The id comes from the insert: another workstation may close at the same moment.
    const int siteId =
        Db::Sql::insertReturning(m_db,
                                 QStringLiteral("INSERT INTO ZSite (workerid,sdate) VALUES  "
                                                "(:workerid,:sdate) RETURNING zsiteid"),
                                 {{QStringLiteral("workerid"), workerId}, {QStringLiteral("sdate"), now}},
                                 QStringLiteral("ZSITEID"))
            .toInt();
    const Db::Params site{{QStringLiteral("zsiteid"), siteId}};
    // Hands to this day every drawer no earlier day has taken.
    Db::Sql::exec(m_db, QStringLiteral("UPDATE ZDrawer SET zsiteid=:zsiteid WHERE zsiteid is null"), site);
    // Open counts (a begin cash not reconciled yet) go with the day as well: only the site is tested.
    Db::Sql::exec(m_db, QStringLiteral("UPDATE ZMediaCount SET zsiteid=:zsiteid WHERE zsiteid is null"), site);
    const Db::Params raise{{QStringLiteral("newstatus"), kEodClosedByDay},
                           {QStringLiteral("zsiteid"), siteId},
                           {QStringLiteral("oldstatus"), kEodReconciled}};
    // Reconciled payments and orders both move to the closed-by-day status and get the site id,
    // using the same parameters.
    Db::Sql::exec(m_db,
                  QStringLiteral("UPDATE OrderPmnt SET status=:newstatus, zsiteid=:zsiteid WHERE status=:oldstatus"),
                  raise);
    Db::Sql::exec(m_db, QStringLiteral("UPDATE SOrder SET status=:newstatus, zsiteid=:zsiteid WHERE status=:oldstatus"),
                  raise);
    if (useTickets)
        Db::Sql::exec(m_db, QStringLiteral("UPDATE ORDERTYPESEQ SET zsiteid=:zsiteid WHERE zsiteid is null"), site);
    QString error;
    // A failed commit is raised as Db::SqlError, which RunEndOfDay reports with a false answer.
    if (!tx.commit(&error))
        throw Db::SqlError(error);
    return siteId;
}

bool RunEndOfDay(Db::Database& db,
                 const std::function<std::optional<EndOfDayOptions>(const EndOfDayOptions&)>& askOptions,
                 const QDateTime& now) {
    const auto prefs = Preferences::Prefs();
    int siteId = 0;
    EndOfDayOptions chosen;
    // The day's stock is complete before it is closed: orders whose posting is still due go first.
    DBLogic::RecoverDueStock(db);
    try {
        XZOutReports::SetTillLocation();
        EndOfDayLogic logic(db);
        // The refusal comes before the question, so the options are asked only when the close can
        // run.
        const QString refusal = logic.RefusalText();
        if (!refusal.isEmpty()) {
            Services::Prompt().error(QString(), refusal);
            return false;
        }
        const std::optional<EndOfDayOptions> answer = askOptions(InitialOptions(*prefs));
        // Cancel answers true, with nothing closed.
        if (!answer)
            return true;
        chosen = *answer;
        // A hidden box keeps its initial state whatever a caller hands back.
        if (!chosen.backupVisible)
            chosen.backup = true;
        if (!chosen.uploadVisible)
            chosen.upload = false;
        // When CloseDay raises, siteId stays 0 and the catch returns before any step runs.
        siteId = logic.CloseDay(POSUtils::CurrentWorkerId(), now, prefs->UseTickets);
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }

    // The day is closed; what follows reports its own failures and cannot undo the close.
    AfterClose& steps = Steps();
    try {
        // Without the Z-out choice, neither the mail nor the monthly report runs.
        if (chosen.zOut) {
            if (steps.printZOutSite)
                steps.printZOutSite(db);
            if (prefs->SendEmailOnEndOfDay && steps.sendMail)
                steps.sendMail(MailSubject(), SendMail::ReportMailBody());
            // Example: a close on the last day of the month with UseTickets also prints the
            // monthly report.
            if (prefs->UseTickets && IsLastDayOfMonth(now) && steps.printMonthly)
                steps.printMonthly(db);
        }
        if (chosen.backup && steps.backup)
            steps.backup();
        // The FTP site is checked again here, and the upload gets the id of the day just closed.
        if (chosen.upload && !prefs->FTPServer(0).Site.isEmpty() && steps.upload)
            steps.upload(db, siteId);
        if (prefs->UseShortNumbers && steps.resetShortNo)
            steps.resetShortNo(db);
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
    // "Done!" shows even after a failed step, and the answer is true because the close itself was
    // committed.
    Services::Prompt().information(QString(), Tr(472, QStringLiteral("Done!")));
    return true;
}

} // namespace EndOfDay
