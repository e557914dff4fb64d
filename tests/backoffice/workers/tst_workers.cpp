/*
 * Tests the worker rules and the Workers page against a database from a BackOfficeDesk that init
 * builds and cleanup drops, so each slot starts with the template's single worker, the
 * administrator "admin", whose stored password is 740382. Rows are added and counted with raw SQL
 * on the desk's connection, and the desk's worker data set must be refreshed before a key added
 * that way can be located. The page (TfrmWorkers), DeleteCurrentWorker and the importer act on
 * that data. A RecordingPrompt in each test collects the messages shown, which are compared with
 * the Workers, FieldRules and DataImport message functions. Preferences, log-on state and flavour
 * are replaced through scoped objects for one test at a time.
 */
#include "backoffice/workers/Workers.h"
#include "backoffice/workers/WorkersForm.h"

#include "backoffice/items/DataImport.h"
#include "core/choose/CheckListItems.h"
#include "core/config/ConfigFile.h"
#include "core/crypto/CardHash.h"
#include "core/data/DataModule.h"
#include "core/data/FieldRules.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "devices/fakes/FakeDevices.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageRegistry.h"

#include <QtTest>

namespace {

// Reads the first column of the first row as an int; it is meant for count(*) queries, and params
// defaults to none.
int Count(Db::Database& db, const QString& sql, const Db::Params& params = {}) {
    return Db::Sql::value(db, sql, params).toInt();
}

// Every worker added here has the names F and L and the password 'pw', so any two of them clash on
// the password. The new key comes back through the returning clause, read as field WORKERID.
int AddWorker(Db::Database& db, const QString& login, const QString& isAdmin) {
    return Db::Sql::insertReturning(db,
                                    QStringLiteral("insert into worker (fname, lname, login, pwd, isadmin) values "
                                                   "('F', 'L', :login, 'pw', :isadmin) returning workerid"),
                                    {{QStringLiteral("login"), login}, {QStringLiteral("isadmin"), isAdmin}},
                                    QStringLiteral("WORKERID"))
        .toInt();
}

} // namespace

class TestWorkers : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::BackOfficeDesk> m_desk;
    // This is valid only between init and cleanup, while m_desk exists.
    Db::Database& db() { return m_desk->dm.co(); }
    // The desk's worker list; rows written by SQL appear in it only after refresh().
    Db::DataSet& workers() { return m_desk->dm.qryWorkers; }
    // The key is looked up by login on each call, so it stays right after other workers are added.
    int adminId() {
        return Db::Sql::value(db(), QStringLiteral("select workerid from worker where login='admin'")).toInt();
    }

