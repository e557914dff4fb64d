#pragma once
// The background re-post of a till: the closed orders whose stock this till's close could not post
// because other tills held the stock rows it needed all the time the posting kept trying. Their stock
// stays due (the close's marker) and is posted again from the window thread's event loop, first a
// second after the close and then at growing intervals up to half a minute, until it went through here
// or elsewhere (another till's recovery). The cashier sees one status-bar notice while any order waits,
// never a box per sale. A posting that then fails for another reason is recorded as the close records
// a failure (the manager is shown it at the next log-on) and not tried again here.

#include <QList>
#include <QString>
#include <QTimer>

namespace Db {
class Database;
}

namespace DBLogic {

class TDueStockRepost {
public:
    explicit TDueStockRepost(Db::Database& db);
    ~TDueStockRepost();
    TDueStockRepost(const TDueStockRepost&) = delete;
    TDueStockRepost& operator=(const TDueStockRepost&) = delete;

    Db::Database& db() const { return m_db; }
    // Takes an order whose posting met other tills; shows the notice when it is the first one waiting.
    void Add(int orderId, int orderNo);
    // The order ids waiting, in the order they came.
    QList<int> Pending() const;
    // Tries every waiting order once now (what the timer does); true when none is left waiting.
    bool PostPending();
    // Forgets the waiting orders without a word (a new log-on, which posts everything due itself).
    void Clear();

private:
    void schedule();
    void setNotice(bool shown);

    struct Waiting {
        int orderId = 0;
        int orderNo = 0;
    };
    Db::Database& m_db;
    QTimer m_timer;
    QList<Waiting> m_waiting;
    int m_delayMs = 0;
    bool m_noticeShown = false;
};

// The re-post of the running program (the main window owns it); null while there is none.
TDueStockRepost* DueStockRepost();
// Installs one (nullptr: none); returns the one it replaces.
TDueStockRepost* SetDueStockRepost(TDueStockRepost* repost);

// What the close does with a posting that met other tills: hands the order to the installed re-post
// on that connection. Without one the failure is recorded (RecordDueStockFailure: the next log-on posts
// it and a manager is told) and the status bar says so.
void RepostInBackground(Db::Database& db, int orderId, int orderNo, const QString& error);

} // namespace DBLogic
