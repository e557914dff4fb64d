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

void RegisterPrintableReport(int reportId, PrintableReport report) {
    rrPrintable().insert(reportId, std::move(report));
}

const PrintableReport* FindPrintableReport(int reportId) {
    const auto it = rrPrintable().constFind(reportId);
    return it == rrPrintable().constEnd() ? nullptr : &it.value();
}

void RegisterDocumentReport(int reportId, DocumentReport report) { rrDocuments().insert(reportId, std::move(report)); }

const DocumentReport* FindDocumentReport(int reportId) {
    const auto it = rrDocuments().constFind(reportId);
    return it == rrDocuments().constEnd() ? nullptr : &it.value();
}

} // namespace Reports
