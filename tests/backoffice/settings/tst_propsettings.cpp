/*
 * Tests the property-settings model that turns the dialog's typed text into a "PropSettings" ini
 * section and into the running program and money settings. Each test saves the current settings
 * and money record in scoped guards, works on an in-memory ini file or a fresh database copy, and
 * checks the file, the running state and the model together. The prompt and yes/no helpers record
 * questions and messages and supply scripted answers. Save, Load, the country and state presets,
 * the shown tips tab, the seed data and the price recalculation at a second-currency rate each get
 * their own cases.
 */
#include "backoffice/settings/PropSettingsModel.h"

#include "core/config/ConfigFile.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/state/Settings.h"
#include "support/RecordingPrompt.h"
#include "support/ScriptedYesNo.h"
#include "support/TestDb.h"

#include <QLocale>
#include <QtTest>

using POSUtils::MoneySettings;
using POSUtils::ProgramSettings;
using PropSettings::TPropSettingsModel;
using PropSettings::Values;

namespace {

// Sets the default locale for its lifetime and restores the one that was in force before, so a
// test that switches to a comma locale cannot leak it into later tests.
class LocaleScope {
public:
    // The previous default is captured in the initializer, before setDefault replaces it.
    explicit LocaleScope(const QString& name) : m_previous(QLocale()) { QLocale::setDefault(QLocale(name)); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// Everything the tests compare of the money record.
QString moneyText(const MoneySettings& m) {
    // Rates use 17 significant digits so that any two doubles that differ at all give different
    // text; the fields are joined with '|' and the rates with '/'.
    QStringList rates;
    for (double r : m.taxRate)
        rates << QString::number(r, 'g', 17);
    return QStringList{QString::number(m.moneyPrecision),
                       m.currencyFormat,
                       m.currencySign,
                       m.secondCurrencySign,
                       QString::number(m.currencyAlign),
                       QString::number(m.currencyMinusBefore),
                       m.taxRateFormat,
                       QString::number(m.countryId),
                       m.invQtyFormat,
                       rates.join(QLatin1Char('/')),
                       QString::number(m.taxFormula2),
                       QString::number(m.taxesAreIncluded),
                       QString::number(m.includedOnSubtotal),
                       QString::number(m.tipsAreTaxable)}
        .join(QLatin1Char('|'));
}

// A model whose every value differs from the defaults.
TPropSettingsModel changedModel() {
    // Padded text (the currency sign, the denominations) and extra decimals (the exemption limits
    // end in 0004) let the tests see what Save trims and rounds.
    TPropSettingsModel m;
    Values& v = m.values;
    v.name = QStringLiteral("Harbour Inn");
    v.logoPath = QStringLiteral("/srv/logo.png");
    v.adr = QStringLiteral("1 Quay");
    v.zip = QStringLiteral("9000");
    v.city = QStringLiteral("Portlow");
    v.phone = QStringLiteral("555-1");
    v.fax = QStringLiteral("555-2");
    v.stateId = 53;
    v.countryId = 30;
    v.branchCode = QStringLiteral("BR7");
    v.vatId = QStringLiteral("VAT-1");
    v.taxId = QStringLiteral("TX-2");
    v.website = QStringLiteral("inn.example");
    v.email = QStringLiteral("desk@inn.example");
    v.currencySign = QStringLiteral(" EUR ");
    v.currencyAlign = 0;
    v.currencyFormat = QStringLiteral("0.000");
    v.currencyUseSep = false;
    v.currencyMinusBefore = true;
    v.currencyDenominations = QStringLiteral("50;20;0.5 ");
    v.secondCurrencySign = QStringLiteral("USD");
    v.secondCurrencyRate = QStringLiteral("1.25");
    v.taxRateFormat = QStringLiteral("0.0");
    v.taxesAreIncluded = true;
    v.includedOnSubtotal = true;
    for (int i = 0; i < 6; ++i) {
        // With tax 4 unticked, its typed rate "4.25" is expected to be stored as 0.
        v.calcTax[size_t(i)] = i != 3; // tax 4 off
        v.taxName[size_t(i)] = QStringLiteral("T%1").arg(i + 1);
        v.taxRate[size_t(i)] = QStringLiteral("%1.25").arg(i + 1);
        v.exemLimit[size_t(i)] = QStringLiteral("%1.0004").arg(i);
    }
    v.taxFormula2 = 3;
    v.calcTips = true;
    v.tipsCalcMethod = 1;
    v.tipsName = QStringLiteral("Service");
    v.tipsRate = QStringLiteral("12.35");
    v.tipsAreTaxable = true;
    v.tipsVATID = QStringLiteral("4");
    v.tipsExemLimit = QStringLiteral("2.5");
    v.tipsAreDiscountable = false;
    return m;
}

// The Taxes and Tips fields a preset sets, as one line.
QString taxesText(const Values& v) {
    // Unticked taxes are left out, so a preset that switches a tax off shows as a missing entry.
    QStringList parts{v.taxesAreIncluded ? QStringLiteral("incl") : QStringLiteral("excl")};
    for (int i = 0; i < 6; ++i) {
        if (!v.calcTax[size_t(i)])
            continue;
        QString t = v.taxName[size_t(i)] + QLatin1Char('=') + v.taxRate[size_t(i)];
        // Only taxes 2 to 6 have an exemption limit, matching the ExemLimit keys, which start at
        // 2.
        if (i >= 1)
            t += QLatin1Char('/') + v.exemLimit[size_t(i)];
        parts << t;
    }
    parts << QStringLiteral("f%1").arg(v.taxFormula2);
    parts << (v.calcTips ? QStringLiteral("tips on") : QStringLiteral("tips off")) + QLatin1Char(' ') + v.tipsName +
                 QLatin1Char(' ') + v.tipsRate + (v.tipsAreTaxable ? QStringLiteral(" taxable") : QString());
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestPropSettings : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test so that number parsing and formatting start from a dot locale.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // OK writes every key of the section in the dialog's order; a settings load of that section gives
    // the values OK put in force, and the three keys that wait for the load.
    void saveThenLoadRoundTrips() {
        // The scoped guards keep whatever Save and LoadSettings put in force from reaching the
        // next test.
        POSUtils::ScopedSettings settings;
        POSUtils::ScopedMoneySettings money(POSUtils::CurrentMoneySettings());
        TVelmorMemIniFile ini;
        // Takepayment is not one of the dialog's keys; writing it first checks that Save leaves it
        // in place and at the head of the section.
        ini.WriteString(QStringLiteral("PropSettings"), QStringLiteral("Takepayment"), QStringLiteral("0"));
        POSUtils::LoadSettings(ini);
        const ProgramSettings before = POSUtils::Settings();

        TPropSettingsModel model = changedModel();
        // Save returns an empty optional on success and a problem otherwise.
        QVERIFY(!model.Save(ini));
        const ProgramSettings afterOk = POSUtils::Settings();
        const QString moneyAfterOk = moneyText(POSUtils::CurrentMoneySettings());
        // Name, logo path and second-currency rate are written but stay at their old running
        // values until the next load.
        QCOMPARE(afterOk.PropertyName, before.PropertyName);
        QCOMPARE(afterOk.PropertyLogoPath, before.PropertyLogoPath);
        QCOMPARE(afterOk.SecondCurrencyRate, before.SecondCurrencyRate);

        QStringList keys{"Takepayment",
                         "Name",
                         "LogoPath",
                         "Adr",
                         "ZIP",
                         "City",
                         "Phone",
                         "Fax",
                         "StateId",
                         "CountryId",
                         "BranchCode",
                         "VATID",
                         "TaxID",
                         "Website",
                         "Email",
                         "CurrencySign",
                         "CurrencyAlign",
                         "CurrencyFormat",
                         "CurrencyUseSep",
                         "CurrencyMinusBefore",
                         "CurrencyDenominations",
                         "SecondCurrencySign",
                         "SecondCurrencyRate",
                         "TaxRateFormat",
                         "TaxesAreIncluded",
                         "IncludedOnSubtotal"};
        // Tax 1 keys have no digit; TaxFormula2 sits between TaxRate2 and ExemLimit2, and
        // ExemLimit starts at tax 2.
        for (int n = 1; n <= 6; ++n) {
            const QString d = n == 1 ? QString() : QString::number(n);
            keys << QStringLiteral("CalcTax") + d << QStringLiteral("TaxName") + d << QStringLiteral("TaxRate") + d;
            if (n == 2)
                keys << QStringLiteral("TaxFormula2");
            if (n >= 2)
                keys << QStringLiteral("ExemLimit") + d;
        }
        keys << "CalcTips"
             << "TipsCalcMethod"
             << "TipsName"
             << "TipsRate"
             << "TipsAreTaxable"
             << "TipsVATID"
             << "TipsExemLimit"
             << "TipsAreDiscountable";
        // ReadSection gives the keys in file order, so this also checks the order in which Save
        // writes them.
        QCOMPARE(ini.ReadSection(QStringLiteral("PropSettings")), keys);

        POSUtils::LoadSettings(ini);
        ProgramSettings loaded = POSUtils::Settings();
        QCOMPARE(loaded.PropertyName, QStringLiteral("Harbour Inn"));
        QCOMPARE(loaded.PropertyLogoPath, QStringLiteral("/srv/logo.png"));
        QCOMPARE(loaded.SecondCurrencyRate, 1.25);
        // After copying back the three deferred fields, the loaded settings must equal what OK
        // already put in force, field for field.
        loaded.PropertyName = afterOk.PropertyName;
        loaded.PropertyLogoPath = afterOk.PropertyLogoPath;
        loaded.SecondCurrencyRate = afterOk.SecondCurrencyRate;
        QVERIFY(loaded == afterOk);
        QCOMPARE(moneyText(POSUtils::CurrentMoneySettings()), moneyAfterOk);

        // What OK made of the typed values.
        QCOMPARE(loaded.CurrencySign, QStringLiteral("EUR"));
        // The trailing blank of "50;20;0.5 " is trimmed, as are the blanks around " EUR ".
        QCOMPARE(loaded.CurrencyDenominations, QStringLiteral("50;20;0.5"));
        QCOMPARE(loaded.CountryId, 30);
        // The currency format "0.000" has three decimals, which the test expects to give a
        // precision of 1000.
        QCOMPARE(POSUtils::MoneyPrecision(), 1000);
        // With the format "0.0", "1.25" becomes 1.2 and "2.25" becomes 2.2: a half goes to the
        // even digit. Tax 4 is unticked and gives 0.
        QCOMPARE(loaded.TaxRate, (std::array<double, 6>{1.2, 2.2, 3.2, 0, 5.2, 6.2})); // halves to even at 0.1
        // "2.0004" loses its fourth decimal and is stored as 2.0.
        QCOMPARE(loaded.ExemLimit[2], 2.0);
        // "12.35" rounds to 12.4 at one place, 4 being the even digit.
        QCOMPARE(loaded.TipsRate, 12.4);
        QCOMPARE(loaded.TipsVATID, 4);
        QCOMPARE(loaded.TaxFormula2, 3);
        QCOMPARE(loaded.TipsCalcMethod, 1);
        QVERIFY(!loaded.TipsAreDiscountable);
        QCOMPARE(loaded.Takepayment, false); // not the dialog's key: left alone
    }

    // Typed with the system's comma, stored with "." whatever the locale.
    void numbersAreStoredWithADot() {
        POSUtils::ScopedSettings settings;
        POSUtils::ScopedMoneySettings money(POSUtils::CurrentMoneySettings());
        // The German locale makes the comma the decimal separator that the typed values use.
        LocaleScope german(QStringLiteral("de_DE"));
        TVelmorMemIniFile ini;
        TPropSettingsModel model;
        // Loading from an empty file gives the model its default values, including the tax-rate
        // format.
        model.Load(ini);
        model.values.calcTax[1] = true;
        model.values.taxRate[1] = QStringLiteral("7,125");
        model.values.exemLimit[1] = QStringLiteral("0,2166");
        model.values.secondCurrencyRate = QStringLiteral("0,5");
        QVERIFY(!model.Save(ini));
        // "7,125" parses as 7.125 and is written as "7.12", a half going to the even digit, with a
        // dot although the locale uses a comma.
        QCOMPARE(ini.ReadString(QStringLiteral("PropSettings"), QStringLiteral("TaxRate2"), QString()),
                 QStringLiteral("7.12"));
        QCOMPARE(ini.ReadString(QStringLiteral("PropSettings"), QStringLiteral("ExemLimit2"), QString()),
                 QStringLiteral("0.22"));
        // Save writes no trailing zeros: "0,5" is stored as "0.5".
        QCOMPARE(ini.ReadString(QStringLiteral("PropSettings"), QStringLiteral("SecondCurrencyRate"), QString()),
                 QStringLiteral("0.5"));
    }

    void ratesRoundToTheTaxRateFormat_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<double>("stored");
        QTest::newRow("two places, half to even") << "0.00"
                                                  << "7.125" << true << 7.12;
        QTest::newRow("no places") << "0"
                                   << "7.125" << true << 7.0;
        // With the format "0.0#", "7.125" is expected to become 7.12, the same result as with
        // "0.00".
        QTest::newRow("first dot counts") << "0.0#"
                                          << "7.125" << true << 7.12;
        // An unticked tax stores 0 whatever its text holds, and empty text there is not refused.
        QTest::newRow("not ticked stores 0") << "0.00"
                                             << "7.125" << false << 0.0;
        QTest::newRow("not ticked, no number") << "0.00"
                                               << "" << false << 0.0;
    }
    void ratesRoundToTheTaxRateFormat() {
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QFETCH(bool, ticked);
        QFETCH(double, stored);
        POSUtils::ScopedSettings settings;
        POSUtils::ScopedMoneySettings money(POSUtils::CurrentMoneySettings());
        TVelmorMemIniFile ini;
        TPropSettingsModel model;
        model.Load(ini);
        model.values.taxRateFormat = format;
        model.values.calcTax[2] = ticked;
        model.values.taxRate[2] = typed;
        QVERIFY(!model.Save(ini));
        // The -1 default would show if Save left the key out.
        QCOMPARE(ini.ReadFloat(QStringLiteral("PropSettings"), QStringLiteral("TaxRate3"), -1), stored);
        // The same rounded rate must reach the file, the program settings and the money record.
        QCOMPARE(POSUtils::Settings().TaxRate[2], stored);
        QCOMPARE(POSUtils::CurrentMoneySettings().taxRate[2], stored);
        QCOMPARE(POSUtils::CurrentMoneySettings().taxRateFormat, format);
        // Opened again, the box shows the stored rate.
        model.Load(ini);
        // After a reload the model shows the stored rate through FormatTaxRate, not the text that
        // was typed.
        QCOMPARE(model.values.taxRate[2], POSUtils::FormatTaxRate(stored));
    }

    void currencySignTakesTheBlankOnItsSide_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("useSep");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("second");
        // The typed " $" is trimmed first. With the separator on, the running sign gets one blank
        // on the side that faces the amount, and without it none. The second sign follows the same
        // rule.
        QTest::newRow("right with separator") << 0 << true << " $"
                                              << " R";
        QTest::newRow("right without") << 0 << false << "$"
                                       << "R";
        QTest::newRow("left with separator") << 1 << true << "$ "
                                             << "R ";
    }
    void currencySignTakesTheBlankOnItsSide() {
        QFETCH(int, align);
        QFETCH(bool, useSep);
        POSUtils::ScopedSettings settings;
        POSUtils::ScopedMoneySettings money(POSUtils::CurrentMoneySettings());
        TVelmorMemIniFile ini;
        TPropSettingsModel model;
        model.Load(ini);
        model.values.currencySign = QStringLiteral(" $");
        model.values.secondCurrencySign = QStringLiteral("R");
        model.values.currencyAlign = align;
        model.values.currencyUseSep = useSep;
        QVERIFY(!model.Save(ini));
        QTEST(POSUtils::CurrentMoneySettings().currencySign, "sign");
        QTEST(POSUtils::CurrentMoneySettings().secondCurrencySign, "second");
        // The file keeps the trimmed sign in every case; only the running money record carries the
        // blank.
        QCOMPARE(ini.ReadString(QStringLiteral("PropSettings"), QStringLiteral("CurrencySign"), QString()),
                 QStringLiteral("$"));
    }

