// The collected errors of the Access upgrade in their one message box, over the retail line's log-on
// window where the conversion starts: the normal pointer while it shows, the busy one back after it.

#include "app/logon/LoginForm.h"
#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/state/Flavour.h"
#include "exchange/access/AccessDbUpgraderForm.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>

class TestAccessUpgradeErrors : public QObject {
    Q_OBJECT
private slots:
    // The box must sit over the log-on window and show the normal pointer while it is up. Once it
    // closes, the busy pointer set beforehand must be back.
    void boxOverTheLogOn() {
        POSUtils::ScopedFlavour retail(1);
        ScopedConfigIni ini;
        DataModule dm;
        TfrmLogin logOn(dm, nullptr);
        logOn.LoadLoginSettings();
        logOn.show();
        QVERIFY(QTest::qWaitForWindowExposed(&logOn));
        QApplication::setOverrideCursor(Qt::WaitCursor);

        // Each collected error begins with a newline, so the box text gets a blank line after its
        // heading.
        const QString collected =
            QStringLiteral("\nThe statement cannot be run on the copy of the Access database (no such table: Table): "
                           "ALTER TABLE [Table] ADD COLUMN postop INTEGER NULL"
                           "\nThe statement cannot be run on the copy of the Access database (no such table: Table): "
                           "ALTER TABLE [Table] ADD COLUMN posleft INTEGER NULL");
        QString shown;
        bool cursorWhileShown = true;
        QMessageBox* seen = nullptr;
        bool over = false;
        // The box is modal: it is read and closed by the keyboard from inside its own event loop.
        std::function<void()> answer = [&] {
            // When the timer fires the box may not be up yet. The lambda then re-queues itself
            // every 10 ms through the captured reference to answer.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                QTimer::singleShot(10, answer);
                return;
            }
            seen = box;
            // The box must be parented to the log-on window and overlap it on screen.
            over = box->parentWidget() == &logOn && box->frameGeometry().intersects(logOn.frameGeometry());
            shown = box->text();
            // Stays true if an override cursor is still set while the box shows, which would fail
            // the check below.
            cursorWhileShown = QApplication::overrideCursor() != nullptr;
            if (TestSupport::ScreenshotsWanted()) {
                QCoreApplication::processEvents();
                if (QScreen* screen = box->screen())
                    TestSupport::SaveScreenshot(screen->grabWindow(0), QStringLiteral("access-upgrade-errors-screen"));
                TestSupport::SaveScreenshot(box, QStringLiteral("access-upgrade-errors"));
            }
            // Return closes the box, which ends its modal loop and lets ShowAccessUpgradeErrors
            // return.
            QTest::keyClick(box, Qt::Key_Return);
        };
        // Queued with no delay, the answer runs only once the event loop turns, which happens
        // inside the box's own modal loop.
        QTimer::singleShot(0, answer);
        Access::ShowAccessUpgradeErrors(&logOn, collected);

        QVERIFY(seen);
        QVERIFY(over);
        QVERIFY(!cursorWhileShown);
        // The heading "...your DB:\n" followed by the collected text's leading "\nThe statement"
        // gives the two newlines checked here.
        QVERIFY(shown.startsWith(QLatin1String("Error message occurred while upgrading your DB:\n\nThe statement")));
        QVERIFY(shown.contains(QLatin1String("posleft INTEGER NULL\n\nPlease send this error message to support@")));
        // The busy pointer pushed before the box must be back. restoreOverrideCursor pops it so
        // that later tests start clean.
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QApplication::restoreOverrideCursor();

        // Nothing collected: no box at all.
        seen = nullptr;
        // With empty text no box appears, so the call returns at once even though no timer is
        // queued to answer.
        Access::ShowAccessUpgradeErrors(&logOn, QString());
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestAccessUpgradeErrors)
#include "tst_access_upgrade_errors.moc"
