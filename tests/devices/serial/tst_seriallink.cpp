#include "core/config/ConfigFile.h"
#include "core/text/Codec8.h"
#include "devices/serial/SerialLink.h"

#include "support/PtyPair.h"

#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// Every byte value matters: NUL, XON/XOFF, CR and LF must pass untouched both ways.
QByteArray AllBytes() {
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

} // namespace

class TestSerialLink : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<TestSupport::PtyPair> m_pty;

private slots:
    void init() {
        m_pty = std::make_unique<TestSupport::PtyPair>();
        QVERIFY2(m_pty->start(m_dir.path()), "socat could not make the pseudo-terminal pair");
    }
    void cleanup() { m_pty.reset(); }

    void resolve_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("COM1") << "COM1"
                              << "/dev/ttyS0";
        QTest::newRow("lower case") << "com3"
                                    << "/dev/ttyS2";
        QTest::newRow("two digits") << "COM10"
                                    << "/dev/ttyS9";
        QTest::newRow("device prefix") << "\\\\.\\COM2"
                                       << "/dev/ttyS1";
        QTest::newRow("configured") << "COM4"
                                    << "/dev/ttyUSB0";
        QTest::newRow("configured, any case") << "com5"
                                              << "/dev/ttyACM1";
        QTest::newRow("configured, not a path") << "COM6"
                                                << "";
        QTest::newRow("device path") << " /dev/ttyUSB3 "
                                     << "/dev/ttyUSB3";
        QTest::newRow("COM0") << "COM0"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("other name") << "LPT1"
                                    << "";
        QTest::newRow("bare device") << "ttyUSB0"
                                     << "";
    }
    void resolve() {
        QFETCH(QString, name);
        ScopedConfigIni config;
        POSUtils::ConfigIni()->WriteString("SerialPorts", "COM4", "/dev/ttyUSB0");
        POSUtils::ConfigIni()->WriteString("SerialPorts", "COM5", "/dev/ttyACM1");
        POSUtils::ConfigIni()->WriteString("SerialPorts", "COM6", "ttyUSB1");
        QTEST(ResolveSerialPort(name), "path");
    }

    // A stored "COMn" reaches the device through section "SerialPorts"; bytes pass exactly both ways.
    void exactBytesBothWays() {
        ScopedConfigIni config;
        POSUtils::ConfigIni()->WriteString("SerialPorts", "COM7", m_pty->linkEnd);
        SerialLink link;
        QString error;
        QVERIFY2(link.Open("COM7", 9600, &error), qPrintable(error));
        QCOMPARE(link.DevicePath(), m_pty->linkEnd);

        QVERIFY(link.Write(AllBytes()));
        QCOMPARE(m_pty->receive(256), AllBytes());

        // Text goes out in the program's code page.
        QVERIFY(link.WriteText(QStringLiteral("Caf\u00e9 \u20ac5")));
        QCOMPARE(m_pty->receive(7), QByteArray("Caf\xe9 \x80"
                                               "5"));

        QVERIFY(m_pty->send(AllBytes()));
        QCOMPARE(link.Read(256), AllBytes());
    }

    // A read ends after 200 ms without a new byte, or at once when it has the bytes asked for.
    void readEndsAfterSilence() {
        SerialLink link;
        QVERIFY(link.Open(m_pty->linkEnd, 115200));
        std::thread device([this] {
            m_pty->send("AB");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            m_pty->send("CD");
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            m_pty->send("EF");
        });
        const QByteArray first = link.Read(512);
        // Ended by the silence: not before "CD", 50 ms after "AB", and not after "EF", 700 ms later.
        QCOMPARE(first, QByteArray("ABCD"));
        QCOMPARE(link.Read(512), QByteArray()); // 200 ms of nothing: an empty answer
        device.join();
        QCOMPARE(link.Read(512), QByteArray("EF"));

        QVERIFY(m_pty->send("0123456789"));
        QVERIFY(m_pty->waitQueuedAtLink(10));
        QCOMPARE(link.Read(4), QByteArray("0123"));
        QCOMPARE(link.Read(100), QByteArray("456789"));
    }

    // Purge drops what arrived and was not read; later bytes come through.
    void purge() {
        SerialLink link;
        QVERIFY(link.Open(m_pty->linkEnd, 9600));
        QVERIFY(m_pty->send("stale answer"));
        QVERIFY(m_pty->waitQueuedAtLink(12)); // no event loop: it waits in the input queue
        link.Purge();
        QVERIFY(m_pty->send("fresh"));
        QCOMPARE(link.Read(64), QByteArray("fresh"));
    }

    // Each arriving chunk is signalled on the event loop.
    void receivedSignal() {
        SerialLink link;
        QVERIFY(link.Open(m_pty->linkEnd, 9600));
        QByteArray got;
        connect(&link, &SerialLink::Received, this, [&](const QByteArray& chunk) { got += chunk; });
        QVERIFY(m_pty->send("NMBR = 5551234\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(got, QByteArray("NMBR = 5551234\r\n"), 3000);
        QVERIFY(m_pty->send(QByteArray("\x80\x00\x02", 3)));
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), 19, 3000);
        QCOMPARE(got.right(3), QByteArray("\x80\x00\x02", 3));
    }

    // A name that resolves to nothing or a port that cannot be opened fails quietly and leaves the link
    // closed and reusable; writes on a closed link fail at once.
    void failuresLeaveLinkReusable() {
        SerialLink link;
        QString error;
        QVERIFY(!link.Open("COM0", 9600, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!link.IsOpen());
        QVERIFY(!link.Open(m_dir.filePath("no-such-tty"), 9600, &error));
        QVERIFY(!link.IsOpen());
        QVERIFY(!link.Write("x"));
        QCOMPARE(link.Read(10), QByteArray());
        QVERIFY(link.Open(m_pty->linkEnd, 9600));
        QVERIFY(link.Write("ok"));
        QCOMPARE(m_pty->receive(2), QByteArray("ok"));
    }

    // A device that stops taking bytes gives a short write after 500 ms without progress.
    void shortWriteGivesUp() {
        SerialLink link;
        QVERIFY(link.Open(m_pty->linkEnd, 9600));
        m_pty->pause();
        QVERIFY(!link.Write(QByteArray(4 * 1024 * 1024, 'x')));
        m_pty->resume();
        m_pty->receive(8 * 1024 * 1024, 500); // drain what got through before the stall
        QVERIFY(link.IsOpen());
        link.Purge();
        QVERIFY(link.Write("next"));
        QVERIFY(m_pty->receive(4 * 1024 * 1024, 1000).endsWith("next"));
    }
};

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
