// The welcome and About dialogs: the "don't show" choice written at every click, Help that opens the
// help page and keeps the dialog, the version text, and their placement.
#include "app/welcome/WelcomeForm.h"
#include "app/welcome/WelcomeLogic.h"

#include "core/config/ConfigFile.h"
#include "core/state/Settings.h"
#include "platform/shell/FakeShell.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/page/PageModel.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest>

namespace {
// Saves a screenshot of the given widget under the given name through the test support helper.
void shot(QWidget* w, const char* name) { TestSupport::SaveScreenshot(w, QString::fromLatin1(name)); }
// Reads the "DontShow" key of the "Welcome" section and gives false when the key is absent, so the
// tests can see what each click wrote at once.
bool dontShow() {
    return POSUtils::ConfigIni()->ReadBool(QStringLiteral("Welcome"), QStringLiteral("DontShow"), false);
}
} // namespace

class TestWelcomeAbout : public QObject {
    Q_OBJECT
private slots:
    // The hook runs while the dialog is shown. The checks on the form happen inside it, and the
    // results it stores in captured locals are checked after ShowWelcome returns.
    void welcomeWritesEveryClickAndHelpStaysOpen() {
        ScopedConfigIni ini;
        POSUtils::ScopedSettings settings;
        auto shell = std::make_shared<FakeShell>();
        // The fake shell records each call made through the shell service. The previous service is
        // restored once the dialog has closed, so later tests do not see the fake.
        auto previous = SetShellService(shell);
        QVERIFY(Welcome::WelcomeWanted());
        bool checked = false;
        int left = 0;
        Welcome::WelcomeHook() = [&](TfrmWelcome& form) {
            QVERIFY(form.isVisible());
            QCOMPARE(form.size(), QSize(408, 200));
            QVERIFY(form.lblWelcome->text().contains(QLatin1String("admin and password: 740382.")));
            shot(&form, "welcome");
            // Three clicks: the first ticks and must write true at once, the second unticks and
            // must write false, and the third ticks again so the final stored value is true.
            form.chkReminder->click();
            checked = dontShow();
            form.chkReminder->click();
            checked = checked && !dontShow();
            form.chkReminder->click();
            // Help and Esc open the help page; the dialog stays.
            form.btnHelp->Click();
            // Esc also goes to the help page rather than closing the dialog, which is why the
            // shell records two calls: one for Help, one for Esc.
            QTest::keyClick(&form, Qt::Key_Escape);
            QVERIFY(form.isVisible());
            // The dialog is moved to a known spot, and its left edge is recorded so it can be
            // compared with the placement saved under the form's name.
            form.move(40, 50);
            left = form.geometry().left();
            form.btnOK->Click();
        };
        Welcome::ShowWelcome();
        // The hook is cleared so that later welcome dialogs are not intercepted by this lambda and
        // its dangling references.
        Welcome::WelcomeHook() = nullptr;
        SetShellService(previous);
        QVERIFY(checked);
        QVERIFY(dontShow());
        QVERIFY(!Welcome::WelcomeWanted());
        QCOMPARE(shell->calls.size(), 2);
        QCOMPARE(shell->calls[0].argument, POSUtils::HelpPageUrl(QStringLiteral("msgfirststart")));
        // Its placement is kept under its name.
        QCOMPARE(POSUtils::ConfigIni()->ReadInteger(QStringLiteral("frmWelcome"), QStringLiteral("Left"), 0), left);
    }

    // Ticking and then unticking must still write the key. Because dontShow reads false when the
    // key is absent, the ValueExists check is what tells a written false from no write at all.
    void tickedThenUntickedOrClosedByTheBox() {
        ScopedConfigIni ini;
        POSUtils::ScopedSettings settings;
        Welcome::WelcomeHook() = [](TfrmWelcome& form) {
            form.chkReminder->click();
            form.chkReminder->click();
            form.close(); // the close box: the same as OK
        };
        Welcome::ShowWelcome();
        Welcome::WelcomeHook() = nullptr;
        QVERIFY(!dontShow());
        QVERIFY(POSUtils::ConfigIni()->ValueExists(QStringLiteral("Welcome"), QStringLiteral("DontShow")));
    }

    // VersionText gives "Version unknown" for an empty version when the second argument is false,
    // and a bare "Version " when it is true.
    void aboutShowsNameAndVersion() {
        ScopedConfigIni ini;
        QCOMPARE(About::VersionText(QString(), false), QStringLiteral("Version unknown"));
        QCOMPARE(About::VersionText(QString(), true), QStringLiteral("Version "));
        QCOMPARE(About::VersionText(QStringLiteral("14.0"), true), QStringLiteral("Version 14.0"));
        QVERIFY(!About::BuildVersion().isEmpty());
        auto shell = std::make_shared<FakeShell>();
        auto previous = SetShellService(shell);
        QString name, version, closedBy;
        About::AboutHook() = [&](TfrmAbout& form) {
            // Recording the accepted signal shows that Return on the OK button accepts the dialog
            // rather than rejecting it.
            QObject::connect(&form, &QDialog::accepted, [&closedBy] { closedBy = QStringLiteral("accepted"); });
            name = form.lblAppName->text();
            version = form.lblVersion->text();
            shot(&form, "about");
            // Clicking the logo makes one shell call and leaves the dialog open; that call is the
            // single one counted after ShowAbout returns.
            QTest::mouseClick(form.imgLogo, Qt::LeftButton);
            QVERIFY(form.isVisible());
            QTest::keyClick(form.btOk, Qt::Key_Return);
            if (form.isVisible())
                form.reject(); // keep the test from hanging; the check below fails
        };
        About::ShowAbout();
        About::AboutHook() = nullptr;
        SetShellService(previous);
        QCOMPARE(closedBy, QStringLiteral("accepted"));
        QCOMPARE(name, QStringLiteral("Velmor Counterline"));
        QCOMPARE(version, QStringLiteral("Version ") + About::BuildVersion());
        QCOMPARE(shell->calls.size(), 1);
        QVERIFY(POSUtils::ConfigIni()->SectionExists(QStringLiteral("frmAbout")));
    }
};

QTEST_MAIN(TestWelcomeAbout)
#include "tst_welcomeabout.moc"
