#pragma once
// The worker activity log: business events (orders and quotes created, closed and deleted, items
// added and removed) with the worker and workstation, written to WorkerLog when the preferences
// switch the log on and choose the event.

#include "core/services/WorkerLogger.h"

#include <QString>
#include <memory>

namespace Db {
class Database;
}

namespace WorkerLog {

// Event numbers as stored in WorkerLog.eventtype.
enum WorkerLogEvent {
    kCreatedOrder = 1,
    kAddedItemToOrder = 2,
    kRemovedItemFromOrder = 3,
    kClosedOrder = 4,
    kDeletedOrder = 5,
    kCreatedQuote = 6,
    kDeletedQuote = 7,
    kAddedItemToQuote = 8,
    kRemovedItemFromQuote = 9,
};

// Messages are stored up to this many characters.
inline constexpr int kMaxMessageLength = 255;

// Whether an event is one of a chosen list ("1,2,4"): the event's decimal text equals one item exactly.
bool IsChosenEvent(int eventType, const QString& chosenEvents);

class TWorkerLog : public Services::IWorkerLogger {
public:
    explicit TWorkerLog(Db::Database& db) : m_db(db) {}

    // Inside an open transaction of the connection the row is part of the caller's operation and a
    // failure throws (Db::SqlError), so the operation fails as a whole. Outside one the operation it
    // logs is already done: a failure is shown as a message and the operation stands.
    void LogEvent(int eventType, const QString& message) override;

private:
    Db::Database& m_db;
};

// The program's logger on the main connection, for the main window's start-up to make after the
// log-on and install as Services::WorkerLogger() (it owns it and puts the null logger back at shut-down).
std::unique_ptr<Services::IWorkerLogger> MakeWorkerLogger(Db::Database& db);

// The entry list of the event chooser, events in the chooser's order, ticked when in selected.
QString ChooseLogEventsList(const QString& selected);
// Shows the multi-choice dialog "Choose Events"; the ticked events joined by ",", or selected
// unchanged when the dialog is cancelled.
QString ChooseLogEvents(const QString& selected);

} // namespace WorkerLog
