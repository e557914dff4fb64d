// The serial fiscal printers (Kube, QPrint, SUP-80): their command forms, and whole bills through the
// real bill renderer against a peer on a pty pair that records every byte, with ports that do not
// open, peers that answer, and the sequence of the SUP-80 frames across bills and drivers.

#include "../bill/BillRig.h"
#include "core/text/Codec8.h"
#include "devices/CounterDevices.h"
#include "devices/DeviceHolder.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/fiscal/PrinterKubeFP.h"
#include "devices/fiscal/PrinterQPrintFP.h"
#include "devices/fiscal/PrinterSUP80FP.h"
#include "devices/fiscal/SerialFiscalFrames.h"
#include "support/PtyPair.h"

#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

using namespace BillTest;
using namespace SerialFiscalFrames;

namespace {

const QString kCannotConnect = S("Cannot connect to printer via COM port.");
const QByteArray kFsB(1, kFs);

// The device end of a pty pair: records every byte that arrives; answers as told.
class RecordingPeer {
public:
    enum class Mode { Silent, AnswerEachFrame, Chatter };
    // frames counts the complete frames in what arrived so far (AnswerEachFrame).
    RecordingPeer(const TestSupport::PtyPair& pty, Mode mode = Mode::Silent,
                  std::function<int(const QByteArray&)> frames = {})
        : m_pty(pty), m_mode(mode), m_frames(std::move(frames)) {
        m_thread = std::thread([this] { Run(); });
    }
    ~RecordingPeer() { Stop(); }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    QByteArray Bytes() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }
    // Waits until at least n bytes have come; what came.
    QByteArray WaitFor(int n, int timeoutMs = 10000) const {
        QTest::qWaitFor([&] { return Bytes().size() >= n; }, timeoutMs);
        return Bytes();
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bytes.clear();
        m_answered = 0;
    }
    static inline const QByteArray kAnswer = QByteArray("\x06"
                                                        "ST0"
                                                        "\x03",
                                                        5);

private:
    void Run() {
        while (!m_stop) {
            pollfd p{m_pty.fd, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
                char buf[4096];
                const ssize_t r = ::read(m_pty.fd, buf, sizeof buf);
                if (r > 0) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_bytes.append(buf, int(r));
                }
            }
            if (m_mode == Mode::AnswerEachFrame) {
                const int complete = m_frames(Bytes());
                std::unique_lock<std::mutex> lock(m_mutex);
                while (m_answered < complete) {
                    ++m_answered;
                    lock.unlock();
                    QThread::msleep(20); // the device takes a moment
                    m_pty.send(kAnswer);
                    lock.lock();
                }
            } else if (m_mode == Mode::Chatter) {
                m_pty.send(QByteArray(64, 'c')); // never quiet: the answer ends at its size limit
            }
        }
    }

    const TestSupport::PtyPair& m_pty;
    Mode m_mode;
    std::function<int(const QByteArray&)> m_frames;
    mutable std::mutex m_mutex;
    QByteArray m_bytes;
    int m_answered = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Complete frames so far: a frame end and its two CRC bytes (QPrint), or its four sum digits (SUP-80).
// The test's commands hold no 10 byte, so a frame end is never a doubled one.
int QPrintFrames(const QByteArray& b) {
    int n = 0;
    for (qsizetype at = b.indexOf("\x10\x03"); at >= 0 && at + 4 <= b.size(); at = b.indexOf("\x10\x03", at + 2))
        ++n;
    return n;
}
int Sup80Frames(const QByteArray& b) {
    int n = 0;
    for (qsizetype at = b.indexOf('\x03'); at >= 0 && at + 5 <= b.size(); at = b.indexOf('\x03', at + 1))
        ++n;
    return n;
}

QByteArray Q(const QByteArray& command) { return QPrintFrame(command); }
// SUP-80 frames from a first sequence on.
QByteArray Sup(quint8 first, const QList<QByteArray>& commands) {
    QByteArray out;
    quint8 s = first;
    for (const QByteArray& c : commands) {
        out += Sup80Frame(s, c);
        s = NextSup80Sequence(s);
    }
    return out;
}
QByteArray SupLine(const char* name, const char* qty, const char* cents, const char* vat, char kind) {
    return QByteArray("B") + kFsB + name + kFsB + qty + kFsB + cents + kFsB + vat + kFsB + kind + kFsB.repeated(4);
}

