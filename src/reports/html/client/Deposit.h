#pragma once
// The deposit receipt: a template the business chose (template type "Deposit") filled with the
// deposit, its client, its worker and its payments. Brace placeholders ({$name}) are turned into tags
// (<name>) first; tags without a value here stay as they are. The rows between "<payments>" and
// "</payments>" are repeated once per payment of the deposit; without that block the text is kept
// whole. The finished text replaces the page, so Render returns it without the standard page around.
//
// Values go into the template as typed (the template decides the markup, as with the bills).

#include "core/accounts/DepositServices.h"
#include "reports/html/client/CustomerReport.h"

class TDeposit : public TCustomerReport {
public:
    using TCustomerReport::TCustomerReport;
    void BuildBody() override;

    int DepositId = 0;
    QString TemplateText;
};

namespace Reports {

// The deposit path of the client accounts: renders TDeposit on the program's connection, shows the
// page in the viewer or sends it to the bill printer. Installed at start-up.
class TDepositDocument : public DBLogic::IDepositDocument {
public:
    // nullptr: the program's connection, looked up at each deposit.
    explicit TDepositDocument(Db::Database* db = nullptr) : m_db(db) {}
    QString RenderDeposit(int clientId, int depositId, const QString& templateBody) override;
    bool ShowHtmlReport(const QString& html, bool printAndClose) override;
    void PrintOnBillPrinter(const QString& text) override;

private:
    Db::Database* m_db;
};

} // namespace Reports
