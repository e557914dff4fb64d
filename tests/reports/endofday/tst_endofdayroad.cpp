// The road of a day, end to end: the fixed business day's sales of two tills, begin cash at the Bar,
// both drawers reconciled through the reconciliation flow, then the end of day with all three boxes
// on. Afterwards: one site close taking both drawers, every count, payment and order (status 3) and
// the ticket series; the property Z-out printed on the receipt printer fake and mailed to the loopback
// SMTP peer; the backup archive written (libzip) with the configuration, the bill template and the
// database; the day's sales stored on the loopback FTP peer; the short order numbers restarted.

#include "EndOfDayKit.h"

#include "core/orders/OrderNumbers.h"
#include "core/services/Backup.h"
#include "platform/shell/FakeShell.h"
#include "exchange/backup/Backup.h"
#include "reports/drawer/DrawerLogic.h"
#include "support/FtpPeer.h"
#include "support/SmtpPeer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

using EndOfDayTest::Answer;
using EndOfDayTest::Shop;
using TestSupport::BusinessDay;

namespace {

// The program's backup on the test's data folder and database.
class RoadBackup : public Services::IBackup {
public:
    Backup::BackupInput input;
    int calls = 0;
    bool openFolderAsked = false;
    bool BackupData(bool openFolder) override {
        ++calls;
        openFolderAsked = openFolder;
        return Backup::RunBackup(input, openFolder);
    }
};

QStringList ZipNames(const QString& path) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z)
        return {};
    QStringList names;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    zip_close(z);
    return names;
}

void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

// The count entry as the window stores it: the amounts counted per pay method.
std::function<bool(int)> Counter(Db::Database& db, QMap<int, double> counts) {
    return [&db, counts](int id) {
        if (!counts.contains(id))
            return false;
        Drawer::DrawerLogic logic(db);
        const Drawer::CountEntry e = logic.PrepareCount(id);
        logic.StoreCount(e, e.begin, counts[id], e.leave, QString());
        return true;
    };
}

} // namespace

class TestEndOfDayRoad : public QObject {
    Q_OBJECT
private slots:
    void aDayClosesEndToEnd();
};

