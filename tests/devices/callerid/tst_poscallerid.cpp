#include "core/config/ConfigFile.h"
#include "devices/callerid/POSCallerID.h"

#include "support/PtyPair.h"
#include "support/RecordingPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QtTest>

namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// A multiple-data message with date, number and name, and its check byte.
QByteArray binaryCall(const QByteArray& number) {
    const QByteArray body =
        bytes({1, 8}) + "12130805" + bytes({2, int(number.size())}) + number + bytes({7, 3}) + "ANN";
    return bytes({0x80, int(body.size())}) + body + char(0x11);
}

QByteArray unitLine(const QByteArray& number, const QByteArray& name) {
    return QByteArray("01 I 12/13 08:05 AM L01").leftJustified(32, ' ') + number.leftJustified(14, ' ') + ' ' +
           name.leftJustified(14, ' ') + "\r\n";
}

struct Seen {
    QString phone, name;
    bool onGuiThread = false;
    QWidget* modal = nullptr;
};

} // namespace

class TestPOSCallerID : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<TestSupport::PtyPair> m_pty;
    std::unique_ptr<TestSupport::RecordingPrompt> m_prompt;
    QList<Seen> m_seen;

    TPOSCallerID::Handler recorder() {
        return [this](const Services::TCallerIDData& call) {
            m_seen << Seen{call.Phone, call.Name, QThread::currentThread() == qApp->thread(),
                           QApplication::activeModalWidget()};
        };
    }
    QStringList seen() const {
        QStringList out;
        for (const Seen& s : m_seen)
            out << s.phone + QLatin1Char('|') + s.name;
        return out;
    }
    // Opens the device on the pty and checks the initialisation bytes the peer receives.
    bool openOnPty(TPOSCallerID& device, bool modem, const QString& init = QStringLiteral("AT#CID=1")) {
        device.Configure(m_pty->linkEnd, 9600, modem, init);
        if (!device.Open())
            return false;
        const QByteArray expected = init.toLatin1() + "\r\n";
        const QByteArray got = m_pty->receive(int(expected.size()));
        if (got != expected) {
            qWarning() << "init bytes" << got;
            return false;
        }
        return true;
    }

    // What the link end's input queue holds, read through an fd of its own.
    int queuedAtLink() const {
        const int probe = ::open(QFile::encodeName(m_pty->linkEnd).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        int queued = -1;
        if (probe >= 0) {
            ::ioctl(probe, FIONREAD, &queued);
            ::close(probe);
        }
        return queued;
    }

private slots:
    void init() {
        m_pty = std::make_unique<TestSupport::PtyPair>();
        QVERIFY2(m_pty->start(m_dir.path()), "socat could not make the pseudo-terminal pair");
        m_prompt = std::make_unique<TestSupport::RecordingPrompt>();
        m_seen.clear();
    }
    void cleanup() {
        m_prompt.reset();
        m_pty.reset();
    }

    void defaults() {
        TPOSCallerID device;
        QCOMPARE(device.Port, QString("COM1"));
        QCOMPARE(device.Baud, 9600);
        QVERIFY(!device.IsModem);
        QCOMPARE(device.InitCommand, QString("AT#CID=1"));
        QVERIFY(!device.IsOpen());
    }

    // The modem: initialisation, then text lines and binary messages as the peer sends them, in pieces.
    void modemCallsFromThePeer() {
        TPOSCallerID device;
        device.SetOnCallerID(recorder());
        QVERIFY(openOnPty(device, true, "AT+VCID=1"));
        QVERIFY(m_prompt->errors.isEmpty());

        QVERIFY(m_pty->send("RING\r\n\r\nDATE = 1213\r\nTIME = 08"));
        QVERIFY(m_pty->send("05\r\nNMBR = 5551234567\r\nNA"));
        QVERIFY(m_pty->send("ME = JOHN DOE\r\n\r\nRING\r\nNAME=JANE ROE\r\nNMBR=5550001111\r\n"));
        QTRY_COMPARE(seen(), (QStringList{"5551234567|", "5550001111|JANE ROE"}));

        // A binary message whose first piece holds only its 80h byte, then the rest in two pieces.
        const QByteArray message = binaryCall("5552223333");
        // Each piece is read before the next is sent, so the device sees them apart.
        const qint64 read = device.BytesRead();
        QVERIFY(m_pty->send(message.left(1)));
        QTRY_COMPARE(device.BytesRead(), read + 1);
        QVERIFY(m_pty->send(message.mid(1, 9)));
        QTRY_COMPARE(device.BytesRead(), read + 10);
        QVERIFY(m_pty->send(message.mid(10)));
        QTRY_COMPARE(seen().size(), 3);
        QCOMPARE(seen().last(), QString("5552223333|"));

        // A message without a number announces nothing; the text call after it comes through.
        const QByteArray body = bytes({1, 8}) + "12130806" + bytes({7, 1}) + "P";
        QVERIFY(m_pty->send(bytes({0x80, int(body.size())}) + body + char(0x22) + "\r\nRING\r\nNMBR=5554445555\r\n"));
        QTRY_COMPARE(seen().size(), 4);
        QCOMPARE(seen().last(), QString("5554445555|"));
        for (const Seen& s : m_seen)
            QVERIFY(s.onGuiThread);
        QVERIFY(m_prompt->errors.isEmpty());
    }

    // A binary message that lost its end on the line does not take the next call with it.
    void damagedMessageThenACall() {
        TPOSCallerID device;
        device.SetOnCallerID(recorder());
        QVERIFY(openOnPty(device, true));
        const QByteArray body = bytes({1, 8}) + "12130805" + bytes({2, 10}) + "5551234567" + bytes({7, 4}) + "JOHN";
        const QByteArray cut = (bytes({0x80, int(body.size())}) + body).left(12);
        const qint64 read = device.BytesRead();
        QVERIFY(m_pty->send(cut));
        QTRY_COMPARE(device.BytesRead(), read + cut.size());
        QVERIFY(m_pty->send("\r\nRING\r\n\r\nNAME = ANN\r\nNMBR = 5559876543\r\n"));
        QTRY_COMPARE(seen(), QStringList{"5559876543|ANN"});
        QVERIFY(m_prompt->errors.isEmpty());
    }

    void unitCallsFromThePeer() {
        TPOSCallerID device;
        device.SetOnCallerID(recorder());
        QVERIFY(openOnPty(device, false)); // the unit gets the command too
        const QByteArray lines = unitLine("555-123-4567", "JOHN DOE") + unitLine("5550001111", "O'NEIL MARY");
        const qint64 read = device.BytesRead();
        QVERIFY(m_pty->send(lines.left(40)));
        QTRY_COMPARE(device.BytesRead(), read + 40);
        QVERIFY(m_pty->send(lines.mid(40)));
        QTRY_COMPARE(seen(), (QStringList{"555-123-4567|JOHN DOE", "5550001111|O'NEIL MARY"}));
        QVERIFY(m_seen.first().onGuiThread);
    }

    // A call while a modal dialog runs reaches the handler inside the dialog's loop; a second call while
    // the handler's own dialog is open reaches it there too.
    void callsArriveInsideModalDialogs() {
        TPOSCallerID device;
        QDialog outer;
        QDialog* inner = nullptr;
        QStringList order;
        device.SetOnCallerID([&](const Services::TCallerIDData& call) {
            order << call.Phone + "@" +
                         (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->objectName() : "none");
            if (call.Phone == "1") {
                QDialog dialog;
                dialog.setObjectName("inner");
                inner = &dialog;
                QTimer::singleShot(0, &dialog, [&] { m_pty->send("RING\r\nNMBR=2\r\n"); });
                dialog.exec();
                inner = nullptr;
                order << "inner closed";
                outer.accept();
            } else if (inner) {
                inner->accept();
            }
        });
        QVERIFY(openOnPty(device, true));
        outer.setObjectName("outer");
        QTimer::singleShot(0, &outer, [&] { m_pty->send("RING\r\nNMBR=1\r\n"); });
        QTimer::singleShot(10000, &outer, [&] { outer.reject(); }); // only when no call comes
        QCOMPARE(outer.exec(), int(QDialog::Accepted));
        QCOMPARE(order, (QStringList{"1@outer", "2@inner", "inner closed"}));
    }

    // A handler that closes the device (its window shuts it down) does not pull the link from under the
    // chunk being delivered; nothing comes after.
    void handlerThatClosesTheDevice() {
        TPOSCallerID device;
        int calls = 0;
        device.SetOnCallerID([&](const Services::TCallerIDData&) {
            ++calls;
            device.Close();
        });
        QVERIFY(openOnPty(device, true));
        QVERIFY(m_pty->send("NMBR=1\r\nNMBR=2\r\n"));
        QTRY_VERIFY(!device.IsOpen());
        QCOMPARE(calls, 1);
        QVERIFY(m_pty->send("NMBR=3\r\n"));
        QVERIFY(m_pty->waitQueuedAtLink(8)); // nobody reads the closed port
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
        // Opened again, it works as before.
        device.SetOnCallerID(recorder());
        QVERIFY(openOnPty(device, true));
        QVERIFY(m_pty->send("NMBR=4\r\n"));
        QTRY_COMPARE(seen(), QStringList{"4|"});
    }

    // Without a handler the chunks are dropped; a handler set later sees only what comes after it.
    void withoutHandlerNothingIsKept() {
        TPOSCallerID device;
        QVERIFY(openOnPty(device, true));
        const QByteArray before("RING\r\nNAME=OLD\r\nNMBR=1\r\n");
        QVERIFY(m_pty->send(before));
        QVERIFY(m_pty->waitQueuedAtLink(int(before.size())));
        QTRY_COMPARE(queuedAtLink(), 0); // taken by the device, and dropped
        device.SetOnCallerID(recorder());
        QVERIFY(m_pty->send("NMBR=2\r\n"));
        QTRY_COMPARE(seen(), QStringList{"2|"});
    }

    // A stored name reaches the device through the port map; opening an open device sends nothing.
    void storedPortName() {
        ScopedConfigIni config;
        POSUtils::ConfigIni()->WriteString("SerialPorts", "COM7", m_pty->linkEnd);
        TPOSCallerID device;
        device.Configure("COM7", 19200, true, "AT#CID=1");
        QVERIFY(device.Open());
        QCOMPARE(m_pty->receive(10), QByteArray("AT#CID=1\r\n"));
        QVERIFY(device.Open());
        QCOMPARE(m_pty->receive(1, 100), QByteArray());
        QVERIFY(m_prompt->errors.isEmpty());
    }

    void openFailures_data() {
        QTest::addColumn<QString>("port");
        QTest::newRow("no such name") << "LPT1";
        QTest::newRow("empty") << "";
        QTest::newRow("no such device") << "/nonexistent/ttyCID";
        QTest::newRow("mapped to nothing") << "COM8";
    }
    // Each failed open shows its message once and leaves the device closed.
    void openFailures() {
        QFETCH(QString, port);
        ScopedConfigIni config;
        POSUtils::ConfigIni()->WriteString("SerialPorts", "COM8", "/nonexistent/ttyS8");
        TPOSCallerID device;
        device.Configure(port, 9600, true, "AT#CID=1");
        QVERIFY(!device.Open());
        QCOMPARE(m_prompt->errors, QStringList{"Cannot connect to Caller ID device on port " + port});
        QVERIFY(!device.IsOpen());
    }

    // A device that takes nothing: the command cannot be written, its message once, the device closed.
    void initCommandThatCannotBeSent() {
        TPOSCallerID device;
        device.Configure(m_pty->linkEnd, 9600, true, QString(1 << 20, QLatin1Char('A')));
        m_pty->pause();
        QVERIFY(!device.Open());
        m_pty->resume();
        QCOMPARE(m_prompt->errors, QStringList{"Cannot send initialization command to Caller ID device"});
        QVERIFY(!device.IsOpen());
    }
};

QTEST_MAIN(TestPOSCallerID)
#include "tst_poscallerid.moc"
