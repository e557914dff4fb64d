#pragma once
// One run of the report centre: X/Z-out ids through the X/Z-out reports, document ids through the
// registered HTML documents, printable ids through the registry: the main and detail queries opened
// with the period parameters, the layout filled (logo, business name, caption, period, locations,
// formats, chart) and shown in the modal preview. Queries are closed when the run ends.

#include "reports/ReportRegistry.h"
#include "reports/centre/ReportPeriod.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportData.h"

#include <memory>
#include <optional>

class QWidget;
namespace Db {
class Database;
}

namespace Reports {

struct RunRequest {
    ReportRunContext context; // reportId, caption, locations, chosen ids, option indexes
    ReportPeriod period;
    QString salesLocText, stockLocText; // the combos' texts
    bool showChart = true;
    bool useTickets = false;
};

// A printable run built and ready to prepare or preview.
class PrintableRun {
public:
    PrintableRun(Db::Database& db, RunRequest request);
    ~PrintableRun();
    // Builds SQL, queries and layout; false with error() (no such report, bad SQL).
    bool Build();
    QString error() const { return m_error; }
    const ReportRunContext& context() const { return m_request.context; }
    ReportEngine::Report& report() { return *m_report; }
    QString mainSql() const { return m_mainSql; }

private:
    Db::Database& m_db;
    RunRequest m_request;
    QString m_mainSql, m_error;
    std::unique_ptr<ReportEngine::SqlRowSource> m_main, m_detail;
    std::unique_ptr<ReportEngine::Report> m_report;
};

enum class RunOutcome { XZOut, Document, InvalidPeriod, NotAvailable, Failed, Shown };

// The Preview button: runs the report of request.context.reportId. Messages go through Services::Prompt().
RunOutcome RunReport(Db::Database& db, const RunRequest& request, QWidget* parent);

} // namespace Reports
