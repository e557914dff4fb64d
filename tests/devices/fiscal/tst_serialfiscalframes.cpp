// The QPrint and SUP-80 frames on their own, against vectors worked out apart from this code (a
// bitwise CRC-16 and a byte sum written separately) and the published check value of this CRC.

#include "devices/fiscal/SerialFiscalFrames.h"

#include <QtTest>

using namespace SerialFiscalFrames;

namespace {
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
const QByteArray kFsB(1, char(0x1C));
} // namespace

class TestSerialFiscalFrames : public QObject {
    Q_OBJECT
private slots:
    // The CRC of the Modbus kind: "123456789" gives 4B37; nothing gives the start value.
    void crc_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("crc");
        QTest::newRow("check value") << QByteArray("123456789") << 0x4B37;
        QTest::newRow("empty") << QByteArray() << 0xFFFF;
        QTest::newRow("F2;1") << QByteArray("F2;1") << 0x4766;
        QTest::newRow("doubled 10") << Hex("41 10 10 42") << 0x2C98;
    }
    void crc() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, crc);
        QCOMPARE(int(Crc16A001(bytes)), crc);
    }

    // Whole QPrint frames: the markers, every 10 of the command doubled, the CRC over the doubled form
    // high byte first, and a CRC byte that happens to be 10 is not doubled.
    void qprintFrame_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("open") << QByteArray("F2;1") << Hex("10 02 46 32 3b 31 10 03 47 66");
        QTest::newRow("z report") << QByteArray("F3;1") << Hex("10 02 46 33 3b 31 10 03 87 37");
        QTest::newRow("tender") << QByteArray("F2;2;4000;;\"Cash\"")
                                << Hex("10 02 46 32 3b 32 3b 34 30 30 30 3b 3b 22 43 61 73 68 22 10 03 4c f4");
        QTest::newRow("sale") << QByteArray("F2;3;\"Tea\";125;2;3")
                              << Hex("10 02 46 32 3b 33 3b 22 54 65 61 22 3b 31 32 35 3b 32 3b 33 10 03 9d 4a");
        QTest::newRow("10 inside") << Hex("41 10 42") << Hex("10 02 41 10 10 42 10 03 2c 98");
        QTest::newRow("only 10") << Hex("10") << Hex("10 02 10 10 10 03 bc 0d");
        QTest::newRow("check digits") << QByteArray("123456789") << Hex("10 02 31 32 33 34 35 36 37 38 39 10 03 4b 37");
    }
    void qprintFrame() {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, frame);
        QCOMPARE(QPrintFrame(command).toHex(' '), frame.toHex(' '));
    }
    void doubling() {
        QCOMPARE(DoubleDle(Hex("10 10 00 10")), Hex("10 10 10 10 00 10 10"));
        QCOMPARE(DoubleDle(QByteArray("abc")), QByteArray("abc"));
    }

    // Whole SUP-80 frames: sum from the 02 through the 03, four upper-case digits with leading zeros,
    // kept in 16 bits.
    void sup80Frame_data() {
        QTest::addColumn<int>("sequence");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("sum 87") << 33 << QByteArray("a")
                                << QByteArray("\x02!a\x03"
                                              "0087");
        QTest::newRow("open") << 33 << QByteArray("@") + kFsB.repeated(9)
                              << QByteArray("\x02!@") + kFsB.repeated(9) +
                                     QByteArray("\x03"
                                                "0162");
        QTest::newRow("close") << 34 << QByteArray("E") + kFsB
                               << QByteArray("\x02\"E") + kFsB +
                                      "\x03"
                                      "0088";
        QTest::newRow("subtotal") << 33 << QByteArray("C") + kFsB + kFs
                                  << QByteArray("\x02!C") + kFsB + kFsB +
                                         "\x03"
                                         "00A1";
        QTest::newRow("x report") << 127 << QByteArray("9") + kFsB + "X" + kFsB + "P"
                                  << QByteArray("\x02\x7f"
                                                "9") +
                                         kFsB + "X" + kFsB +
                                         "P\x03"
                                         "019D";
        QTest::newRow("tender") << 40 << QByteArray("D") + kFsB + kFsB + "4000" + kFsB + "T"
                                << QByteArray("\x02(D") + kFsB + kFsB + "4000" + kFsB +
                                       "T\x03"
                                       "01DD";
        QTest::newRow("16 bits") << 33 << QByteArray(300, char(0xFF))
                                 << QByteArray("\x02!") + QByteArray(300, char(0xFF)) +
                                        "\x03"
                                        "2AFA";
    }
    void sup80Frame() {
        QFETCH(int, sequence);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, frame);
        QCOMPARE(Sup80Frame(quint8(sequence), command).toHex(' '), frame.toHex(' '));
    }

    // From the start value 32 the frames carry 33 ... 127, then 32 (the 96th), then 33 again.
    void sup80Sequence() {
        quint8 s = kSup80FirstSequence;
        QList<int> seen;
        for (int i = 0; i < 97; ++i)
            seen << (s = NextSup80Sequence(s));
        QCOMPARE(seen.first(), 33);
        QCOMPARE(seen.at(94), 127);
        QCOMPARE(seen.at(95), 32);
        QCOMPARE(seen.at(96), 33);
    }
};

QTEST_APPLESS_MAIN(TestSerialFiscalFrames)
#include "tst_serialfiscalframes.moc"
