/*
 * Holds the worker rules that need no widget: login character filtering, hooks that refuse a post
 * with an empty login or a logon another worker already has, the delete of the current worker with
 * its refusals, and storing a badge or swipe-card hash into the current row at once. Each hook
 * attaches at the Window layer, and a non-empty returned text refuses the post. findClash serves
 * both the save hook and LogonClashMessage. LogonClashes scans the whole table and returns clashes
 * keyed by login, for ClashMark to mark.
 */
#include "backoffice/workers/Workers.h"

#include "core/choose/CheckListItems.h"
#include "core/crypto/CardHash.h"
#include "core/data/DataModule.h"
#include "core/data/FieldRules.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/services/Devices.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"

namespace Workers {

namespace {

const QString kWorkerLogin = QStringLiteral("login");

// Saves the field of the current worker at once, as the capture does not wait for Save.
bool storeWorkerField(Db::DataSet& workers, const QString& field, const QString& value) {
    // Without an open data set and a current row there is nothing to write to, and no message is
    // shown.
    if (!workers.isOpen() || workers.currentRow() < 0)
        return false;
    // An edit the data set refuses shows the data set's own reason.
    if (!workers.isEditing() && !workers.edit()) {
        Services::Prompt().error(QString(), workers.errorToShow());
        return false;
    }
    // setValue may fail without a reason, and then nothing is shown.
    if (!workers.setValue(field, value)) {
        if (!workers.errorToShow().isEmpty())
            Services::Prompt().error(QString(), workers.errorToShow());
        return false;
    }
    // Posting runs the attached hooks, so a capture into a worker with no login is refused like
    // any other save.
    return POSUtils::PostIfEditing(workers);
}

} // namespace

bool IsLoginChar(QChar c) {
    const char16_t u = c.unicode();
    // Only ASCII letters, digits, '-', '.' and '_' pass; accented letters and spaces do not.
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'.' ||
           u == u'_';
}

QString FilterLogin(const QString& typed) {
    QString kept;
    kept.reserve(typed.size());
    // For example, "j.smith@x" keeps "j.smith" plus "x": the '@' is dropped.
    for (QChar c : typed)
        if (IsLoginChar(c))
            kept.append(c);
    return kept;
}

Db::HookLink AttachLoginRequired(Db::DataSet& workers) {
    Db::DataSetHooks h;
    h.beforePost = [](Db::DataSet& ds) -> QString {
        const QVariant login = ds.value(kWorkerLogin);
        // Both a null and an empty login refuse the post with the shared FieldRules message.
        return login.isNull() || login.toString().isEmpty() ? FieldRules::EmptyLoginMessage() : QString();
    };
    return workers.attachHooks(std::move(h), Db::HookLayer::Window);
}

QString LastWorkerMessage() {
    return Tr(601, QStringLiteral("You are trying to delete last worker from database.\n"
                                  "You cannot do that. Try to add another worker.\n"
                                  "Then you may try to delete this worker."));
}

QString OnlyAdminDeleteMessage() {
    return Tr(602, QStringLiteral("This is the only one worker in database who is an administrator.\n"
                                  "Try to check Is Admin option for one of other workers.\n"
                                  "Then you may try to delete this worker."));
}

QString SwipeCardStoredMessage() {
    return Tr(712, QStringLiteral("Employee Swipe Card has been successfully scanned!"));
}

QString DuplicateLoginMessage(const QString& login) {
    return Tr(12316, QStringLiteral("Another worker already has the login \"%1\". Every worker needs a login "
                                    "of their own: the log-on finds only one worker by it."))
        .arg(login);
}

QString DuplicatePasswordMessage() {
    return Tr(12317, QStringLiteral("Another worker already has this password. With log-on by password only, "
                                    "every worker needs a password of their own."));
}

QString ClashMark(LogonClash clash) {
    switch (clash) {
    case LogonClash::Login: return Tr(12318, QStringLiteral("(same login as another worker)"));
    case LogonClash::Password: return Tr(12319, QStringLiteral("(same password as another worker)"));
    case LogonClash::None: break;
    }
    return {};
}

namespace {

// The other worker (not workerId) holding login, or (checkPassword) the non-empty password. The engine
// ignores trailing blanks in "=", so the texts are compared once more, as the log-on does.
LogonClash findClash(Db::Database& db, const QVariant& workerId, const QString& login, bool checkLogin,
                     const QString& password, bool checkPassword) {
    // An empty password or login is never checked, so blank values never clash.
    checkPassword = checkPassword && !password.isEmpty();
    checkLogin = checkLogin && !login.isEmpty();
    if (!checkLogin && !checkPassword)
        return LogonClash::None;
    // An unchecked value is bound as null, and "= null" matches no row, so the or-clause only
    // finds the checked value.
    const QString sql = QStringLiteral("select workerid, login, pwd from Worker where login = :login or pwd = :pwd");
    QSqlQuery q = Db::Sql::select(db, sql,
                                  {{QStringLiteral("login"), checkLogin ? QVariant(login) : QVariant()},
                                   {QStringLiteral("pwd"), checkPassword ? QVariant(password) : QVariant()}});
    // For a worker not yet stored, no row is skipped as "itself".
    const bool isNew = workerId.isNull() || !workerId.isValid();
    LogonClash found = LogonClash::None;
    while (q.next()) {
        if (!isNew && Db::FieldValue(q, 0).toInt() == workerId.toInt())
            continue;
        // A login clash wins at once; a password clash is only remembered, so a later row can
        // still report Login.
        if (checkLogin && Db::FieldValue(q, 1).toString() == login)
            return LogonClash::Login;
        if (checkPassword && Db::FieldValue(q, 2).toString() == password)
            found = LogonClash::Password;
    }
    return found;
}

QString clashMessage(LogonClash clash, const QString& login) {
    switch (clash) {
    case LogonClash::Login: return DuplicateLoginMessage(login);
    case LogonClash::Password: return DuplicatePasswordMessage();
    case LogonClash::None: break;
    }
    return {};
}

} // namespace

QString LogonClashMessage(Db::Database& db, const QVariant& workerId, const QString& login, const QString& password,
                          bool passwordOnly) {
    // The login is always checked here; the password only when log-on is by password alone.
    return clashMessage(findClash(db, workerId, login, true, password, passwordOnly), login);
}

Db::HookLink AttachUniqueLogon(Db::DataSet& workers) {
    Db::DataSetHooks h;
    h.beforePost = [](Db::DataSet& ds) -> QString {
        const QString login = ds.value(kWorkerLogin).toString();
        const QString password = ds.value(QStringLiteral("pwd")).toString();
        const QVariant id = ds.value(QStringLiteral("workerid"));
        // The check follows the current preference: with log-on by login, passwords may repeat.
        const bool passwordOnly = Preferences::Prefs()->LoginByPasswordOnly;
        bool checkLogin = true, checkPassword = passwordOnly;
        // Only what this save changes is checked: a worker stored with a clash can still be edited.
        if (ds.state() == Db::DataSet::State::Edit && !id.isNull()) {
            QSqlQuery stored = Db::Sql::select(
                ds.database(), QStringLiteral("select login, pwd from Worker where workerid = :workerid"),
                {{QStringLiteral("workerid"), id}});
            if (stored.next()) {
                checkLogin = Db::FieldValue(stored, 0).toString() != login;
                checkPassword = passwordOnly && Db::FieldValue(stored, 1).toString() != password;
            }
        }
        return clashMessage(findClash(ds.database(), id, login, checkLogin, password, checkPassword), login);
    };
    return workers.attachHooks(std::move(h), Db::HookLayer::Window);
}

// For example, with rows (ann, 1234), (bob, 1234), (ann, 99) and passwordOnly, ann and bob are
// first marked Password. The login loop then replaces ann with Login, giving ann→Login and
// bob→Password.
QHash<QString, LogonClash> LogonClashes(Db::Database& db, bool passwordOnly) {
    QHash<QString, QStringList> loginsByPassword;
    QHash<QString, int> workersByLogin;
    QSqlQuery q = Db::Sql::select(db, QStringLiteral("select login, pwd from Worker"));
    while (q.next()) {
        const QString login = Db::FieldValue(q, 0).toString();
        ++workersByLogin[login];
        const QString password = Db::FieldValue(q, 1).toString();
        if (passwordOnly && !password.isEmpty())
            loginsByPassword[password].append(login);
    }
    QHash<QString, LogonClash> clashes;
    for (const QStringList& logins : std::as_const(loginsByPassword))
        if (logins.size() > 1)
            for (const QString& login : logins)
                clashes.insert(login, LogonClash::Password);
    // This runs after the password marks, so Login overwrites Password for the same login. Empty
    // logins are never marked.
    for (auto it = workersByLogin.cbegin(); it != workersByLogin.cend(); ++it)
        if (it.value() > 1 && !it.key().isEmpty())
            clashes.insert(it.key(), LogonClash::Login);
    return clashes;
}

QString DeleteQuestion(const QString& login) {
    return Tr(166, QStringLiteral("Delete worker")) + QStringLiteral(" \"") + login + QStringLiteral("\"?");
}

QString DeleteRefusal(DataModule& dm) {
    Db::DataSet& workers = dm.qryWorkers;
    // recordCount is the data set's count, so an open search filter can change it.
    if (workers.recordCount() == 1)
        return LastWorkerMessage();
    // The same question as "select * from Worker where workerid<>:workerid and isadmin='1'".
    if (dm.IsOnlyAdmin())
        return OnlyAdminDeleteMessage();
    return {};
}

bool DeleteCurrentWorker(DataModule& dm, const std::function<bool(const QString& question)>& ask) {
    Db::DataSet& workers = dm.qryWorkers;
    if (!workers.isOpen() || workers.isEmpty() || workers.currentRow() < 0)
        return false;
    // An unsaved new row is just dropped, with no question and no database work.
    if (workers.state() == Db::DataSet::State::Insert) {
        workers.cancel();
        return true;
    }
    try {
        const QString refusal = DeleteRefusal(dm);
        if (!refusal.isEmpty()) {
            Services::Prompt().error(QString(), refusal);
            return false;
        }
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
    // A missing ask function refuses the delete, the same as a No.
    if (!ask || !ask(DeleteQuestion(workers.value(kWorkerLogin).toString())))
        return false;
    // The id is read before cancel, which could restore a different value.
    const QVariant id = workers.value(QStringLiteral("workerid"));
    // What was being typed into the row goes with it.
    if (workers.isEditing())
        workers.cancel();
    Db::Database& db = workers.database();
    // The shift rows go first and in the same transaction, so a failure leaves both tables as they
    // were.
    const bool deleted = Db::RunInTransaction(db, QString(), [&] {
        const Db::Params params{{QStringLiteral("workerid"), id}};
        Db::Sql::exec(db, QStringLiteral("DELETE FROM wshift WHERE workerid = :workerid"), params);
        Db::Sql::exec(db, QStringLiteral("DELETE FROM Worker WHERE workerid = :workerid"), params);
    });
    if (!deleted)
        return false;
    // A refresh error is shown, but the delete already committed, so the result stays true.
    try {
        workers.refresh();
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
    return true;
}

bool StoreBadge(Db::DataSet& workers, const QString& label) {
    return storeWorkerField(workers, QStringLiteral("barcode"), label);
}

bool StoreSwipeCard(Db::DataSet& workers, const Services::TMSRData& card) {
    // Only the hash of the three tracks is stored, and the success message is shown only once the
    // post succeeds.
    if (!storeWorkerField(workers, QStringLiteral("msrdata"),
                          EncryptUtils::CardHash(card.Track1, card.Track2, card.Track3)))
        return false;
    Services::Prompt().information(QString(), SwipeCardStoredMessage());
    return true;
}

void BuildImportColumns(TCheckBoxListItems& items, const ImportCaptions& c) {
    const auto add = [&](const QString& caption, const char* field, bool ticked) {
        items.AddItem(caption, QLatin1String(field), ticked);
    };
    // Login, password and the two names start ticked; every other column starts unticked.
    add(c.login, "login", true);
    add(c.password, "pwd", true);
    add(c.firstName, "fname", true);
    add(c.lastName, "lname", true);
    add(c.isAdmin, "isadmin", false);
    add(c.isWaitress, "iswaitress", false);
    add(c.isHostess, "ishostess", false);
    add(c.isCashier, "iscashier", false);
    add(c.street1, "street1", false);
    add(c.street2, "street2", false);
    add(c.zip, "zip", false);
    add(c.city, "city", false);
    add(c.note, "note", false);
    add(c.tipsRate, "tipsrate", false);
}

QString SecurityRolesSql() { return QStringLiteral("select * from SecRole"); }

} // namespace Workers
