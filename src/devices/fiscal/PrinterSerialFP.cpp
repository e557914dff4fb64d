/*
 * Keeps one SerialLink per driver: MakePort creates it on first need, OpenPort opens it at the
 * speed given to the constructor, and the destructor closes it. Send and SendAndRead write only
 * while Connected reports an open link. ApplySetup closes the link when the port name changes, so
 * the next OpenPort opens the new port. The static helpers turn amounts, counts and names into the
 * byte forms the commands carry.
 */
#include "devices/fiscal/PrinterSerialFP.h"

#include "core/services/Devices.h"
#include "core/services/Prompt.h"
#include "core/text/Codec8.h"
#include "core/text/Tr.h"
#include "devices/serial/SerialLink.h"

TPrinterSerialFP::TPrinterSerialFP(int baudRate) : m_baudRate(baudRate) {}

TPrinterSerialFP::~TPrinterSerialFP() { ClosePort(); }

void TPrinterSerialFP::MakePort() {
    if (!m_link)
        m_link = std::make_unique<SerialLink>();
}

bool TPrinterSerialFP::Connected() const { return m_link && m_link->IsOpen(); }

bool TPrinterSerialFP::OpenPort() {
    MakePort();
    // An already open link is reused, so OpenPort can be called before every command without
    // reopening.
    if (m_link->IsOpen())
        return true;
    if (m_link->Open(Port, m_baudRate))
        return true;
    Services::Prompt().error(QString(), Tr(818, QStringLiteral("Cannot connect to printer via COM port.")));
    return false;
}

bool TPrinterSerialFP::ClosePort() {
    if (Connected())
        m_link->Close();
    return true;
}

void TPrinterSerialFP::ApplySetup(const Services::FiscalSetup& setup) {
    // A setup that names the same port keeps the open connection; only a different name closes it.
    if (setup.Port != Port)
        ClosePort();
    Port = setup.Port;
}

void TPrinterSerialFP::DiscardQueues() {
    m_link->Drain();
    m_link->DiscardInput();
}

void TPrinterSerialFP::Send(const QByteArray& bytes) {
    if (!Connected())
        return;
    // A short write is not examined: the printer's state is not read back either.
    m_link->Write(bytes);
    DiscardQueues();
}

QByteArray TPrinterSerialFP::SendAndRead(const QByteArray& bytes) {
    m_lastAnswer.clear();
    if (!Connected())
        return m_lastAnswer;
    // Input left over from earlier traffic is dropped first, so the read below sees only the
    // answer to these bytes.
    DiscardQueues();
    m_link->Write(bytes);
    DiscardQueues();
    // The answer is cut at kAnswerBytes; anything the printer sends beyond that is dropped by the
    // discard that follows.
    m_lastAnswer = m_link->Read(kAnswerBytes);
    DiscardQueues();
    return m_lastAnswer;
}

// Example: Cents(0.125) rounds 12.5 to the even 12 and gives "12"; Cents(-1.5) gives "-150".
QByteArray TPrinterSerialFP::Cents(double amount) { return QByteArray::number(RoundValue(amount * 100.0)); }

QByteArray TPrinterSerialFP::Whole(double value) { return QByteArray::number(RoundValue(value)); }

QByteArray TPrinterSerialFP::NameBytes(const QString& name, int length, bool quoted) {
    // Cut by characters, not UTF-16 units, so that no character is split.
    QList<uint> chars = name.toUcs4();
    // Example: "Café" with length 3 gives the bytes of "Caf"; a shorter name is kept whole.
    if (chars.size() > length)
        chars.resize(length);
    for (uint& c : chars)
        if (c < 0x20 || c == 0x7F || (quoted && c == '"'))
            c = ' ';
    return Codec8::Encode(QString::fromUcs4(chars.constData(), chars.size()));
}
