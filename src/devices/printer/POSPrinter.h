#pragma once
// The receipt printer: puts a finished text (bill, kitchen ticket, X/Z-out report, deposit receipt) on
// paper through one Print call, whatever the printer is:
//   PrinterType 1 (system printer, a CUPS queue chosen by its exact name) with PrnModule
//       0 "Default"      canvas text with logo, item icons and a QR square
//       1 "Alternative"  a text block under an optional picture: the reports' bill page layout
//                        (Services::BillPage()) when installed, else drawn here
//       2 "HTML"         a picture made by wkhtmltoimage (program folder, then PATH), else the HTML
//                        printed as a document with the four margins (millimetres)
//       3 "Direct"       raw lines to the queue
//   PrinterType 2 (serial port), 3 (external command), 0 (OPOS-style printer).
// It also sends raw bytes to the queue (the drawer kick) and owns the fiscal driver, made by the
// fiscal-driver factory from a selector name.
//
// The caller copies the bill printer settings into the public fields before every print. Print and
// SendRaw show their own failures (error boxes through Services::Prompt()) and also answer whether
// the output succeeded. QRText is emptied after every Print, whatever the path.
// User-interface thread only.

#include "core/services/Devices.h"
#include "devices/fiscal/POSFiscPrinter.h"
#include "devices/printer/PageCanvas.h"
#include "devices/printer/RawPrintSink.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Opos {
class POSPrinter;
}

class TPOSPrinter : public Services::IPOSPrinter {
public:
    enum PrinterKind : quint8 { OposPrinter = 0, SystemPrinter = 1, SerialPrinter = 2, CommandPrinter = 3 };
    enum Module : int { ModuleDefault = 0, ModuleAlternative = 1, ModuleHtml = 2, ModuleDirect = 3 };

    TPOSPrinter();
    ~TPOSPrinter() override;

    // The font of bills without a "BillFont": the system's fixed-pitch font (fontconfig's "monospace"
    // when the platform names none) at its size, the template editor's, so that the character-padded
    // columns line up on paper.
    static QFont DefaultFont();
    TPOSPrinter(const TPOSPrinter&) = delete;
    TPOSPrinter& operator=(const TPOSPrinter&) = delete;

    // ---- Settings (the caller fills them before printing)
    int Copies = 1;
    int IconScale = 25; // percent of the line width
    int LogoScale = 100; // percent of the picture's own width
    int QRScale = 100; // percent of the text block width
    QFont Font = DefaultFont(); // the bill font ("BillFont"), while none is configured DefaultFont()
    quint8 PrinterType = SystemPrinter;
    bool Autocut = false;
    int CuttingRate = 0;
    bool ShowLogo = false;
    bool LogoOnFirstCopyOnly = false;
    QString LogoFile;
    bool StretchLogo = false;
    bool PrintInCenter = false;
    bool ShowItemIcons = false;
    double MarginTop = 1.0, MarginLeft = 1.0, MarginBottom = 1.0, MarginRight = 1.0;
    QString QRText; // QR payload of the one document printed next
    int PrnModule = ModuleDefault;
    QString PrnCommand;
    QString Port = QStringLiteral("COM1");
    // The bill printer is a fiscal printer (with the e-invoice driver the canvas keeps the signed
    // journal's tail under the QR picture).
    bool IsFiscalPrinter = false;

    // Item icons of the text being printed: Icons[i] is drawn above the line equal to IconNames[i].
    QList<QImage> Icons;
    QStringList IconNames;
    QSize IconSize{65, 65};

