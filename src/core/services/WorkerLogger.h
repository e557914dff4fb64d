#pragma once
// The worker activity log as every caller sees it. The real logger writes table WorkerLog when the
// preferences ask for the event; the null logger (before log-on, and in tests) records nothing.

#include <QString>

namespace Services {

class IWorkerLogger {
public:
    virtual ~IWorkerLogger() = default;
    virtual void LogEvent(int eventType, const QString& message) = 0;
};

class NullWorkerLogger : public IWorkerLogger {
public:
    void LogEvent(int, const QString&) override {}
};

IWorkerLogger& WorkerLogger();
// Installs a logger (not owned); nullptr restores the null one. Returns the previous one.
IWorkerLogger* SetWorkerLogger(IWorkerLogger* logger);

} // namespace Services
