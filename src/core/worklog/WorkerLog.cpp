/*
 * Writes worker events to the WorkerLog table and builds the event chooser. LogEvent returns early
 * unless preferences exist, logging is switched on and the event is in the chosen list. It then
 * truncates the message and inserts one row with the current time, worker and workstation.
 * IsChosenEvent is used both to filter events and to tick entries in ChooseLogEventsList, which
 * ChooseLogEvents passes to the multi-choice dialog.
 */
#include "core/worklog/WorkerLog.h"

#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/services/MultiChoice.h"
#include "core/services/Prompt.h"
#include "core/state/LogOnState.h"
#include "core/text/Tr.h"

#include <QDateTime>
#include <memory>

namespace WorkerLog {

bool IsChosenEvent(int eventType, const QString& chosenEvents) {
    const QString wanted = QString::number(eventType);
    // Items are compared whole, with no trimming: for event 2, "1,12" does not match and neither
    // does "1, 2".
    const QStringList items = chosenEvents.split(QLatin1Char(','));
    return items.contains(wanted);
}

void TWorkerLog::LogEvent(int eventType, const QString& message) {
    const auto prefs = Preferences::Prefs();
    // With no preferences loaded, nothing is logged.
    if (!prefs || !prefs->UseWorkerLogging || !IsChosenEvent(eventType, prefs->WorkerLogggingEvents))
        return;
    // Characters, not bytes: a cut never splits a character.
    const QString msg = message.left(kMaxMessageLength);
    const QString sql = QStringLiteral(
        "insert into WorkerLog (eventtype, sdate, msg, workerid, workstationid)  values (:eventtype, :sdate, :msg, "
        ":workerid, :workstationid)");
    const Db::Params params{{QStringLiteral("eventtype"), eventType},
                            {QStringLiteral("sdate"), QDateTime::currentDateTime()},
                            {QStringLiteral("msg"), msg},
                            {QStringLiteral("workerid"), POSUtils::CurrentWorkerId()},
                            {QStringLiteral("workstationid"), POSUtils::WorkstationId()}};
    if (m_db.transactionDepth() > 0) {
        Db::Sql::exec(m_db, sql, params);
        return;
    }
    // Only Db::SqlError is caught here; any other exception still reaches the caller.
    try {
        Db::Sql::exec(m_db, sql, params);
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(Tr(5500, "Worker log"), Tr(5501, "The event could not be written to the worker log:") +
                                                             QLatin1Char('\n') + e.message());
    }
}

std::unique_ptr<Services::IWorkerLogger> MakeWorkerLogger(Db::Database& db) { return std::make_unique<TWorkerLog>(db); }

QString ChooseLogEventsList(const QString& selected) {
    // The chooser's own order and texts (not translated).
    static const struct {
        int event;
        const char* text;
    } kEvents[] = {
        {kCreatedOrder, "Created order"},
        {kClosedOrder, "Closed order"},
        {kDeletedOrder, "Deleted order"},
        {kAddedItemToOrder, "Added item to order"},
        {kRemovedItemFromOrder, "Removed item from order"},
        {kCreatedQuote, "Created quote"},
        {kDeletedQuote, "Deleted quote"},
        {kAddedItemToQuote, "Added item to quote"},
        {kRemovedItemFromQuote, "Removed item from quote"},
    };
    QString list;
    for (const auto& e : kEvents) {
        // Each entry is three tab-ended fields: text, number and "true" or "false". With selected
        // "1" the list starts "Created order\t1\ttrue\t".
        list += QString::fromLatin1(e.text) + QLatin1Char('\t') + QString::number(e.event) + QLatin1Char('\t') +
                (IsChosenEvent(e.event, selected) ? QStringLiteral("true") : QStringLiteral("false")) +
                QLatin1Char('\t');
    }
    return list;
}

QString ChooseLogEvents(const QString& selected) {
    const auto chosen =
        Services::MultiChoice().ChooseFromList(QStringLiteral("Choose Events"), ChooseLogEventsList(selected));
    // An empty result from the dialog means it was cancelled, so the previous selection is kept.
    return chosen ? *chosen : selected;
}

} // namespace WorkerLog