    // ---- Operations
    void SetFont(const QFont* font);
    // Settings value: 1 system printer, 3 serial port, 4 external command, anything else OPOS.
    void SetPrinterType(int setting);
    QString PrinterName() const { return m_printerName; }
    // Another name closes an open OPOS printer, so that the next OPOS print opens the new device.
    void SetPrinterName(const QString& name);
    QString FiscalInterface() const { return m_fiscalInterface; }
    // The fiscal-driver factory: a new driver only when the name differs from the current one.
    void SetFiscalInterface(const QString& name);
    TPOSFiscPrinter* FiscalPrinter() const { return m_fiscalPrinter.get(); }
    // The bill-printer set-up of a fiscal printer: the driver for setup.Interface (made when the name
    // changed), its training mode, and the values its driver reads (FiscalSetup).
    void ApplyFiscalSetup(const Services::FiscalSetup& setup) override;
    Services::FiscalSetup FiscalSetup;
    // True when the held driver is the e-invoice signing driver.
    bool IsEInvoiceDriver() const override;
    // Forwarded to the held fiscal driver (the media type only to the e-invoice driver).
    void FiscalPayment(const QString& name, double amount, int mediaType) override;
    void SetFiscalInvoiceData(const Services::FiscalInvoiceData& data) override;
    // A receipt run by the invoice printing, forwarded to the held driver (not to the null driver).
    void FiscalBeginReceipt() override;
    void FiscalSellItem(const QString& name, const TItemRec& rec, double quantity, double price) override;
    void FiscalRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) override;
    void FiscalSubtotal() override;
    QString FiscalTaxLabels() const override;
    void SetFiscalReceiptText(const QString& text) override;
    QString FiscalReceiptText() const override;
    // True when the receipt stayed good and, for the e-invoice driver, its answer carried a journal.
    bool FiscalEndReceipt() override;
    bool available() const override { return true; }
    // Copies, PrinterName, PrinterType, LogoFile, StretchLogo, Autocut, CuttingRate, Font,
    // PrintInCenter, PrnModule, Port, PrnCommand and the margins from section "frmBillConfig"
    // (BillPrinterSettings.cpp); ShowLogo keeps its value.
    void ApplyBillSettings(const TVelmorMemIniFile& ini) override;

    void ClearIcons(int width, int height);
    // The bitmap is kept at the list's icon size.
    void AddIcon(const QImage& bitmap, const QString& lineText);

    // The external command with "<billfile>" and "{$billfile}" replaced by path, put in double quotes
    // unless the command quotes it already (inside a double-quoted part; a tag in single quotes gets
    // double quotes instead), so a path with blanks stays one argument.
    static QString SubstituteBillFile(const QString& command, const QString& path);

    // Puts the text on paper; false when the output failed (after the message was shown) or when
    // the printer did not take it. Copies below 1 print nothing and answer true.
    bool Print(const QString& text) override;
    // The bytes unchanged, in one write, as a raw document to the queue PrinterName; false (after a
    // message naming the printer) when they did not reach it.
    bool SendRaw(const QByteArray& bytes) override;

    // The OPOS printer held open since the first OPOS print, or null.
    Opos::POSPrinter* OposControl() const { return m_opos.get(); }

    // ---- Where the output goes (the program's defaults; tests and the device holder may replace them)
    // Makes the page of the selected system printer; called once per print (and per copy where each
    // copy is its own job).
    std::function<std::unique_ptr<PageCanvas>()> CanvasFactory;
    std::shared_ptr<RawPrintSink> RawSink;
    // Turns the HTML's QR element into a picture reference (the order screen's job); unset: as is.
    std::function<void(QString& html)> ReplaceQrCodeTag;
    // Folder searched first for wkhtmltoimage (the program's folder by default), then HtmlToolPaths
    // (empty: the PATH of the environment).
    QString ProgramFolder;
    QStringList HtmlToolPaths;
    // Folder of "bill.txt", "invoice.htm" and "invoice.jpg"; empty: the data folder of the data module.
    QString DataFolder;

    // The wkhtmltoimage program that the HTML module would run, or empty.
    QString FindHtmlToImage() const;
    // The full path of a print file in the data folder (the folder is made when missing).
    QString PrintFile(const QString& name) const;

private:
    bool PrintCanvas(const QStringList& lines);
    bool PrintAlternative(const QStringList& lines);
    bool PrintBillPage(const QString& text);
    bool PrintHtmlPicture(const QString& text, const QString& tool);
    bool PrintHtmlDocument(const QString& text);
    bool PrintDirect(const QStringList& lines);
    bool PrintSerial(const QStringList& lines);
    bool PrintCommand(const QStringList& lines);
    bool PrintOpos(const QString& text);
    bool PrintDispatch(const QString& text);

    std::unique_ptr<PageCanvas> MakeCanvas();
    TPOSFiscPrinter* ActiveFiscalDriver() const;
    bool SendRawDocument(const QList<QByteArray>& writes);
    void ShowError(const QString& text) const;

    QString m_printerName;
    QString m_fiscalInterface;
    std::unique_ptr<TPOSFiscPrinter> m_fiscalPrinter;
    std::unique_ptr<Opos::POSPrinter> m_opos;
};