private slots:
    // The list is opened here because the tests read its record count and locate keys straight
    // away.
    void init() {
        m_desk = std::make_unique<TestSupport::BackOfficeDesk>();
        QVERIFY2(m_desk->ok(), qPrintable(m_desk->error()));
        workers().open();
    }
    void cleanup() { m_desk.reset(); }

    // The only worker (administrator or not) is never deleted; nor is the only administrator, while
    // another worker may go; a No keeps the worker.
    void deleteGuardsKeepAWorkerAndAnAdministrator() {
        TestSupport::RecordingPrompt prompt;
        QStringList asked;
        const auto yes = [&](const QString& q) {
            asked << q;
            return true;
        };
        // The template holds one worker, so the administrator is also the last worker, and the
        // last-worker rule answers first.
        QCOMPARE(workers().recordCount(), 1);
        QVERIFY(!Workers::DeleteCurrentWorker(m_desk->dm, yes));
        QCOMPARE(prompt.errors, QStringList{Workers::LastWorkerMessage()});
        // With the flag cleared, the one worker is no longer an administrator but is still the
        // last one, and it is refused with the same message.
        Db::Sql::exec(db(), QStringLiteral("update worker set isadmin='0'"));
        QVERIFY(workers().refresh());
        QVERIFY(!Workers::DeleteCurrentWorker(m_desk->dm, yes));
        QCOMPARE(prompt.errors.last(), Workers::LastWorkerMessage());
        // The flag is restored so that, once bob is added, the only-administrator rule is what
        // refuses.
        Db::Sql::exec(db(), QStringLiteral("update worker set isadmin='1'"));

        const int bob = AddWorker(db(), QStringLiteral("bob"), QStringLiteral("0"));
        QVERIFY(workers().refresh());
        QVERIFY(workers().locateKey(adminId()));
        QVERIFY(!Workers::DeleteCurrentWorker(m_desk->dm, yes));
        QCOMPARE(prompt.errors.last(), Workers::OnlyAdminDeleteMessage());
        // Both guards refuse before the confirmation is asked.
        QVERIFY(asked.isEmpty());

        QVERIFY(workers().locateKey(bob));
        // The confirmation returns false, so nothing is deleted and no error is added.
        QVERIFY(!Workers::DeleteCurrentWorker(m_desk->dm, [&](const QString& q) {
            asked << q;
            return false;
        }));
        QCOMPARE(asked, QStringList{QStringLiteral("Delete worker \"bob\"?")});
        QVERIFY(Workers::DeleteCurrentWorker(m_desk->dm, yes));
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from worker")), 1);
        QCOMPARE(workers().recordCount(), 1);
        // Three errors: two from the last-worker rule and one from the only-administrator rule.
        // The declined delete and bob's delete add none.
        QCOMPARE(prompt.errors.size(), 3);
    }

    // Unticking the only administrator's flag on the page is refused (text 600) and the tick stays;
    // with a second administrator it is allowed.
    void theOnlyAdministratorKeepsTheFlag() {
        TestSupport::RecordingPrompt prompt;
        // eve starts as a non-administrator, so the template worker is the only administrator
        // until the SQL update below.
        const int second = AddWorker(db(), QStringLiteral("eve"), QStringLiteral("0"));
        POSUtils::ScopedLogOn logOn;
        // chkIsAdmin is shown only to an administrator or a worker with right 1, as
        // flagsFollowTheFlavourAndTheRights checks.
        POSUtils::LogOn().IsAdmin = true;
        TfrmWorkers page(m_desk->dm, nullptr, nullptr);
        page.show();
        QVERIFY(page.Data().locateKey(adminId()));
        QVERIFY(page.chkIsAdmin->isChecked());
        page.chkIsAdmin->click();
        // The click is undone at once, so the box stays ticked and the save keeps '1'.
        QVERIFY(page.chkIsAdmin->isChecked());
        QCOMPARE(prompt.errors, QStringList{FieldRules::OnlyAdminMessage()});
        page.SaveClick();
        QCOMPARE(
            Db::Sql::value(db(), QStringLiteral("select isadmin from worker where workerid=?"), {adminId()}).toString(),
            QStringLiteral("1"));

        // No refresh follows, yet the next untick is allowed, so the page's check sees eve's
        // promotion straight from this update.
        Db::Sql::exec(db(), QStringLiteral("update worker set isadmin='1' where workerid=?"), {second});
        page.chkIsAdmin->click();
        QVERIFY(!page.chkIsAdmin->isChecked());
        page.SaveClick();
        QCOMPARE(
            Db::Sql::value(db(), QStringLiteral("select isadmin from worker where workerid=?"), {adminId()}).toString(),
            QStringLiteral("0"));
        // Only the first refusal was shown; the allowed untick and both saves add no message.
        QCOMPARE(prompt.errors.size(), 1);
    }

    // A new worker without a login is not saved, nor is a login cleared; the login box keeps only the
    // letters, digits, "-", "." and "_" typed.
    void aWorkerNeedsALogin() {
        TestSupport::RecordingPrompt prompt;
        TfrmWorkers page(m_desk->dm, nullptr, nullptr);
        page.show();
        page.activateWindow();
        // The window must be active, or the focus check and the typed keys would not reach the
        // boxes.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.NewClick();
        QVERIFY(page.Data().state() == Db::DataSet::State::Insert);
        // NewClick starts an insert and moves the focus to the first name.
        QVERIFY(page.edtFName->hasFocus());
        QTest::keyClicks(page.edtFName, QStringLiteral("Ann"));
        // The save is refused with an empty login, and the worker count stays at the template's 1.
        page.SaveClick();
        QCOMPARE(prompt.errors, QStringList{FieldRules::EmptyLoginMessage()});
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from worker")), 1);

        page.edtLogin->setFocus();
        QTest::keyClicks(page.edtLogin, QStringLiteral("an n,1-.x_!"));
        // Worked example: from "an n,1-.x_!" the space, the comma and the '!' are dropped, which
        // leaves "ann1-.x_".
        QCOMPARE(page.edtLogin->text(), QStringLiteral("ann1-.x_"));
        page.SaveClick();
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from worker where login='ann1-.x_' and fname='Ann' "
                                            "and isadmin='0' and iswaitress='0' and ispurchman='0'")),
                 1);
        page.edtLogin->selectAll();
        // Deleting the whole login of a saved worker is refused at once, without a save, and the
        // old text is put back.
        QTest::keyClick(page.edtLogin, Qt::Key_Backspace);
        QCOMPARE(prompt.errors.size(), 2);
        QCOMPARE(prompt.errors.last(), FieldRules::EmptyLoginMessage());
        QCOMPARE(page.edtLogin->text(), QStringLiteral("ann1-.x_"));
        // The space, the comma, the 'é' and the semicolon are dropped: "Jo hn,Smé ith;1" without
        // them gives "JohnSmith1".
        QCOMPARE(Workers::FilterLogin(QStringLiteral("Jo hn,Sm\u00e9ith;1")), QStringLiteral("JohnSmith1"));
        TestSupport::SaveScreenshot(&page, QStringLiteral("workers"));
    }

    // Deleting a worker takes its shifts, activity-log and task-time rows and keeps its orders; the
    // shifts and the worker go together or not at all.
    void deleteTakesShiftsAndLogsInOneTransaction() {
        TestSupport::RecordingPrompt prompt;
        const int bob = AddWorker(db(), QStringLiteral("bob"), QStringLiteral("0"));
        const int carl = AddWorker(db(), QStringLiteral("carl"), QStringLiteral("0"));
        // bob and carl each get one shift and one log row, so carl's counts after bob's delete
        // show that only bob's rows went.
        for (int w : {bob, carl}) {
            Db::Sql::exec(db(), QStringLiteral("insert into wshift (workerid, sdate) values (?, current_timestamp)"),
                          {w});
            Db::Sql::exec(db(),
                          QStringLiteral("insert into workerlog (sdate, msg, eventtype, workerid, workstationid) "
                                         "values (current_timestamp, 'x', 1, ?, 1)"),
                          {w});
        }
        const int task =
            Db::Sql::insertReturning(db(), QStringLiteral("insert into task (title) values ('T') returning taskid"), {},
                                     QStringLiteral("TASKID"))
                .toInt();
        // Only bob has a task time and an order, so the check afterwards shows the task time
        // removed and the order kept.
        Db::Sql::exec(db(), QStringLiteral("insert into tasktime (taskid, workerid) values (?, ?)"), {task, bob});
        Db::Sql::exec(db(), QStringLiteral("insert into sorder (workerid, status) values (?, 1)"), {bob});
        QVERIFY(workers().refresh());

        // A refusal of the worker's delete leaves its shifts as well.
        Db::Sql::exec(db(), QStringLiteral("create exception xe_keep 'kept'"));
        Db::Sql::exec(db(), QStringLiteral("create trigger xt_keep for worker before delete as begin "
                                           "if (old.login = 'carl') then exception xe_keep; end"));
        QVERIFY(workers().locateKey(carl));
        QVERIFY(!Workers::DeleteCurrentWorker(m_desk->dm, [](const QString&) { return true; }));
        // The failure from the database is shown as one error.
        QCOMPARE(prompt.errors.size(), 1);
        // carl's shift is still there, so the failed worker delete took nothing else with it.
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from wshift where workerid=?"), {carl}), 1);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from worker where workerid=?"), {carl}), 1);

        QVERIFY(workers().locateKey(bob));
        QVERIFY(Workers::DeleteCurrentWorker(m_desk->dm, [](const QString&) { return true; }));
        const Db::Params byBob{bob};
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from worker where workerid=?"), byBob), 0);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from wshift where workerid=?"), byBob), 0);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from workerlog where workerid=?"), byBob), 0);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from tasktime where workerid=?"), byBob), 0);
        // The order still names bob's removed id; orders are not touched by the delete.
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from sorder where workerid=?"), byBob), 1);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from wshift where workerid=?"), {carl}), 1);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from workerlog where workerid=?"), {carl}), 1);
        // bob's delete adds no message to the single one from carl.
        QCOMPARE(prompt.errors.size(), 1);
    }

    // While the page is shown a scanned badge and a swiped card are stored for the current worker;
    // hidden, the devices go back to what they did before and the list to the worker logged on.
    void badgeAndSwipeCardAreCaptured() {
        TestSupport::RecordingPrompt prompt;
        auto prefs = std::make_shared<TPrefs>();
        prefs->UseBarcodeReader = true;
        prefs->LoginEmplBarcodeCard = true;
        // All four flags are on so that both the scanner and the card reader are used while the
        // page is shown.
        prefs->UseMSR = true;
        prefs->LoginEmplSwipeCard = true;
        Preferences::ScopedPrefs scopedPrefs(prefs);
        POSUtils::ScopedLogOn logOn;
        // The administrator is the logged-on worker, and the list returns to that worker once the
        // page is hidden.
        POSUtils::LogOn().CurrentWorkerId = adminId();
        // Both fakes are declared before the page, so they are destroyed after it.
        Devices::FakeScanner scanner;
        Devices::FakeMSR reader;
        scanner.SetDeviceName(QStringLiteral("Scanner"));
        reader.SetDeviceName(QStringLiteral("Reader"));
        const int bob = AddWorker(db(), QStringLiteral("bob"), QStringLiteral("0"));
        QVERIFY(workers().refresh());
        TfrmWorkers page(m_desk->dm, &scanner, &reader);
        // Before show the page does not take scans, so Scan reports false.
        QVERIFY(!scanner.Scan(QStringLiteral("early")));
        page.show();
        QVERIFY(page.Data().locateKey(bob));
        // While the page is shown, the scan is written straight to bob's row in the database, with
        // no SaveClick, and into the barcode box.
        QVERIFY(scanner.Scan(QStringLiteral("BADGE-7")));
        QCOMPARE(Db::Sql::value(db(), QStringLiteral("select barcode from worker where workerid=?"), {bob}).toString(),
                 QStringLiteral("BADGE-7"));
        QCOMPARE(page.edtBarcode->text(), QStringLiteral("BADGE-7"));
        Services::TMSRData card;
        card.Track1 = QStringLiteral("%B4111^BOB^2912?");
        // Track3 is left at its default and goes into the hash as it is.
        card.Track2 = QStringLiteral(";4111=2912?");
        QVERIFY(reader.Swipe(card));
        // The column holds the hash of the three tracks, not the track text.
        QCOMPARE(Db::Sql::value(db(), QStringLiteral("select msrdata from worker where workerid=?"), {bob}).toString(),
                 EncryptUtils::CardHash(card.Track1, card.Track2, card.Track3));
        QCOMPARE(prompt.informations, QStringList{Workers::SwipeCardStoredMessage()});
        // A failed read returns true from the fake but shows no message of either kind.
        QVERIFY(reader.Fail(1, 2, 3)); // nothing happens
        QCOMPARE(prompt.informations.size(), 1);
        QVERIFY(prompt.errors.isEmpty());

        page.hide();
        // Hiding the page turns both devices off, so the later scan reports false.
        QVERIFY(!scanner.IsEnabled());
        QVERIFY(!reader.IsEnabled());
        QVERIFY(!scanner.Scan(QStringLiteral("late")));
        // The shared list is back on the logged-on administrator rather than bob.
        QCOMPARE(workers().value(QStringLiteral("workerid")).toInt(), adminId());
    }

    // Waiter only in flavours 0 and 1; the administrator flag and the security role only for an
    // administrator or a worker with right 1.
    void flagsFollowTheFlavourAndTheRights() {
        TestSupport::RecordingPrompt prompt;
        POSUtils::ScopedLogOn logOn;
        // Per case: the flavour, whether the logged-on worker is an administrator and holds right
        // 1, and the expected visibility of the waiter box and of the administrator box with the
        // security role. For example, {2, false, false, ...} hides both.
        const struct {
            int flavour;
            bool admin, right1, waiter, setsAdmin;
        } cases[] = {{1, true, false, true, true},
                     {0, false, true, true, true},
                     {2, false, false, false, false},
                     {5, true, true, false, true}};
        // One page serves every case; each case sets the flavour and rights first and then shows
        // the page again so that it takes them up.
        TfrmWorkers page(m_desk->dm, nullptr, nullptr);
        for (const auto& c : cases) {
            // The flavour is restored at the end of each iteration.
            POSUtils::ScopedFlavour flavour(c.flavour);
            POSUtils::LogOn().IsAdmin = c.admin;
            POSUtils::LogOn().WorkerRights[1] = c.right1;
            page.show();
            // isVisibleTo(&page) checks the widget's own visibility within the page, independent
            // of the window.
            QCOMPARE(page.chkIsWaitress->isVisibleTo(&page), c.waiter);
            QCOMPARE(page.chkIsHostess->isVisibleTo(&page), true);
            QCOMPARE(page.chkIsAdmin->isVisibleTo(&page), c.setsAdmin);
            QCOMPARE(page.cbxSecRole->isVisibleTo(&page), c.setsAdmin);
            QVERIFY(page.btnImport->isVisibleTo(&page));
            page.hide();
        }
        QVERIFY(prompt.errors.isEmpty());
    }

    // The import of workers: the page's 14 columns, flags stored as the file gives them, and a line
    // without a login refused with its line number, nothing of the file written.
    void importRefusesAnEmptyLoginAndKeepsFlagsAsGiven() {
        TestSupport::RecordingPrompt prompt;
        TfrmWorkers page(m_desk->dm, nullptr, nullptr);
        TCheckBoxListItems columns;
        Workers::ImportCaptions captions;
        captions.login = QStringLiteral("Login");
        captions.isAdmin = QStringLiteral("Is admin?");
        // Only the login and isAdmin captions are given; the first column's caption below shows
        // they are used.
        Workers::BuildImportColumns(columns, captions);
        QCOMPARE(columns.Count(), 14);
        QStringList fields, ticked;
        for (int i = 0; i < columns.Count(); ++i) {
            fields << columns.GetItem(i).value.toString();
            if (columns.GetItem(i).checked)
                ticked << fields.last();
        }
        QCOMPARE(fields.join(','), QStringLiteral("login,pwd,fname,lname,isadmin,iswaitress,ishostess,iscashier,"
                                                  "street1,street2,zip,city,note,tipsrate"));
        // By default only the first four columns are ticked.
        QCOMPARE(ticked.join(','), QStringLiteral("login,pwd,fname,lname"));
        QCOMPARE(columns.GetItem(0).caption, QStringLiteral("Login"));
        // With isadmin and tipsrate ticked as well, each file line carries six fields.
        columns.GetItem(4).checked = true; // isadmin
        columns.GetItem(13).checked = true; // tipsrate

        QString error;
        {
            DataImport::TDataImporter importer(db(), QStringLiteral("Worker"), columns);
            QVERIFY(
                !importer.Load(QStringLiteral("kim,pw,Kim,Lee,1,5\n,pw2,No,Login,0,1\n"), QLatin1Char(','), &error));
            QCOMPARE(error, DataImport::LineMessage(2, FieldRules::EmptyLoginMessage()));
            QCOMPARE(Count(db(), QStringLiteral("select count(*) from worker")), 1);
        }
        DataImport::TDataImporter importer(db(), QStringLiteral("Worker"), columns);
        // "Y" is a flag value the file gives as it is; the query below shows it stored unchanged,
        // along with the tipsrate of 12.5.
        QVERIFY2(
            importer.Load(QStringLiteral("kim,pw,Kim,Lee,Y,12.5\nlou,pw2,Lou,May,0,0\n"), QLatin1Char(','), &error),
            qPrintable(error));
        QVERIFY2(importer.Write({}, &error), qPrintable(error));
        QCOMPARE(Db::Sql::value(db(), QStringLiteral("select isadmin from worker where login='kim'")).toString(),
                 QStringLiteral("Y"));
        QCOMPARE(Db::Sql::value(db(), QStringLiteral("select tipsrate from worker where login='kim'")).toDouble(),
                 12.5);
        // The template's worker plus kim and lou make 3.
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from worker")), 3);
    }

    // The log-on finds a worker by an exact, case-sensitive login (or, with log-on by password only, by
    // the password) and takes the first: Save refuses a second worker it could not tell apart, with a
    // message, and writes nothing; another letter case is another login.
    void saveRefusesALoginOrPasswordOfAnotherWorker_data() {
        QTest::addColumn<bool>("passwordOnly");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("refusal"); // "login", "password" or empty: saved
        // Each row gives: password-only mode, the new worker's login and password, and which clash
        // refuses it.
        QTest::newRow("same login") << false << "admin"
                                    << "9"
                                    << "login";
        QTest::newRow("same login, password only") << true << "admin"
                                                   << "9"
                                                   << "login";
        // The same letters in another case count as another login, so the save goes through.
        QTest::newRow("other letter case") << false << "Admin"
                                           << "9"
                                           << "";
        // 740382 is the administrator's password. It clashes only in password-only mode, as the
        // next row shows.
        QTest::newRow("same password") << false << "kim"
                                       << "740382"
                                       << "";
        QTest::newRow("same password, password only") << true << "kim"
                                                      << "740382"
                                                      << "password";
        QTest::newRow("own password, password only") << true << "kim"
                                                     << "9"
                                                     << "";
    }
    // First a new worker is saved with the row's login and password; then, in every row, an
    // existing worker's login is changed to "admin".
    void saveRefusesALoginOrPasswordOfAnotherWorker() {
        QFETCH(bool, passwordOnly);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, refusal);
        auto prefs = std::make_shared<TPrefs>();
        prefs->LoginByPasswordOnly = passwordOnly;
        Preferences::ScopedPrefs scopedPrefs(prefs);
        TestSupport::RecordingPrompt prompt;
        TfrmWorkers page(m_desk->dm, nullptr, nullptr);
        page.show();
        page.NewClick();
        // The values go into the data set directly, bypassing the boxes and their filtering.
        QVERIFY(page.Data().setValue(QStringLiteral("fname"), QStringLiteral("Kim")));
        QVERIFY(page.Data().setValue(QStringLiteral("login"), login));
        QVERIFY(page.Data().setValue(QStringLiteral("pwd"), password));
        page.SaveClick();
        const int stored = Count(db(), QStringLiteral("select count(*) from worker where fname='Kim'"));
        if (refusal.isEmpty()) {
            QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join(';')));
            QCOMPARE(stored, 1);
        } else {
            QCOMPARE(prompt.errors,
                     QStringList{refusal == QLatin1String("login") ? Workers::DuplicateLoginMessage(login)
                                                                   : Workers::DuplicatePasswordMessage()});
            QCOMPARE(stored, 0);
            // On a refusal the record stays in edit mode. cancel() returns the list to browsing so
            // the second part starts cleanly.
            QVERIFY(page.Data().isEditing()); // the typing stays to be corrected
            page.Data().cancel();
        }
        // Changing an existing worker's login to the administrator's is refused as well.
        const int other = AddWorker(db(), QStringLiteral("lou"), QStringLiteral("0"));
        // lou was added by SQL, so the list is refreshed before locating him.
        page.Data().refresh();
        QVERIFY(page.Data().locateKey(other));
        prompt.errors.clear();
        page.EditClick();
        QVERIFY(page.Data().setValue(QStringLiteral("login"), QStringLiteral("admin")));
        page.SaveClick();
        QCOMPARE(prompt.errors, QStringList{Workers::DuplicateLoginMessage(QStringLiteral("admin"))});
        // The refusal leaves exactly one worker with the login admin.
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from worker where login='admin'")), 1);
        page.Data().cancel();
    }

    // A database that already holds two workers of one login (or, with log-on by password only, of one
    // password) opens; the list marks them, their other fields can still be saved, and a login and
    // password of their own take the mark away.
    void storedClashesAreMarkedAndStayEditable() {
        auto prefs = std::make_shared<TPrefs>();
        // In password-only mode, password clashes are marked as well as login clashes.
        prefs->LoginByPasswordOnly = true;
        Preferences::ScopedPrefs scopedPrefs(prefs);
        const int first = AddWorker(db(), QStringLiteral("bob"), QStringLiteral("0"));
        const int second = AddWorker(db(), QStringLiteral("bob"), QStringLiteral("0"));
        const int third = AddWorker(db(), QStringLiteral("cid"), QStringLiteral("0"));
        // cid gets the administrator's password 740382, so both of them are marked Password. The
        // two bobs share both login and password and are marked Login.
        Db::Sql::exec(db(), QStringLiteral("update worker set pwd='740382' where workerid=?"), {third});
        TestSupport::RecordingPrompt prompt;
        TfrmWorkers page(m_desk->dm, nullptr, nullptr);
        // The workers added by SQL are loaded before the page shows its list.
        page.Data().refresh();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.LoginMark(QStringLiteral("bob")), Workers::ClashMark(Workers::LogonClash::Login));
        QCOMPARE(page.LoginMark(QStringLiteral("cid")), Workers::ClashMark(Workers::LogonClash::Password));
        QCOMPARE(page.LoginMark(QStringLiteral("admin")), Workers::ClashMark(Workers::LogonClash::Password));
        QVERIFY(!Workers::ClashMark(Workers::LogonClash::Login).isEmpty());
        QVERIFY(Workers::ClashMark(Workers::LogonClash::None).isEmpty());
        // The edit box shows the bare login; the mark appears only in the list.
        QCOMPARE(page.edtLogin->text(), page.Data().value(QStringLiteral("login")).toString()); // the box: no mark
        TestSupport::SaveScreenshot(&page, QStringLiteral("workers-clashes"));

        QVERIFY(page.Data().locateKey(second));
        page.EditClick();
        QVERIFY(page.Data().setValue(QStringLiteral("fname"), QStringLiteral("Robert")));
        // A clashing worker can still be saved when only another field changes.
        page.SaveClick();
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join(';')));
        QCOMPARE(Db::Sql::value(db(), QStringLiteral("select fname from worker where workerid=?"), {second}).toString(),
                 QStringLiteral("Robert"));
        page.EditClick();
        QVERIFY(page.Data().setValue(QStringLiteral("login"), QStringLiteral("robert")));
        // In password-only mode a new login alone would leave robert and bob clashing on the
        // password.
        QVERIFY(page.Data().setValue(QStringLiteral("pwd"), QStringLiteral("77"))); // both bobs had "pw"
        page.SaveClick();
        QVERIFY(prompt.errors.isEmpty());
        // With robert's own login and password, bob clashes with no one; cid still shares the
        // administrator's password.
        QVERIFY(page.LoginMark(QStringLiteral("bob")).isEmpty());
        QVERIFY(page.LoginMark(QStringLiteral("robert")).isEmpty());
        QVERIFY(!page.LoginMark(QStringLiteral("cid")).isEmpty());
        QVERIFY(first != 0);
    }

    // The import refuses a line whose login another worker has, stored or on an earlier line, and with
    // log-on by password only a password another has; nothing of the file is written.
    void importRefusesALoginOrPasswordOfAnotherWorker_data() {
        QTest::addColumn<bool>("passwordOnly");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("refusal");
        // Each row gives: password-only mode, the file, the 1-based line expected to be refused,
        // and the refusal, with a login clash carrying the login after "login:".
        QTest::newRow("stored login") << false << "kim,1,K,L\nadmin,2,A,B\n" << 2 << "login:admin";
        QTest::newRow("login twice in the file") << false << "zed,1,Z,A\nann,2,A,N\nzed,3,Z,B\n" << 3 << "login:zed";
        QTest::newRow("stored password") << true << "kim,740382,K,L\n" << 1 << "password";
        QTest::newRow("password twice in the file") << true << "kim,5,K,L\nlou,5,L,M\n" << 2 << "password";
    }
    void importRefusesALoginOrPasswordOfAnotherWorker() {
        QFETCH(bool, passwordOnly);
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(QString, refusal);
        auto prefs = std::make_shared<TPrefs>();
        prefs->LoginByPasswordOnly = passwordOnly;
        Preferences::ScopedPrefs scopedPrefs(prefs);
        TCheckBoxListItems columns;
        // The default columns tick login, pwd, fname and lname, which matches the four fields on
        // each line of the files.
        Workers::BuildImportColumns(columns, {});
        DataImport::TDataImporter importer(db(), QStringLiteral("Worker"), columns);
        QString error;
        // Load accepts every file; the clashes are found only by Write, which writes none of the
        // lines.
        QVERIFY2(importer.Load(file, QLatin1Char(','), &error), qPrintable(error));
        QVERIFY(!importer.Write({}, &error));
        const QString message = refusal.startsWith(QLatin1String("login:"))
                                    ? Workers::DuplicateLoginMessage(refusal.mid(6))
                                    : Workers::DuplicatePasswordMessage();
        QCOMPARE(error, DataImport::LineMessage(line, message));
        // Only the template's worker remains, so not even the lines before the refused one were
        // written.
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from worker")), 1);
    }

    // Configuration > Workers... opens this page, never the placeholder.
    void theCommandOpensThePage() {
        TestSupport::RecordingPrompt prompt;
        Devices::FakeScanner scanner;
        // The page is registered with a function that returns the fake scanner and an empty second
        // argument.
        WorkersPage::RegisterPage([&] { return &scanner; }, {});
        QWidget* w = PageRegistry::OpenPage(QStringLiteral("Workers"), QStringLiteral("Workers"), 12);
        QVERIFY(w && !PageRegistry::IsPlaceholder(w));
        QCOMPARE(w->objectName(), QStringLiteral("frmWorkers"));
        auto* page = qobject_cast<TfrmWorkers*>(w);
        // The opened page has its data open and its edit button enabled, with no further call
        // needed.
        QVERIFY(page && page->Data().isOpen() && page->btnEdit->isEnabled());
        QCOMPARE(page->grdList->model()->columnCount(), 4);
        QCOMPARE(page->grdList->model()->data(page->grdList->model()->index(0, 3)).toString(), QStringLiteral("yes"));
        delete w;
        // The registration made above is dropped after the page is deleted.
        PageRegistry::ForgetPages();
        QVERIFY(prompt.errors.isEmpty());
    }
};

// QTEST_MAIN creates a full application object, which the shown pages need.
QTEST_MAIN(TestWorkers)
#include "tst_workers.moc"
