#pragma once
// The loaded part of the to-do tree as an item model: one node per shown task, holding the task's row
// (id, type, due date, progress, title) for its text and its drawing. Only opened branches hold their
// children; a closed task with children in the database shows an expand box without loaded children.
// The page's logic changes the nodes; views only read them (and start drags with a task id).

#include "backoffice/tasks/TaskStore.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

namespace Tasks {

struct TaskNode {
    TaskRow row;
    QString text; // the node text
    TaskNode* parent = nullptr; // the invisible root for a top-level node
    std::vector<std::unique_ptr<TaskNode>> children;
    bool expandBox = false; // children in the database that are not loaded (a closed task)

    int id() const { return row.id; }
    int indexInParent() const;
};

class TaskTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Roles { IdRole = Qt::UserRole + 1, TypeRole, ProgressRole, DueDateRole };
    static const QString kMimeType; // a dragged task: its id as text

    explicit TaskTreeModel(QObject* parent = nullptr);
    ~TaskTreeModel() override;

    // ---- item model
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

    // ---- nodes
    TaskNode* root() { return &m_root; }
    bool isRoot(const TaskNode* node) const { return node == &m_root; }
    TaskNode* nodeOf(const QModelIndex& index) const; // nullptr for an invalid index
    QModelIndex indexOf(const TaskNode* node) const; // invalid for the root or nullptr
    TaskNode* find(int id); // in tree order; nullptr when not loaded
    int absoluteIndex(const TaskNode* node) const; // position in tree order, -1 when none
    TaskNode* atAbsoluteIndex(int index);
    int nodeCount() const;
    // Parent node in the tree, nullptr for a top-level node.
    TaskNode* parentNode(const TaskNode* node) const;

    TaskNode* append(TaskNode* parent, const TaskRow& row);
    void remove(TaskNode* node); // with its subtree
    void removeChildren(TaskNode* parent);
    void clear();
    void setRow(TaskNode* node, const TaskRow& row); // the text follows
    void setExpandBox(TaskNode* node, bool on);
    // Moves a node to position `to` among its siblings (counted before the move).
    void moveTo(TaskNode* node, int to);

private:
    TaskNode m_root;
};

} // namespace Tasks
