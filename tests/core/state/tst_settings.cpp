/*
 * Tests that LoadSettings fills the program settings, money settings, preferences and the shared
 * data module from an in-memory ini configuration, and that SaveSettings writes them back in a
 * fixed key order. A RecordingHost is installed as the settings host: it logs, in order, each call
 * the load makes and answers the save's queries for language, theme, toolbar checks and drawer
 * settings. Each test runs inside a new ScopedSettings created in init and dropped in cleanup,
 * which also detaches any configuration ini. Helpers build ini files from text lines, including
 * one with every Main key off its default, for the round-trip test.
 */
#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/money/Money.h"
#include "core/prefs/PrefKeys.h"
#include "core/services/SettingsHost.h"
#include "core/state/Settings.h"

#include <QtTest>

using namespace POSUtils;

namespace {

// Records what the load and the save ask of the main window; answers the save's questions when told.
class RecordingHost : public Services::ISettingsHost {
public:
    // Registers itself as the settings host and puts the previous host back on destruction; tests
    // without one exercise the save's path with no host.
    RecordingHost() { m_previous = Services::SetSettingsHost(this); }
    ~RecordingHost() override { Services::SetSettingsHost(m_previous); }

    // One entry per host call, in call order; toolbar checks are logged as three digits for
    // standard, header and status.
    QStringList calls;
    // Left empty unless a test sets them; the save's queries return exactly these.
    std::optional<Services::ToolbarChecks> checks;
    std::optional<QString> language, theme;

