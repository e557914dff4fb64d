#pragma once
// The fiscal driver of the vendor's command-file program (platform/fiscalcmd): the lines of one
// receipt are collected as commands, and at the end of the receipt written whole to "CashFile.inp" in
// the data folder, which the program reads on its start; the till waits until the program has ended
// (no time limit, windows kept painted). Sale lines carry the name cut to 19 characters, the price with
// two decimals and the quantity with three, "." whatever the locale, and the VAT group (1 for an item
// without one); a refund is a sale line with the price negated. Subtotal, Payment and XReport do
// nothing. The program's exit code is not examined; a program that cannot be started, or a command
// file that cannot be written, marks the receipt failed after its message.

#include "devices/fiscal/POSFiscPrinter.h"

class TPrinterFPrintFP final : public TPOSFiscPrinter {
public:
    static constexpr const char* kSelector = "FPrint";
    // The port handed to the program; the bill printer's port setting is not passed.
    static constexpr const char* kPort = "COM1";

    // The commands collected so far, each line ending CR LF.
    QString CommandText;
    // Folder of the command file; empty: the data folder of the data module.
    QString DataFolder;

    // The full path of the command file (its folder is made by the writing).
    QString CommandFilePath() const;
    // One sale line, CR LF included.
    static QString SaleLine(const QString& name, const TItemRec& rec, double quantity, double price);
    // The name as the sale line holds it: ";" and line breaks (which would shift the line's fields)
    // become blanks, then it is cut to 19 characters.
    static QString LineName(const QString& name);

    // Installs the maker under "FPrint" in the fiscal-driver factory.
    static void Register();

protected:
    void DoBeginReceipt() override;
    void DoEndReceipt() override;
    void DoSellItem(const QString& name, const TItemRec& rec, double quantity, double price) override;
    void DoRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) override;
    void DoZReport() override;

private:
    // Writes CommandText and runs the program on it.
    void Run();
};
