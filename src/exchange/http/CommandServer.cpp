/*
 * Handles the "pn," command posted to this server. HandleRequest splits the body and either prints
 * the order at once or, while the busy hook holds or other commands already wait, puts the order
 * id at the back of m_waiting and starts m_retry. Each tick of m_retry runs runWaiting, which
 * takes waiting ids from the front until the busy hook holds again or none are left, then stops
 * the timer. printOrder looks up the order's table and drives the window through the hooks.
 */
#include "exchange/http/CommandServer.h"

#include "core/db/Sql.h"

namespace {
// A peer cannot pile up more waiting commands than this.
constexpr size_t kMaxWaiting = 100;
// How often, in milliseconds, waiting commands check again whether the busy hook still holds.
constexpr int kRetryMs = 250;
} // namespace

TAPIServer::TAPIServer(Hooks hooks, QObject* parent) : TWebServer(parent), m_hooks(std::move(hooks)) {
    SetPort(8001);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &TAPIServer::runWaiting);
}

void TAPIServer::HandleRequest(const TWebRequest& request, TWebResponse& response) {
    // Set before any early return, so every path answers 200.
    response.StatusCode = 200;
    response.Body = QStringLiteral("OK");
    if (request.Method != TWebRequest::MethodPost)
        return;
    // The command ends at the first comma: "pn,42" gives command "pn" and argument "42"; a body
    // with no comma is all command and has an empty argument.
    const qsizetype comma = request.Body.indexOf(QLatin1Char(','));
    const QString command = comma < 0 ? request.Body : request.Body.left(comma);
    const QString argument = comma < 0 ? QString() : request.Body.mid(comma + 1);
    if (command != QLatin1String("pn"))
        return;
    bool ok = false;
    // Blanks around the id are allowed ("pn, 42 "); an empty or non-numeric argument fails here.
    const int orderId = argument.trimmed().toInt(&ok);
    if (!ok)
        return;
    // A command also waits when others are waiting, even if the dialog has closed, so commands run
    // in the order they came; once 100 wait, a new one is dropped.
    if ((m_hooks.busy && m_hooks.busy()) || !m_waiting.empty()) {
        if (m_waiting.size() < kMaxWaiting)
            m_waiting.push_back(orderId);
        m_retry.start();
        return;
    }
    printOrder(orderId);
}

void TAPIServer::runWaiting() {
    // The id is taken off the queue before printing, and the timer keeps running when the busy
    // hook stops the loop.
    while (!m_waiting.empty()) {
        if (m_hooks.busy && m_hooks.busy())
            return;
        const int orderId = m_waiting.front();
        m_waiting.pop_front();
        printOrder(orderId);
    }
    m_retry.stop();
}

void TAPIServer::printOrder(int orderId) {
    try {
        if (m_hooks.showOrders)
            m_hooks.showOrders();
        // Without a database hook, or with one that gives nullptr, only the order list is shown.
        Db::Database* db = m_hooks.database ? m_hooks.database() : nullptr;
        if (!db)
            return;
        QSqlQuery q = Db::Sql::select(*db, QStringLiteral("select tableid from sorder where orderid=:orderid"),
                                      {{QStringLiteral("orderid"), orderId}});
        // An id that names no order opens nothing: the order page would show a document that does not exist.
        if (!q.next())
            return;
        const int tableId = Db::FieldValue(q, QStringLiteral("tableid")).toInt();
        if (m_hooks.showOrder)
            m_hooks.showOrder(orderId, 1, tableId);
        if (m_hooks.printNotifications)
            m_hooks.printNotifications();
    } catch (const std::exception&) {
        // The peer is answered "OK" in any case; a failing command changes nothing more.
    }
}
