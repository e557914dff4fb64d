#include "exchange/http/PageWorkers.h"

#include <QThread>

#include <algorithm>

int TPageWorkers::DefaultWorkers() { return std::max(2, QThread::idealThreadCount()); }

TPageWorkers::TPageWorkers(MakeRenderer make, int workers, int queueLimit)
    : m_make(std::move(make)), m_workers(std::max(1, workers)), m_queueLimit(std::max(0, queueLimit)) {}

TPageWorkers::~TPageWorkers() {
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_queue);
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

bool TPageWorkers::Submit(Job job) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping || m_inHand >= m_workers + m_queueLimit)
            return false;
        ++m_inHand;
        m_queue.push_back(std::move(job));
        // A new thread only while every thread there is has a page of its own.
        if (int(m_threads.size()) < std::min(m_workers, m_inHand))
            m_threads.emplace_back([this] { run(); });
    }
    m_wake.notify_one();
    return true;
}

int TPageWorkers::PagesInHand() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inHand;
}

void TPageWorkers::run() {
    // Made, used and dropped on this thread.
    std::optional<RenderPage> render;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                break;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (!render) {
            try {
                render = m_make ? m_make() : RenderPage();
            } catch (...) {
                render.reset();
            }
        }
        std::function<void()> handBack;
        try {
            handBack = job(render ? &*render : nullptr);
        } catch (...) {
            // A job answers its own failures; nothing may end the worker.
        }
        job = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_inHand;
        }
        // The room is free before the peer has its answer (and may ask again).
        if (handBack)
            handBack();
    }
}
