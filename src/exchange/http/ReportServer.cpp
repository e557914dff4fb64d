#include "exchange/http/ReportServer.h"

#include "core/text/HtmlEscape.h"
#include "core/text/ShortDate.h"
#include "core/text/Tr.h"

#include <QStringList>

namespace {
const QString kDateField = QStringLiteral("ForDate");
constexpr int kCookieMinutes = 30;
} // namespace

TIntServer::TIntServer(RenderPage render, std::function<QDateTime()> now, QObject* parent)
    : TWebServer(parent), m_render(std::move(render)), m_now(std::move(now)) {
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTime(); };
    SetPort(8000);
}

QString TIntServer::ReportNameOf(const QString& path) {
    static const QStringList names = {
        QStringLiteral("roomcal"),
        QStringLiteral("reslist"),
        QStringLiteral("stayslist"),
        QStringLiteral("arrivals"),
        QStringLiteral("departures"),
        QStringLiteral("salesbyitem"),
        QStringLiteral("salesbyitembyorderstatus"),
        QStringLiteral("salesbytable"),
        QStringLiteral("salesbycats"),
        QStringLiteral("journalclosedorders"),
        QStringLiteral("journalopenorders"),
    };
    if (path.startsWith(QLatin1Char('\\')) && names.contains(path.mid(1)))
        return path.mid(1);
    return QStringLiteral("index");
}

QString TIntServer::NotAvailablePage() {
    const QString title = HtmlEscape(Tr(12203, QStringLiteral("Report not available")));
    return QStringLiteral("<html><head><title>") + title + QStringLiteral("</title></head><body><h1>") + title +
           QStringLiteral("</h1><p>") +
           HtmlEscape(Tr(12204, QStringLiteral("This report is not available on this workstation."))) +
           QStringLiteral("</p><p><a href=\"/\">") + HtmlEscape(Tr(12205, QStringLiteral("Reports"))) +
           QStringLiteral("</a></p></body></html>");
}

void TIntServer::HandleRequest(const TWebRequest& request, TWebResponse& response) {
    const QDateTime now = m_now();
    QDate forDate = now.date();
    bool ok = true;
    const QString text = request.Method == TWebRequest::MethodPost ? request.GetParam(kDateField, &ok)
                                                                   : request.GetCookie(kDateField, &ok);
    if (ok) {
        if (!text.isEmpty()) {
            const QDate parsed = DateText::ParseShortDate(text);
            ok = parsed.isValid();
            if (ok)
                forDate = parsed;
        }
        if (ok)
            response.SetCookie(kDateField, DateText::ShortDate(forDate), QString(), QString(),
                               now.addSecs(kCookieMinutes * 60), false, now);
    }
    const std::optional<QString> page = m_render ? m_render(ReportNameOf(request.GetPath()), forDate) : std::nullopt;
    response.StatusCode = 200;
    // The pages are UTF-8 text: a browser told so shows names in any script as they are stored.
    response.ContentType = QStringLiteral("text/html; charset=utf-8");
    response.Body = page.value_or(NotAvailablePage());
}
