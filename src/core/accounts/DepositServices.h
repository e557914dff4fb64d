#pragma once
// What taking a deposit needs of other parts of the program, each with a null stand-in until that part
// installs its own: the payment window in deposit mode and the deposit document with the viewer and the
// bill printer. The template comes from the shared template selector.

#include <QString>

namespace DBLogic {

class IDepositPaymentWindow {
public:
    virtual ~IDepositPaymentWindow() = default;
    // Takes the client's tenders for the deposit (OrderPmnt rows with paidforid 2 and account moves of
    // type 1, each written by the window). True when it ended with OK; netTotal is then the net paid.
    virtual bool TakeDepositPayment(int depositId, int clientId, double& netTotal) = 0;
};

class IDepositDocument {
public:
    virtual ~IDepositDocument() = default;
    // The deposit receipt of the client and deposit rendered from the template body (an HTML page).
    virtual QString RenderDeposit(int clientId, int depositId, const QString& templateBody) = 0;
    virtual bool ShowHtmlReport(const QString& html, bool printAndClose) = 0;
    virtual void PrintOnBillPrinter(const QString& text) = 0;
};

class NullDepositPaymentWindow : public IDepositPaymentWindow {
public:
    bool TakeDepositPayment(int, int, double&) override { return false; }
};

class NullDepositDocument : public IDepositDocument {
public:
    QString RenderDeposit(int, int, const QString&) override { return {}; }
    bool ShowHtmlReport(const QString&, bool) override { return false; }
    void PrintOnBillPrinter(const QString&) override {}
};

// Installed services (not owned); nullptr restores the null one. Each setter returns the previous one.
IDepositPaymentWindow& DepositPaymentWindow();
IDepositPaymentWindow* SetDepositPaymentWindow(IDepositPaymentWindow* window);
IDepositDocument& DepositDocument();
IDepositDocument* SetDepositDocument(IDepositDocument* document);

} // namespace DBLogic
