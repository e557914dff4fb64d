#pragma once
// The threads the report server renders its pages on, so that a page reading a day of sales never
// holds the window thread. At most Workers pages render at once; further pages wait in a queue of at
// most QueueLimit, and a page beyond that is refused (the server answers it 503).
//
// Each worker makes its render function on its own thread the first time it has a page (the render
// function of the program holds a database connection of its own: a Qt SQL connection belongs to the
// thread that made it) and drops it there when the pool ends. Threads are started as pages come,
// up to Workers, and then kept.

#include <QDate>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class TPageWorkers {
public:
    using RenderPage = std::function<std::optional<QString>(const QString& name, const QDate& forDate)>;
    // Called on a worker thread; may throw (no database), and is then called again for the next page.
    using MakeRenderer = std::function<RenderPage()>;
    // Runs on a worker with its render function (nullptr when that could not be made) and gives what
    // hands the page back, run once the page no longer counts as in hand.
    using Job = std::function<std::function<void()>(const RenderPage* render)>;

    // The workers by default: as many as the processor has threads, at least 2.
    static int DefaultWorkers();

    TPageWorkers(MakeRenderer make, int workers, int queueLimit);
    // Drops the pages still waiting and waits for those being rendered.
    ~TPageWorkers();
    TPageWorkers(const TPageWorkers&) = delete;
    TPageWorkers& operator=(const TPageWorkers&) = delete;

    // False, and the job is dropped, when Workers pages render and QueueLimit more wait already.
    bool Submit(Job job);
    // Pages taken and not yet done (rendering or waiting).
    int PagesInHand() const;
    int Workers() const { return m_workers; }
    int QueueLimit() const { return m_queueLimit; }

private:
    void run();

    const MakeRenderer m_make;
    const int m_workers;
    const int m_queueLimit;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    int m_inHand = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
