// A worker set up on the Workers page logs on: typed with the login and password given there, and
// with the badge scanned there.

#include "app/logon/LoginForm.h"
#include "backoffice/workers/WorkersForm.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "devices/DeviceHolder.h"
#include "devices/fakes/FakeDevices.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QLineEdit>
#include <QtTest>

class TestWorkerLogOn : public QObject {
    Q_OBJECT
private slots:
    void aNewWorkerLogsOnTypedAndWithTheBadge() {
        QTemporaryDir dir;
        const QString path = TestSupport::CopyTemplate(dir);
        QVERIFY(!path.isEmpty());
        // The copied template's path goes into the Database/Alt_db entry of the config that this
        // scoped object provides for the test.
        ScopedConfigIni ini;
        POSUtils::ConfigIni()->WriteString(QStringLiteral("Database"), QStringLiteral("Alt_db"), path);
        auto prefs = std::make_shared<TPrefs>();
        // Both flags are on so that the scanner is used and a badge can log a worker on, which the
        // second log-on below depends on.
        prefs->UseBarcodeReader = true;
        prefs->LoginEmplBarcodeCard = true;
        Preferences::ScopedPrefs scopedPrefs(prefs);
        POSUtils::ScopedLogOn logOn;
        TestSupport::RecordingPrompt prompt;
        DeviceHolder::Parts parts;
        parts.scanner = std::make_unique<Devices::FakeScanner>();
        DeviceHolder devices(std::move(parts));
        // The cast is valid only because parts.scanner was filled with a FakeScanner before the
        // holder took ownership of it.
        auto& scanner = static_cast<Devices::FakeScanner&>(devices.POSScanner());
        scanner.SetDeviceName(QStringLiteral("Scanner"));
        DataModule dm;
        ScopedDataModule installed(dm);
        QVERIFY(dm.Connect(Db::ParseLocation(path)));
        {
            // The page gets the holder's scanner and card reader, so a scan made while it is shown
            // reaches the page.
            TfrmWorkers page(dm, &devices.POSScanner(), &devices.POSMSR());
            page.show();
            page.NewClick();
            QTest::keyClicks(page.edtFName, QStringLiteral("Nia"));
            QTest::keyClicks(page.edtLogin, QStringLiteral("nia"));
            QTest::keyClicks(page.edtPassword, QStringLiteral("s3cret"));
            page.SaveClick();
            // The scan comes after SaveClick while the page is still shown, so the badge is stored
            // for the worker just saved rather than for a new record.
            QVERIFY(scanner.Scan(QStringLiteral("BADGE-NIA")));
            page.hide();
        }
        // Any error prompt raised while creating the worker fails the test here, with the messages
        // joined by '|'.
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
        {
            TfrmLogin form(dm, &devices);
            form.LoadLoginSettings();
            form.edtUserName->setText(QStringLiteral("nia"));
            form.edtUserPsw->setText(QStringLiteral("s3cret"));
            // This is a typed log-on with an empty second argument; on success it also records the
            // login in the shared log-on state.
            QCOMPARE(form.DoLogin(Login::Mode::Typed, QString()), Login::Outcome::LoggedOn);
            QCOMPARE(POSUtils::LogOn().CurrentWorkerLogin, QStringLiteral("nia"));
        }
        // The login is cleared so that the next check can pass only if the badge log-on sets it
        // again.
        POSUtils::LogOn().CurrentWorkerLogin.clear();
        {
            TfrmLogin form(dm, &devices);
            form.LoadLoginSettings();
            // The name box is emptied so that the later text check shows the scan filled it from
            // the badge.
            form.edtUserName->clear();
            QVERIFY(scanner.Scan(QStringLiteral("BADGE-NIA")));
            // A scan alone accepts the dialog; exec is never called.
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QCOMPARE(form.edtUserName->text(), QStringLiteral("nia"));
            QCOMPARE(POSUtils::LogOn().CurrentWorkerLogin, QStringLiteral("nia"));
        }
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
        dm.SetDbReconnect(false);
        dm.Disconnect();
    }
};

// QTEST_MAIN creates a full application object, which the shown widgets need.
QTEST_MAIN(TestWorkerLogOn)
#include "tst_workerlogon.moc"