// The shop's bill on each printer, as the peer must receive it (lines in category order: the burger
// with its priced modifier and its negative one as a refund, fries, cola, then the tips line with the
// tips VAT group, and the one cash payment of 40.00).
const QByteArray kKubeBill = QByteArray("\"Burger deluxe with \"2*1200H2R"
                                        "\"   Cheese\"2*50H2R"
                                        "\"   Coupon\"2*-30H2R"
                                        "\"Fries\"1*150H2R"
                                        "\"Cola <big>\"3*200H2R"
                                        "\"Service\"1*144H3R"
                                        "4000HCashT");

const QByteArray kQPrintBill = Q("F2;1") + Q("F2;3;\"Burger deluxe with onions\";1200;2;2") +
                               Q("F2;3;\"   Cheese\";50;2;2") + Q("F2;3;\"   Coupon\";-30;2;2") +
                               Q("F2;3;\"Fries\";150;2;1") + Q("F2;3;\"Cola <big>\";200;2;3") +
                               Q("F2;3;\"Service\";144;3;1") + Q("F2;2;4000;;\"Cash\"");

QList<QByteArray> Sup80Commands() {
    return {QByteArray("@") + kFsB.repeated(9),
            SupLine("Burger deluxe with o", "2000", "1200", "2", 'M'),
            SupLine("   Cheese", "2000", "50", "2", 'M'),
            SupLine("   Coupon", "2000", "30", "2", 'm'),
            SupLine("Fries", "1000", "150", "2", 'M'),
            SupLine("Cola <big>", "3000", "200", "2", 'M'),
            SupLine("Service", "1000", "144", "3", 'M'),
            QByteArray("C") + kFsB + kFsB,
            QByteArray("D") + kFsB + kFsB + "4000" + kFsB + "T",
            QByteArray("E") + kFsB};
}

// A bill of the test shop on a serial fiscal printer whose port is the link end of a pty pair.
struct SerialBill {
    QString selector;
    FiscalDrivers::ScopedDriver kube{S("KubeFP"), [] { return std::unique_ptr<TPOSFiscPrinter>(new TPrinterKubeFP); }};
    FiscalDrivers::ScopedDriver qprint{S("QPrintFP"),
                                       [] { return std::unique_ptr<TPOSFiscPrinter>(new TPrinterQPrintFP); }};
    FiscalDrivers::ScopedDriver sup80{S("SUP-80FP"),
                                      [] { return std::unique_ptr<TPOSFiscPrinter>(new TPrinterSUP80FP); }};
    Rig r;
    QTemporaryDir dir;
    TestSupport::PtyPair pty;
    explicit SerialBill(const QString& sel) : selector(sel) {
        if (!pty.start(dir.path()))
            qFatal("socat pty pair did not start");
        r.bill(S("IsFiscalPrinter"), S("1"));
        r.bill(S("FiscPrinterInterface"), selector);
        r.bill(S("COMPort"), pty.linkEnd);
        Codec8::SetCodePage(S("CP1252"));
    }
    TPrinterSerialFP* Driver() { return dynamic_cast<TPrinterSerialFP*>(r.printer.FiscalPrinter()); }
};

} // namespace

