/*
 * Keeps two process-wide tables keyed by report id, one for printable reports and one for document
 * reports. The Register functions fill them and the Find functions read them.
 * DocumentContext::Params turns the context's period into query parameters.
 */
#include "reports/ReportRegistry.h"

#include <QHash>

namespace Reports {

namespace {
QHash<int, PrintableReport>& rrPrintable() {
    static QHash<int, PrintableReport> reports;
    return reports;
}
QHash<int, DocumentReport>& rrDocuments() {
    static QHash<int, DocumentReport> reports;
    return reports;
}
} // namespace

QList<QPair<QString, QVariant>> DocumentContext::Params() const {
    // The sides Periods::Condition writes, as Periods::Bind binds them.
    const Periods::DateRange range = period.Range();
    QList<QPair<QString, QVariant>> params;
    // Only the sides the range has become parameters: a range with a start and no end gives just
    // periodfrom.
    if (range.hasFrom())
        params.append({QStringLiteral("periodfrom"), range.from});
    if (range.hasTo())
        params.append({QStringLiteral("periodto"), range.to});
    return params;
}

void RegisterPrintableReport(int reportId, PrintableReport report) {
    // Registering an id that is already present replaces the earlier report.
    rrPrintable().insert(reportId, std::move(report));
}

const PrintableReport* FindPrintableReport(int reportId) {
    const auto it = rrPrintable().constFind(reportId);
    // The pointer aims into the table, and a later registration may move entries, so it should not
    // be kept across one.
    return it == rrPrintable().constEnd() ? nullptr : &it.value();
}

void RegisterDocumentReport(int reportId, DocumentReport report) { rrDocuments().insert(reportId, std::move(report)); }

const DocumentReport* FindDocumentReport(int reportId) {
    const auto it = rrDocuments().constFind(reportId);
    return it == rrDocuments().constEnd() ? nullptr : &it.value();
}

} // namespace Reports
