/*
 * Checks Db::EscapeLike against a table of rows, each pairing an input with the exact string
 * expected back. Percent, underscore and backslash each gain a leading backslash, while other
 * characters, a quote included, and an empty input come back unchanged.
 */
#include "core/db/LikePattern.h"

#include <QtTest>

class TestLikePattern : public QObject {
    Q_OBJECT

private slots:
    void escape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("cola") << QStringLiteral("cola");
        QTest::newRow("percent") << QStringLiteral("50%") << QStringLiteral("50\\%");
        QTest::newRow("underscore") << QStringLiteral("a_b") << QStringLiteral("a\\_b");
        // In C++ source "a\\b" is a single backslash, so the expected "a\\\\b" holds two: the
        // escape character is itself escaped.
        QTest::newRow("escape char itself") << QStringLiteral("a\\b") << QStringLiteral("a\\\\b");
        QTest::newRow("quote untouched (bound anyway)") << QStringLiteral("o'k") << QStringLiteral("o'k");
        QTest::newRow("empty") << QString() << QString();
    }
    void escape() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Db::EscapeLike(text), expected);
    }
};

QTEST_GUILESS_MAIN(TestLikePattern)
#include "tst_likepattern.moc"
