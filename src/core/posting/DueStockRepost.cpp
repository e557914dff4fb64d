/*
 * Keeps the orders whose due-stock posting met other tills and posts them again from a single-shot
 * timer on the event loop. Add queues an order once per id, shows one status notice and starts the
 * timer at a second when it is idle; each timeout runs PostPending, which tries every waiting
 * order, drops those done or recorded as failed, and doubles the delay up to 30 s while other
 * tills still block. RepostInBackground hands a close's conflict to the installed instance, or
 * records the failure when none serves that connection.
 */
#include "core/posting/DueStockRepost.h"

#include "core/db/Database.h"
#include "core/posting/OrderPosting.h"
#include "core/services/StatusBar.h"
#include "core/text/Tr.h"

#include <algorithm>
#include <exception>

namespace DBLogic {

namespace {

constexpr int kFirstDelayMs = 1000;
constexpr int kLongestDelayMs = 30000;

// Not owned; the destructor clears it when the installed instance goes away.
TDueStockRepost* g_repost = nullptr;

QString waitingNotice(int orderNo) {
    return Tr(12460, QStringLiteral("Other tills were using the stock of order # %1; it is posted in the background."))
        .arg(orderNo);
}

} // namespace

TDueStockRepost::TDueStockRepost(Db::Database& db) : m_db(db) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { PostPending(); });
}

TDueStockRepost::~TDueStockRepost() {
    if (g_repost == this)
        g_repost = nullptr;
}

void TDueStockRepost::Add(int orderId, int orderNo) {
    const bool known =
        std::any_of(m_waiting.cbegin(), m_waiting.cend(), [orderId](const Waiting& w) { return w.orderId == orderId; });
    if (!known)
        m_waiting.append({orderId, orderNo});
    if (!m_noticeShown) {
        Services::StatusBar().SetStatusText(waitingNotice(orderNo));
        m_noticeShown = true;
    }
    // A running timer keeps its current back-off; only an idle one starts again from one second.
    if (!m_timer.isActive()) {
        m_delayMs = kFirstDelayMs;
        schedule();
    }
}

QList<int> TDueStockRepost::Pending() const {
    QList<int> ids;
    for (const Waiting& w : m_waiting)
        ids << w.orderId;
    return ids;
}

bool TDueStockRepost::PostPending() {
    // Stopped first so a direct call leaves no earlier timeout pending; every path below schedules
    // again.
    m_timer.stop();
    // A transaction of the window's still open (a nested event loop inside it) must not take in the
    // posting; neither can a connection that is down. Both are tried again later.
    if (m_waiting.isEmpty() || m_db.transactionDepth() != 0 || !m_db.isOpen()) {
        schedule();
        return m_waiting.isEmpty();
    }
    bool metAnotherTill = false;
    // A copy is walked because entries are removed from m_waiting inside the loop.
    const QList<Waiting> turn = m_waiting;
    for (const Waiting& w : turn) {
        bool done = true;
        try {
            // False: nothing was due any more (posted elsewhere), or no engine (the log-on posts it).
            PostDueOrderInventory(m_db, w.orderId);
        } catch (const Db::SqlError& e) {
            if (PostingMetAnotherTill(e)) {
                done = false;
                metAnotherTill = true;
            } else {
                RecordDueStockFailure(m_db, w.orderId, w.orderNo, e.message());
            }
        } catch (const std::exception& e) {
            RecordDueStockFailure(m_db, w.orderId, w.orderNo, QString::fromLocal8Bit(e.what()));
        }
        if (done)
            m_waiting.removeIf([&w](const Waiting& x) { return x.orderId == w.orderId; });
    }
    // Delays run 1000, 2000, 4000, 8000, 16000, then 30000 (32000 capped); a round without a
    // conflict resets to 1000.
    m_delayMs = metAnotherTill ? std::min(m_delayMs * 2, kLongestDelayMs) : kFirstDelayMs;
    schedule();
    return m_waiting.isEmpty();
}

void TDueStockRepost::Clear() {
    m_waiting.clear();
    m_timer.stop();
    setNotice(false);
}

void TDueStockRepost::schedule() {
    if (m_waiting.isEmpty()) {
        setNotice(false);
        return;
    }
    // The max keeps at least one second even while m_delayMs is still 0.
    m_timer.start(std::max(m_delayMs, kFirstDelayMs));
}

void TDueStockRepost::setNotice(bool shown) {
    // The status bar is cleared only when this notice was showing.
    if (m_noticeShown && !shown)
        Services::StatusBar().SetStatusText(QString()); // every waiting order is posted now
    m_noticeShown = shown;
}

TDueStockRepost* DueStockRepost() { return g_repost; }

TDueStockRepost* SetDueStockRepost(TDueStockRepost* repost) {
    TDueStockRepost* previous = g_repost;
    g_repost = repost;
    return previous;
}

void RepostInBackground(Db::Database& db, int orderId, int orderNo, const QString& error) {
    // Only a re-post on the same connection object takes the order.
    if (g_repost && &g_repost->db() == &db) {
        g_repost->Add(orderId, orderNo);
        return;
    }
    RecordDueStockFailure(db, orderId, orderNo, error);
    Services::StatusBar().SetStatusText(
        Tr(12461, QStringLiteral("Other tills were using the stock of order # %1; it is posted at the next log-on."))
            .arg(orderNo));
}

} // namespace DBLogic
