#pragma once
// Lets another thread stop the statement a connection is running (the engine's cancel request). The
// thread that owns the connection attaches it while its statement may run and detaches it before the
// connection closes; cancel() may be called from any thread at any time, also before or after the
// statement runs (then it does nothing, or the engine stops the next request).

#include <mutex>

namespace Db {

class Database;

class CancelHandle {
public:
    void attach(Database& db);
    void detach();
    // The running statement fails with the engine's "operation was cancelled".
    void cancel();

private:
    std::mutex m_mutex;
    unsigned int m_handle = 0;
    bool m_attached = false;
};

} // namespace Db
