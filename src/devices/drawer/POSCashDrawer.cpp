/*
 * Implements the drawer: settings travel to and from the ini section as text words, CommandBytes
 * turns CommandText into the bytes to send, and Kick picks the fiscal printer, OPOS, serial or
 * printer path. The serial link and the OPOS device are opened on first use and kept until
 * CloseDevice, the destructor or the options dialog closes them. Each failure goes through Fail,
 * which records it for LastError and shows it unless told not to.
 */
#include "devices/drawer/POSCashDrawer.h"

#include "core/config/VelmorMemIniFile.h"
#include "core/services/Prompt.h"
#include "core/text/Codec8.h"
#include "core/text/Tr.h"
#include "devices/fiscal/PrinterSplFp.h"
#include "devices/printer/POSPrinter.h"
#include "devices/serial/SerialLink.h"
#include "platform/opos/OposDisp.h"

#include <QRegularExpression>

TPOSCashDrawer::TPOSCashDrawer() = default;

TPOSCashDrawer::~TPOSCashDrawer() {
    if (m_serial)
        m_serial->Close();
    OposDisp::CloseAndDrop(m_opos);
}

QString TPOSCashDrawer::SyntaxMessage() { return Tr(6320, QStringLiteral("Please verify command syntax")); }

QString TPOSCashDrawer::ConnectMessage() {
    return Tr(6321, QStringLiteral(
                        "Could not connect to Cash Drawer via serial port.\nPlease check settings and try again."));
}

QString TPOSCashDrawer::WriteMessage() { return Tr(6322, QStringLiteral("Error during openning Cash Drawer")); }

QString TPOSCashDrawer::MethodText(int method) {
    switch (method) {
    case ConSerial: return QStringLiteral("com");
    case ConPrinter: return QStringLiteral("winprinter");
    default: return QStringLiteral("opos");
    }
}

// Matching ignores case; any other word, including an empty one, gives OPOS.
int TPOSCashDrawer::MethodFromText(const QString& text) {
    if (text.compare(QLatin1String("com"), Qt::CaseInsensitive) == 0)
        return ConSerial;
    if (text.compare(QLatin1String("winprinter"), Qt::CaseInsensitive) == 0)
        return ConPrinter;
    return ConOpos;
}

QString TPOSCashDrawer::FormatText(int format) {
    switch (format) {
    case FormatDec: return QStringLiteral("dec");
    case FormatAnsi: return QStringLiteral("ansi");
    default: return QStringLiteral("hex");
    }
}

// Any word other than ansi or dec, e.g. a misspelling, reads as hexadecimal.
int TPOSCashDrawer::FormatFromText(const QString& text) {
    if (text.compare(QLatin1String("ansi"), Qt::CaseInsensitive) == 0)
        return FormatAnsi;
    if (text.compare(QLatin1String("dec"), Qt::CaseInsensitive) == 0)
        return FormatDec;
    return FormatHex;
}

void TPOSCashDrawer::LoadSettings(const TVelmorMemIniFile& ini) {
    ConMethod = MethodFromText(ini.ReadString(Section, QStringLiteral("ConMethod"), QStringLiteral("opos")));
    CommandText = ini.ReadString(Section, QStringLiteral("CommandText"), QString());
    CommandFormat = FormatFromText(ini.ReadString(Section, QStringLiteral("CommandFormat"), QStringLiteral("hex")));
    LDN = ini.ReadString(Section, QStringLiteral("LDN"), QString());
    ComPort = ini.ReadString(Section, QStringLiteral("ComPort"), QStringLiteral("COM1"));
}

void TPOSCashDrawer::SaveSettings(TVelmorMemIniFile& ini) const {
    // A ConMethod outside the enum is written as opos.
    ini.WriteString(Section, QStringLiteral("ConMethod"), MethodText(ConMethod));
    ini.WriteString(Section, QStringLiteral("CommandText"), CommandText);
    ini.WriteString(Section, QStringLiteral("CommandFormat"), FormatText(CommandFormat));
    ini.WriteString(Section, QStringLiteral("LDN"), LDN);
    ini.WriteString(Section, QStringLiteral("ComPort"), ComPort);
}

