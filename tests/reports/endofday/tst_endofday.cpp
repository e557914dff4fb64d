// The end of day over the fixed business day: the refusal (any till, up to ten numbers, nothing
// changed), Cancel, the boxes the preferences show and check, the close in one transaction (a database
// error in the middle changes nothing; the site id comes from the insert, not from the newest row), the
// steps after the close by boxes and preferences, and the business date of the last day of the month.

#include "EndOfDayKit.h"

#include "core/orders/OrderNumbers.h"

#include <QtTest>

using namespace EndOfDay;
using EndOfDayTest::Answer;
using EndOfDayTest::Shop;
using TestSupport::BusinessDay;

namespace {

// The steps after the close, recorded instead of run.
struct RecordedSteps {
    // The steps in the order RunEndOfDay invoked them; tests compare the whole list, so both which
    // steps ran and their order are checked.
    QStringList calls;
    // The site id handed to the upload step; it stays 0 unless upload was called, which is why the
    // check on it is guarded by the list containing "upload".
    int uploadedSite = 0;
    // Overwrites the hooks in the shared Steps() object; each test builds its Shop first, so
    // Shop's savedSteps hold the program's steps and its destructor puts them back. The lambdas
    // capture this, so this object must be alive whenever RunEndOfDay runs.
    void install() {
        AfterClose& s = Steps();
        s.printZOutSite = [this](Db::Database&) { calls << QStringLiteral("zout"); };
        // Only the subject is kept; the body is ignored, and the expected entry is "mail:"
        // followed by the property close subject.
        s.sendMail = [this](const QString& subject, const QString&) { calls << QStringLiteral("mail:") + subject; };
        s.printMonthly = [this](Db::Database&) { calls << QStringLiteral("monthly"); };
        s.backup = [this] { calls << QStringLiteral("backup"); };
        s.upload = [this](Db::Database&, int site) {
            calls << QStringLiteral("upload");
            uploadedSite = site;
        };
        // Unlike the other hooks, this one still performs the reset so a test can see NextShortNo
        // return 1 afterwards.
        s.resetShortNo = [this](Db::Database& db) {
            calls << QStringLiteral("shortno");
            DBLogic::ResetShortNo(db);
        };
    }
};

} // namespace

// Each private slot is a Qt Test case; a slot ending in _data supplies the rows its namesake runs
// once per row.
class TestEndOfDay : public QObject {
    Q_OBJECT
private slots:
    void lastDayOfMonth_data();
    void lastDayOfMonth();
    void initialOptions_data();
    void initialOptions();
    void refusedWhileAnyTillIsOpen();
    void cancelChangesNothing();
    void closeAttachesTheDay();
    void stepsByBoxesAndPreferences_data();
    void stepsByBoxesAndPreferences();
    void monthlyReportPrintsWhateverTheZOutMode();
    void errorInTheMiddleChangesNothing();
    void siteIdComesFromTheInsert();
};

// Rows for the business date: MidnightMinutes shifts the start of the day, so a time before that
// offset belongs to the previous calendar day.
void TestEndOfDay::lastDayOfMonth_data() {
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<int>("midnightMinutes");
    QTest::addColumn<bool>("last");
    auto at = [](int y, int m, int d, int h, int min) { return QDateTime(QDate(y, m, d), QTime(h, min)); };
    QTest::newRow("31 March") << at(2026, 3, 31, 22, 0) << 0 << true;
    QTest::newRow("30 March") << at(2026, 3, 30, 22, 0) << 0 << false;
    QTest::newRow("30 April") << at(2026, 4, 30, 12, 0) << 0 << true;
    QTest::newRow("28 February") << at(2026, 2, 28, 12, 0) << 0 << true;
    // 2024 is a leap year, so 28 February is not the last day there but is in 2026.
    QTest::newRow("28 February, leap year") << at(2024, 2, 28, 12, 0) << 0 << false;
    QTest::newRow("29 February, leap year") << at(2024, 2, 29, 12, 0) << 0 << true;
    // With a 120-minute offset, 01:00 on 1 April still belongs to 31 March, the last day; at 02:00
    // the 1 April day has begun, and 31 March at 01:00 belongs to 30 March.
    QTest::newRow("1 April 01:00, day starts 02:00") << at(2026, 4, 1, 1, 0) << 120 << true;
    QTest::newRow("1 April 02:00, day starts 02:00") << at(2026, 4, 1, 2, 0) << 120 << false;
    QTest::newRow("31 March 01:00, day starts 02:00") << at(2026, 3, 31, 1, 0) << 120 << false;
    // 00:30 with a 60-minute offset belongs to 31 December, so the month's last day is also found
    // across a year change.
    QTest::newRow("1 January 00:30, new year") << at(2027, 1, 1, 0, 30) << 60 << true;
}

