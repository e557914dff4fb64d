// The preferences window itself: its tree and pages built from the control table, flavour
// visibility, OK and Cancel, a bad value that keeps the window open on its control, and the
// fonts and upload-server controls.

#include "app/preferences/PreferencesForm.h"
#include "core/config/ConfigFile.h"
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/state/Settings.h"
#include "devices/DeviceHolder.h"
#include "devices/fakes/FakeDevices.h"
#include "platform/shell/Autostart.h"
#include "support/FtpPeer.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace PrefsWindow;

// Qt Test suite for the preferences window; QTEST_MAIN runs initTestCase once and then every other
// private slot as a test case, and all of them share one fake autostart service whose state
// carries over from test to test.
class TestPreferencesForm : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeAutostart> m_autostart = std::make_shared<FakeAutostart>();

    // Installs an edited copy of the current preferences: the copy starts from every present
    // value, the lambda changes only the fields it names, and the new object replaces the old one,
    // so anyone still holding the previous shared pointer keeps seeing the old values.
    static void setPrefs(const std::function<void(TPrefs&)>& edit) {
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        edit(*prefs);
        Preferences::SetPrefs(std::move(prefs));
    }

    // Runs the connection test with the shown server and waits for its end; while it runs, OK, Cancel,
    // closing and a second test change nothing.
    static void runFtpTest(TfrmPreferences& form) {
        // Looks the button up by object name, so the click goes through the same signal path a
        // user's click would.
        auto* test = control<TVelmorButton>(form, "btnFTPTest");
        test->click();
        // These checks run only while the test is still in progress after the click; a test that
        // has already ended by the time click returns goes straight to the wait below.
        if (form.FtpTestRunning()) {
            QVERIFY(!form.btnOk->isEnabled() && !form.btnCancel->isEnabled() && !test->isEnabled());
            // A second test request, OK, Cancel and closing are each tried while the test runs,
            // and the window must still be visible afterwards.
            form.btnFTPTestClick();
            QVERIFY(!form.btnOkClick());
            form.reject();
            form.close();
            QVERIFY(form.isVisible());
        }
        // QTRY_VERIFY keeps processing events while it polls, which lets the asynchronous test
        // reach its end; it fails after 40 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!form.FtpTestRunning(), 40000);
        // Once the test has ended, OK must be usable again.
        QVERIFY(form.btnOk->isEnabled());
    }

    // Finds a control by object name through the form and casts it to the wanted type;
    // qobject_cast gives null both for an unknown name and for a control of another type, and
    // either case only logs a warning.
    template <class T> static T* control(TfrmPreferences& form, const char* name) {
        auto* w = qobject_cast<T*>(form.Control(QLatin1String(name)));
        if (!w)
            qWarning("no control %s", name);
        return w;
    }

