#pragma once
// The dialogs the order screen's commands open that other windows provide: the refund of one line,
// the commission chooser, the more-actions dialog (transfer, split, divide), the invoice or quote
// printout and the header choices (order type, client type, tax free). Each of those windows installs
// its part here when it lands; until then the placeholder says the command is not available yet and
// changes nothing. Tests install a fake.

#include <QString>

namespace Db {
class Database;
}

namespace OrderScreenDialogs {

class IOrderDialogs {
public:
    virtual ~IOrderDialogs() = default;
    // The refund dialog of one line; true when it was confirmed (the line was written).
    virtual bool RefundOrderLine(Db::Database& db, int lineId) = 0;
    // The commission chooser for one line.
    virtual void ShowChooseCommission(Db::Database& db, int lineId) = 0;
    // Transfer, split and divide of the current order.
    virtual void ShowMoreActions() = 0;
    // The current order as an invoice, or the current quote as a quote.
    virtual void PrintInvoice() = 0;
    virtual void ChooseOrderType() = 0;
    virtual void ChooseClientType() = 0;
    virtual void ToggleTaxFree() = 0;
};

// Says "<command> is not available yet." and changes nothing.
class PlaceholderOrderDialogs : public IOrderDialogs {
public:
    bool RefundOrderLine(Db::Database& db, int lineId) override;
    void ShowChooseCommission(Db::Database& db, int lineId) override;
    void ShowMoreActions() override;
    void PrintInvoice() override;
    void ChooseOrderType() override;
    void ChooseClientType() override;
    void ToggleTaxFree() override;
};

// The message of a command whose window has not landed.
QString NotAvailableYetText(const QString& command);

IOrderDialogs& Dialogs();
// Installs dialogs (not owned); nullptr restores the placeholder. Returns the previous ones.
IOrderDialogs* SetDialogs(IOrderDialogs* dialogs);

} // namespace OrderScreenDialogs
