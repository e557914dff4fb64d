/*
 * Tests a base-N codec: Base64Encode and Base64Decode for standard base64, and the generic Encode
 * and Decode, which take an alphabet and a bit width per character. Each encode row is decoded
 * again, so every row is a round trip. Further rows fix where decoding stops and what happens to
 * leftover bits. A seeded random run compares the output with Qt's own toBase64 and also decodes
 * it after line breaks are inserted.
 */
#include "core/text/CodeBaseX.h"

#include <QRandomGenerator>
#include <QtTest>

class TestCodeBaseX : public QObject {
    Q_OBJECT
private slots:
    void encode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("three bytes") << QByteArray("abc") << QByteArray("YWJj");
        QTest::newRow("two bytes") << QByteArray("ab") << QByteArray("YWI=");
        QTest::newRow("one byte") << QByteArray("a") << QByteArray("YQ==");
        QTest::newRow("none") << QByteArray() << QByteArray();
        // The length 4 is passed because the embedded NUL would otherwise end the literal. FF FE
        // 00 splits into 6-bit values 63, 63, 56 and 0, giving "//4A". 80 alone gives 32 and 0, so
        // "gA" followed by two pad characters.
        QTest::newRow("high bytes") << QByteArray("\xFF\xFE\x00\x80", 4) << QByteArray("//4AgA==");
    }
    void encode() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        QCOMPARE(CodeBaseX::Base64Encode(bytes), text);
        QCOMPARE(CodeBaseX::Base64Decode(text), bytes);
    }

    // Everything from the first character outside the alphabet on is ignored; line breaks are skipped.
    void decodeStopRule_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("padding ends it") << QByteArray("YQ==xyz") << QByteArray("a");
        QTest::newRow("blank ends it") << QByteArray("YWJj YWJj") << QByteArray("abc");
        // "YW" carries 12 bits, 011000 010110. The first 8 bits, 01100001, give 'a' and the other
        // 4 bits are dropped. Decoding then stops at '*'.
        QTest::newRow("partial group kept") << QByteArray("YWJjYW*Jj") << QByteArray("abca");
        QTest::newRow("CR LF skipped") << QByteArray("YW\r\nJj\nYW\rI=") << QByteArray("abcab");
        // A lone 'Y' holds only 6 bits, which is less than a byte, so nothing is added after
        // "abc".
        QTest::newRow("leftover bits dropped") << QByteArray("YWJjY") << QByteArray("abc");
        QTest::newRow("first character foreign") << QByteArray("-YWJj") << QByteArray();
    }
    void decodeStopRule() {
        QFETCH(QByteArray, text);
        QTEST(CodeBaseX::Base64Decode(text), "bytes");
    }

    void matchesStandardBase64AndSurvivesLineBreaks() {
        // The fixed seed makes any failure repeat. Lengths 0 to 199 cover every remainder of the
        // length modulo 3, so each padding case is tested.
        QRandomGenerator rng(12345);
        for (int n = 0; n < 200; ++n) {
            QByteArray bytes(n, Qt::Uninitialized);
            for (char& c : bytes)
                c = char(rng.bounded(256));
            const QByteArray text = CodeBaseX::Base64Encode(bytes);
            QCOMPARE(text, bytes.toBase64());
            QCOMPARE(CodeBaseX::Base64Decode(text), bytes);
            QByteArray broken;
            // Each 76-character line gets CR LF, the last line too, so the decoder has to skip a
            // trailing break.
            for (qsizetype i = 0; i < text.size(); i += 76)
                broken += text.mid(i, 76) + "\r\n";
            QCOMPARE(CodeBaseX::Base64Decode(broken), bytes);
        }
    }

    // The generic codec with other widths: base32 (RFC 4648 test vector) and base16.
    void otherAlphabets() {
        const QByteArray b32("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
        // 48 bits at 5 bits per character need 10 characters, and '=' pads them to 16, a multiple
        // of the last argument, 8. With hex that argument is 0 and no padding is added.
        QCOMPARE(CodeBaseX::Encode("foobar", b32, 5, 8), QByteArray("MZXW6YTBOI======"));
        QCOMPARE(CodeBaseX::Decode("MZXW6YTBOI======", b32, 5), QByteArray("foobar"));
        const QByteArray hex("0123456789ABCDEF");
        QCOMPARE(CodeBaseX::Encode("\x01\xAB\xFF", hex, 4, 0), QByteArray("01ABFF"));
        QCOMPARE(CodeBaseX::Decode("01ABFF", hex, 4), QByteArray("\x01\xAB\xFF"));
    }
};

QTEST_GUILESS_MAIN(TestCodeBaseX)
#include "tst_codebasex.moc"
