/*
 * Runs the report picked in the report centre. RunReport tries the id in a fixed order: X/Z-out
 * reports, then HTML documents, then a check of the Between period, then printable reports. A
 * printable run takes three steps. PrintableRun::Prepare builds the main SQL and its period
 * parameters without touching the database. ReadRowsInBackground then reads those rows off the
 * window thread while a Cancel box waits. Finally Build opens the detail query, fills the layout
 * and binds the rows before the modal preview. The PrintableRun owns the row sources and the
 * report, so they live only until RunReport returns.
 */
#include "reports/centre/ReportRun.h"

#include "core/db/Database.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "reports/SqlFragments.h"
#include "reports/centre/ReportCentre.h"
#include "reports/engine/PreviewWindow.h"
#include "reports/engine/RepUtils.h"
#include "reports/xzout/XZOutReports.h"

#include "reports/centre/BackgroundRows.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QSqlError>
#include <QTimer>
#include <QSqlQuery>

namespace Reports {

namespace {

bool rrIn(int id, std::initializer_list<int> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The period parameters sql declares, with their values.
BackgroundRows::Params rrPeriodParams(const QString& sql, const ReportPeriod& period, int reportId) {
    // Placeholders that ReportPeriod::Param does not know give invalid values and are skipped, so
    // they stay unbound here.
    BackgroundRows::Params params;
    for (const QString& name : ReportEngine::Placeholders(sql)) {
        const QVariant v = period.Param(name, reportId);
        if (v.isValid())
            params.append({name, v});
    }
    return params;
}

// Prepares sql on the connection with the period parameters it declares; false with the database's message.
bool rrPrepare(Db::Database& db, const QString& sql, const ReportPeriod& period, int reportId, QSqlQuery* out,
               QString* error) {
    // If prepare fails, *out is left untouched and *error holds the driver's text.
    QSqlQuery q(db.handle());
    if (!q.prepare(sql)) {
        *error = q.lastError().text();
        return false;
    }
    // Placeholders come without their colon, so bindValue gets it added back.
    for (const auto& [name, value] : rrPeriodParams(sql, period, reportId))
        q.bindValue(QLatin1Char(':') + name, value);
    *out = std::move(q);
    return true;
}

} // namespace

std::unique_ptr<ReportEngine::RowSource> ReadRowsInBackground(Db::Database& db, const QString& sql,
                                                              const QList<QPair<QString, QVariant>>& params,
                                                              QWidget* parent, bool* cancelled, QString* error) {
    BackgroundRows rows(db.location(), db.credentials(), sql, params);
    // A minimum and maximum of 0 turn the box into a busy indicator with no percentage.
    QProgressDialog box(Tr(6960, QStringLiteral("Reading the report's data...")), Tr(11848, QStringLiteral("Cancel")),
                        0, 0, parent);
    box.setObjectName(QStringLiteral("dlgReportProgress"));
    box.setWindowModality(Qt::WindowModal);
    box.setMinimumDuration(0);
    // Auto-close and auto-reset are off, so only this function hides or resets the box.
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.reset(); // hidden until the timer below
    QEventLoop loop;
    QTimer later;
    later.setSingleShot(true);
    // The box appears only if the read is still going after 250 ms, so faster reads finish without
    // it ever showing.
    QObject::connect(&later, &QTimer::timeout, &box, [&box] { box.show(); });
    // Cancel reaches the reader through BackgroundRows::cancel, and the loop still waits for
    // finished before going on.
    QObject::connect(&box, &QProgressDialog::canceled, &rows, &BackgroundRows::cancel);
    // Every connection is made before start(), so finished cannot be emitted before it is
    // connected.
    QObject::connect(&rows, &BackgroundRows::finished, &loop, &QEventLoop::quit);
    rows.start();
    later.start(250);
    loop.exec();
    // Stopping the timer keeps a read that ended within 250 ms from showing the box afterwards.
    later.stop();
    box.hide();
    // The reader is waited for before ok(), error() or takeRows() are read.
    rows.wait();
    *cancelled = false;
    // *cancelled is set only when the read did not succeed.
    if (!rows.ok()) {
        *cancelled = rows.cancelled();
        *error = rows.error();
        return nullptr;
    }
    return rows.takeRows();
}

PrintableRun::PrintableRun(Db::Database& db, RunRequest request) : m_db(db), m_request(std::move(request)) {}

PrintableRun::~PrintableRun() = default;

bool PrintableRun::Prepare() {
    ReportRunContext& c = m_request.context;
    const PrintableReport* def = FindPrintableReport(c.reportId);
    // The registry entry is checked on every call, even after a successful Prepare.
    if (!def || !def->mainSql || !def->layout) {
        m_error = Tr(11001, QStringLiteral("This report is not available yet."));
        return false;
    }
    // Later calls reuse the SQL built the first time, so the context fields below are set and
    // normalised only once.
    if (m_prepared)
        return true;
    // The date column, business-day offset, day expression and WHERE clause go into the context
    // before def->mainSql gets it, so the SQL builders and the layout builders all receive them.
    c.dateColumn = SqlFragments::DateColumn(c.reportId);
    c.midnightMinutes = m_request.period.midnightMinutes;
    c.dayNumber = SqlFragments::DayNumber(c.dateColumn, c.midnightMinutes);
    c.where = m_request.period.Where(c.dateColumn);
    c.events = SqlFragments::IntegerList(c.events);
    c.categories = SqlFragments::IntegerList(c.categories);
    c.items = SqlFragments::IntegerList(c.items);

    m_mainSql = def->mainSql(c);
    // The parameter values are fixed now, from the period's now, and the background read reuses
    // them.
    m_mainParams = rrPeriodParams(m_mainSql, m_request.period, c.reportId);
    m_prepared = true;
    return true;
}

bool PrintableRun::Build(std::unique_ptr<ReportEngine::RowSource> readRows) {
    if (!Prepare())
        return false;
    ReportRunContext& c = m_request.context;
    const PrintableReport* def = FindPrintableReport(c.reportId);
    // Rows read elsewhere take the place of the main query. Without them, the main SQL is prepared
    // on the shared connection and its parameters are bound again from the period.
    if (readRows) {
        m_main = std::move(readRows);
    } else {
        QSqlQuery main;
        if (!rrPrepare(m_db, m_mainSql, m_request.period, c.reportId, &main, &m_error))
            return false;
        m_main = std::make_unique<ReportEngine::SqlRowSource>(std::move(main));
    }
    if (def->detailSql) {
        QSqlQuery detail;
        // The period parameters as the main query's; a linked detail takes the rest from the master row.
        if (!rrPrepare(m_db, def->detailSql(c), m_request.period, c.reportId, &detail, &m_error))
            return false;
        m_detail = std::make_unique<ReportEngine::SqlRowSource>(std::move(detail));
    }

    ReportEngine::Layout layout = def->layout(c);
    if (def->captions)
        def->captions(layout, c);
    // These texts are set after def->captions, so they replace anything the captions gave the same
    // objects.
    RepUtils::FillPropertyLogo(layout);
    layout.SetText(QStringLiteral("mRepName"), c.caption);
    layout.SetText(QStringLiteral("mSalesLocation"), m_request.salesLocText);
    layout.SetText(QStringLiteral("mStockLocation"), m_request.stockLocText);
    layout.SetText(QStringLiteral("mPeriod"), m_request.period.Text());
    RepUtils::FillDocProduced(layout);
    RepUtils::ApplyMoneyFormat(layout);
    RepUtils::ApplyQtyFormat(layout);
    // Only layouts with a Chart1 object are touched, and for ids 11, 12 and 13 the chart is left
    // as the layout has it.
    if (layout.FindObject(QStringLiteral("Chart1")) && !rrIn(c.reportId, {11, 12, 13})) {
        layout.SetChartBackground(QStringLiteral("Chart1"), Qt::white);
        // For the other ids the chart shows only for ids 0 to 6 and the listed ids, and only when
        // the request allows charts.
        const bool chart = (c.reportId >= 0 && c.reportId <= 6) || rrIn(c.reportId, {8, 10, 14, 41, 63, 67});
        layout.SetVisible(QStringLiteral("Chart1"), chart && m_request.showChart);
    }

    m_report = std::make_unique<ReportEngine::Report>(std::move(layout));
    // The report and the callbacks below keep raw pointers to row sources that this run owns, so
    // the run must outlive the report's use of them.
    m_report->BindMain(m_main.get());
    // A detail that is not linked is still opened but not bound to the report, and the generic
    // callback can still read it through detailRows.
    if (m_detail && def->detailLinked)
        m_report->BindDetail(m_detail.get());
    const int id = c.reportId;
    const ReportEngine::RowSource* mainRows = m_main.get();
    const ReportEngine::RowSource* detailRows = m_detail.get();
    switch (def->values) {
    case ValueCallbackKind::Journal: {
        // A fresh cache for every run: the journal starts without one.
        auto journal = std::make_shared<JournalValues>(m_db);
        // The callback captures the shared_ptr, so the cache lives as long as the callback does.
        m_report->SetValueCallback([journal, mainRows](const QString& name) { return journal->Value(name, mainRows); });
        break;
    }
    case ValueCallbackKind::SalesByClientWithPayment:
        // The database is captured by pointer, so it must outlive the report.
        m_report->SetValueCallback(
            [db = &m_db, mainRows](const QString& name) { return SalesByClientWithPaymentValue(*db, name, mainRows); });
        break;
    case ValueCallbackKind::Generic:
        m_report->SetValueCallback(
            [id, mainRows, detailRows](const QString& name) { return GenericValue(id, name, mainRows, detailRows); });
        break;
    }
    return true;
}

RunOutcome RunReport(Db::Database& db, const RunRequest& request, QWidget* parent) {
    const int id = request.context.reportId;
    // A non-negative kind sends the id to the X/Z-out builder, with 1 when tickets are used and 2
    // otherwise. No period check or preview follows.
    if (const int kind = XZOutKind(id); kind >= 0) {
        XZOutReports::BuildXZOutReport(db, kind, request.useTickets ? 1 : 2, true);
        return RunOutcome::XZOut;
    }
    // Documents get the period and the For Date value as they are, and the Between check below
    // does not apply to them.
    if (IsDocumentReport(id)) {
        const DocumentReport* doc = FindDocumentReport(id);
        if (!doc) {
            Services::Prompt().information(QString(), Tr(11001, QStringLiteral("This report is not available yet.")));
            return RunOutcome::NotAvailable;
        }
        DocumentContext context;
        context.reportId = id;
        context.forDate = request.period.forDateValue;
        context.period = request.period;
        (*doc)(context, parent);
        return RunOutcome::Document;
    }
    // This check comes before the registry lookup, so a bad Between range is reported even for a
    // report that is not available.
    if (request.period.Invalid()) {
        Services::Prompt().error(QString(),
                                 Tr(294, QStringLiteral("Specified period in Between condition is invalid")));
        return RunOutcome::InvalidPeriod;
    }
    if (!FindPrintableReport(id)) {
        Services::Prompt().information(QString(), Tr(11001, QStringLiteral("This report is not available yet.")));
        return RunOutcome::NotAvailable;
    }
    // One run at a time: the window stays live while the rows are read.
    static bool running = false;
    // A second Preview while a read's event loop is running returns Failed at once and shows
    // nothing.
    if (running)
        return RunOutcome::Failed;
    running = true;
    // The destructor clears the flag on every return path below, including failures.
    struct Done {
        ~Done() { running = false; }
    } done;
    PrintableRun run(db, request);
    if (!run.Prepare()) {
        Services::Prompt().error(QString(), run.error());
        return RunOutcome::Failed;
    }
    bool cancelled = false;
    QString error;
    // The main rows are read off the window thread with the parameters Prepare worked out, and
    // Build uses them instead of running the query again.
    std::unique_ptr<ReportEngine::RowSource> rows =
        ReadRowsInBackground(db, run.mainSql(), run.mainParams(), parent, &cancelled, &error);
    if (cancelled)
        return RunOutcome::Cancelled;
    // With no rows, the read's error is shown; with rows, the failure came from Build.
    if (!rows || !run.Build(std::move(rows))) {
        Services::Prompt().error(QString(), rows ? run.error() : error);
        return RunOutcome::Failed;
    }
    // The preview is modal, so run and its queries stay alive until it closes.
    ReportEngine::ShowModalPreview(run.report(), request.context.caption, parent);
    return RunOutcome::Shown;
}

} // namespace Reports
