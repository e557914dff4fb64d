#pragma once
// "Statement of Account": a client's ageing summary (not yet due, 1-30, 31-60, 61-90 and over 90 days
// overdue, by the database's current date) and the outstanding invoices with their totals.

#include "reports/html/client/CustomerReport.h"

class QWidget;

class TAccountStatement : public TCustomerReport {
public:
    using TCustomerReport::TCustomerReport;
    void BuildBody() override;
};

namespace Reports {

// The Statement button of the clients page: proposes the mail subject "Statement of Account from " +
// the business name, renders the client's statement on the program's connection and shows it in the
// viewer until the viewer is closed. Database errors propagate (the application shows them).
void ShowAccountStatement(int clientId, QWidget* parent = nullptr);

} // namespace Reports
