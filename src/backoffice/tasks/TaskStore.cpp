/*
 * Reads and writes the to-do tree's TASK rows and their TASKTIME periods through the Db::Sql
 * helpers, turning each selected row into a TaskRow with taskRowOf. The recursive private helpers
 * deleteTree, copyTree and populate walk a subtree by one ChildIds query per node; their public
 * wrappers open a Db::Transaction around the whole walk and commit through taskCommitOrThrow, so a
 * failed commit throws Db::SqlError. The clipboard is the set of rows whose parent id is
 * kClipboard: Cut and Copy first delete everything there, and Paste reparents the lowest id found
 * there. Every timestamp written comes from now(). The free functions format priorities, dates and
 * periods for the tree and the detail panel.
 */
#include "backoffice/tasks/TaskStore.h"

#include "core/db/LikePattern.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/text/Tr.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTime>

namespace Tasks {

namespace {

// A null variant that still carries the QDateTime type; taskTimeOrNull writes it for every invalid
// time, so date columns receive a typed null.
QVariant taskNullTime() { return QVariant(QMetaType(QMetaType::QDateTime)); }
QVariant taskTimeOrNull(const QDateTime& t) { return t.isValid() ? QVariant(t) : taskNullTime(); }
// A NULL column becomes an invalid QDateTime, which TaskRow uses to mean "not set".
QDateTime taskTimeOf(const QVariant& v) { return v.isNull() ? QDateTime() : v.toDateTime(); }

// Reads the current row of a "select *" query by column name; the caller must already have moved
// the query onto a row with next().
TaskRow taskRowOf(const QSqlQuery& q) {
    TaskRow r;
    r.id = q.value(QStringLiteral("TASKID")).toInt();
    r.parentId = q.value(QStringLiteral("PARENTID")).toInt();
    r.title = q.value(QStringLiteral("TITLE")).toString();
    r.dueDate = taskTimeOf(q.value(QStringLiteral("DUEDATE")));
    r.created = taskTimeOf(q.value(QStringLiteral("CDATE")));
    r.modified = taskTimeOf(q.value(QStringLiteral("MDATE")));
    r.finished = taskTimeOf(q.value(QStringLiteral("FDATE")));
    r.progress = q.value(QStringLiteral("PROGRESS")).toInt();
    r.pos = q.value(QStringLiteral("POS")).toInt();
    // OPENED is text: only "1", after trimming, counts as opened, so NULL or "0" give false even
    // though TaskRow defaults to true.
    r.opened = q.value(QStringLiteral("OPENED")).toString().trimmed() == QLatin1String("1");
    const QVariant priority = q.value(QStringLiteral("PRIORITY"));
    // A NULL priority falls back to kDefaultPriority (2), which PriorityText shows as "3".
    r.priority = priority.isNull() ? kDefaultPriority : priority.toInt();
    r.type = q.value(QStringLiteral("TTYPE")).toInt();
    r.note = q.value(QStringLiteral("NOTE")).toString();
    return r;
}

// Throws the commit's failure, so a compound operation is either whole or reported.
void taskCommitOrThrow(Db::Transaction& tx) {
    QString error;
    if (!tx.commit(&error))
        throw Db::SqlError(error);
}

} // namespace

// Stored 0 to 4 are shown as 1 to 5, e.g. 2 gives "3"; 5 and above, or a negative value, give a
// single space, so NodeText shows "[ ]".
QString PriorityText(int priority) {
    return priority >= kNoPriority || priority < 0 ? QStringLiteral(" ") : QString::number(priority + 1);
}

QString DateTimeText(const QDateTime& value) {
    if (!value.isValid())
        return QString();
    // The default QLocale, so the output follows whatever locale the application has as its
    // default.
    const QLocale locale;
    // Only an exact 00:00:00.000 counts as midnight; a due date one second later shows its time
    // too.
    if (value.time() == QTime(0, 0))
        return locale.toString(value.date(), QLocale::ShortFormat);
    return locale.toString(value, QLocale::ShortFormat);
}

QString NodeText(const TaskRow& row) {
    // Example: priority 2, progress 50, title "Call" give "[3] 50% Call", followed by the due date
    // when it is valid.
    QString text = QStringLiteral("[%1] %2% %3").arg(PriorityText(row.priority)).arg(row.progress).arg(row.title);
    if (row.dueDate.isValid())
        text += QLatin1Char(' ') + DateTimeText(row.dueDate);
    return text;
}

QString DurationLabel(const QDateTime& start, const QDateTime& end) {
    if (!end.isValid() || !start.isValid())
        return QString();
    // Hours of a day: a period of 25 hours shows as 01:00.
    const qint64 minutes = qMax<qint64>(0, start.secsTo(end) / 60) % (24 * 60);
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString PeriodLabel(int minutes) {
    const int m = qMax(0, minutes);
    const int ofDay = m % (24 * 60);
    const QString clock =
        QStringLiteral("%1:%2").arg(ofDay / 60, 2, 10, QLatin1Char('0')).arg(ofDay % 60, 2, 10, QLatin1Char('0'));
    return clock + QStringLiteral(" = ") + QLocale().toString(m / 60.0, 'f', 2) + QLatin1Char(' ') +
           Tr(11852, QStringLiteral("hours"));
}

TaskStore::TaskStore(Db::Database& db, Clock clock) : m_db(db), m_clock(std::move(clock)) {}

// With an empty clock the system's current local time is used; a given clock supplies every cdate,
// mdate, fdate, sdate and edate written by this store.
QDateTime TaskStore::now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

// Returns nullopt when no row has this id.
std::optional<TaskRow> TaskStore::Read(int id) {
    QSqlQuery q = Db::Sql::select(m_db, QStringLiteral("select * from task where taskid=:taskid"), {{"taskid", id}});
    if (!q.next())
        return std::nullopt;
    return taskRowOf(q);
}

QList<TaskRow> TaskStore::Children(int parentId, bool showDone) {
    // Done means progress 100, so the filter keeps progress below 100; taskid breaks ties between
    // equal pos values.
    const QString sql =
        showDone ? QStringLiteral("select * from task where parentid=:parentid order by pos, taskid")
                 : QStringLiteral("select * from task where parentid=:parentid and progress<100 order by pos, taskid");
    QSqlQuery q = Db::Sql::select(m_db, sql, {{"parentid", parentId}});
    QList<TaskRow> rows;
    while (q.next())
        rows << taskRowOf(q);
    return rows;
}

int TaskStore::ChildCount(int parentId) {
    return Db::Sql::value(m_db, QStringLiteral("select count(taskid) from task where parentid=:parentid"),
                          {{"parentid", parentId}})
        .toInt();
}

// Ordered by id, unlike Children which orders by pos; the recursive walks use this order.
QList<int> TaskStore::ChildIds(int parentId) {
    QSqlQuery q =
        Db::Sql::select(m_db, QStringLiteral("select taskid from task where parentid=:parentid order by taskid"),
                        {{"parentid", parentId}});
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

int TaskStore::ParentOf(int id) {
    const QVariant v =
        Db::Sql::value(m_db, QStringLiteral("select parentid from task where taskid=:taskid"), {{"taskid", id}});
    // An invalid result means no row and gives kTopLevel; a NULL parentid converts to 0, which is
    // kTopLevel too.
    return v.isValid() ? v.toInt() : kTopLevel;
}

// The new row gets the title "-", type Action and creation time now(); progress, opened and the
// dates are left to the column defaults.
int TaskStore::Insert(int parentId, int pos, int priority) {
    return Db::Sql::insertReturning(m_db,
                                    QStringLiteral("insert into task (title, parentid, cdate, pos, priority, ttype) "
                                                   "values (:title, :parentid, :cdate, :pos, :priority, :ttype) "
                                                   "returning taskid"),
                                    {{"title", QStringLiteral("-")},
                                     {"parentid", parentId},
                                     {"cdate", now()},
                                     {"pos", pos},
                                     {"priority", priority},
                                     {"ttype", int(kAction)}},
                                    QStringLiteral("TASKID"))
        .toInt();
}

void TaskStore::SetOpened(int id, bool opened) {
    // Stored as the text "1" or "0", the form taskRowOf reads back.
    Db::Sql::exec(m_db, QStringLiteral("update task set opened=:opened where taskid=:taskid"),
                  {{"opened", opened ? QStringLiteral("1") : QStringLiteral("0")}, {"taskid", id}});
}

// Sum and count in one query, then integer division: children at 30, 50 and 100 give 180/3 = 60;
// 10 and 15 give 12. Rows with NULL progress are counted by neither. No children gives 0.
int TaskStore::AverageProgress(int parentId) {
    QSqlQuery q = Db::Sql::select(
        m_db, QStringLiteral("select sum(progress), count(progress) from task where parentid=:parentid"),
        {{"parentid", parentId}});
    if (!q.next())
        return 0;
    const qint64 count = q.value(1).toLongLong();
    return count > 0 ? int(q.value(0).toLongLong() / count) : 0;
}

void TaskStore::SetProgress(int id, int progress) {
    Db::Sql::exec(m_db, QStringLiteral("update task set progress=:progress where taskid=:taskid"),
                  {{"progress", progress}, {"taskid", id}});
}

bool TaskStore::IsInSubtree(int candidate, int root) {
    // Up from the candidate; the steps are bounded so that a damaged chain cannot loop for ever.
    int id = candidate;
    for (int steps = 0; id > 0 && steps < 100000; ++steps) {
        // The candidate itself counts, so IsInSubtree(x, x) is true. Example: 7 under 4 under top
        // level; IsInSubtree(7, 4) reads parent 4 of 7 and returns true. The walk ends as false
        // once the id reaches 0 or the clipboard's -1.
        if (id == root)
            return true;
        const QVariant parent =
            Db::Sql::value(m_db, QStringLiteral("select parentid from task where taskid=:taskid"), {{"taskid", id}});
        // A missing row or a NULL parent ends the chain outside the root.
        if (!parent.isValid() || parent.isNull())
            return false;
        id = parent.toInt();
    }
    return false;
}

bool TaskStore::SetParent(int id, int parentId) {
    // The walk starts at the new parent: moving 4 under its grandchild 7 fails because 7's chain
    // reaches 4. A parentId of 0 or below (top level, clipboard) skips the check. The move is one
    // update, without a transaction.
    if (id <= 0 || (parentId > 0 && IsInSubtree(parentId, id)))
        return false;
    Db::Sql::exec(m_db, QStringLiteral("update task set parentid=:parentid where taskid=:taskid"),
                  {{"parentid", parentId}, {"taskid", id}});
    return true;
}

// Depth first: each child's subtree is deleted before the parent's own row.
void TaskStore::deleteTree(int id) {
    for (int child : ChildIds(id))
        deleteTree(child);
    Db::Sql::exec(m_db, QStringLiteral("delete from task where taskid=:taskid"), {{"taskid", id}});
}

void TaskStore::DeleteTree(int id) {
    // The commit happens only after the whole subtree has been deleted inside this one
    // transaction.
    Db::Transaction tx(m_db);
    deleteTree(id);
    taskCommitOrThrow(tx);
}

int TaskStore::copyTree(int id, int parentId) {
    // The child list is read before the copy is inserted, so the new row can never appear among
    // the children being copied.
    const QList<int> children = ChildIds(id);
    const std::optional<TaskRow> row = Read(id);
    // A missing id copies nothing and returns 0.
    if (!row)
        return 0;
    // Title, dates, pos, opened, priority, type and note are copied; progress and mdate are not
    // written, so they take the column defaults, and cdate is now(). A null note is written as a
    // typed null string.
    const int newId =
        Db::Sql::insertReturning(
            m_db,
            QStringLiteral(
                "insert into task (title, duedate, cdate, fdate, pos, opened, priority, ttype, parentid, note) "
                "values (:title, :duedate, :cdate, :fdate, :pos, :opened, :priority, :ttype, :parentid, "
                ":note) returning taskid"),
            {{"title", row->title},
             {"duedate", taskTimeOrNull(row->dueDate)},
             {"cdate", now()},
             {"fdate", taskTimeOrNull(row->finished)},
             {"pos", row->pos},
             {"opened", row->opened ? QStringLiteral("1") : QStringLiteral("0")},
             {"priority", row->priority},
             {"ttype", row->type},
             {"parentid", parentId},
             {"note", row->note.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(row->note)}},
            QStringLiteral("TASKID"))
            .toInt();
    // Each child is copied under the new id, so the whole subtree is duplicated with its pos
    // values.
    for (int child : children)
        copyTree(child, newId);
    return newId;
}

int TaskStore::CopyTree(int id, int parentId) {
    // A copy placed inside its own original would copy itself again and again.
    if (parentId > 0 && IsInSubtree(parentId, id))
        return 0;
    Db::Transaction tx(m_db);
    const int newId = copyTree(id, parentId);
    taskCommitOrThrow(tx);
    return newId;
}

// Example: ids [9, 4, 7] give 9 pos 0, 4 pos 1 and 7 pos 2, all in one transaction.
void TaskStore::Renumber(const QList<int>& ids) {
    Db::Transaction tx(m_db);
    for (int i = 0; i < ids.size(); ++i)
        Db::Sql::exec(m_db, QStringLiteral("update task set pos=:pos where taskid=:taskid"),
                      {{"pos", i}, {"taskid", ids[i]}});
    taskCommitOrThrow(tx);
}

// The lowest id under kClipboard; 0 when nothing is there.
int TaskStore::ClipboardTask() {
    const QVariant v =
        Db::Sql::value(m_db, QStringLiteral("select first 1 taskid from task where parentid=:parentid order by taskid"),
                       {{"parentid", kClipboard}});
    return v.isValid() ? v.toInt() : 0;
}

// Every subtree already on the clipboard is deleted, then id is reparented to kClipboard; its
// descendants follow because they still point at id.
void TaskStore::Cut(int id) {
    Db::Transaction tx(m_db);
    for (int old : ChildIds(kClipboard))
        deleteTree(old);
    Db::Sql::exec(m_db, QStringLiteral("update task set parentid=:parentid where taskid=:taskid"),
                  {{"parentid", kClipboard}, {"taskid", id}});
    taskCommitOrThrow(tx);
}

// The source stays where it is; only a full copy of its subtree lands on the clipboard, in the
// same transaction as the emptying.
void TaskStore::Copy(int id) {
    Db::Transaction tx(m_db);
    for (int old : ChildIds(kClipboard))
        deleteTree(old);
    copyTree(id, kClipboard);
    taskCommitOrThrow(tx);
}

// After Cut or Copy the clipboard holds one task, so Paste empties it: a second Paste returns 0.
// The move is one update, without a transaction.
int TaskStore::Paste(int targetId) {
    const int id = ClipboardTask();
    if (id == 0)
        return 0;
    Db::Sql::exec(m_db, QStringLiteral("update task set parentid=:parentid where taskid=:taskid"),
                  {{"parentid", targetId}, {"taskid", id}});
    return id;
}

// One update sets the priority of all direct children of id, then each child does the same for its
// own; id itself keeps its priority.
void TaskStore::populate(int id, int priority) {
    const QList<int> children = ChildIds(id);
    Db::Sql::exec(m_db, QStringLiteral("update task set priority=:priority where parentid=:parentid"),
                  {{"priority", priority}, {"parentid", id}});
    for (int child : children)
        populate(child, priority);
}

void TaskStore::PopulatePriority(int id, int priority) {
    Db::Transaction tx(m_db);
    populate(id, priority);
    taskCommitOrThrow(tx);
}

QList<int> TaskStore::Find(const QString& text, bool showDone) {
    // The typed text is matched as it is: "%" and "_" in it are no wildcards.
    QSqlQuery q = Db::Sql::select(m_db,
                                  QStringLiteral("select taskid from task where title like :title escape '\\' "
                                                 "and progress<:progress order by mdate desc"),
                                  {{"title", QStringLiteral("%") + Db::EscapeLike(text) + QStringLiteral("%")},
                                   {"progress", showDone ? 101 : 100}});
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

SaveOutcome TaskStore::Save(int id, const TaskInput& input) {
    SaveOutcome out;
    const std::optional<TaskRow> row = Read(id);
    // A missing task returns the default outcome: written false, progress 0.
    if (!row)
        return out;
    // An Action's box says only done or not: a progress rolled up from its sub-tasks stays while the
    // box keeps its state, instead of dropping to 0 whenever the task is saved.
    int progress = input.type == kProgress ? qBound(0, input.barPosition, kDone) : (input.done ? kDone : 0);
    if (input.type == kAction && row->type == kAction && !input.done && row->progress < kDone)
        progress = row->progress;
    out.progress = progress;
    // Nothing differs: nothing is written and written stays false, but out.progress still carries
    // the computed value.
    if (row->title == input.title && row->note == input.note && row->type == input.type &&
        row->priority == input.priority && row->progress == progress)
        return out;
    // Crossing up to 100 stamps finished now; leaving 100 clears it; otherwise the stored finish
    // time is kept.
    QDateTime finished = row->finished;
    if (row->progress < kDone && progress == kDone)
        finished = now();
    else if (row->progress == kDone && progress < kDone)
        finished = QDateTime();
    out.progressChanged = progress != row->progress;
    Db::Sql::exec(m_db,
                  QStringLiteral("update task set title=:title, note=:note, mdate=:mdate, priority=:priority, "
                                 "ttype=:ttype, progress=:progress, fdate=:fdate where taskid=:taskid"),
                  {{"title", input.title},
                   {"note", input.note},
                   {"mdate", now()},
                   {"priority", input.priority},
                   {"ttype", input.type},
                   {"progress", progress},
                   {"fdate", taskTimeOrNull(finished)},
                   {"taskid", id}});
    out.written = true;
    return out;
}

void TaskStore::SetDueDate(int id, const QDateTime& due) {
    Db::Sql::exec(m_db, QStringLiteral("update task set duedate=:duedate where taskid=:taskid"),
                  {{"duedate", taskTimeOrNull(due)}, {"taskid", id}});
}

// True when any period of the task, whoever started it, has no end time yet.
bool TaskStore::IsRunning(int taskId) {
    return Db::Sql::value(
               m_db, QStringLiteral("select first 1 tasktimeid from tasktime where taskid=:taskid and edate is null"),
               {{"taskid", taskId}})
        .isValid();
}

int TaskStore::StartPeriod(int taskId, int workerId) {
    return Db::Sql::insertReturning(m_db,
                                    QStringLiteral("insert into tasktime (taskid, workerid, sdate) "
                                                   "values (:taskid, :workerid, :sdate) returning tasktimeid"),
                                    {{"taskid", taskId}, {"workerid", workerId}, {"sdate", now()}},
                                    QStringLiteral("TASKTIMEID"))
        .toInt();
}

// The newest open period is chosen by the highest tasktimeid; older open periods stay open.
bool TaskStore::StopPeriod(int taskId) {
    const QVariant open =
        Db::Sql::value(m_db,
                       QStringLiteral("select first 1 tasktimeid from tasktime where taskid=:taskid and edate is null "
                                      "order by tasktimeid desc"),
                       {{"taskid", taskId}});
    if (!open.isValid())
        return false;
    Db::Sql::exec(m_db, QStringLiteral("update tasktime set edate=:edate where tasktimeid=:id"),
                  {{"edate", now()}, {"id", open}});
    return true;
}

// Adds up the minutes of the ended periods only; a task without any ended period gets a NULL sum,
// which converts to 0.
int TaskStore::FinishedMinutes(int taskId) {
    return Db::Sql::value(m_db,
                          QStringLiteral("select sum(datediff(MINUTE from sdate to edate)) as timeperiod from tasktime "
                                         "where not (edate is null) and taskid=:taskid"),
                          {{"taskid", taskId}})
        .toInt();
}

} // namespace Tasks