    // A field that is no number refuses OK before anything is written: the section and every running
    // value stay as they were, and the problem names the field to focus.
    void badFieldChangesNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("second currency rate") << "edtSecondCurrencyRate";
        QTest::newRow("tax 1 rate") << "edtTaxRate";
        QTest::newRow("tax 6 rate") << "edtTaxRate6";
        QTest::newRow("exemption limit") << "edtExemLimit3";
        QTest::newRow("tips rate") << "edtTipsRate";
        QTest::newRow("tips VAT ID") << "edtTipsVATID";
        QTest::newRow("tips exemption limit") << "edtTipsExemLimit";
    }
    void badFieldChangesNothing() {
        QFETCH(QString, field);
        POSUtils::ScopedSettings settings;
        POSUtils::ScopedMoneySettings money(POSUtils::CurrentMoneySettings());
        TVelmorMemIniFile ini;
        // A first good save makes a known file and running state to compare against.
        TPropSettingsModel model = changedModel();
        model.values.calcTax[5] = true;
        QVERIFY(!model.Save(ini));
        const QStringList fileBefore = ini.GetStrings();
        const ProgramSettings settingsBefore = POSUtils::Settings();
        const QString moneyBefore = moneyText(POSUtils::CurrentMoneySettings());

        // Every other field changes too, so that a partial save would show.
        TPropSettingsModel bad;
        bad.Load(ini);
        Values& v = bad.values;
        v.name = QStringLiteral("Other");
        v.currencySign = QStringLiteral("kr");
        v.currencyFormat = QStringLiteral("0");
        for (auto& rate : v.taxRate)
            rate = QStringLiteral("9");
        for (auto& name : v.taxName)
            name = QStringLiteral("Changed");
        QString* text = nullptr;
        if (field == QLatin1String("edtSecondCurrencyRate"))
            text = &v.secondCurrencyRate;
        else if (field == QLatin1String("edtTaxRate"))
            text = &v.taxRate[0];
        else if (field == QLatin1String("edtTaxRate6"))
            text = &v.taxRate[5];
        else if (field == QLatin1String("edtExemLimit3"))
            text = &v.exemLimit[2];
        else if (field == QLatin1String("edtTipsRate"))
            text = &v.tipsRate;
        else if (field == QLatin1String("edtTipsVATID"))
            text = &v.tipsVATID;
        else
            text = &v.tipsExemLimit;
        *text = field.contains(QLatin1String("ExemLimit")) ? QStringLiteral("1-2") : QString();

        const auto problem = bad.Save(ini);
        QVERIFY(problem.has_value());
        // The problem names the dialog field, such as "edtTaxRate6" for tax 6 and "edtTaxRate" for
        // tax 1, with no digit.
        QCOMPARE(problem->field, field);
        QVERIFY(problem->message.contains(QLatin1String("Nothing was saved")));
        // Comparing every line of the file and the whole settings record proves that no key and no
        // running value was touched.
        QCOMPARE(ini.GetStrings(), fileBefore);
        QVERIFY(POSUtils::Settings() == settingsBefore);
        QCOMPARE(moneyText(POSUtils::CurrentMoneySettings()), moneyBefore);
    }

