#pragma once
// The built-in A4 invoice and quote layout on the band engine: title (logo, business name), the order
// block (address, "Invoice" or "Quote", client, order number and date, column titles), one detail row
// per bill line and indented modifier, the totals block, the notes, the custom summary and the page
// footer (document-produced line, page number). The preview of the order screen's Print Invoice.

#include "core/services/InvoicePrintout.h"
#include "reports/engine/Report.h"

#include <memory>

class QWidget;

namespace InvoiceReport {

// The layout as designed (every tax and tips pair present, hidden until used).
ReportEngine::Layout InvoiceLayout();

// Fills the layout for the job: logo and name, money and quantity formats, address block, title,
// totals block (SetTotalLines), document-produced line and custom summary.
void PrepareInvoiceLayout(ReportEngine::Layout& layout, const Services::InvoicePrintJob& job);

// Tax 1, taxes 2 to 6 while switched on and the tips while the order's tips percentage is not 0, each
// name and amount moved just below the discount line and down by one line each, the others hidden;
// "Total" follows the last one, so no gaps are left.
void SetTotalLines(ReportEngine::Layout& layout, const POSUtils::OrderTotals& totals);

// The layout, its rows and the report for one job; the rows live as long as the report.
class InvoicePrint {
public:
    explicit InvoicePrint(const Services::InvoicePrintJob& job);
    ~InvoicePrint();
    ReportEngine::Report& report() { return *m_report; }

private:
    std::unique_ptr<ReportEngine::ListRowSource> m_order, m_lines;
    std::unique_ptr<ReportEngine::Report> m_report;
};

// The service the order screen reaches through Services::InvoicePrintout().
class InvoicePrintoutService : public Services::IInvoicePrintout {
public:
    void ShowInvoicePreview(const Services::InvoicePrintJob& job) override;
};
InvoicePrintoutService& TheInvoicePrintoutService();

} // namespace InvoiceReport
