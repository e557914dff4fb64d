/*
 * Drives a serial pole display by writing raw command bytes through a SerialLink. Claim opens the
 * port, and reopens it when Port has changed since. Every command and text goes through Send,
 * which writes only while the port is open, and Release closes the port; Open does nothing. Cursor
 * commands are built for the configured command set, and texts are turned into 8-bit bytes by
 * Codec8.
 */
#include "devices/display/COMLineDisplayInt.h"

#include "core/services/Prompt.h"
#include "core/text/Codec8.h"
#include "core/text/Tr.h"
#include "devices/serial/SerialLink.h"

TCOMLineDisplayInt::TCOMLineDisplayInt() = default;

TCOMLineDisplayInt::~TCOMLineDisplayInt() { Release(); }

QString TCOMLineDisplayInt::ConnectMessage() { return Tr(817, QStringLiteral("Cannot connect to Pole via COM port.")); }

QByteArray TCOMLineDisplayInt::ClearCommand() { return QByteArray(1, '\x0C'); }

QByteArray TCOMLineDisplayInt::CursorCommand(int commandSet, int row, int column) {
    // Only the low byte goes out: row 300 becomes 300 & 0xFF = 44, which is sent as byte 2C.
    const char r = char(quint8(row & 0xFF));
    const char c = char(quint8(column & 0xFF));
    QByteArray bytes;
    switch (commandSet) {
    case SetDSP800:
        bytes = QByteArray("\x04\x01\x50", 3);
        bytes.append(r);
        bytes.append('\x17');
        break;
    case SetCD5220:
        bytes = QByteArray("\x1B\x24", 2);
        bytes.append(c);
        bytes.append(r);
        break;
    // Any command set other than DSP800 and CD5220 uses this layout, including numbers outside the
    // enum.
    default:
        bytes = QByteArray("\x1F\x24", 2);
        bytes.append(c);
        bytes.append(r);
        break;
    }
    return bytes;
}

bool TCOMLineDisplayInt::Open() { return true; }

bool TCOMLineDisplayInt::Claim() {
    if (!m_link)
        m_link = std::make_unique<SerialLink>();
    // A link still open on another port is closed here, so the current Port is opened below.
    if (m_link->IsOpen() && m_link->PortName() != Port)
        m_link->Close();
    if (!m_link->IsOpen() && !m_link->Open(Port, kBaudRate)) {
        Services::Prompt().error(QString(), ConnectMessage());
        return false;
    }
    return true;
}

bool TCOMLineDisplayInt::Release() {
    if (m_link && m_link->IsOpen())
        m_link->Close();
    return true;
}

void TCOMLineDisplayInt::Send(const QByteArray& bytes) {
    // Without a successful claim the bytes are dropped without any message.
    if (!m_link || !m_link->IsOpen())
        return;
    m_link->Write(bytes);
    m_link->Drain();
    m_link->DiscardInput();
}

void TCOMLineDisplayInt::ClearText() { Send(ClearCommand()); }

void TCOMLineDisplayInt::DisplayText(const QString& text, int) { Send(Codec8::Encode(text)); }

void TCOMLineDisplayInt::DisplayTextAt(int row, int column, const QString& text, int attribute) {
    // The cursor command goes first so that the text starts at that position. The attribute is
    // passed through but never reaches the port.
    Send(CursorCommand(CommandSet, row, column));
    DisplayText(text, attribute);
}
