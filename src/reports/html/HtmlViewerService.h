#pragma once
// The report viewer as the core's HTML viewer service (Services::SetHtmlViewer at start-up).

#include "core/services/HtmlViewer.h"

namespace ViewReport {

Services::IHtmlViewer& HtmlViewerService();

} // namespace ViewReport
