#pragma once
// The one serial link of every serial counter device (drawer, pole display, serial printer, serial
// fiscal printers, caller ID): 8 data bits, no parity, 1 stop bit, no flow control, RTS and DTR on.
//
// Port names stay as stored ("COM1"); ResolveSerialPort turns them into a device path:
//   "/dev/ttyUSB0", any value beginning with "/"      the path as typed
//   "COMn" (any letter case, n >= 1)                   configuration section "SerialPorts", key "COMn";
//                                                      missing or empty: "/dev/ttyS<n-1>"
//   a leading "\\.\" is dropped first; anything else (empty, "COM0", "LPT1") resolves to nothing.
//
// The link shows no messages: a name that resolves to nothing or a port that cannot be opened gives
// false (with the reason for logs), the link stays closed and can be opened again, and the calling
// device shows its own message. Nothing blocks longer than its time-out: a write gives up after
// 500 ms without progress, a read ends after 200 ms of silence. User-interface thread only.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;

// The device path of a stored port name, empty when it names none.
QString ResolveSerialPort(const QString& name);

class SerialLink : public QObject {
    Q_OBJECT
public:
    static constexpr int kWriteTimeoutMs = 500;
    static constexpr int kReadSilenceMs = 200;

    explicit SerialLink(QObject* parent = nullptr);
    ~SerialLink() override;

    // Opens the port of a stored name (closing one that is open). False, with the reason, when the
    // name resolves to nothing or the port cannot be opened; the link is then closed.
    bool Open(const QString& portName, int baudRate, QString* error = nullptr);
    void Close();
    bool IsOpen() const;
    // The stored name and the device path of the last Open.
    QString PortName() const { return m_portName; }
    QString DevicePath() const { return m_devicePath; }

    // Writes all bytes; false on a short write (no progress for 500 ms, a device error or a closed
    // link). What was not sent is dropped.
    bool Write(const QByteArray& bytes);
    // The text as 8-bit bytes in the program's code page.
    bool WriteText(const QString& text);
    // Discards what the input and output queues still hold.
    void Purge();
    // Waits until the bytes written so far have left the port.
    void Drain();
    // Discards what the input queue holds. (Purge also drops written bytes that a pseudo-terminal's
    // peer has not read yet, even after Drain.)
    void DiscardInput();
    // Up to maxBytes bytes; ends when they have come or after 200 ms without a new byte (at once on a
    // closed link). Bytes read here are not signalled by Received.
    QByteArray Read(int maxBytes);

signals:
    // Each chunk of bytes as it arrives, on the event loop, while something is connected to it (without
    // a listener, arriving bytes wait for Read).
    void Received(const QByteArray& chunk);

private:
    void onReadyRead();

    QSerialPort* m_port = nullptr;
    QString m_portName;
    QString m_devicePath;
    bool m_reading = false;
};
