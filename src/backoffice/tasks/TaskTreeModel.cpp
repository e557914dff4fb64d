/*
 * Keeps the to-do tree in memory as TaskNode objects and presents it as a one-column
 * QAbstractItemModel. Each node owns its children through unique_ptr and keeps a raw pointer to
 * its parent; the hidden m_root holds the top-level nodes and maps to the invalid index. Each
 * index carries its node as internalPointer, so indexOf finds the row by scanning the parent's
 * children. The changing methods wrap every edit in the matching begin/end call or dataChanged
 * signal, so attached views stay in step. The id and position searches walk depth first, each
 * parent before its children.
 */
#include "backoffice/tasks/TaskTreeModel.h"

#include <QMimeData>

#include <functional>

namespace Tasks {

const QString TaskTreeModel::kMimeType = QStringLiteral("application/x-velmor-task");

// Linear scan of the parent's children; the root, or a node not found there, reports 0.
int TaskNode::indexInParent() const {
    if (!parent)
        return 0;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this)
            return int(i);
    return 0;
}

TaskTreeModel::TaskTreeModel(QObject* parent) : QAbstractItemModel(parent) {}
TaskTreeModel::~TaskTreeModel() = default;

TaskNode* TaskTreeModel::nodeOf(const QModelIndex& index) const {
    // The pointer was stored by index() or indexOf(), so it is always a TaskNode of this model.
    return index.isValid() ? static_cast<TaskNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TaskTreeModel::indexOf(const TaskNode* node) const {
    // A null node and the root both map to the invalid index, which the item model treats as the
    // top level.
    if (!node || node == &m_root)
        return {};
    return createIndex(node->indexInParent(), 0, const_cast<TaskNode*>(node));
}

QModelIndex TaskTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const TaskNode* p = parent.isValid() ? nodeOf(parent) : &m_root;
    // Only column 0 exists; any other column or a row outside the children gives an invalid index.
    if (column != 0 || row < 0 || row >= int(p->children.size()))
        return {};
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex TaskTreeModel::parent(const QModelIndex& child) const {
    const TaskNode* n = nodeOf(child);
    return n ? indexOf(n->parent) : QModelIndex();
}

int TaskTreeModel::rowCount(const QModelIndex& parent) const {
    // Following the item model convention, only column 0 can have children.
    if (parent.column() > 0)
        return 0;
    const TaskNode* p = parent.isValid() ? nodeOf(parent) : &m_root;
    return int(p->children.size());
}

int TaskTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TaskTreeModel::hasChildren(const QModelIndex& parent) const {
    const TaskNode* p = parent.isValid() ? nodeOf(parent) : &m_root;
    // A node with expandBox set reports children even while its list is empty, so a view draws an
    // expander for it.
    return !p->children.empty() || p->expandBox;
}

QVariant TaskTreeModel::data(const QModelIndex& index, int role) const {
    const TaskNode* n = nodeOf(index);
    if (!n)
        return {};
    // The display text, tooltip and accessible text all return the text cached from NodeText.
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return n->text;
    case Qt::AccessibleTextRole: return n->text;
    case IdRole: return n->row.id;
    case TypeRole: return n->row.type;
    case ProgressRole: return n->row.progress;
    case DueDateRole: return n->row.dueDate;
    default: return {};
    }
}

Qt::ItemFlags TaskTreeModel::flags(const QModelIndex& index) const {
    // The empty area outside the items accepts drops, which the view passes to the model as the
    // invalid parent.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList TaskTreeModel::mimeTypes() const { return {kMimeType}; }

QMimeData* TaskTreeModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty() || !nodeOf(indexes.first()))
        return nullptr;
    auto* data = new QMimeData;
    // Only the first index's task id goes into the drag, as decimal text: id 42 becomes "42".
    data->setData(kMimeType, QByteArray::number(nodeOf(indexes.first())->row.id));
    return data;
}

TaskNode* TaskTreeModel::find(int id) {
    std::function<TaskNode*(TaskNode*)> walk = [&](TaskNode* p) -> TaskNode* {
        for (auto& c : p->children) {
            if (c->row.id == id)
                return c.get();
            if (TaskNode* found = walk(c.get()))
                return found;
        }
        return nullptr;
    };
    // Ids of 0 or below are never searched and give nullptr.
    return id > 0 ? walk(&m_root) : nullptr;
}

