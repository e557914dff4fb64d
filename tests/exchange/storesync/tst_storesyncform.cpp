// The Store Sync page: what it refuses before a run, and a run seen through its progress and messages.

#include "core/db/Sql.h"
#include "exchange/storesync/StoreSyncForm.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Runs Sync and waits until the page says the run is over.
void sync(TfrmStoreSync& form) {
    // The spy is created before the click because a refused run can emit syncFinished during
    // click() itself; the spy then already holds it.
    QSignalSpy finished(&form, &TfrmStoreSync::syncFinished);
    form.btnSync->click();
    // Waiting only when nothing was caught avoids blocking the full 120 seconds for a signal that
    // has already been emitted and will not come again.
    if (finished.isEmpty())
        QVERIFY(finished.wait(120000));
    // Once the finish signal has arrived, the form must no longer report a running sync.
    QVERIFY(!form.Running());
}

} // namespace

class TestStoreSyncForm : public QObject {
    Q_OBJECT

private slots:
    void controls();
    void refusedPaths_data();
    void refusedPaths();
    void runShowsProgressAndDone();
    void storeWithoutSalesLocation();
};

void TestStoreSyncForm::controls() {
    TestSupport::TemplateCopy own;
    QVERIFY(own.ok());
    // The form is given a callable that returns the working database, here the template copy owned
    // by this test.
    TfrmStoreSync form([&]() -> Db::Database& { return own.db(); });
    // findChild looks widgets up by object name, so this pins the names as well as the presence of
    // each control.
    for (const char* name : {"edtPath", "btnLoad", "btnSync", "barProgress", "barTotalProgress"})
        QVERIFY2(form.findChild<QWidget*>(QString::fromLatin1(name)), name);
    QCOMPARE(form.windowTitle(), QStringLiteral("Store Sync"));
    QCOMPARE(form.btnLoad->toolTip(), QStringLiteral("Open database file"));
    // Enter in the path runs Sync, as the window's default button.
    TestSupport::RecordingPrompt prompt;
    // The edit is left empty, so the run is refused at once.
    QSignalSpy finished(&form, &TfrmStoreSync::syncFinished);
    QTest::keyClick(form.edtPath, Qt::Key_Return);
    // The count is checked without waiting, so the refused run must emit syncFinished within the
    // key press.
    QCOMPARE(finished.count(), 1);
    // The empty path is refused with the same message as a missing file.
    QCOMPARE(prompt.errors, QStringList{QStringLiteral("Database file not found. Please check path to database")});
}

void TestStoreSyncForm::refusedPaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    const QString notFound = QStringLiteral("Database file not found. Please check path to database");
    QTest::newRow("empty") << QString() << notFound;
    QTest::newRow("missing file") << QStringLiteral("/nonexistent/store.fdb") << notFound;
    // An existing directory is refused like a missing file.
    QTest::newRow("a folder") << QStringLiteral("/tmp") << notFound;
    // "<own>" is a marker that refusedPaths replaces with the path of the working database itself.
    QTest::newRow("this database") << QStringLiteral("<own>")
                                   << QStringLiteral("This is the database the program works on. Choose the database "
                                                     "file of the other store.");
}

void TestStoreSyncForm::refusedPaths() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    TestSupport::TemplateCopy own;
    QVERIFY(own.ok());
    TestSupport::RecordingPrompt prompt;
    TfrmStoreSync form([&]() -> Db::Database& { return own.db(); });
    form.edtPath->setText(path == QLatin1String("<own>") ? own.path() : path);
    sync(form);
    QCOMPARE(prompt.errors, QStringList{message});
    // A refused run advances no step, so total progress stays at 0.
    QCOMPARE(form.barTotalProgress->value(), 0);
    // The working database ends with exactly one stock location, so nothing was imported from the
    // refused path.
    QCOMPARE(Db::Sql::value(own.db(), QStringLiteral("select count(*) from stockloc")).toInt(), 1);
}

void TestStoreSyncForm::runShowsProgressAndDone() {
    TestSupport::TemplateCopy own;
    TestSupport::TemplateCopy store;
    QVERIFY(own.ok() && store.ok());
    Db::Database& s = store.db();
    // The sales location points at stock location 1, the workstation at that sales location, and
    // order 7 at that workstation, so the order has a full chain to import.
    Db::Sql::exec(s, QStringLiteral("insert into salesloc (name, stocklocid) values ('Branch', 1)"));
    Db::Sql::exec(s, QStringLiteral("insert into workstation (name, saleslocid) select 'BR-1', saleslocid "
                                    "from salesloc"));
    Db::Sql::exec(s, QStringLiteral("insert into sorder (orderno, ordertype, sdate, workstationid, workerid) "
                                    "select 7, 1, timestamp '2026-03-01 10:00', workstationid, 1 from workstation"));
    TestSupport::RecordingPrompt prompt;
    TfrmStoreSync form([&]() -> Db::Database& { return own.db(); });
    form.edtPath->setText(store.path());
    sync(form);
    QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join(QLatin1Char('\n'))));
    QCOMPARE(prompt.informations, QStringList{QStringLiteral("Done!")});
    // A complete run counts nine steps and ends with all nine done.
    QCOMPARE(form.barTotalProgress->maximum(), 9);
    QCOMPARE(form.barTotalProgress->value(), 9);
    // The bar for the current step is also left full.
    QCOMPARE(form.barProgress->value(), form.barProgress->maximum());
    // After the run the controls are unlocked again for another sync.
    QVERIFY(form.btnSync->isEnabled());
    QVERIFY(!form.edtPath->isReadOnly());
    // Order number 7 from the store now exists once in the working database.
    QCOMPARE(Db::Sql::value(own.db(), QStringLiteral("select count(*) from sorder where orderno=7")).toInt(), 1);
}

void TestStoreSyncForm::storeWithoutSalesLocation() {
    TestSupport::TemplateCopy own;
    TestSupport::TemplateCopy store;
    QVERIFY(own.ok() && store.ok());
    // The store's stock location would be new here, but without a sales location nothing is kept.
    Db::Sql::exec(store.db(), QStringLiteral("insert into stockloc (name) values ('Branch stock')"));
    TestSupport::RecordingPrompt prompt;
    TfrmStoreSync form([&]() -> Db::Database& { return own.db(); });
    form.edtPath->setText(store.path());
    sync(form);
    // Only the start of the message is compared.
    QCOMPARE(prompt.errors.size(), 1);
    QVERIFY(prompt.errors.first().startsWith(QStringLiteral("Sales location is not defined on remote store database")));
    QVERIFY(prompt.informations.isEmpty());
    // The run stops at 8, one short of the nine steps a complete run reaches, and shows no
    // "Done!".
    QCOMPARE(form.barTotalProgress->value(), 8);
    // The store's new stock location was not kept: the working database still has a single one.
    QCOMPARE(Db::Sql::value(own.db(), QStringLiteral("select count(*) from stockloc")).toInt(), 1);
}

QTEST_MAIN(TestStoreSyncForm)
#include "tst_storesyncform.moc"