// IsLastDayOfMonth receives only the time; it takes the midnight offset from the preferences that
// scope installs for this row.
void TestEndOfDay::lastDayOfMonth() {
    QFETCH(QDateTime, at);
    QFETCH(int, midnightMinutes);
    QFETCH(bool, last);
    auto prefs = std::make_shared<TPrefs>();
    prefs->MidnightMinutes = midnightMinutes;
    Preferences::ScopedPrefs scope(prefs);
    QCOMPARE(IsLastDayOfMonth(at), last);
}

// The boxes' visibility copies the preferences; backup and upload are the boxes' starting checks.
void TestEndOfDay::initialOptions_data() {
    QTest::addColumn<bool>("showBackup");
    QTest::addColumn<bool>("showUpload");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("upload");
    // A hidden backup box stays checked (the backup runs); a hidden upload box is unchecked.
    QTest::newRow("nothing shown") << false << false << "ftp.example" << true << false;
    QTest::newRow("backup shown") << true << false << "" << true << false;
    QTest::newRow("upload shown, host set") << false << true << "ftp.example" << true << true;
    // A shown upload box still starts unchecked when the first FTP site has no host.
    QTest::newRow("upload shown, no host") << true << true << "" << true << false;
}

void TestEndOfDay::initialOptions() {
    QFETCH(bool, showBackup);
    QFETCH(bool, showUpload);
    QFETCH(QString, host);
    QFETCH(bool, backup);
    QFETCH(bool, upload);
    TPrefs prefs;
    prefs.ShowBackupDataOption = showBackup;
    prefs.ShowUploadSalesDataOption = showUpload;
    prefs.FTPServer(0).Site = host;
    // InitialOptions works from the preferences passed in, not from the shared ones, so a plain
    // local TPrefs is enough.
    const EndOfDayOptions o = InitialOptions(prefs);
    QCOMPARE(o.backupVisible, showBackup);
    QCOMPARE(o.uploadVisible, showUpload);
    QCOMPARE(o.backup, backup);
    QCOMPARE(o.upload, upload);
    // The Z-out box starts checked in every row.
    QVERIFY(o.zOut);
}