QByteArray TPOSCashDrawer::CommandBytes(bool* ok) const {
    if (ok)
        *ok = false;
    // An empty command would send nothing while the cashier believes the drawer was kicked.
    if (CommandText.isEmpty())
        return {};
    if (CommandFormat == FormatAnsi) {
        if (ok)
            *ok = true;
        return Codec8::Encode(CommandText);
    }
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression hexadecimal(QStringLiteral("^[0-9A-Fa-f]+$"));
    const bool dec = CommandFormat == FormatDec;
    // Example: "27,112;0" holds a comma, so it splits into "27" and "112;0", and the second piece
    // fails the check.
    const QChar separator = CommandText.contains(QLatin1Char(',')) ? QLatin1Char(',') : QLatin1Char(';');
    QByteArray bytes;
    for (const QString& raw : CommandText.split(separator)) {
        const QString piece = raw.trimmed();
        // An empty piece, e.g. after a trailing separator, fails too, since both patterns need at
        // least one digit; one bad piece rejects the whole command.
        if (!(dec ? decimal : hexadecimal).match(piece).hasMatch())
            return {};
        bool pieceOk = false;
        const qlonglong value = dec ? piece.toLongLong(&pieceOk, 10) : piece.toULongLong(&pieceOk, 16);
        // A value too large for 64 bits leaves pieceOk false and rejects the command.
        if (!pieceOk)
            return {};
        // Only the low byte counts: decimal 300 gives 44, -1 gives 255, hex 1FF gives 0xFF.
        bytes.append(char(quint8(value & 0xFF)));
    }
    if (ok)
        *ok = true;
    return bytes;
}

bool TPOSCashDrawer::SettingsValid() const {
    // Only the device name is checked for OPOS, and without a message.
    if (ConMethod == ConOpos)
        return !LDN.isEmpty();
    bool ok = false;
    CommandBytes(&ok);
    if (!ok)
        Services::Prompt().error(QString(), SyntaxMessage());
    return ok;
}

bool TPOSCashDrawer::Fail(const QString& message, bool show) {
    // Returns false so each kick path can end with return Fail(...).
    m_lastError = message;
    if (show)
        Services::Prompt().error(QString(), message);
    return false;
}

bool TPOSCashDrawer::Kick() {
    // Cleared first so LastError describes only this kick; a successful kick leaves it empty.
    m_lastError.clear();
    // The automation fiscal printer has its own drawer and opens it itself.
    if (auto* printer = dynamic_cast<TPOSPrinter*>(m_printer)) {
        if (auto* splFp = dynamic_cast<TPrinterSplFp*>(printer->FiscalPrinter())) {
            splFp->OpenDrawer();
            return true;
        }
    }
    if (ConMethod == ConOpos)
        return KickOpos();
    bool ok = false;
    const QByteArray bytes = CommandBytes(&ok);
    if (!ok)
        return Fail(SyntaxMessage());
    // Any ConMethod other than OPOS and serial, e.g. 2 or an unknown 5, takes the printer path.
    return ConMethod == ConSerial ? KickSerial(bytes) : KickPrinter(bytes);
}

bool TPOSCashDrawer::KickSerial(const QByteArray& bytes) {
    // Created on the first serial kick and left open afterwards; a link closed by the options
    // dialog is reopened here with the current ComPort.
    if (!m_serial)
        m_serial = std::make_unique<SerialLink>();
    if (!m_serial->IsOpen() && !m_serial->Open(ComPort, kBaudRate))
        return Fail(ConnectMessage());
    m_serial->Purge();
    if (!m_serial->Write(bytes))
        return Fail(WriteMessage());
    return true;
}

bool TPOSCashDrawer::KickPrinter(const QByteArray& bytes) {
    // The printer shows its own message when the raw job fails.
    if (!m_printer)
        return Fail(WriteMessage());
    if (!m_printer->SendRaw(bytes))
        return Fail(WriteMessage(), false);
    return true;
}

bool TPOSCashDrawer::KickOpos() {
    if (!m_opos) {
        // Opened on the first OPOS kick with the current LDN and kept for later kicks; after
        // CloseDevice the next kick opens it again.
        m_opos = OposDisp::OpenOpos<Opos::CashDrawer>(QString::fromLatin1(kDeviceWord), LDN, kClaimTimeout);
        if (!m_opos)
            return Fail(WriteMessage(), false); // the open sequence has shown why
    }
    if (m_opos->OpenDrawer() != Opos::OPOS_SUCCESS)
        return Fail(WriteMessage(), false);
    // Blocks until the drawer is closed again (the device beeps while it stays open).
    m_opos->WaitForDrawerClose(kBeepTimeout, kBeepFrequency, kBeepDuration, kBeepDelay);
    return true;
}

void TPOSCashDrawer::CloseDevice() { OposDisp::CloseAndDrop(m_opos); }
