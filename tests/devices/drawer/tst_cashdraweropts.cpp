// The "Cash Drawer Options" window offscreen: how its choices map to the drawer's fields, what it shows
// for each connection method, and its OK/Cancel rules (refused settings never stay on the drawer).
// With VELMOR_SCREENSHOTS set, the window is saved there as a picture.

#include "devices/drawer/CashDrawerOptsForm.h"
#include "devices/drawer/POSCashDrawer.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using TestSupport::RecordingPrompt;

// Builds TfrmCashDrawerOpts on a TPOSCashDrawer held by Drawer, passes the device name typed in
// the calling window, and drives its method and format radio buttons, command edit and port combo.
// The data rows map method numbers 0, 1 and 2 to rbOpos, rbComPort and rbPrinter, and format
// numbers 0, 1 and 2 to rbHexadecimal, rbDecimal and rbAnsi. OK writes the choices back only when
// they pass. A refusal shows one prompt, keeps the window open and leaves the drawer's fields as
// they were. Cancel or Escape restores every field, including the LDN replaced on opening.
// RecordingPrompt collects prompts so tests can require none or exactly one.
class TestCashDrawerOpts : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheDrawersValues_data();
    void opensOnTheDrawersValues();
    void okStoresTheChoices_data();
    void okStoresTheChoices();
    void oposWithoutNameIsRefused();
    void badCommandShowsOnlyTheSyntaxMessage();
    void cancelGivesEverythingBack();
    void keyboardAndTypedPort();
    void onlyTheProgramsDrawer();
};

namespace {

// Sets the five fields the window reads; ldn defaults to empty.
struct Drawer {
    TPOSCashDrawer d;
    Drawer(int method, const QString& text, int format, const QString& port, const QString& ldn = QString()) {
        d.ConMethod = method;
        d.CommandText = text;
        d.CommandFormat = format;
        d.ComPort = port;
        d.LDN = ldn;
    }
};

// Shows the window and processes events only when screenshots are wanted, so otherwise the window
// stays as the test left it.
void shoot(QWidget& w, const char* name) {
    if (!TestSupport::ScreenshotsWanted())
        return;
    w.show();
    QCoreApplication::processEvents();
    TestSupport::SaveScreenshot(&w, QLatin1String(name));
}

} // namespace

void TestCashDrawerOpts::opensOnTheDrawersValues_data() {
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("methodRadio");
    QTest::addColumn<QString>("formatRadio");
    QTest::addColumn<bool>("commandShown");
    QTest::addColumn<bool>("portShown");
    // OPOS hides both panels, serial shows the command and port panels, and printer shows only the
    // command panel.
    QTest::newRow("opos, decimal") << 0 << 1 << "rbOpos"
                                   << "rbDecimal" << false << false;
    QTest::newRow("serial, hexadecimal") << 1 << 0 << "rbComPort"
                                         << "rbHexadecimal" << true << true;
    QTest::newRow("printer, ANSI") << 2 << 2 << "rbPrinter"
                                   << "rbAnsi" << true << false;
}

