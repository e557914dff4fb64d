// The tag step and the text tools of templates, the template script step with inserted values, and the
// bill-printer set-up.

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/devices/BillPrinterSetup.h"
#include "core/money/Money.h"
#include "core/text/ShortDate.h"
#include "core/script/TemplateScript.h"
#include "core/services/StatusBar.h"
#include "core/state/BillValues.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/templates/TemplateTags.h"

#include <QHash>
#include <QTimeZone>
#include <QtTest>

using namespace POSUtils;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Installs a configuration object for the test's scope.
class ScopedConfig {
public:
    // SetConfigIni returns the configuration object it replaces. It is held here and handed back
    // in the destructor, so values written in one test never reach another.
    ScopedConfig() : m_previous(SetConfigIni(std::make_unique<TVelmorMemIniFile>())) {}
    ~ScopedConfig() { SetConfigIni(std::move(m_previous)); }
    // Returns the in-memory file just installed, reached through ConfigIni() rather than a stored
    // pointer.
    TVelmorMemIniFile& ini() { return *ConfigIni(); }

private:
    std::unique_ptr<TVelmorMemIniFile> m_previous;
};

// The lambda captures row by value, so the reader stays valid after the caller's hash is gone. A
// missing name yields an invalid QVariant.
FieldReader Reader(const QHash<QString, QVariant>& row) {
    return [row](const QString& name) { return row.value(name); };
}

// Keeps every FiscalSetup handed to the printer, so a test can check whether
// LoadBillPrinterSettings sent one and with which values.
class RecordingPrinter : public Services::NullPOSPrinter {
public:
    void ApplyFiscalSetup(const Services::FiscalSetup& setup) override { Setups.append(setup); }
    QList<Services::FiscalSetup> Setups;
};

} // namespace

class TestTemplateTags : public QObject {
    Q_OBJECT
private slots:
    void textTools();
    void convertBraceTags_data();
    void convertBraceTags();
    void deleteTagLine_data();
    void deleteTagLine();
    void isoDateTimeIsUtc();
    void replaceTagValue();
    void wrapBillText();
    void propertyTags();
    void clientTags();
    void clientAuthorizedAmountNeedsBoth();
    void insertedValuesNeverRun();
    void scriptErrorKeepsTextAndReportsIt();
    void billPrinterSettings();
};

// PadText pads on the right when its third argument is true and on the left when false, and cuts
// text longer than the width ("abcdef" to 4 gives "abcd"). CenterText puts the odd extra space on
// the right: width 10 minus 5 characters gives 2 spaces left and 3 right.
void TestTemplateTags::textTools() {
    QCOMPARE(PadText(QStringLiteral("abc"), 6, true, u'.'), QStringLiteral("abc..."));
    QCOMPARE(PadText(QStringLiteral("abc"), 6, false, u' '), QStringLiteral("   abc"));
    QCOMPARE(PadText(QStringLiteral("abcdef"), 4, true, u' '), QStringLiteral("abcd"));
    QCOMPARE(PadText(QStringLiteral("abc"), 3, false, u' '), QStringLiteral("abc"));
    QCOMPARE(RepeatChar(u'-', 4), QStringLiteral("----"));
    QCOMPARE(RepeatChar(u'-', 0), QString());
    QCOMPARE(CenterText(QStringLiteral("abcde"), 10), QStringLiteral("  abcde   "));
    QCOMPARE(CenterText(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
    QCOMPARE(CenterText(QString(), 3), QStringLiteral("   "));
    // Only leading "\r\n" pairs are removed. A bare "\n" at the start stops the trim, so that text
    // comes back unchanged.
    QCOMPARE(TrimLeadingLineBreaks(QStringLiteral("\r\n\r\nA\r\nB")), QStringLiteral("A\r\nB"));
    QCOMPARE(TrimLeadingLineBreaks(QStringLiteral("\n\r\nA")), QStringLiteral("\n\r\nA"));
    QCOMPARE(BoolToFlag(true), QStringLiteral("1"));
    QCOMPARE(BoolToFlag(false), QStringLiteral("0"));
    QCOMPARE(LoadResourceText(QStringLiteral("NoSuchResource")), QString());
    // The backslash is doubled and the quote gets its own backslash: a, \, ", b becomes a, \, \,
    // \, ", b.
    QCOMPARE(EscapeScriptText(QStringLiteral(R"(a\"b)")), QStringLiteral(R"(a\\\"b)"));
}

// ConvertBraceTags turns each {$name} into <name>. An unclosed "{$" takes the rest of the text and
// gets a closing ">". Braces or dollar signs that do not form "{$" are left alone.
void TestTemplateTags::convertBraceTags_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << "Hi {$clientfirstname}!"
                         << "Hi <clientfirstname>!";
    QTest::newRow("two") << "{$a}{$b} x"
                         << "<a><b> x";
    QTest::newRow("unclosed takes the rest") << "x {$name y"
                                             << "x <name y>";
    QTest::newRow("none") << "{a} $b"
                          << "{a} $b";
}

void TestTemplateTags::convertBraceTags() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    ConvertBraceTags(text);
    QCOMPARE(text, expected);
}