    void presetTriggers() {
        const QList<std::pair<int, int>> countries{{15, 0}, {77, 2}, {147, 1}, {148, 1}, {194, 6}, {211, 7}};
        // Every id in the range is checked, so any id not listed must return no preset.
        for (int id = 0; id <= 260; ++id) {
            std::optional<int> expected;
            for (const auto& [c, p] : countries)
                if (c == id)
                    expected = p;
            QCOMPARE(TPropSettingsModel::CountryPreset(id), expected);
        }
        // State ids map to presets 3 to 5, country ids to the others.
        const QList<std::pair<int, int>> states{{6, 5}, {53, 4}, {58, 3}};
        for (int id = 0; id <= 80; ++id) {
            std::optional<int> expected;
            for (const auto& [s, p] : states)
                if (s == id)
                    expected = p;
            QCOMPARE(TPropSettingsModel::StatePreset(id), expected);
        }
    }

    void presetsSetTheTaxesAndTips_data() {
        QTest::addColumn<int>("preset");
        QTest::addColumn<QString>("taxes");
        // Before: all six taxes on, tips on with name "Tips", rate 5, taxable.
        QTest::newRow("0") << 0 << "incl GST=10 f2 tips off Service Charge 5";
        QTest::newRow("1") << 1 << "incl VAT 0%=0 VAT 6%=6/0 VAT 19%=19/0 f0 tips off Tips 5";
        QTest::newRow("2") << 2 << "incl TVA=19.6 f2 tips off Tips 5";
        QTest::newRow("3") << 3 << "excl GST=7 QST=7.5/0 f1 tips on Service Charge 5";
        QTest::newRow("4") << 4 << "excl GST=7 PST1=8/0.21 PST2=8/4 Liquor Tax=10/0 f0 tips on Service Charge 5";
        QTest::newRow("5") << 5 << "excl GST=7 Liquor Tax=10/0 f0 tips on Service Charge 5";
        QTest::newRow("6") << 6 << "excl Tax=22 f2 tips on Service Charge 10 taxable";
        QTest::newRow("7") << 7 << "incl VAT=11.5 f2 tips off Tips 5";
    }
    void presetsSetTheTaxesAndTips() {
        QFETCH(int, preset);
        TPropSettingsModel model;
        TVelmorMemIniFile ini;
        model.Load(ini);
        Values& v = model.values;
        // The inclusion flag starts opposite to what the expected row shows (presets 3 to 6
        // exclude taxes), so the preset has to set it.
        v.taxesAreIncluded = preset >= 3 && preset <= 6; // the opposite of the preset
        // All six taxes start ticked, so a tax that is missing from the expected line was switched
        // off by the preset.
        v.calcTax.fill(true);
        v.taxFormula2 = 2;
        v.calcTips = true;
        v.tipsName = QStringLiteral("Tips");
        v.tipsRate = QStringLiteral("5");
        v.tipsAreTaxable = true;
        v.tipsExemLimit = QStringLiteral("3");
        model.ApplyPreset(preset);
        QTEST(taxesText(v), "taxes");
        // Only preset 1 changes the tips exemption limit, setting it to "0"; every other preset
        // keeps "3".
        QCOMPARE(v.tipsExemLimit, preset == 1 ? QStringLiteral("0") : QStringLiteral("3"));
    }