class TestSerialFiscal : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Codec8::SetCodePage(S("CP1252")); }

    // The number forms and names of each command: cents and whole quantities halves to even (0.125 is
    // 12 cents, 1.5 pieces are 2, 2.5 are 2), SUP-80 quantities in thousandths, names cut to 19, 30 or
    // 20 characters and never padded, double quotes and control characters of a name made blanks.
    void commands_data() {
        QTest::addColumn<QByteArray>("got");
        QTest::addColumn<QByteArray>("expected");
        TItemRec rec;
        rec.VatId = 4;
        const QString longName = S("Abcdefghij Klmnopqrst Uvwxyz 0123456789");
        QTest::newRow("kube half cent") << TPrinterKubeFP::SaleCommand(S("Tea"), rec, 1.5, 0.125)
                                        << QByteArray("\"Tea\"2*12H4R");
        QTest::newRow("kube 2.5 pieces") << TPrinterKubeFP::SaleCommand(S("Tea"), rec, 2.5, 0.375)
                                         << QByteArray("\"Tea\"2*38H4R");
        QTest::newRow("kube cut 19") << TPrinterKubeFP::SaleCommand(longName, rec, 1, 1)
                                     << QByteArray("\"Abcdefghij Klmnopqr\"1*100H4R");
        QTest::newRow("kube negative") << TPrinterKubeFP::SaleCommand(S("Tea"), rec, 1, -0.625)
                                       << QByteArray("\"Tea\"1*-62H4R");
        QTest::newRow("kube tender") << TPrinterKubeFP::TenderCommand(S("Card"), 0.875) << QByteArray("88HCardT");
        QTest::newRow("kube quote") << TPrinterKubeFP::SaleCommand(S("12\" \"Pizza\"1F"), rec, 1, 1)
                                    << QByteArray("\"12   Pizza 1F\"1*100H4R");
        QTest::newRow("qprint half cent")
            << TPrinterQPrintFP::SaleCommand(S("Tea"), rec, 1.5, 0.125) << QByteArray("F2;3;\"Tea\";12;4;2");
        QTest::newRow("qprint cut 30") << TPrinterQPrintFP::SaleCommand(longName, rec, 0.4, 1)
                                       << QByteArray("F2;3;\"Abcdefghij Klmnopqrst Uvwxyz 0\";100;4;0");
        QTest::newRow("qprint tender") << TPrinterQPrintFP::TenderCommand(longName, 0.125)
                                       << QByteArray("F2;2;12;;\"Abcdefghij Klmnopqrst Uvwxyz 0\"");
        QTest::newRow("sup80 half cent") << TPrinterSUP80FP::LineCommand(S("Tea"), rec, 1.5, 0.125, 'M')
                                         << SupLine("Tea", "1500", "12", "4", 'M');
        QTest::newRow("sup80 thousandths")
            << TPrinterSUP80FP::LineCommand(S("Tea"), rec, 0.0625, 3, 'm') << SupLine("Tea", "62", "300", "4", 'm');
        QTest::newRow("sup80 cut 20") << TPrinterSUP80FP::LineCommand(longName, rec, 1, 1, 'M')
                                      << SupLine("Abcdefghij Klmnopqrs", "1000", "100", "4", 'M');
        QTest::newRow("sup80 control") << TPrinterSUP80FP::LineCommand(S("A\x1c\x03"
                                                                         "B\""),
                                                                       rec, 1, 1, 'M')
                                       << SupLine("A  B\"", "1000", "100", "4", 'M');
        QTest::newRow("empty name") << TPrinterKubeFP::SaleCommand(QString(), TItemRec{}, 1, 28.71)
                                    << QByteArray("\"\"1*2871H0R");
    }
    void commands() {
        QFETCH(QByteArray, got);
        QFETCH(QByteArray, expected);
        QCOMPARE(got, expected);
    }

    // Names leave in the configured 8-bit code page, cut by characters.
    void codePage() {
        TItemRec rec;
        QVERIFY(Codec8::SetCodePage(S("CP1256")));
        QCOMPARE(TPrinterKubeFP::SaleCommand(S("شاي"), rec, 1, 1), QByteArray("\"\xd4\xc7\xed\"1*100H0R"));
        QVERIFY(Codec8::SetCodePage(S("CP1252")));
        QCOMPARE(TPrinterSerialFP::NameBytes(S("Café crème brûlée à la maison"), 19, true),
                 QByteArray("Caf\xe9 cr\xe8me br\xfbl\xe9"
                            "e \xe0"));
        QCOMPARE(TPrinterSerialFP::NameBytes(S("Tea \U0001F375 pot"), 5, true), QByteArray("Tea ?"));
    }

    // Kube: one text per line and per payment, nothing at the start or the end; the receipt is good
    // and the fiscal device printed it (no text to the receipt printer).
    void kubeBill() {
        SerialBill b(S("KubeFP"));
        RecordingPeer peer(b.pty);
        QVERIFY(b.r.renderer.PrintTemplate(1));
        QCOMPARE(peer.WaitFor(int(kKubeBill.size())), kKubeBill);
        QVERIFY(b.r.prompt.errors.isEmpty());
        QVERIFY(b.r.printer.printed.isEmpty());
        QCOMPARE(b.Driver()->BaudRate(), 9600);

        // The reports open the port themselves.
        peer.Clear();
        b.Driver()->XReport();
        b.Driver()->ZReport();
        QCOMPARE(peer.WaitFor(4), QByteArray("1f1F"));
    }

    // Kube's payment does not open the port: on a driver that has not opened it, nothing is written
    // and nothing is shown.
    void kubePaymentWithoutPort() {
        TestSupport::RecordingPrompt prompt;
        QTemporaryDir dir;
        TestSupport::PtyPair pty;
        QVERIFY(pty.start(dir.path()));
        RecordingPeer peer(pty);
        TPrinterKubeFP d;
        d.Port = pty.linkEnd;
        d.Payment(S("Cash"), 5);
        QVERIFY(!d.PortMade());
        TItemRec rec;
        d.SellItem(S("Tea"), rec, 1, 5);
        d.Payment(S("Cash"), 5);
        const QByteArray expected("\"Tea\"1*500H0R500HCashT");
        QCOMPARE(peer.WaitFor(int(expected.size())), expected);
        QVERIFY(prompt.errors.isEmpty());
    }

    // QPrint: "F2;1", one framed sale per line (the refund with negative cents), one tender per
    // payment, nothing at the end; each answer window costs only the 200 ms of silence.
    void qprintBill() {
        SerialBill b(S("QPrintFP"));
        RecordingPeer peer(b.pty);
        QVERIFY(b.r.renderer.PrintTemplate(1));
        QCOMPARE(peer.WaitFor(int(kQPrintBill.size())).toHex(' '), kQPrintBill.toHex(' '));
        QVERIFY(b.r.prompt.errors.isEmpty());
        QVERIFY(b.r.printer.printed.isEmpty());
        QVERIFY(b.Driver()->LastAnswer().isEmpty());

        peer.Clear();
        b.Driver()->XReport(); // nothing
        b.Driver()->ZReport();
        QCOMPARE(peer.WaitFor(int(Q("F3;1").size())), Q("F3;1"));
    }

    // SUP-80 at 115200 baud: open, a sale or refund per line, subtotal and tender per payment, close.
    // The sequence goes on across bills of the same driver; a new selector makes a new driver that
    // starts at 33 again, and so does the SUP-80 selector chosen anew.
    void sup80Bill() {
        SerialBill b(S("SUP-80FP"));
        RecordingPeer peer(b.pty);
        QVERIFY(b.r.renderer.PrintTemplate(1));
        const QByteArray first = Sup(33, Sup80Commands());
        QCOMPARE(peer.WaitFor(int(first.size())).toHex(' '), first.toHex(' '));
        QVERIFY(b.r.prompt.errors.isEmpty());
        QVERIFY(b.r.printer.printed.isEmpty());
        QCOMPARE(b.Driver()->BaudRate(), 115200);

        peer.Clear();
        QVERIFY(b.r.renderer.PrintTemplate(1));
        const QByteArray second = Sup(43, Sup80Commands());
        QCOMPARE(peer.WaitFor(int(second.size())).toHex(' '), second.toHex(' '));

        peer.Clear();
        b.r.bill(S("FiscPrinterInterface"), S("QPrintFP"));
        QVERIFY(b.r.renderer.PrintTemplate(1));
        QCOMPARE(peer.WaitFor(int(kQPrintBill.size())).toHex(' '), kQPrintBill.toHex(' '));
        peer.Clear();
        b.r.bill(S("FiscPrinterInterface"), S("SUP-80FP"));
        QVERIFY(b.r.renderer.PrintTemplate(1));
        QCOMPARE(peer.WaitFor(int(first.size())).toHex(' '), first.toHex(' '));

        // Reports; the sequence passes 127 and starts again at 32.
        auto* d = dynamic_cast<TPrinterSUP80FP*>(b.Driver());
        QVERIFY(d);
        peer.Clear();
        d->Sequence = 126;
        d->XReport();
        d->ZReport();
        d->Subtotal(); // nothing
        const QByteArray reports = Sup80Frame(127, QByteArray("9") + kFsB + "X" + kFsB + "P") +
                                   Sup80Frame(32, QByteArray("9") + kFsB + "Z" + kFsB);
        QCOMPARE(peer.WaitFor(int(reports.size())).toHex(' '), reports.toHex(' '));
        QCOMPARE(int(d->Sequence), 32);
    }

    // A port that does not open: message 818 on each operation that tries it (Kube's payment does not
    // try), nothing sent, the receipt failed, so the bill is not printed and Print Bill leaves the order
    // open. The next bill tries again and goes through. The stored name is a "COMn" of the serial-port
    // section.
    void portFailure_data() {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<int>("messages");
        QTest::addColumn<QByteArray>("bill");
        QTest::newRow("Kube") << S("KubeFP") << 6 << kKubeBill;
        QTest::newRow("QPrint") << S("QPrintFP") << 8 << kQPrintBill;
        QTest::newRow("SUP-80") << S("SUP-80FP") << 9 << Sup(33, Sup80Commands());
    }
    void portFailure() {
        QFETCH(QString, selector);
        QFETCH(int, messages);
        QFETCH(QByteArray, bill);
        SerialBill b(selector);
        RecordingPeer peer(b.pty);
        b.r.bill(S("COMPort"), S("COM7"));
        POSUtils::ConfigIni()->WriteString(S("SerialPorts"), S("COM7"), b.dir.filePath(S("no-such-tty")));
        POSUtils::EditSettings().AskForCloseOrder = false;
        b.r.renderer.PrintBillCommand();
        QCOMPARE(b.r.closeOrders, 0);
        QCOMPARE(b.r.prompt.errors, QStringList(messages, kCannotConnect));
        QVERIFY(!b.Driver()->ReceiptOk());
        QVERIFY(!b.Driver()->Connected());
        QVERIFY(b.r.printer.printed.isEmpty());
        if (auto* d = dynamic_cast<TPrinterSUP80FP*>(b.Driver()))
            QCOMPARE(int(d->Sequence), 32); // no frame went out

        // The device is there now: the same driver sends the whole bill, and the order is closed.
        POSUtils::ConfigIni()->WriteString(S("SerialPorts"), S("COM7"), b.pty.linkEnd);
        b.r.renderer.PrintBillCommand();
        QCOMPARE(peer.WaitFor(int(bill.size())).toHex(' '), bill.toHex(' '));
        QVERIFY(b.Driver()->ReceiptOk());
        QCOMPARE(b.r.closeOrders, 1);
        QCOMPARE(b.r.prompt.errors.size(), messages);
    }

    // Peers that answer each frame: the answers are read and ignored, the same bytes go out and the
    // bill is good. A peer that never goes quiet ends each answer at 512 bytes.
    void answeringPeer_data() {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<bool>("chatter");
        QTest::addColumn<QByteArray>("bill");
        QTest::newRow("QPrint answers") << S("QPrintFP") << false << kQPrintBill;
        QTest::newRow("SUP-80 answers") << S("SUP-80FP") << false << Sup(33, Sup80Commands());
        QTest::newRow("QPrint chatters") << S("QPrintFP") << true << kQPrintBill;
        QTest::newRow("SUP-80 chatters") << S("SUP-80FP") << true << Sup(33, Sup80Commands());
    }
    void answeringPeer() {
        QFETCH(QString, selector);
        QFETCH(bool, chatter);
        QFETCH(QByteArray, bill);
        SerialBill b(selector);
        RecordingPeer peer(b.pty, chatter ? RecordingPeer::Mode::Chatter : RecordingPeer::Mode::AnswerEachFrame,
                           selector == S("QPrintFP") ? QPrintFrames : Sup80Frames);
        QVERIFY(b.r.renderer.PrintTemplate(1));
        QCOMPARE(peer.WaitFor(int(bill.size())).toHex(' '), bill.toHex(' '));
        QVERIFY(b.r.prompt.errors.isEmpty());
        QVERIFY(b.Driver()->ReceiptOk());
        const QByteArray answer = b.Driver()->LastAnswer();
        if (chatter)
            QCOMPARE(answer, QByteArray(TPrinterSerialFP::kAnswerBytes, 'c'));
        else // the answer of the last frame, unless it came before the queues were emptied
            QVERIFY2(answer == RecordingPeer::kAnswer.repeated(answer.size() / RecordingPeer::kAnswer.size()),
                     answer.toHex(' ').constData());
    }

    // The start-up registers each driver under its selector; a driver starts on "COM1" with its speed
    // and the SUP-80 sequence at 32, and touches no port before its first command.
    void factory() {
        const auto previous = DeviceHolder::PartsMaker();
        CounterDevices::InstallPartsMaker();
        DeviceHolder::PartsMaker() = previous;
        const std::unique_ptr<TPOSFiscPrinter> kube = FiscalDrivers::CreateFiscalDriver(S("KubeFP"));
        const std::unique_ptr<TPOSFiscPrinter> qprint = FiscalDrivers::CreateFiscalDriver(S("QPrintFP"));
        const std::unique_ptr<TPOSFiscPrinter> sup80 = FiscalDrivers::CreateFiscalDriver(S("SUP-80FP"));
        QVERIFY(dynamic_cast<TPrinterKubeFP*>(kube.get()));
        QVERIFY(dynamic_cast<TPrinterQPrintFP*>(qprint.get()));
        auto* s = dynamic_cast<TPrinterSUP80FP*>(sup80.get());
        QVERIFY(s);
        QCOMPARE(s->Port, S("COM1"));
        QCOMPARE(int(s->Sequence), 32);
        QVERIFY(!s->PortMade());
        QCOMPARE(dynamic_cast<TPrinterSerialFP*>(qprint.get())->BaudRate(), 9600);
        for (const char* name : {"KubeFP", "QPrintFP", "SUP-80FP"})
            FiscalDrivers::RegisterDriver(S(name), nullptr);
    }

    // Another port in the set-up closes the one held open; the next command goes to the new port.
    void portChange() {
        TestSupport::RecordingPrompt prompt;
        QTemporaryDir dir;
        TestSupport::PtyPair one, two;
        QVERIFY(one.start(dir.path(), S("link1"), S("peer1")));
        QVERIFY(two.start(dir.path(), S("link2"), S("peer2")));
        RecordingPeer peerOne(one), peerTwo(two);
        TPrinterKubeFP d;
        Services::FiscalSetup setup;
        setup.Port = one.linkEnd;
        d.ApplySetup(setup);
        d.ZReport();
        QVERIFY(d.Connected());
        d.ApplySetup(setup); // the same port: stays open
        QVERIFY(d.Connected());
        setup.Port = two.linkEnd;
        d.ApplySetup(setup);
        QVERIFY(!d.Connected());
        d.XReport();
        QCOMPARE(peerOne.WaitFor(2), QByteArray("1F"));
        QCOMPARE(peerTwo.WaitFor(2), QByteArray("1f"));
        QVERIFY(prompt.errors.isEmpty());
    }

    // A bill of 50 lines on a silent SUP-80 peer: every frame goes out in order, each command waits
    // only for its 200 ms read window. The time is printed for the record, not asserted.
    void fiftyLineBillOnSilentSup80() {
        SerialBill b(S("SUP-80FP"));
        RecordingPeer peer(b.pty);
        for (int i = 0; i < 47; ++i)
            Insert(b.r.t.db(),
                   S("insert into MenuItem (orderid, itemid, qty, price, status, addtime) values (?, ?, 1, 1.5, 0, "
                     "'2026-03-04 10:21:00') returning menuitemid"),
                   {b.r.shop.order, b.r.shop.fries}, "MENUITEMID");
        QList<QByteArray> commands = Sup80Commands();
        // The fries lines follow the first fries line, in line order, within the food category.
        for (int i = 0; i < 47; ++i)
            commands.insert(5, SupLine("Fries", "1000", "150", "2", 'M'));
        QCOMPARE(commands.size(), 57);
        const QByteArray expected = Sup(33, commands);
        QElapsedTimer t;
        t.start();
        QVERIFY(b.r.renderer.PrintTemplate(1));
        const qint64 ms = t.elapsed();
        QCOMPARE(peer.WaitFor(int(expected.size())).toHex(' '), expected.toHex(' '));
        qInfo("50-line bill on a silent SUP-80 peer: %d frames in %lld ms", int(commands.size()), ms);
    }
};

QTEST_MAIN(TestSerialFiscal)
#include "tst_serialfiscal.moc"
