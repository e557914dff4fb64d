#pragma once
// What taking a deposit needs of other parts of the program, each with a null stand-in until that part
// installs its own: the payment window in deposit mode, the template chooser, and the deposit document
// with the viewer and the bill printer.

#include <QString>

namespace DBLogic {

class IDepositPaymentWindow {
public:
    virtual ~IDepositPaymentWindow() = default;
    // Takes the client's tenders for the deposit (OrderPmnt rows with paidforid 2 and account moves of
    // type 1, each written by the window). True when it ended with OK; netTotal is then the net paid.
    virtual bool TakeDepositPayment(int depositId, int clientId, double& netTotal) = 0;
};

class ITemplateChooser {
public:
    virtual ~ITemplateChooser() = default;
    // A template of the type: none gives false (with message 905 only when reportWhenNone), one is taken
    // without asking, several are offered under the title. True with the chosen id and body.
    virtual bool SelectTemplate(int templateType, const QString& title, int& templateId, bool reportWhenNone,
                                QString& body) = 0;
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

class NullTemplateChooser : public ITemplateChooser {
public:
    bool SelectTemplate(int, const QString&, int&, bool, QString&) override { return false; }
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
ITemplateChooser& TemplateChooser();
ITemplateChooser* SetTemplateChooser(ITemplateChooser* chooser);
IDepositDocument& DepositDocument();
IDepositDocument* SetDepositDocument(IDepositDocument* document);

} // namespace DBLogic
