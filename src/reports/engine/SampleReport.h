#pragma once
// Help > Sample Report...: a sample sales report on the band engine (title band with the business logo
// and name, column headings, day groups with totals, a summary with a chart of the totals by item and
// the page footer), shown in the preview.

#include "reports/engine/Report.h"

class QWidget;

namespace ReportEngine {

// The sample layout filled by the layout helpers.
Layout SampleLayout();
// The sample prepared over fixed rows.
PreparedReport PrepareSampleReport();
// The sample in the modal preview.
void ShowSampleReport(QWidget* parent);

} // namespace ReportEngine
