#pragma once
// The end of day (the property close): refused while any payment of any till is open or not yet
// reconciled; otherwise one site close (ZSite) takes every reconciled drawer, every count without a
// site (open begin cash included), the reconciled payments and orders (status 2 to 3) and, with ticket
// numbering, the ticket series of the day. Then the property Z-out is printed and mailed, the monthly
// report runs on the last business day of the month, the data is backed up, the day's sales uploaded
// and the short order numbers restart.
//
// The site row and the attaching updates are one transaction: a database error leaves no half-closed
// day behind. Everything after it (report, mail, backup, upload, short numbers) runs once the close is
// committed; a failing print or upload leaves the day closed. Plain logic over the database; the
// dialog (EndOfDay.h) only asks which closing tasks to run.

#include "core/shifts/ShiftQuestions.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace Db {
class Database;
}
struct TPrefs;

namespace EndOfDay {

// Payment and order statuses the close reads and writes.
inline constexpr int kEodPaymentOpen = 0;
inline constexpr int kEodPaymentClosed = 1;
inline constexpr int kEodReconciled = 2;
inline constexpr int kEodClosedByDay = 3;

// The dialog's three boxes: shown or not, and checked or not.
struct EndOfDayOptions {
    bool backupVisible = false;
    bool backup = true; // a hidden backup box stays checked: the backup runs
    bool uploadVisible = false;
    bool upload = false; // a hidden upload box is unchecked
    bool zOut = true; // always shown
};

// The boxes as the preferences set them: backup shown with ShowBackupDataOption (checked), upload
// shown with ShowUploadSalesDataOption and then checked when the first upload site's host is set.
EndOfDayOptions InitialOptions(const TPrefs& prefs);

// True when the business date of the moment (moved back by MidnightMinutes) is the last day of its
// month.
bool IsLastDayOfMonth(const QDateTime& moment);
bool IsLastDayOfMonth();

class EndOfDayLogic {
public:
    explicit EndOfDayLogic(Db::Database& db) : m_db(db) {}

    // Payments of every till with status 0 or 1, ordered by order number; deposit payments have no
    // order number.
    QList<DBLogic::TillPayment> UnfinishedPayments();
    // The refusal (text 471 and up to ten order numbers) when there are such payments; empty otherwise.
    QString RefusalText();

    // In one transaction: the site row (its id from the insert), the drawers and counts without a
    // site, the reconciled payments and orders (to status 3) and, with useTickets, the ticket series
    // without a site. The new site id; on a database error nothing is changed and the error is raised.
    int CloseDay(int workerId, const QDateTime& now, bool useTickets);

private:
    Db::Database& m_db;
};

// What runs once the close is committed, in this order; each can be replaced by a test.
struct AfterClose {
    std::function<void(Db::Database&)> printZOutSite; // property Z-out
    std::function<void(const QString& subject, const QString& body)> sendMail;
    std::function<void(Db::Database&)> printMonthly; // kind 3, print mode 1, not a copy
    std::function<void()> backup; // without opening the folder
    std::function<void(Db::Database&, int siteId)> upload;
    std::function<void(Db::Database&)> resetShortNo;
};
// The program's steps: XZOutReports, the mail thread, Services::Backup(), the upload window,
// DBLogic::ResetShortNo.
AfterClose& Steps();

// The subject of the end-of-day mail.
QString MailSubject();

// The end of day: refusal (false, nothing changed), askOptions with the initial boxes (nothing: Cancel,
// true and nothing changed), the close in one transaction (a database error: its message, false,
// nothing changed), then the steps the boxes and preferences ask for and "Done!" (true).
bool RunEndOfDay(Db::Database& db,
                 const std::function<std::optional<EndOfDayOptions>(const EndOfDayOptions&)>& askOptions,
                 const QDateTime& now = QDateTime::currentDateTime());

} // namespace EndOfDay
