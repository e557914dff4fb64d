#include "devices/callerid/CallerIDParsers.h"

#include <QtTest>

using CallerID::FixedColumnParser;
using CallerID::ModemParser;

namespace {

QStringList texts(const CallerID::Calls& calls) {
    QStringList out;
    for (const auto& c : calls)
        out << c.Phone + QLatin1Char('|') + c.Name;
    return out;
}

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// A binary multiple-data message: 80h, the length, the parameters; then the check byte the line adds.
QByteArray message(const QList<QPair<int, QByteArray>>& parameters, char check = char(0x5a)) {
    QByteArray body;
    for (const auto& [type, data] : parameters)
        body += bytes({type, int(data.size())}) + data;
    return bytes({0x80, int(body.size())}) + body + check;
}

// A message that lost everything after its date and time parameter: it still waits for 29 bytes.
QByteArray damaged() { return message({{1, "12130805"}, {2, "5551234567"}, {7, "JOHN DOE SMITHS"}}).left(12); }

// One line of the fixed-column unit: 32 characters before the number, the number in 33-46, a blank,
// the name in 48-61, then the rest of the line.
QByteArray unitLine(const QByteArray& number, const QByteArray& name) {
    return QByteArray("01 I 12/13 08:05 AM L01 ").leftJustified(32, ' ') + number.leftJustified(14, ' ') + ' ' +
           name.leftJustified(14, ' ') + "  $\r\n";
}

// Feeds the sample whole, cut once at every point, cut twice at every pair of points and byte by byte;
// every way must give the expected calls.
template <typename Parser> void checkEverySplit(const QByteArray& sample, const QStringList& expected) {
    {
        Parser p;
        QCOMPARE(texts(p.Feed(sample)), expected);
    }
    for (int i = 0; i <= sample.size(); ++i) {
        Parser p;
        QStringList got = texts(p.Feed(sample.left(i)));
        got += texts(p.Feed(sample.mid(i)));
        if (got != expected)
            QFAIL(qPrintable(QStringLiteral("cut at %1: %2").arg(i).arg(got.join(QLatin1Char(';')))));
    }
    for (int i = 1; i < sample.size(); ++i)
        for (int j = i + 1; j < sample.size(); ++j) {
            Parser p;
            QStringList got = texts(p.Feed(sample.left(i)));
            got += texts(p.Feed(sample.mid(i, j - i)));
            got += texts(p.Feed(sample.mid(j)));
            if (got != expected)
                QFAIL(qPrintable(QStringLiteral("cut at %1 and %2: %3").arg(i).arg(j).arg(got.join(QLatin1Char(';')))));
        }
    Parser p;
    QStringList got;
    for (const char c : sample)
        got += texts(p.Feed(QByteArray(1, c)));
    QCOMPARE(got, expected);
}

} // namespace

class TestCallerIDParsers : public QObject {
    Q_OBJECT
private slots:
    void modemSamples_data() {
        QTest::addColumn<QByteArray>("sample");
        QTest::addColumn<QStringList>("calls");

        // The number comes before the name: the call is announced at the number, without the name.
        QTest::newRow("text, name after number")
            << QByteArray("RING\r\n\r\nDATE = 1213\r\nTIME = 0805\r\nNMBR = 5551234567\r\nNAME = JOHN DOE\r\n")
            << QStringList{"5551234567|"};
        QTest::newRow("text, name before number")
            << QByteArray("\r\nRING\r\n\r\nDATE=0101\r\nTIME=1200\r\nNAME=JANE ROE\r\nNMBR=5550001111\r\n\r\nRING\r\n")
            << QStringList{"5550001111|JANE ROE"};
        // RING starts a new call: the name of the one before is not carried over.
        QTest::newRow("text, two calls")
            << QByteArray("RING\r\nNAME=FIRST\r\nNMBR=111\r\nRING\r\nNMBR=222\r\nOK\r\nname=x\r\nNMBR\r\n")
            << QStringList{"111|FIRST", "222|"};
        QTest::newRow("binary") << message({{1, "12130805"}, {2, "5551234567"}, {7, "JOHN DOE"}})
                                << QStringList{"5551234567|"};
        QTest::newRow("binary, number not first")
            << message({{7, "ANN"}, {2, "5550002222"}, {2, "999"}}) << QStringList{"5550002222|"};
        QTest::newRow("binary, then text") << message({{2, "123"}}) + "\r\nRING\r\nNAME=BOB\r\nNMBR=456\r\n"
                                           << QStringList{"123|", "456|BOB"};
        // No calling number: nothing, and the collector is ready for what follows.
        QTest::newRow("binary without number") << message({{1, "12130805"}, {7, "O"}}) + "\r\nRING\r\nNMBR=888\r\n"
                                               << QStringList{"888|"};
        QTest::newRow("two binary messages")
            << message({{2, "1001"}}, 0x33) + message({{2, "1002"}}, 0x34) << QStringList{"1001|", "1002|"};
        // A parameter announcing more bytes than the message holds ends the search: nothing from the bytes
        // after the message (here the text that follows) becomes a number.
        QTest::newRow("binary, number runs past the message")
            << bytes({0x80, 0x05, 0x02, 0x09}) + "555" + "\r\nNMBR=777\r\n"
            << QStringList{"777|"};
        QTest::newRow("binary, empty message") << bytes({0x80, 0x00}) + "\r\nNMBR=1\r\n" << QStringList{"1|"};
        // A message cut short by the line: the next call's lines start inside what it still waits for;
        // it is dropped there and the call is read as text.
        QTest::newRow("damaged binary, then a call")
            << damaged() + "\r\nRING\r\n\r\nNAME = ANN\r\nNMBR = 5559876543\r\n"
            << QStringList{"5559876543|ANN"};
        QTest::newRow("damaged binary, then a call without RING") << damaged() + "\nNAME=BO\nNMBR=5550004444\n"
                                                                  << QStringList{"5550004444|BO"};
    }
    void modemSamples() {
        QFETCH(QByteArray, sample);
        QFETCH(QStringList, calls);
        checkEverySplit<ModemParser>(sample, calls);
    }

