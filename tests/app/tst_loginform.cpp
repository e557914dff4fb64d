/*
 * Drives the log-on dialog TfrmLogin through its widgets against a DataModule. It checks how the
 * More panel, the server fields and the server-password warning react to edits, and how settings
 * go to and from the configuration. Each test calls LoadLoginSettings first to bring the form into
 * its starting state; SaveLoginSettings or a confirmed log-on writes the settings back. One test
 * feeds badges through a fake scanner held by a DeviceHolder, and another runs the whole
 * Login::ShowLogin flow. The database they need is a template copied once for the class in
 * initTestCase.
 */
#include "app/logon/LoginForm.h"

#include "core/config/ConfigFile.h"
#include "core/db/Database.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "devices/DeviceHolder.h"
#include "devices/fakes/FakeDevices.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TestLoginForm : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path;
private slots:
    void initTestCase() {
        path = TestSupport::CopyTemplate(dir);
        QVERIFY(!path.isEmpty());
    }

    void moreButtonFollowsTheUserName() {
        ScopedConfigIni ini;
        // Non-admins may not see More, it was last collapsed, and bob was the last user, so the
        // form must open collapsed for bob.
        POSUtils::ConfigIni()->WriteBool(QStringLiteral("Main"), QStringLiteral("ShowMoreForNonAdmins"), false);
        POSUtils::ConfigIni()->WriteBool(QStringLiteral("frmLogin"), QStringLiteral("ShowMore"), false);
        POSUtils::ConfigIni()->WriteString(QStringLiteral("frmLogin"), QStringLiteral("LastUserName"),
                                           QStringLiteral("bob"));
        DataModule dm;
        TfrmLogin form(dm, nullptr);
        form.LoadLoginSettings();
        // A user who may not see More always gets the collapsed dialog.
        QVERIFY(form.btnMore->isHidden());
        QVERIFY(form.Collapsed());
        QVERIFY(form.pnlDatabase->isHidden());
        // setText alone brings the button back, so the form follows changes of the user name by
        // itself.
        form.edtUserName->setText(QStringLiteral("admin"));
        QVERIFY(!form.btnMore->isHidden());
        form.btnMoreClick();
        QVERIFY(!form.pnlDatabase->isHidden());
        if (TestSupport::ScreenshotsWanted()) {
            form.show();
            TestSupport::SaveScreenshot(&form, QStringLiteral("login-more"));
        }
        QCOMPARE(form.btnMore->Caption(), QStringLiteral("More <<"));
        // The name check is case-sensitive: Admin is treated like any non-admin and hides the
        // button again.
        form.edtUserName->setText(QStringLiteral("Admin"));
        QVERIFY(form.btnMore->isHidden());
        // Server name only for a remote server; the path defaults to the data folder's database.
        QVERIFY(form.edtServerName->isHidden());
        QCOMPARE(form.edtPath->text(), dm.DataFolder() + QStringLiteral("vantor.fdb"));
        // Records prompts instead of showing them; switching to the remote type is expected to
        // raise exactly one information message.
        TestSupport::RecordingPrompt prompt;
        form.cbxServerType->setCurrentIndex(1);
        form.cbxServerTypeChange();
        QVERIFY(!form.edtServerName->isHidden());
        QCOMPARE(prompt.informations.size(), 1);
        // After the name changed to one that hides More, ShowMore is expected to be saved as false
        // even though the panel was opened, and the name is saved as typed, capital included.
        form.SaveLoginSettings();
        QCOMPARE(POSUtils::ConfigIni()->ReadBool(QStringLiteral("frmLogin"), QStringLiteral("ShowMore"), true), false);
        QCOMPARE(POSUtils::ConfigIni()->ReadString(QStringLiteral("frmLogin"), QStringLiteral("LastUserName"), {}),
                 QStringLiteral("Admin"));
    }

    // The database part warns while a remote server would be reached with the built-in password: none
    // typed and none stored. A typed or stored password, or a local database, takes the line away.
    void builtInServerPasswordIsShown() {
        ScopedConfigIni ini;
        // Catches the information shown on switching to the remote type, so that no real message
        // box opens.
        TestSupport::RecordingPrompt prompt;
        DataModule dm;
        TfrmLogin form(dm, nullptr);
        form.LoadLoginSettings();
        QVERIFY(form.lblServerPasswordWarning->isHidden()); // local
        form.cbxServerType->setCurrentIndex(1);
        form.cbxServerTypeChange();
        QVERIFY(!form.lblServerPasswordWarning->isHidden());
        QCOMPARE(form.lblServerPasswordWarning->text(), Db::BuiltInPasswordWarning());
        QVERIFY(form.lblServerPasswordWarning->text().contains(QStringLiteral("built-in password")));
        // keyClicks sends real key events, so the warning must follow the box's edits without any
        // further call; clearing the box brings it back.
        QTest::keyClicks(form.edtServerPassword, QStringLiteral("own"));
        QVERIFY(form.lblServerPasswordWarning->isHidden());
        form.edtServerPassword->clear();
        QVERIFY(!form.lblServerPasswordWarning->isHidden());
        form.cbxServerType->setCurrentIndex(0);
        form.cbxServerTypeChange();
        QVERIFY(form.lblServerPasswordWarning->isHidden());

        // Stores remote settings with a server password; reloading them must select the remote
        // type, which shows the server name, and keep the warning hidden because a password is
        // stored.
        Login::LoginService::SaveDbSettings(
            {QStringLiteral("/srv/shop.fdb"), 1, QStringLiteral("server"), QStringLiteral("stored-one")});
        form.LoadLoginSettings();
        QVERIFY(!form.edtServerName->isHidden());
        QVERIFY(form.lblServerPasswordWarning->isHidden());
    }

    void scannedBadgeLogsOnAndTheScannerGetsItsHandlerBack() {
        ScopedConfigIni ini;
        POSUtils::ConfigIni()->WriteString(QStringLiteral("Database"), QStringLiteral("Alt_db"), path);
        auto prefs = std::make_shared<TPrefs>();
        prefs->UseBarcodeReader = true;
        prefs->LoginEmplBarcodeCard = true;
        Preferences::ScopedPrefs scopedPrefs(prefs);
        POSUtils::ScopedLogOn logOn;
        TestSupport::RecordingPrompt prompt;
        {
            // The badge is written through a connection of its own, which closes at the end of the
            // block, before the dialog opens the file.
            Db::Database db;
            QVERIFY(db.open(Db::ParseLocation(path)));
            Db::Sql::exec(db, QStringLiteral("update worker set barcode = 'BADGE-1' where login = 'admin'"));
        }
        DeviceHolder::Parts parts;
        parts.scanner = std::make_unique<Devices::FakeScanner>();
        DeviceHolder devices(std::move(parts));
        // The cast holds because the holder was given the fake scanner just above.
        auto& scanner = static_cast<Devices::FakeScanner&>(devices.POSScanner());
        scanner.SetDeviceName(QStringLiteral("Scanner"));
        int older = 0;
        // The handler that was in place before the dialog; counting its calls shows whether the
        // dialog hands it back afterwards.
        scanner.SetOnScan([&](const QString&) { ++older; });
        DataModule dm;
        ScopedDataModule installed(dm);
        {
            TfrmLogin form(dm, &devices);
            form.LoadLoginSettings();
            // While the dialog is open the scanner is enabled, as the preferences turn on the
            // barcode reader and badge log-on.
            QVERIFY(scanner.IsEnabled());
            // The scan of an unknown code is taken, yet the dialog stays open and no error is
            // shown.
            QVERIFY(scanner.Scan(QStringLiteral("UNKNOWN")));
            QCOMPARE(form.result(), 0);
            QVERIFY(prompt.errors.isEmpty());
            QVERIFY(scanner.Scan(QStringLiteral("BADGE-1")));
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QCOMPARE(form.edtUserName->text(), QStringLiteral("admin"));
            QCOMPARE(POSUtils::LogOn().CurrentWorkerLogin, QStringLiteral("admin"));
        }
        QVERIFY(!scanner.IsEnabled()); // it was off before the dialog
        scanner.Enable();
        scanner.Scan(QStringLiteral("x"));
        // Only the one scan made after the dialog counts: the older handler is back, and the scans
        // the dialog took never reached it.
        QCOMPARE(older, 1);
        // Reconnection is switched off first, so that Disconnect leaves the connection closed.
        dm.SetDbReconnect(false);
        dm.Disconnect();
    }

    // A confirmed log-on writes the configuration file at once: the database settings and the user
    // name survive a crash before the program's end.
    void confirmedLogOnWritesTheFile() {
        QTemporaryDir cfg;
        const QString file = cfg.filePath(QStringLiteral("shop.cfg"));
        ScopedConfigIni ini;
        // LoadSettingsFile succeeds on a file that does not exist yet; the log-on below must
        // create it.
        QVERIFY(POSUtils::LoadSettingsFile(file));
        POSUtils::ConfigIni()->WriteString(QStringLiteral("Database"), QStringLiteral("Alt_db"), path);
        POSUtils::ScopedSettings settings;
        POSUtils::ScopedLogOn logOn;
        TestSupport::RecordingPrompt prompt;
        DataModule dm;
        ScopedDataModule installed(dm);
        // The callback gets the form before the dialog runs; the log-on is queued, so it runs from
        // the dialog's event loop after the callback has returned.
        const bool ok = Login::ShowLogin(false, dm, nullptr, [](TfrmLogin& form) {
            form.edtUserName->setText(QStringLiteral("admin"));
            form.edtUserPsw->setText(QStringLiteral("740382"));
            QMetaObject::invokeMethod(
                &form, [&form] { form.DoLogin(Login::Mode::Typed, {}); }, Qt::QueuedConnection);
        });
        QVERIFY2(ok, qPrintable(prompt.errors.join(QStringLiteral("; "))));
        QVERIFY(QFile::exists(file));
        {
            // A fresh configuration reads the file back, proving that the values reached the disk
            // and not only the configuration in memory.
            ScopedConfigIni reread;
            QVERIFY(POSUtils::LoadSettingsFile(file));
            QCOMPARE(POSUtils::ConfigIni()->ReadString(QStringLiteral("Database"), QStringLiteral("Alt_db"), {}), path);
            QCOMPARE(POSUtils::ConfigIni()->ReadString(QStringLiteral("frmLogin"), QStringLiteral("LastUserName"), {}),
                     QStringLiteral("admin"));
        }
        dm.SetDbReconnect(false);
        dm.Disconnect();
    }
};

QTEST_MAIN(TestLoginForm)
#include "tst_loginform.moc"