private slots:
    void initTestCase() {
        // A fixed English/US locale makes number texts such as "12.50" and the error wording
        // compare the same on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SetAutostartService(m_autostart); // never the desktop's own autostart folder
    }

    // Builds the whole window for flavour 1 and checks that the tree, the stacked pages and the
    // per-flavour visibility agree.
    void treeAndPages() {
        POSUtils::ScopedSettings scoped;
        POSUtils::ScopedFlavour retail(1);
        TfrmPreferences form;
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Preferences"));
        // The stack holds 26 pages, and the check after the loop requires 26 tree nodes, so each
        // page has exactly one node.
        QCOMPARE(form.ctlPreferences->count(), 26);
        int nodes = 0;
        // nodes is incremented together with the iterator, so inside the loop it is the
        // depth-first position of the current node.
        for (QTreeWidgetItemIterator it(form.trwPreferences); *it; ++it, ++nodes) {
            QCOMPARE((*it)->data(0, Qt::UserRole).toInt(), nodes); // depth-first position = page index
            QCOMPARE((*it)->text(0), form.Page(nodes)->windowTitle());
        }
        QCOMPARE(nodes, 26);
        QCOMPARE(form.Page(12)->objectName(), QStringLiteral("shtAdvanced"));
        QCOMPARE(form.CurrentPage(), 0);

        // Advancing a fresh iterator by 5 reaches the sixth node in depth-first order, whose
        // stored index is 5 per the loop above, so selecting it must switch the stack to page 5.
        QTreeWidgetItem* orders = *QTreeWidgetItemIterator(form.trwPreferences).operator+=(5);
        form.trwPreferences->setCurrentItem(orders);
        QCOMPARE(form.CurrentPage(), 5);

        // Flavour 1: no tables, kitchen/bar, flagged orders or till location; the waitress button is there.
        for (const char* hidden : {"chkUseTables", "chkShowKitchenBarButton", "chkShowFlaggedOrders", "cbxTillLocation",
                                   "lblTillLocation", "lblFTPStatus"})
            QVERIFY2(form.Control(QLatin1String(hidden))->isHidden(), hidden);
        for (const char* shown : {"chkShowChooseWaitress", "chkUseTouchScreen", "chkUseTouchPanel", "chkShowNoteItem"})
            QVERIFY2(!form.Control(QLatin1String(shown))->isHidden(), shown);
        // Flavour 1 offers 3 choices for the window after closing an order; flavour 0 offers 4, as
        // the next test checks.
        QCOMPARE(control<QComboBox>(form, "cbxWindowAfterCloseOrder")->count(), 3);
        QVERIFY(!form.btnHelp->isHidden());

        // Each listed page is shown by index and saved as a screenshot named after the page's
        // object name.
        for (int page : {0, 1, 3, 7, 8, 12, 13, 16, 18, 19, 23, 24, 25}) {
            form.ShowPage(page);
            TestSupport::SaveScreenshot(&form, QStringLiteral("preferences-%1").arg(form.Page(page)->objectName()));
        }
    }

    void restaurantFlavourAndHelp() {
        POSUtils::ScopedSettings scoped;
        POSUtils::ScopedFlavour restaurant(0);
        // A default-constructed TPrefs, not a copy of the current one, so every other field holds
        // its default value.
        auto prefs = std::make_shared<TPrefs>();
        prefs->ShowHelpButtons = false;
        Preferences::SetPrefs(prefs);
        TfrmPreferences form;
        form.show();
        QVERIFY(!form.Control("chkUseTables")->isHidden());
        QVERIFY(!form.Control("lblTillLocation")->isHidden());
        QCOMPARE(control<QComboBox>(form, "cbxWindowAfterCloseOrder")->count(), 4);
        // The help button follows ShowHelpButtons, which was set to false above.
        QVERIFY(form.btnHelp->isHidden());
    }

    // A configuration the program wrote, opened and confirmed without a change, stays as it was.
    void okWithoutChange() {
        POSUtils::ScopedSettings scoped;
        ScopedConfigIni config;
        TVelmorMemIniFile& ini = *POSUtils::ConfigIni();
        ini.SetStrings({"[Main]", "UseTouchScreen=1", "UseTouchPanel=0", "MaxShortNo=250", "TotalRoundAmount=0.05",
                        "DefaultCAccountLimit=300", "RequireMinTotal=12.5", "WindowAfterCloseOrder=2",
                        "FTPSite=a.example", "SecondaryFTPSite=b.example", "SecondaryFTPReportType=1",
                        "KitchenBarNewItemsSound=/tmp/ding.wav", "ItemIconWidth=80", "[PropSettings]",
                        "Takepayment=0"});
        // Loading and then saving turns the hand-written lines into exactly what the program
        // itself writes, so the snapshot taken next measures only what OK changes.
        POSUtils::LoadSettings(ini);
        POSUtils::SaveSettings(ini);
        const QStringList before = ini.GetStrings();
        TfrmPreferences form;
        form.show();
        // The stored 12.5 is shown with two decimals.
        QCOMPARE(control<QLineEdit>(form, "edtRequireMinTotal")->text(), QStringLiteral("12.50"));
        QCOMPARE(control<QSpinBox>(form, "edtMaxShortNo")->value(), 250);
        QVERIFY(control<QCheckBox>(form, "chkUseTouchScreen")->isChecked());
        // Takepayment=0 in the [PropSettings] section leaves this box unchecked.
        QVERIFY(!control<QCheckBox>(form, "cbxShowTakepayment")->isChecked());
        // btnOkClick returns whether the values were accepted and the dialog closed.
        QVERIFY(form.btnOkClick());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(ini.GetStrings(), before);
    }

    // Typed letters never reach the account limit; pasted text stops OK on its page and control.
    void badValueKeepsTheWindowOpen() {
        POSUtils::ScopedSettings scoped;
        // Records the messages the form would show, so the test can count and read errors and
        // informations.
        TestSupport::RecordingPrompt prompt;
        TfrmPreferences form;
        form.show();
        // The window must be exposed before simulated keystrokes can reach the field.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* limit = control<QLineEdit>(form, "edtDefaultCAccountLimit");
        limit->clear();
        // Keystrokes are typed one at a time, and the field drops the letter, so "1a2" becomes
        // "12".
        QTest::keyClicks(limit, "1a2");
        QCOMPARE(limit->text(), QStringLiteral("12"));

        // A valid change on another page, used below to show that a failed OK applies nothing at
        // all.
        control<QCheckBox>(form, "chkUseTouchScreen")->setChecked(true);
        // setText skips the per-keystroke filtering, as a paste would, so the invalid text reaches
        // OK.
        limit->setText(QStringLiteral("12 apples")); // pasted
        // Kept so the pointer comparison below can prove that no new preferences object was
        // installed.
        const auto before = Preferences::Prefs();
        QVERIFY(!form.btnOkClick());
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors.first().contains(QStringLiteral("12 apples")));
        // A rejected value switches the window to the page that holds its control.
        QCOMPARE(form.CurrentPage(), PageIndex("shtClients"));
        QVERIFY(form.isVisible());
        // Focus is checked only when the window manager actually activates the window.
        if (QTest::qWaitForWindowActive(&form))
            QCOMPARE(QApplication::focusWidget(), limit);
        QCOMPARE(Preferences::Prefs().get(), before.get());
        // The touch-screen change waits as well, so nothing is applied until every value is valid.
        QVERIFY(!POSUtils::Settings().UseTouchScreen);

        limit->setText(QStringLiteral("12"));
        QVERIFY(form.btnOkClick());
        // With the value corrected, OK applies both the limit and the touch-screen change.
        QCOMPARE(Preferences::Prefs()->DefaultCAccountLimit, 12);
        QVERIFY(POSUtils::Settings().UseTouchScreen);
    }

    // A chosen font stays after Cancel; an edited field does not.
    void fontsAtOnceEditsOnOk() {
        POSUtils::ScopedSettings scoped;
        TfrmPreferences form;
        // The font and colour dialogs are replaced by lambdas returning fixed results, so no modal
        // dialog opens during the test.
        form.chooseFont = [](const QFont&) { return std::optional<QFont>(QFont(QStringLiteral("DejaVu Sans"), 14)); };
        // Red 0x11, green 0x22, blue 0x33; the stored value puts blue in the high byte, giving
        // 0x332211.
        form.chooseColor = [](const QColor&) { return std::optional<QColor>(QColor(0x11, 0x22, 0x33)); };
        form.show();
        form.ShowPage(PageIndex("shtFonts"));
        // Index 1 selects the entry whose font and fill colour are stored in OrdersOpenSelFont and
        // OrdersOpenSelFillColor, per the checks below.
        control<QComboBox>(form, "cbxFontType")->setCurrentIndex(1);
        control<TVelmorButton>(form, "btnFont")->click();
        control<TVelmorButton>(form, "btnFillColor")->click();
        control<QCheckBox>(form, "chkUseTickets")->setChecked(true);
        TestSupport::SaveScreenshot(&form, QStringLiteral("preferences-font-chosen"));
        // reject is the Cancel path; the font and colour chosen before it are already stored.
        form.reject();

        const auto prefs = Preferences::Prefs();
        // The font is stored as semicolon-separated text, with the family and the point size each
        // as a field.
        QVERIFY(prefs->OrdersOpenSelFont.contains(QStringLiteral(";DejaVu Sans;")));
        QVERIFY(prefs->OrdersOpenSelFont.contains(QStringLiteral(";14;")));
        QCOMPARE(prefs->OrdersOpenSelFillColor, 0x332211); // stored red in the low byte
        // The ticket box was edited on the page, so Cancel discards it.
        QVERIFY(!prefs->UseTickets);
        // The preview label keeps the chosen 14-point font after Cancel.
        QCOMPARE(control<QLabel>(form, "pnlFont")->font().pointSize(), 14);
    }

    // Main's values survive a look at Secondary; an emptied spin edit saves its lower bound.
    void serversAndSpinEdits() {
        POSUtils::ScopedSettings scoped;
        TfrmPreferences form;
        form.show();
        auto* site = control<QLineEdit>(form, "edtFTPSite");
        auto* servers = control<QComboBox>(form, "cbxFTPServer");
        site->setText(QStringLiteral("main.example"));
        // Switching the server list stores the shown fields for the main server and loads those of
        // the secondary one, which are empty under default preferences.
        servers->setCurrentIndex(1);
        QCOMPARE(site->text(), QString());
        site->setText(QStringLiteral("second.example"));
        servers->setCurrentIndex(0);
        // Switching back restores the main server's values that were kept while the secondary one
        // was shown.
        QCOMPARE(site->text(), QStringLiteral("main.example"));

        auto* shortNo = control<QSpinBox>(form, "edtMaxShortNo");
        // Emptying the spin box's inner line edit leaves no number at all; OK then saves the lower
        // bound, which is 1 here.
        shortNo->findChild<QLineEdit*>()->clear();
        QVERIFY(form.btnOkClick());
        QCOMPARE(Preferences::Prefs()->MaxShortNo, 1);
        // Both servers are saved on OK, including the one not on screen at the time.
        QCOMPARE(Preferences::Prefs()->FTPServer(0).Site, QStringLiteral("main.example"));
        QCOMPARE(Preferences::Prefs()->FTPServer(1).Site, QStringLiteral("second.example"));
    }

    // The caller-ID page: the stored device and its initialisation list, a device path kept as the port
    // (with the system's ports offered), a speed not listed shown and saved as 9600.
    void callerIdPage() {
        POSUtils::ScopedSettings scoped;
        setPrefs([](TPrefs& p) {
            p.CallerIDDevice = QStringLiteral("whozzcalling");
            p.CallerIDComPort = QStringLiteral("/dev/ttyUSB7");
            p.CallerIDComSpeed = 12345;
            // 300 is above the allowed range; the field shows 255 and OK saves 255.
            p.CCCOMPort = 300;
        });
        TfrmPreferences form;
        form.show();
        form.ShowPage(PageIndex(QStringLiteral("shtCallerID")));
        // The stored device name matches entry 1 of the device list.
        QCOMPARE(control<QComboBox>(form, "cbxCallerIDDevice")->currentIndex(), 1);
        // The initialisation list is hidden for device 1 and shown for device 0, as the switch
        // below shows.
        QVERIFY(control<QComboBox>(form, "cbxCallerIDInitCmd")->isHidden());
        // A path that is not among the offered ports is kept as the combo box's editable text.
        QCOMPARE(control<QComboBox>(form, "cbxCallerIDComPort")->currentText(), QStringLiteral("/dev/ttyUSB7"));
        QVERIFY(control<QComboBox>(form, "cbxCallerIDComPort")->isEditable());
        // 12345 is not a listed speed, so the box falls back to 9600 and OK saves 9600.
        QCOMPARE(control<QComboBox>(form, "cbxCallerIDComSpeed")->currentText(), QStringLiteral("9600"));
        QCOMPARE(control<QSpinBox>(form, "edtCCCOMPort")->value(), 255);
        TestSupport::SaveScreenshot(&form, QStringLiteral("preferences-callerid-whozzcalling"));
        control<QComboBox>(form, "cbxCallerIDDevice")->setCurrentIndex(0);
        QVERIFY(!control<QComboBox>(form, "cbxCallerIDInitCmd")->isHidden());
        control<QComboBox>(form, "cbxCallerIDDevice")->setCurrentIndex(1);
        QVERIFY(form.btnOkClick());
        const auto prefs = Preferences::Prefs();
        QCOMPARE(prefs->CallerIDDevice, QStringLiteral("whozzcalling"));
        QCOMPARE(prefs->CallerIDComPort, QStringLiteral("/dev/ttyUSB7"));
        QCOMPARE(prefs->CallerIDComSpeed, 9600);
        QCOMPARE(prefs->CCCOMPort, 255);
    }

    // The gateway list shows the page of the chosen gateway; a stored price level that is not listed
    // stays as it is.
    void gatewayPagesAndPriceLevel() {
        POSUtils::ScopedSettings scoped;
        setPrefs([](TPrefs& p) {
            p.CCGateway = 1;
            p.DefaultPriceLevel = 77;
        });
        TfrmPreferences form;
        form.show();
        // With CCGateway 1, only the NETePay page is shown; choosing entry 0 swaps which of the
        // two pages is visible.
        QVERIFY(form.Control(QStringLiteral("shtAuthorizeNet"))->isHidden());
        QVERIFY(!form.Control(QStringLiteral("shtNETePay"))->isHidden());
        control<QComboBox>(form, "cbxCCGateway")->setCurrentIndex(0);
        QVERIFY(!form.Control(QStringLiteral("shtAuthorizeNet"))->isHidden());
        QVERIFY(form.Control(QStringLiteral("shtNETePay"))->isHidden());
        // 77 matches no entry, so nothing is selected, and OK with no selection leaves the stored
        // level unchanged.
        QCOMPARE(control<QComboBox>(form, "cbxPriceLevel")->currentIndex(), -1);
        QVERIFY(form.btnOkClick());
        QCOMPARE(Preferences::Prefs()->DefaultPriceLevel, 77);
        QCOMPARE(Preferences::Prefs()->CCGateway, 0);
    }

    // The tier grid: its rows and an empty one to type into; Delete on the last row empties it, rows
    // without a discount are skipped, and a discount that is no number applies nothing.
    void turnoverTiers() {
        POSUtils::ScopedSettings scoped;
        TestSupport::RecordingPrompt prompt;
        setPrefs([](TPrefs& p) {
            // The list is reduced to a single tier: threshold 1000, discount 5.
            p.TurnoverDiscount.Clear();
            p.TurnoverDiscount.Add(1000, 5);
        });
        TfrmPreferences form;
        form.show();
        auto* grid = control<QTableWidget>(form, "grdTurnoverDiscount");
        // One row for the stored tier plus an empty row after it, which is made current so the
        // user can type into it.
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("1000"));
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("5"));
        QCOMPARE(grid->currentRow(), 1);
        grid->item(1, 0)->setText(QStringLiteral("5000"));
        grid->item(1, 1)->setText(QStringLiteral("7.5"));
        // Add appends another empty row and makes it current.
        control<TVelmorButton>(form, "btnTurnoverDiscountAdd")->click();
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->currentRow(), 2);
        grid->item(2, 0)->setText(QStringLiteral("9000")); // no discount: skipped
        QVERIFY(form.btnOkClick());
        // The saved text lists threshold;discount pairs in row order; the 9000 row has no discount
        // and does not appear.
        QCOMPARE(Preferences::Prefs()->TurnoverDiscount.SaveToText(), QStringLiteral("1000;5;5000;7.5"));

        // A second window loads the tiers just saved.
        TfrmPreferences again;
        again.show();
        grid = control<QTableWidget>(again, "grdTurnoverDiscount");
        // A discount that is not a number makes OK fail with one error, on the loyalty page, and
        // the saved tiers stay as they were.
        grid->item(0, 1)->setText(QStringLiteral("five"));
        QVERIFY(!again.btnOkClick());
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(again.CurrentPage(), PageIndex(QStringLiteral("shtLoyaltyPrograms")));
        QCOMPARE(Preferences::Prefs()->TurnoverDiscount.SaveToText(), QStringLiteral("1000;5;5000;7.5"));
        auto* del = control<TVelmorButton>(again, "btnTurnoverDiscountDelete");
        // Deleting row 0 again and again until a single row is left.
        while (grid->rowCount() > 1) {
            grid->setCurrentCell(0, 0);
            del->click();
        }
        // The last row is given a value so the following Delete has something to clear.
        grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("1")));
        del->click();
        // Delete on the only row empties it instead of removing it, so the grid keeps at least one
        // row.
        QCOMPARE(grid->rowCount(), 1);
        QVERIFY(grid->item(0, 0)->text().isEmpty());
        QVERIFY(again.btnOkClick());
        // A grid with only an empty row saves no tiers at all.
        QCOMPARE(Preferences::Prefs()->TurnoverDiscount.Count(), 0);
    }

    // The autostart box shows the entry and OK sets it; a failure is a warning and the rest is applied.
    void autostart() {
        POSUtils::ScopedSettings scoped;
        TestSupport::RecordingPrompt prompt;
        m_autostart->enabled = true;
        m_autostart->failWrites = false;
        {
            TfrmPreferences form;
            // The window reads the autostart entry when it is constructed; it is never shown here.
            QVERIFY(control<QCheckBox>(form, "chbAutostart")->isChecked());
            control<QCheckBox>(form, "chbAutostart")->setChecked(false);
            QVERIFY(form.btnOkClick());
            QVERIFY(!m_autostart->enabled);
        }
        {
            TfrmPreferences form;
            QVERIFY(!control<QCheckBox>(form, "chbAutostart")->isChecked());
            control<QCheckBox>(form, "chbAutostart")->setChecked(true);
            QVERIFY(form.btnOkClick());
            QVERIFY(m_autostart->enabled);
            // Enabling autostart records the running executable's path.
            QCOMPARE(m_autostart->programPath, QCoreApplication::applicationFilePath());
        }
        {
            // The fake now refuses writes; gift cards are flipped so that OK has a real change to
            // apply next to the failing autostart.
            m_autostart->failWrites = true;
            TfrmPreferences form;
            control<QCheckBox>(form, "chbAutostart")->setChecked(false);
            control<QCheckBox>(form, "chkUseGiftCards")->setChecked(!Preferences::Prefs()->UseGiftCards);
            const bool gift = control<QCheckBox>(form, "chkUseGiftCards")->isChecked();
            QVERIFY(form.btnOkClick());
            // The refusal is reported as one information message, OK still returns true, and the
            // gift-card change is applied.
            QCOMPARE(prompt.informations.size(), 1);
            QVERIFY(prompt.informations.first().contains(QStringLiteral("refused")));
            QCOMPARE(Preferences::Prefs()->UseGiftCards, gift);
            // The fake is shared with later tests, so writes are allowed again here.
            m_autostart->failWrites = false;
        }
    }

    // New scanner and card-reader names reach the devices after OK.
    void deviceNamesAfterOk() {
        POSUtils::ScopedSettings scoped;
        DeviceHolder::Parts parts;
        auto scanner = std::make_unique<Devices::FakeScanner>();
        auto msr = std::make_unique<Devices::FakeMSR>();
        // Raw pointers are kept before ownership moves into the holder, so the names can be read
        // after OK; they stay valid while devices lives.
        Devices::FakeScanner* s = scanner.get();
        Devices::FakeMSR* m = msr.get();
        parts.scanner = std::move(scanner);
        parts.msr = std::move(msr);
        DeviceHolder devices(std::move(parts));
        // The form receives the device holder through its second constructor argument.
        TfrmPreferences form(nullptr, &devices);
        form.show();
        // The names are typed into the editable combo boxes rather than picked from their lists.
        control<QComboBox>(form, "cbxBarcodeReaderLDN")->setEditText(QStringLiteral("FrontScanner"));
        control<QComboBox>(form, "cbxMSRLDN")->setEditText(QStringLiteral("CounterMSR"));
        QVERIFY(form.btnOkClick());
        QCOMPARE(s->DeviceName(), QStringLiteral("FrontScanner"));
        QCOMPARE(m->DeviceName(), QStringLiteral("CounterMSR"));
        QCOMPARE(Preferences::Prefs()->BarcodeReaderLDN, QStringLiteral("FrontScanner"));
    }

    // "Test Connection" against a loopback FTP peer: logged in, refused, and a port that is no number.
    void ftpTest() {
        POSUtils::ScopedSettings scoped;
        TestSupport::FtpPeer peer;
        // The test is skipped when the loopback peer cannot start, and the peer's error text is
        // reported.
        if (!peer.start())
            QSKIP(qPrintable(peer.error()));
        TestSupport::RecordingPrompt prompt;
        TfrmPreferences form;
        form.show();
        form.ShowPage(PageIndex(QStringLiteral("shtAdvanced")));
        control<QLineEdit>(form, "edtFTPSite")->setText(QStringLiteral("127.0.0.1"));
        control<QLineEdit>(form, "edtFTPPort")->setText(QString::number(peer.port()));
        control<QCheckBox>(form, "chkFTPPassive")->setChecked(true);
        control<QLineEdit>(form, "edtFTPUserName")->setText(peer.options().user);
        control<QLineEdit>(form, "edtFTPUserPassword")->setText(peer.options().password);
        runFtpTest(form);
        QCOMPARE(prompt.informations, QStringList{QStringLiteral("Connection was successfully established")});
        QVERIFY(!control<QLabel>(form, "lblFTPStatus")->isHidden());
        // The status label may show the result, but never the password.
        QVERIFY(!control<QLabel>(form, "lblFTPStatus")->text().contains(peer.options().password));
        TestSupport::SaveScreenshot(&form, QStringLiteral("preferences-ftp-test-done"));
        // The test stores the shown server at once.
        QCOMPARE(Preferences::Prefs()->FTPServer(0).Site, QStringLiteral("127.0.0.1"));

        control<QLineEdit>(form, "edtFTPUserPassword")->setText(QStringLiteral("wrong"));
        // With a wrong password the test ends with one error that begins with "Connection error:
        // ".
        runFtpTest(form);
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY2(prompt.errors.first().startsWith(QStringLiteral("Connection error: ")),
                 qPrintable(prompt.errors.first()));

        // A port that is not a number yields an error quoting the typed text.
        control<QLineEdit>(form, "edtFTPPort")->setText(QStringLiteral("21x"));
        runFtpTest(form);
        QCOMPARE(prompt.errors.size(), 2);
        QCOMPARE(prompt.errors.last(), QStringLiteral("Connection error: '21x' is not a valid integer value"));
        // After the failed tests, the window can still be confirmed with OK.
        QVERIFY(form.btnOkClick());
    }
};

// QTEST_MAIN creates the application object and runs the test slots; the .moc include that follows
// is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPreferencesForm)
#include "tst_preferencesform.moc"
