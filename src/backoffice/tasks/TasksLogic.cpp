/*
 * Keeps the Tasks page's state without any widgets: a TaskTreeModel that holds only opened
 * branches, kept in step with the TaskStore; the selected task id; the shown row; and the
 * worked-periods data set. Each command writes through the store inside guarded(), which turns a
 * Db::SqlError into an error prompt and a false result, and then patches or reloads the affected
 * branch of the model. A change in progress is written into the parent and each ancestor in turn
 * through the store's AverageProgress. A task that reaches kDone leaves the tree unless done tasks
 * are shown. The window tracks all this through selectionChanged, expandRequested, taskShown and
 * runningChanged.
 */
#include "backoffice/tasks/TasksLogic.h"

#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/text/Tr.h"

namespace Tasks {

namespace {
// The title of every error, information and yes/no prompt this logic raises.
QString tasksPageTitle() { return Tr(11800, QStringLiteral("Tasks")); }
} // namespace

TasksLogic::TasksLogic(Db::Database& db, Clock clock, QObject* parent)
    : QObject(parent), m_store(db, std::move(clock)), m_model(this), m_times(db, QStringLiteral("tblTaskTime")) {
    // reloadTimes binds :taskid to the shown task, and ordering by descending id puts the newest
    // period first.
    m_times.setSql(QStringLiteral("select * from tasktime where taskid=:taskid order by tasktimeid desc"));
    m_times.setTable(QStringLiteral("TASKTIME"), QStringLiteral("TASKTIMEID"), QStringLiteral("GEN_TASKTIME_ID"));
    m_times.addCalculatedField(QStringLiteral("durationlabel"), QMetaType(QMetaType::QString), 5);
    // Fills the calculated durationlabel for each row; a null sdate or edate reaches DurationLabel
    // as an invalid QDateTime, not as a converted null value.
    m_times.hooks.calcFields = [](Db::RowRef row) {
        const QVariant s = row.value(QStringLiteral("sdate"));
        const QVariant e = row.value(QStringLiteral("edate"));
        row.setValue(QStringLiteral("durationlabel"), DurationLabel(s.isNull() ? QDateTime() : s.toDateTime(),
                                                                    e.isNull() ? QDateTime() : e.toDateTime()));
    };
    m_times.setDisplayLabel(QStringLiteral("sdate"), Tr(11822, QStringLiteral("Start")));
    m_times.setDisplayLabel(QStringLiteral("edate"), Tr(11824, QStringLiteral("Finish")));
    m_times.setDisplayLabel(QStringLiteral("durationlabel"), Tr(11825, QStringLiteral("Duration")));
    m_times.setDisplayLabel(QStringLiteral("note"), Tr(11821, QStringLiteral("Note")));
    // The times come from Start and Stop; only the note is typed.
    for (const char* f : {"tasktimeid", "taskid", "workerid", "sdate", "edate"})
        m_times.setFieldReadOnly(QString::fromLatin1(f), true);
}

TasksLogic::~TasksLogic() = default;

// Catches only Db::SqlError, so any other exception still propagates. Writes the lambda made
// before the throw are not undone; the callers then skip their model updates.
template <typename F> bool TasksLogic::guarded(F&& work) {
    try {
        work();
        return true;
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(tasksPageTitle(), e.message());
        return false;
    }
}

void TasksLogic::refused(const QString& text) { Services::Prompt().information(tasksPageTitle(), text); }

// ---- tree

void TasksLogic::ToggleShowDone() {
    m_showDone = !m_showDone;
    LoadTree();
}

void TasksLogic::LoadTree() { RefreshBranch(nullptr); }

// The selection is saved first because loadChildren rebuilds the nodes below the branch. When the
// selected task is not found after the reload, the selection moves to the refreshed node, or to
// none for the whole tree. Otherwise selectionChanged is sent again so the view can point its
// current row at the new node.
void TasksLogic::RefreshBranch(TaskNode* node) {
    const int selected = m_selected;
    guarded([&] { loadChildren(node); });
    // The selected task may have been reloaded as a new node, or be gone.
    if (selected != 0 && !m_model.find(selected))
        Select(node ? node->id() : 0);
    else
        emit selectionChanged(m_selected);
}

// Recursive. With nullptr it clears the model and loads the top level; with a node it drops that
// node's children and rereads its row. A task missing from the store is left childless. A closed
// task loads no children and gets an expand box only when the store counts children. An opened
// task hides the box, because its real rows now show, and loads each child, which decides for
// itself in turn.
void TasksLogic::loadChildren(TaskNode* node) {
    int parentId = kTopLevel;
    if (node) {
        m_model.removeChildren(node);
        const std::optional<TaskRow> row = m_store.Read(node->id());
        if (!row)
            return;
        m_model.setRow(node, *row);
        if (!row->opened) {
            m_model.setExpandBox(node, m_store.ChildCount(node->id()) > 0);
            return;
        }
        m_model.setExpandBox(node, false);
        parentId = node->id();
    } else {
        m_model.clear();
    }
    for (const TaskRow& r : m_store.Children(parentId, m_showDone))
        loadChildren(m_model.append(node, r));
    // Sent only after the children exist, so the view opens a branch that actually has rows.
    if (node && !node->children.empty())
        emit expandRequested(node->id());
}

void TasksLogic::Expanded(int id) {
    // An already opened node returns at once, so an expandRequested echoed back by the view's own
    // expanding does not start a second reload.
    TaskNode* node = m_model.find(id);
    if (!node || node->row.opened)
        return;
    Select(id);
    // The branch is refreshed even if the write failed; it then shows whatever opened state the
    // store still holds.
    guarded([&] { m_store.SetOpened(id, true); });
    RefreshBranch(m_model.find(id));
}

void TasksLogic::Collapsed(int id) {
    TaskNode* node = m_model.find(id);
    if (!node || !node->row.opened)
        return;
    Select(id);
    // The refresh that follows drops the children and keeps an expand box only while the store
    // still counts children.
    guarded([&] { m_store.SetOpened(id, false); });
    RefreshBranch(m_model.find(id));
}

void TasksLogic::RollUpProgress(TaskNode* node, bool includeSelf) {
    // A top-level task is recomputed too when it is the target itself (its child was added or removed).
    TaskNode* target = includeSelf ? node : m_model.parentNode(node);
    if (!target)
        return;
    const int id = target->id();
    std::optional<TaskRow> row;
    if (!guarded([&] {
            m_store.SetProgress(id, m_store.AverageProgress(id));
            row = m_store.Read(id);
        }) ||
        !row)
        return;
    m_model.setRow(target, *row);
    // The detail panel's row is kept current, but taskShown is not emitted here.
    if (m_shown && m_shown->id == id)
        m_shown = row;
    RollUpProgress(target, false);
    // The node is looked up again: a done ancestor already removed further up would have taken
    // this node with it.
    if (row->progress >= kDone && !m_showDone)
        if (TaskNode* again = m_model.find(id))
            removeNode(again);
}

// ---- selection

int TasksLogic::ParentTaskId() {
    TaskNode* p = m_model.parentNode(SelectedNode());
    return p ? p->id() : 0;
}

void TasksLogic::Select(int id) {
    // An id that is not loaded becomes 0, which shows no task; selectionChanged is always sent.
    m_selected = m_model.find(id) ? id : 0;
    showTask(m_selected);
    emit selectionChanged(m_selected);
}

void TasksLogic::SelectAbsolute(int position) {
    // Example: position -3 reads index 0. A position past the end returns null and falls back to
    // index 0. An empty tree selects 0.
    TaskNode* node = m_model.atAbsoluteIndex(position < 1 ? 0 : position);
    if (!node)
        node = m_model.atAbsoluteIndex(0);
    Select(node ? node->id() : 0);
}

void TasksLogic::showTask(int id) {
    // The shown state is reset first, so a failed read leaves the panel empty rather than stale.
    // The running flag is queried only when the row was read.
    m_shown.reset();
    m_running = false;
    m_minutes = 0;
    if (id > 0)
        guarded([&] {
            m_shown = m_store.Read(id);
            if (m_shown)
                m_running = m_store.IsRunning(id);
        });
    reloadTimes();
    emit taskShown();
}

void TasksLogic::reloadTimes() {
    guarded([&] {
        // A note being typed in the grid is posted before the parameter changes to another task.
        // The set is opened on first use and refreshed after that.
        m_times.postIfEditing();
        m_times.setParam(QStringLiteral("taskid"), m_shown ? m_shown->id : 0);
        if (m_times.isOpen())
            m_times.refresh();
        else
            m_times.open();
        m_minutes = m_shown ? m_store.FinishedMinutes(m_shown->id) : 0;
    });
}

void TasksLogic::removeNode(TaskNode* node) {
    if (!node)
        return;
    int next = -1;
    // Walks from the selected node up to the row just below the root. The replacement is chosen
    // only when the removed node is the selection or one of its ancestors, and it is read before
    // removal while the indexes are still valid. Example: removing the 2nd of 3 siblings selects
    // the 3rd; removing the last selects the 2nd; removing an only child selects its parent, or 0
    // at the top level. Otherwise next stays -1 and the selection is untouched.
    for (TaskNode* s = m_model.find(m_selected); s; s = s->parent == m_model.root() ? nullptr : s->parent)
        if (s == node) {
            TaskNode* p = node->parent;
            const int at = node->indexInParent();
            if (at + 1 < int(p->children.size()))
                next = p->children[size_t(at + 1)]->id();
            else if (at > 0)
                next = p->children[size_t(at - 1)]->id();
            else
                next = m_model.isRoot(p) ? 0 : p->id();
            break;
        }
    m_model.remove(node);
    if (next >= 0)
        Select(next);
}

// ---- detail panel

bool TasksLogic::Save(const TaskInput& input) {
    // With no shown task there is nothing to save, and that counts as success. The title length is
    // checked before any write.
    if (!m_shown)
        return true;
    if (input.title.size() > kTitleLength) {
        refused(Tr(11853, QStringLiteral("A description can hold at most %1 characters.")).arg(kTitleLength));
        return false;
    }
    const int id = m_shown->id;
    SaveOutcome outcome;
    std::optional<TaskRow> row;
    if (!guarded([&] {
            outcome = m_store.Save(id, input);
            if (outcome.written)
                row = m_store.Read(id);
        }))
        return false;
    // Nothing written (outcome.written false) leaves the shown row and the tree unchanged and
    // still reports success.
    if (!outcome.written || !row)
        return true;
    m_shown = row;
    TaskNode* node = m_model.find(id);
    if (!node)
        return true;
    // Still visible: the node takes the new row in place, and the parents are recomputed only when
    // the progress actually moved.
    if (row->progress < kDone || m_showDone) {
        m_model.setRow(node, *row);
        if (outcome.progressChanged)
            RollUpProgress(node, false);
    } else {
        // Done while done tasks are hidden: the parents learn it, then the task leaves the tree.
        RollUpProgress(node, false);
        removeNode(m_model.find(id));
    }
    return true;
}

void TasksLogic::SetDueDate(const QDateTime& due) {
    if (!m_shown)
        return;
    const int id = m_shown->id;
    std::optional<TaskRow> row;
    if (!guarded([&] {
            m_store.SetDueDate(id, due);
            row = m_store.Read(id);
        }) ||
        !row)
        return;
    // Only the due date is copied into the shown row and the node; their other fields keep their
    // current values.
    m_shown->dueDate = row->dueDate;
    if (TaskNode* node = m_model.find(id)) {
        TaskRow shownRow = node->row;
        shownRow.dueDate = row->dueDate;
        m_model.setRow(node, shownRow);
    }
}

void TasksLogic::StartStop(int workerId) {
    if (!m_shown)
        return;
    const int id = m_shown->id;
    // The direction comes from the running flag before the write; if the write fails, the flag
    // stays as it was.
    const bool stopping = m_running;
    if (!guarded([&] {
            if (stopping)
                m_store.StopPeriod(id);
            else
                m_store.StartPeriod(id, workerId);
        }))
        return;
    m_running = !stopping;
    reloadTimes();
    emit runningChanged(m_running);
}

// ---- commands

int TasksLogic::AddTask(bool asChild) {
    TaskNode* selected = SelectedNode();
    // With no selection, or for a brother of a top-level task, parentNode is null and the task
    // goes to the top level. The priority is taken from the shown task.
    TaskNode* parentNode = asChild ? selected : m_model.parentNode(selected);
    const int parentId = parentNode ? parentNode->id() : kTopLevel;
    // A child goes after the children shown; a brother after its siblings, so it sorts last.
    const bool closedParent = parentNode && !parentNode->row.opened;
    int pos = int((parentNode ? parentNode : m_model.root())->children.size());
    const int priority = m_shown ? m_shown->priority : kDefaultPriority;
    int newId = 0;
    std::optional<TaskRow> row;
    if (!guarded([&] {
            // A closed parent holds no loaded children, so the position comes from the store's
            // count. Example: a closed parent with 4 stored children inserts at 4; it is then
            // opened and refreshed, and all 5 appear.
            if (closedParent)
                pos = m_store.ChildCount(parentId);
            newId = m_store.Insert(parentId, pos, priority);
            row = m_store.Read(newId);
            // A closed parent is opened, so the new task shows among all its siblings.
            if (closedParent)
                m_store.SetOpened(parentId, true);
        }) ||
        !row)
        return 0;
    if (closedParent)
        RefreshBranch(parentNode);
    else
        m_model.append(parentNode, *row);
    if (parentNode) {
        // true: the parent itself is recomputed, because it now has one more child.
        RollUpProgress(m_model.find(parentId), true);
        emit expandRequested(parentId);
    }
    Select(newId);
    return newId;
}

bool TasksLogic::DeleteSelected() {
    TaskNode* node = SelectedNode();
    if (!node)
        return false;
    if (!Services::AskYesNo(tasksPageTitle(), Tr(11843, QStringLiteral("Do you really want to delete this task?"))))
        return false;
    const int id = node->id();
    // Read before the delete, because the node is gone once removeNode runs.
    const int parentId = m_model.parentNode(node) ? m_model.parentNode(node)->id() : 0;
    if (!guarded([&] { m_store.DeleteTree(id); }))
        return false;
    removeNode(m_model.find(id));
    // The parent is recomputed once its task is gone from the database.
    if (parentId)
        RollUpProgress(m_model.find(parentId), true);
    // The roll-up may have updated the shown row without emitting taskShown, so the panel is shown
    // again.
    showTask(m_selected);
    return true;
}

void TasksLogic::renumberChildren(TaskNode* parent) {
    QList<int> ids;
    // Sends the sibling ids in model order; a null parent means the top level.
    for (const auto& c : (parent ? parent : m_model.root())->children)
        ids << c->id();
    guarded([&] { m_store.Renumber(ids); });
}

void TasksLogic::moveSelected(int to) {
    TaskNode* node = SelectedNode();
    if (!node)
        return;
    const int from = node->indexInParent();
    const int count = int(node->parent->children.size());
    // Example: with 3 siblings, MoveDown on index 2 asks for 3, which is clamped to 2, equal to
    // from, so nothing happens.
    to = qBound(0, to, count - 1);
    if (to == from)
        return;
    m_model.moveTo(node, to);
    renumberChildren(m_model.parentNode(node));
    RefreshBranch(node);
}

void TasksLogic::MoveTop() { moveSelected(0); }

void TasksLogic::MoveUp() {
    if (TaskNode* n = SelectedNode())
        moveSelected(n->indexInParent() - 1);
}

void TasksLogic::MoveDown() {
    if (TaskNode* n = SelectedNode())
        moveSelected(n->indexInParent() + 1);
}

void TasksLogic::MoveBottom() {
    if (TaskNode* n = SelectedNode())
        moveSelected(int(n->parent->children.size()) - 1);
}

bool TasksLogic::CanDrop(int draggedId, int targetId) {
    if (targetId <= 0)
        return true;
    // Walks up from the target; dropping onto the dragged task itself or onto one of its
    // descendants is refused. Target 0 (below the rows) is always allowed.
    for (TaskNode* t = m_model.find(targetId); t; t = m_model.parentNode(t))
        if (t->id() == draggedId)
            return false;
    return true;
}

void TasksLogic::DropOn(int draggedId, int targetId) {
    TaskNode* dragged = m_model.find(draggedId);
    TaskNode* target = m_model.find(targetId);
    if (!dragged || !target || !CanDrop(draggedId, targetId))
        return;
    const int oldParent = m_model.parentNode(dragged) ? m_model.parentNode(dragged)->id() : 0;
    bool moved = false;
    if (!guarded([&] { moved = m_store.SetParent(draggedId, targetId); }))
        return;
    if (!moved) {
        refused(Tr(11854, QStringLiteral("A task cannot be moved under itself or one of its own sub-tasks.")));
        return;
    }
    // Order: take the dragged row out, recompute the old parent, reload the target branch so the
    // row appears there, store its new sibling order, then recompute the target.
    removeNode(dragged);
    if (oldParent)
        RollUpProgress(m_model.find(oldParent), true);
    if (TaskNode* t = m_model.find(targetId)) {
        RefreshBranch(t);
        renumberChildren(m_model.find(targetId));
        RollUpProgress(m_model.find(targetId), true);
    }
    // The dragged task is selected only if it is loaded; a closed target loads no children.
    if (m_model.find(draggedId))
        Select(draggedId);
}

void TasksLogic::DropBelow(int draggedId, int aboveId) {
    TaskNode* dragged = m_model.find(draggedId);
    TaskNode* above = m_model.find(aboveId);
    if (!dragged || !above)
        return;
    // The dragged task becomes a sibling of the row above. At the top level the whole tree is
    // reloaded instead of one branch.
    TaskNode* newParentNode = m_model.parentNode(above);
    const int newParent = newParentNode ? newParentNode->id() : kTopLevel;
    const int oldParent = m_model.parentNode(dragged) ? m_model.parentNode(dragged)->id() : 0;
    bool moved = false;
    // The row above may lie inside the dragged task's own branch: the store refuses that move.
    if (!guarded([&] { moved = m_store.SetParent(draggedId, newParent); }))
        return;
    if (!moved) {
        refused(Tr(11854, QStringLiteral("A task cannot be moved under itself or one of its own sub-tasks.")));
        return;
    }
    removeNode(dragged);
    if (oldParent)
        RollUpProgress(m_model.find(oldParent), true);
    if (newParent) {
        RefreshBranch(m_model.find(newParent));
        RollUpProgress(m_model.find(newParent), true);
    } else {
        LoadTree();
    }
    if (m_model.find(draggedId))
        Select(draggedId);
}

void TasksLogic::Cut() {
    TaskNode* node = SelectedNode();
    if (!node)
        return;
    const int id = node->id();
    const int oldParent = m_model.parentNode(node) ? m_model.parentNode(node)->id() : 0;
    // The store takes the task out of the tree, so the model drops its node and the old parent is
    // recomputed.
    if (!guarded([&] { m_store.Cut(id); }))
        return;
    removeNode(m_model.find(id));
    // The parent no longer counts the task that went to the clipboard.
    if (oldParent)
        RollUpProgress(m_model.find(oldParent), true);
}

void TasksLogic::Copy() {
    // Only the store changes; the tree stays as it is.
    if (const int id = SelectedTaskId())
        guarded([&] { m_store.Copy(id); });
}

void TasksLogic::Paste() {
    // The clipboard's task is pasted under the selected task, which is then reloaded and
    // recomputed with itself included.
    const int target = SelectedTaskId();
    if (!target)
        return;
    int pasted = 0;
    if (!guarded([&] { pasted = m_store.Paste(target); }) || !pasted)
        return;
    RefreshBranch(m_model.find(target));
    RollUpProgress(m_model.find(target), true);
}

void TasksLogic::PopulatePriority() {
    const int id = SelectedTaskId();
    if (!id || !m_shown)
        return;
    // The priority comes from the shown row, and the branch is reloaded so its rows show the
    // handed-down value.
    const int priority = m_shown->priority;
    if (guarded([&] { m_store.PopulatePriority(id, priority); }))
        RefreshBranch(m_model.find(id));
}

void TasksLogic::Find(const QString& text) {
    m_found.clear();
    m_foundPos = 0;
    // m_searching is true whenever the query succeeded, even with no match; a later FindNext then
    // reports the end of the search.
    m_searching = guarded([&] { m_found = m_store.Find(text, m_showDone); });
    if (!m_searching)
        return;
    if (m_found.isEmpty())
        refused(Tr(11850, QStringLiteral("Nothing found")));
    else
        showFoundTask();
}

bool TasksLogic::FindNext() {
    if (!m_searching)
        return false;
    if (m_foundPos >= m_found.size()) {
        refused(Tr(11851, QStringLiteral("End of search")));
        return true;
    }
    // Example: with 2 matches, Find shows the first and the next FindNext shows the second.
    ++m_foundPos;
    showFoundTask();
    return true;
}

void TasksLogic::showFoundTask() {
    if (m_foundPos >= m_found.size())
        return;
    const int id = m_found[m_foundPos];
    // Loads the ancestors' branches first, then asks the view to open every ancestor, from the
    // nearest one up, before selecting.
    TaskNode* node = FindOrLoadNode(id);
    if (!node)
        return;
    for (TaskNode* a = m_model.parentNode(node); a; a = m_model.parentNode(a))
        emit expandRequested(a->id());
    Select(id);
}

TaskNode* TasksLogic::FindOrLoadNode(int id) {
    if (id <= 0)
        return nullptr;
    // A loaded node is refreshed from the store and then looked up again.
    if (TaskNode* node = m_model.find(id)) {
        RefreshBranch(node);
        return m_model.find(id);
    }
    int parent = kTopLevel;
    // Each ancestor is marked opened so that loading it also loads its children. Example: C is
    // under B, under A, and only A is loaded, closed. B and A are both marked opened, refreshing A
    // loads B, B loads C, and both lookups then succeed.
    if (!guarded([&] {
            if (!m_store.Read(id))
                return;
            parent = m_store.ParentOf(id);
            if (parent > 0)
                m_store.SetOpened(parent, true);
        }))
        return nullptr;
    if (parent <= 0)
        return nullptr; // top level but not shown (done and hidden), or in the clipboard
    if (!FindOrLoadNode(parent))
        return nullptr;
    return m_model.find(id);
}

} // namespace Tasks
