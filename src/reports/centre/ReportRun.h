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
    // The SQL texts and the main query's parameters, without touching the database; false with error()
    // (no such report).
    bool Prepare();
    // Prepare, then the queries and the layout; false with error() (no such report, bad SQL). With
    // mainRows (read elsewhere, e.g. off the window thread), those are printed instead of running the
    // main SQL on the connection.
    bool Build(std::unique_ptr<ReportEngine::RowSource> mainRows = {});
    QString error() const { return m_error; }
    const ReportRunContext& context() const { return m_request.context; }
    ReportEngine::Report& report() { return *m_report; }
    QString mainSql() const { return m_mainSql; }
    QList<QPair<QString, QVariant>> mainParams() const { return m_mainParams; }

private:
    Db::Database& m_db;
    RunRequest m_request;
    QString m_mainSql, m_error;
    QList<QPair<QString, QVariant>> m_mainParams;
    bool m_prepared = false;
    std::unique_ptr<ReportEngine::RowSource> m_main, m_detail;
    std::unique_ptr<ReportEngine::Report> m_report;
};

// Reads every row of sql on a connection and thread of its own while a progress box with Cancel waits;
// the box shows only when the read takes longer than a moment. nullptr when cancelled (*cancelled) or
// failed (*error). Whole-period reads of printable reports and documents go through it.
std::unique_ptr<ReportEngine::RowSource> ReadRowsInBackground(Db::Database& db, const QString& sql,
                                                              const QList<QPair<QString, QVariant>>& params,
                                                              QWidget* parent, bool* cancelled, QString* error);

enum class RunOutcome { XZOut, Document, InvalidPeriod, NotAvailable, Failed, Cancelled, Shown };

// The Preview button: runs the report of request.context.reportId. Messages go through Services::Prompt().
// A printable report's main query (the whole period) is read on a connection and thread of its own
// while a progress box with Cancel waits (Cancelled: the manager stopped it; nothing shown).
RunOutcome RunReport(Db::Database& db, const RunRequest& request, QWidget* parent);

} // namespace Reports
