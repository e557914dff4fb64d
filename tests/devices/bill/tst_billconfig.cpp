// The bill configuration's keys and values without the window: the key table and the bill settings
// that share it, loading and saving in bill mode (the older module switches, the fiscal name, the
// printer name per method, the template file in the code page), the margin rules, and a refused field
// that writes nothing.

#include "core/config/VelmorMemIniFile.h"
#include "core/text/Codec8.h"
#include "devices/bill/BillConfig.h"
#include "devices/bill/BillSettings.h"
#include "devices/bill/BillText.h"
#include "devices/fiscal/FiscalDrivers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace BillConfig;

namespace {
QString S(const char* t) { return QString::fromUtf8(t); }

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TBillConfigModel Loaded(const TVelmorMemIniFile& ini) {
    TBillConfigModel m(kBillMode);
    m.Load(ini, ini);
    return m;
}
// Every key bill mode writes, in the order of writing.
QStringList BillWriteOrder() {
    return {S("ShowLogo"),
            S("ShowCategories"),
            S("ShowQuantity"),
            S("ShowPrice"),
            S("ShowTimeAdded"),
            S("ShowMenuItems"),
            S("WrapItemNames"),
            S("ShowLogoOnlyOnFirstCopy"),
            S("MaxItemNameLen"),
            S("CalcQtyForCats"),
            S("ShowMenuItemIcons"),
            S("IconScaleFactor"),
            S("LogoScaleFactor"),
            S("QRCodeScaleFactor"),
            S("StretchLogo"),
            S("AutocutBill"),
            S("CuttingRate"),
            S("ShowName"),
            S("ShowDiscountedPrices"),
            S("ShowAltName"),
            S("ShowNote"),
            S("UseHTMLTags"),
            S("ShowNotesForItems"),
            S("BillFont"),
            S("CharsCount"),
            S("BillCopies"),
            S("PrnModule"),
            S("MarginTop"),
            S("MarginLeft"),
            S("MarginBottom"),
            S("MarginRight"),
            S("ShowFreeModifiers"),
            S("ShowTaxName"),
            S("PrintInCenter"),
            S("PrinterType"),
            S("BillPrinterName"),
            S("PrnCOMPort"),
            S("PrnCommand"),
            S("UseCashDrawer"),
            S("CashDrawerLDN"),
            S("CashDrawerMode"),
            S("UsePole"),
            S("PoleConMethod"),
            S("PoleLDN"),
            S("PoleCOMPort"),
            S("PoleCommandGroup"),
            S("PoleOnFlagged"),
            S("IsFiscalPrinter"),
            S("FiscPrinterInterface"),
            S("UseTrainingMode"),
            S("COMPort"),
            S("AdminPassword"),
            S("ServerURL"),
            S("ServerCAFile"),
            S("AccessCode"),
            S("CodePage")};
}

// The params text of a notification printer: its section line, then key=value lines.
QStringList ParamKeys(const QString& params) {
    QStringList keys;
    const QStringList lines = params.split(S("\r\n"));
    for (int i = 1; i < lines.size(); ++i)
        keys << lines[i].section(u'=', 0, 0);
    return keys;
}
} // namespace