void TestCashDrawerOpts::opensOnTheDrawersValues() {
    QFETCH(int, method);
    QFETCH(int, format);
    QFETCH(QString, methodRadio);
    QFETCH(QString, formatRadio);
    QFETCH(bool, commandShown);
    QFETCH(bool, portShown);
    Drawer drawer(method, QStringLiteral("27;112;0;25;250"), format, QStringLiteral("COM3"));
    TfrmCashDrawerOpts w(drawer.d, QStringLiteral("CD1"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.findChild<QRadioButton*>(methodRadio)->isChecked());
    QVERIFY(w.findChild<QRadioButton*>(formatRadio)->isChecked());
    QCOMPARE(w.pnlCommand->isVisible(), commandShown);
    QCOMPARE(w.pnlComPort->isVisible(), portShown);
    QCOMPARE(w.edtCommand->text(), QStringLiteral("27;112;0;25;250"));
    QCOMPARE(w.cbComPort->currentText(), QStringLiteral("COM3"));
    // The port list is editable and holds COM1 to COM9 at indices 0 to 8, with the stored COM3
    // current.
    QVERIFY(w.cbComPort->isEditable());
    QCOMPARE(w.cbComPort->itemText(0), QStringLiteral("COM1"));
    QCOMPARE(w.cbComPort->itemText(8), QStringLiteral("COM9"));
    // The drawer name typed in the calling window is the drawer's from the start.
    QCOMPARE(drawer.d.LDN, QStringLiteral("CD1"));
    shoot(w, qPrintable(QStringLiteral("cash-drawer-options-%1").arg(method)));
    // Choosing another method shows its panels at once.
    w.rbComPort->click();
    QVERIFY(w.pnlCommand->isVisible() && w.pnlComPort->isVisible());
    w.rbOpos->click();
    QVERIFY(!w.pnlCommand->isVisible());
}

void TestCashDrawerOpts::okStoresTheChoices_data() {
    QTest::addColumn<QString>("methodRadio");
    QTest::addColumn<QString>("formatRadio");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("format");
    // All four commands pass and are stored as typed: hexadecimal with semicolons, decimal with
    // commas, ANSI text, and for OPOS any text at all as long as a name is given.
    QTest::newRow("serial, hexadecimal") << "rbComPort"
                                         << "rbHexadecimal"
                                         << "1B;70;00;19;FA" << 1 << 0;
    QTest::newRow("printer, decimal") << "rbPrinter"
                                      << "rbDecimal"
                                      << "27,112,0,25,250" << 2 << 1;
    QTest::newRow("printer, ANSI") << "rbPrinter"
                                   << "rbAnsi"
                                   << "xyz" << 2 << 2;
    QTest::newRow("opos with a name") << "rbOpos"
                                      << "rbDecimal"
                                      << "not checked for opos" << 0 << 1;
}

void TestCashDrawerOpts::okStoresTheChoices() {
    QFETCH(QString, methodRadio);
    QFETCH(QString, formatRadio);
    QFETCH(QString, command);
    QFETCH(int, method);
    QFETCH(int, format);
    RecordingPrompt prompt;
    Drawer drawer(0, QString(), 1, QStringLiteral("COM1"));
    TfrmCashDrawerOpts w(drawer.d, QStringLiteral("CD1"));
    // The window is never shown; clicks and setters still update its controls before OK.
    w.findChild<QRadioButton*>(methodRadio)->click();
    w.findChild<QRadioButton*>(formatRadio)->click();
    w.edtCommand->setText(command);
    w.cbComPort->setCurrentText(QStringLiteral("COM4"));
    w.btnOK->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(prompt.errors.isEmpty());
    QCOMPARE(drawer.d.ConMethod, method);
    QCOMPARE(drawer.d.CommandFormat, format);
    QCOMPARE(drawer.d.CommandText, command);
    QCOMPARE(drawer.d.ComPort, QStringLiteral("COM4"));
    QCOMPARE(drawer.d.LDN, QStringLiteral("CD1"));
}

// OPOS without a device name: text 456, the window stays with the user's values, the drawer keeps
// what it had.
void TestCashDrawerOpts::oposWithoutNameIsRefused() {
    RecordingPrompt prompt;
    Drawer drawer(1, QStringLiteral("27;112"), 1, QStringLiteral("COM2"), QStringLiteral("OLD"));
    TfrmCashDrawerOpts w(drawer.d, QString());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.rbOpos->click();
    w.edtCommand->setText(QStringLiteral("1;2"));
    w.btnOK->click();
    QCOMPARE(prompt.errors, QStringList{QStringLiteral("Error in Cash Drawer setup. Please correct Params.")});
    QVERIFY(w.isVisible());
    QVERIFY(w.rbOpos->isChecked());
    QCOMPARE(w.edtCommand->text(), QStringLiteral("1;2"));
    // The drawer keeps serial and its old command even though the window now holds OPOS and "1;2".
    QCOMPARE(drawer.d.ConMethod, 1);
    QCOMPARE(drawer.d.CommandText, QStringLiteral("27;112"));
    // Corrected in the window, OK goes through.
    w.rbComPort->click();
    w.btnOK->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(drawer.d.CommandText, QStringLiteral("1;2"));
    // Still only the first refusal's prompt.
    QCOMPARE(prompt.errors.size(), 1);
}

void TestCashDrawerOpts::badCommandShowsOnlyTheSyntaxMessage() {
    RecordingPrompt prompt;
    Drawer drawer(2, QStringLiteral("27;112"), 1, QStringLiteral("COM2"));
    TfrmCashDrawerOpts w(drawer.d, QString());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // "ZZ" is not a hexadecimal byte, so only the syntax message is shown and the drawer keeps
    // printer, decimal and its old command.
    w.rbComPort->click();
    w.rbHexadecimal->click();
    w.edtCommand->setText(QStringLiteral("1B;ZZ"));
    w.btnOK->click();
    QCOMPARE(prompt.errors, QStringList{TPOSCashDrawer::SyntaxMessage()});
    QVERIFY(w.isVisible());
    QCOMPARE(drawer.d.ConMethod, 2);
    QCOMPARE(drawer.d.CommandFormat, 1);
    QCOMPARE(drawer.d.CommandText, QStringLiteral("27;112"));
}

void TestCashDrawerOpts::cancelGivesEverythingBack() {
    RecordingPrompt prompt;
    Drawer drawer(1, QStringLiteral("27;112"), 2, QStringLiteral("COM2"), QStringLiteral("OLD"));
    TfrmCashDrawerOpts w(drawer.d, QStringLiteral("NEW"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Opening the window already replaced OLD with NEW.
    QCOMPARE(drawer.d.LDN, QStringLiteral("NEW"));
    w.rbPrinter->click();
    w.rbDecimal->click();
    w.edtCommand->setText(QStringLiteral("7"));
    // Cancel restores all five fields, including LDN back to OLD.
    w.btnCancel->click();
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(drawer.d.ConMethod, 1);
    QCOMPARE(drawer.d.CommandFormat, 2);
    QCOMPARE(drawer.d.CommandText, QStringLiteral("27;112"));
    QCOMPARE(drawer.d.ComPort, QStringLiteral("COM2"));
    QCOMPARE(drawer.d.LDN, QStringLiteral("OLD"));
    QVERIFY(prompt.errors.isEmpty());
}

// By keyboard: a typed device path is kept as typed, Enter is OK, Escape is Cancel.
void TestCashDrawerOpts::keyboardAndTypedPort() {
    RecordingPrompt prompt;
    // The stored port is a device path that is not in the COM1 to COM9 list.
    Drawer drawer(1, QStringLiteral("27"), 1, QStringLiteral("/dev/ttyUSB7"));
    {
        TfrmCashDrawerOpts w(drawer.d, QString());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.cbComPort->currentText(), QStringLiteral("/dev/ttyUSB7")); // the stored value is listed
        // The stored path is added as a list item, not only shown as text.
        QVERIFY(w.cbComPort->findText(QStringLiteral("/dev/ttyUSB7")) >= 0);
        w.cbComPort->setFocus();
        w.cbComPort->lineEdit()->selectAll();
        QTest::keyClicks(w.cbComPort->lineEdit(), QStringLiteral("/dev/pts/42"));
        w.edtCommand->setFocus();
        w.edtCommand->selectAll();
        QTest::keyClicks(w.edtCommand, QStringLiteral("27;112"));
        // Return in the command edit acts as OK.
        QTest::keyClick(w.edtCommand, Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
    // Checked after the block has destroyed the window, so the values stay on the drawer after it
    // closes.
    QCOMPARE(drawer.d.ComPort, QStringLiteral("/dev/pts/42"));
    QCOMPARE(drawer.d.CommandText, QStringLiteral("27;112"));
    {
        TfrmCashDrawerOpts w(drawer.d, QString());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.rbPrinter->click();
        // Escape discards the printer choice, so ConMethod stays 1.
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }
    QCOMPARE(drawer.d.ConMethod, 1);
    QVERIFY(prompt.errors.isEmpty());
}

void TestCashDrawerOpts::onlyTheProgramsDrawer() {
    Services::NullPOSCashDrawer other;
    // With no parent and a drawer that is not a TPOSCashDrawer, ShowCashDrawerOpts returns false.
    QVERIFY(!CashDrawerOpts::ShowCashDrawerOpts(nullptr, other, QStringLiteral("CD1")));
}

QTEST_MAIN(TestCashDrawerOpts)
#include "tst_cashdraweropts.moc"
