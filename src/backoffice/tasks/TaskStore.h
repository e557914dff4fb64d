#pragma once
// The to-do tree's rows (table TASK) and their worked periods (table TASKTIME). Every operation that
// writes more than one row (a subtree deleted, copied, moved to or from the clipboard, a priority handed
// down, siblings renumbered) is one transaction: a failure leaves nothing of it. A task is never moved
// under itself or one of its own sub-tasks. Database failures throw Db::SqlError.

#include "core/db/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace Tasks {

enum TaskType { kAction = 0, kProgress = 1 };

// Parent id of the top level, and of the one task the task clipboard keeps.
inline constexpr int kTopLevel = 0;
inline constexpr int kClipboard = -1;
// Stored priorities 0 to 4 are shown as 1 to 5; 5 (and above) means none.
inline constexpr int kNoPriority = 5;
inline constexpr int kDefaultPriority = 2;
inline constexpr int kTitleLength = 252;
inline constexpr int kDone = 100;

struct TaskRow {
    int id = 0;
    int parentId = 0;
    QString title;
    QDateTime dueDate, created, modified, finished; // null when not set
    int progress = 0;
    int pos = 0;
    bool opened = true;
    int priority = kDefaultPriority;
    int type = kAction;
    QString note;
};

// "[3] 50% Write the offer 10/02/2024": priority shown 1 to 5 (a blank for none), progress, title,
// and the due date when set.
QString NodeText(const TaskRow& row);
QString PriorityText(int priority);
// The date alone when the time is midnight, else date and time; in the system's short formats.
QString DateTimeText(const QDateTime& value);

// Worked time: "hh:mm" of the period (hours of a day), empty while it runs.
QString DurationLabel(const QDateTime& start, const QDateTime& end);
// "02:30 = 2.50 hours" for 150 minutes (the decimal separator of the system).
QString PeriodLabel(int minutes);

// What the detail panel holds when a task is saved.
struct TaskInput {
    QString title;
    QString note;
    int type = kAction;
    int priority = kDefaultPriority;
    int barPosition = 0; // type Progress
    bool done = false; // type Action
};

struct SaveOutcome {
    bool written = false; // something differed from the stored row
    bool progressChanged = false;
    int progress = 0;
};

using Clock = std::function<QDateTime()>;

class TaskStore {
public:
    explicit TaskStore(Db::Database& db, Clock clock = {});

    Db::Database& database() const { return m_db; }
    QDateTime now() const;

    std::optional<TaskRow> Read(int id);
    // Children in their order (pos, then id); without the done ones unless showDone.
    QList<TaskRow> Children(int parentId, bool showDone);
    int ChildCount(int parentId);
    QList<int> ChildIds(int parentId);
    int ParentOf(int id); // the stored parent id; kTopLevel when the task is gone

    // A new task "-" under parentId; returns its id.
    int Insert(int parentId, int pos, int priority);
    void SetOpened(int id, bool opened);
    // The average progress of parentId's children, truncated; 0 without children.
    int AverageProgress(int parentId);
    void SetProgress(int id, int progress);

    // True when candidate is root or lies below it.
    bool IsInSubtree(int candidate, int root);
    // Hangs id under parentId (kTopLevel allowed); false, and nothing changed, when parentId is id itself
    // or one of its descendants.
    bool SetParent(int id, int parentId);
    // Deletes the task and all its descendants (with their periods).
    void DeleteTree(int id);
    // Copies the task and all its descendants under parentId; the copies start at progress 0 and are
    // created now. Returns the new top task's id.
    int CopyTree(int id, int parentId);
    // Each id's pos becomes its index in the list.
    void Renumber(const QList<int>& ids);

    // The task clipboard: at most one task (with its subtree) under kClipboard.
    int ClipboardTask();
    void Cut(int id); // the clipboard's old task is deleted; id goes there
    void Copy(int id); // the clipboard's old task is deleted; a copy of id goes there
    // Moves the clipboard's task under targetId; returns its id, 0 when the clipboard is empty.
    int Paste(int targetId);
    // Every descendant of id gets the priority.
    void PopulatePriority(int id, int priority);

    // Ids of the tasks whose title holds text (letter case counts), most recently saved first; done
    // tasks only when showDone.
    QList<int> Find(const QString& text, bool showDone);

    // Writes the detail panel's values: modified now, finished set when progress reaches 100 and cleared
    // when it leaves 100. Nothing is written when nothing differs.
    SaveOutcome Save(int id, const TaskInput& input);
    // A null date removes the due date.
    void SetDueDate(int id, const QDateTime& due);

    // Worked periods.
    bool IsRunning(int taskId); // a period of the task is open (any worker)
    int StartPeriod(int taskId, int workerId);
    // Ends the newest open period of the task now; false when none is open.
    bool StopPeriod(int taskId);
    int FinishedMinutes(int taskId);

private:
    void deleteTree(int id);
    int copyTree(int id, int parentId);
    void populate(int id, int priority);

    Db::Database& m_db;
    Clock m_clock;
};

} // namespace Tasks
