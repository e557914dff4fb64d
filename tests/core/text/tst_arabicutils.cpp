#include "core/text/ArabicUtils.h"
#include "core/text/Codec8.h"

#include <QtTest>

using namespace ArabicUtils;

namespace {
QString ar(const char* utf8) { return QString::fromUtf8(utf8); }
} // namespace

class TestArabicUtils : public QObject {
    Q_OBJECT

private slots:
    void unitWords() {
        QCOMPARE(UnitWordArabic(1), ar("واحِد"));
        QCOMPARE(UnitWordArabic(2), ar("إثْنان"));
        QCOMPARE(UnitWordArabic(9), ar("تِسعة"));
        for (int n : {0, 10, -1, 100})
            QVERIFY(UnitWordArabic(n).isEmpty());
    }

    void numbers_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("words");
        QTest::newRow("0") << 0 << QString();
        QTest::newRow("7") << 7 << ar("سَبعة");
        QTest::newRow("10") << 10 << ar("عَشْرة");
        QTest::newRow("11") << 11 << ar("أحَد عَشر");
        QTest::newRow("19") << 19 << ar("تِسعة عشر");
        QTest::newRow("20") << 20 << ar("عَشرون");
        QTest::newRow("21") << 21 << ar("واحِد و عَشرون");
        QTest::newRow("99") << 99 << ar("تِسعة و تِسعون");
        QTest::newRow("100") << 100 << ar("مِئة");
        QTest::newRow("101") << 101 << ar("مِئة و واحِد");
        QTest::newRow("212") << 212 << ar("مئتان و اِثنا عشر");
        QTest::newRow("305") << 305 << ar("ثلاث مئة و خَمْسة");
        QTest::newRow("1000") << 1000 << ar("ألف");
        QTest::newRow("1001") << 1001 << ar("ألف و واحِد");
        QTest::newRow("2010") << 2010 << ar("ألفان و عَشْرة");
        QTest::newRow("3000") << 3000 << ar("ثَلاثة أَلاف");
        QTest::newRow("5500") << 5500 << ar("خَمْسة أَلاف و خمس مئة");
        QTest::newRow("9999") << 9999 << ar("تِسعة أَلاف و تسع مئة و تِسعة و تِسعون");
        // Outside the words' range: digits, never a number missing its higher digits.
        QTest::newRow("10000") << 10000 << QStringLiteral("10000");
        QTest::newRow("12345") << 12345 << QStringLiteral("12345");
        QTest::newRow("-3") << -3 << QStringLiteral("-3");
    }
    void numbers() {
        QFETCH(int, n);
        QFETCH(QString, words);
        QCOMPARE(NumberInWordsArabic(n), words);
    }

    // Blanks matter: the dinar word has one on each side, the joiner too, the fils word one before it.
    void amounts_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("zero") << 0.0 << QString();
        QTest::newRow("fils only") << 0.5 << ar("خمس مئة فلس");
        QTest::newRow("one fils") << 0.001 << ar("واحِد فلس");
        QTest::newRow("two blanks before the joiner") << 1.25 << ar("واحِد دينار  و مئتان و خَمسون فلس");
        QTest::newRow("one trailing blank") << 12.0 << ar("اِثنا عشر دينار ");
        QTest::newRow("thousand") << 1000.0 << ar("ألف دينار ");
        QTest::newRow("largest in words") << 9999.999
                                          << ar("تِسعة أَلاف و تسع مئة و تِسعة و تِسعون دينار  و "
                                                "تسع مئة و تِسعة و تِسعون فلس");
        QTest::newRow("fraction not a binary fraction")
            << 12.345 << ar("اِثنا عشر دينار  و ثلاث مئة و خَمْسة و أربَعون فلس");
        // Exact halves of a fils go to the even fils.
        QTest::newRow("half to even, down") << 3.0625 << ar("ثَلاثة دينار  و إثْنان و سِتّون فلس");
        QTest::newRow("half to even, up") << 3.1875 << ar("ثَلاثة دينار  و مِئة و ثَمانية و ثَمانون فلس");
        // Fils that round to a thousand carry a dinar.
        QTest::newRow("carry") << 1.9996 << ar("إثْنان دينار ");
        QTest::newRow("carry into digits") << 9999.9996 << ar("10000 دينار ");
        QTest::newRow("carry from fils only") << 0.9999 << ar("واحِد دينار ");
        // 10,000 dinars and more: digits before the dinar word, the fils still in words.
        QTest::newRow("ten thousand") << 10000.0 << ar("10000 دينار ");
        QTest::newRow("large with fils") << 12345.678 << ar("12345 دينار  و ستّ مئة و ثَمانية و سَبعون فلس");
        QTest::newRow("millions") << 2500000.5 << ar("2500000 دينار  و خمس مئة فلس");
        // Refunds: the word for minus and a blank before the words of the absolute value.
        QTest::newRow("negative") << -12.5 << ar("سالب اِثنا عشر دينار  و خمس مئة فلس");
        QTest::newRow("negative fils only") << -0.25 << ar("سالب مئتان و خَمسون فلس");
        QTest::newRow("negative large") << -15000.0 << ar("سالب 15000 دينار ");
        QTest::newRow("negative rounding to nothing") << -0.0004 << QString();
        QTest::newRow("not a number") << std::nan("") << QString();
    }
    void amounts() {
        QFETCH(double, amount);
        QFETCH(QString, words);
        QCOMPARE(AmountInWordsArabic(amount), words);
    }

    // A bill written as 8-bit text carries the words in Windows-1256, vowel marks included.
    void windows1256Bytes() {
        QCOMPARE(Codec8::Encode(AmountInWordsArabic(1.25), QStringLiteral("CP1256")).toHex(),
                 QByteArray("e6c7cdf6cf20cfede4c7d12020e620e3c6cac7e420e620cef3e3d3e6e420dde1d3"));
        QCOMPARE(Codec8::Encode(AmountInWordsArabic(-9000), QStringLiteral("CP1256")).toHex(),
                 QByteArray("d3c7e1c820caf6d3dac920c3f3e1c7dd20cfede4c7d120"));
    }
};

QTEST_GUILESS_MAIN(TestArabicUtils)
#include "tst_arabicutils.moc"
