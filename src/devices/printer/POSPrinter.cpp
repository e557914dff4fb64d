/*
 * Drives the receipt printer and the fiscal driver beside it. Print chooses a path by PrinterType
 * and, for the system printer, by PrnModule. These paths are: canvas text with logo, icons and QR
 * code; the bill page service or an alternative canvas layout; HTML made into a picture by an
 * external tool or laid out by QTextDocument; raw bytes through RawSink; a serial port; an
 * external command; or an OPOS printer kept open in m_opos. The Fiscal* methods pass receipt calls
 * to the driver made by SetFiscalInterface and skip the null driver. Each failure shows a message
 * and returns false, and Print clears QRText after every job.
 */
#include "devices/printer/POSPrinter.h"

#include "core/data/DataModule.h"
#include "core/services/BillPage.h"
#include "core/services/Prompt.h"
#include "core/text/Codec8.h"
#include "core/text/ExSysUtils.h"
#include "core/text/Tr.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/printer/PrinterCommands.h"
#include "devices/printer/QPrinterCanvas.h"
#include "devices/printer/QrSymbol.h"
#include "devices/serial/SerialLink.h"
#include "platform/opos/OposDisp.h"
#include "platform/shell/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace {

const QString kPosJobTitle = QStringLiteral("Velmor");
const QString kPosRawDocName = QStringLiteral("MyDocument");
// The interface name that turns on the e-invoice handling: media types, the journal check, the GIF
// QR picture and the cut at the end marker.
const QString kPosEInvoiceSelector = QStringLiteral("FijiSDC");
// On an e-invoice canvas, the first line containing this text and every line after it print below
// the QR picture instead of above it.
const QString kPosEndOfFiscalInvoice = QStringLiteral("END OF FISCAL INVOICE");

// Nearest whole number, halves to the even neighbour.
int PosRound(double value) { return int(TPOSFiscPrinter::RoundValue(value)); }

} // namespace

TPOSPrinter::TPOSPrinter() {
    // CanvasFactory and RawSink are replaceable members; these are the defaults used until
    // something else is set.
    CanvasFactory = [] { return std::make_unique<QPrinterCanvas>(); };
    RawSink = std::make_shared<CupsRawSink>();
    // Without an application instance ProgramFolder stays empty, and FindHtmlToImage then searches
    // only the tool paths.
    if (QCoreApplication::instance())
        ProgramFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    // The factory is asked for the OPOS fiscal driver at construction.
    SetFiscalInterface(QStringLiteral("OPOS"));
}

TPOSPrinter::~TPOSPrinter() { OposDisp::CloseAndDrop(m_opos); }

QFont TPOSPrinter::DefaultFont() {
    QFont font;
    // The font database needs the application's platform; without one only the family is named.
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui)
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A system fixed font that is not really fixed-pitch falls back to the generic monospace
    // family; receipt columns line up only when all characters have the same width.
    if (!gui || !QFontInfo(font).fixedPitch()) {
        font.setFamily(QStringLiteral("monospace"));
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    return font;
}

void TPOSPrinter::SetFont(const QFont* font) {
    // A null pointer leaves the current font as it is.
    if (font)
        Font = *font;
}

void TPOSPrinter::SetPrinterType(int setting) {
    switch (setting) {
    case 1: PrinterType = SystemPrinter; break;
    case 3: PrinterType = SerialPrinter; break;
    case 4: PrinterType = CommandPrinter; break;
    // Setting 2 and every unknown value select OPOS.
    default: PrinterType = OposPrinter; break;
    }
}

void TPOSPrinter::SetPrinterName(const QString& name) {
    // An unchanged name keeps the open OPOS device.
    if (name == m_printerName)
        return;
    m_printerName = name;
    // The device opened under the old name is dropped, so PrintOpos opens the new one; other
    // printer types hold no device here.
    if (PrinterType == OposPrinter)
        OposDisp::CloseAndDrop(m_opos);
}

void TPOSPrinter::SetFiscalInterface(const QString& name) {
    // The same name with an existing driver keeps that driver and its state across repeated
    // setups.
    if (m_fiscalPrinter && name == m_fiscalInterface)
        return;
    m_fiscalInterface = name;
    // Resetting first runs the old driver's destructor (closing its port or ending its server
    // session) before the new driver is made.
    m_fiscalPrinter.reset();
    m_fiscalPrinter = FiscalDrivers::CreateFiscalDriver(name);
}

