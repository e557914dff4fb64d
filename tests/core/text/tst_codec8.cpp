/*
 * Tests an 8-bit code page codec that converts between QString and bytes. Encode and Decode take
 * either a named code page or, when none is given, the program code page set by SetCodePage.
 * Characters the page lacks become '?' in both directions, and an unknown page name still passes
 * ASCII through. The remaining tests cover a full 256-byte round trip, long input, and runs of
 * undefined bytes at each offset.
 */
#include "core/text/Codec8.h"

#include <QtTest>

class TestCodec8 : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function. programCodePage expects CP1252 at its start, and a test that
    // changes the program code page must not leak that change into the tests run after it.
    void cleanup() { Codec8::SetCodePage(QStringLiteral("CP1252")); }

    void encode_data() {
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << "CP1252"
                               << "Total 12.50" << QByteArray("Total 12.50");
        QTest::newRow("euro and accents")
            << "CP1252" << QString::fromUtf8("\u20ac caf\u00e9") << QByteArray("\x80 caf\xe9");
        QTest::newRow("unmappable become ?") << "CP1252" << QString::fromUtf8("a\u0627b\u4e2d") << QByteArray("a?b?");
        // The emoji is two QChars, a surrogate pair, yet it yields a single '?' and not two.
        QTest::newRow("outside the BMP is one ?") << "CP1252" << QString::fromUtf8("x\U0001F600y") << QByteArray("x?y");
        QTest::newRow("Arabic") << "CP1256" << QString::fromUtf8("\u0627\u0644 1") << QByteArray("\xc7\xe1 1");
        QTest::newRow("Cyrillic") << "CP1251" << QString::fromUtf8("\u0414\u0430") << QByteArray("\xc4\xe0");
        QTest::newRow("lower case name") << "cp1252" << QString::fromUtf8("\u00e9") << QByteArray("\xe9");
        // With an unknown page 'a' still maps to itself, while é has no byte and becomes '?'.
        QTest::newRow("unknown code page keeps ASCII") << "CP99999" << QString::fromUtf8("a\u00e9") << QByteArray("a?");
        QTest::newRow("empty") << "CP1252"
                               << "" << QByteArray();
    }
    void encode() {
        QFETCH(QString, codePage);
        QFETCH(QString, text);
        QTEST(Codec8::Encode(text, codePage), "bytes");
    }

    void decode_data() {
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("CP1252") << "CP1252" << QByteArray("\x80 caf\xe9") << QString::fromUtf8("\u20ac caf\u00e9");
        // 0x81 has no character in CP1252, so decoding turns it into '?'.
        QTest::newRow("undefined byte becomes ?") << "CP1252" << QByteArray("a\x81z") << "a?z";
        QTest::newRow("CP1256") << "CP1256" << QByteArray("\xc7\xe1") << QString::fromUtf8("\u0627\u0644");
        // The length 3 is passed so that the NUL does not end the literal. The decoded string
        // keeps U+0000 as an ordinary character.
        QTest::newRow("NUL kept") << "CP1252" << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + "b");
        QTest::newRow("unknown code page keeps ASCII") << "XX" << QByteArray("a\xe9") << "a?";
    }
    void decode() {
        QFETCH(QString, codePage);
        QFETCH(QByteArray, bytes);
        QTEST(Codec8::Decode(bytes, codePage), "text");
    }

    void everyMappableCharacterRoundTrips() {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = Codec8::Decode(all, QStringLiteral("CP1256"));
        // 256 characters means one per byte, none dropped or merged, which the encode back to the
        // same bytes then confirms.
        QCOMPARE(text.size(), 256); // CP1256 defines every byte
        QCOMPARE(Codec8::Encode(text, QStringLiteral("CP1256")), all);
    }

    void longTextGrowsTheBuffer() {
        // 100,000 characters, alternating mappable and unmappable, must give exactly 100,000
        // bytes.
        const QString text = QString::fromUtf8("\u00e9\u4e2d").repeated(50000);
        const QByteArray bytes = Codec8::Encode(text, QStringLiteral("CP1252"));
        QCOMPARE(bytes, QByteArray("\xe9?").repeated(50000));
    }

    // A byte the code page lacks, met just as the output buffer is full, must still get its "?" (it
    // was written past the buffer's end). Every length of text before the run meets that point once.
    void undefinedBytesAtEveryBufferFill() {
        for (int plain = 0; plain <= 300; ++plain) {
            // A run of 1 fits before the fill point, 2 can straddle it, and 40 runs well past it.
            for (const int run : {1, 2, 40}) {
                const QByteArray bytes = QByteArray(plain, 'a') + QByteArray(run, '\x81');
                const QString expected = QString(plain, QLatin1Char('a')) + QString(run, QLatin1Char('?'));
                QVERIFY2(Codec8::Decode(bytes, QStringLiteral("CP1252")) == expected,
                         qPrintable(QStringLiteral("%1 + %2").arg(plain).arg(run)));
            }
        }
    }

    void programCodePage() {
        QCOMPARE(Codec8::CodePage(), QStringLiteral("CP1252"));
        QCOMPARE(Codec8::Encode(QString::fromUtf8("\u0627")), QByteArray("?"));
        QVERIFY(Codec8::SetCodePage(QStringLiteral("CP1256")));
        QCOMPARE(Codec8::CodePage(), QStringLiteral("CP1256"));
        QCOMPARE(Codec8::Encode(QString::fromUtf8("\u0627")), QByteArray("\xc7"));
        QCOMPARE(Codec8::Decode(QByteArray("\xc7")), QString::fromUtf8("\u0627"));

        // An unknown name returns false and is not stored.
        QVERIFY(!Codec8::SetCodePage(QStringLiteral("NO-SUCH-PAGE")));
        QCOMPARE(Codec8::CodePage(), QStringLiteral("CP1256")); // refused: unchanged
        // An empty name is accepted and restores CP1252, unlike an unknown name.
        QVERIFY(Codec8::SetCodePage(QString()));
        QCOMPARE(Codec8::CodePage(), QStringLiteral("CP1252"));
        QVERIFY(Codec8::IsKnownCodePage(QStringLiteral("CP866")));
        // The empty name is not a known page, even though SetCodePage accepts it as a reset.
        QVERIFY(!Codec8::IsKnownCodePage(QString()));
    }
};

QTEST_GUILESS_MAIN(TestCodec8)
#include "tst_codec8.moc"