    // Choosing a country with a preset asks first; No leaves the taxes, Yes applies the preset and says
    // what to check next. The denominations follow the country either way.
    void choosingACountryOrStateOffersItsPreset() {
        // The question text is recorded and the answers are taken in order; the prompt records
        // information and error messages.
        TestSupport::ScriptedYesNo yesNo;
        TestSupport::RecordingPrompt prompt;
        TPropSettingsModel model;
        TVelmorMemIniFile ini;
        model.Load(ini);
        model.values.currencyDenominations = QStringLiteral("1");
        const QString taxesBefore = taxesText(model.values);

        yesNo.answers = {false};
        // ChooseCountry returns false when the preset was declined; the country id and its
        // denominations are set even so.
        QVERIFY(!model.ChooseCountry(15, QStringLiteral("Australia")));
        QCOMPARE(yesNo.questions,
                 QStringList{"Would you like to automatically setup taxes in Taxes and Tips tab for Australia?"});
        QCOMPARE(taxesText(model.values), taxesBefore);
        QCOMPARE(model.values.countryId, 15);
        QCOMPARE(model.values.currencyDenominations, QStringLiteral("100;50;20;10;5;2;1;0.5;0.2;0.1;0.05"));
        QVERIFY(prompt.informations.isEmpty());

        // The single scripted answer has already been used; the test expects this second question
        // to be answered No, and the state id is still set.
        QVERIFY(!model.ChooseState(58, QStringLiteral("Quebec"))); // answered No
        QCOMPARE(taxesText(model.values), taxesBefore);
        QCOMPARE(model.values.stateId, 58);

        yesNo.answers = {true};
        // Ontario is state 53, which maps to preset 4, and preset 4 puts "Liquor Tax" in the
        // fourth tax slot.
        QVERIFY(model.ChooseState(53, QStringLiteral("Ontario")));
        QVERIFY(model.values.taxName[3] == QLatin1String("Liquor Tax"));
        QCOMPARE(prompt.informations.size(), 1);
        QVERIFY(prompt.informations[0].startsWith(
            QLatin1String("Please verify now tax settings on Taxes and Tips tab.\n")));

        // No preset: no question, the euro list when the typed sign is the euro.
        yesNo.questions.clear();
        model.values.currencySign = QStringLiteral("EUR");
        // Country 30 has no preset, so nothing is asked, and the denominations come from the
        // currency sign "EUR" instead.
        QVERIFY(!model.ChooseCountry(30, QStringLiteral("Canada")));
        QVERIFY(yesNo.questions.isEmpty());
        QCOMPARE(model.values.currencyDenominations,
                 QStringLiteral("500;100;50;20;10;5;2;1;0.5;0.20;0.10;0.05;0.02;0.01"));
    }

