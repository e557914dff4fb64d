#pragma once
// The cash drawer of the workstation. It hangs on one of three connections:
//   ConMethod 0 "opos"        an OPOS-style CashDrawer device (device word "Cash Drawer")
//   ConMethod 1 "com"         a serial port that takes the command bytes (9600 8N1, kept connected)
//   ConMethod 2 "winprinter"  the receipt printer, which passes the command bytes to its raw output
// When the receipt printer's fiscal driver is the automation fiscal driver, that driver opens its own
// drawer and ConMethod does not matter.
//
// The command bytes are CommandText read in CommandFormat: 0 "hex" hexadecimal numbers, 1 "dec" decimal
// numbers, 2 "ansi" the characters themselves. Numbers are cut at "," when the text holds one, else at
// ";", and keep their low 8 bits ("27;112;0;25;250" in decimal is the usual ESC p kick).
//
// The OPOS kick waits until the drawer is closed again: the till blocks there by design.
// User-interface thread only.

#include "core/services/Devices.h"

#include <QByteArray>
#include <QString>

#include <memory>

class SerialLink;
namespace Opos {
class CashDrawer;
}

class TPOSCashDrawer : public Services::IPOSCashDrawer {
public:
    enum Connection : int { ConOpos = 0, ConSerial = 1, ConPrinter = 2 };
    enum Format : int { FormatHex = 0, FormatDec = 1, FormatAnsi = 2 };

    // The device word of the OPOS messages and the claim time-out.
    static constexpr const char* kDeviceWord = "Cash Drawer";
    static constexpr int kClaimTimeout = 1000;
    static constexpr int kBaudRate = 9600;
    // WaitForDrawerClose: beep after 10 s open, 2000 Hz for 1 s, 100 ms between beeps.
    static constexpr int kBeepTimeout = 10000, kBeepFrequency = 2000, kBeepDuration = 1000, kBeepDelay = 100;

    TPOSCashDrawer();
    ~TPOSCashDrawer() override;
    TPOSCashDrawer(const TPOSCashDrawer&) = delete;
    TPOSCashDrawer& operator=(const TPOSCashDrawer&) = delete;

    const QString Section = QStringLiteral("CashDrawer");
    QString LDN;
    int ConMethod = ConOpos;
    QString CommandText = QStringLiteral("27;112;0;25;250");
    int CommandFormat = FormatDec;
    QString ComPort = QStringLiteral("COM1");

    bool available() const override { return true; }
    void SetPrinter(Services::IPOSPrinter* printer) override { m_printer = printer; }
    Services::IPOSPrinter* Printer() const { return m_printer; }
    void SetLDN(const QString& ldn) override { LDN = ldn; }

    // Section "CashDrawer": loading replaces every field, missing keys taking "opos", empty text,
    // "hex", empty name and "COM1".
    void LoadSettings(const TVelmorMemIniFile& ini) override;
    void SaveSettings(TVelmorMemIniFile& ini) const override;

    // The bytes of CommandText; ok false (and nothing) when a piece is not a number of the format or
    // the text is empty.
    QByteArray CommandBytes(bool* ok = nullptr) const;
    // OPOS: a device name is set. Serial and printer: the command converts; otherwise shows "Please
    // verify command syntax" and answers false.
    bool SettingsValid() const override;
    // Opens the drawer. False when nothing was sent: the command did not convert (the syntax message
    // is shown), the port did not connect or took not all bytes, the printer did not take the raw
    // job, the device did not open. Each failure has been shown to the user; LastError() repeats it.
    bool Kick() override;
    // Closes an open OPOS device (disabled, released, closed); the next kick opens it again.
    void CloseDevice();
    QString LastError() const { return m_lastError; }

    // The open serial link (null before the first serial kick) and the held OPOS device, for tests.
    SerialLink* Serial() const { return m_serial.get(); }
    Opos::CashDrawer* OposControl() const { return m_opos.get(); }

    static QString SyntaxMessage();
    static QString ConnectMessage();
    static QString WriteMessage();
    // Text forms of the settings.
    static QString MethodText(int method);
    static int MethodFromText(const QString& text);
    static QString FormatText(int format);
    static int FormatFromText(const QString& text);

private:
    bool Fail(const QString& message, bool show = true);
    bool KickSerial(const QByteArray& bytes);
    bool KickPrinter(const QByteArray& bytes);
    bool KickOpos();

    Services::IPOSPrinter* m_printer = nullptr;
    std::unique_ptr<SerialLink> m_serial;
    std::unique_ptr<Opos::CashDrawer> m_opos;
    QString m_lastError;
};
