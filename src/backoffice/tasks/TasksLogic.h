#pragma once
// What the Tasks page does, without its widgets: the loaded tree (opened branches only), the selected
// and the shown task, saving the detail panel, adding and deleting tasks, the progress roll-up into the
// parents, the worked periods, and the tree commands (moves among siblings, drag and drop, the task
// clipboard, handing a priority down, finding by description).
//
// The selection is kept as a task id; the window's tree follows selectionChanged and expandRequested,
// and reports the user's own selecting, expanding and collapsing back. Database failures are shown
// through the prompt service and end the command; the tree may then lag until the next reload.

#include "backoffice/tasks/TaskStore.h"
#include "backoffice/tasks/TaskTreeModel.h"
#include "core/db/DataSet.h"

#include <QObject>

#include <optional>

namespace Tasks {

class TasksLogic : public QObject {
    Q_OBJECT
public:
    explicit TasksLogic(Db::Database& db, Clock clock = {}, QObject* parent = nullptr);
    ~TasksLogic() override;

    TaskTreeModel& model() { return m_model; }
    TaskStore& store() { return m_store; }
    // The shown task's periods, newest first ("durationlabel" calculated); notes are typed in the grid.
    Db::DataSet& taskTimes() { return m_times; }

    // ---- tree
    bool ShowDone() const { return m_showDone; }
    void SetShowDone(bool on) { m_showDone = on; }
    void ToggleShowDone(); // and reloads the whole tree
    void LoadTree(); // the whole tree; the selection stays on its task when that is still shown
    void RefreshBranch(TaskNode* node); // nullptr: the whole tree
    // The tree's own expanding and collapsing: a closed task opens (its children are loaded), an opened
    // one closes (its children are dropped, its expand box stays). The task becomes the selected one.
    void Expanded(int id);
    void Collapsed(int id);
    void RollUpProgress(TaskNode* node, bool includeSelf);

    // ---- selection and the shown task
    int SelectedTaskId() const { return m_selected; }
    int ParentTaskId(); // the selected node's parent task, 0 at the top level or without a selection
    TaskNode* SelectedNode() { return m_model.find(m_selected); }
    void Select(int id); // shows the task; 0 shows none
    // The node at a tree-order position (the first one below 1 or past the end); none in an empty tree.
    void SelectAbsolute(int position);
    int SelectedAbsoluteIndex() { return m_model.absoluteIndex(SelectedNode()); }
    const std::optional<TaskRow>& Shown() const { return m_shown; }
    bool Running() const { return m_running; }
    QString TotalLabel() const { return PeriodLabel(m_minutes); }

    // ---- detail panel
    // Writes the panel's values to the shown task; false (nothing written) when refused with a message.
    bool Save(const TaskInput& input);
    void SetDueDate(const QDateTime& due); // null: no date
    void StartStop(int workerId);

    // ---- commands
    int AddTask(bool asChild); // returns the new task's id (0 when none was added)
    bool DeleteSelected(); // asks first
    void MoveTop();
    void MoveUp();
    void MoveDown();
    void MoveBottom();
    bool CanDrop(int draggedId, int targetId); // targetId 0: below the rows
    void DropOn(int draggedId, int targetId);
    void DropBelow(int draggedId, int aboveId); // aboveId: the task half a row above the drop point
    void Cut();
    void Copy();
    void Paste();
    void PopulatePriority();
    // Finding: the matches stay for Find Next. Find shows "Nothing found" without a match; Find Next
    // shows "End of search" past the last one, and returns false when there was no Find yet.
    void Find(const QString& text);
    bool FindNext();
    bool HasSearch() const { return m_searching; }
    TaskNode* FindOrLoadNode(int id);

signals:
    void selectionChanged(int id);
    void expandRequested(int id);
    void taskShown();
    void runningChanged(bool running);

private:
    template <typename F> bool guarded(F&& work);
    void loadChildren(TaskNode* node);
    void showTask(int id);
    void reloadTimes();
    // Takes a node and its subtree out of the tree; a selection inside it moves to the next sibling,
    // else the previous one, else the parent.
    void removeNode(TaskNode* node);
    void moveSelected(int to);
    void renumberChildren(TaskNode* parent);
    void showFoundTask();
    void refused(const QString& text);

    TaskStore m_store;
    TaskTreeModel m_model;
    Db::DataSet m_times;
    bool m_showDone = false;
    int m_selected = 0;
    std::optional<TaskRow> m_shown;
    bool m_running = false;
    int m_minutes = 0;
    QList<int> m_found;
    int m_foundPos = 0;
    bool m_searching = false;
};

} // namespace Tasks
