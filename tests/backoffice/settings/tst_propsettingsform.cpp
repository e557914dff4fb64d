/*
 * Exercises the property settings dialog TfrmPropSettings and its key-filter validators. The
 * validator tests build each TKeyFilterValidator kind on its own and feed it sample text. The form
 * tests build a TfrmPropSettings on the template database copy made once in initTestCase, then
 * drive its widgets. Each form test wraps the global state it touches in scoped objects so nothing
 * leaks into the next test: the config INI, flavour, settings, money settings, and the prompt or
 * yes/no recorders. The form is then checked for panel and tab visibility, list contents, the
 * country tax preset, OK refusing a bad field, and logo loading.
 */
#include "backoffice/settings/PropSettingsForm.h"

#include "core/config/ConfigFile.h"
#include "core/state/Flavour.h"
#include "core/state/Settings.h"
#include "support/RecordingPrompt.h"
#include "support/ScriptedYesNo.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

// One database copy serves every test; each form test builds its own forms on it.
class TestPropSettingsForm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;

private slots:
    // The English default locale is set before any validator is built, so the rate rows in
    // keyFilters_data expect a dot as the only separator.
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        // A failed copy stops the run here, with the copy's own error text.
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
    }
    void cleanupTestCase() { m_copy.reset(); }

    // Each kind gets one accepted text and rejected texts named by what they contain; for example,
    // the rate kind accepts "-12.5" but rejects "7,5" while the locale is English.
    void keyFilters_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("rate") << "rate"
                              << "-12.5" << true;
        QTest::newRow("rate, two separators") << "rate"
                                              << "1.2.5" << false;
        QTest::newRow("rate, letter") << "rate"
                                      << "7a" << false;
        QTest::newRow("rate, comma in an English locale") << "rate"
                                                          << "7,5" << false;
        QTest::newRow("format") << "format"
                                << "#,##0.00" << true;
        QTest::newRow("format, other digit") << "format"
                                             << "0.05" << false;
        QTest::newRow("denominations") << "denominations"
                                       << "100;0.5;0.05" << true;
        QTest::newRow("denominations, comma") << "denominations"
                                              << "100,5" << false;
        QTest::newRow("digits") << "digits"
                                << "042" << true;
        QTest::newRow("digits, minus") << "digits"
                                       << "-1" << false;
    }
    void keyFilters() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // The validator is parented to owner, so it is deleted when owner leaves scope at the end
        // of the row.
        QObject owner;
        // Any kind other than the first three names falls through to Digits.
        TKeyFilterValidator* v = kind == QLatin1String("rate")            ? TKeyFilterValidator::Rate(&owner)
                                 : kind == QLatin1String("format")        ? TKeyFilterValidator::Format(&owner)
                                 : kind == QLatin1String("denominations") ? TKeyFilterValidator::Denominations(&owner)
                                                                          : TKeyFilterValidator::Digits(&owner);
        int pos = 0;
        // Only Acceptable counts as accepted; an Intermediate result compares as not accepted.
        QCOMPARE(v->validate(text, pos) == QValidator::Acceptable, accepted);
    }

    void rateFilterTakesTheSystemSeparator() {
        // A default-constructed QLocale copies the current default, here the English one from
        // initTestCase.
        const QLocale previous;
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        QObject owner;
        TKeyFilterValidator* v = TKeyFilterValidator::Rate(&owner);
        // The default is restored before validating, so the comma result below shows the separator
        // is taken when Rate() is called, not when validate() runs.
        QLocale::setDefault(previous);
        QString comma = QStringLiteral("7,5"), dot = QStringLiteral("7.5");
        int pos = 0;
        // Under the German locale the results reverse: "7,5" is accepted and "7.5" is refused.
        QCOMPARE(v->validate(comma, pos), QValidator::Acceptable);
        QCOMPARE(v->validate(dot, pos), QValidator::Invalid);
    }

    // Panels and enabled states follow the boxes; the Tips tab shows in flavours 0, 2 and 5.
    void panelsFollowTheBoxes() {
        ScopedConfigIni config;
        // Flavour 1 is not among the restaurant flavours, so the Tips tab must be hidden.
        POSUtils::ScopedFlavour flavour(1);
        TfrmPropSettings form(m_copy->db());
        form.show();
        QVERIFY(!form.pgcSettings->isTabVisible(form.pgcSettings->indexOf(form.tsTips)));
        QCOMPARE(form.pgcSettings->currentIndex(), 0);

        // The first tax box enables or disables its name and rate edits, while the third box shows
        // or hides its whole panel.
        form.chkCalcTax[0]->setChecked(false);
        QVERIFY(!form.edtTaxName[0]->isEnabled());
        QVERIFY(!form.edtTaxRate[0]->isEnabled());
        form.chkCalcTax[0]->setChecked(true);
        QVERIFY(form.edtTaxRate[0]->isEnabled());
        form.chkCalcTax[2]->setChecked(true);
        QVERIFY(!form.pnlTax[2]->isHidden());
        form.chkCalcTax[2]->setChecked(false);
        QVERIFY(form.pnlTax[2]->isHidden());

        form.chkCalcTips->setChecked(false);
        QVERIFY(!form.edtTipsName->isEnabled());
        QVERIFY(!form.edtTipsRate->isEnabled());
        // Method index 1 hides the tips detail panel; index 0 brings it back.
        form.cbxTipsCalcMethod->setCurrentIndex(1);
        QVERIFY(form.pnlTipsDetail->isHidden());
        form.cbxTipsCalcMethod->setCurrentIndex(0);
        QVERIFY(!form.pnlTipsDetail->isHidden());
        form.hide();

        for (int f : {0, 2, 5}) {
            // Each flavour gets a fresh form built inside its own scope, and the outer flavour 1
            // returns when the iteration ends.
            POSUtils::ScopedFlavour other(f);
            TfrmPropSettings restaurant(m_copy->db());
            restaurant.show();
            QVERIFY(restaurant.pgcSettings->isTabVisible(restaurant.pgcSettings->indexOf(restaurant.tsTips)));
        }
    }

    void listsAndDeleteKey() {
        ScopedConfigIni config;
        // Both keys are written before the form is built, so the form reads them as it loads.
        POSUtils::ConfigIni()->WriteInteger(QStringLiteral("PropSettings"), QStringLiteral("StateId"), 0);
        POSUtils::ConfigIni()->WriteInteger(QStringLiteral("PropSettings"), QStringLiteral("CountryId"), 77);
        TfrmPropSettings form(m_copy->db());
        QCOMPARE(form.cbxState->itemText(0), QStringLiteral("- None -"));
        QCOMPARE(form.cbxState->currentIndex(), -1); // 0 stored: nothing selected
        QCOMPARE(form.cbxCountry->currentText(), QStringLiteral("France"));
        form.cbxCountry->setFocus();
        // Delete on the focused country list clears the selection rather than choosing an entry.
        QTest::keyClick(form.cbxCountry, Qt::Key_Delete);
        QCOMPARE(form.cbxCountry->currentIndex(), -1);
        form.ReadValues();
        // A cleared country reaches the model as -1 once ReadValues copies the widgets into it.
        QCOMPARE(form.Model().values.countryId, -1);
    }

    // Choosing France through the list offers its preset; after Yes the Taxes tab shows it.
    void countryPresetThroughTheList() {
        ScopedConfigIni config;
        TestSupport::ScriptedYesNo yesNo;
        TestSupport::RecordingPrompt prompt;
        // One scripted Yes answers the single preset question the form asks.
        yesNo.answers = {true};
        TfrmPropSettings form(m_copy->db());
        const int france = form.cbxCountry->findData(77);
        QVERIFY(france >= 0);
        form.cbxCountry->setCurrentIndex(france);
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to take
        // the user's path.
        emit form.cbxCountry->activated(france);
        QCOMPARE(yesNo.questions.size(), 1);
        QVERIFY(yesNo.questions[0].endsWith(QLatin1String("for France?")));
        QCOMPARE(form.edtTaxName[0]->text(), QStringLiteral("TVA"));
        QCOMPARE(form.edtTaxRate[0]->text(), QStringLiteral("19.6"));
        QVERIFY(form.chkTaxesAreIncluded->isChecked());
        // The preset sets the first tax and the included flag and leaves the second tax unchecked.
        QVERIFY(!form.chkCalcTax[1]->isChecked());
        QCOMPARE(form.cbxCountry->currentIndex(), france);
    }

    // A bad number keeps the dialog open on its tab and writes nothing; a good OK writes the section.
    void okRefusesABadFieldThenSaves() {
        ScopedConfigIni config;
        // Settings and money settings are restored when the test ends, because a good OK changes
        // both.
        POSUtils::ScopedSettings settings;
        POSUtils::ScopedMoneySettings money(POSUtils::CurrentMoneySettings());
        TestSupport::RecordingPrompt prompt;
        POSUtils::ScopedFlavour flavour(0);
        TfrmPropSettings form(m_copy->db());
        form.show();
        form.edtName->setText(QStringLiteral("Inn"));
        form.chkCalcTax[1]->setChecked(true);
        form.edtTaxName[1]->setText(QStringLiteral("City tax"));
        form.edtTaxRate[1]->setText(QStringLiteral("2.5"));
        form.chkCalcTips->setChecked(true);
        // With tips on, an empty VAT ID is the bad field that the first OK must refuse.
        form.edtTipsVATID->setText(QString());
        form.btnOK->click();
        // The refused OK shows one error and leaves the dialog open on the Tips tab. It writes no
        // PropSettings section, and the running tax name keeps its old value.
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(form.isVisible());
        QCOMPARE(form.pgcSettings->currentWidget(), form.tsTips);
        QVERIFY(!POSUtils::ConfigIni()->SectionExists(QStringLiteral("PropSettings")));
        QCOMPARE(POSUtils::Settings().TaxName[1], QStringLiteral("State tax"));

        // With the field fixed, OK accepts and writes the section, the settings and the money
        // rate.
        form.edtTipsVATID->setText(QStringLiteral("3"));
        form.btnOK->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(POSUtils::ConfigIni()->ReadString(QStringLiteral("PropSettings"), QStringLiteral("Name"), QString()),
                 QStringLiteral("Inn"));
        QCOMPARE(POSUtils::Settings().TaxName[1], QStringLiteral("City tax"));
        QCOMPARE(POSUtils::CurrentMoneySettings().taxRate[1], 2.5);
    }

    void unreadableLogoEmptiesThePath() {
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("logo.png"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file has a .png name but text content, so it cannot load as an image.
        f.write("not a picture");
        f.close();
        ScopedConfigIni config;
        POSUtils::ConfigIni()->WriteString(QStringLiteral("PropSettings"), QStringLiteral("LogoPath"), bad);
        TfrmPropSettings form(m_copy->db());
        // An unreadable logo leaves the path edit empty instead of showing the stored path.
        QVERIFY(form.edtLogoPath->text().isEmpty());

        const QString good = dir.filePath(QStringLiteral("good.png"));
        // A real 20 by 10 image, saved as PNG by its suffix, keeps its path and yields a pixmap.
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(good));
        POSUtils::ConfigIni()->WriteString(QStringLiteral("PropSettings"), QStringLiteral("LogoPath"), good);
        TfrmPropSettings withLogo(m_copy->db());
        QCOMPARE(withLogo.edtLogoPath->text(), good);
        QVERIFY(!withLogo.imgLogo->pixmap().isNull());
    }
};

// QTEST_MAIN creates a full application because the tests build widgets.
QTEST_MAIN(TestPropSettingsForm)
#include "tst_propsettingsform.moc"
