#pragma once
// The report server (port 8000): a browser on the local network asks for one of the HTML reports by
// path ("/salesbyitem", "/journalopenorders", ...; any other path gives the index page) and picks the
// report date with the date form the pages carry. The date chosen is kept in the cookie "ForDate" for
// 30 minutes, renewed by every answer, so it holds on every path. A POST reads the date from the form
// field, any other request from the cookie; a date that cannot be read leaves today, without a cookie.
//
// The pages themselves are made by the reports, reached through the render function the start-up
// gives; a page it does not make (the hotel reports) answers a page saying that it is not available.

#include "exchange/http/WebServer.h"

#include <QDate>
#include <QDateTime>
#include <functional>
#include <optional>

class TIntServer : public TWebServer {
    Q_OBJECT
public:
    // The finished page of a report by its name ("index", "salesbyitem", "roomcal", ...) for the date;
    // no value when that report is not available. Errors (a database failure) may be thrown.
    using RenderPage = std::function<std::optional<QString>(const QString& name, const QDate& forDate)>;

    // Port 8000. now gives the current time (the report date and the cookie's expiry); the system
    // clock when empty.
    explicit TIntServer(RenderPage render, std::function<QDateTime()> now = {}, QObject* parent = nullptr);

    // The report name of a request path as GetPath gives it ("\salesbyitem" -> "salesbyitem"),
    // matched exactly; "index" for every other path.
    static QString ReportNameOf(const QString& path);
    // The page answered for a report that is not available.
    static QString NotAvailablePage();

protected:
    void HandleRequest(const TWebRequest& request, TWebResponse& response) override;

private:
    RenderPage m_render;
    std::function<QDateTime()> m_now;
};
