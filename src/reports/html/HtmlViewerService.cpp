/*
 * Adapts ShowHtmlReport to the core's HTML viewer interface through one function-local static
 * instance, returned by reference.
 */
#include "reports/html/HtmlViewerService.h"

#include "reports/html/ViewReport.h"

namespace ViewReport {

namespace {
class ReportViewer : public Services::IHtmlViewer {
public:
    bool ShowHtml(const QString& html, bool printAndClose) override { return ShowHtmlReport(html, printAndClose); }
};
} // namespace

Services::IHtmlViewer& HtmlViewerService() {
    static ReportViewer viewer;
    return viewer;
}

} // namespace ViewReport
