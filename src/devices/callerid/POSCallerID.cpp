#include "devices/callerid/POSCallerID.h"

#include "core/services/Prompt.h"
#include "devices/serial/SerialLink.h"

TPOSCallerID::TPOSCallerID() { m_clock.start(); }

TPOSCallerID::~TPOSCallerID() { Close(); }

QString TPOSCallerID::ConnectMessage(const QString& port) {
    return QStringLiteral("Cannot connect to Caller ID device on port ") + port;
}

QString TPOSCallerID::InitMessage() { return QStringLiteral("Cannot send initialization command to Caller ID device"); }

void TPOSCallerID::Configure(const QString& port, int speed, bool modem, const QString& initCommand) {
    Port = port;
    Baud = speed;
    IsModem = modem;
    InitCommand = initCommand;
}

bool TPOSCallerID::IsOpen() const { return m_link && m_link->IsOpen(); }

bool TPOSCallerID::Open() {
    if (!m_link) {
        m_link = std::make_unique<SerialLink>();
        connect(m_link.get(), &SerialLink::Received, this, &TPOSCallerID::received);
    }
    if (m_link->IsOpen())
        return true;
    // What the port holds before the end of the open is discarded, also what arrives while the command
    // is written.
    struct Opening {
        bool& flag;
        explicit Opening(bool& f) : flag(f) { flag = true; }
        ~Opening() { flag = false; }
    } opening(m_opening);
    if (!m_link->Open(Port, Baud)) {
        Services::Prompt().error(QString(), ConnectMessage(Port));
        return false;
    }
    if (!m_link->WriteText(InitCommand + QStringLiteral("\r\n"))) {
        m_link->Close();
        Services::Prompt().error(QString(), InitMessage());
        return false;
    }
    // Both queues start empty: the command is waited out rather than purged, as a purge would also
    // drop written bytes a pseudo-terminal's peer has not taken yet.
    m_link->Drain();
    m_link->DiscardInput();
    m_modem.Reset();
    m_unit.Reset();
    m_pending.clear();
    return true;
}

void TPOSCallerID::Close() {
    m_pending.clear();
    if (!m_link)
        return;
    m_link->disconnect(this);
    m_link->Close();
    m_link.reset();
}

void TPOSCallerID::received(const QByteArray& chunk) {
    m_bytesRead += chunk.size();
    if (!m_handler || m_opening)
        return;
    const CallerID::Calls calls = IsModem ? m_modem.Feed(chunk, m_clock.elapsed()) : m_unit.Feed(chunk);
    if (calls.isEmpty())
        return;
    m_pending += calls;
    // Handlers run from the event loop, not inside the port's signal: a port does not signal again
    // while its signal is still running, so a call that comes while a handler's window is open would
    // otherwise wait for the next bytes.
    QMetaObject::invokeMethod(this, &TPOSCallerID::deliverPending, Qt::QueuedConnection);
}

void TPOSCallerID::deliverPending() {
    while (!m_pending.isEmpty()) {
        const Handler handler = m_handler; // the handler may replace itself while it runs
        if (!handler) {
            m_pending.clear();
            return;
        }
        handler(m_pending.takeFirst());
    }
}