    void clearStatusText() override { calls << "status"; }
    void setToolbarChecks(const Services::ToolbarChecks& c) override {
        // For example ToolbarHeader=0 with the other two at their defaults logs "toolbar 101".
        calls << QStringLiteral("toolbar %1%2%3").arg(int(c.standard)).arg(int(c.header)).arg(int(c.status));
    }
    void runFullScreen() override { calls << "fullscreen"; }
    void activateLanguage(const QString& name) override { calls << "language " + name; }
    void activateTheme(const QString& name) override { calls << "theme " + name; }
    void loadCashDrawerSettings(const TVelmorMemIniFile& ini) override {
        // Logs the ConMethod of the loaded ini, with opos when the key is missing, so a test can
        // see the drawer section reached the host.
        calls << "drawer " + ini.ReadString("CashDrawer", "ConMethod", "opos");
    }
    void loadBillPrinterSettings(const TVelmorMemIniFile&) override { calls << "billprinter"; }
    void refreshUI() override {
        // The frame reads the new values when it refreshes.
        calls << QStringLiteral("refresh %1 %2")
                     .arg(int(Settings().ShowPropertyName))
                     .arg(int(Preferences::Prefs()->UseGiftCards));
    }
    void applyRights() override { calls << "rights"; }
    std::optional<Services::ToolbarChecks> toolbarChecks() const override { return checks; }
    std::optional<QString> activeLanguage() const override { return language; }
    std::optional<QString> themeName() const override { return theme; }
    // Writes com, which saveWritesTheKeysInOrder reads back to confirm the save handed the drawer
    // section to the host.
    void saveCashDrawerSettings(TVelmorMemIniFile& ini) override { ini.WriteString("CashDrawer", "ConMethod", "com"); }

private:
    Services::ISettingsHost* m_previous = nullptr;
};

// Builds an in-memory ini from text lines, section headers included, the way a file would read.
TVelmorMemIniFile IniOf(const QStringList& lines) {
    TVelmorMemIniFile ini;
    ini.SetStrings(lines);
    return ini;
}

// The section "Main" keys as the shut-down writes them, in its order ("PropSettings"/Takepayment
// comes between the first eleven and the rest).
const QStringList kSavedMainKeys = {
    "AskForFeedback",
    "AskForCloseOrder",
    "AskForPrintBillAfterCloseOrder",
    "CloseOrderAfterPrint",
    "PrintBillBeforeCloseOrder",
    "PrintBillAfterCloseOrder",
    "PrintInvoiceAfterCloseOrder",
    "PrintNotifsAfterPrintBill",
    "PrintNotifsBeforeCloseOrder",
    "LogOffAfterCloseOrder",
    "LogOffAfterPrintNotifs",
    "ShowDeleteOrder",
    "OnlyAdminsCanDeleteOrder",
    "ShowRefundOrder",
    "OnlyAdminsCanCloseOrder",
    "ShowClosedOrders",
    "WorkerCanSeeOwnOrders",
    "AdminsCanSeeAllOrders",
    "CashiersCanSeeAllOrders",
    "ShowPropertyName",
    "ShowPropertyLogo",
    "ShowKitchenBarButton",
    "ShowChart",
    "SortItemsByName",
    "ShowMoreForNonAdmins",
    "HideMainMenu",
    "UseIndividualTips",
    "ApplyWaitressTipsRate",
    "AutoClockIn",
    "AutoClockInOnLogon",
    "AutoClockOutOnLogoff",
    "OnlyAdminCanSeeAllShifts",
    "KitchenBarNewItemsSound",
    "UseTouchScreen",
    "UseTouchPanel",
    "Language",
    "ThemeName",
    "OrderFilterPeriod",
    "OrderItemsViewsType",
    "OrderItemCatsViewsType",
    "ItemIconHeight",
    "ItemIconWidth",
    "ToolbarStandard",
    "ToolbarHeader",
    "ToolbarStatus",
    "FullScreen",
};

// Every "Main" key of the settings with a value other than its default.
QStringList NonDefaultMainLines() {
    QStringList lines{"[Main]"};
    for (const SettingKey& k : MainSettingKeys()) {
        const QString name = QLatin1String(k.name);
        // Booleans are flipped, integers raised by 3 and any other value becomes "x" plus the key
        // name, for example ThemeName=xThemeName.
        if (k.defaultValue.typeId() == QMetaType::Bool)
            lines << name + (k.defaultValue.toBool() ? "=0" : "=1");
        else if (k.defaultValue.typeId() == QMetaType::Int)
            lines << name + "=" + QString::number(k.defaultValue.toInt() + 3);
        else
            lines << name + "=x" + name;
    }
    return lines;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedSettings> scope_;

private slots:
    // Each test function gets a new settings scope, so nothing set by one test reaches the next;
    // cleanup also detaches the configuration ini that the file test installs.
    void init() { scope_ = std::make_unique<ScopedSettings>(); }
    void cleanup() {
        scope_.reset();
        SetConfigIni(nullptr);
    }

    void emptyConfigurationGivesTheDefaults() {
        TVelmorMemIniFile ini;
        LoadSettings(ini);
        const ProgramSettings& s = Settings();
        for (int i = 0; i < 6; ++i) {
            QVERIFY(!s.CalcTax[size_t(i)]);
            QCOMPARE(s.TaxRate[size_t(i)], 0.0);
        }
        QCOMPARE(s.TaxName, (std::array<QString, 6>{"Sales tax", "State tax", "PST", "Liquor tax", "Tax", "Tax"}));
        QVERIFY(!s.CalcTips);
        QCOMPARE(s.TipsRate, 0.0);
        QCOMPARE(s.TipsName, QStringLiteral("Service charge"));
        QCOMPARE(s.CurrencySign, QStringLiteral("$"));
        // The shown sign gains a trailing blank ("$" shows as "$ ") while the stored CurrencySign
        // stays bare, and the unset second sign shows as a single blank.
        QCOMPARE(s.DisplayCurrencySign(), QStringLiteral("$ "));
        QCOMPARE(s.DisplaySecondCurrencySign(), QStringLiteral(" "));
        QCOMPARE(s.CurrencyFormat, QStringLiteral("0.00"));
        QCOMPARE(s.PriceDisplayFormat, QStringLiteral("0.00"));
        QCOMPARE(s.CurrencyDenominations, QStringLiteral("100;50;20;10;5;2;1;0.5;0.25;0.1;0.05;0.01"));
        QCOMPARE(s.ThemeName, QStringLiteral("Velmor"));
        QCOMPARE(s.Language, QStringLiteral("English"));
        QCOMPARE(s.OrderItemCatsViewsType, 2);
        QCOMPARE(s.ItemIconHeight, 65);
        QVERIFY(s.Takepayment && s.AskForFeedback && s.ShowClosedOrders && s.UseTouchPanel && !s.FullScreen);
        QCOMPARE(s.PoleCommandGroup, QStringLiteral("CD5220"));
        // Apart from the denominations, an empty load must equal a default-constructed
        // ProgramSettings.
        ProgramSettings fresh;
        // The denominations are copied over so that only the other fields are compared.
        fresh.CurrencyDenominations = s.CurrencyDenominations;
        QCOMPARE(s, fresh);

        const MoneySettings& m = CurrentMoneySettings();
        QCOMPARE(m.currencySign, QStringLiteral("$ "));
        // The two-decimal format gives a precision of 100, and -2.5 formats with the minus after
        // the currency sign.
        QCOMPARE(m.moneyPrecision, 100);
        QCOMPARE(FormatMoney(-2.5), QStringLiteral("$ -2.50"));
        // Loading does not add a Database section that the file lacks; see
        // databaseWarningIsWrittenBackWhenOn.
        QVERIFY(!ini.SectionExists(QStringLiteral("Database")));
    }

    void taxesAndTips_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<double>("rate2");
        QTest::addColumn<double>("rate6");
        QTest::addColumn<double>("tips");
        // rate2 and rate6 are TaxRate[1] and TaxRate[5]. A rate counts only while its switch is
        // on; a tax or tips switched on without a rate takes a fallback, 6.5 for the sixth tax and
        // 15 for tips in these rows.
        QTest::newRow("tax 2 off with a rate in the file")
            << QStringList{"CalcTax2=0", "TaxRate2=8"} << 0.0 << 0.0 << 0.0;
        QTest::newRow("tax 2 on") << QStringList{"CalcTax2=1", "TaxRate2=8"} << 8.0 << 0.0 << 0.0;
        QTest::newRow("tax on without a rate") << QStringList{"CalcTax6=1"} << 0.0 << 6.5 << 0.0;
        QTest::newRow("tips on") << QStringList{"CalcTips=1", "TipsRate=12.5"} << 0.0 << 0.0 << 12.5;
        QTest::newRow("tips on without a rate") << QStringList{"CalcTips=1"} << 0.0 << 0.0 << 15.0;
        QTest::newRow("tips off") << QStringList{"CalcTips=0", "TipsRate=12.5"} << 0.0 << 0.0 << 0.0;
    }
    void taxesAndTips() {
        QFETCH(QStringList, lines);
        QFETCH(double, rate2);
        QFETCH(double, rate6);
        QFETCH(double, tips);
        TVelmorMemIniFile ini = IniOf(QStringList{"[PropSettings]"} + lines);
        LoadSettings(ini);
        QCOMPARE(Settings().TaxRate[1], rate2);
        QCOMPARE(Settings().TaxRate[5], rate6);
        QCOMPARE(Settings().TipsRate, tips);
        // The money settings receive the same rates.
        QCOMPARE(CurrentMoneySettings().taxRate[1], rate2);
    }

