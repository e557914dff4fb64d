#pragma once
// Who is logged on at this workstation and where it sells and keeps stock. Written by the log-on and
// the workstation registration, read everywhere; user-interface thread only.

#include <QString>
#include <array>

namespace POSUtils {

inline constexpr int kRightsCount = 41;

struct LogOnState {
    int CurrentWorkerId = 0;
    bool IsAdmin = false;
    bool IsCashier = false;
    bool IsInvClerk = false;
    bool IsPurchMan = false;
    QString CurrentWorkerLogin;
    QString CurrentWorkerPassword;
    QString LoginUserName;
    std::array<bool, kRightsCount> WorkerRights{};

    QString WorkstationName; // this computer's network name, as registered
    QString WorkstationCode;
    int WorkstationId = 0;
    int SalesLocationId = 0; // 0: all
    int StockLocationId = 1; // 0: all; "Main" until the workstation is registered
    int TillLocationId = 0;

    QString DatabasePath;
    bool DbReconnect = false;
    bool LoggedIn = false;
    bool ClockInPending = false;
    int PresetOrderNo = 0;
    int LastOrderId = 0;
};

LogOnState& LogOn();

inline int StockLocationId() { return LogOn().StockLocationId; }
inline int CurrentWorkerId() { return LogOn().CurrentWorkerId; }
inline int WorkstationId() { return LogOn().WorkstationId; }

// Moves the current stock location for a scope and puts it back on every exit path.
class StockLocationScope {
public:
    explicit StockLocationScope(int stockLocationId) : m_previous(LogOn().StockLocationId) {
        LogOn().StockLocationId = stockLocationId;
    }
    ~StockLocationScope() { LogOn().StockLocationId = m_previous; }
    StockLocationScope(const StockLocationScope&) = delete;
    StockLocationScope& operator=(const StockLocationScope&) = delete;

private:
    int m_previous;
};

// A test's own log-on state, the previous one back at scope end.
class ScopedLogOn {
public:
    ScopedLogOn() : m_saved(LogOn()) { LogOn() = LogOnState{}; }
    ~ScopedLogOn() { LogOn() = m_saved; }

private:
    LogOnState m_saved;
};

} // namespace POSUtils
