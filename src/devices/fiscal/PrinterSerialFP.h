#pragma once
// The base of the fiscal printers driven straight over a serial port (Kube, QPrint, SUP-80): owns the
// port, opens it with the driver's speed on first use and keeps it open for the driver's life; the
// drivers put their commands through Send or SendAndRead. Nothing of a printer's answer is evaluated.
//
// A port that cannot be opened shows text 818 on each operation that tries it; that operation sends
// nothing and marks the receipt failed, so that the bill is not taken for a fiscal one (the order stays
// open) and the next operation tries the port again. Every command blocks at most for the write
// time-out (500 ms without progress) plus the read window (200 ms of silence).
//
// Queues are "discarded" after a write by waiting for the written bytes to leave the port and then
// dropping the input: a plain purge would also drop bytes a pseudo-terminal's peer has not read yet.

#include "devices/fiscal/POSFiscPrinter.h"

#include <QByteArray>
#include <QString>

#include <memory>

class SerialLink;

class TPrinterSerialFP : public TPOSFiscPrinter {
public:
    static constexpr int kAnswerBytes = 512;

    explicit TPrinterSerialFP(int baudRate);
    ~TPrinterSerialFP() override;

    // The stored port name ("COM1", or a device path).
    QString Port = QStringLiteral("COM1");
    int BaudRate() const { return m_baudRate; }

    // Makes the port when missing and connects it when not connected; false (after message 818) when
    // it cannot be opened.
    bool OpenPort();
    bool ClosePort();
    bool PortMade() const { return m_link != nullptr; }
    bool Connected() const;

    // Writes the bytes and discards what both queues still hold. Nothing without a connected port.
    void Send(const QByteArray& bytes);
    // Discards both queues, writes, discards both queues, reads the answer (up to 512 bytes, ending
    // after 200 ms of silence), discards both queues again. Nothing without a connected port.
    QByteArray SendAndRead(const QByteArray& bytes);
    // The answer of the last SendAndRead (tests; the drivers do not look at it).
    QByteArray LastAnswer() const { return m_lastAnswer; }

    // The port from "COMPort"; another port than the one held open closes it, so that the next
    // command goes to the new one.
    void ApplySetup(const Services::FiscalSetup& setup) override;

    // Number forms of the commands: cents (amount x 100, halves to even, "-" when negative), a whole
    // number (halves to even), and a name in the program's 8-bit code page cut to a number of
    // characters, never padded. Control characters (which frame the commands) become blanks, and so do
    // double quotes when the name goes between double quotes.
    static QByteArray Cents(double amount);
    static QByteArray Whole(double value);
    static QByteArray NameBytes(const QString& name, int length, bool quoted);

private:
    void MakePort();
    // What both queues hold goes; bytes written wait to leave the port first.
    void DiscardQueues();

    int m_baudRate;
    std::unique_ptr<SerialLink> m_link;
    QByteArray m_lastAnswer;
};
