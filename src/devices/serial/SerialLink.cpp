/*
 * Opens and drives one serial port through QSerialPort with fixed framing and bounded waits.
 * ResolveSerialPort maps stored names to device paths for Open. Writes wait for the output to
 * leave within a time-out, and reads gather bytes until silence. Arriving bytes go either to Read
 * or, when something listens, to Received; m_reading keeps the two from taking the same bytes.
 */
#include "devices/serial/SerialLink.h"

#include "core/config/ConfigFile.h"
#include "core/text/Codec8.h"
#include "core/text/Tr.h"

#include <QMetaMethod>
#include <QRegularExpression>
#include <QSerialPort>

#include <termios.h>

QString ResolveSerialPort(const QString& name) {
    QString text = name.trimmed();
    // A leading "\\.\" is dropped, so "\\.\COM3" resolves like "COM3".
    if (text.startsWith(QLatin1String("\\\\.\\")))
        text = text.mid(4);
    if (text.startsWith(QLatin1Char('/')))
        return text;
    // Case-insensitive, so "com2" matches; a name like "COM1 " was trimmed already, while "COM"
    // with no digits does not match.
    static const QRegularExpression comName(QStringLiteral("^COM([0-9]+)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = comName.match(text);
    if (!m.hasMatch())
        return {};
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    // "COM0" and numbers too large for int give nothing.
    if (!ok || n < 1)
        return {};
    // The key is rebuilt from the number, so "com02" looks up "COM2".
    const QString key = QStringLiteral("COM") + QString::number(n);
    if (const TVelmorMemIniFile* ini = POSUtils::ConfigIni()) {
        const QString mapped = ini->ReadString(QStringLiteral("SerialPorts"), key, QString()).trimmed();
        if (!mapped.isEmpty())
            return mapped.startsWith(QLatin1Char('/')) ? mapped : QString();
    }
    // COM numbers count from 1 and ttyS from 0, so "COM1" gives "/dev/ttyS0".
    return QStringLiteral("/dev/ttyS") + QString::number(n - 1);
}

SerialLink::SerialLink(QObject* parent) : QObject(parent), m_port(new QSerialPort(this)) {
    connect(m_port, &QSerialPort::readyRead, this, &SerialLink::onReadyRead);
}

SerialLink::~SerialLink() { Close(); }

bool SerialLink::Open(const QString& portName, int baudRate, QString* error) {
    // Any earlier port is closed first, so a failed Open always leaves the link closed.
    Close();
    m_portName = portName;
    m_devicePath = ResolveSerialPort(portName);
    if (m_devicePath.isEmpty()) {
        if (error)
            *error = Tr(5703, QStringLiteral("The port name \"%1\" names no serial device.")).arg(portName);
        return false;
    }
    m_port->setPortName(m_devicePath);
    if (!m_port->open(QIODevice::ReadWrite)) {
        if (error)
            *error = m_port->errorString();
        // The error is cleared so it does not carry over into the next Open attempt.
        m_port->clearError();
        return false;
    }
    // The setters run in order and stop at the first that fails; its error is the one reported.
    const bool set = m_port->setBaudRate(baudRate) && m_port->setDataBits(QSerialPort::Data8) &&
                     m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop) &&
                     m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!set) {
        if (error)
            *error = m_port->errorString();
        Close();
        return false;
    }
    // Modem lines: devices that have them expect both on; pseudo-terminals have none, which is fine.
    m_port->setRequestToSend(true);
    m_port->setDataTerminalReady(true);
    m_port->clearError();
    return true;
}

void SerialLink::Close() {
    if (m_port->isOpen())
        m_port->close();
    m_port->clearError();
}

bool SerialLink::IsOpen() const { return m_port->isOpen(); }

bool SerialLink::Write(const QByteArray& bytes) {
    if (!m_port->isOpen())
        return false;
    if (bytes.isEmpty())
        return true;
    // A write that queues fewer bytes than given counts as failed, and what was queued is
    // discarded.
    if (m_port->write(bytes) != bytes.size()) {
        m_port->clear(QSerialPort::Output);
        m_port->clearError();
        return false;
    }
    // Each wait returns after some progress; the loop runs until the output buffer is empty, and
    // any 500 ms wait with no progress fails the write.
    while (m_port->bytesToWrite() > 0) {
        // Each wait ends with the first progress; none for the whole time-out is a short write.
        if (!m_port->waitForBytesWritten(kWriteTimeoutMs)) {
            m_port->clear(QSerialPort::Output);
            m_port->clearError();
            return false;
        }
    }
    return true;
}

bool SerialLink::WriteText(const QString& text) { return Write(Codec8::Encode(text)); }

void SerialLink::Drain() {
    // tcdrain waits on the open file descriptor until the written bytes have been sent; it is
    // skipped when there is no handle.
    if (m_port->isOpen() && m_port->handle() >= 0)
        ::tcdrain(m_port->handle());
}

void SerialLink::DiscardInput() {
    if (m_port->isOpen()) {
        m_port->clear(QSerialPort::Input);
        m_port->clearError();
    }
}

void SerialLink::Purge() {
    if (m_port->isOpen()) {
        m_port->clear(QSerialPort::AllDirections);
        m_port->clearError();
    }
}

QByteArray SerialLink::Read(int maxBytes) {
    QByteArray data;
    if (!m_port->isOpen() || maxBytes <= 0)
        return data;
    // While set, onReadyRead leaves arriving bytes alone, including readyRead emitted during
    // waitForReadyRead, so they reach this read.
    m_reading = true;
    while (data.size() < maxBytes) {
        if (m_port->bytesAvailable() > 0) {
            // Reads only what is still missing, so the result never exceeds maxBytes.
            data += m_port->read(maxBytes - data.size());
            continue;
        }
        if (!m_port->waitForReadyRead(kReadSilenceMs))
            break; // silence (or an error): the answer is complete
    }
    m_reading = false;
    // A time-out error from the final wait is cleared so it does not affect later calls.
    m_port->clearError();
    return data;
}

void SerialLink::onReadyRead() {
    // Without a listener the bytes stay for Read.
    static const QMetaMethod received = QMetaMethod::fromSignal(&SerialLink::Received);
    // isSignalConnected keeps bytes queued for Read when no slot listens to Received.
    if (m_reading || !isSignalConnected(received))
        return;
    const QByteArray chunk = m_port->readAll();
    if (!chunk.isEmpty())
        emit Received(chunk);
}