class TestBillConfig : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Codec8::SetCodePage(S("CP1252"));
    }

    // Bills read the same defaults the window starts with: an empty section gives the settings'
    // own defaults, and the window's first save writes them back unchanged.
    void billSettingsShareTheTable() {
        TVelmorMemIniFile empty;
        QCOMPARE(Bill::BillSettings::Read(empty), Bill::BillSettings{});
        TVelmorMemIniFile saved;
        Loaded(empty).WriteKeys(saved);
        QCOMPARE(Bill::BillSettings::Read(saved), Bill::BillSettings{});
        QCOMPARE(saved.ReadString(kSection, S("AdminPassword"), S("?")), S("908172"));
        QCOMPARE(saved.ReadString(kSection, S("MarginTop"), S("?")), S("1"));
    }

    // Bill mode writes the layout keys in their fixed order, then the printer, drawer, pole and fiscal
    // keys; never the ticket keys nor the older module switches.
    void writeOrderAndModes() {
        TVelmorMemIniFile ini;
        ini.WriteString(kSection, S("BillPrinterName"), S("Receipt"));
        TVelmorMemIniFile out;
        Loaded(ini).WriteKeys(out);
        const QStringList expected = BillWriteOrder();
        QCOMPARE(out.ReadSection(kSection), expected);
    }

    // A notification printer's mode: its own ticket keys, no drawer, pole or fiscal keys; the pole
    // method comes from the configuration, the fiscal keys are not read.
    void notificationModeColumn() {
        TVelmorMemIniFile params, config;
        params.WriteString(kSection, S("PoleConMethod"), S("com"));
        params.WriteString(kSection, S("FiscPrinterInterface"), S("KubeFP"));
        params.WriteBool(kSection, S("PrintOnlyNewItems"), false);
        config.WriteString(kSection, S("PoleConMethod"), S("opos"));
        TBillConfigModel m(kNotificationMode);
        m.Load(params, config);
        QCOMPARE(m.Value(u"PoleConMethod").toInt(), 0);
        QCOMPARE(m.Value(u"FiscPrinterInterface").toInt(), 0);
        QCOMPARE(m.Value(u"PrintOnlyNewItems").toBool(), false);
        TVelmorMemIniFile out;
        m.WriteKeys(out);
        const QStringList keys = out.ReadSection(kSection);
        QVERIFY(keys.contains(S("PrintOnlyNewItems")) && keys.contains(S("ShowPricesForItems")));
        for (const char* billOnly :
             {"UseCashDrawer", "CashDrawerMode", "UsePole", "PoleConMethod", "IsFiscalPrinter", "AdminPassword"})
            QVERIFY2(!keys.contains(S(billOnly)), billOnly);
    }

    // A section without "PrnModule" takes the older switches; Save writes "PrnModule" and drops them.
    void olderModuleSwitches_data() {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("module");
        QTest::newRow("HTML") << S("UseHTMLPrnModule=1") << 2;
        QTest::newRow("alternative wins") << S("UseAltPrnModule=1|UseHTMLPrnModule=1") << 1;
        QTest::newRow("neither") << S("UseAltPrnModule=0") << 0;
        QTest::newRow("PrnModule present") << S("PrnModule=3|UseHTMLPrnModule=1") << 3;
    }
    void olderModuleSwitches() {
        QFETCH(QString, lines);
        QFETCH(int, module);
        TVelmorMemIniFile ini;
        ini.SetStrings(QStringList{S("[frmBillConfig]")} + lines.split(u'|'));
        TBillConfigModel m = Loaded(ini);
        QCOMPARE(m.Value(u"PrnModule").toInt(), module);
        // Loading alone changes nothing (an Escape must not lose the older switches).
        QCOMPARE(ini.ReadSection(kSection).size(), lines.split(u'|').size());
        m.WriteKeys(ini);
        QCOMPARE(ini.ReadInteger(kSection, S("PrnModule"), -1), module);
        QVERIFY(!ini.ValueExists(kSection, S("UseAltPrnModule")));
        QVERIFY(!ini.ValueExists(kSection, S("UseHTMLPrnModule")));
        QCOMPARE(Bill::BillSettings::Read(ini).PrnModule, module);
    }

    // The list shows "SplFp" and stores "SlpFp"; an unknown stored name selects "OPOS"; every stored
    // name is one the driver factory knows.
    void fiscalInterfaceNames() {
        QCOMPARE(FiscalInterfaceItems()[2], S("SplFp"));
        QCOMPARE(FiscalSelectorOf(2), S("SlpFp"));
        QCOMPARE(FiscalIndexOf(S("SlpFp")), 2);
        QCOMPARE(FiscalIndexOf(S("SplFp")), 0);
        QCOMPARE(FiscalIndexOf(S("NoSuchPrinter")), 0);
        QCOMPARE(FiscalSelectorOf(99), S("OPOS"));
        for (int i = 0; i < FiscalInterfaceItems().size(); ++i) {
            QVERIFY(FiscalDrivers::IsKnownSelector(FiscalSelectorOf(i)));
            QCOMPARE(FiscalIndexOf(FiscalSelectorOf(i)), i);
        }
        TVelmorMemIniFile ini;
        ini.WriteString(kSection, S("FiscPrinterInterface"), S("SlpFp"));
        TBillConfigModel m = Loaded(ini);
        QCOMPARE(m.Value(u"FiscPrinterInterface").toInt(), 2);
        m.SetValue(u"FiscPrinterInterface", 6);
        m.WriteKeys(ini);
        QCOMPARE(ini.ReadString(kSection, S("FiscPrinterInterface"), S("")), S("FijiSDC"));
    }

    // The printer name: the label for the Windows driver, the LDN box for OPOS; the serial and
    // command methods leave the stored name alone. "PrinterType" is the index + 1.
    void printerNamePerMethod_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("Windows") << 0 << S("Kitchen-Queue");
        QTest::newRow("OPOS") << 1 << S("EpsonLDN");
        QTest::newRow("serial") << 2 << S("Old name");
        QTest::newRow("command") << 3 << S("Old name");
    }
    void printerNamePerMethod() {
        QFETCH(int, index);
        QFETCH(QString, name);
        TVelmorMemIniFile ini;
        ini.WriteString(kSection, S("BillPrinterName"), S("Old name"));
        TBillConfigModel m = Loaded(ini);
        QCOMPARE(m.PrinterLabel, S("Old name"));
        QVERIFY(m.PrinterLdn.isEmpty());
        m.SetValue(u"PrinterType", index);
        m.PrinterLabel = S("Kitchen-Queue");
        m.PrinterLdn = S("EpsonLDN");
        m.WriteKeys(ini);
        QCOMPARE(ini.ReadInteger(kSection, S("PrinterType"), 0), index + 1);
        QCOMPARE(ini.ReadString(kSection, S("BillPrinterName"), S("")), name);
        const TBillConfigModel again = Loaded(ini);
        QCOMPARE(again.Value(u"PrinterType").toInt(), index);
        QCOMPARE(again.PrinterLdn, index == 1 ? name : QString());
    }

    void marginTyping_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("digits and a point") << S("en_US") << S("12.5") << true;
        QTest::newRow("empty while typing") << S("en_US") << S("") << true;
        QTest::newRow("two points") << S("en_US") << S("1.2.5") << false;
        QTest::newRow("minus") << S("en_US") << S("-1") << false;
        QTest::newRow("letter") << S("en_US") << S("1e3") << false;
        QTest::newRow("comma in English") << S("en_US") << S("1,5") << false;
        QTest::newRow("comma in German") << S("de_DE") << S("1,5") << true;
        QTest::newRow("point in German") << S("de_DE") << S("1.5") << false;
    }
    void marginTyping() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, allowed);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(MarginTextAllowed(text, SystemDecimalPoint()), allowed);
    }

    // Margins are shown and read in the system's notation and stored with ".".
    void marginsInTheSystemNotation() {
        QLocale::setDefault(QLocale(S("de_DE")));
        TVelmorMemIniFile ini;
        ini.WriteFloat(kSection, S("MarginLeft"), 2.25);
        TBillConfigModel m = Loaded(ini);
        QCOMPARE(m.Value(u"MarginLeft").toString(), S("2,25"));
        m.SetValue(u"MarginTop", S("0,5"));
        QVERIFY(!m.Validate());
        m.WriteKeys(ini);
        QCOMPARE(ini.ReadString(kSection, S("MarginTop"), S("")), S("0.5"));
        QCOMPARE(ini.ReadString(kSection, S("MarginLeft"), S("")), S("2.25"));
    }

    // Save in bill mode: the template file in the code page with CR LF lines, the section, and the
    // configuration file written at once as plain ini text (passwords included).
    void saveBillRoundTrip() {
        QTemporaryDir dir;
        const QString cfg = dir.filePath(S("default.cfg"));
        const QString tmpl = dir.filePath(S("data/billtemp.cfg"));
        TVelmorMemIniFile config(cfg);
        config.WriteString(S("Main"), S("Language"), S("English"));
        TBillConfigModel m = Loaded(config);
        QVERIFY(ReadTemplateFile(tmpl).builtIn);
        m.TemplateText = S("Café <propertyname>\n€ <total>\n--");
        m.SetValue(u"CharsCount", S("42"));
        m.SetValue(u"UseCashDrawer", true);
        m.SetValue(u"CashDrawerMode", 2);
        m.SetValue(u"PoleConMethod", 1);
        m.SetValue(u"AccessCode", S("s3cret"));
        Problem problem;
        QVERIFY2(m.SaveBill(config, tmpl, problem), qPrintable(problem.message));

        QCOMPARE(ReadAll(tmpl), QByteArray("Caf\xe9 <propertyname>\r\n\x80 <total>\r\n--\r\n"));
        QCOMPARE(ReadTemplateFile(tmpl).text, m.TemplateText);
        const QByteArray file = ReadAll(cfg);
        QVERIFY(file.contains("[frmBillConfig]\r\n"));
        QVERIFY(file.contains("CharsCount=42\r\n"));
        QVERIFY(file.contains("PoleConMethod=com\r\n"));
        QVERIFY(file.contains("AccessCode=s3cret\r\n"));
        QCOMPARE(config.ReadInteger(kSection, S("CashDrawerMode"), 0), 2);

        const TBillConfigModel again = Loaded(config);
        for (const KeyDef& k : Keys())
            if (k.writtenIn(kNotificationMode))
                QCOMPARE(again.Values.value(k.name()), m.Values.value(k.name()));
        QCOMPARE(again.PrinterLdn, m.PrinterLdn);
    }

    // A notification printer's row: the method and printer come from cntype and ldn (not from its
    // params), the template is the row's own; Save writes the row's columns and params with the keys
    // of the mode only, in the order of writing, which load again to the same values and are what the
    // ticket renderer reads.
    void notificationRowRoundTrip() {
        TVelmorMemIniFile config;
        NPrinterRow row;
        row.templateText = S("KITCHEN <orderid>\r\n<items>\r\n");
        row.ldn = S("KitchenLDN");
        row.cntype = 1;
        row.params = S("[frmBillConfig]\r\nPrinterType=3\r\nBillPrinterName=Other\r\nCharsCount=30\r\n"
                       "PrintOnlyNewItems=0\r\nShowPricesForItems=0\r\nUseCashDrawer=1\r\nMarginTop=2.5");
        TBillConfigModel m(kNotificationMode);
        m.LoadNotification(row, config);
        QCOMPARE(m.TemplateText, S("KITCHEN <orderid>\n<items>"));
        QCOMPARE(m.Value(u"PrinterType").toInt(), 1);
        QCOMPARE(m.PrinterLdn, S("KitchenLDN"));
        QCOMPARE(m.PrinterLabel, QString());
        QCOMPARE(m.Value(u"CharsCount").toString(), S("30"));
        QCOMPARE(m.Value(u"MarginTop").toString(), S("2.5"));
        QCOMPARE(m.Value(u"PrintOnlyNewItems").toBool(), false);

        NPrinterRow saved;
        Problem problem;
        QVERIFY(m.SaveNotification(saved, problem));
        QCOMPARE(saved.templateText, row.templateText);
        QCOMPARE(saved.ldn, S("KitchenLDN"));
        QCOMPARE(saved.cntype, 1);
        QVERIFY(saved.params.startsWith(S("[frmBillConfig]\r\n")));
        QStringList expected = BillWriteOrder().mid(0, BillWriteOrder().indexOf(S("UseCashDrawer")));
        expected << S("PrintOnlyNewItems") << S("PrintAllCatsItems") << S("ShowPricesForItems");
        QCOMPARE(ParamKeys(saved.params), expected);
        QVERIFY(saved.params.contains(S("\r\nPrinterType=2\r\nBillPrinterName=KitchenLDN\r\n")));

        TBillConfigModel again(kNotificationMode);
        again.LoadNotification(saved, config);
        for (const KeyDef& k : Keys())
            if (k.writtenIn(kNotificationMode))
                QCOMPARE(again.Values.value(k.name()), m.Values.value(k.name()));
        QCOMPARE(again.PrinterLdn, m.PrinterLdn);
        QCOMPARE(again.TemplateText, m.TemplateText);
        const Bill::BillSettings read = Bill::BillSettings::FromParams(saved.params);
        QCOMPARE(read.CharsCount, 30);
        QCOMPARE(read.PrintOnlyNewItems, false);
        QCOMPARE(read.ShowPricesForItems, false);
    }

    // The serial and command methods keep no printer name: ldn empty, no "BillPrinterName"; a Windows
    // printer keeps the label's name. An empty template opens with the built-in ticket template.
    void notificationMethods_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("ldn");
        QTest::newRow("windows") << 0 << S("Kitchen");
        QTest::newRow("opos") << 1 << S("Kitchen");
        QTest::newRow("serial") << 2 << QString();
        QTest::newRow("command") << 3 << QString();
    }
    void notificationMethods() {
        QFETCH(int, type);
        QFETCH(QString, ldn);
        TVelmorMemIniFile config;
        NPrinterRow row;
        row.ldn = S("Old");
        TBillConfigModel m(kNotificationMode);
        m.LoadNotification(row, config);
        QCOMPARE(m.TemplateText, Bill::DefaultTicketTemplateLines().join(u'\n'));
        m.SetValue(u"PrinterType", type);
        m.PrinterLabel = S("Kitchen");
        m.PrinterLdn = S(" Kitchen ");
        Problem problem;
        QVERIFY(m.SaveNotification(row, problem));
        QCOMPARE(row.cntype, type);
        QCOMPARE(row.ldn, ldn);
        QCOMPARE(ParamKeys(row.params).contains(S("BillPrinterName")), !ldn.isEmpty());
    }

    // A refused field leaves the row as it was.
    void notificationRefusedFieldKeepsTheRow() {
        TVelmorMemIniFile config;
        NPrinterRow row;
        row.templateText = S("T\r\n");
        row.params = S("[frmBillConfig]\r\nCharsCount=40");
        TBillConfigModel m(kNotificationMode);
        m.LoadNotification(row, config);
        m.TemplateText = S("NEW");
        m.SetValue(u"MarginLeft", S("x"));
        NPrinterRow out = row;
        Problem problem;
        QVERIFY(!m.SaveNotification(out, problem));
        QCOMPARE(problem.key, S("MarginLeft"));
        QCOMPARE(out.templateText, row.templateText);
        QCOMPARE(out.params, row.params);
    }

    // A field that fails its check: nothing written, neither the section nor the template file; the
    // problem names the key whose control gets the focus.
    void refusedFieldWritesNothing_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("icon scale below 10") << S("IconScaleFactor") << S("5");
        QTest::newRow("cutting rate above 100") << S("CuttingRate") << S("101");
        QTest::newRow("no copies") << S("BillCopies") << S("0");
        QTest::newRow("empty line width") << S("CharsCount") << S("");
        QTest::newRow("empty margin") << S("MarginBottom") << S("");
        QTest::newRow("margin of a separator alone") << S("MarginRight") << S(".");
        QTest::newRow("unknown code page") << S("CodePage") << S("CP99999");
    }
    void refusedFieldWritesNothing() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString cfg = dir.filePath(S("default.cfg"));
        const QString tmpl = dir.filePath(S("billtemp.cfg"));
        QFile old(tmpl);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("OLD\r\n");
        old.close();
        TVelmorMemIniFile config(cfg);
        config.WriteString(S("Main"), S("Language"), S("English"));
        config.WriteInteger(kSection, S("CharsCount"), 40);
        const QStringList before = config.GetStrings();
        TBillConfigModel m = Loaded(config);
        m.TemplateText = S("NEW");
        m.SetValue(u"ShowPrice", true); // a key written before the refused one
        m.SetValue(key, value);
        Problem problem;
        QVERIFY(!m.SaveBill(config, tmpl, problem));
        QCOMPARE(problem.key, key);
        QVERIFY(!problem.message.isEmpty());
        QCOMPARE(config.GetStrings(), before);
        QVERIFY(!QFile::exists(cfg));
        QCOMPARE(ReadAll(tmpl), QByteArray("OLD\r\n"));
        QCOMPARE(Codec8::CodePage(), S("CP1252"));
    }

    // The code page saved is the devices' at once; the template file is written in it, and a number
    // alone names the Windows code page.
    void savedCodePageInForceAtOnce() {
        QTemporaryDir dir;
        const QString cfg = dir.filePath(S("default.cfg"));
        const QString tmpl = dir.filePath(S("billtemp.cfg"));
        TVelmorMemIniFile config(cfg);
        TBillConfigModel m = Loaded(config);
        QCOMPARE(m.Value(u"CodePage").toString(), S("CP1252"));
        m.TemplateText = S("\u0645\u0631\u062D\u0628\u0627");
        m.SetValue(u"CodePage", S("1256"));
        Problem problem;
        QVERIFY2(m.SaveBill(config, tmpl, problem), qPrintable(problem.message));
        QCOMPARE(Codec8::CodePage(), S("CP1256"));
        QCOMPARE(config.ReadString(kSection, S("CodePage"), S("")), S("CP1256"));
        QCOMPARE(ReadAll(tmpl), QByteArray("\xE3\xD1\xCD\xC8\xC7\r\n"));
        QCOMPARE(ReadTemplateFile(tmpl).text, m.TemplateText);
        QCOMPARE(Codec8::Encode(S("\u0645\u0631\u062D\u0628\u0627")), QByteArray("\xE3\xD1\xCD\xC8\xC7"));
    }
};

QTEST_GUILESS_MAIN(TestBillConfig)
#include "tst_billconfig.moc"
