/*
 * Tests a reader of delimited text. SplitFields cuts one record at a one-character separator,
 * unwraps quotes, and pads the result to a minimum field count. ReadRecords splits whole text into
 * numbered records: it drops blank lines and joins a line that has an open quote onto the next
 * one. SeparatorForFileType picks the separator from a file dialog filter. DecodeText decodes
 * UTF-8 when a BOM is present and otherwise uses the Codec8 program code page.
 */
#include "core/text/Codec8.h"
#include "core/text/DelimitedReader.h"

#include <QtTest>

using namespace DelimitedText;

class TestDelimitedReader : public QObject {
    Q_OBJECT
private slots:
    void fields_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("minFields");
        QTest::addColumn<QStringList>("fields");
        const QString c = QStringLiteral(",");
        QTest::newRow("plain") << "A1,Tea,2.5,hot" << c << 4 << QStringList{"A1", "Tea", "2.5", "hot"};
        QTest::newRow("quoted comma") << "A1,\"Tea, green\",2.5,x" << c << 4
                                      << QStringList{"A1", "Tea, green", "2.5", "x"};
        QTest::newRow("doubled quotes in a quoted field")
            << "A1,Tea,2,\"say \"\"hi\"\"\"" << c << 4 << QStringList{"A1", "Tea", "2", "say \"hi\""};
        QTest::newRow("doubled quotes unquoted") << "A1,12\"\" pipe" << c << 2 << QStringList{"A1", "12\" pipe"};
        // With ';' as the separator, the comma and the quotes inside the first field are kept as
        // written. A quote that does not start a field is an ordinary character.
        QTest::newRow("semicolon takes the line up to ;") << "A1,\"Tea, green\",2.5;x"
                                                          << ";" << 2 << QStringList{"A1,\"Tea, green\",2.5", "x"};
        // Even when the last field is quoted, padding up to minFields still adds an empty third
        // field.
        QTest::newRow("quoted last field ends the line") << "A1,\"Tea\"" << c << 3 << QStringList{"A1", "Tea", ""};
        QTest::newRow("empty quoted field") << "A1,\"\",2.5" << c << 3 << QStringList{"A1", "", "2.5"};
        // Inside a quoted field a doubled quote becomes one quote and does not close the field, so
        // the comma that follows stays in the field: "a\",b".
        QTest::newRow("quote run even is no close") << "\"a\"\",b\",c" << c << 2 << QStringList{"a\",b", "c"};
        // The quote after "abc" is followed by 'x' and not by a separator, so it does not close
        // the field. No close is ever found, so the field is the rest of the line less its first
        // and last character. Padding supplies the second field.
        QTest::newRow("no closing quote") << "\"abc\"x,de" << c << 2 << QStringList{"abc\"x,d", ""};
        QTest::newRow("trimmed") << "  A1 ,  Tea  " << c << 2 << QStringList{"A1", "Tea"};
        QTest::newRow("missing trailing fields") << "A1" << c << 3 << QStringList{"A1", "", ""};
        QTest::newRow("trailing separator") << "A1," << c << 0 << QStringList{"A1", ""};
        QTest::newRow("tab") << "A1\tTea, green\t3"
                             << "\t" << 3 << QStringList{"A1", "Tea, green", "3"};
        QTest::newRow("lone quote") << "\"" << c << 1 << QStringList{""};
        // By the same rule, '"x' less its first and last character leaves an empty field.
        QTest::newRow("quoted one character") << "\"x" << c << 1 << QStringList{""};
        QTest::newRow("lone separator") << "," << c << 0 << QStringList{"", ""};
        QTest::newRow("empty") << "" << c << 2 << QStringList{"", ""};
        // The quoted comma makes one field. With minFields 0, no second field is added.
        QTest::newRow("quote then separator") << "\",\"" << c << 0 << QStringList{","};
        QTest::newRow("NUL byte kept") << QString::fromLatin1("a\0b,c", 5) << c << 2
                                       << QStringList{QString::fromLatin1("a\0b", 3), "c"};
    }
    void fields() {
        QFETCH(QString, record);
        QFETCH(QString, separator);
        QFETCH(int, minFields);
        // The separator column holds a one-character string, and only its first character is
        // passed.
        QTEST(SplitFields(record, separator.at(0), minFields), "fields");
    }

    void records_data() {
        QTest::addColumn<QString>("text");
        // Each record is compared as its 1-based line number, a colon, and its text.
        QTest::addColumn<QStringList>("records"); // "line:text"
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("unclosed");
        QTest::newRow("blank lines dropped and not counted")
            << "a\r\n\r\n  \nb\rc" << QStringList{"1:a", "2:b", "3:c"} << 3 << 0;
        QTest::newRow("odd quotes join the next line without a break")
            << "A1,\"two\nlines\",3\nB2" << QStringList{"2:A1,\"twolines\",3", "3:B2"} << 3 << 0;
        // After a single join the record ends even though its quote is still open, and "c" becomes
        // its own record.
        QTest::newRow("only one line is joined") << "\"a\nb\nc" << QStringList{"2:\"ab", "3:c"} << 3 << 0;
        // The last line opens a quote and has no line to join, so it is not returned, and its
        // number 2 is reported as unclosedQuoteLine.
        QTest::newRow("last line with an open quote") << "A1,x\nB2,\"y" << QStringList{"1:A1,x"} << 2 << 2;
        QTest::newRow("last record kept without a final line end") << "a\nb" << QStringList{"1:a", "2:b"} << 2 << 0;
        QTest::newRow("nothing") << "\n\n" << QStringList{} << 0 << 0;
    }
    void records() {
        QFETCH(QString, text);
        QFETCH(QStringList, records);
        const ReadResult r = ReadRecords(text);
        QStringList got;
        for (const Record& rec : r.records)
            got << QString::number(rec.line) + ':' + rec.text;
        QCOMPARE(got, records);
        QTEST(r.lineCount, "lineCount");
        QTEST(r.unclosedQuoteLine, "unclosed");
    }

    void fileTypesAndDecoding() {
        QCOMPARE(SeparatorForFileType("CSV (Comma delimited) (*.csv)"), QChar(','));
        QCOMPARE(SeparatorForFileType("CSV (Semicolon delimited) (*.csv)"), QChar(';'));
        QCOMPARE(SeparatorForFileType("Text (Tab delimited) (*.txt)"), QChar('\t'));
        QCOMPARE(SeparatorForFileType("All files (*.*)"), QChar('\t'));

        // The literal is split because a hex escape runs on through hex digits: "\xBFCaf" would
        // swallow the C, the a and the f. EF BB BF is the UTF-8 BOM.
        QCOMPARE(DecodeText(QByteArray("\xEF\xBB\xBF"
                                       "Caf\xC3\xA9")),
                 QString::fromUtf8("Café"));
        // Not UTF-8: the configured code page.
        QVERIFY(Codec8::SetCodePage("CP1252"));
        // In CP1252, E9 is é and 80 is €.
        QCOMPARE(DecodeText(QByteArray("Caf\xE9 \x80")), QString::fromUtf8("Café €"));
    }

    void longLine() {
        // 1,048,576 characters, enough to test a long line and not just the usual short ones.
        const QString big = QString(1 << 20, QLatin1Char('x'));
        const QStringList f = SplitFields(QLatin1Char('"') + big + QStringLiteral(",1"), QLatin1Char(','), 1);
        QCOMPARE(f.size(), 1);
        // No closing quote: the rest of the line less its first and last character.
        QCOMPARE(f.at(0).size(), big.size() + 1);
        QVERIFY(f.at(0).endsWith(QLatin1String("x,")));
    }
};

QTEST_GUILESS_MAIN(TestDelimitedReader)
#include "tst_delimitedreader.moc"
