/*
 * Serves report pages. Dispatch runs on this server's thread: it reads the date from the form
 * field or cookie, prepares the response and its cookie, maps the path to a report name and
 * submits a job to the worker pool, which is made on first use. The job renders the page on a
 * worker thread and gives back a callback that queues the reply onto this server's thread. A job
 * whose ticket shows the browser has gone renders nothing and sends no reply.
 */
#include "exchange/http/ReportServer.h"

#include "core/text/HtmlEscape.h"
#include "core/text/ShortDate.h"
#include "core/text/Tr.h"

#include <QMetaObject>
#include <QStringList>

namespace {
const QString kDateField = QStringLiteral("ForDate");
constexpr int kCookieMinutes = 30;
} // namespace

// Every worker is given a copy of this same render function.
TIntServer::TIntServer(RenderPage render, std::function<QDateTime()> now, QObject* parent)
    : TIntServer(MakeRenderer([render = std::move(render)] { return render; }), std::move(now), parent) {}

TIntServer::TIntServer(MakeRenderer makeRenderer, std::function<QDateTime()> now, QObject* parent)
    : TWebServer(parent), m_makeRenderer(std::move(makeRenderer)), m_now(std::move(now)) {
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTime(); };
    SetPort(8000);
}

TIntServer::~TIntServer() = default;

// Takes effect only before workers() first builds the pool; after that the pool keeps its own
// limits.
void TIntServer::SetRenderLimits(int workers, int queuedPages) {
    m_workerCount = workers;
    m_queuedPages = queuedPages;
}

int TIntServer::PagesInHand() const { return m_workers ? m_workers->PagesInHand() : 0; }

// The pool, and so its limits, is fixed on the first request; threads are started later by Submit
// as pages come.
TPageWorkers& TIntServer::workers() {
    if (!m_workers)
        m_workers = std::make_unique<TPageWorkers>(m_makeRenderer, m_workerCount, m_queuedPages);
    return *m_workers;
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
    // The match is exact and case-sensitive: "\salesbyitem" gives "salesbyitem", while
    // "\SalesByItem" or "\salesbyitem\" gives "index".
    if (path.startsWith(QLatin1Char('\\')) && names.contains(path.mid(1)))
        return path.mid(1);
    return QStringLiteral("index");
}

QString TIntServer::NotAvailablePage() {
    // Translated texts are escaped too, so a "<" or "&" in a translation stays text.
    const QString title = HtmlEscape(Tr(12203, QStringLiteral("Report not available")));
    return QStringLiteral("<html><head><title>") + title + QStringLiteral("</title></head><body><h1>") + title +
           QStringLiteral("</h1><p>") +
           HtmlEscape(Tr(12204, QStringLiteral("This report is not available on this workstation."))) +
           QStringLiteral("</p><p><a href=\"/\">") + HtmlEscape(Tr(12205, QStringLiteral("Reports"))) +
           QStringLiteral("</a></p></body></html>");
}

void TIntServer::Dispatch(const TWebRequest& request, const Ticket& ticket) {
    // Read once, so the report date and the cookie's expiry come from the same moment.
    const QDateTime now = m_now();
    QDate forDate = now.date();
    // A missing field or cookie leaves ok true with empty text: the date stays today and the
    // cookie is still set; a malformed escape sets ok false.
    bool ok = true;
    const QString text = request.Method == TWebRequest::MethodPost ? request.GetParam(kDateField, &ok)
                                                                   : request.GetCookie(kDateField, &ok);
    TWebResponse response;
    if (ok) {
        // Text that ParseShortDate cannot read gives an invalid date, which clears ok: today stays
        // and no cookie is set.
        if (!text.isEmpty()) {
            const QDate parsed = DateText::ParseShortDate(text);
            ok = parsed.isValid();
            if (ok)
                forDate = parsed;
        }
        // Set on every answer with a readable date, so each answer pushes the expiry 30 minutes
        // past now.
        if (ok)
            response.SetCookie(kDateField, DateText::ShortDate(forDate), QString(), QString(),
                               now.addSecs(kCookieMinutes * 60), false, now);
    }
    response.StatusCode = 200;
    // The pages are UTF-8 text: a browser told so shows names in any script as they are stored.
    response.ContentType = QStringLiteral("text/html; charset=utf-8");
    const QString name = ReportNameOf(request.GetPath());
    // On a worker: the page, then its answer handed back to the connection on this server's thread.
    auto job = [this, ticket, name, forDate,
                response = std::move(response)](const RenderPage* render) mutable -> std::function<void()> {
        if (ticket.gone->load())
            return {}; // the browser has gone: the page is spared
        QByteArray bytes;
        // A null render pointer means the worker could not make its render function; the request
        // is then answered as failed.
        bool failed = !render;
        if (render) {
            try {
                // An empty render function is treated like a report that is not available.
                const std::optional<QString> page = *render ? (*render)(name, forDate) : std::nullopt;
                response.Body = page.value_or(NotAvailablePage());
                bytes = response.GetText();
            } catch (...) {
                failed = true;
            }
        }
        // Runs on the worker after the page stops counting as in hand; the queued call makes Reply
        // or ReplyFailed run on this server's thread.
        return [this, ticket, failed, bytes = std::move(bytes)] {
            QMetaObject::invokeMethod(
                this,
                [this, ticket, failed, bytes] {
                    if (failed)
                        ReplyFailed(ticket);
                    else
                        Reply(ticket, bytes);
                },
                Qt::QueuedConnection);
        };
    };
    // Submit refuses when the pool is stopping or its workers and queue are full.
    if (!workers().Submit(std::move(job)))
        ReplyBusy(ticket);
}
