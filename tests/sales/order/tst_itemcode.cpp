/*
 * Checks how the order screen reads typed item codes and list captions. ParseItemCode splits text
 * such as "-2*1001" into a remove flag, a count and a code, and reports a bad count through ok and
 * error. IsLineCaption tells line captions apart from modifier captions.
 */
#include "sales/order/ItemCode.h"

#include <QtTest>

class TestItemCode : public QObject {
    Q_OBJECT

private slots:
    // On failing rows the remove, count and code columns are not checked, so their values only
    // fill the row.
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("countTyped");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("code");
        QTest::newRow("plain code") << QStringLiteral("1001") << true << false << false << 1 << QStringLiteral("1001");
        // A leading plus is dropped and gives the same result as the plain code.
        QTest::newRow("plus equals none")
            << QStringLiteral("+1001") << true << false << false << 1 << QStringLiteral("1001");
        QTest::newRow("count and code") << QStringLiteral("3*1001") << true << false << true << 3
                                        << QStringLiteral("1001");
        QTest::newRow("remove with count")
            << QStringLiteral("-2*1001") << true << true << true << 2 << QStringLiteral("1001");
        QTest::newRow("remove without count")
            << QStringLiteral("-1001") << true << true << false << 1 << QStringLiteral("1001");
        QTest::newRow("blanks trimmed") << QStringLiteral("  4 * 1001  ") << true << false << true << 4
                                        << QStringLiteral("1001");
        QTest::newRow("only first star splits")
            << QStringLiteral("2*ab*c") << true << false << true << 2 << QStringLiteral("ab*c");
        QTest::newRow("empty count") << QStringLiteral("*1001") << false << false << false << 1 << QStringLiteral("");
        QTest::newRow("decimal count") << QStringLiteral("1.5*1001") << false << false << false << 1
                                       << QStringLiteral("");
        QTest::newRow("letters as count")
            << QStringLiteral("x*1001") << false << false << false << 1 << QStringLiteral("");
        // Blank text parses as ok with count 1 and an empty code, so ok alone does not mean a code
        // was given.
        QTest::newRow("empty text") << QStringLiteral("   ") << true << false << false << 1 << QStringLiteral("");
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(bool, remove);
        QFETCH(bool, countTyped);
        QFETCH(int, count);
        QFETCH(QString, code);
        const Order::ItemCodeEntry e = Order::ParseItemCode(text);
        QCOMPARE(e.ok, ok);
        // Ties error to ok: a message is present exactly when the parse failed.
        QCOMPARE(e.error.isEmpty(), ok);
        if (!ok)
            return; // a failed parse must not be acted on; its other fields are not used
        QCOMPARE(e.remove, remove);
        QCOMPARE(e.countTyped, countTyped);
        QCOMPARE(e.count, count);
        QCOMPARE(e.code, code);
    }
    // Lines and modifiers of the lines list told apart by the caption alone.
    void lineCaptions() {
        // A leading space marks a modifier, while a leading tab or an empty caption counts as a
        // line.
        const struct {
            const char* caption;
            bool line;
        } cases[] = {{"Coffee", true},    {"   Milk", false}, {" x", false},
                     {"2 Coffee ", true}, {"", true},         {"\tTab", true}};
        for (const auto& c : cases)
            QVERIFY2(Order::IsLineCaption(QString::fromUtf8(c.caption)) == c.line, c.caption);
    }
    // The message quotes the text that failed as a count, here x.
    void conversionMessageNamesTheCount() { QVERIFY(Order::ParseItemCode("x*1001").error.contains("\"x\"")); }
};

QTEST_GUILESS_MAIN(TestItemCode)
#include "tst_itemcode.moc"