    void tipsTabOnlyInRestaurantAndHotel() {
        // Only flavours 0, 2 and 5 show the tips tab.
        for (int flavour = 0; flavour <= 6; ++flavour)
            QCOMPARE(TPropSettingsModel::TipsTabShown(flavour), flavour == 0 || flavour == 2 || flavour == 5);
    }

    // The keys the presets, the default denominations and the version-63 rename name by row id hold
    // those countries and states in a new database.
    void newDatabaseSeedHoldsThePresetRows() {
        // A copy of the template database; ok() and error() report a failed copy.
        TestSupport::TemplateCopy copy;
        QVERIFY2(copy.ok(), qPrintable(copy.error()));
        const QList<std::pair<int, QString>> countries{{15, "Australia"},      {56, "Kuwait"},
                                                       {77, "France"},         {103, "Indonesia"},
                                                       {117, "Jordan"},        {124, "Liechtenstein"},
                                                       {129, "Malaysia"},      {130, "Maldives"},
                                                       {147, "Netherlands"},   {148, "Netherlands Antilles"},
                                                       {169, "Philippines"},   {194, "Sri Lanka"},
                                                       {202, "Switzerland"},   {211, "Puerto Rico"},
                                                       {221, "United Kingdom"}};
        for (const auto& [id, name] : countries)
            QCOMPARE(Db::Sql::value(copy.db(), QStringLiteral("select name from Country where countryid = ?"), {id})
                         .toString(),
                     name);
        // Kuwait must appear once, and the distinct count minus the total being zero means that no
        // country name is repeated.
        QCOMPARE(
            Db::Sql::value(copy.db(), QStringLiteral("select count(*) from Country where name = 'Kuwait'")).toInt(), 1);
        QCOMPARE(
            Db::Sql::value(copy.db(), QStringLiteral("select count(distinct name) - count(*) from Country")).toInt(),
            0);
        const QList<std::pair<int, QString>> states{{6, "British Columbia"}, {53, "Ontario"}, {58, "Quebec"}};
        for (const auto& [id, name] : states)
            QCOMPARE(
                Db::Sql::value(copy.db(), QStringLiteral("select name from State where stateid = ?"), {id}).toString(),
                name);
        // The list must hold more than 221 rows and be sorted by name, so that a row id like 221
        // can be present.
        const QList<PropSettings::Row> listed = PropSettings::Countries(copy.db());
        QVERIFY(listed.size() > 221);
        QVERIFY(
            std::is_sorted(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.name < b.name; }));
    }

    void calcPricesInOneTransaction() {
        TestSupport::TemplateCopy copy;
        QVERIFY2(copy.ok(), qPrintable(copy.error()));
        Db::Database& db = copy.db();
        POSUtils::ScopedSettings settings;
        POSUtils::ScopedMoneySettings money(POSUtils::CurrentMoneySettings());
        TestSupport::ScriptedYesNo yesNo;
        TestSupport::RecordingPrompt prompt;
        // Inserts an item with a price and a second-currency price, which may be null, and returns
        // the new ITEMID.
        auto item = [&](const QVariant& scprice, double price) {
            return Db::Sql::insertReturning(db,
                                            QStringLiteral("INSERT INTO ITEM (NAME, PRICE, SCPRICE) VALUES "
                                                           "('i', ?, ?) RETURNING ITEMID"),
                                            {price, scprice}, QStringLiteral("ITEMID"))
                .toInt();
        };
        // Reads the price back as a decimal so that two-place results compare exactly.
        auto priceOf = [&](int id) {
            return Db::DecimalValue(
                Db::Sql::value(db, QStringLiteral("select price from item where itemid = ?"), {id}));
        };
        const int five = item(5.0, 1);
        const int third = item(1.0, 1);
        // An item with a null second-currency price must keep its price through every run.
        const int none = item(QVariant(), 7);

        // Rate 0: nothing asked, nothing changed, the running rate taken.
        QCOMPARE(PropSettings::CalcPrices(db, QStringLiteral("0")), 0);
        QVERIFY(yesNo.questions.isEmpty());
        QCOMPARE(POSUtils::Settings().SecondCurrencyRate, 0.0);
        // No: nothing changed.
        QCOMPARE(PropSettings::CalcPrices(db, QStringLiteral("2")), 0);
        QCOMPARE(yesNo.questions.size(), 1);
        QCOMPARE(priceOf(five), 1.0);

        yesNo.answers = {true};
        // At rate 3, 5 / 3 becomes 1.67 and 1 / 3 becomes 0.33; the null item is skipped, so 2
        // items count.
        QCOMPARE(PropSettings::CalcPrices(db, QStringLiteral("3")), 2);
        QCOMPARE(priceOf(five), 1.67);
        QCOMPARE(priceOf(third), 0.33);
        QCOMPARE(priceOf(none), 7.0);
        QCOMPARE(prompt.informations, QStringList{"Updated prices of 2 items."});
        QCOMPARE(POSUtils::Settings().SecondCurrencyRate, 3.0);

        // A price the column cannot hold fails the run: the items before it keep their prices.
        const int huge = item(1e13, 1);
        yesNo.answers = {true};
        QCOMPARE(PropSettings::CalcPrices(db, QStringLiteral("0.0001")), 0);
        QCOMPARE(prompt.errors.size(), 1);
        // The item that comes before the one that fails would be 50000 at this rate and still
        // reads 1.67, so the run rolls back as a unit.
        QCOMPARE(priceOf(five), 1.67);
        QCOMPARE(priceOf(huge), 1.0);

        // A rate that is no number: a message, nothing else.
        QCOMPARE(PropSettings::CalcPrices(db, QStringLiteral("x")), 0);
        QCOMPARE(prompt.errors.size(), 2);
        QCOMPARE(POSUtils::Settings().SecondCurrencyRate, 0.0001);
    }
};

// Runs the tests without a GUI application; the moc include supplies the meta-object code for the
// Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestPropSettings)
#include "tst_propsettings.moc"
