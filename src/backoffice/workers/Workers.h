#pragma once
// What the Workers page does besides showing the shared worker list (frmDM().qryWorkers), without any
// widget: the login characters, the refusal of a worker without a login, the two guards that keep a
// worker and an administrator, the delete of a worker with its shifts, the badge and swipe-card capture
// for card log-on, and the columns offered to the delimited-text import.

#include "core/db/DataSet.h"

#include <QHash>
#include <QString>
#include <functional>

class DataModule;
class TCheckBoxListItems;

namespace Services {
struct TMSRData;
}

namespace Workers {

// The characters a login is typed with: ASCII letters, digits, "-", "." and "_".
bool IsLoginChar(QChar c);
// The typed text with every other character left out.
QString FilterLogin(const QString& typed);

// Posting a worker without a login is refused with "Login cannot be empty for worker." (a row never
// given one, too, which the field's own check does not see). The page keeps the returned link.
[[nodiscard]] Db::HookLink AttachLoginRequired(Db::DataSet& workers);

// Two workers the log-on cannot tell apart: the log-on looks a worker up by login (or, with log-on by
// password only, by password) with an exact, case-sensitive comparison and takes the first it finds, so
// a second worker of the same login or password could never log on.
enum class LogonClash { None, Login, Password };
// The refusal of a worker (workerId; null for a new one) with this login and password: another worker
// has the login, or, when passwordOnly, the same non-empty password. Empty when there is none.
QString LogonClashMessage(Db::Database& db, const QVariant& workerId, const QString& login, const QString& password,
                          bool passwordOnly);
// Posting a new worker, or one whose login (or, with log-on by password only, password) changed, is
// refused with that message; a worker whose log-on data stayed as stored is saved as before, so a
// database that already holds such workers keeps working. The page keeps the returned link.
[[nodiscard]] Db::HookLink AttachUniqueLogon(Db::DataSet& workers);
// The logins of the workers that share their login (or, when passwordOnly, their non-empty password)
// with another worker; a shared login counts before a shared password.
QHash<QString, LogonClash> LogonClashes(Db::Database& db, bool passwordOnly);
// The text the Workers page adds to such a worker's login in the list.
QString ClashMark(LogonClash clash);

// The refusal of deleting the current worker of dm.qryWorkers: the only worker of the list (text 601),
// or no other worker is an administrator (text 602); empty when the worker may go.
QString DeleteRefusal(DataModule& dm);
// "Delete worker" + " " + the login in double quotes + "?".
QString DeleteQuestion(const QString& login);

// Deletes the current worker of dm.qryWorkers: a refusal is shown as an error; otherwise ask(question)
// decides; then its shifts and the worker go in one transaction (the database drops its activity-log
// and task-time rows with it; orders keep their worker id) and the list is read again. A row still
// being inserted is only dropped. True when a worker was deleted or dropped.
bool DeleteCurrentWorker(DataModule& dm, const std::function<bool(const QString& question)>& ask);

// Stores a scanned badge as the current worker's barcode and saves it; false (shown) when refused.
bool StoreBadge(Db::DataSet& workers, const QString& label);
// Stores the hash of a swiped card as the current worker's msrdata, saves it and says so (text 712).
bool StoreSwipeCard(Db::DataSet& workers, const Services::TMSRData& card);

// The import's columns of table "Worker", in their order, with the page's captions: login, pwd,
// fname, lname (ticked), isadmin, iswaitress, ishostess, iscashier, street1, street2, zip, city, note,
// tipsrate; every value is taken as text.
struct ImportCaptions {
    QString login, password, firstName, lastName, isAdmin, isWaitress, isHostess, isCashier, street1, street2, zip,
        city, note, tipsRate;
};
void BuildImportColumns(TCheckBoxListItems& items, const ImportCaptions& captions);

// The texts of the page.
QString LastWorkerMessage(); // 601
QString OnlyAdminDeleteMessage(); // 602
QString SwipeCardStoredMessage(); // 712
QString DuplicateLoginMessage(const QString& login);
QString DuplicatePasswordMessage();

// The list of the security-role drop-down (key SECROLEID, NAME).
QString SecurityRolesSql();

} // namespace Workers