    // Keys read only while their tax or the tips are on keep the previous load's value.
    void valuesOfSwitchedOffTaxesSurviveAReload() {
        TVelmorMemIniFile on = IniOf({"[PropSettings]", "CalcTax2=1", "TaxFormula2=3", "ExemLimit2=4.5", "CalcTax5=1",
                                      "ExemLimit5=9", "CalcTips=1", "TipsCalcMethod=1", "TipsRate=10"});
        // The first load turns tax 2, tax 5 and tips on, so their formula, limits and method are
        // read.
        LoadSettings(on);
        TVelmorMemIniFile off =
            IniOf({"[PropSettings]", "TaxFormula2=0", "ExemLimit2=1", "ExemLimit5=2", "TipsCalcMethod=0"});
        // With them switched off, the rates drop to 0, but TaxFormula2, ExemLimit2, ExemLimit5 and
        // TipsCalcMethod keep 3, 4.5, 9 and 1 instead of taking 0, 1, 2 and 0 from this file.
        LoadSettings(off);
        const ProgramSettings& s = Settings();
        QCOMPARE(s.TaxRate[1], 0.0);
        QCOMPARE(s.TaxFormula2, 3);
        QCOMPARE(s.ExemLimit[1], 4.5);
        QCOMPARE(s.ExemLimit[4], 9.0);
        QCOMPARE(s.TipsCalcMethod, 1);
        QCOMPARE(s.TipsRate, 0.0);
    }

