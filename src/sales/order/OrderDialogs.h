#pragma once
// The dialogs the order screen's commands open: the header commands (order type, client type, tax
// free) and the choosers and dialogs they and the line commands need (order type, discount entry and
// list, refund of one line, commission, more actions, the invoice or quote printout).
//
// One object serves them all (TOrderDialogs, installed by default). The header commands and the order
// dialogs are real; a dialog whose window has not landed yet is a marked placeholder member of that object: it says the
// command is not available yet and changes nothing, until the window's own work fills that member.
// Tests install a fake.

#include "core/util/ColorRef.h"
#include "sales/totals/OrderTotalsCalc.h"

#include <QString>
#include <functional>
#include <optional>

namespace Db {
class Database;
}
namespace Services {
class IPOSPrinter;
}

namespace OrderScreenDialogs {

class IOrderDialogs {
public:
    virtual ~IOrderDialogs() = default;

    // ---- Header commands of the order screen's current order
    virtual void ChooseOrderType() = 0;
    virtual void ChooseClientType() = 0;
    virtual void ToggleTaxFree() = 0;

    // ---- Choosers of the header commands
    // The order-type chooser in a face colour with orderTypeId preselected; true with the chosen type
    // in orderTypeId when one above 0 was chosen, false (id left alone) when cancelled.
    virtual bool AskOrderType(ColorRef faceColor, int& orderTypeId) = 0;
    // The discount entry over the order's discount (type 0 percent with its rate as a fraction, 1 amount):
    // 0 a discount was entered (discount updated), 1 the discount list was asked for, 2 cancelled.
    virtual int AskForDiscount(Totals::DiscountState& discount) = 0;
    // The discount list with orderDiscId (0 none) current; the chosen OrderDisc row's id when closed
    // with OK, nothing when cancelled.
    virtual std::optional<int> ChooseOrderDisc(int orderDiscId) = 0;

    // ---- Line and order dialogs
    // The refund dialog of one line; true when it was confirmed (the line was written).
    virtual bool RefundOrderLine(Db::Database& db, int lineId) = 0;
    // The commission chooser for one line.
    virtual void ShowChooseCommission(Db::Database& db, int lineId) = 0;
    // Transfer, split and divide of the current order.
    virtual void ShowMoreActions() = 0;
    // The current order as an invoice, or the current quote as a quote.
    virtual void PrintInvoice() = 0;
    // Whether PrintInvoice prints (false in a fake without it): the close flow prints the invoice
    // after the close only then, without the placeholder's message.
    virtual bool InvoicePrintoutAvailable() const = 0;
};

// The program's order dialogs. The header commands act on the one order screen (frmOrder); without
// one they do nothing.
class TOrderDialogs : public IOrderDialogs {
public:
    void ChooseOrderType() override;
    void ChooseClientType() override;
    void ToggleTaxFree() override;

    // The order dialogs (src/sales/orderdialogs).
    bool AskOrderType(ColorRef faceColor, int& orderTypeId) override;
    int AskForDiscount(Totals::DiscountState& discount) override;
    std::optional<int> ChooseOrderDisc(int orderDiscId) override;
    void ShowChooseCommission(Db::Database& db, int lineId) override;
    void ShowMoreActions() override;

    // The refund dialog of one line (src/sales/linedialogs).
    bool RefundOrderLine(Db::Database& db, int lineId) override;

    // The invoice or quote printout of the current order (src/sales/billtags/InvoicePrinting).
    void PrintInvoice() override;
    bool InvoicePrintoutAvailable() const override;
};

// The message of a command whose window has not landed.
QString NotAvailableYetText(const QString& command);
// Shows NotAvailableYetText of the command (its caption by text id) and changes nothing.
void ShowNotAvailableYet(int textId, const char* command);

// The receipt printer whose e-invoice driver signs printed invoices (start-up sets it; unset: none).
void SetInvoicePrinter(std::function<Services::IPOSPrinter*()> printer);

IOrderDialogs& Dialogs();
// Installs dialogs (not owned); nullptr restores the program's own. Returns the previous ones.
IOrderDialogs* SetDialogs(IOrderDialogs* dialogs);

} // namespace OrderScreenDialogs
