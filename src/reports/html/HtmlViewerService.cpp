#include "reports/html/HtmlViewerService.h"

#include "reports/html/ViewReport.h"

namespace ViewReport {

namespace {
class ReportViewer : public Services::IHtmlViewer {
public:
    bool ShowHtml(const QString& html) override { return ShowHtmlReport(html); }
};
} // namespace

Services::IHtmlViewer& HtmlViewerService() {
    static ReportViewer viewer;
    return viewer;
}

} // namespace ViewReport