    // After a silence an unfinished message is given up, and so is the check byte of a finished one
    // that never came: the call that follows is read whole. Without a silence the pieces belong together.
    void modemSilenceEndsAMessage_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<qint64>("pause");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QStringList>("calls");
        const QByteArray call = "NMBR=5559876543\r\n";
        const QByteArray whole = message({{2, "5551234567"}});
        QTest::newRow("damaged message, silence") << damaged() << qint64(600) << call << QStringList{"5559876543|"};
        QTest::newRow("damaged message, at the limit")
            << damaged() << ModemParser::kMessageSilenceMs << call << QStringList{"5559876543|"};
        QTest::newRow("lost check byte, silence")
            << message({{2, "123"}}).chopped(1) << qint64(900) << call << QStringList{"123|", "5559876543|"};
        // Without a silence the next byte is the check byte.
        QTest::newRow("check byte late, no silence")
            << message({{2, "123"}}).chopped(1) << qint64(10) << "\x5a" + call << QStringList{"123|", "5559876543|"};
        QTest::newRow("message in two pieces, no silence")
            << whole.left(6) << qint64(10) << whole.mid(6) << QStringList{"5551234567|"};
    }
    void modemSilenceEndsAMessage() {
        QFETCH(QByteArray, before);
        QFETCH(qint64, pause);
        QFETCH(QByteArray, after);
        QFETCH(QStringList, calls);
        ModemParser p;
        QStringList got = texts(p.Feed(before, 1000));
        got += texts(p.Feed(after, 1000 + pause));
        QCOMPARE(got, calls);
    }

    void modemNameAfterTheNumberIsKept() {
        ModemParser p;
        p.Feed("RING\r\nNMBR=5551234567\r\nNAME=JOHN DOE\r\n");
        QCOMPARE(p.Current().Phone, QString("5551234567"));
        QCOMPARE(p.Current().Name, QString("JOHN DOE"));
    }

    // The search for the number never leaves the message.
    void callingNumber_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("number");
        QTest::newRow("first of type 2") << bytes({0x80, 8, 1, 1, '9', 2, 3, '1', '2', '3'}) << QByteArray("123");
        QTest::newRow("none") << bytes({0x80, 3, 1, 1, '9'}) << QByteArray();
        QTest::newRow("runs past the end") << bytes({0x80, 4, 2, 200, '1', '2'}) << QByteArray();
        QTest::newRow("type byte only") << bytes({0x80, 1, 2}) << QByteArray();
        QTest::newRow("not a message") << bytes({0x04, 5, 2, 3, '1', '2', '3'}) << QByteArray();
        QTest::newRow("empty number") << bytes({0x80, 2, 2, 0}) << QByteArray();
        QTest::newRow("too short") << bytes({0x80}) << QByteArray();
    }
    void callingNumber() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, number);
        QCOMPARE(ModemParser::CallingNumber(message), number);
    }

    void fixedColumnSamples_data() {
        QTest::addColumn<QByteArray>("sample");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("one line") << unitLine("555-123-4567", "JOHN DOE") << QStringList{"555-123-4567|JOHN DOE"};
        // "?" and "#" are dropped before the columns are counted.
        QTest::newRow("dropped characters") << QByteArray("##01 I 12/13 08:05 AM L01").leftJustified(34, ' ') +
                                                   "?5551234567#    " + ' ' + "ANN LEE?\n\r"
                                            << QStringList{"5551234567|ANN LEE"};
        QTest::newRow("short line") << QByteArray("SHORT LINE\r\n") << QStringList{"|"};
        QTest::newRow("two lines") << unitLine("111", "A") + unitLine("222", "B") << QStringList{"111|A", "222|B"};
        QTest::newRow("name cut at column 61")
            << unitLine("5550001111", "ABCDEFGHIJKLMNOPQR") << QStringList{"5550001111|ABCDEFGHIJKLMN"};
    }
    void fixedColumnSamples() {
        QFETCH(QByteArray, sample);
        QFETCH(QStringList, calls);
        checkEverySplit<FixedColumnParser>(sample, calls);
    }

    void fixedColumnLineWithoutItsEndWaits() {
        FixedColumnParser p;
        QVERIFY(p.Feed(unitLine("123", "X").chopped(2)).isEmpty());
        p.Reset();
        QCOMPARE(texts(p.Feed("\r")), QStringList{"|"});
    }
};

QTEST_GUILESS_MAIN(TestCallerIDParsers)
#include "tst_calleridparsers.moc"
