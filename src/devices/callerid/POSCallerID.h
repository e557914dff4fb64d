#pragma once
// The caller-ID device: a telephone modem with caller-ID reporting or a dedicated caller-ID unit on a
// serial port. Each call it reports goes to the handler on the user-interface thread, also while a
// modal dialog runs (the port's chunks arrive through the event loop). The main window configures it
// from the preferences and opens it when "UseCallerID" is on.
//
// Open shows its own message when the port cannot be opened or the initialisation command cannot be
// sent (the texts are the device's own, not translated) and leaves the device closed.

#include "core/services/Devices.h"
#include "devices/callerid/CallerIDParsers.h"

#include <QElapsedTimer>
#include <QObject>
#include <memory>

class SerialLink;

class TPOSCallerID : public QObject, public Services::IPOSCallerID {
    Q_OBJECT
public:
    using Handler = std::function<void(const Services::TCallerIDData&)>;

    TPOSCallerID();
    ~TPOSCallerID() override;

    bool available() const override { return true; }
    void Configure(const QString& port, int speed, bool modem, const QString& initCommand) override;
    void SetOnCallerID(Handler handler) override { m_handler = std::move(handler); }
    // Connects (when not connected), sends the initialisation command + CR LF and discards what the
    // port received before. False, after its message, when the device could not be started.
    bool Open() override;
    void Close();
    bool IsOpen() const;
    // Bytes taken from the port since the device was made (lets a caller wait until a piece has come in).
    qint64 BytesRead() const { return m_bytesRead; }

    // The messages Open shows.
    static QString ConnectMessage(const QString& port); // "Cannot connect to Caller ID device on port " + port
    static QString InitMessage(); // "Cannot send initialization command to Caller ID device"

    QString Port = QStringLiteral("COM1"); // as stored: "COMn" or a device path
    int Baud = 9600;
    bool IsModem = false; // false: the fixed-column unit
    QString InitCommand = QStringLiteral("AT#CID=1");

private:
    void received(const QByteArray& chunk);
    void deliverPending();

    std::unique_ptr<SerialLink> m_link; // made on the first Open
    Handler m_handler;
    CallerID::ModemParser m_modem;
    CallerID::FixedColumnParser m_unit;
    bool m_opening = false;
    qint64 m_bytesRead = 0;
    QElapsedTimer m_clock; // monotonic: when chunks arrive, for the modem parser's silence
    CallerID::Calls m_pending; // calls read, not yet handed to the handler
};