    // Expected shown sign, shown second sign, denomination list and the formatting of 1.5.
    void currencySigns_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("denominations");
        QTest::addColumn<QString>("money");
        // With CurrencyAlign=0 the sign follows the amount, and the separator puts a blank before
        // it, so 1.5 formats as "1.50 EUR".
        QTest::newRow("EUR after the amount")
            << QStringList{"CurrencySign=EUR", "CurrencyAlign=0", "CurrencyUseSep=1"} << " EUR"
            << " "
            << "500;100;50;20;10;5;2;1;0.5;0.20;0.10;0.05;0.02;0.01"
            << "1.50 EUR";
        // Without the separator both signs show exactly as stored, so 1.5 formats as "$1.50".
        QTest::newRow("no separator: as stored")
            << QStringList{"CurrencySign=$", "SecondCurrencySign=KM", "CurrencyUseSep=0"} << "$"
            << "KM"
            << "100;50;20;10;5;2;1;0.5;0.25;0.1;0.05;0.01"
            << "$1.50";
        // CountryId 15 brings its own denomination list and blank-separated signs, with no
        // CurrencyUseSep line.
        QTest::newRow("country 15") << QStringList{"CountryId=15", "SecondCurrencySign=KM"} << "$ "
                                    << "KM "
                                    << "100;50;20;10;5;2;1;0.5;0.2;0.1;0.05"
                                    << "$ 1.50";
        // A stored denomination list overrides the one the country would give.
        QTest::newRow("stored denominations win")
            << QStringList{"CountryId=15", "CurrencyDenominations=50;10;1"} << "$ "
            << " "
            << "50;10;1"
            << "$ 1.50";
    }
    void currencySigns() {
        QFETCH(QStringList, lines);
        QFETCH(QString, sign);
        QFETCH(QString, second);
        QFETCH(QString, denominations);
        QFETCH(QString, money);
        TVelmorMemIniFile ini = IniOf(QStringList{"[PropSettings]"} + lines);
        LoadSettings(ini);
        QCOMPARE(Settings().DisplayCurrencySign(), sign);
        QCOMPARE(Settings().DisplaySecondCurrencySign(), second);
        QCOMPARE(CurrentMoneySettings().currencySign, sign);
        QCOMPARE(CurrentMoneySettings().secondCurrencySign, second);
        QCOMPARE(Settings().CurrencyDenominations, denominations);
        QCOMPARE(FormatMoney(1.5), money);
    }

    // CurrencyFormat 0.000 gives a precision of 1000, which rounds 1.2344 to 1.234, and it becomes
    // the price display format; InvQtyFormat is read from Main.
    void moneyFormatSetsPrecisionAndPriceFields() {
        TVelmorMemIniFile ini = IniOf({"[PropSettings]", "CurrencyFormat=0.000", "[Main]", "InvQtyFormat=0.00"});
        LoadSettings(ini);
        QCOMPARE(MoneyPrecision(), 1000);
        QCOMPARE(RoundMoney(1.2344), 1.234);
        QCOMPARE(Settings().PriceDisplayFormat, QStringLiteral("0.000"));
        // Twelve "dataset.field" entries, each walked in the next test.
        QCOMPARE(PriceDisplayFields.size(), size_t(12));
        QCOMPARE(CurrentMoneySettings().invQtyFormat, QStringLiteral("0.00"));
    }

    // The price fields of the shared data sets take the money format at every load, and only they.
    void priceFieldsOfTheDataModuleShowTheMoneyFormat() {
        DataModule dm;
        // dm is installed as the shared data module for the duration of this test.
        ScopedDataModule scope(dm);
        // Two formats in turn show that each load rewrites the fields rather than keeping the
        // first format.
        for (const char* format : {"0.000", "#,##0.00"}) {
            TVelmorMemIniFile ini =
                IniOf({"[PropSettings]", QStringLiteral("CurrencyFormat=%1").arg(QLatin1String(format))});
            LoadSettings(ini);
            for (const char* entry : PriceDisplayFields) {
                // The part before the dot is matched against the data sets' object names, the part
                // after it names the field.
                const QStringList parts = QString::fromLatin1(entry).split(QLatin1Char('.'));
                Db::DataSet* ds = nullptr;
                for (Db::DataSet* d : dm.dataSets())
                    if (d->objectName() == parts[0])
                        ds = d;
                QVERIFY2(ds, entry);
                QCOMPARE(ds->displayFormat(parts[1]), QString::fromLatin1(format));
            }
            // Fields outside the list keep no display format.
            QCOMPARE(dm.qryItems.displayFormat(QStringLiteral("name")), QString());
            QCOMPARE(dm.qryOrders.displayFormat(QStringLiteral("total")), QString());
        }
    }

    // The stored sign and the shown one are kept apart: a dialog writing the sign back, run after run,
    // must not add a blank each time.
    void signWrittenBackDoesNotGrow() {
        TVelmorMemIniFile ini = IniOf({"[PropSettings]", "CurrencySign=$", "SecondCurrencySign=", "CurrencyUseSep=1"});
        // Three load, write and save rounds; if the shown "$ " were what got stored, the sign
        // would gain a blank each round.
        for (int run = 0; run < 3; ++run) {
            LoadSettings(ini);
            ini.WriteString("PropSettings", "CurrencySign", Settings().CurrencySign);
            ini.WriteString("PropSettings", "SecondCurrencySign", Settings().SecondCurrencySign);
            SaveSettings(ini);
        }
        LoadSettings(ini);
        QCOMPARE(ini.ReadString("PropSettings", "CurrencySign", QString()), QStringLiteral("$"));
        QCOMPARE(Settings().CurrencySign, QStringLiteral("$"));
        QCOMPARE(Settings().DisplayCurrencySign(), QStringLiteral("$ "));
        QCOMPARE(Settings().DisplaySecondCurrencySign(), QStringLiteral(" "));
        QCOMPARE(FormatMoney(3), QStringLiteral("$ 3.00"));
    }

    void loadAsksTheHostInOrder() {
        RecordingHost host;
        TVelmorMemIniFile ini =
            IniOf({"[Main]", "ToolbarHeader=0", "FullScreen=1", "Language=Deutsch", "ThemeName=Dark",
                   "ShowPropertyName=1", "UseGiftCards=0", "[CashDrawer]", "ConMethod=com"});
        LoadSettings(ini);
        // Clear status, toolbar (header off gives 101), full screen only because FullScreen=1,
        // language, theme, drawer, bill printer, refresh, which already sees ShowPropertyName 1
        // and UseGiftCards 0, and finally rights.
        QCOMPARE(host.calls, (QStringList{"status", "toolbar 101", "fullscreen", "language Deutsch", "theme Dark",
                                          "drawer com", "billprinter", "refresh 1 0", "rights"}));
        host.calls.clear();
        // An empty configuration loads with FullScreen off, so the host is not asked to go full
        // screen.
        LoadSettings(*std::make_unique<TVelmorMemIniFile>());
        QVERIFY(!host.calls.contains("fullscreen"));
    }

    // FullScreen used to be written as 0 whatever the user had: it goes back as loaded or as set since.
    void fullScreenIsWrittenBackAsLoaded() {
        TVelmorMemIniFile ini = IniOf({"[Main]", "FullScreen=1"});
        LoadSettings(ini);
        QVERIFY(Settings().FullScreen);
        TVelmorMemIniFile out;
        SaveSettings(out);
        QVERIFY(out.ReadBool("Main", "FullScreen", false));

        // After an empty load FullScreen is off; the later edit to true is what the save must
        // write.
        LoadSettings(*std::make_unique<TVelmorMemIniFile>());
        EditSettings().FullScreen = true;
        SaveSettings(out);
        QCOMPARE(out.ReadString("Main", "FullScreen", QString()), QStringLiteral("1"));
    }

    void saveWritesTheKeysInOrder() {
        RecordingHost host;
        TVelmorMemIniFile ini;
        LoadSettings(ini);
        TVelmorMemIniFile out;
        SaveSettings(out);
        // The fixed settings keys first, then every preference key except fonts, in the preference
        // table's order.
        QStringList expected = kSavedMainKeys;
        for (const Preferences::PrefKey& k : Preferences::KeyTable()) {
            if (k.kind != Preferences::PrefKind::Font)
                expected << k.name;
        }
        QCOMPARE(out.ReadSection("Main"), expected);
        // PropSettings receives only Takepayment, and the CashDrawer section comes from the host's
        // saveCashDrawerSettings.
        QCOMPARE(out.ReadSection("PropSettings"), QStringList{"Takepayment"});
        QCOMPARE(out.ReadSections(), (QStringList{"Main", "PropSettings", "CashDrawer"}));
        QCOMPARE(out.ReadString("CashDrawer", "ConMethod", QString()), QStringLiteral("com"));
    }

    void saveTakesLanguageThemeAndToolbarFromTheHost() {
        TVelmorMemIniFile ini = IniOf({"[Main]", "Language=Deutsch", "ThemeName=Dark", "ToolbarStatus=0"});
        LoadSettings(ini);
        {
            TVelmorMemIniFile out;
            SaveSettings(out); // no host: what was loaded
            QCOMPARE(out.ReadString("Main", "Language", QString()), QStringLiteral("Deutsch"));
            QCOMPARE(out.ReadString("Main", "ThemeName", QString()), QStringLiteral("Dark"));
            QCOMPARE(out.ReadString("Main", "ToolbarStatus", QString()), QStringLiteral("0"));
        }
        RecordingHost host;
        host.language = QStringLiteral("English");
        host.theme = QStringLiteral("Velmor");
        // The fields are standard, header and status, as the host logs them; the save writes
        // status 1 from the host instead of the loaded ToolbarStatus=0.
        host.checks = Services::ToolbarChecks{false, true, true};
        TVelmorMemIniFile out;
        SaveSettings(out);
        QCOMPARE(out.ReadString("Main", "Language", QString()), QStringLiteral("English"));
        QCOMPARE(out.ReadString("Main", "ThemeName", QString()), QStringLiteral("Velmor"));
        QCOMPARE(out.ReadString("Main", "ToolbarStandard", QString()), QStringLiteral("0"));
        QCOMPARE(out.ReadString("Main", "ToolbarStatus", QString()), QStringLiteral("1"));
    }

    void saveThenLoadGivesTheSameSettings() {
        // Every Main setting off its default, plus Takepayment and two preference keys, must come
        // back unchanged after a save, a clear and a reload.
        TVelmorMemIniFile ini = IniOf(NonDefaultMainLines() + QStringList{"[PropSettings]", "Takepayment=0", "[Main]",
                                                                          "UseGiftCards=0", "CheckInTime=13:00"});
        LoadSettings(ini);
        QVERIFY(!Settings().Takepayment);
        QVERIFY(Settings().FullScreen);
        QCOMPARE(Settings().ThemeName, QStringLiteral("xThemeName"));
        const ProgramSettings loaded = Settings();
        const auto prefs = Preferences::Prefs();

        TVelmorMemIniFile out;
        SaveSettings(out);
        // Clearing the settings first means the equality below comes from the saved text alone.
        SetSettings({});
        TVelmorMemIniFile reread;
        // The saved text goes into a new ini, so the load reads only what the save produced.
        reread.SetStrings(out.GetStrings());
        LoadSettings(reread);
        QCOMPARE(Settings(), loaded);
        // Each load creates a new preferences object, so the pointer held from before differs.
        QVERIFY(Preferences::Prefs() != prefs);
        QVERIFY(!Preferences::Prefs()->UseGiftCards);
        QCOMPARE(Preferences::Prefs()->CheckInTime, QTime(13, 0));
    }

    void reloadRecreatesThePreferences() {
        TVelmorMemIniFile a = IniOf({"[Main]", "UseTables=0", "ShowDeleteOrder=1"});
        LoadSettings(a);
        // Shared ownership keeps the first load's preferences alive across the next load.
        const std::shared_ptr<const TPrefs> held = Preferences::Prefs();
        QVERIFY(!held->UseTables);
        TVelmorMemIniFile b = IniOf({"[Main]", "SMTPServer=mail.example"});
        // Keys missing from b take their defaults, UseTables true and ShowDeleteOrder false, while
        // the held object keeps the first load's values.
        LoadSettings(b);
        QVERIFY(Preferences::Prefs() != held);
        QVERIFY(Preferences::Prefs()->UseTables);
        QCOMPARE(Preferences::Prefs()->SMTPServer, QStringLiteral("mail.example"));
        QVERIFY(!Settings().ShowDeleteOrder);
        QVERIFY(!held->UseTables);
        QVERIFY(held->SMTPServer.isEmpty());
    }

    void databaseWarningIsWrittenBackWhenOn_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("after");
        // A stored 2 is written back as 1, 0 stays 0, and a missing key is not added.
        QTest::newRow("on") << "2"
                            << "1";
        QTest::newRow("off") << "0"
                             << "0";
        QTest::newRow("missing") << ""
                                 << "<none>";
    }
    void databaseWarningIsWrittenBackWhenOn() {
        QFETCH(QString, stored);
        QFETCH(QString, after);
        TVelmorMemIniFile ini =
            IniOf(stored.isEmpty() ? QStringList{"[Main]"} : QStringList{"[Database]", "ShowDbWarning=" + stored});
        LoadSettings(ini);
        QCOMPARE(ini.ReadString("Database", "ShowDbWarning", "<none>"), after);
    }

    // The shut-down writes into the configuration object only; the file changes at SaveSettingsFile.
    void nothingReachesTheDiskBeforeSaveSettingsFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("default.cfg");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Main]\r\nShowDeleteOrder=0\r\nUseTables=1\r\n[PropSettings]\r\nCurrencySign=EUR\r\n");
        }
        // The file is read into the configuration object, and the LoadSettings call without an
        // argument loads from that object.
        QVERIFY(LoadSettingsFile(path));
        LoadSettings();
        QCOMPARE(Settings().CurrencySign, QStringLiteral("EUR"));
        EditSettings().ShowDeleteOrder = true;
        // The preferences are shared as const, so a changed copy is made and installed in their
        // place.
        auto changed = std::make_shared<TPrefs>(*Preferences::Prefs());
        changed->UseTables = false;
        Preferences::SetPrefs(changed);

        // The file's bytes, or an empty array if it cannot be opened.
        const auto before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray original = before();
        SaveSettings();
        QCOMPARE(before(), original);
        // The save did reach the configuration object held in memory.
        QVERIFY(ConfigIni()->ReadBool("Main", "ShowDeleteOrder", false));

        QVERIFY(SaveSettingsFile());
        QVERIFY(before() != original);
        // Settings and preferences are cleared before the reload, so the checks see only what the
        // file now holds.
        SetSettings({});
        Preferences::SetPrefs(nullptr);
        QVERIFY(LoadSettingsFile(path));
        LoadSettings();
        QVERIFY(Settings().ShowDeleteOrder);
        QVERIFY(!Preferences::Prefs()->UseTables);
        QCOMPARE(Settings().CurrencySign, QStringLiteral("EUR"));
        QCOMPARE(Settings().DisplayCurrencySign(), QStringLiteral("EUR "));
    }
};

// Runs the test class without a GUI application object; the moc include supplies the Q_OBJECT code
// for this file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