void TPOSPrinter::ApplyFiscalSetup(const Services::FiscalSetup& setup) {
    // The interface is set first, so the setup below goes to the driver of the new interface.
    SetFiscalInterface(setup.Interface);
    FiscalSetup = setup;
    if (m_fiscalPrinter) {
        // TrainingMode is set before ApplySetup, so the driver already sees it while it takes the
        // setup.
        m_fiscalPrinter->TrainingMode = setup.TrainingMode;
        m_fiscalPrinter->ApplySetup(setup);
    }
}

bool TPOSPrinter::IsEInvoiceDriver() const {
    // True only for the FijiSDC interface with a real driver; a creation that left the null driver
    // does not count.
    return m_fiscalInterface == kPosEInvoiceSelector && m_fiscalPrinter && !m_fiscalPrinter->IsNullDriver();
}

void TPOSPrinter::FiscalPayment(const QString& name, double amount, int mediaType) {
    if (!m_fiscalPrinter)
        return;
    // Unlike the receipt calls below, the payment reaches whatever driver exists, the null driver
    // included; only the e-invoice driver gets the media type first.
    if (IsEInvoiceDriver())
        m_fiscalPrinter->SetPaymentMediaType(mediaType);
    m_fiscalPrinter->Payment(name, amount);
}

void TPOSPrinter::SetFiscalInvoiceData(const Services::FiscalInvoiceData& data) {
    // Also reaches the null driver.
    if (m_fiscalPrinter)
        m_fiscalPrinter->SetInvoiceData(data);
}

// The fiscal receipt calls go to a real driver only; the null driver stands for "no fiscal printer".
TPOSFiscPrinter* TPOSPrinter::ActiveFiscalDriver() const {
    return m_fiscalPrinter && !m_fiscalPrinter->IsNullDriver() ? m_fiscalPrinter.get() : nullptr;
}

void TPOSPrinter::FiscalBeginReceipt() {
    if (TPOSFiscPrinter* f = ActiveFiscalDriver())
        f->BeginReceipt();
}

void TPOSPrinter::FiscalSellItem(const QString& name, const TItemRec& rec, double quantity, double price) {
    if (TPOSFiscPrinter* f = ActiveFiscalDriver())
        f->SellItem(name, rec, quantity, price);
}

void TPOSPrinter::FiscalRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) {
    if (TPOSFiscPrinter* f = ActiveFiscalDriver())
        f->RefundItem(name, rec, quantity, price);
}

void TPOSPrinter::FiscalSubtotal() {
    if (TPOSFiscPrinter* f = ActiveFiscalDriver())
        f->Subtotal();
}

QString TPOSPrinter::FiscalTaxLabels() const {
    const TPOSFiscPrinter* f = ActiveFiscalDriver();
    // Empty when there is no real driver.
    return f ? f->Labels : QString();
}

void TPOSPrinter::SetFiscalReceiptText(const QString& text) {
    if (TPOSFiscPrinter* f = ActiveFiscalDriver())
        f->ReceiptText = text;
}

QString TPOSPrinter::FiscalReceiptText() const {
    const TPOSFiscPrinter* f = ActiveFiscalDriver();
    return f ? f->ReceiptText : QString();
}

// A signing driver has signed when its answer carried the journal (as the bill renderer judges it).
bool TPOSPrinter::FiscalEndReceipt() {
    TPOSFiscPrinter* f = ActiveFiscalDriver();
    if (!f)
        return false;
    f->EndReceipt();
    // Example: under FijiSDC, a receipt that the driver kept OK but whose Journal is empty gives
    // false; for other drivers ReceiptOk alone decides.
    return f->ReceiptOk() && (!IsEInvoiceDriver() || !f->Journal().isEmpty());
}

void TPOSPrinter::ClearIcons(int width, int height) {
    Icons.clear();
    IconNames.clear();
    // Sizes below 1 become 1, so the aspect division in PrintCanvas never divides by zero.
    IconSize = QSize(std::max(1, width), std::max(1, height));
}

