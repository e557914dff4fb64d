/*
 * Collects one receipt as lines of text commands in CommandText and hands them to an external
 * program. DoBeginReceipt clears the text, each sale or refund appends a line, and DoEndReceipt
 * appends the closing command and calls Run, which writes the command file and runs the program on
 * it. DoZReport replaces the text with a single report command and runs it the same way.
 */
#include "devices/fiscal/PrinterFPrintFP.h"

#include "core/data/DataModule.h"
#include "core/services/Prompt.h"
#include "core/text/ExSysUtils.h"
#include "core/text/Tr.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "platform/fiscalcmd/FiscalCmd.h"
#include "platform/shell/Shell.h"

#include <QDir>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kNameLength = 19;

void ShowFPrintError(const QString& text) { Services::Prompt().error(QString(), text); }
} // namespace

QString TPrinterFPrintFP::CommandFilePath() const {
    QString folder = DataFolder;
    if (folder.isEmpty())
        folder = HasDataModule() ? frmDM().DataFolder() : QDir::tempPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + FiscalCmd::kCommandFileName;
}

QString TPrinterFPrintFP::LineName(const QString& name) {
    QString clean = name;
    for (QChar& c : clean)
        if (c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    // Cut after cleaning, so a name of 25 characters keeps its first 19.
    return clean.left(kNameLength);
}

QString TPrinterFPrintFP::SaleLine(const QString& name, const TItemRec& rec, double quantity, double price) {
    // VAT id 0 means no group and is sent as group 1.
    const int vatGroup = rec.VatId == 0 ? 1 : rec.VatId;
    // Name "Tea", VatId 0, price 2.5, quantity 1 gives S,1,______,_,__;Tea;2.50;1.000;1;1;1;0;0;
    // followed by CR LF.
    return QStringLiteral("S,1,______,_,__;") + LineName(name) + QLatin1Char(';') +
           ExSysUtils::FormatFloatDot(QStringLiteral("0.00"), price) + QLatin1Char(';') +
           ExSysUtils::FormatFloatDot(QStringLiteral("0.000"), quantity) + QStringLiteral(";1;1;") +
           QString::number(vatGroup) + QStringLiteral(";0;0;") + kCrLf;
}

void TPrinterFPrintFP::DoBeginReceipt() { CommandText.clear(); }

void TPrinterFPrintFP::DoSellItem(const QString& name, const TItemRec& rec, double quantity, double price) {
    CommandText += SaleLine(name, rec, quantity, price);
}

void TPrinterFPrintFP::DoRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) {
    // The refund becomes a sale line with the price negated, so 2.5 is written as -2.50.
    DoSellItem(name, rec, quantity, -price);
}

void TPrinterFPrintFP::DoEndReceipt() {
    CommandText += QStringLiteral("T,1,______,_,__;") + kCrLf;
    Run();
}

void TPrinterFPrintFP::DoZReport() {
    CommandText = QStringLiteral("Z,1,______,_,__;") + kCrLf;
    Run();
}

void TPrinterFPrintFP::Run() {
    const FiscalCmd::Program program = FiscalCmd::FindProgram();
    // A missing program is only reported; the file is still written and the run attempted, and
    // only a failed start below marks the receipt failed.
    if (!program.found)
        ShowFPrintError(Tr(11550, QStringLiteral("FPrint.exe not found. Please install it into default location in "
                                                 "Program Files folder.")));
    const QString file = CommandFilePath();
    QString error;
    // An older file must never be printed in place of this receipt.
    if (!FiscalCmd::WriteCommandFile(file, CommandText, &error)) {
        MarkReceiptFailed();
        ShowFPrintError(error);
        return;
    }
    const RunResult run = VelmorShellUtils::RunAndWait(
        FiscalCmd::CommandLine(program.path, QString::fromLatin1(kPort), file), program.folder());
    if (!run.started) {
        MarkReceiptFailed();
        ShowFPrintError(Tr(11551, QStringLiteral("Error in calling FPrint.exe")));
    }
}

void TPrinterFPrintFP::Register() {
    FiscalDrivers::RegisterDriver(QString::fromLatin1(kSelector),
                                  [] { return std::unique_ptr<TPOSFiscPrinter>(new TPrinterFPrintFP()); });
}
