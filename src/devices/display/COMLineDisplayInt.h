#pragma once
// A pole display on a serial port (9600 8N1), driven by raw bytes of one of three command sets:
//
//   set  configured name   clear   cursor to (row, column)
//   0    "DSP800"          0C      04 01 50 <row> 17      (the column is not sent)
//   1    any other name    0C      1F 24 <column> <row>
//   2    "CD5220"          0C      1B 24 <column> <row>
//
// Rows and columns go as one byte each (their low 8 bits; row 1 is byte 01). Texts go as 8-bit bytes
// in the program's code page (Codec8). The port is connected by Claim and disconnected by Release, so
// it is held only while one event's texts are written. Every send waits until its bytes have left and
// then discards what the input queue holds: both queues are empty after it, and nothing written is cut
// off by the purge.

#include "devices/display/CustomLineDisplayInt.h"

#include <QByteArray>

#include <memory>

class SerialLink;

class TCOMLineDisplayInt : public TCustomLineDisplayInt {
public:
    enum CommandSetId : int { SetDSP800 = 0, SetDMD210 = 1, SetCD5220 = 2 };
    static constexpr int kBaudRate = 9600;

    TCOMLineDisplayInt();
    ~TCOMLineDisplayInt() override;
    TCOMLineDisplayInt(const TCOMLineDisplayInt&) = delete;
    TCOMLineDisplayInt& operator=(const TCOMLineDisplayInt&) = delete;

    QString Port = QStringLiteral("COM1");
    int CommandSet = SetCD5220;

    // Nothing to do: true.
    bool Open() override;
    // Connects the port when it is not; false after message 817 when it cannot.
    bool Claim() override;
    bool Release() override;
    void ClearText() override;
    // The attribute is not used: these displays take no blink command.
    void DisplayText(const QString& text, int attribute) override;
    void DisplayTextAt(int row, int column, const QString& text, int attribute) override;

    // The bytes of the commands.
    static QByteArray ClearCommand();
    static QByteArray CursorCommand(int commandSet, int row, int column);
    static QString ConnectMessage();

    // The link (null before the first claim), for tests.
    SerialLink* Link() const { return m_link.get(); }

private:
    void Send(const QByteArray& bytes);

    std::unique_ptr<SerialLink> m_link;
};
