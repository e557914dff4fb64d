// The preferences window itself: its tree and pages built from the control table, flavour
// visibility, OK and Cancel, a bad value that keeps the window open on its control, and the
// fonts and upload-server controls.

#include "app/preferences/PreferencesForm.h"
#include "core/config/ConfigFile.h"
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/state/Settings.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace PrefsWindow;

class TestPreferencesForm : public QObject {
    Q_OBJECT

    template <class T> static T* control(TfrmPreferences& form, const char* name) {
        auto* w = qobject_cast<T*>(form.Control(QLatin1String(name)));
        if (!w)
            qWarning("no control %s", name);
        return w;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void treeAndPages() {
        POSUtils::ScopedSettings scoped;
        POSUtils::ScopedFlavour retail(1);
        TfrmPreferences form;
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Preferences"));
        QCOMPARE(form.ctlPreferences->count(), 26);
        int nodes = 0;
        for (QTreeWidgetItemIterator it(form.trwPreferences); *it; ++it, ++nodes) {
            QCOMPARE((*it)->data(0, Qt::UserRole).toInt(), nodes); // depth-first position = page index
            QCOMPARE((*it)->text(0), form.Page(nodes)->windowTitle());
        }
        QCOMPARE(nodes, 26);
        QCOMPARE(form.Page(12)->objectName(), QStringLiteral("shtAdvanced"));
        QCOMPARE(form.CurrentPage(), 0);

        QTreeWidgetItem* orders = *QTreeWidgetItemIterator(form.trwPreferences).operator+=(5);
        form.trwPreferences->setCurrentItem(orders);
        QCOMPARE(form.CurrentPage(), 5);

        // Flavour 1: no tables, kitchen/bar, flagged orders or till location; the waitress button is there.
        for (const char* hidden : {"chkUseTables", "chkShowKitchenBarButton", "chkShowFlaggedOrders", "cbxTillLocation",
                                   "lblTillLocation", "chbAutostart", "btnFTPTest"})
            QVERIFY2(form.Control(QLatin1String(hidden))->isHidden(), hidden);
        for (const char* shown : {"chkShowChooseWaitress", "chkUseTouchScreen", "chkUseTouchPanel", "chkShowNoteItem"})
            QVERIFY2(!form.Control(QLatin1String(shown))->isHidden(), shown);
        QCOMPARE(control<QComboBox>(form, "cbxWindowAfterCloseOrder")->count(), 3);
        QVERIFY(!form.btnHelp->isHidden());

        for (int page : {0, 1, 3, 7, 8, 12}) {
            form.ShowPage(page);
            TestSupport::SaveScreenshot(&form, QStringLiteral("preferences-%1").arg(form.Page(page)->objectName()));
        }
    }

    void restaurantFlavourAndHelp() {
        POSUtils::ScopedSettings scoped;
        POSUtils::ScopedFlavour restaurant(0);
        auto prefs = std::make_shared<TPrefs>();
        prefs->ShowHelpButtons = false;
        Preferences::SetPrefs(prefs);
        TfrmPreferences form;
        form.show();
        QVERIFY(!form.Control("chkUseTables")->isHidden());
        QVERIFY(!form.Control("lblTillLocation")->isHidden());
        QCOMPARE(control<QComboBox>(form, "cbxWindowAfterCloseOrder")->count(), 4);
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
        POSUtils::LoadSettings(ini);
        POSUtils::SaveSettings(ini);
        const QStringList before = ini.GetStrings();
        TfrmPreferences form;
        form.show();
        QCOMPARE(control<QLineEdit>(form, "edtRequireMinTotal")->text(), QStringLiteral("12.50"));
        QCOMPARE(control<QSpinBox>(form, "edtMaxShortNo")->value(), 250);
        QVERIFY(control<QCheckBox>(form, "chkUseTouchScreen")->isChecked());
        QVERIFY(!control<QCheckBox>(form, "cbxShowTakepayment")->isChecked());
        QVERIFY(form.btnOkClick());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(ini.GetStrings(), before);
    }

    // Typed letters never reach the account limit; pasted text stops OK on its page and control.
    void badValueKeepsTheWindowOpen() {
        POSUtils::ScopedSettings scoped;
        TestSupport::RecordingPrompt prompt;
        TfrmPreferences form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* limit = control<QLineEdit>(form, "edtDefaultCAccountLimit");
        limit->clear();
        QTest::keyClicks(limit, "1a2");
        QCOMPARE(limit->text(), QStringLiteral("12"));

        control<QCheckBox>(form, "chkUseTouchScreen")->setChecked(true);
        limit->setText(QStringLiteral("12 apples")); // pasted
        const auto before = Preferences::Prefs();
        QVERIFY(!form.btnOkClick());
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors.first().contains(QStringLiteral("12 apples")));
        QCOMPARE(form.CurrentPage(), PageIndex("shtClients"));
        QVERIFY(form.isVisible());
        if (QTest::qWaitForWindowActive(&form))
            QCOMPARE(QApplication::focusWidget(), limit);
        QCOMPARE(Preferences::Prefs().get(), before.get());
        QVERIFY(!POSUtils::Settings().UseTouchScreen);

        limit->setText(QStringLiteral("12"));
        QVERIFY(form.btnOkClick());
        QCOMPARE(Preferences::Prefs()->DefaultCAccountLimit, 12);
        QVERIFY(POSUtils::Settings().UseTouchScreen);
    }

    // A chosen font stays after Cancel; an edited field does not.
    void fontsAtOnceEditsOnOk() {
        POSUtils::ScopedSettings scoped;
        TfrmPreferences form;
        form.chooseFont = [](const QFont&) { return std::optional<QFont>(QFont(QStringLiteral("DejaVu Sans"), 14)); };
        form.chooseColor = [](const QColor&) { return std::optional<QColor>(QColor(0x11, 0x22, 0x33)); };
        form.show();
        form.ShowPage(PageIndex("shtFonts"));
        control<QComboBox>(form, "cbxFontType")->setCurrentIndex(1);
        control<TVelmorButton>(form, "btnFont")->click();
        control<TVelmorButton>(form, "btnFillColor")->click();
        control<QCheckBox>(form, "chkUseTickets")->setChecked(true);
        TestSupport::SaveScreenshot(&form, QStringLiteral("preferences-font-chosen"));
        form.reject();

        const auto prefs = Preferences::Prefs();
        QVERIFY(prefs->OrdersOpenSelFont.contains(QStringLiteral(";DejaVu Sans;")));
        QVERIFY(prefs->OrdersOpenSelFont.contains(QStringLiteral(";14;")));
        QCOMPARE(prefs->OrdersOpenSelFillColor, 0x332211); // stored red in the low byte
        QVERIFY(!prefs->UseTickets);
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
        servers->setCurrentIndex(1);
        QCOMPARE(site->text(), QString());
        site->setText(QStringLiteral("second.example"));
        servers->setCurrentIndex(0);
        QCOMPARE(site->text(), QStringLiteral("main.example"));

        auto* shortNo = control<QSpinBox>(form, "edtMaxShortNo");
        shortNo->findChild<QLineEdit*>()->clear();
        QVERIFY(form.btnOkClick());
        QCOMPARE(Preferences::Prefs()->MaxShortNo, 1);
        QCOMPARE(Preferences::Prefs()->FTPServer(0).Site, QStringLiteral("main.example"));
        QCOMPARE(Preferences::Prefs()->FTPServer(1).Site, QStringLiteral("second.example"));
    }
};

QTEST_MAIN(TestPreferencesForm)
#include "tst_preferencesform.moc"
