#pragma once
// The printable vendor document on the band engine: business logo and name, the title (the document
// type), Date and Code, "Vendor Information", one detail row per line (Name, Qty, Cost, Ext Cost), the
// totals block (Subtotal, Discount %, Discount, Freight, Fee, the calculated taxes, Total),
// "Instructions/Notes" and the page footer with the page number. The preview of the vendor document
// page's Print.

#include "core/services/VendorDocPrintout.h"
#include "reports/engine/Report.h"

#include <memory>

namespace VendorDocReport {

ReportEngine::Layout VendorDocLayout();

// Fills the layout for the job, in this order: logo and name, money and quantity formats, the title,
// the tax labels (without total objects), the address block, the document-produced line; then the
// figures, the visible taxes closed up under the fee.
void PrepareVendorDocLayout(ReportEngine::Layout& layout, const Services::VendorDocPrintJob& job);

// The layout, its rows and the report for one job; the rows live as long as the report.
class VendorDocPrint {
public:
    explicit VendorDocPrint(const Services::VendorDocPrintJob& job);
    ~VendorDocPrint();
    ReportEngine::Report& report() { return *m_report; }

private:
    std::unique_ptr<ReportEngine::ListRowSource> m_doc, m_lines;
    std::unique_ptr<ReportEngine::Report> m_report;
};

class VendorDocPrintoutService : public Services::IVendorDocPrintout {
public:
    void ShowVendorDocPreview(const Services::VendorDocPrintJob& job) override;
};
VendorDocPrintoutService& TheVendorDocPrintoutService();

} // namespace VendorDocReport