// The refusal happens before the dialog: nothing is asked, no step runs and no table changes.
void TestEndOfDay::refusedWhileAnyTillIsOpen() {
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    RecordedSteps steps;
    steps.install();
    // Front reconciled; Bar's payments still closed: the refusal names them, whatever till runs it.
    shop.day.TakeDrawer(shop.day.front, shop.day.cashier, BusinessDay::At(17, 0), 81.55, 50);
    // An open payment of order 6 (still being paid) at Front.
    const int order6 = Db::Sql::value(shop.db(),
                                      QStringLiteral("insert into sorder (orderno, status, workstationid) "
                                                     "values (6, 0, ?) returning orderid"),
                                      {shop.day.front})
                           .toInt();
    // Status 0 is the open payment, written at Front, the till that has already been reconciled.
    Db::Sql::exec(shop.db(),
                  QStringLiteral("insert into orderpmnt (orderid, paidforid, payoptionid, net, status, "
                                 "workstationid) values (?, 0, ?, 1.00, 0, ?)"),
                  {order6, shop.day.cash, shop.day.front});
    // Taken after the test's own inserts, so only a change made by RunEndOfDay would make the
    // snapshots differ.
    const QString before = shop.snapshot();
    Answer answer;
    // A refusal returns false without calling the dialog function.
    QVERIFY(!RunEndOfDay(shop.db(), answer.fn(), BusinessDay::At(23, 0)));
    QCOMPARE(answer.asked, 0);
    // 3, 4 and 5 come from the Bar's unreconciled day and 6 from the payment just added.
    QCOMPARE(shop.prompt.errors, QStringList{QStringLiteral(
                                     "There are some open or closed orders.\nPlease close and reconcile orders before "
                                     "End of Day.\nSee orders with numbers: 3, 4, 5, 6")});
    QCOMPARE(shop.snapshot(), before);
    QVERIFY(steps.calls.isEmpty());

    // Eleven open payments: ten numbers are listed.
    for (int i = 0; i < 8; ++i)
        Db::Sql::exec(shop.db(),
                      QStringLiteral("insert into orderpmnt (orderid, paidforid, payoptionid, net, status, "
                                     "workstationid) values (?, 0, ?, 1.00, 1, ?)"),
                      {order6, shop.day.card, shop.day.bar});
    // The eight extra payments all belong to order 6, and the list repeats a number once per
    // payment rather than once per order, up to ten entries.
    QVERIFY(!RunEndOfDay(shop.db(), answer.fn(), BusinessDay::At(23, 0)));
    QCOMPARE(shop.prompt.errors.last().section(QStringLiteral("numbers: "), 1),
             QStringLiteral("3, 4, 5, 6, 6, 6, 6, 6, 6, 6"));

    // A closed deposit payment alone (no order number) refuses as well.
    Db::Sql::exec(shop.db(), QStringLiteral("delete from orderpmnt where status in (0, 1) and paidforid = 0"));
    // The delete removed every open or closed payment made for an order (paidforid 0); this
    // deposit (paidforid 2) is now the only one left.
    Db::Sql::exec(shop.db(),
                  QStringLiteral("insert into orderpmnt (orderid, paidforid, payoptionid, net, status, "
                                 "workstationid) values (900002, 2, ?, 5.00, 1, ?)"),
                  {shop.day.cash, shop.day.bar});
    QVERIFY(!RunEndOfDay(shop.db(), answer.fn(), BusinessDay::At(23, 0)));
    // The number list is empty, yet the close is still refused.
    QVERIFY(shop.prompt.errors.last().endsWith(QStringLiteral("See orders with numbers: ")));
    QCOMPARE(answer.asked, 0);
}

// Cancel is not an error: RunEndOfDay returns true after one question and writes nothing.
void TestEndOfDay::cancelChangesNothing() {
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    RecordedSteps steps;
    steps.install();
    shop.reconcileBothTills();
    // With short numbers on, a reset would change the snapshot's shortno row, so the comparison
    // also proves the counter was left alone.
    shop.prefs->UseShortNumbers = true;
    shop.applyPrefs();
    const QString before = shop.snapshot();
    Answer answer;
    answer.cancel = true;
    QVERIFY(RunEndOfDay(shop.db(), answer.fn(), BusinessDay::At(23, 0)));
    QCOMPARE(answer.asked, 1);
    QCOMPARE(shop.snapshot(), before);
    QVERIFY(steps.calls.isEmpty());
    QVERIFY(shop.prompt.errors.isEmpty());
    QVERIFY(shop.prompt.informations.isEmpty());
}

