#pragma once
// Help > Sample Report...: a sample sales report on the band engine (title band with the business logo
// and name, column headings, day groups with totals, a summary and the page footer), saved as PDF.

#include "reports/engine/Report.h"

class QWidget;

namespace ReportEngine {

// The sample layout filled by the layout helpers.
Layout SampleLayout();
// The sample prepared over fixed rows.
PreparedReport PrepareSampleReport();
// Asks for a file name and saves the sample there as PDF; a failed write is shown.
void SaveSampleReport(QWidget* parent);

} // namespace ReportEngine
