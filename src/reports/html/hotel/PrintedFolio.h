#pragma once
// The built-in printable folio of a stay on the band engine (A4 landscape), shown when no folio
// template is chosen: the business logo, name and address block ("mmoPropertyInfo"), the guest and the
// stay, one row per folio line (date, description, room, from, to, the enabled taxes, amount) with the
// items of each sale on account under it, and the totals. Preview, print and export come from the
// report preview.

#include "reports/engine/Report.h"

#include <memory>

namespace Db {
class Database;
}

namespace PrintedFolio {

// The layout as designed: every tax column present, hidden until enabled.
ReportEngine::Layout FolioLayout();

// The layout filled for one stay, its rows and the report; the rows live as long as the report.
class FolioPrint {
public:
    FolioPrint(Db::Database& db, int stayId, int clientId);
    ~FolioPrint();
    ReportEngine::Report& report() { return *m_report; }

private:
    std::unique_ptr<ReportEngine::ListRowSource> m_lines;
    std::unique_ptr<ReportEngine::Report> m_report;
};

void ShowFolioPreview(Db::Database& db, int stayId, int clientId);

} // namespace PrintedFolio