// The whole line holding the tag goes, together with one line break. That is its own break when it
// has one, otherwise the one before it. So "A\r\nB\r\nx <t>" becomes "A\r\nB". The match is
// case-sensitive, so "<T>" stays.
void TestTemplateTags::deleteTagLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("middle of three") << "A\r\nx <t> y\r\nC"
                                     << "A\r\nC";
    QTest::newRow("first line") << "<t> y\r\nB\r\nC"
                                << "B\r\nC";
    QTest::newRow("last line without break") << "A\r\nB\r\nx <t>"
                                             << "A\r\nB";
    QTest::newRow("last line with break") << "A\r\n<t>\r\n"
                                          << "A\r\n";
    QTest::newRow("only line") << "x <t> y"
                               << "";
    QTest::newRow("absent") << "A\r\nB"
                            << "A\r\nB";
    QTest::newRow("other case is not the tag") << "A\r\n<T>\r\nB"
                                               << "A\r\n<T>\r\nB";
}

void TestTemplateTags::deleteTagLine() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    POSUtils::DeleteTagLine(text, QStringLiteral("<t>"));
    QCOMPARE(text, expected);
}

// Times are converted to UTC and end in "Z": 14:05:06 at +02:00 becomes 12:05:06Z. Passing true
// adds milliseconds (.789).
void TestTemplateTags::isoDateTimeIsUtc() {
    const QDateTime plusTwo(QDate(2026, 12, 10), QTime(14, 5, 6, 789), Qt::OffsetFromUTC, 7200);
    QCOMPARE(FormatIsoDateTime(false, plusTwo), QStringLiteral("2026-12-10T12:05:06Z"));
    QCOMPARE(FormatIsoDateTime(true, plusTwo), QStringLiteral("2026-12-10T12:05:06.789Z"));
    // The expected value comes from Qt's own toUTC, so the check holds whatever time zone the test
    // machine uses.
    const QDateTime local(QDate(2026, 6, 1), QTime(0, 30));
    QCOMPARE(FormatIsoDateTime(false, local), local.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")) + u'Z');
}

// Matching ignores case, so "<name>" replaces both "<Name>" and "<NAME>". A null QVariant gives
// empty text, and 42 is written as "42". Any text can be replaced, not only tags, as the "Ann"
// call shows.
void TestTemplateTags::replaceTagValue() {
    QString text = QStringLiteral("<Name> and <NAME>, <x>");
    ReplaceTagValue(text, QStringLiteral("<name>"), QStringLiteral("Ann"));
    ReplaceTagValue(text, QStringLiteral("<x>"), QVariant());
    QCOMPARE(text, QStringLiteral("Ann and Ann, "));
    ReplaceTagValue(text, QStringLiteral("Ann"), 42);
    QCOMPARE(text, QStringLiteral("42 and 42, "));
}

// Lines break after a space or hyphen, which stays at the end of the line, and CRLF is inserted.
// At width 10, "aaaa bbbb " fills a line and "cccc" starts the next. At width 8 the text splits
// into "well-", "known " and "place".
void TestTemplateTags::wrapBillText() {
    QCOMPARE(WrapBillText(QStringLiteral("short"), 10), QStringLiteral("short"));
    QCOMPARE(WrapBillText(QStringLiteral("aaaa bbbb cccc"), 10), QStringLiteral("aaaa bbbb \r\ncccc"));
    QCOMPARE(WrapBillText(QStringLiteral("well-known place"), 8), QStringLiteral("well-\r\nknown \r\nplace"));
    // No place to break: the word stays whole.
    QCOMPARE(WrapBillText(QStringLiteral("abcdefghijkl"), 5), QStringLiteral("abcdefghijkl"));
}

// Property values come from three sources: the PropSettings section of the scoped configuration,
// the scoped ProgramSettings and the scoped log-on state. No StateId or CountryId is written, so
// state and country are expected to be empty.
void TestTemplateTags::propertyTags() {
    ScopedConfig config;
    config.ini().WriteString(QStringLiteral("PropSettings"), QStringLiteral("Name"), QStringLiteral("Blue Cafe"));
    config.ini().WriteString(QStringLiteral("PropSettings"), QStringLiteral("Adr"), QStringLiteral("1 Main St"));
    config.ini().WriteString(QStringLiteral("PropSettings"), QStringLiteral("ZIP"), QStringLiteral("12345"));
    config.ini().WriteString(QStringLiteral("PropSettings"), QStringLiteral("City"), QStringLiteral("Springs"));
    config.ini().WriteString(QStringLiteral("PropSettings"), QStringLiteral("Phone"), QStringLiteral("555-1"));
    config.ini().WriteString(QStringLiteral("PropSettings"), QStringLiteral("Fax"), QStringLiteral("555-2"));
    ProgramSettings s;
    s.BranchCode = QStringLiteral("BR7");
    s.VATID = QStringLiteral("V1");
    s.TaxID = QStringLiteral("T1");
    s.Website = QStringLiteral("cafe.example");
    s.Email = QStringLiteral("a@cafe.example");
    // Only TaxName[1] is set, and it shows up as <taxname2>. The other tax tags expect "Sales tax"
    // and "Tax".
    s.TaxName[1] = QStringLiteral("City tax");
    ScopedSettings settings(s);
    ScopedLogOn logOn;
    LogOn().WorkstationCode = QStringLiteral("WS1");
    LogOn().WorkstationName = QStringLiteral("front");
    LogOn().LoginUserName = QStringLiteral("ann");

    struct Case {
        const char* tag;
        QString expected;
    };
    const Case cases[] = {
        {"<PropertyName>", QStringLiteral("Blue Cafe")},
        {"<propertyaddress>", QStringLiteral("1 Main St")},
        {"<propertystate>", QString()},
        {"<propertyzip>", QStringLiteral("12345")},
        {"<propertycity>", QStringLiteral("Springs")},
        {"<propertycountry>", QString()},
        {"<propertyphone>", QStringLiteral("555-1")},
        {"<propertyfax>", QStringLiteral("555-2")},
        {"<branchcode>", QStringLiteral("BR7")},
        {"<propertyvatid>", QStringLiteral("V1")},
        {"<propertytaxid>", QStringLiteral("T1")},
        {"<propertywebsite>", QStringLiteral("cafe.example")},
        {"<propertyemail>", QStringLiteral("a@cafe.example")},
        {"<workstationcode>", QStringLiteral("WS1")},
        {"<workstationname>", QStringLiteral("front")},
        {"<server>", QStringLiteral("ann")},
        {"<workerfirstname>", QString()},
        {"<taxname>", QStringLiteral("Sales tax")},
        {"<taxname2>", QStringLiteral("City tax")},
        {"<taxname6>", QStringLiteral("Tax")},
        {"<tipsname>", QStringLiteral("Service charge")},
        // No order on screen: the order's worker tags stay for a later step.
        {"<serverlogin>", QStringLiteral("<serverlogin>")},
        {"<serverfirstname>", QStringLiteral("<serverfirstname>")},
    };
    // Each tag is placed twice, and both copies must be replaced. The first entry is written in
    // mixed case, which the replacement still matches.
    for (const Case& c : cases) {
        QString text = QStringLiteral("[") + QLatin1String(c.tag) + QStringLiteral("][") + QLatin1String(c.tag) +
                       QStringLiteral("]");
        ReplacePropertyTags(text);
        QCOMPARE(text, QStringLiteral("[") + c.expected + QStringLiteral("][") + c.expected + QStringLiteral("]"));
    }
    // Date and time depend on the clock, so the test only checks that both tags were replaced.
    QString date = QStringLiteral("<date>|<time>");
    ReplacePropertyTags(date);
    QVERIFY(!date.contains(u'<'));
}

// BillCharsCount 10 is the wrap width for mode 0. The null last name and the missing street2 and
// cfield4 come out empty.
void TestTemplateTags::clientTags() {
    ScopedSettings settings;
    ScopedBillValues bill;
    BillValues().BillCharsCount = 10;
    const QHash<QString, QVariant> row{
        {QStringLiteral("fname"), QStringLiteral("Ann")},
        {QStringLiteral("lname"), QVariant(QMetaType::fromType<QString>())},
        {QStringLiteral("street1"), QStringLiteral("12 Long Road East")},
        {QStringLiteral("notes"), QStringLiteral("VIP")},
        {QStringLiteral("code"), QStringLiteral("C9")},
        {QStringLiteral("termc"), QStringLiteral("30d")},
        {QStringLiteral("birthdate"), QDate(1990, 3, 4)},
        {QStringLiteral("accountbalance"), 25.5},
        {QStringLiteral("accountlimit"), 100.0},
        {QStringLiteral("cfield3"), QStringLiteral("x3")},
    };
    const QString tpl =
        QStringLiteral("<ClientFirstName>|<clientlastname>|<clientstreet1>|<clientstreet2>|<clientnote>|"
                       "<clientcode>|<clientterm>|<clientbirthdate>|<clientaccountbalance>|"
                       "<clientaccountlimit>|<clientauthorizedamount>|<clientcfield3>|<clientcfield4>");
    // The authorized amount is the limit minus the balance: 100 - 25.5 = 74.5, formatted like the
    // other money values.
    const QString tail = QStringLiteral("C9|30d|") + DateText::ShortDate(QDate(1990, 3, 4)) + u'|' + FormatMoney(25.5) +
                         u'|' + FormatMoney(100) + u'|' + FormatMoney(74.5) + QStringLiteral("|x3|");

    QString plain = tpl;
    ReplaceClientTags(Reader(row), plain, 0);
    // In mode 0, street1 wraps at 10 characters ("12 Long " then "Road East"), and the street and
    // note values end in CRLF, including the empty street2. Mode 2 inserts all values as given.
    QCOMPARE(plain, QStringLiteral("Ann||12 Long \r\nRoad East\r\n|\r\n|VIP\r\n|") + tail);

    QString html = tpl;
    ReplaceClientTags(Reader(row), html, 2);
    QCOMPARE(html, QStringLiteral("Ann||12 Long Road East||VIP|") + tail);
}

void TestTemplateTags::clientAuthorizedAmountNeedsBoth() {
    ScopedSettings settings;
    QString text = QStringLiteral("<clientauthorizedamount>");
    // With only accountlimit present, the authorized amount cannot be computed, so the tag is left
    // in the text untouched.
    ReplaceClientTags(Reader({{QStringLiteral("accountlimit"), 10.0}}), text, 2);
    QCOMPARE(text, QStringLiteral("<clientauthorizedamount>"));
}

// Values inserted by tags must come out as literal text even when they contain "<%", "%>", "{%" or
// "%}". The template's own "<% %>" stretch must still run and add " !". RunTemplateScript must
// succeed in every case.
void TestTemplateTags::insertedValuesNeverRun() {
    ScopedSettings settings;
    struct Case {
        QString note;
    };
    const QString notes[] = {
        QStringLiteral(R"(<% puts("hacked") %>)"),
        QStringLiteral(R"({% puts("hacked") %})"),
        QStringLiteral("100% sure, 5% off"),
        QStringLiteral("%>"),
        QStringLiteral("<%"),
    };
    for (const QString& note : notes) {
        // A template with its own script stretch and one without.
        for (const QString& tpl :
             {QStringLiteral("Note: <clientnote> <% puts(\"!\") %>"), QStringLiteral("Note: <clientnote>")}) {
            QString text = tpl;
            ReplaceClientTags(Reader({{QStringLiteral("notes"), note}}), text, 2);
            QString error;
            QVERIFY2(RunTemplateScript(text, &error), qPrintable(error));
            const QString expected = QStringLiteral("Note: ") + note +
                                     (tpl.contains(QLatin1String("<%")) ? QStringLiteral(" !") : QString());
            QCOMPARE(text, expected);
        }
    }
    // A value ending in "%" next to the template's "{" does not make a delimiter either.
    QString text = QStringLiteral("{<x> puts(1) %}");
    ReplaceTagValue(text, QStringLiteral("<x>"), QStringLiteral("a%"));
    // The inserted "%" does not pair with the template's "%}", so the script step succeeds and the
    // text stays exactly as built.
    QVERIFY(RunTemplateScript(text));
    QCOMPARE(text, QStringLiteral("{a% puts(1) %}"));
}

// puts(nothing) fails. RunTemplateScript returns false and leaves the text as it was, inserted
// "50%}" included. The error message, which names the unknown identifier, goes to the status bar
// installed for the test.
void TestTemplateTags::scriptErrorKeepsTextAndReportsIt() {
    Services::NullStatusBar bar;
    Services::IStatusBar* previous = Services::SetStatusBar(&bar);
    QString text = QStringLiteral("Total <% puts(nothing) %> <x>");
    ReplaceTagValue(text, QStringLiteral("<x>"), QStringLiteral("50%}"));
    QVERIFY(!RunTemplateScript(text));
    QCOMPARE(text, QStringLiteral("Total <% puts(nothing) %> 50%}"));
    QVERIFY(bar.StatusText.contains(QLatin1String("nothing")));
    Services::SetStatusBar(previous);
}

// Each block loads the frmBillConfig section from a fresh in-memory file into BillValues. A
// FiscalSetup is handed to the printer only when IsFiscalPrinter is set.
void TestTemplateTags::billPrinterSettings() {
    ScopedBillValues bill;
    ScopedLogOn logOn;
    LogOn().CurrentWorkerPassword = QStringLiteral("pw");
    const QString sec = QStringLiteral("frmBillConfig");
    {
        // Defaults, not fiscal: values only, nothing handed to the printer.
        TVelmorMemIniFile ini;
        RecordingPrinter printer;
        LoadBillPrinterSettings(ini, &printer);
        // With an empty file, PrinterType defaults to 1, and both the cash drawer and the fiscal
        // flag default to off.
        QCOMPARE(BillValues().PrinterType, 1);
        QCOMPARE(BillValues().UseCashDrawer, false);
        QCOMPARE(BillValues().IsFiscalPrinter, false);
        QVERIFY(printer.Setups.isEmpty());
    }
    {
        TVelmorMemIniFile ini;
        ini.WriteString(sec, QStringLiteral("BillPrinterName"), QStringLiteral("Till1"));
        ini.WriteInteger(sec, QStringLiteral("PrinterType"), 3);
        ini.WriteBool(sec, QStringLiteral("UseCashDrawer"), true);
        ini.WriteString(sec, QStringLiteral("CashDrawerLDN"), QStringLiteral("Drawer"));
        ini.WriteBool(sec, QStringLiteral("IsFiscalPrinter"), true);
        ini.WriteString(sec, QStringLiteral("FiscPrinterInterface"), QStringLiteral("SlpFp"));
        RecordingPrinter printer;
        LoadBillPrinterSettings(ini, &printer);
        QCOMPARE(BillValues().BillPrinterName, QStringLiteral("Till1"));
        QCOMPARE(BillValues().PrinterType, 3);
        QVERIFY(BillValues().UseCashDrawer);
        QCOMPARE(BillValues().CashDrawerLDN, QStringLiteral("Drawer"));
        // Exactly one setup is sent. Its device name comes from BillPrinterName and its operator
        // password from the logged-on worker's password. With UseTrainingMode unset, training mode
        // is on, and port and admin password take the values checked below.
        QCOMPARE(printer.Setups.size(), 1);
        const Services::FiscalSetup& f = printer.Setups.first();
        QCOMPARE(f.Interface, QStringLiteral("SlpFp"));
        QVERIFY(f.TrainingMode);
        QCOMPARE(f.DeviceName, QStringLiteral("Till1"));
        QCOMPARE(f.Port, QStringLiteral("COM1"));
        QCOMPARE(f.AdminPassword, QStringLiteral("908172"));
        QCOMPARE(f.OperatorPassword, QStringLiteral("pw"));
    }
    {
        TVelmorMemIniFile ini;
        ini.WriteBool(sec, QStringLiteral("IsFiscalPrinter"), true);
        ini.WriteString(sec, QStringLiteral("FiscPrinterInterface"), QStringLiteral("FijiSDC"));
        ini.WriteBool(sec, QStringLiteral("UseTrainingMode"), false);
        ini.WriteString(sec, QStringLiteral("ServerURL"), QStringLiteral("https://sign.example"));
        ini.WriteString(sec, QStringLiteral("AccessCode"), QStringLiteral("AC"));
        RecordingPrinter printer;
        LoadBillPrinterSettings(ini, &printer);
        QCOMPARE(printer.Setups.size(), 1);
        // With UseTrainingMode false, training mode is off and the admin password stays empty.
        // ServerURL and AccessCode are passed through unchanged.
        QVERIFY(!printer.Setups.first().TrainingMode);
        QCOMPARE(printer.Setups.first().AdminPassword, QString());
        QCOMPARE(printer.Setups.first().ServerURL, QStringLiteral("https://sign.example"));
        QCOMPARE(printer.Setups.first().AccessCode, QStringLiteral("AC"));
    }
}

// Runs the test class without creating a GUI application object.
QTEST_GUILESS_MAIN(TestTemplateTags)
#include "tst_templatetags.moc"
