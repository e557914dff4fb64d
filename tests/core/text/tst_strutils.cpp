/*
 * Tests agStrUtils helpers: case-sensitive replacement, splitting at the first occurrence of a
 * character, name=value pairs in a string list, and the nth word among delimiter characters.
 */
#include "core/text/StrUtils.h"

#include <QtTest>

using namespace agStrUtils;

class TestStrUtils : public QObject {
    Q_OBJECT
private slots:
    void replaceSubstr() {
        QCOMPARE(ReplaceSubstr(QStringLiteral("a-b-c"), QStringLiteral("-"), QStringLiteral("--")),
                 QStringLiteral("a--b--c"));
        // Replacement is case-sensitive: "b" does not match "B".
        QCOMPARE(ReplaceSubstr(QStringLiteral("a-B"), QStringLiteral("b"), QStringLiteral("x")), QStringLiteral("a-B"));
        // A null search leaves the text unchanged.
        QCOMPARE(ReplaceSubstr(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
    }

    void charSplits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("pair") << "Name=Value"
                              << "Name"
                              << "Value";
        // The split happens at the first '=', so later ones stay in the value.
        QTest::newRow("second = belongs to the value") << "a=b=c"
                                                       << "a"
                                                       << "b=c";
        // Without '=', the whole text is the name and the value is empty.
        QTest::newRow("no = : all is the name") << "plain"
                                                << "plain"
                                                << "";
        QTest::newRow("empty value") << "key="
                                     << "key"
                                     << "";
        QTest::newRow("empty name") << "=v"
                                    << ""
                                    << "v";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void charSplits() {
        QFETCH(QString, text);
        QTEST(TextBeforeChar(text, QLatin1Char('=')), "before");
        QTEST(TextAfterChar(text, QLatin1Char('=')), "after");
        // NameOfPair and ValueOfPair split at '=' just as TextBeforeChar and TextAfterChar do.
        QTEST(NameOfPair(text), "before");
        QTEST(ValueOfPair(text), "after");
    }

    void stripChar() { QCOMPARE(StripChar(QStringLiteral("1 234 567"), QLatin1Char(' ')), QStringLiteral("1234567")); }

    void setPairValue() {
        QStringList lines{QStringLiteral("Alpha=1"), QStringLiteral("beta=2"), QStringLiteral("gamma")};
        // Names are matched without case, and the matched line is rewritten with the name as
        // given, here "BETA".
        SetPairValue(lines, QStringLiteral("BETA"), QStringLiteral("3"));
        QCOMPARE(lines, QStringList({"Alpha=1", "BETA=3", "gamma"}));
        SetPairValue(lines, QStringLiteral("gamma"), QStringLiteral("4")); // a bare name is a name too
        QCOMPARE(lines, QStringList({"Alpha=1", "BETA=3", "gamma=4"}));
        // A name that is not found is appended as "name=", with a null value giving an empty
        // value.
        SetPairValue(lines, QStringLiteral("delta"), QString());
        QCOMPARE(lines, QStringList({"Alpha=1", "BETA=3", "gamma=4", "delta="}));
    }

    void words_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("word");
        // WordStart gives the 1-based position of the nth word, or 0 when there is none. Any
        // character of the delimiter set separates words, and a run of delimiters counts as one.
        QTest::newRow("first") << "one two" << 1 << 1 << "one";
        QTest::newRow("second") << "one two" << 2 << 5 << "two";
        // Leading delimiters are skipped: in "  ,one" the word starts at position 4.
        QTest::newRow("leading delimiters skipped") << "  ,one" << 1 << 4 << "one";
        // The run " ,, " separates just two words, so "b" is the second, at position 6.
        QTest::newRow("runs of delimiters") << "a ,, b" << 2 << 6 << "b";
        QTest::newRow("trailing delimiters make no word") << "a b  " << 3 << 0 << "";
        QTest::newRow("fewer words") << "a" << 2 << 0 << "";
        QTest::newRow("only delimiters") << " , " << 1 << 0 << "";
        // An n below 1 gives position 0 and an empty word.
        QTest::newRow("n below 1") << "a" << 0 << 0 << "";
    }
    void words() {
        QFETCH(QString, text);
        QFETCH(int, n);
        const QString delimiters = QStringLiteral(" ,");
        QTEST(int(WordStart(n, text, delimiters)), "start");
        QTEST(WordAt(n, text, delimiters), "word");
    }
};

QTEST_GUILESS_MAIN(TestStrUtils)
#include "tst_strutils.moc"