void TestEndOfDay::closeAttachesTheDay() {
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    RecordedSteps steps;
    steps.install();
    shop.reconcileBothTills();
    // A begin cash entered after the reconciliation is still open: it goes with the day too.
    const int openCount = Db::Sql::value(shop.db(),
                                         QStringLiteral("insert into zmediacount (workstationid, workerid, "
                                                        "payoptionid, zbegin) values (?, ?, ?, 40) returning "
                                                        "zmediacountid"),
                                         {shop.day.front, shop.day.cashier, shop.day.cash})
                              .toInt();
    // An earlier close and its rows stay as they are; an order still open (no payment) is not taken.
    const int earlier =
        shop.count(QStringLiteral("insert into zsite (workerid, sdate) values (?, ?) returning zsiteid"),
                   {shop.day.cashier, BusinessDay::At(0, 1)});
    // Status 0 with no payment; the checks below expect it to keep status 0 and a null zsiteid.
    const int openOrder =
        shop.count(QStringLiteral("insert into sorder (orderno, status) values (7, 0) returning orderid"));
    // Ties series B to the earlier close, so only series A is free for a close to take.
    Db::Sql::exec(shop.db(), QStringLiteral("update ordertypeseq set zsiteid = ? where series = 'B'"), {earlier});

    Answer answer;
    QVERIFY(RunEndOfDay(shop.db(), answer.fn(), BusinessDay::At(23, 0)));
    QCOMPARE(shop.prompt.informations, QStringList{QStringLiteral("Done!")});
    QVERIFY(shop.prompt.errors.isEmpty());
    // The new close is the newest row because the earlier one was inserted first;
    // siteIdComesFromTheInsert covers a higher id written by someone else.
    const int site = shop.count(QStringLiteral("select max(zsiteid) from zsite"));
    QVERIFY(site > earlier);
    QCOMPARE(shop.count(QStringLiteral("select workerid from zsite where zsiteid=?"), {site}), shop.day.cashier);
    // The close time is stored as given and read back in local time.
    QCOMPARE(Db::Sql::value(shop.db(), QStringLiteral("select sdate from zsite where zsiteid=?"), {site}).toDateTime(),
             BusinessDay::At(23, 0).toLocalTime());
    // The two drawers written by reconcileBothTills.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from zdrawer where zsiteid=?"), {site}), 2);
    // No count row is left outside this close, including the begin cash added after the
    // reconciliation.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from zmediacount where zsiteid is distinct from ?"), {site}),
             0);
    QCOMPARE(shop.count(QStringLiteral("select zsiteid from zmediacount where zmediacountid=?"), {openCount}), site);
    // All seven payments move to status 3 on this site; the next line shows none keep another
    // status.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from orderpmnt where status=3 and zsiteid=?"), {site}), 7);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from orderpmnt where status<>3")), 0);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from sorder where status=3 and zsiteid=?"), {site}), 5);
    QCOMPARE(shop.count(QStringLiteral("select status from sorder where orderid=?"), {openOrder}), 0);
    QVERIFY(
        Db::Sql::value(shop.db(), QStringLiteral("select zsiteid from sorder where orderid=?"), {openOrder}).isNull());
    // Tickets off: the ticket series are not taken.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from ordertypeseq where zsiteid is null")), 1);
    // Default preferences: the Z-out and the (hidden, checked) backup; no mail, upload or short numbers.
    QCOMPARE(steps.calls, (QStringList{QStringLiteral("zout"), QStringLiteral("backup")}));

    // With tickets the open series goes with the next close; an earlier close's series stays.
    shop.prefs->UseTickets = true;
    shop.applyPrefs();
    // A second close half an hour later over an already closed day.
    QVERIFY(RunEndOfDay(shop.db(), answer.fn(), BusinessDay::At(23, 30)));
    const int next = shop.count(QStringLiteral("select max(zsiteid) from zsite"));
    QCOMPARE(shop.count(QStringLiteral("select zsiteid from ordertypeseq where series = 'A'")), next);
    QCOMPARE(shop.count(QStringLiteral("select zsiteid from ordertypeseq where series = 'B'")), earlier);
    // A day with nothing in it is still recorded.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from orderpmnt where zsiteid=?"), {next}), 0);
}