void TestEndOfDayRoad::aDayClosesEndToEnd() {
    Shop shop;
    QVERIFY2(shop.copy.ok(), qPrintable(shop.copy.error()));
    Db::Database& db = shop.db();
    const auto& day = shop.day;

    TestSupport::SmtpPeer smtp;
    QVERIFY2(smtp.start(), qPrintable(smtp.error()));
    TestSupport::FtpPeer ftp;
    QVERIFY2(ftp.start(), qPrintable(ftp.error()));
    auto shell = std::make_shared<FakeShell>();
    const auto previousShell = SetShellService(shell);

    QTemporaryDir data;
    QVERIFY(data.isValid());
    RoadBackup backup;
    backup.input.dataFolder = data.path() + QLatin1Char('/');
    backup.input.configFileName = QStringLiteral("shop.cfg");
    backup.input.db = &db;
    backup.input.at = BusinessDay::At(23, 0);
    backup.input.backupFolderSetting = data.path() + QStringLiteral("/Backups/");
    backup.input.backupFileNameSetting = QStringLiteral("backup<yyyy><mm><dd>-<hh><nn>.zip");
    WriteFile(backup.input.dataFolder + QStringLiteral("shop.cfg"), "[Main]\r\nUseTickets=1\r\n");
    WriteFile(backup.input.dataFolder + QStringLiteral("billtemp.cfg"), "<propertyname>\r\n");
    Services::IBackup* previousBackup = Services::SetBackup(&backup);

    TPrefs& p = *shop.prefs;
    p.SendEmailOnEndOfDay = true;
    p.EmailFromName = QStringLiteral("Till");
    p.EmailFromAddress = QStringLiteral("till@velmor.test");
    p.SMTPServer = smtp.server();
    p.NotifEmail = QStringLiteral("manager@velmor.test");
    p.ShowBackupDataOption = true;
    p.ShowUploadSalesDataOption = true;
    TFTPServer& site = p.FTPServer(0);
    site.Site = QStringLiteral("127.0.0.1");
    site.Port = QString::number(ftp.port());
    site.Passive = true;
    site.UserName = ftp.options().user;
    site.UserPassword = ftp.options().password;
    site.FileName = QStringLiteral("day.csv");
    p.UseTickets = true;
    p.UseShortNumbers = true;
    shop.applyPrefs();

    // Short numbers were drawn during the day.
    for (int i = 0; i < 3; ++i)
        DBLogic::NextShortNo(db);
    QCOMPARE(DBLogic::GetDbInfo(db, QStringLiteral("shortno")), QStringLiteral("3"));

    // The Bar's cashier enters begin cash and reconciles the Bar: cash 30 + 8.91, card 4.40.
    POSUtils::LogOn().WorkstationId = day.bar;
    POSUtils::LogOn().CurrentWorkerId = day.barman;
    QVERIFY(Drawer::EnterBeginCash(db, [](const QString&) -> std::optional<double> { return 30.0; }));
    shop.yesNo.answers = {true};
    QVERIFY(Drawer::ReconcileDrawer(db, Counter(db, {{day.cash, 38.91}, {day.card, 4.40}}), BusinessDay::At(22, 0)));
    // The day cannot close while the Front is not reconciled.
    Answer answer;
    QVERIFY(!EndOfDay::RunEndOfDay(db, answer.fn(), BusinessDay::At(22, 30)));
    QCOMPARE(answer.asked, 0);
    QVERIFY(shop.prompt.errors.last().endsWith(QStringLiteral("See orders with numbers: 1, 1, 2")));
    // The Front's cashier reconciles the Front: cash 50 + 13.75 - 2.20 + 20.00 deposit, card 1.25 tips.
    POSUtils::LogOn().WorkstationId = day.front;
    POSUtils::LogOn().CurrentWorkerId = day.cashier;
    shop.yesNo.answers = {true};
    QVERIFY(Drawer::ReconcileDrawer(db, Counter(db, {{day.cash, 81.55}, {day.card, 1.25}}), BusinessDay::At(22, 45)));
    QCOMPARE(shop.count(QStringLiteral("select count(*) from orderpmnt where status<>2")), 0);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from sorder where status<>2")), 0);
    shop.prompt.errors.clear();
    shop.prompt.informations.clear();
    const int printedBefore = shop.sink->documents.size();
    QCOMPARE(printedBefore, 2); // the two drawer Z-outs

    // The end of day with all three boxes shown and on.
    QVERIFY(EndOfDay::RunEndOfDay(db, answer.fn(), BusinessDay::At(23, 0)));
    QCOMPARE(answer.asked, 1);
    QVERIFY(answer.shown.backupVisible && answer.shown.backup);
    QVERIFY(answer.shown.uploadVisible && answer.shown.upload);
    QVERIFY(answer.shown.zOut);
    QVERIFY2(shop.prompt.errors.isEmpty(), qPrintable(shop.prompt.errors.join(QLatin1Char('|'))));
    QCOMPARE(
        shop.prompt.informations,
        (QStringList{QStringLiteral("The backup was written to %1/Backups/backup20260314-2300.zip.").arg(data.path()),
                     QStringLiteral("File has been uploaded"), QStringLiteral("Done!")}));

    // One site close, by the Front's cashier, taking the whole day.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from zsite")), 1);
    const int zsite = shop.count(QStringLiteral("select zsiteid from zsite"));
    QCOMPARE(shop.count(QStringLiteral("select workerid from zsite")), day.cashier);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from zdrawer where zsiteid=?"), {zsite}), 2);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from zdrawer where zsiteid is distinct from ?"), {zsite}), 0);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from zmediacount where zsiteid=? and zdrawerid is not null"),
                        {zsite}),
             4);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from zmediacount where zsiteid is distinct from ?"), {zsite}),
             0);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from orderpmnt where status=3 and zsiteid=?"), {zsite}), 7);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from orderpmnt where status<>3 or zsiteid<>?"), {zsite}), 0);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from sorder where status=3 and zsiteid=?"), {zsite}), 5);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from sorder where status<>3 or zsiteid<>?"), {zsite}), 0);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from ordertypeseq where zsiteid=?"), {zsite}), 2);
    // The short numbers start again.
    QCOMPARE(DBLogic::GetDbInfo(db, QStringLiteral("shortno")), QStringLiteral("0"));
    QCOMPARE(DBLogic::NextShortNo(db), 1);

    // The property Z-out of this close printed (not the last day of the month: no monthly report).
    const QStringList docs = shop.printed();
    QCOMPARE(docs.size(), 3);
    const QString zout = docs.last();
    QVERIFY2(zout.startsWith(QStringLiteral("Z-Out Restaurant Close\r\nNo: %1").arg(zsite)), qPrintable(zout));
    QVERIFY2(zout.contains(QStringLiteral(" Total    28.31   -2.20 26.11 \r\n")), qPrintable(zout));
    // Both tills' cash: begin 50 + 30, the whole day's net, the two counts.
    QVERIFY2(zout.contains(QStringLiteral("Begin:                 80.00\r\n")), qPrintable(zout));
    QVERIFY2(zout.contains(QStringLiteral("Count:                120.46\r\n")), qPrintable(zout));

    // Mailed: two drawer reports during the day, then the property close.
    QVERIFY(smtp.waitForMessages(3));
    int propertyMails = 0;
    for (int i = 1; i <= 3; ++i) {
        const QByteArray mail = smtp.message(i);
        if (mail.contains("Subject: Z-Out property close (End of Day) report")) {
            ++propertyMails;
            QVERIFY(mail.contains("Z-Out Restaurant Close"));
        }
    }
    QCOMPARE(propertyMails, 1);

    // The backup archive, without opening its folder.
    QCOMPARE(backup.calls, 1);
    QVERIFY(!backup.openFolderAsked);
    QVERIFY(shell->calls.isEmpty());
    const QStringList archives = QDir(data.path() + QStringLiteral("/Backups")).entryList({QStringLiteral("*.zip")});
    QCOMPARE(archives, QStringList{QStringLiteral("backup20260314-2300.zip")});
    const QStringList names = ZipNames(data.path() + QStringLiteral("/Backups/") + archives.first());
    QCOMPARE(names, (QStringList{QStringLiteral("shop.cfg"), QStringLiteral("billtemp.cfg"),
                                 QFileInfo(shop.copy.path()).fileName()}));

    // The day's sales on the upload site.
    const QByteArray csv = ftp.file(QStringLiteral("day.csv"));
    QVERIFY2(csv.startsWith("\"menuitem_number\",\"menuitem_name\",\"Price\",\"SumOfsales_qty\",\"SumOfsales_total\""),
             csv.constData());
    QVERIFY2(csv.contains("\r\nS1,\"Soup\","), csv.constData());

    Services::SetBackup(previousBackup);
    SetShellService(previousShell);
}

QTEST_MAIN(TestEndOfDayRoad)
#include "tst_endofdayroad.moc"
