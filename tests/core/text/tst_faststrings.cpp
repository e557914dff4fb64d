/*
 * Checks the FastStrings1 replace and find routines against expected tables, against a plain
 * reference written here, and against QString::replace. Each ReplaceAll row is also run through
 * ReplaceAllInPlace, and both must give the same result. Other tests check that the in-place form
 * leaves other holders of the same buffer unchanged, that long results built over repeated calls
 * stay independent, and that a replacement or search sharing the target still works. FindText and
 * FindTextNoCase take explicit lengths and a 1-based start, and return a 1-based position, or 0
 * when nothing is found.
 */
#include "core/text/FastStrings.h"

#include <QtTest>

using namespace FastStrings1;

class TestFastStrings : public QObject {
    Q_OBJECT

    // The plain definition, character by character, to hold the fast path against.
    static QString reference(const QString& s, const QString& search, const QString& rep, bool cs) {
        // Without case, any code up to 0xFF loses bit 0x20. So 'a' (0x61) meets 'A' (0x41), 0xE9
        // meets 0xC9, and '@' (0x40) meets '`' (0x60). Anything above 0xFF is compared exactly.
        auto fold = [cs](QChar c) { return !cs && c.unicode() <= 0xFF ? QChar(c.unicode() & ~0x20) : c; };
        QString out;
        qsizetype i = 0;
        while (i < s.size()) {
            // A match needs the whole search to fit before the end of s. Every search the random
            // test passes here has at least one character.
            bool match = i + search.size() <= s.size();
            for (qsizetype k = 0; match && k < search.size(); ++k)
                match = fold(s.at(i + k)) == fold(search.at(k));
            // A match consumes the whole search, so matches never overlap. The replacement goes
            // into out and is never scanned again. For example, "aaaaa" with "aa" gives "b", "b",
            // then the leftover "a".
            if (match) {
                out += rep;
                i += search.size();
            } else {
                out += s.at(i++);
            }
        }
        return out;
    }

private slots:
    void replaceAll_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tag in both cases removed") << "a<TOTAL>b<total>c<Total>"
                                                   << "<total>"
                                                   << "" << false << "abc";
        QTest::newRow("case-sensitive keeps other case") << "<Name> <NAME>"
                                                         << "<Name>"
                                                         << "Bob" << true << "Bob <NAME>";
        QTest::newRow("no overlap, left to right") << "aaaa"
                                                   << "aa"
                                                   << "b" << true << "bb";
        QTest::newRow("odd run leaves a tail") << "aaaaa"
                                               << "aa"
                                               << "b" << true << "bba";
        QTest::newRow("inserted text not searched again") << "xax"
                                                          << "a"
                                                          << "aa" << true << "xaax";
        QTest::newRow("replacement holds the search") << "<a><a>"
                                                      << "<a>"
                                                      << "<a><a>" << false << "<a><a><a><a>";
        QTest::newRow("match at both ends") << "ab--ab"
                                            << "ab"
                                            << "X" << true << "X--X";
        QTest::newRow("whole text") << "abc"
                                    << "ABC"
                                    << "z" << false << "z";
        QTest::newRow("search longer than text") << "ab"
                                                 << "abc"
                                                 << "z" << false << "ab";
        QTest::newRow("no match") << "hello"
                                  << "xyz"
                                  << "z" << false << "hello";
        QTest::newRow("empty source") << ""
                                      << "a"
                                      << "b" << true << "";
        QTest::newRow("empty search returns source") << "abc"
                                                     << ""
                                                     << "X" << true << "abc";
        QTest::newRow("empty search, no case") << "abc"
                                               << ""
                                               << "X" << false << "abc";
        // '@' and '`' differ only in bit 0x20, so the reference fold pairs them as well.
        QTest::newRow("at sign pairs with backquote") << "a@b`c"
                                                      << "`"
                                                      << "-" << false << "a-b-c";
        // U+00E9 and U+00C9 differ by 0x20 and lie below U+0100, so they fold together like ASCII
        // letters.
        QTest::newRow("Latin-1 letters pair") << "caf\u00e9 CAF\u00c9"
                                              << "caf\u00c9"
                                              << "x" << false << "x x";
        QTest::newRow("above U+00FF compares exactly") << "\u0430\u0410"
                                                       << "\u0410"
                                                       << "x" << false << "\u0430x";
        // U+0120 and U+0100 differ only in bit 0x20, but both lie above 0xFF, so they are compared
        // exactly and stay distinct.
        QTest::newRow("U+0120 is not U+0100") << "\u0120\u0100"
                                              << "\u0100"
                                              << "x" << false << "\u0120x";
        QTest::newRow("single character, no case") << "aAbB"
                                                   << "A"
                                                   << "" << false << "bB";
        QTest::newRow("single character, exact") << "aAbA"
                                                 << "A"
                                                 << "z" << true << "azbz";
        QTest::newRow("shrinking replacement") << "<long-tag> <long-tag>"
                                               << "<long-tag>"
                                               << "1" << true << "1 1";
    }
    void replaceAll() {
        QFETCH(QString, source);
        QFETCH(QString, search);
        QFETCH(QString, replacement);
        QFETCH(bool, caseSensitive);
        QTEST(ReplaceAll(source, search, replacement, caseSensitive), "expected");
        // Copies the source so that the in-place form runs on the same row and must reach the same
        // expected text.
        QString inPlace = source;
        ReplaceAllInPlace(inPlace, search, replacement, caseSensitive);
        QTEST(inPlace, "expected");
    }

    // Random texts over a small alphabet make many near-matches, where skip tables go wrong.
    void replaceAllMatchesTheDefinition() {
        // A fixed seed draws the same texts on every run, so a failing round repeats exactly.
        QRandomGenerator rng(1175);
        // The alphabet holds case pairs, the '@'/'`' pair and a Latin-1 pair, which all fold
        // together without case. It also holds U+0101 and U+0121, which never fold.
        const QString alphabet = QStringLiteral("aAbB<>@`\u00e9\u00c9\u0101\u0121");
        auto randomText = [&](int length) {
            QString s;
            for (int i = 0; i < length; ++i)
                s += alphabet.at(rng.bounded(alphabet.size()));
            return s;
        };
        for (int round = 0; round < 4000; ++round) {
            // Every fifth round uses a source of up to 1199 characters. The other rounds use up to
            // 299.
            const QString source = randomText(rng.bounded(round % 5 == 0 ? 1200 : 300));
            QString search = randomText(1 + rng.bounded(6));
            if (round % 3 == 0 && source.size() > 1) { // a piece of the source, up to past 255 characters
                // at lies in 0..size-2, and the length runs from 1 to min(300, size-at). So the
                // search is always a real piece of the source, always at least one character, and
                // can be longer than 255 characters.
                const int at = rng.bounded(int(source.size()) - 1);
                search = source.mid(at, 1 + rng.bounded(std::min<int>(300, int(source.size()) - at)));
            }
            // The replacement has 0 to 3 characters, so some rounds delete every match.
            const QString rep = randomText(rng.bounded(4));
            const bool cs = round % 2 == 0;
            const QString expected = reference(source, search, rep, cs);
            QCOMPARE(ReplaceAll(source, search, rep, cs), expected);
            // Built from the raw characters, so it has its own buffer that shares nothing with
            // source.
            QString own(source.constData(), source.size()); // a buffer of its own: rewritten in place
            ReplaceAllInPlace(own, search, rep, cs);
            QCOMPARE(own, expected);
        }
    }

    // text and copy share one buffer. The in-place rewrite grows the text, from 3 characters per
    // match to 12, and copy must still read as the original.
    void inPlaceKeepsSharedCopiesIntact() {
        const QString original = QStringLiteral("<a> and <a> and <a>");
        QString text(original.constData(), original.size());
        const QString copy = text; // shares the buffer: must not see the change
        ReplaceAllInPlace(text, QStringLiteral("<a>"), QStringLiteral("longer value"), true);
        QCOMPARE(copy, original);
        QCOMPARE(text, QStringLiteral("longer value and longer value and longer value"));

        // Repeated growth over one text, as tag after tag of a template is filled in.
        QString tpl = QStringLiteral("<x><y>").repeated(3000);
        // Gives tpl its own buffer before the first in-place call.
        tpl.detach();
        // Without case, "<X>" matches each "<x>" in the text.
        ReplaceAllInPlace(tpl, QStringLiteral("<X>"), QStringLiteral("[first value]"), false);
        ReplaceAllInPlace(tpl, QStringLiteral("<y>"), QStringLiteral("[second value]"), true);
        QCOMPARE(tpl, QStringLiteral("[first value][second value]").repeated(3000));
        // An empty replacement deletes every "[first value]" and leaves only the second values.
        ReplaceAllInPlace(tpl, QStringLiteral("[first value]"), QString(), true);
        QCOMPARE(tpl, QStringLiteral("[second value]").repeated(3000));
    }

    // Long results may be written into a buffer left by an earlier call: filling a template tag
    // by tag must give what QString::replace gives, and no text anybody still holds may change.
    void longTextsStayIndependent() {
        QString text;
        for (int i = 0; i < 6000; ++i)
            text += QStringLiteral("line %1 <A%2> <b%3>\n").arg(i).arg(i % 7).arg(i % 5);
        // 6000 lines make well over 64K characters, so the results are long texts.
        QVERIFY(text.size() > 64 * 1024);
        text.detach();
        QString expected = text;
        QList<QPair<QString, QString>> kept; // (held text, deep copy of it)
        for (int round = 0; round < 12; ++round) {
            const bool cs = round % 2 == 0;
            // Even rounds search case-sensitively for "<An>". Odd rounds search without case for
            // "<Bn>", which matches the lowercase "<bn>" in the text.
            const QString tag = cs ? QStringLiteral("<A%1>").arg(round % 7) : QStringLiteral("<B%1>").arg(round % 5);
            const QString value =
                round % 3 == 0 ? QString() : QStringLiteral("value-%1").arg(round).repeated(round % 4);
            // QString::replace with the same case rule builds the expected text independently.
            expected.replace(tag, value, cs ? Qt::CaseSensitive : Qt::CaseInsensitive);
            // Rounds 1, 5 and 9 keep the text from before the call, together with a deep copy.
            // Each held text must still equal its copy at the end, after later results may have
            // reused buffers.
            if (round % 4 == 1)
                kept.append({text, QString(text.constData(), text.size())});
            text = ReplaceAll(text, tag, value, cs);
            QCOMPARE(text, expected);
        }
        for (const auto& [held, copy] : kept)
            QCOMPARE(held, copy);
    }

    void replacementMayBeTheTextItself() {
        QString text(QStringLiteral("ab").constData(), 2);
        // The replacement is the text itself. The result "abb" shows that the value before the
        // rewrite is used: "a" becomes "ab", followed by "b".
        ReplaceAllInPlace(text, QStringLiteral("a"), text, true);
        QCOMPARE(text, QStringLiteral("abb"));
        QString same(QStringLiteral("xyx").constData(), 3);
        // The search "x" comes from the text being rewritten, and both x's still become "--".
        ReplaceAllInPlace(same, same.left(1), QStringLiteral("--"), true);
        QCOMPARE(same, QStringLiteral("--y--"));
    }

    void findText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("textLen");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("searchLen");
        QTest::addColumn<int>("exact");
        QTest::addColumn<int>("noCase");
        QTest::newRow("first") << "abcABC"
                               << "bc" << 6 << 1 << 2 << 2 << 2;
        // From position 3 the text is "cABC". The exact "bc" is not found, giving 0, while without
        // case it is found at 5.
        QTest::newRow("from start position") << "abcABC"
                                             << "bc" << 6 << 3 << 2 << 0 << 5;
        QTest::newRow("start at the match") << "abcabc"
                                            << "abc" << 6 << 4 << 3 << 4 << 4;
        // From position 5 only two characters remain, fewer than the three of "abc", so both
        // searches give 0.
        QTest::newRow("does not fit after start") << "abcabc"
                                                  << "abc" << 6 << 5 << 3 << 0 << 0;
        // A text length of 3 limits the text to "abc". "ca" would cover positions 3 and 4, so it
        // is not found.
        QTest::newRow("text length cuts the text") << "abcabc"
                                                   << "ca" << 3 << 1 << 2 << 0 << 0;
        // A search length of 2 uses "AB" only, which sits at position 4.
        QTest::newRow("search length cuts the search") << "xyzABx"
                                                       << "ABC" << 6 << 1 << 2 << 4 << 4;
        // Lengths beyond the strings act as the real lengths: "c" is still found at 3.
        QTest::newRow("lengths beyond the strings") << "abc"
                                                    << "c" << 99 << 1 << 9 << 3 << 3;
        QTest::newRow("start below 1 counts as 1") << "abc"
                                                   << "a" << 3 << 0 << 1 << 1 << 1;
        // An empty search finds nothing and gives 0.
        QTest::newRow("empty search") << "abc"
                                      << "" << 3 << 1 << 0 << 0 << 0;
        QTest::newRow("empty text") << ""
                                    << "a" << 0 << 1 << 1 << 0 << 0;
    }
    void findText() {
        QFETCH(QString, text);
        QFETCH(QString, search);
        QFETCH(int, textLen);
        QFETCH(int, start);
        QFETCH(int, searchLen);
        QFETCH(int, exact);
        QFETCH(int, noCase);
        QCOMPARE(int(FindText(text, search, textLen, start, searchLen)), exact);
        QCOMPARE(int(FindTextNoCase(text, search, textLen, start, searchLen)), noCase);
    }

    void findTextFromUsesWholeLengths() {
        // FindTextFrom takes the whole lengths itself. Starting at 2 skips the first "<a>" and
        // finds the second at 7. "<A>" gives 0, so the search is exact.
        QCOMPARE(FindTextFrom(QStringLiteral("<a><b><a>"), QStringLiteral("<a>"), 2), 7);
        QCOMPARE(FindTextFrom(QStringLiteral("<a><b><a>"), QStringLiteral("<A>"), 1), 0);
    }
};

QTEST_GUILESS_MAIN(TestFastStrings)
#include "tst_faststrings.moc"
