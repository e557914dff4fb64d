/*
 * Tests a set of string helpers. The FetchToken functions consume a QString in place, cutting at a
 * separator. LastPos and LastPosInPrefix return 1-based positions. Further tests cover list
 * membership, character counting and truncation, boolean text, a semicolon font format with its
 * conversion to and from QFont, word capitalizing, date tags in file names, and reading and
 * writing floats with a dot regardless of the default QLocale. Several tests set the default
 * locale, and cleanup returns it to C after each one.
 */
#include "core/text/ExSysUtils.h"

#include <QtTest>

using namespace ExSysUtils;

class TestExSysUtils : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function. Tests that change the default locale to German, French or
    // English must not change the names or decimal separator seen by the tests run after them.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void fetchTokenCutsToTheEnd() {
        // After "a" and "b" are taken the string is empty. The trailing ';' produces no third,
        // empty token.
        QString s = QStringLiteral("a;b;");
        QCOMPARE(FetchToken(s, QStringLiteral(";")), QStringLiteral("a"));
        QCOMPARE(FetchToken(s, QStringLiteral(";")), QStringLiteral("b"));
        QVERIFY(s.isEmpty());
        // A separator of more than one character works, and only its first occurrence is cut.
        s = QStringLiteral("k:=v:=w");
        QCOMPARE(FetchToken(s, QStringLiteral(":=")), QStringLiteral("k"));
        QCOMPARE(s, QStringLiteral("v:=w"));
        s = QStringLiteral("whole");
        QCOMPARE(FetchToken(s, QStringLiteral(";")), QStringLiteral("whole"));
        QVERIFY(s.isEmpty());
        // An empty separator must not hand back empty tokens forever to a "while not empty" loop.
        s = QStringLiteral("abc");
        QCOMPARE(FetchToken(s, QString()), QStringLiteral("abc"));
        QVERIFY(s.isEmpty());
    }

    void fetchLastToken() {
        // The cut is made at the last separator. With no separator, the whole string is returned
        // and the string is left empty.
        QString s = QStringLiteral("a.b.c");
        QCOMPARE(FetchLastToken(s, QStringLiteral(".")), QStringLiteral("c"));
        QCOMPARE(s, QStringLiteral("a.b"));
        s = QStringLiteral("abc");
        QCOMPARE(FetchLastToken(s, QStringLiteral(".")), QStringLiteral("abc"));
        QVERIFY(s.isEmpty());
    }

    void fetchQuotedToken_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("quoted, doubled quote, empty, bare")
            << "\"x\",\"y\"\"z\",,w" << QStringList{"x", "y\"z", "", "w"};
        QTest::newRow("only an empty quoted field") << "\"\"" << QStringList{""};
        QTest::newRow("separator inside quotes") << "\"a,b\",c" << QStringList{"a,b", "c"};
        // After the opening quote, "" becomes one quote and the third quote closes the field, so
        // the field is a" and then b.
        QTest::newRow("quote run of three before the separator") << "\"a\"\"\",b" << QStringList{"a\"", "b"};
        // The outer quotes enclose one doubled quote, which leaves a field of a single '"'.
        QTest::newRow("field of one quote") << "\"\"\"\",b" << QStringList{"\"", "b"};
        QTest::newRow("quoted last field") << "a,\"b \"\"c\"\"\"" << QStringList{"a", "b \"c\""};
        QTest::newRow("doubled quote in a bare field") << "a\"\"b,c" << QStringList{"a\"b", "c"};
        // Two separators give two empty fields and not three, consistent with the
        // trailing-separator rule of FetchToken.
        QTest::newRow("empty fields") << ",," << QStringList{"", ""};
        QTest::newRow("unclosed quote keeps its last character") << "x,\"abc" << QStringList{"x", "abc"};
        QTest::newRow("lone quote") << "\"" << QStringList{""};
    }
    void fetchQuotedToken() {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QStringList got;
        // The guard stops the loop after 20 calls in case the line is never emptied. The call
        // after the loop checks that an empty line yields an empty field.
        for (int guard = 0; !line.isEmpty() && guard < 20; ++guard)
            got << FetchQuotedToken(line, QLatin1Char(','));
        QCOMPARE(got, fields);
        QCOMPARE(FetchQuotedToken(line, QLatin1Char(',')), QString());
    }

    void lastPos_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("lastInPrefix");
        // Positions are 1-based and 0 means not found. The last "ab" in "abxab" begins at 4.
        QTest::newRow("last of several") << "ab"
                                         << "abxab" << 5 << 4 << 4;
        // A prefix of 4 leaves "abxa", where the only match starts at 1.
        QTest::newRow("prefix cuts the last one") << "ab"
                                                  << "abxab" << 4 << 4 << 1;
        // In the prefix "xa" the "ab" would run past the cut, so it does not count.
        QTest::newRow("must lie wholly within") << "ab"
                                                << "xab" << 2 << 2 << 0;
        // Overlapping matches are allowed: in "aaa", "aa" also starts at 2.
        QTest::newRow("overlapping candidates") << "aa"
                                                << "aaa" << 3 << 2 << 2;
        QTest::newRow("none") << "q"
                              << "abc" << 3 << 0 << 0;
        QTest::newRow("empty search") << ""
                                      << "abc" << 3 << 0 << 0;
        // A prefix longer than the text acts as the whole text.
        QTest::newRow("prefix beyond the text") << "c"
                                                << "abc" << 10 << 3 << 3;
    }
    void lastPos() {
        QFETCH(QString, search);
        QFETCH(QString, text);
        QFETCH(int, prefix);
        QTEST(int(LastPos(search, text)), "last");
        QTEST(int(LastPosInPrefix(search, text, prefix)), "lastInPrefix");
    }

    void listContains() {
        const QString sep = QStringLiteral(";");
        // Only whole items match, so "b" is not found in "a;bc;d", and the match is
        // case-sensitive.
        QVERIFY(ListContains(QStringLiteral("a;bc;d"), QStringLiteral("bc"), sep));
        QVERIFY(!ListContains(QStringLiteral("a;bc;d"), QStringLiteral("b"), sep));
        QVERIFY(!ListContains(QStringLiteral("a;BC"), QStringLiteral("bc"), sep));
        // An empty item is found between ";;", but not after a trailing ';' and not in an empty
        // list.
        QVERIFY(ListContains(QStringLiteral("a;;b"), QString(), sep));
        QVERIFY(!ListContains(QStringLiteral("a;b;"), QString(), sep));
        QVERIFY(!ListContains(QString(), QString(), sep));
    }

    void charactersAndTruncation() {
        // The adjacent semicolons count separately, giving 3.
        QCOMPARE(CountChar(QLatin1Char(';'), QStringLiteral("a;b;;c")), 3);
        QString s = QStringLiteral("a;b;;c");
        DeleteChar(s, QLatin1Char(';'));
        QCOMPARE(s, QStringLiteral("abc"));
        QCOMPARE(TruncateStr(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
        QCOMPARE(TruncateStr(QStringLiteral("ab"), 3), QStringLiteral("ab"));
        // A length of zero or less gives an empty string instead of an error.
        QCOMPARE(TruncateStr(QStringLiteral("ab"), 0), QString());
        QCOMPARE(TruncateStr(QStringLiteral("ab"), -1), QString());
    }

    void booleans_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("value");
        // Only "false", in any case and with surrounding blanks trimmed, reads as false. "no",
        // "0", the empty string and "falsey" all read as true.
        QTest::newRow("FALSE in blanks") << "  FALSE \t" << false;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("no") << "no" << true;
        QTest::newRow("0") << "0" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("falsey") << "falsey" << true;
        QTest::newRow("true") << "true" << true;
    }
    void booleans() {
        QFETCH(QString, text);
        QTEST(TextToBool(text), "value");
        QCOMPARE(BoolToText(true), QStringLiteral("true"));
        QCOMPARE(BoolToText(false), QStringLiteral("false"));
    }

    void fontRoundTrip() {
        // The fields, in order, are character set, colour, face, pitch, size and style letters.
        // Here the colour is negative and only b is set.
        const QString text = QStringLiteral("0;-16777208;Tahoma;0;10;b");
        const TextFont f = StrToFont(text);
        QCOMPARE(f.charset, 0);
        QCOMPARE(f.color, -16777208);
        QCOMPARE(f.face, QStringLiteral("Tahoma"));
        QCOMPARE(f.size, 10);
        QVERIFY(f.bold && !f.italic && !f.underline && !f.strikeOut);
        QCOMPARE(FontToStr(f), text);

        TextFont all;
        all.charset = 178;
        all.color = 255;
        all.face = QStringLiteral("Courier New");
        all.pitch = 2;
        all.size = 12;
        all.bold = all.italic = all.underline = all.strikeOut = true;
        // With every style set, the letters come out in the order b, i, u, s.
        QCOMPARE(FontToStr(all), QStringLiteral("178;255;Courier New;2;12;bius"));
        // Parsing the written text gives back an equal TextFont, every field included.
        QCOMPARE(StrToFont(FontToStr(all)), all);
    }

    void fontFieldRules() {
        // An empty character set field reads as 1.
        QCOMPARE(StrToFont(QStringLiteral(";0;Arial;0;9;")).charset, 1);
        // Pitch 7 falls back to 0, while 1 here and 2 in fontRoundTrip are kept.
        QCOMPARE(StrToFont(QStringLiteral("0;0;Arial;7;9;")).pitch, 0); // out of range: default
        // Style letters may come in any order, and the unknown letter x is ignored.
        const TextFont styles = StrToFont(QStringLiteral("0;0;Arial;1;9;sxb")); // letters anywhere
        QVERIFY(styles.bold && styles.strikeOut && !styles.italic && !styles.underline);
        QCOMPARE(styles.pitch, 1);
    }

    void fontMalformedNumbers_data() {
        QTest::addColumn<QString>("text");
        // A field that is present but not a whole number throws ConvertError instead of taking a
        // default, as does a record with too few fields. An empty character set defaults only
        // because it is empty.
        QTest::newRow("colour") << "0;red;Arial;0;9;";
        QTest::newRow("pitch") << "0;0;Arial;x;9;";
        QTest::newRow("size") << "0;0;Arial;0;9.5;";
        QTest::newRow("character set") << "a;0;Arial;0;9;";
        QTest::newRow("fields missing") << "0;0;Arial";
    }
    void fontMalformedNumbers() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(ConvertError, StrToFont(text));
    }

    void fontToQFont() {
        const TextFont f = StrToFont(QStringLiteral("0;255;Courier New;2;11;iu"));
        const QFont q = f.toQFont();
        QCOMPARE(q.family(), QStringLiteral("Courier New"));
        // Besides Courier New, the family list carries Liberation Mono as a substitute.
        QVERIFY(q.families().contains(QStringLiteral("Liberation Mono")));
        QCOMPARE(q.pointSize(), 11);
        // Pitch 2 shows up as fixedPitch on the QFont.
        QVERIFY(q.italic() && q.underline() && !q.bold() && q.fixedPitch());
        TextFont back;
        back.charset = 0;
        back.color = 255;
        // assignFrom copies face, size, pitch and style from the QFont and leaves the character
        // set and colour already set, so those two are filled in first.
        back.assignFrom(q);
        QCOMPARE(back, f); // character set and colour kept, the rest taken from the QFont
    }

    void capitalizeWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("words") << "hello a"
                               << "Hello A";
        // A digit ends a word, so the 's' after '1' is raised.
        QTest::newRow("after a digit") << "1st x"
                                       << "1St X";
        QTest::newRow("lowers the rest") << "hELLO wORLD"
                                         << "Hello World";
        // Apostrophe and hyphen come before 'A' in character order and start a new word. '_' comes
        // after 'A' and does not, so "a_b" gives "A_b".
        QTest::newRow("after punctuation below A") << "o'neil-smith"
                                                   << "O'Neil-Smith";
        QTest::newRow("underscore is above A") << "a_b"
                                               << "A_b";
        QTest::newRow("last character too") << "x y"
                                            << "X Y";
        // Accented letters change case too: é becomes É, É becomes é, and à becomes À.
        QTest::newRow("accented") << "\u00e9t\u00c9 \u00e0"
                                  << "\u00c9t\u00e9 \u00c0";
        QTest::newRow("empty") << ""
                               << "";
    }
    void capitalizeWords() {
        QFETCH(QString, text);
        QTEST(CapitalizeWords(text), "expected");
    }

    void dateTags_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Every row is expanded at 2024-03-07 14:05:09.042, so yyyy is 2024, mm 03, dd 07, hh 14
        // and nn 05.
        QTest::newRow("backup name") << "backup<yyyy><mm><dd>-<hh><nn>.zip"
                                     << "backup20240307-1405.zip";
        QTest::newRow("no tags") << "plain.txt"
                                 << "plain.txt";
        QTest::newRow("mm alone is the month") << "<mm>"
                                               << "03";
        // Inside one tag, m right after an hour letter means minutes, so <hh:mm> gives 14:05.
        QTest::newRow("m after an hour letter is minutes") << "<hh:mm>"
                                                           << "14:05";
        // The hour context does not carry into the next tag, so the second mm is the month, 03.
        QTest::newRow("only within one tag") << "<hh><mm>"
                                             << "1403";
        // The n between them breaks the hour context, so mm is the month again.
        QTest::newRow("a letter between ends it") << "<h nn mm>"
                                                  << "14 05 03";
        QTest::newRow("case-insensitive") << "<YYYY-M-D>"
                                          << "2024-3-7";
        // yy gives 24. s and ss give 9 and 09. z gives 42 and zzz gives 042.
        QTest::newRow("short year, seconds, milliseconds") << "<yy s ss z zzz>"
                                                           << "24 9 09 42 042";
        QTest::newRow("single hour and minute") << "<h:n>"
                                                << "14:5";
        QTest::newRow("names") << "<ddd dddd mmm mmmm>"
                               << "Thu Thursday Mar March";
        // With no closing '>', the rest of the text is treated as the tag, so ddmmyyyy gives
        // 07032024.
        QTest::newRow("unclosed tag takes the rest") << "ej<ddmmyyyy"
                                                     << "ej07032024";
        QTest::newRow("< as last character dropped") << "file<"
                                                     << "file";
        QTest::newRow("empty tag") << "a<>b"
                                   << "ab";
        QTest::newRow("other characters copied") << "<dd.mm.yyyy x>"
                                                 << "07.03.2024 x";
        QTest::newRow("journal name") << "ej<DD><MM><YYYY>.txt"
                                      << "ej07032024.txt";
    }
    void dateTags() {
        QFETCH(QString, text);
        // The default locale is set to English, United States so that the day and month names are
        // fixed.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Month, day, minute and second are single digits so that padded and unpadded forms
        // differ.
        const QDateTime at(QDate(2024, 3, 7), QTime(14, 5, 9, 42));
        ExpandDateTags(text, at);
        QTEST(text, "expected");
    }

    void dateTagNamesFollowTheLocale() {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QString text = QStringLiteral("<mmmm>");
        ExpandDateTags(text, QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
        // Names come from the default QLocale: with French set, mmmm gives mars.
        QCOMPARE(text, QLocale().monthName(3));
        QCOMPARE(text, QStringLiteral("mars"));
    }

    void strToFloatDot_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal") << "12.5" << 12.5;
        QTest::newRow("negative") << "-0.25" << -0.25;
        QTest::newRow("plus sign") << "+3" << 3.0;
        QTest::newRow("blanks") << "  7.75 " << 7.75;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("exponent") << "1.5E3" << 1500.0;
        QTest::newRow("negative exponent") << "25e-2" << 0.25;
    }
    void strToFloatDot() {
        QFETCH(QString, text);
        // German uses ',' as its decimal separator, and the dot must still be read as the decimal
        // point.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // "," there: must not matter
        QTEST(StrToFloatDot(text), "value");
    }

    void strToFloatDotRefuses_data() {
        QTest::addColumn<QString>("text");
        // Rejected are empty or blank text, commas, grouping, letters, a lone sign, point or
        // exponent, inf and nan, values that overflow like 1e999, hex, and trailing characters.
        for (const char* bad :
             {"", " ", "1,5", "1,000.5", "abc", "1.2.3", "1e", "e5", ".", "-", "inf", "nan", "1e999", "0x10", "12a"})
            QTest::newRow(bad) << QString::fromLatin1(bad);
    }
    void strToFloatDotRefuses() {
        QFETCH(QString, text);
        try {
            StrToFloatDot(text);
            QFAIL("no ConvertError");
        } catch (const ConvertError& e) {
            // The error message quotes the rejected text in single quotes.
            QVERIFY(e.message().contains(QLatin1Char('\'') + text + QLatin1Char('\'')));
        }
    }

    void floatToStrDot_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << 100.0 << "100";
        QTest::newRow("decimal") << 12.5 << "12.5";
        QTest::newRow("negative") << -0.75 << "-0.75";
        QTest::newRow("zero") << 0.0 << "0";
        // As a double, 0.1 + 0.2 is 0.30000000000000004. Rounding to 15 significant digits prints
        // 0.3.
        QTest::newRow("15 significant digits") << 0.1 + 0.2 << "0.3";
        QTest::newRow("rounded at 15 digits") << 2.0 / 3.0 << "0.666666666666667";
        QTest::newRow("large") << 1e20 << "1E20";
        // 1e15 has 16 integer digits and switches to scientific form, with an uppercase E and no
        // plus sign or leading zeros. 999999999999999, with 15 digits, stays in fixed form.
        QTest::newRow("16 integer digits") << 1e15 << "1E15";
        QTest::newRow("15 integer digits") << 999999999999999.0 << "999999999999999";
        QTest::newRow("mantissa kept") << 1.5e-7 << "1.5E-7";
        QTest::newRow("0.0001 stays fixed") << 0.0001 << "0.0001";
        // 0.0001 stays in fixed form, while 0.00001 switches to scientific.
        QTest::newRow("0.00001 is scientific") << 0.00001 << "1E-5";
        QTest::newRow("negative scientific") << -2.5e30 << "-2.5E30";
    }
    void floatToStrDot() {
        QFETCH(double, value);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QTEST(FloatToStrDot(value), "text");
    }

    void formatFloatDotUsesDotAndComma() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // ',' always groups and '.' is always the decimal point, whatever the German default says.
        // 1234567.891 rounds to two places, giving 1,234,567.89.
        QCOMPARE(FormatFloatDot(QStringLiteral("#,##0.00"), 1234567.891), QStringLiteral("1,234,567.89"));
        QCOMPARE(FormatFloatDot(QStringLiteral("0.000"), -2.5), QStringLiteral("-2.500"));
    }
};

QTEST_GUILESS_MAIN(TestExSysUtils)
#include "tst_exsysutils.moc"
