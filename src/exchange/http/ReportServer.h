#pragma once
// The report server (port 8000): a browser on the local network asks for one of the HTML reports by
// path ("/salesbyitem", "/journalopenorders", ...; any other path gives the index page) and picks the
// report date with the date form the pages carry. The date chosen is kept in the cookie "ForDate" for
// 30 minutes, renewed by every answer, so it holds on every path. A POST reads the date from the form
// field, any other request from the cookie; a date that cannot be read leaves today, without a cookie.
//
// The pages themselves are made by the reports, reached through the render function the start-up
// gives; a page it does not make (the hotel reports outside the hotel lines) answers a page saying that
// it is not available.
//
// The pages render on worker threads (TPageWorkers), each with a render function of its own; the
// window thread reads the request, picks the date and sends the finished page. A page that finds no
// room among the workers and their queue is answered 503.

#include "exchange/http/PageWorkers.h"
#include "exchange/http/WebServer.h"

#include <QDate>
#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

class TIntServer : public TWebServer {
    Q_OBJECT
public:
    // The finished page of a report by its name ("index", "salesbyitem", "roomcal", ...) for the date;
    // no value when that report is not available. Errors (a database failure) may be thrown. Called on
    // a worker thread.
    using RenderPage = TPageWorkers::RenderPage;
    // Makes the render function of one worker, on that worker's thread.
    using MakeRenderer = TPageWorkers::MakeRenderer;

    // Pages waiting for a worker at most, by default.
    static constexpr int kDefaultQueuedPages = 16;

    // Port 8000. now gives the current time (the report date and the cookie's expiry); the system
    // clock when empty. One render function for every worker: it must bear being called on several
    // threads at once.
    explicit TIntServer(RenderPage render, std::function<QDateTime()> now = {}, QObject* parent = nullptr);
    // A render function made for each worker (one database connection each).
    explicit TIntServer(MakeRenderer makeRenderer, std::function<QDateTime()> now = {}, QObject* parent = nullptr);
    ~TIntServer() override;

    // Pages rendering at once and waiting at most (TPageWorkers::DefaultWorkers and
    // kDefaultQueuedPages unless set); set before the first request.
    void SetRenderLimits(int workers, int queuedPages);
    // Pages taken and not yet rendered (rendering or waiting).
    int PagesInHand() const;

    // The report name of a request path as GetPath gives it ("\salesbyitem" -> "salesbyitem"),
    // matched exactly; "index" for every other path.
    static QString ReportNameOf(const QString& path);
    // The page answered for a report that is not available.
    static QString NotAvailablePage();

protected:
    void Dispatch(const TWebRequest& request, const Ticket& ticket) override;

private:
    TPageWorkers& workers();

    MakeRenderer m_makeRenderer;
    std::function<QDateTime()> m_now;
    int m_workerCount = TPageWorkers::DefaultWorkers();
    int m_queuedPages = kDefaultQueuedPages;
    // Last: its threads end before the rest of the server goes.
    std::unique_ptr<TPageWorkers> m_workers;
};