// The position in a depth-first walk: for top-level A with child A1, then B, A is 0, A1 is 1 and B
// is 2. A null node or one not in the tree gives -1.
int TaskTreeModel::absoluteIndex(const TaskNode* node) const {
    int counter = 0;
    std::function<bool(const TaskNode*)> walk = [&](const TaskNode* p) {
        for (const auto& c : p->children) {
            if (c.get() == node)
                return true;
            ++counter;
            if (walk(c.get()))
                return true;
        }
        return false;
    };
    return node && walk(&m_root) ? counter : -1;
}

// The inverse of absoluteIndex; an index past the last node, or a negative one, gives nullptr.
TaskNode* TaskTreeModel::atAbsoluteIndex(int index) {
    int counter = 0;
    std::function<TaskNode*(TaskNode*)> walk = [&](TaskNode* p) -> TaskNode* {
        for (auto& c : p->children) {
            if (counter++ == index)
                return c.get();
            if (TaskNode* found = walk(c.get()))
                return found;
        }
        return nullptr;
    };
    return index >= 0 ? walk(&m_root) : nullptr;
}

int TaskTreeModel::nodeCount() const {
    std::function<int(const TaskNode*)> count = [&](const TaskNode* p) {
        int n = 0;
        for (const auto& c : p->children)
            n += 1 + count(c.get());
        return n;
    };
    return count(&m_root);
}

TaskNode* TaskTreeModel::parentNode(const TaskNode* node) const {
    // Top-level nodes report nullptr rather than the hidden root.
    return node && node->parent && node->parent != &m_root ? node->parent : nullptr;
}

// A null parent means the top level; the node is added as the last child, its text computed, and
// the tree keeps ownership of the returned pointer.
TaskNode* TaskTreeModel::append(TaskNode* parent, const TaskRow& row) {
    TaskNode* p = parent ? parent : &m_root;
    const int at = int(p->children.size());
    beginInsertRows(indexOf(p), at, at);
    auto node = std::make_unique<TaskNode>();
    node->row = row;
    node->text = NodeText(row);
    node->parent = p;
    TaskNode* raw = node.get();
    p->children.push_back(std::move(node));
    endInsertRows();
    return raw;
}

void TaskTreeModel::remove(TaskNode* node) {
    if (!node || node == &m_root)
        return;
    TaskNode* p = node->parent;
    const int at = node->indexInParent();
    beginRemoveRows(indexOf(p), at, at);
    // Erasing the unique_ptr destroys the node and its whole subtree; pointers into it are no
    // longer usable.
    p->children.erase(p->children.begin() + at);
    endRemoveRows();
}

void TaskTreeModel::removeChildren(TaskNode* parent) {
    TaskNode* p = parent ? parent : &m_root;
    if (p->children.empty())
        return;
    beginRemoveRows(indexOf(p), 0, int(p->children.size()) - 1);
    p->children.clear();
    endRemoveRows();
}

void TaskTreeModel::clear() {
    // A reset rather than a row removal, so views drop every index at once.
    beginResetModel();
    m_root.children.clear();
    endResetModel();
}

void TaskTreeModel::setRow(TaskNode* node, const TaskRow& row) {
    if (!node || node == &m_root)
        return;
    node->row = row;
    node->text = NodeText(row);
    const QModelIndex i = indexOf(node);
    emit dataChanged(i, i);
}

void TaskTreeModel::setExpandBox(TaskNode* node, bool on) {
    // No signal is sent when the flag already has this value.
    if (!node || node->expandBox == on)
        return;
    node->expandBox = on;
    const QModelIndex i = indexOf(node);
    emit dataChanged(i, i);
}

void TaskTreeModel::moveTo(TaskNode* node, int to) {
    if (!node || node == &m_root)
        return;
    TaskNode* p = node->parent;
    const int from = node->indexInParent();
    const int count = int(p->children.size());
    // The target is clamped into range: with 3 children, a target of 7 becomes 2. Example of the
    // next step: moving 0 to 2 passes destination 3.
    to = qBound(0, to, count - 1);
    if (from == to)
        return;
    const QModelIndex pi = indexOf(p);
    // The item model counts the destination before the move: one further when moving down.
    if (!beginMoveRows(pi, from, from, pi, to > from ? to + 1 : to))
        return;
    auto owned = std::move(p->children[size_t(from)]);
    p->children.erase(p->children.begin() + from);
    p->children.insert(p->children.begin() + to, std::move(owned));
    endMoveRows();
}

} // namespace Tasks
