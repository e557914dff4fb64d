/*
 * Tests for TVelmorMemIniFile, an in-memory INI store: how it parses lines into sections, renders
 * them back, and converts values to and from integers, booleans and floats. WithValue stores one
 * string under Main/K in a fresh object, and the data-driven tests read it back through a typed
 * reader with a default, which comes back whenever the whole text is not a valid value. The writer
 * tests check exact text, including the 15-significant-digit float form and the '.' decimal
 * separator whatever the locale. The last tests check line order, case-insensitive names, and
 * where writes and deletions land.
 */
#include "core/config/VelmorMemIniFile.h"

#include <QtTest>
#include <climits>
#include <clocale>
#include <cmath>

namespace {
// Most tests use this spelling; other tests vary the case to show names are matched without case.
const QString S = QStringLiteral("Main");

// Returns the store by value, so the type needs an accessible copy or move constructor.
TVelmorMemIniFile WithValue(const QString& text) {
    TVelmorMemIniFile ini;
    ini.WriteString(S, QStringLiteral("K"), text);
    return ini;
}
} // namespace

class TestVelmorMemIniFile : public QObject {
    Q_OBJECT
private slots:
    void readInteger_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // Rows expect def where the text is rejected; readInteger passes the same 7.
        const int def = 7;
        QTest::newRow("decimal") << "42" << 42;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("plus sign") << "+5" << 5;
        QTest::newRow("blanks around") << " 12 " << 12;
        QTest::newRow("hex") << "0x1F" << 31;
        QTest::newRow("hex capital X") << "0X1f" << 31;
        // Hex is read as 32 unsigned bits and then taken as int, so 0xFFFFFFFF gives -1; a value
        // needing more than 32 bits gives the default.
        QTest::newRow("hex full 32 bits") << "0xFFFFFFFF" << -1;
        QTest::newRow("hex stored colour none") << "0x1FFFFFFF" << 0x1FFFFFFF;
        QTest::newRow("hex above 32 bits") << "0x100000000" << def;
        QTest::newRow("hex without digits") << "0x" << def;
        QTest::newRow("hex bad digit") << "0x1G" << def;
        // Decimal text must fit int: INT_MIN is read, while INT_MAX + 1 gives the default.
        QTest::newRow("lowest") << "-2147483648" << INT_MIN;
        QTest::newRow("overflow") << "2147483648" << def;
        // The whole text must be the number; trailing letters or a fraction give the default.
        QTest::newRow("trailing text") << "12abc" << def;
        QTest::newRow("fraction") << "1.5" << def;
        QTest::newRow("empty") << "" << def;
        QTest::newRow("word") << "yes" << def;
    }
    void readInteger() {
        QFETCH(QString, text);
        QTEST(WithValue(text).ReadInteger(S, QStringLiteral("K"), 7), "expected");
    }

    void readBool_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("def");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << "1" << false << true;
        QTest::newRow("0") << "0" << true << false;
        // Any integer except 0 is true; the text is parsed as for ReadInteger, so hex zero is
        // false.
        QTest::newRow("2 is true") << "2" << false << true;
        QTest::newRow("-1 is true") << "-1" << false << true;
        QTest::newRow("hex zero") << "0x0" << true << false;
        // Text that is no integer gives the default, not false.
        QTest::newRow("yes gives default true") << "yes" << true << true;
        QTest::newRow("yes gives default false") << "yes" << false << false;
        QTest::newRow("empty gives default") << "" << true << true;
    }
    void readBool() {
        QFETCH(QString, text);
        QFETCH(bool, def);
        QTEST(WithValue(text).ReadBool(S, QStringLiteral("K"), def), "expected");
    }

    void boolAndIntegerWrittenAsText() {
        TVelmorMemIniFile ini;
        ini.WriteBool(S, QStringLiteral("On"), true);
        ini.WriteBool(S, QStringLiteral("Off"), false);
        ini.WriteInteger(S, QStringLiteral("N"), -17);
        // Booleans are written as 1 and 0, and keys keep the order they were written in.
        QCOMPARE(ini.ReadSectionValues(S), QStringList({"On=1", "Off=0", "N=-17"}));
        QCOMPARE(ini.ReadBool(S, QStringLiteral("Missing"), true), true);
        QCOMPARE(ini.ReadInteger(S, QStringLiteral("Missing"), 3), 3);
    }

    void readFloat_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        const double def = -99;
        QTest::newRow("plain") << "6.5" << 6.5;
        QTest::newRow("small") << "0.125" << 0.125;
        QTest::newRow("exponent") << "1E20" << 1e20;
        QTest::newRow("small e") << "1e20" << 1e20;
        QTest::newRow("negative exponent") << "-2.5E-7" << -2.5e-7;
        QTest::newRow("integer") << "3" << 3.0;
        QTest::newRow("no leading digit") << ".5" << 0.5;
        QTest::newRow("no trailing digit") << "5." << 5.0;
        QTest::newRow("blanks around") << " 3.25 " << 3.25;
        // Only '.' separates decimals; a comma, a grouping mark or an inner blank makes the text
        // invalid.
        QTest::newRow("comma") << "6,5" << def;
        QTest::newRow("thousands separator") << "1,000.5" << def;
        QTest::newRow("blank inside") << "1 000" << def;
        QTest::newRow("empty") << "" << def;
        QTest::newRow("word") << "abc" << def;
        // INF, NAN and values beyond double range all give the default.
        QTest::newRow("infinity") << "INF" << def;
        QTest::newRow("not a number") << "NAN" << def;
        QTest::newRow("out of range") << "1E400" << def;
        // Hex is accepted by ReadInteger but not by ReadFloat.
        QTest::newRow("hex") << "0x10" << def;
        QTest::newRow("exponent without digits") << "1E" << def;
        QTest::newRow("sign only") << "-" << def;
    }
    void readFloat() {
        QFETCH(QString, text);
        QTEST(WithValue(text).ReadFloat(S, QStringLiteral("K"), -99), "expected");
    }

    void writeFloat_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("6.5") << 6.5 << "6.5";
        QTest::newRow("0.125") << 0.125 << "0.125";
        QTest::newRow("1E20") << 1e20 << "1E20";
        // Negative zero is written without its sign.
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("hundred") << 100.0 << "100";
        // Fifteen significant digits stay in fixed form; 1e15 needs sixteen, so it is written with
        // a capital E and no '+'.
        QTest::newRow("15 digits stay fixed") << 123456789012345.0 << "123456789012345";
        QTest::newRow("16 digits go scientific") << 1e15 << "1E15";
        // Rounded to 15 significant digits this becomes 1000000000000000, which needs 16 digits
        // and so goes scientific.
        QTest::newRow("rounds up into scientific") << 999999999999999.9 << "1E15";
        // As a double 0.1 + 0.2 is 0.30000000000000004; rounding to 15 digits drops the tail.
        QTest::newRow("rounded to 15 digits") << 0.1 + 0.2 << "0.3";
        QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("two thirds") << 2.0 / 3 << "0.666666666666667";
        QTest::newRow("money") << -1234.5678 << "-1234.5678";
        // Fixed form holds down to 0.00001; 0.000001 switches to scientific.
        QTest::newRow("0.00001 stays fixed") << 0.00001 << "0.00001";
        QTest::newRow("0.000012345") << 0.000012345 << "0.000012345";
        QTest::newRow("below 0.00001") << 0.000001 << "1E-6";
        QTest::newRow("negative small") << -2.5e-7 << "-2.5E-7";
        QTest::newRow("long mantissa") << 1.23456789012345e20 << "1.23456789012345E20";
        QTest::newRow("not a number") << std::nan("") << "NAN";
        QTest::newRow("infinity") << -HUGE_VAL << "-INF";
    }
    void writeFloat() {
        QFETCH(double, value);
        QFETCH(QString, text);
        TVelmorMemIniFile ini;
        ini.WriteFloat(S, QStringLiteral("K"), value);
        QCOMPARE(ini.ReadString(S, QStringLiteral("K"), QString()), text);
        // Non-finite values are skipped because ReadFloat rejects their text.
        if (std::isfinite(value))
            QCOMPARE(ini.ReadFloat(S, QStringLiteral("K"), -99), TVelmorMemIniFile::TextToFloat(text).value());
    }

    // "." whatever the user's regional settings, in both directions.
    void floatsIgnoreTheLocale() {
        const QLocale previous;
        // German settings use ',' for decimals, so any locale-aware conversion would show up here.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QByteArray oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be missing; the Qt default is set regardless
        TVelmorMemIniFile ini;
        ini.WriteFloat(S, QStringLiteral("Rate"), 6.5);
        ini.WriteString(S, QStringLiteral("Hand"), QStringLiteral("6,5"));
        const QString written = ini.ReadString(S, QStringLiteral("Rate"), QString());
        const double back = ini.ReadFloat(S, QStringLiteral("Rate"), 0);
        const double hand = ini.ReadFloat(S, QStringLiteral("Hand"), 1.25);
        // Both locales are restored before the QCOMPAREs, since a failing QCOMPARE returns at once
        // and would leave them changed.
        std::setlocale(LC_NUMERIC, oldNumeric.constData());
        QLocale::setDefault(previous);
        QCOMPARE(written, QStringLiteral("6.5"));
        QCOMPARE(back, 6.5);
        // "6,5" stays invalid under the German locale, so the default 1.25 comes back.
        QCOMPARE(hand, 1.25);
    }

    void parseAndRenderKeepOrder() {
        TVelmorMemIniFile ini;
        ini.SetStrings({
            "stray=before any section",
            "[Main]",
            "  Zeta = last letter  ",
            "; a comment",
            "",
            "Alpha=1",
            "Formula=a=b",
            "Empty=",
            "just text",
            "[ frmLogin ]",
            "Left=10",
            "[MAIN]",
            "Beta=2",
        });
        // Lines before the first section, comments and blank lines are dropped; blanks around
        // names and values are trimmed; free text is kept; "[MAIN]" merges into the first Main
        // section under its first spelling; each section is followed by one blank line.
        QCOMPARE(ini.GetStrings(), QStringList({
                                       "[Main]",
                                       "Zeta=last letter",
                                       "Alpha=1",
                                       "Formula=a=b",
                                       "Empty=",
                                       "just text",
                                       "Beta=2",
                                       "",
                                       "[frmLogin]",
                                       "Left=10",
                                       "",
                                   }));
        // Only the first '=' splits key from value.
        QCOMPARE(ini.ReadString(S, QStringLiteral("Formula"), QString()), QStringLiteral("a=b"));
        // An empty value exists, so it is returned as empty rather than as the default.
        QCOMPARE(ini.ReadString(S, QStringLiteral("Empty"), QStringLiteral("def")), QString());
        // The stray line before any section was dropped, so its key reads as missing.
        QCOMPARE(ini.ReadString(S, QStringLiteral("stray"), QStringLiteral("def")), QStringLiteral("def"));
    }

    void writesKeepPlaceAndAppend() {
        TVelmorMemIniFile ini;
        ini.SetStrings({"[B]", "x=1", "y=2", "[A]", "z=3"});
        ini.WriteString(QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("changed"));
        ini.WriteString(QStringLiteral("B"), QStringLiteral("new"), QStringLiteral("4"));
        ini.WriteString(QStringLiteral("C"), QStringLiteral("k"), QStringLiteral("5"));
        // A changed key keeps its line, a new key goes to the end of its section, and a new
        // section to the end of the file.
        QCOMPARE(ini.GetStrings(),
                 QStringList({"[B]", "x=changed", "y=2", "new=4", "", "[A]", "z=3", "", "[C]", "k=5", ""}));
    }

    void namesIgnoreCase() {
        TVelmorMemIniFile ini;
        ini.SetStrings({"[PropSettings]", "Name=Corner Shop", "TaxRate1=7.5"});
        QCOMPARE(ini.ReadString(QStringLiteral("propsettings"), QStringLiteral("NAME"), QString()),
                 QStringLiteral("Corner Shop"));
        QCOMPARE(ini.ReadFloat(QStringLiteral("PROPSETTINGS"), QStringLiteral("taxrate1"), 0), 7.5);
        QVERIFY(ini.ValueExists(QStringLiteral("PROPSETTINGS"), QStringLiteral("name")));
        // The section keeps its spelling; the line takes the writer's spelling of the key.
        ini.WriteString(QStringLiteral("propsettings"), QStringLiteral("NAME"), QStringLiteral("Other"));
        QCOMPARE(ini.GetStrings(), QStringList({"[PropSettings]", "NAME=Other", "TaxRate1=7.5", ""}));
        ini.DeleteKey(QStringLiteral("PROPSETTINGS"), QStringLiteral("taxRATE1"));
        // Erasing a missing section does nothing.
        ini.EraseSection(QStringLiteral("nothing"));
        QCOMPARE(ini.ReadSection(QStringLiteral("propSettings")), QStringList({"NAME"}));
        ini.EraseSection(QStringLiteral("PROPSETTINGS"));
        // Erasing the only section leaves no lines at all, not even a blank one.
        QVERIFY(ini.GetStrings().isEmpty());
    }

    void listing() {
        TVelmorMemIniFile ini;
        ini.SetStrings({"[Main]", "A=1", "free text", "B=2", "[Empty]", "[Grid]", "W=3"});
        // A header with no keys is still listed as a section.
        QCOMPARE(ini.ReadSections(), QStringList({"Main", "Empty", "Grid"}));
        QCOMPARE(ini.ReadSection(S), QStringList({"A", "B"}));
        // ReadSection lists only the keys of key=value lines, while ReadSectionValues also returns
        // free text.
        QCOMPARE(ini.ReadSectionValues(S), QStringList({"A=1", "free text", "B=2"}));
        QVERIFY(ini.ReadSection(QStringLiteral("Missing")).isEmpty());
        QVERIFY(ini.SectionExists(QStringLiteral("empty")));
        QVERIFY(!ini.SectionExists(QStringLiteral("Missing")));
        // Free text has no key, so ValueExists is false for it.
        QVERIFY(!ini.ValueExists(S, QStringLiteral("free text")));
        ini.DeleteKey(S, QStringLiteral("A"));
        QCOMPARE(ini.ReadSectionValues(S), QStringList({"free text", "B=2"}));
        ini.Clear();
        QVERIFY(ini.ReadSections().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestVelmorMemIniFile)
#include "tst_velmormeminifile.moc"