void TestEndOfDay::stepsByBoxesAndPreferences_data() {
    QTest::addColumn<bool>("zOut");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("upload");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("lastDay");
    QTest::addColumn<bool>("tickets");
    QTest::addColumn<QStringList>("calls");
    // The one subject the mail hook records; the property Z-out mail shares the Z-out box with the
    // report.
    const QString mail = QStringLiteral("mail:Z-Out property close (End of Day) report");
    const QStringList all{QStringLiteral("zout"),    mail,
                          QStringLiteral("monthly"), QStringLiteral("backup"),
                          QStringLiteral("upload"),  QStringLiteral("shortno")};
    // Order of a full run: Z-out, mail, monthly report, backup, upload, short numbers.
    QTest::newRow("everything, last day with tickets") << true << true << true << "ftp.example" << true << true << all;
    QTest::newRow("not the last day") << true << true << true << "ftp.example" << false << true
                                      << QStringList{QStringLiteral("zout"), mail, QStringLiteral("backup"),
                                                     QStringLiteral("upload"), QStringLiteral("shortno")};
    // Backup and upload boxes off, and the monthly report is skipped because tickets are off even
    // on the month's last day.
    QTest::newRow("last day without tickets") << true << false << false << "ftp.example" << true << false
                                              << QStringList{QStringLiteral("zout"), mail, QStringLiteral("shortno")};
    // Z-out box off: no report, no mail, no monthly report; the rest goes on.
    QTest::newRow("Z-out box off") << false << true << true << "ftp.example" << true << true
                                   << QStringList{QStringLiteral("backup"), QStringLiteral("upload"),
                                                  QStringLiteral("shortno")};
    // Upload checked but the first site has no host: no upload.
    QTest::newRow("upload without a host")
        << false << false << true << "" << false << false << QStringList{QStringLiteral("shortno")};
}

// The dialog's edit sets the three boxes per row; the preferences show both optional boxes and
// enable mail and short numbers.
void TestEndOfDay::stepsByBoxesAndPreferences() {
    QFETCH(bool, zOut);
    QFETCH(bool, backup);
    QFETCH(bool, upload);
    QFETCH(QString, host);
    QFETCH(bool, lastDay);
    QFETCH(bool, tickets);
    QFETCH(QStringList, calls);
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    RecordedSteps steps;
    steps.install();
    shop.reconcileBothTills();
    shop.prefs->ShowBackupDataOption = true;
    shop.prefs->ShowUploadSalesDataOption = true;
    shop.prefs->FTPServer(0).Site = host;
    shop.prefs->SendEmailOnEndOfDay = true;
    shop.prefs->UseTickets = tickets;
    shop.prefs->UseShortNumbers = true;
    shop.applyPrefs();
    // A non-zero counter, so the restart is visible: NextShortNo must give 1 afterwards in every
    // row.
    DBLogic::SetDbInfo(shop.db(), QStringLiteral("shortno"), QStringLiteral("37"));
    Answer answer;
    answer.edit = [&](EndOfDayOptions& o) {
        o.zOut = zOut;
        o.backup = backup;
        o.upload = upload;
    };
    // 31 March 2026 is the last day of its month; the other rows use the fixed business day.
    const QDateTime at = lastDay ? QDateTime(QDate(2026, 3, 31), QTime(23, 0)) : BusinessDay::At(23, 0);
    QVERIFY(RunEndOfDay(shop.db(), answer.fn(), at));
    QCOMPARE(steps.calls, calls);
    // The close is recorded in every case, and the upload is of this close.
    const int site = shop.count(QStringLiteral("select max(zsiteid) from zsite"));
    // The close is written whatever the boxes: all five orders go to it.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from sorder where zsiteid=?"), {site}), 5);
    if (calls.contains(QStringLiteral("upload")))
        QCOMPARE(steps.uploadedSite, site);
    QCOMPARE(DBLogic::NextShortNo(shop.db()), 1);
}

void TestEndOfDay::monthlyReportPrintsWhateverTheZOutMode() {
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    RecordedSteps steps;
    steps.install();
    // The program's report steps: the property Z-out follows ZOutPrintMode (never), the monthly report
    // prints (mode 1).
    Steps().printZOutSite = shop.savedSteps.printZOutSite;
    Steps().printMonthly = shop.savedSteps.printMonthly;
    shop.reconcileBothTills();
    shop.prefs->ZOutPrintMode = 2;
    shop.prefs->UseTickets = true;
    shop.applyPrefs();
    Answer answer;
    QVERIFY(RunEndOfDay(shop.db(), answer.fn(), QDateTime(QDate(2026, 3, 31), QTime(23, 0))));
    const QStringList docs = shop.printed();
    // Only one document, so the property Z-out did not print under mode 2.
    QCOMPARE(docs.size(), 1);
    QVERIFY2(docs.first().startsWith(QStringLiteral("Z-Out Monthly\r\n")), qPrintable(docs.first()));
    // The print mode is applied without a yes/no question.
    QVERIFY(shop.yesNo.questions.isEmpty());
}