void TPOSPrinter::AddIcon(const QImage& bitmap, const QString& lineText) {
    // Null pictures are stored unscaled so that indices stay aligned with IconNames; PrintCanvas
    // skips them.
    Icons.append(bitmap.isNull() ? bitmap : bitmap.scaled(IconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    IconNames.append(lineText);
}

void TPOSPrinter::ShowError(const QString& text) const { Services::Prompt().error(QString(), text); }

QString TPOSPrinter::PrintFile(const QString& name) const {
    // A DataFolder that is set wins; otherwise the data module's folder is used, or the system
    // temp folder when there is no data module.
    QString folder = DataFolder;
    if (folder.isEmpty()) {
        if (HasDataModule()) {
            frmDM().EnsureDataFolder();
            folder = frmDM().DataFolder();
        } else {
            folder = QDir::tempPath();
        }
    }
    // The folder is created when it is missing; if that fails, the error shows up later, when the
    // file is written.
    QDir().mkpath(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + name;
}

QString TPOSPrinter::FindHtmlToImage() const {
    const QString name = QStringLiteral("wkhtmltoimage");
    // A copy next to the program is tried before any search path.
    if (!ProgramFolder.isEmpty()) {
        const QFileInfo local(QDir(ProgramFolder).filePath(name));
        if (local.isFile() && local.isExecutable())
            return local.absoluteFilePath();
    }
    // HtmlToolPaths, when set, replaces the system search path; an empty result makes ModuleHtml
    // fall back to PrintHtmlDocument.
    return HtmlToolPaths.isEmpty() ? QStandardPaths::findExecutable(name)
                                   : QStandardPaths::findExecutable(name, HtmlToolPaths);
}

std::unique_ptr<PageCanvas> TPOSPrinter::MakeCanvas() {
    if (PrinterType == SystemPrinter)
        QPrinterCanvas::SelectPrinter(m_printerName);
    return CanvasFactory ? CanvasFactory() : std::make_unique<QPrinterCanvas>();
}

// ---------------------------------------------------------------------------------------------------
// Dispatch

bool TPOSPrinter::Print(const QString& text) {
    const bool ok = PrintDispatch(text);
    // Cleared after each print, whether it worked or not, so a QR text never carries over to the
    // next bill.
    QRText.clear();
    return ok;
}

bool TPOSPrinter::PrintDispatch(const QString& text) {
    switch (PrinterType) {
    case SystemPrinter:
        switch (PrnModule) {
        case ModuleAlternative:
            // Without the bill page service, the same text prints through the alternative canvas
            // layout.
            if (Services::BillPage().available())
                return PrintBillPage(text);
            return PrintAlternative(PrinterCommands::SplitLines(text));
        case ModuleHtml: {
            const QString tool = FindHtmlToImage();
            return tool.isEmpty() ? PrintHtmlDocument(text) : PrintHtmlPicture(text, tool);
        }
        case ModuleDirect: return PrintDirect(PrinterCommands::SplitLines(text));
        // ModuleDefault and every other value print through the canvas.
        default: return PrintCanvas(PrinterCommands::SplitLines(text));
        }
    case SerialPrinter: return PrintSerial(PrinterCommands::SplitLines(text));
    case CommandPrinter: return PrintCommand(PrinterCommands::SplitLines(text));
    // The OPOS printer gets the text unsplit, as a single PrintNormal per copy.
    default: return PrintOpos(text);
    }
}

// ---------------------------------------------------------------------------------------------------
// Canvas text

bool TPOSPrinter::PrintCanvas(const QStringList& lines) {
    std::unique_ptr<PageCanvas> canvas = MakeCanvas();
    canvas->SetFont(Font);
    const int pageWidth = canvas->PageWidth();
    const int pageHeight = canvas->PageHeight();

    // Measured once for all copies, by a row of capital letters as wide as the longest line.
    qsizetype longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, line.size());
    QString firstLongest;
    for (const QString& line : lines)
        if (line.size() == longest) {
            firstLongest = line;
            break;
        }
    // textWidth, a row of 'A's as long as the longest line, sets the centring and the QR size;
    // lineWidth, the real width of the first longest line capped at the page, sets the width of a
    // stretched logo.
    const int textWidth = canvas->TextWidth(QString(longest, QLatin1Char('A')));
    const int lineWidth = std::min(pageWidth, canvas->TextWidth(firstLongest));
    // Every line advances by the height of the first line; an empty list measures an empty string.
    const int lineHeight = canvas->TextHeight(lines.isEmpty() ? QString() : lines.first());
    // Example: a 576 page and textWidth 400 give left 88; text wider than the page gives 0.
    const int left = PrintInCenter ? std::max(0, PosRound((pageWidth - textWidth) / 2.0)) : 0;
    const bool eInvoice = IsFiscalPrinter && IsEInvoiceDriver();

    QImage logo;
    const QString logoPath = LogoFile.trimmed();
    if (ShowLogo && !logoPath.isEmpty() && QFileInfo::exists(logoPath))
        logo = QImage(logoPath);

    // Copies below 1 print nothing and still return true.
    for (int copy = 1; copy <= Copies; ++copy) {
        if (!canvas->BeginJob(kPosJobTitle)) {
            ShowError(Tr(5950, QStringLiteral("Cannot print on the printer \"%1\": %2"))
                          .arg(m_printerName, canvas->LastError()));
            return false;
        }
        int y = 0;
        // After each line, a new page starts when the next line would not fit, so no line is split
        // across pages.
        auto breakPage = [&](int needed) {
            if (y + needed > pageHeight) {
                canvas->NewPage();
                y = 0;
            }
        };
        auto drawLine = [&](const QString& line) {
            canvas->DrawText(left, y, line);
            y += lineHeight;
            breakPage(lineHeight);
        };

        // With LogoOnFirstCopyOnly set, later copies start their text at the top.
        if (!logo.isNull() && (!LogoOnFirstCopyOnly || copy == 1)) {
            const int w = logo.width(), h = logo.height();
            if (StretchLogo) {
                // Example: a 200 x 100 logo stretched to lineWidth 380 gets height 190, and the
                // text starts at 194.
                const int height = PosRound(double(lineWidth) * h / w);
                canvas->DrawPicture({0, 0, lineWidth - 1, height - 1}, logo);
                y = height + 4;
            } else {
                // Example: LogoScale 50 on a 200 x 100 logo gives 100 x 50; at 100 the size is
                // kept without rounding.
                const int width = LogoScale == 100 ? w : PosRound(double(w) * LogoScale / 100.0);
                const int height = LogoScale == 100 ? h : PosRound(double(width) * h / w);
                const int logoLeft = PrintInCenter ? std::max(0, PosRound((pageWidth - width) / 2.0)) : 0;
                canvas->DrawPicture({logoLeft, 0, logoLeft + width, height}, logo);
                y = height + 5;
            }
        }

        qsizetype kept = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& line = lines.at(i);
            if (ShowItemIcons) {
                // Icons match on the exact line text; when two icons share a name, the first one
                // wins.
                const qsizetype icon = IconNames.indexOf(line);
                if (icon >= 0 && icon < Icons.size() && !Icons.at(icon).isNull()) {
                    // The icon is as wide as its printed line times IconScale percent, and its
                    // height keeps the aspect of IconSize.
                    const int iconWidth = PosRound(canvas->TextWidth(line) * IconScale / 100.0);
                    const int iconHeight = PosRound(double(iconWidth) * IconSize.height() / IconSize.width());
                    // An icon that would run past the page bottom starts the next page, as a line does.
                    if (y > 0 && y + iconHeight > pageHeight) {
                        canvas->NewPage();
                        y = 0;
                    }
                    canvas->DrawPicture({left, y, left + iconWidth, y + iconHeight - 1}, Icons.at(icon));
                    y += iconHeight + 1;
                }
            }
            // For an e-invoice the first line containing the end marker stops the body here; an
            // icon for that line has already been drawn above.
            if (eInvoice && line.contains(kPosEndOfFiscalInvoice)) {
                kept = i;
                break;
            }
            drawLine(line);
        }

        if (!QRText.isEmpty()) {
            // Example: textWidth 400 and QRScale 50 give a 200 square whose left edge is at 100.
            const int side = QRScale == 100 ? textWidth : PosRound(textWidth * QRScale / 100.0);
            const int qrLeft = QRScale == 100 ? 0 : std::max(0, PosRound((textWidth - side) / 2.0));
            // One blank line goes before the code, and a new page starts when the whole square
            // would not fit.
            y += lineHeight;
            breakPage(side);
            const PageRect square{qrLeft, y, qrLeft + side - 1, y + side - 1};
            if (eInvoice) {
                // The e-invoice QR text is read as Base64 of a GIF picture; a picture that cannot
                // be decoded leaves the square blank.
                const QImage gif = QImage::fromData(QByteArray::fromBase64(QRText.toLatin1()), "GIF");
                if (!gif.isNull())
                    canvas->DrawPicture(square, gif);
            } else {
                const QImage symbol = QrSymbol::Encode(QRText);
                if (!symbol.isNull() && side > 0) {
                    // Whole pixels per module keep the symbol sharp however the page scales it.
                    const int factor = std::max(1, (side - 1) / symbol.width());
                    canvas->DrawPicture(
                        square, symbol.scaled(symbol.size() * factor, Qt::KeepAspectRatio, Qt::FastTransformation));
                }
            }
            y += side;
        }

        if (kept >= 0) {
            // The kept lines continue below the QR code, on a new page first if one more line no
            // longer fits.
            breakPage(lineHeight);
            for (qsizetype i = kept; i < lines.size(); ++i)
                drawLine(lines.at(i));
        }

        // A failure at the end of any copy stops the remaining copies.
        if (!canvas->EndJob()) {
            ShowError(Tr(5950, QStringLiteral("Cannot print on the printer \"%1\": %2"))
                          .arg(m_printerName, canvas->LastError()));
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Text block under a picture: the picture at its own size (scaled from screen pixels to the printer)
// or stretched to the page width, the text 10 screen pixels below it.

// The bill page layout of the reports (the same picture and text block), printed on the queue.
bool TPOSPrinter::PrintBillPage(const QString& text) {
    // The whole text and the layout choices go to the bill page service, which prints all copies
    // itself; its error text fills message 5950.
    Services::BillPageJob job;
    job.text = text;
    job.font = Font;
    const QString path = LogoFile.trimmed();
    if (ShowLogo && !path.isEmpty() && QFileInfo::exists(path))
        job.logoFile = path;
    job.stretchLogo = StretchLogo;
    job.copies = Copies;
    job.printerName = m_printerName;
    job.title = kPosJobTitle;
    QString why;
    if (!Services::BillPage().PrintBillPage(job, &why)) {
        ShowError(Tr(5950, QStringLiteral("Cannot print on the printer \"%1\": %2")).arg(m_printerName, why));
        return false;
    }
    return true;
}

bool TPOSPrinter::PrintAlternative(const QStringList& lines) {
    std::unique_ptr<PageCanvas> canvas = MakeCanvas();
    canvas->SetFont(Font);
    const int pageWidth = canvas->PageWidth();
    const int pageHeight = canvas->PageHeight();
    // Picture sizes count as 96 pixels per inch: at 300 dpi the scale is 3.125 and the gap is 31.
    const double scale = canvas->Resolution() / 96.0;
    const int gap = PosRound(10 * scale);
    const int lineHeight = canvas->TextHeight(lines.isEmpty() ? QString() : lines.first());

    QImage picture;
    const QString path = LogoFile.trimmed();
    if (ShowLogo && !path.isEmpty() && QFileInfo::exists(path))
        picture = QImage(path);

    for (int copy = 1; copy <= Copies; ++copy) {
        if (!canvas->BeginJob(kPosJobTitle)) {
            ShowError(Tr(5950, QStringLiteral("Cannot print on the printer \"%1\": %2"))
                          .arg(m_printerName, canvas->LastError()));
            return false;
        }
        int y = gap;
        if (!picture.isNull()) {
            int width = PosRound(picture.width() * scale);
            int height = PosRound(picture.height() * scale);
            // A picture wider than the page is shrunk to the page width even without StretchLogo,
            // keeping its aspect.
            if (StretchLogo || width > pageWidth) {
                width = pageWidth;
                height = PosRound(double(pageWidth) * picture.height() / picture.width());
            }
            canvas->DrawPicture({0, gap, width, gap + height}, picture);
            y = gap + height + gap;
        }
        for (const QString& line : lines) {
            // The y > 0 test keeps a line taller than a page from leaving a blank page before it.
            if (y > 0 && y + lineHeight > pageHeight) {
                canvas->NewPage();
                y = 0;
            }
            canvas->DrawText(0, y, line);
            y += lineHeight;
        }
        if (!canvas->EndJob()) {
            ShowError(Tr(5950, QStringLiteral("Cannot print on the printer \"%1\": %2"))
                          .arg(m_printerName, canvas->LastError()));
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// HTML

namespace {

// Builds of wkhtmltoimage from 0.12.6 on refuse local files other than the page itself unless told
// otherwise, so the bill's QR picture would be missing and the run would end with exit code 1. The
// switch is added only for builds that know it (older ones allow local files and reject the switch).
bool PosNeedsLocalFileAccess(const QString& tool) {
    // The answer is cached per tool path for the life of the program, so the probe runs once per
    // tool; a tool that does not start or finish in time counts as not needing the switch.
    static QHash<QString, bool> known;
    const auto it = known.constFind(tool);
    if (it != known.constEnd())
        return it.value();
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(tool, {QStringLiteral("--extended-help")});
    bool needs = false;
    if (probe.waitForStarted(5000) && probe.waitForFinished(10000))
        needs = probe.readAll().contains("--enable-local-file-access");
    else
        probe.kill();
    probe.waitForFinished(1000);
    known.insert(tool, needs);
    return needs;
}

bool PosWriteFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

bool TPOSPrinter::PrintHtmlPicture(const QString& text, const QString& tool) {
    QString html = text;
    if (ReplaceQrCodeTag)
        ReplaceQrCodeTag(html);
    const QString htmlPath = PrintFile(QStringLiteral("invoice.htm"));
    const QString picturePath = PrintFile(QStringLiteral("invoice.jpg"));
    QString error;
    // UTF-8 with its mark, so that the renderer does not read the text in its default code page.
    if (!PosWriteFile(htmlPath, "\xEF\xBB\xBF" + html.toUtf8(), &error)) {
        ShowError(Tr(5951, QStringLiteral("Cannot write the file %1: %2")).arg(htmlPath, error));
        return false;
    }

    std::unique_ptr<PageCanvas> canvas = MakeCanvas();
    const int pageWidth = canvas->PageWidth();
    // A font without a point size falls back to its fractional size, at least 1, rounded.
    const int fontSize = Font.pointSize() > 0 ? Font.pointSize() : PosRound(std::max(1.0, Font.pointSizeF()));

    // A picture left by an earlier bill must never be printed for this one.
    if (QFileInfo::exists(picturePath) && !QFile::remove(picturePath)) {
        ShowError(Tr(5952, QStringLiteral("The bill picture could not be made: %1"))
                      .arg(Tr(5953, QStringLiteral("the old picture %1 cannot be deleted")).arg(picturePath)));
        return false;
    }
    // Example: a 576-pixel page gives --width 576 --zoom 0.56, so the page is rendered at the
    // printer's width.
    const QString command =
        QStringLiteral("\"%1\" %2--quality 100  --width %3 --zoom %4 --minimum-font-size %5 \"%6\" \"%7\"")
            .arg(tool, PosNeedsLocalFileAccess(tool) ? QStringLiteral("--enable-local-file-access ") : QString(),
                 QString::number(pageWidth), ExSysUtils::FormatFloatDot(QStringLiteral("0.00"), pageWidth / 1024.0),
                 QString::number(fontSize), htmlPath, picturePath);
    const RunResult run = VelmorShellUtils::RunAndWait(command);
    QString failure;
    QImage picture;
    // The checks run in order and keep the first failure: not started, non-zero exit, no file,
    // then a picture that cannot be read.
    if (!run.started)
        failure = run.error;
    else if (run.exitCode != 0)
        failure = Tr(5954, QStringLiteral("wkhtmltoimage ended with exit code %1")).arg(run.exitCode);
    else if (!QFileInfo::exists(picturePath))
        failure = Tr(5955, QStringLiteral("wkhtmltoimage made no picture"));
    else if ((picture = QImage(picturePath)).isNull() || picture.width() <= 0)
        failure = Tr(5956, QStringLiteral("the picture %1 cannot be read")).arg(picturePath);
    if (!failure.isEmpty()) {
        ShowError(Tr(5952, QStringLiteral("The bill picture could not be made: %1")).arg(failure));
        return false;
    }

    // The picture is scaled to the page width with its aspect kept: 1024 x 2048 on a 576 page
    // gives a height of 1152.
    const int height = PosRound(double(picture.height()) * pageWidth / picture.width());
    for (int copy = 1; copy <= Copies; ++copy) {
        // Each copy after the first gets a fresh canvas.
        if (copy > 1)
            canvas = MakeCanvas();
        if (!canvas->BeginJob(kPosJobTitle)) {
            ShowError(Tr(5950, QStringLiteral("Cannot print on the printer \"%1\": %2"))
                          .arg(m_printerName, canvas->LastError()));
            return false;
        }
        canvas->DrawPicture({0, 0, pageWidth, height}, picture);
        if (!canvas->EndJob()) {
            ShowError(Tr(5950, QStringLiteral("Cannot print on the printer \"%1\": %2"))
                          .arg(m_printerName, canvas->LastError()));
            return false;
        }
    }
    return true;
}

bool TPOSPrinter::PrintHtmlDocument(const QString& text) {
    QString html = text;
    // Text already laid out as a table is left alone; otherwise CRLF line ends become <br>, inside
    // the body only when there is one, so the head is not touched.
    if (!html.contains(QStringLiteral("<table"))) {
        const QString bodyOpen = QStringLiteral("<body>");
        const QString bodyClose = QStringLiteral("</body>");
        const QString br = QStringLiteral("<br>");
        const qsizetype open = html.indexOf(bodyOpen);
        if (open >= 0) {
            const qsizetype start = open + bodyOpen.size();
            const qsizetype close = html.indexOf(bodyClose, start);
            const QString head = html.left(open);
            // A body without a closing tag runs to the end of the text and gets a closing tag
            // added.
            QString body = close >= 0 ? html.mid(start, close - start) : html.mid(start);
            const QString tail = close >= 0 ? html.mid(close + bodyClose.size()) : QString();
            body.replace(QStringLiteral("\r\n"), br);
            html = head + bodyOpen + body + bodyClose + tail;
        } else {
            // Only CRLF pairs are replaced; lone LF line ends stay as they are.
            html.replace(QStringLiteral("\r\n"), br);
        }
    }
    if (ReplaceQrCodeTag)
        ReplaceQrCodeTag(html);
    const QString htmlPath = PrintFile(QStringLiteral("invoice.htm"));
    QString error;
    if (!PosWriteFile(htmlPath, "\xEF\xBB\xBF" + html.toUtf8(), &error)) {
        ShowError(Tr(5951, QStringLiteral("Cannot write the file %1: %2")).arg(htmlPath, error));
        return false;
    }

    const QMarginsF margins(MarginLeft, MarginTop, MarginRight, MarginBottom);
    for (int copy = 1; copy <= Copies; ++copy) {
        // Each copy builds a new document. The base URL points at the written file, so relative
        // image paths resolve beside it.
        QTextDocument document;
        document.setDefaultFont(Font);
        // Preformatted text takes the bill font's family instead of the document's default fixed
        // font.
        document.setDefaultStyleSheet(QStringLiteral("pre, tt, code { font-family: \"%1\"; }").arg(Font.family()));
        document.setBaseUrl(QUrl::fromLocalFile(htmlPath));
        document.setHtml(html);
        std::unique_ptr<PageCanvas> canvas = MakeCanvas();
        if (!canvas->PrintDocument(document, margins)) {
            ShowError(Tr(5950, QStringLiteral("Cannot print on the printer \"%1\": %2"))
                          .arg(m_printerName, canvas->LastError()));
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Raw output

bool TPOSPrinter::SendRawDocument(const QList<QByteArray>& writes) {
    // A RawSink that was cleared falls back to CUPS.
    if (!RawSink)
        RawSink = std::make_shared<CupsRawSink>();
    QString error;
    switch (RawSink->Send(m_printerName, kPosRawDocName, writes, &error)) {
    case RawPrintSink::Result::Ok: return true;
    case RawPrintSink::Result::NotFound: ShowError(QStringLiteral("Printer not found: ") + m_printerName); return false;
    // Failed falls through to message 5957 with the sink's error text; NotFound has its own
    // message.
    case RawPrintSink::Result::Failed: break;
    }
    ShowError(
        Tr(5957, QStringLiteral("The printer \"%1\" did not take the raw print job: %2")).arg(m_printerName, error));
    return false;
}

bool TPOSPrinter::PrintDirect(const QStringList& lines) {
    QList<QByteArray> writes;
    writes.reserve(lines.size());
    for (const QString& line : lines)
        writes.append(Codec8::Encode(line) + "\r\n");
    return SendRawDocument(writes);
}

// The bytes go as one document with a single chunk.
bool TPOSPrinter::SendRaw(const QByteArray& bytes) { return SendRawDocument({bytes}); }

// ---------------------------------------------------------------------------------------------------
// Serial port and external command

namespace {

QList<QByteArray> PosExpandLines(const QStringList& lines) {
    QStringList bad;
    QList<QByteArray> out;
    out.reserve(lines.size());
    for (const QString& line : lines)
        out.append(PrinterCommands::Expand(line, &bad) + "\r\n");
    if (!bad.isEmpty())
        Services::Prompt().error(
            QString(), Tr(5958, QStringLiteral("The printer commands of this text hold values that are not byte "
                                               "values from 0 to 255; they were left out: %1"))
                           .arg(bad.join(QStringLiteral(", "))));
    return out;
}

} // namespace

bool TPOSPrinter::PrintSerial(const QStringList& lines) {
    const QList<QByteArray> output = PosExpandLines(lines);
    SerialLink link;
    // The serial printer always opens at 9600 baud, and the port is opened and closed again for
    // each print.
    if (!link.Open(Port, 9600)) {
        ShowError(QStringLiteral("Cannot connect to printer via ") + Port + QStringLiteral(" port."));
        return false;
    }
    for (const QByteArray& line : output) {
        if (!link.Write(line)) {
            // The port is closed before the message, so the error dialog does not hold it open.
            link.Close();
            ShowError(QStringLiteral("Cannot send text to printer"));
            return false;
        }
        // Both queues are emptied after each line; the written bytes are waited for rather than
        // dropped, so that the purge never cuts the printout short.
        link.Drain();
        link.DiscardInput();
    }
    link.Close();
    return true;
}

bool TPOSPrinter::PrintCommand(const QStringList& lines) {
    if (PrnCommand.isEmpty()) {
        ShowError(QStringLiteral("Printing Command is not defined"));
        return false;
    }
    const QList<QByteArray> output = PosExpandLines(lines);
    const QString path = PrintFile(QStringLiteral("bill.txt"));
    QString error;
    // The expanded lines, each with its CRLF, are joined into one file, which the command reads by
    // its path.
    if (!PosWriteFile(path, output.join(), &error)) {
        ShowError(Tr(5951, QStringLiteral("Cannot write the file %1: %2")).arg(path, error));
        return false;
    }
    // Example: path /tmp/a b.txt gives lp "/tmp/a b.txt" for lp <billfile>, for lp '<billfile>'
    // and for lp "<billfile>", the last one putting the bare path inside the quotes already there.
    const QString command = SubstituteBillFile(PrnCommand, path);
    const RunResult run = VelmorShellUtils::RunAndWait(command);
    if (!run.started) {
        ShowError(run.error);
        return false;
    }
    if (run.exitCode != 0) {
        // The cashier must see that nothing was printed, and why.
        QString message =
            Tr(7300, QStringLiteral("The bill was not printed: the printing command \"%1\" ended with exit "
                                    "code %2."))
                .arg(command)
                .arg(run.exitCode);
        if (!run.errorOutput.isEmpty())
            message += QLatin1Char('\n') + run.errorOutput;
        ShowError(message);
        return false;
    }
    return true;
}

QString TPOSPrinter::SubstituteBillFile(const QString& command, const QString& path) {
    // The command line is split as QProcess::splitCommand does: only double quotes group, and three
    // quotes inside a quoted part stand for one.
    const QString tripleQuote = QStringLiteral("\"\"\"");
    QString quotedPath = path;
    // Example: the path a"b becomes "a"""b".
    quotedPath.replace(QLatin1Char('"'), tripleQuote);
    quotedPath = QLatin1Char('"') + quotedPath + QLatin1Char('"');
    static const QString tags[] = {QStringLiteral("<billfile>"), QStringLiteral("{$billfile}")};
    QString out;
    bool inQuotes = false;
    qsizetype i = 0;
    while (i < command.size()) {
        const QString* tag = nullptr;
        for (const QString& t : tags)
            if (QStringView(command).mid(i).startsWith(t))
                tag = &t;
        if (tag) {
            const qsizetype after = i + tag->size();
            if (inQuotes) {
                out += path; // the command quotes it already
            } else if (out.endsWith(QLatin1Char('\'')) && after < command.size() &&
                       command.at(after) == QLatin1Char('\'')) {
                // Single quotes group nothing here: they become the double quotes they were meant as.
                out.chop(1);
                out += quotedPath;
                i = after + 1;
                continue;
            } else {
                out += quotedPath;
            }
            i = after;
            continue;
        }
        const QChar c = command.at(i);
        if (c == QLatin1Char('"')) {
            // Inside quotes, a triple quote is copied whole; three separate toggles would leave
            // the quote state inverted.
            if (inQuotes && QStringView(command).mid(i).startsWith(tripleQuote)) {
                out += tripleQuote;
                i += 3;
                continue;
            }
            inQuotes = !inQuotes;
        }
        out += c;
        ++i;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// OPOS-style printer

bool TPOSPrinter::PrintOpos(const QString& text) {
    const QString device = QStringLiteral("Printer");
    // The device is opened once and kept in m_opos until the name changes or the printer is
    // destroyed; a failed open returns false without a message here.
    if (!m_opos) {
        m_opos = OposDisp::OpenOpos<Opos::POSPrinter>(device, m_printerName, 1000);
        if (!m_opos)
            return false;
    }
    // Transaction mode is used only when the paper is cut and the device reports the capability,
    // so print and cut of each copy are sent between the two TransactionPrint calls.
    const bool transaction = Autocut && m_opos->CapTransaction();
    auto check = [&](const char* method, int code) {
        if (code == Opos::OPOS_SUCCESS)
            return true;
        ShowError(QStringLiteral("Error during printing: (OposError) ") + QLatin1String(method) +
                  QStringLiteral(" failed with result code ") + QString::number(code));
        return false;
    };
    for (int copy = 1; copy <= Copies; ++copy) {
        if (transaction &&
            !check("TransactionPrint", m_opos->TransactionPrint(Opos::PTR_S_RECEIPT, Opos::PTR_TP_TRANSACTION)))
            return false;
        // The first call that fails stops the remaining copies.
        if (!check("PrintNormal", m_opos->PrintNormal(Opos::PTR_S_RECEIPT, text)))
            return false;
        if (Autocut) {
            if (!check("CutPaper", m_opos->CutPaper(CuttingRate)))
                return false;
            if (transaction &&
                !check("TransactionPrint", m_opos->TransactionPrint(Opos::PTR_S_RECEIPT, Opos::PTR_TP_NORMAL)))
                return false;
        }
    }
    return true;
}
