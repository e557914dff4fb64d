#pragma once
// The bill page layout of the main window, built on the band engine: a picture "mHotelLogo" in the
// title band and the bill's text "mMain" under it, one line per row so a long bill runs over pages.
// BillPageService is what Services::BillPage() answers once the reports are installed.

#include "core/services/BillPage.h"
#include "reports/engine/Report.h"

namespace ReportEngine {

// The layout for the page: the picture empty, the text block 10 screen pixels from the top.
Layout BillLayout(const QPageLayout& page);
// The bill in the layout: the text and font into "mMain"; the logo (when given and loadable) into
// "mHotelLogo" at its own pixel size (or across the page width when stretched, or when wider than
// the page), the text 10 screen pixels below it. Answers the prepared pages.
PreparedReport PrepareBillPage(const Services::BillPageJob& job, const QPageLayout& page);

class BillPageService : public Services::IBillPage {
public:
    bool PrintBillPage(const Services::BillPageJob& job, QString* error) override;
};

BillPageService& TheBillPageService();

} // namespace ReportEngine