// A failure after several tables were written must roll back the whole close.
void TestEndOfDay::errorInTheMiddleChangesNothing() {
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    RecordedSteps steps;
    steps.install();
    shop.reconcileBothTills();
    shop.prefs->UseTickets = true;
    shop.prefs->UseShortNumbers = true;
    shop.applyPrefs();
    DBLogic::SetDbInfo(shop.db(), QStringLiteral("shortno"), QStringLiteral("37"));
    // The orders' update fails after the site row, drawers, counts and payments were written.
    Db::Sql::exec(shop.db(), QStringLiteral("create exception eod_test_fail 'orders cannot be closed'"));
    // The trigger fires when an order is set to status 3, so the site row, drawers, counts and
    // payments are already written when the close fails.
    Db::Sql::exec(shop.db(), QStringLiteral("create trigger eod_test_fail for sorder before update as begin if "
                                            "(new.status = 3) then exception eod_test_fail; end"));
    const QString before = shop.snapshot();
    Answer answer;
    QVERIFY(!RunEndOfDay(shop.db(), answer.fn(), BusinessDay::At(23, 0)));
    // The database message reaches the user as one error, and no "Done!" follows.
    QCOMPARE(shop.prompt.errors.size(), 1);
    QVERIFY2(shop.prompt.errors.first().contains(QStringLiteral("orders cannot be closed")),
             qPrintable(shop.prompt.errors.first()));
    QVERIFY(shop.prompt.informations.isEmpty());
    QCOMPARE(shop.snapshot(), before);
    // The template holds no closes, so zero here proves the site row was undone too.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from zsite")), 0);
    QVERIFY(steps.calls.isEmpty());

    // Once the fault is gone the next close takes the whole day at once.
    Db::Sql::exec(shop.db(), QStringLiteral("drop trigger eod_test_fail"));
    // The retry succeeds and takes the whole day, none of it already claimed by the failed run.
    QVERIFY(RunEndOfDay(shop.db(), answer.fn(), BusinessDay::At(23, 5)));
    const int site = shop.count(QStringLiteral("select max(zsiteid) from zsite"));
    QCOMPARE(shop.count(QStringLiteral("select count(*) from orderpmnt where status=3 and zsiteid=?"), {site}), 7);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from sorder where status=3 and zsiteid=?"), {site}), 5);
}

// A close with a higher id than the next one the database hands out; a close that looked up the
// newest row would attach the day to 5000.
void TestEndOfDay::siteIdComesFromTheInsert() {
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    RecordedSteps steps;
    steps.install();
    shop.reconcileBothTills();
    // Another workstation's close with a higher id than the generator gives next.
    Db::Sql::exec(shop.db(), QStringLiteral("insert into zsite (zsiteid, workerid, sdate) values (5000, ?, ?)"),
                  {shop.day.barman, BusinessDay::At(22, 59)});
    Answer answer;
    QVERIFY(RunEndOfDay(shop.db(), answer.fn(), BusinessDay::At(23, 0)));
    // Found by worker, because the row with id 5000 belongs to the barman.
    const int site = shop.count(QStringLiteral("select zsiteid from zsite where workerid=?"), {shop.day.cashier});
    QVERIFY(site > 0 && site != 5000);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from sorder where zsiteid=?"), {site}), 5);
    // Nothing from this day went to the foreign row.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from orderpmnt where zsiteid=5000")), 0);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from zdrawer where zsiteid=?"), {site}), 2);
}

// Generates main, which creates the application object and runs every slot of TestEndOfDay.
QTEST_MAIN(TestEndOfDay)
#include "tst_endofday.moc"
