/*
 * Checks the fixed-point cost arithmetic, where a cost is a whole count of ten-thousandths
 * ("12.3456" is 123456 units) with at most 14 integer digits. Text is parsed exactly and rounded
 * half to even on every digit past the fourth place, and doubles are rounded as their shortest
 * decimal text. Quotients also round half to even, and CostInRange refuses values the column
 * cannot hold. The CostText/CostDouble pair must read back exactly as the text.
 */
#include "backoffice/inventory/CostMath.h"

#include <QtTest>

using namespace Inventory;

class TestCostMath : public QObject {
    Q_OBJECT
private slots:
    void parsesDecimalTextExactly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("units");
        QTest::newRow("four places") << "12.3456" << qint64(123456);
        QTest::newRow("smallest negative") << "-0.0001" << qint64(-1);
        QTest::newRow("largest") << "99999999999999.9999" << qint64(999999999999999999LL);
        QTest::newRow("whole") << "5" << qint64(50000);
        QTest::newRow("driver text") << "2.6750" << qint64(26750);
        // 1.00005 is exactly 10000.5 units, which goes to the even 10000; 2.00015 is 20001.5,
        // which goes to 20002.
        QTest::newRow("half down to even") << "1.00005" << qint64(10000);
        QTest::newRow("half up to even") << "2.00015" << qint64(20002);
        QTest::newRow("above half") << "1.000050001" << qint64(10001);
        QTest::newRow("below the last place") << "0.00004" << qint64(0);
        // The digits far past the fifth decimal tip an apparent half up to 1 unit, so rounding
        // looks at the whole tail.
        QTest::newRow("far below, just over half") << "0.0000500000000001" << qint64(1);
        QTest::newRow("exponent") << "1.5e-3" << qint64(15);
        // An exponent scales before conversion: 2e+5 is 200000 × 10000 units.
        QTest::newRow("big exponent") << "2e+5" << qint64(2000000000);
        QTest::newRow("negative half to even") << "-0.00025" << qint64(-2);
    }
    void parsesDecimalTextExactly() {
        QFETCH(QString, text);
        QFETCH(qint64, units);
        const QByteArray t = text.toLatin1();
        // Seeded with -99, so a parse that claimed success without writing a value would fail the
        // comparison.
        CostUnits got = -99;
        QVERIFY(ParseCostText(std::string_view(t.constData(), size_t(t.size())), &got));
        QCOMPARE(got, units);
    }

    void refusesWhatIsNoCost_data() {
        QTest::addColumn<QString>("text");
        // "100000000000000" has one integer digit more than the 14 allowed; "1e20" overflows in
        // the same way.
        for (const char* t : {"", "-", ".", "abc", "1.2.3", "1e", "100000000000000", "1e20"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void refusesWhatIsNoCost() {
        QFETCH(QString, text);
        const QByteArray t = text.toLatin1();
        CostUnits got = 0;
        QVERIFY(!ParseCostText(std::string_view(t.constData(), size_t(t.size())), &got));
    }

    void roundsDoublesAsTheirShortestDecimal_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.675 kept") << 2.675 << "2.6750";
        // 1.00005 as a double is not exactly a half, but its shortest decimal text is, so it
        // rounds to the even 1.0000.
        QTest::newRow("1.00005 half to even") << 1.00005 << "1.0000";
        QTest::newRow("2.00015 half to even") << 2.00015 << "2.0002";
        QTest::newRow("one third") << 1.0 / 3.0 << "0.3333";
        QTest::newRow("ten sixths") << 10.0 / 6.0 << "1.6667";
        QTest::newRow("negative") << -0.0001 << "-0.0001";
        QTest::newRow("large") << 99999999.9999 << "99999999.9999";
        QTest::newRow("tiny") << 1e-20 << "0.0000";
    }
    void roundsDoublesAsTheirShortestDecimal() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(CostText(RoundCost(value)), text);
        // What is stored reads back as the same double the engine returns.
        QCOMPARE(CostDouble(RoundCost(value)), text.toDouble());
    }

    void quotientRoundsHalvesToEven() {
        // 20003 / 2 = 10001.5 goes to the even 10002, and 20005 / 2 = 10002.5 also gives 10002.
        QCOMPARE(RoundCostQuotient(20003.0L, 2.0L), 10002); // 1.00015
        QCOMPARE(RoundCostQuotient(20005.0L, 2.0L), 10002); // 1.00025
        // 31.0000 is 310000 units; divided by 12 that is 25833.33, so 25833, which is 2.5833.
        QCOMPARE(RoundCostQuotient(310000.0L, 12.0L), 25833); // (10 x 2.50 + 2 x 3.00) / 12
        QCOMPARE(RoundCostQuotient(-5.0L, 2.0L), -2);
    }

    void rangeOfTheColumn() {
        // Fourteen integer digits fit, 1e15 needs fifteen, and NaN and infinities are refused
        // outright.
        QVERIFY(CostInRange(99999999999999.0));
        QVERIFY(!CostInRange(1e15));
        QVERIFY(!CostInRange(qQNaN()));
        QVERIFY(!CostInRange(qInf()));
    }
};

QTEST_GUILESS_MAIN(TestCostMath)
#include "tst_costmath.moc"
