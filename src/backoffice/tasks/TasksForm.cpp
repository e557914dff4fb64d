/*
 * Builds the Tasks page: a tree of tasks on the left, the shown task's details and worked periods
 * on the right, and button bars, plus two small modal dialogs for picking a due date and entering
 * find text. The page owns a TasksLogic; the tree view shows the logic's TaskTreeModel, and every
 * command (button, menu item, shortcut or tree key) runs a named QAction that first saves the
 * detail controls through mmoTitleExit and then calls the logic. The logic's signals move the
 * view's current row and refill the details; m_following keeps those view changes from being sent
 * back to the logic, and m_filling keeps refills from being saved. The tree width, the done-tasks
 * switch, the last selected position and the grid's column layout are read from the config ini at
 * construction and written back on close, splitter moves and column resizes.
 */
#include "backoffice/tasks/TasksForm.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/services/SettingsHost.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/panel/VelmorPanel.h"
#include "widgets/touch/TouchPanel.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Ini section for the page's own settings (tree width, done-tasks switch, last position).
const QString kTasksSection = QStringLiteral("Tasks");
// Separate ini section holding only the worked-periods grid layout.
const QString kTaskTimesSection = QStringLiteral("TaskTimes");
// Tree pane width used when the ini is missing or has no Tree_Width entry.
constexpr int kTasksTreeWidth = 321;
constexpr int kTasksIndent = 19;

// Creates a button with an object name, a caption, a translation tag and a fixed size of width by
// 40 pixels.
TVelmorButton* tasksButton(QWidget* parent, const char* name, const QString& caption, int tag, int width = 110) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(caption);
    agTranslator::SetTextTag(b, tag);
    b->setFixedSize(width, 40);
    return b;
}

// Creates a form caption label carrying an object name and a translation tag.
QLabel* tasksCaption(QWidget* parent, const char* name, const QString& text, int tag) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    agTranslator::SetTextTag(l, tag);
    return l;
}

// Draws a row: the state box (a progress bar for Progress tasks, a check box for Actions), then the
// text, gray once the task is done.
class TaskItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        using Tasks::TaskTreeModel;
        p->save();
        const bool selected = option.state & QStyle::State_Selected;
        // The whole row is filled with the base color even when selected; the highlight is painted
        // later under the text only.
        p->fillRect(option.rect, option.palette.base());
        const int progress = index.data(TaskTreeModel::ProgressRole).toInt();
        const int type = index.data(TaskTreeModel::TypeRole).toInt();
        QRect r = option.rect;
        const int midY = r.center().y();
        p->setPen(Qt::black);
        int textLeft = r.left() + 2;
        if (type == Tasks::kProgress) {
            const QRect box(textLeft, midY - 5, 14, 10);
            p->drawRect(box);
            // Scales progress to the 14-pixel box and takes 1 pixel off for the border: 50% gives
            // 50*14/100 - 1 = 6 pixels, 100% gives 13, and anything below 15% gives 0 or less, so
            // nothing is filled.
            const int filled = qBound(0, progress, 100) * 14 / 100 - 1;
            if (filled > 0)
                p->fillRect(QRect(box.left() + 1, box.top() + 1, filled, box.height() - 1), Qt::blue);
            textLeft += 16;
        } else {
            const QRect box(textLeft, midY - 5, 10, 10);
            p->drawRect(box);
            // Action tasks get a tick drawn as two lines once progress reaches Tasks::kDone; below
            // that the box stays empty.
            if (progress >= Tasks::kDone) {
                p->drawLine(box.left() + 2, midY, box.left() + 4, box.bottom() - 2);
                p->drawLine(box.left() + 4, box.bottom() - 2, box.right() - 1, box.top() + 2);
            }
            textLeft += 12;
        }
        // Text starts 2 pixels right of the state box and runs to the row's right edge.
        const QRect textRect(textLeft + 2, r.top(), r.right() - textLeft - 2, r.height());
        const QString text = index.data(Qt::DisplayRole).toString();
        if (selected) {
            // The highlight is only as wide as the text plus 4 pixels, capped at the text area, so
            // a short title is not highlighted across the whole row.
            const int w = qMin(textRect.width(), option.fontMetrics.horizontalAdvance(text) + 4);
            p->fillRect(QRect(textRect.left() - 2, r.top(), w, r.height()), option.palette.highlight());
        }
        // Done tasks are gray even when selected; otherwise selected text uses the palette's
        // highlighted-text color.
        p->setPen(progress >= Tasks::kDone ? QColor(Qt::gray)
                  : selected               ? option.palette.highlightedText().color()
                                           : option.palette.text().color());
        p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
        p->restore();
    }

    // Widens the base hint by 20 pixels to leave room for the state box drawn before the text, and
    // makes rows at least 22 pixels tall.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setWidth(s.width() + 20);
        s.setHeight(qMax(s.height(), 22));
        return s;
    }
};

} // namespace

// ---- date dialog

std::function<void(TfrmPickDate&)>& TfrmPickDate::ShowHook() {
    // A function-local static, so one hook is shared by all date dialogs; when set,
    // cbxDueDateChange hands it each dialog once its event loop runs.
    static std::function<void(TfrmPickDate&)> hook;
    return hook;
}

// The calendar opens on the given date; OK or activating a day (double-click or Enter) accepts.
TfrmPickDate::TfrmPickDate(const QDate& shown, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPickDate"));
    setWindowTitle(Tr(11844, QStringLiteral("Select Date...")));
    agTranslator::SetTextTag(this, 11844);
    mc = new QCalendarWidget(this);
    mc->setObjectName(QStringLiteral("mc"));
    mc->setSelectedDate(shown);
    btnOK = tasksButton(this, "btnOK", Tr(11845, QStringLiteral("OK")), 11845, 90);
    btnOK->SetDefault(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(mc);
    l->addWidget(btnOK, 0, Qt::AlignHCenter);
    connect(btnOK, &TVelmorButton::clicked, this, &QDialog::accept);
    connect(mc, &QCalendarWidget::activated, this, &QDialog::accept);
}

// ---- find dialog

std::function<void(TfrmFindReplace&)>& TfrmFindReplace::ShowHook() {
    // Shared hook for find dialogs, called by actFindExecute after the dialog starts running.
    static std::function<void(TfrmFindReplace&)> hook;
    return hook;
}

TfrmFindReplace::TfrmFindReplace(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmFindReplace"));
    setWindowTitle(Tr(11846, QStringLiteral("Find")));
    agTranslator::SetTextTag(this, 11846);
    lblFind = tasksCaption(this, "lblFind", Tr(11847, QStringLiteral("Text to find")), 11847);
    edtSearchFor = new QLineEdit(this);
    edtSearchFor->setObjectName(QStringLiteral("edtSearchFor"));
    edtSearchFor->setMinimumWidth(260);
    // The search field is registered with TouchPanel::OpenOnTouch, as the page's other text inputs
    // are.
    TouchPanel::OpenOnTouch(edtSearchFor);
    btnOK = tasksButton(this, "btnOK", Tr(11845, QStringLiteral("OK")), 11845, 90);
    btnOK->SetDefault(true);
    btnCancel = tasksButton(this, "btnCancel", Tr(11848, QStringLiteral("Cancel")), 11848, 90);
    btnHelp = tasksButton(this, "btnHelp", Tr(11849, QStringLiteral("Help")), 11849, 90);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    auto* l = new QVBoxLayout(this);
    l->addWidget(lblFind);
    l->addWidget(edtSearchFor);
    l->addLayout(buttons);
    connect(btnOK, &TVelmorButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &TVelmorButton::clicked, this, &QDialog::reject);
    // Enter in the search field accepts just as OK does; Help has no connection here.
    connect(edtSearchFor, &QLineEdit::returnPressed, this, &QDialog::accept);
}

// Puts focus in the search field every time the dialog window becomes active, so typing goes
// straight into it.
bool TfrmFindReplace::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        edtSearchFor->setFocus();
    return QDialog::event(e);
}

// ---- tree

TTaskTreeView::TTaskTreeView(Tasks::TasksLogic& logic, QWidget* parent) : QTreeView(parent), m_logic(logic) {}

// Keys the tree acts on itself: with Alt or Meta held, none; without Ctrl only Insert and Delete;
// with Ctrl: Up, Down, Delete, C, V and X. Shift is not checked, so Shift+Insert also counts,
// while Ctrl+Insert does not.
bool TTaskTreeView::IsTreeKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (!ctrl)
        return key == Qt::Key_Insert || key == Qt::Key_Delete;
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Delete || key == Qt::Key_C || key == Qt::Key_V ||
           key == Qt::Key_X;
}

// Accepting ShortcutOverride makes Qt deliver the key as a normal key press to this view instead
// of firing a matching shortcut elsewhere.
bool TTaskTreeView::event(QEvent* e) {
    // The tree's keys are its own: the main window's shortcuts (Ins opens a new order) stay out.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (IsTreeKey(k->key(), k->modifiers())) {
            e->accept();
            return true;
        }
    }
    return QTreeView::event(e);
}

// Tree keys do nothing on press; the key and its modifiers are kept for keyReleaseEvent. An
// auto-repeated press stores them again, so holding a key still fires only once.
void TTaskTreeView::keyPressEvent(QKeyEvent* e) {
    if (IsTreeKey(e->key(), e->modifiers())) {
        e->accept(); // acted on at the release, with the modifiers held at the press
        m_pressedKey = e->key();
        m_pressedModifiers = e->modifiers();
        return;
    }
    // Any other key clears the stored key, so releasing a tree key after a different key was
    // pressed runs nothing.
    m_pressedKey = 0;
    QTreeView::keyPressEvent(e);
}

// Runs onKey only for a real (not auto-repeated) release of the stored key, passing the modifiers
// from the press: pressing Ctrl+Up and letting go of Ctrl first still runs Ctrl+Up.
void TTaskTreeView::keyReleaseEvent(QKeyEvent* e) {
    // Ctrl may be let go before the key itself.
    if (!e->isAutoRepeat() && m_pressedKey != 0 && e->key() == m_pressedKey) {
        const Qt::KeyboardModifiers modifiers = m_pressedModifiers;
        m_pressedKey = 0;
        e->accept();
        if (onKey)
            onKey(e->key(), modifiers);
        return;
    }
    QTreeView::keyReleaseEvent(e);
}

// Looks half a row above the point, using the current row's height or 20 pixels when there is
// none. With 20-pixel rows and the last row ending at y 19, a point at y 25 checks y 15 and finds
// the last row; a point at y 35 finds nothing.
QModelIndex TTaskTreeView::aboveIndex(const QPoint& pos) const {
    const QModelIndex current = currentIndex();
    const int half = (current.isValid() ? visualRect(current).height() : 20) / 2;
    return indexAt(pos - QPoint(0, half));
}

// Only drags started from this same view and carrying the task mime type are taken; drops from
// other widgets are refused.
void TTaskTreeView::dragEnterEvent(QDragEnterEvent* e) {
    if (e->source() == this && e->mimeData()->hasFormat(Tasks::TaskTreeModel::kMimeType))
        e->acceptProposedAction();
    else
        e->ignore();
}

// The base handler runs first for auto-scrolling and the drop indicator; its accept or ignore is
// then replaced by the logic's CanDrop answer.
void TTaskTreeView::dragMoveEvent(QDragMoveEvent* e) {
    QTreeView::dragMoveEvent(e);
    // The dragged task's id comes from the mime data text written by TaskTreeModel::mimeData.
    const int dragged = e->mimeData()->data(Tasks::TaskTreeModel::kMimeType).toInt();
    QModelIndex target = indexAt(e->position().toPoint());
    if (!target.isValid())
        target = aboveIndex(e->position().toPoint());
    // Target id 0 stands for no row under or just above the cursor; CanDrop decides whether that
    // is allowed.
    const int targetId = target.isValid() ? target.data(Tasks::TaskTreeModel::IdRole).toInt() : 0;
    if (e->source() == this && m_logic.CanDrop(dragged, targetId)) {
        e->setDropAction(Qt::MoveAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void TTaskTreeView::dropEvent(QDropEvent* e) {
    const int dragged = e->mimeData()->data(Tasks::TaskTreeModel::kMimeType).toInt();
    const QPoint pos = e->position().toPoint();
    const QModelIndex target = indexAt(pos);
    // Nothing of the drop is left for the view to do: the logic has moved the task already.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    // The base dropEvent is not called, so the view's drag state and auto-scroll are reset here by
    // hand.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    // A drop on a row hands the task to DropOn; a drop in the blank area just below a row hands it
    // to DropBelow with that row; further away nothing happens.
    if (target.isValid()) {
        m_logic.DropOn(dragged, target.data(Tasks::TaskTreeModel::IdRole).toInt());
    } else if (const QModelIndex above = aboveIndex(pos); above.isValid()) {
        m_logic.DropBelow(dragged, above.data(Tasks::TaskTreeModel::IdRole).toInt());
    }
}

// ---- page

void TfrmTasks::RegisterPage() {
    // The page factory builds the page on the data module's co() database with the default clock.
    PageRegistry::RegisterPage(QStringLiteral("Tasks"), [] { return new TfrmTasks(frmDM().co()); });
}

TfrmTasks::TfrmTasks(Db::Database& db, Tasks::Clock clock, QWidget* parent)
    : QWidget(parent), m_logic(db, std::move(clock)) {
    setObjectName(QStringLiteral("frmTasks"));
    setWindowTitle(Tr(11800, QStringLiteral("Tasks")));
    agTranslator::SetTextTag(this, 11800);
    // Actions are built before the layout so the constructor can look them up by name afterwards.
    buildActions();
    buildLayout();

    const TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    const int treeWidth =
        ini ? ini->ReadInteger(kTasksSection, QStringLiteral("Tree_Width"), kTasksTreeWidth) : kTasksTreeWidth;
    // The tree pane is kept at least 80 pixels wide; 700 is only the right pane's starting share,
    // which the splitter scales to the real width.
    splTasks->setSizes({qMax(80, treeWidth), 700});
    // Done tasks stay hidden when there is no ini or no stored value.
    m_logic.SetShowDone(ini && ini->ReadBool(kTasksSection, QStringLiteral("ShowDoneTasks"), false));
    // The stored position is only applied in showEvent, after the tree has been loaded.
    m_lastPos = ini ? ini->ReadInteger(kTasksSection, QStringLiteral("LASTPOS"), 0) : 0;
    Action(QStringLiteral("actShowDoneTasks"))->setChecked(m_logic.ShowDone());
    btnShowDoneTasks->setChecked(m_logic.ShowDone());
    grdTaskTimes->LoadGridLayout(ini, kTaskTimesSection);

    connect(&m_logic, &Tasks::TasksLogic::taskShown, this, &TfrmTasks::fillDetails);
    connect(&m_logic, &Tasks::TasksLogic::runningChanged, this, &TfrmTasks::showRunning);
    // m_following tells the currentChanged handler that this row change came from the logic, so it
    // neither saves nor calls Select back into the logic.
    connect(&m_logic, &Tasks::TasksLogic::selectionChanged, this, [this](int id) {
        m_following = true;
        const QModelIndex i = m_logic.model().indexOf(m_logic.model().find(id));
        if (i.isValid()) {
            trvTasks->setCurrentIndex(i);
            trvTasks->scrollTo(i);
        } else {
            // A selected task that is not loaded in the tree leaves no row selected.
            trvTasks->selectionModel()->clear();
        }
        m_following = false;
    });
    // Expanding on the logic's request is also guarded, so the expanded handler does not call
    // Expanded again.
    connect(&m_logic, &Tasks::TasksLogic::expandRequested, this, [this](int id) {
        m_following = true;
        trvTasks->expand(m_logic.model().indexOf(m_logic.model().find(id)));
        m_following = false;
    });
    // A row picked in the view first saves the details of the task left behind, then selects the
    // new id unless the logic already has it.
    connect(trvTasks->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (m_following)
            return;
        const int id = current.data(Tasks::TaskTreeModel::IdRole).toInt();
        mmoTitleExit(); // the task left behind keeps what was typed
        if (id != m_logic.SelectedTaskId())
            m_logic.Select(id);
    });
    // Expanded is deferred to the next event-loop pass, so the model changes after the view has
    // finished handling the expand; the id is taken now because the index may not last until then.
    connect(trvTasks, &QTreeView::expanded, this, [this](const QModelIndex& i) {
        if (!m_following)
            QTimer::singleShot(0, this, [this, id = i.data(Tasks::TaskTreeModel::IdRole).toInt()] {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                m_logic.Expanded(id);
                QApplication::restoreOverrideCursor();
            });
    });
    connect(trvTasks, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
        if (!m_following)
            QTimer::singleShot(0, this, [this, id = i.data(Tasks::TaskTreeModel::IdRole).toInt()] {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                m_logic.Collapsed(id);
                QApplication::restoreOverrideCursor();
            });
    });
    // Tree keys are acted on at release by treeKey, which maps them to actions.
    trvTasks->onKey = [this](int key, Qt::KeyboardModifiers m) { treeKey(key, m); };

    // Page shortcuts win over the main window's while the focus is on the page.
    installEventFilter(this);
    // Only widgets that exist now get the filter, so the page's shortcuts and focus-out saving
    // reach every detail control built in buildLayout.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    agTranslator::TranslateFormIfActive(this);
    // Fills the details once with no task shown, so the controls start disabled and empty.
    fillDetails();
}

// Layout, done-tasks switch and last position are written once more when the page is destroyed.
TfrmTasks::~TfrmTasks() { saveLayout(); }

// Linear search by object name; returns nullptr for an unknown or empty name, which treeKey relies
// on.
QAction* TfrmTasks::Action(const QString& name) const {
    for (QAction* a : m_actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Each action is added to the page and to m_actions; a shortcut, when given, works only while the
// focus is inside the page, and eventFilter also matches it against key presses.
QAction* TfrmTasks::makeAction(const char* name, const QString& text, int tag, const QString& shortcut,
                               std::function<void()> run) {
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    agTranslator::SetTextTag(a, tag);
    if (!shortcut.isEmpty()) {
        a->setShortcut(QKeySequence(shortcut));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    addAction(a);
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    m_actions << a;
    return a;
}

// Tree commands in this list save the details first and then call a TasksLogic member; the add,
// delete and find commands do the same inside their own handlers.
void TfrmTasks::buildActions() {
    makeAction("actAddBrotherTask", Tr(11801, QStringLiteral("Add Brother Task")), 11801, QStringLiteral("Ctrl+N"),
               [this] { actAddBrotherTaskExecute(); });
    makeAction("actAddChildTask", Tr(11802, QStringLiteral("Add Child Task")), 11802, QStringLiteral("Ctrl+Alt+N"),
               [this] { actAddChildTaskExecute(); });
    makeAction("actDelete", Tr(11831, QStringLiteral("Delete")), 11831, QStringLiteral("Ctrl+Alt+D"),
               [this] { actDeleteExecute(); });
    makeAction("actSave", Tr(11829, QStringLiteral("Save")), 11829, QStringLiteral("Ctrl+S"),
               [this] { mmoTitleExit(); });
    QAction* done = makeAction("actShowDoneTasks", Tr(11803, QStringLiteral("Show Done Tasks")), 11803, QString(),
                               [this] { actShowDoneTasksExecute(); });
    done->setCheckable(true);
    done->setToolTip(Tr(11804, QStringLiteral("Show or hide finished tasks")));
    // Wraps a no-argument TasksLogic member so the shown task's edits are saved before the tree
    // changes.
    auto tree = [this](void (Tasks::TasksLogic::*f)()) {
        return [this, f] {
            mmoTitleExit();
            (m_logic.*f)();
        };
    };
    makeAction("actCutTask", Tr(11832, QStringLiteral("Cut")), 11832, QString(), tree(&Tasks::TasksLogic::Cut));
    makeAction("actCopyTask", Tr(11833, QStringLiteral("Copy")), 11833, QString(), tree(&Tasks::TasksLogic::Copy));
    makeAction("actPasteTask", Tr(11834, QStringLiteral("Paste")), 11834, QString(), tree(&Tasks::TasksLogic::Paste));
    makeAction("actFind", Tr(11835, QStringLiteral("Find...")), 11835, QStringLiteral("Ctrl+F"),
               [this] { actFindExecute(); });
    makeAction("actFindNext", Tr(11836, QStringLiteral("Find Next")), 11836, QStringLiteral("F3"),
               [this] { actFindNextExecute(); });
    makeAction("actMoveTaskTop", Tr(11837, QStringLiteral("Move Top")), 11837, QString(),
               tree(&Tasks::TasksLogic::MoveTop));
    // Up, Down and the copy, cut and paste commands carry no shortcut; their keys come through the
    // tree view and treeKey.
    makeAction("actMoveTaskUp", Tr(11838, QStringLiteral("Move Up          Ctrl+Up")), 11838, QString(),
               tree(&Tasks::TasksLogic::MoveUp));
    makeAction("actMoveTaskDown", Tr(11839, QStringLiteral("Move Down     Crtl+Down")), 11839, QString(),
               tree(&Tasks::TasksLogic::MoveDown));
    makeAction("actMoveTaskBottom", Tr(11840, QStringLiteral("Move Bottom")), 11840, QString(),
               tree(&Tasks::TasksLogic::MoveBottom));
    makeAction("actPopulatePriority", Tr(11842, QStringLiteral("Populate priority to childs")), 11842, QString(),
               tree(&Tasks::TasksLogic::PopulatePriority));

    // The same menu opens from the tree's context menu and from the "..." tool button.
    popTree = new QMenu(this);
    popTree->setObjectName(QStringLiteral("popTree"));
    for (const char* n :
         {"actAddBrotherTask", "actAddChildTask", "actDelete", "actSave", "actCutTask", "actCopyTask", "actPasteTask"})
        popTree->addAction(Action(QString::fromLatin1(n)));
    popTree->addSeparator();
    popTree->addAction(Action(QStringLiteral("actFind")));
    popTree->addAction(Action(QStringLiteral("actFindNext")));
    popTree->addSeparator();
    for (const char* n : {"actMoveTaskTop", "actMoveTaskUp", "actMoveTaskDown", "actMoveTaskBottom"})
        popTree->addAction(Action(QString::fromLatin1(n)));
    popTree->addSeparator();
    mniMore = popTree->addMenu(Tr(11841, QStringLiteral("More...")));
    mniMore->setObjectName(QStringLiteral("mniMore"));
    mniMore->addAction(Action(QStringLiteral("actPopulatePriority")));
    // The More submenu is built but hidden, so Populate priority is not offered in the menu.
    mniMore->menuAction()->setVisible(false);
}

void TfrmTasks::buildLayout() {
    // Left: tool bar and tree.
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("pnlTree"));
    pnlTools = new TVelmorPanel(left);
    pnlTools->setObjectName(QStringLiteral("pnlTools"));
    pnlTools->SetRole(QStringLiteral("maintool"));
    pnlTools->setFixedHeight(48);
    btnAddBrotherTask =
        tasksButton(pnlTools, "btnAddBrotherTask", Tr(11801, QStringLiteral("Add Brother Task")), 11801, 120);
    btnAddChildTask = tasksButton(pnlTools, "btnAddChildTask", Tr(11802, QStringLiteral("Add Child Task")), 11802, 120);
    btnShowDoneTasks =
        tasksButton(pnlTools, "btnShowDoneTasks", Tr(11803, QStringLiteral("Show Done Tasks")), 11803, 120);
    btnShowDoneTasks->setCheckable(true);
    btnShowDoneTasks->setToolTip(Tr(11804, QStringLiteral("Show or hide finished tasks")));
    // Translation tag 0 is passed for a caption that is not a word.
    btnTreeCommands = tasksButton(pnlTools, "btnTreeCommands", QStringLiteral("..."), 0, 48);
    btnTreeCommands->setToolTip(Tr(11855, QStringLiteral("Task commands")));
    auto* tools = new QHBoxLayout(pnlTools);
    tools->setContentsMargins(4, 4, 4, 4);
    tools->addWidget(btnAddBrotherTask);
    tools->addWidget(btnAddChildTask);
    tools->addWidget(btnShowDoneTasks);
    tools->addWidget(btnTreeCommands);
    tools->addStretch(1);

    trvTasks = new TTaskTreeView(m_logic, left);
    trvTasks->setObjectName(QStringLiteral("trvTasks"));
    trvTasks->setModel(&m_logic.model());
    trvTasks->setHeaderHidden(true);
    trvTasks->setIndentation(kTasksIndent);
    // Titles are never edited inside the tree; the details panel edits them.
    trvTasks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trvTasks->setSelectionMode(QAbstractItemView::SingleSelection);
    trvTasks->setSelectionBehavior(QAbstractItemView::SelectRows);
    trvTasks->setItemDelegate(new TaskItemDelegate(trvTasks));
    // Drag and drop stay inside the tree; TTaskTreeView's drag handlers decide what is accepted
    // and the logic moves the task.
    trvTasks->setDragEnabled(true);
    trvTasks->setAcceptDrops(true);
    trvTasks->setDropIndicatorShown(true);
    trvTasks->setDragDropMode(QAbstractItemView::DragDrop);
    trvTasks->setContextMenuPolicy(Qt::CustomContextMenu);
    trvTasks->setAttribute(Qt::WA_AcceptTouchEvents, false);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(pnlTools);
    leftLayout->addWidget(trvTasks, 1);

    // Right: the details.
    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("pnlDetails"));
    mmoTitle = new QPlainTextEdit(right);
    mmoTitle->setObjectName(QStringLiteral("mmoTitle"));
    mmoTitle->setFixedHeight(60);
    mmoTitle->setTabChangesFocus(true);
    cbxType = new QComboBox(right);
    cbxType->setObjectName(QStringLiteral("cbxType"));
    // Item order must match the type constants: cbxTypeChange compares the index with
    // Tasks::kProgress and fillDetails limits the type to 0 or 1.
    cbxType->addItems({Tr(11807, QStringLiteral("Action")), Tr(11808, QStringLiteral("Progress"))});
    cbxPriority = new QComboBox(right);
    cbxPriority->setObjectName(QStringLiteral("cbxPriority"));
    // Indexes 0 to 4 show priorities 1 to 5 and the last item is "None"; fillDetails limits the
    // priority to 0..Tasks::kNoPriority, so that item must sit at index kNoPriority.
    cbxPriority->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                           QStringLiteral("5"), Tr(11810, QStringLiteral("None"))});
    cbxDueDate = new QComboBox(right);
    cbxDueDate->setObjectName(QStringLiteral("cbxDueDate"));
    // Editable with NoInsert so the edit text can show the stored due date while the list only
    // offers choices; typing adds no items.
    cbxDueDate->setEditable(true);
    cbxDueDate->setInsertPolicy(QComboBox::NoInsert);
    // Item order matches the cases in cbxDueDateChange: 0 no date, 1 today, 2 tomorrow, 3 a week
    // on, 4 the picker.
    cbxDueDate->addItems({Tr(11812, QStringLiteral("No date")), Tr(11813, QStringLiteral("Today")),
                          Tr(11814, QStringLiteral("Tomorrow")), Tr(11815, QStringLiteral("Next week")),
                          Tr(11816, QStringLiteral("Choose date..."))});
    lblCreatedValue = new QLabel(right);
    lblCreatedValue->setObjectName(QStringLiteral("lblCreatedValue"));
    lblFinishedValue = new QLabel(right);
    lblFinishedValue->setObjectName(QStringLiteral("lblFinishedValue"));

    pnlProgress = new QWidget(right);
    pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    barProgress = new QSlider(Qt::Horizontal, pnlProgress);
    barProgress->setObjectName(QStringLiteral("barProgress"));
    // Progress runs from 0 to 100 percent, in steps of 10 for page up and page down.
    barProgress->setRange(0, 100);
    barProgress->setPageStep(10);
    barProgress->setMinimumHeight(32);
    lblProgress = new QLabel(Tr(11819, QStringLiteral("none")), pnlProgress);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setMinimumWidth(40);
    auto* progressLayout = new QHBoxLayout(pnlProgress);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(barProgress, 1);
    progressLayout->addWidget(lblProgress);
    pnlAction = new QWidget(right);
    pnlAction->setObjectName(QStringLiteral("pnlAction"));
    chkDone = new QCheckBox(Tr(11820, QStringLiteral("Done")), pnlAction);
    chkDone->setObjectName(QStringLiteral("chkDone"));
    agTranslator::SetTextTag(chkDone, 11820);
    chkDone->setMinimumHeight(32);
    auto* actionLayout = new QHBoxLayout(pnlAction);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    actionLayout->addWidget(chkDone);

    mmoNote = new QPlainTextEdit(right);
    mmoNote->setObjectName(QStringLiteral("mmoNote"));
    mmoNote->setMaximumHeight(160); // the rest of the height goes to the worked periods
    // Tag 0 because the caption is switched between Start and Stop by showRunning.
    btnStartStop = tasksButton(right, "btnStartStop", Tr(11822, QStringLiteral("Start")), 0, 110);

    pnlTaskTime = new QWidget(right);
    pnlTaskTime->setObjectName(QStringLiteral("pnlTaskTime"));
    grdTaskTimes = new TVelmorDBGrid(pnlTaskTime);
    grdTaskTimes->setObjectName(QStringLiteral("grdTaskTimes"));
    // Grid columns are bound to these task-time fields, in this order; the widths below follow the
    // same order.
    grdTaskTimes->SetColumnFields(
        {QStringLiteral("sdate"), QStringLiteral("edate"), QStringLiteral("durationlabel"), QStringLiteral("note")});
    grdTaskTimes->SetDataSet(&m_logic.taskTimes());
    grdTaskTimes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTaskTimes->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTaskTimes->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    grdTaskTimes->SetColumnWidth(0, 150);
    grdTaskTimes->SetColumnWidth(1, 150);
    grdTaskTimes->SetColumnWidth(2, 80);
    grdTaskTimes->SetColumnWidth(3, 260);
    TouchPanel::OpenOnTouchInView(grdTaskTimes);
    lblTotalValue = new QLabel(pnlTaskTime);
    lblTotalValue->setObjectName(QStringLiteral("lblTotalValue"));
    auto* total = new QHBoxLayout;
    total->addWidget(tasksCaption(pnlTaskTime, "lblTotal", Tr(11826, QStringLiteral("Total duration:")), 11826));
    total->addWidget(lblTotalValue, 1);
    auto* timeLayout = new QVBoxLayout(pnlTaskTime);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeLayout->addWidget(grdTaskTimes, 1);
    timeLayout->addLayout(total);
    // Hidden until fillDetails has a task to show.
    pnlTaskTime->setVisible(false);

    auto* form = new QFormLayout;
    form->addRow(tasksCaption(right, "lblTitle", Tr(11805, QStringLiteral("Description")), 11805), mmoTitle);
    form->addRow(tasksCaption(right, "lblType", Tr(11806, QStringLiteral("Type")), 11806), cbxType);
    form->addRow(tasksCaption(right, "lblPriority", Tr(11809, QStringLiteral("Priority")), 11809), cbxPriority);
    form->addRow(tasksCaption(right, "lblDueDate", Tr(11811, QStringLiteral("Due date")), 11811), cbxDueDate);
    form->addRow(tasksCaption(right, "lblCreated", Tr(11817, QStringLiteral("Task Created:")), 11817), lblCreatedValue);
    form->addRow(tasksCaption(right, "lblFinished", Tr(11818, QStringLiteral("Task Finished:")), 11818),
                 lblFinishedValue);
    auto* state = new QVBoxLayout;
    state->setContentsMargins(0, 0, 0, 0);
    state->addWidget(pnlProgress);
    state->addWidget(pnlAction);
    // The progress row holds both the slider panel and the Done check box; cbxTypeChange shows
    // only one of them.
    form->addRow(tasksCaption(right, "lblProgressCaption", Tr(11808, QStringLiteral("Progress")), 11808), state);
    form->addRow(tasksCaption(right, "lblNote", Tr(11821, QStringLiteral("Note")), 11821), mmoNote);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addLayout(form);
    rightLayout->addWidget(btnStartStop);
    rightLayout->addWidget(pnlTaskTime, 1);

    splTasks = new QSplitter(Qt::Horizontal, this);
    splTasks->setObjectName(QStringLiteral("splTasks"));
    // The panes cannot be collapsed to zero width, so the tree width saved by saveLayout is
    // normally above 0.
    splTasks->setChildrenCollapsible(false);
    splTasks->addWidget(left);
    splTasks->addWidget(right);
    splTasks->setStretchFactor(1, 1);

    pnlItemButtons = new TVelmorPanel(this);
    pnlItemButtons->setObjectName(QStringLiteral("pnlItemButtons"));
    pnlItemButtons->SetRole(QStringLiteral("bottombuttons"));
    pnlItemButtons->setFixedHeight(50);
    btnAddBrother = tasksButton(pnlItemButtons, "btnAddBrother", Tr(11827, QStringLiteral("Add Brother")), 11827);
    btnAddChild = tasksButton(pnlItemButtons, "btnAddChild", Tr(11828, QStringLiteral("Add Child")), 11828);
    btnSave = tasksButton(pnlItemButtons, "btnSave", Tr(11829, QStringLiteral("Save")), 11829);
    btnEdit = tasksButton(pnlItemButtons, "btnEdit", Tr(11830, QStringLiteral("Edit")), 11830);
    btnDelete = tasksButton(pnlItemButtons, "btnDelete", Tr(11831, QStringLiteral("Delete")), 11831);
    auto* bottom = new QHBoxLayout(pnlItemButtons);
    bottom->setContentsMargins(4, 4, 4, 4);
    for (TVelmorButton* b : {btnAddBrother, btnAddChild, btnSave, btnEdit, btnDelete})
        bottom->addWidget(b);
    bottom->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->addWidget(splTasks, 1);
    page->addWidget(pnlItemButtons);

    // Buttons run the actions.
    auto run = [this](TVelmorButton* b, const char* action) {
        connect(b, &TVelmorButton::clicked, this, [this, action] { Action(QString::fromLatin1(action))->trigger(); });
    };
    run(btnAddBrotherTask, "actAddBrotherTask");
    run(btnAddChildTask, "actAddChildTask");
    // The check button toggles its own state on click; actShowDoneTasksExecute then sets it again
    // from the logic's value.
    run(btnShowDoneTasks, "actShowDoneTasks");
    run(btnAddBrother, "actAddBrotherTask");
    run(btnAddChild, "actAddChildTask");
    run(btnSave, "actSave");
    run(btnDelete, "actDelete");
    connect(btnTreeCommands, &TVelmorButton::clicked, this,
            [this] { popTree->popup(btnTreeCommands->mapToGlobal(QPoint(0, btnTreeCommands->height()))); });
    connect(trvTasks, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popTree->popup(trvTasks->viewport()->mapToGlobal(pos)); });

    // Detail controls.
    connect(cbxType, &QComboBox::activated, this, [this] {
        cbxTypeChange();
        mmoTitleExit();
    });
    connect(cbxPriority, &QComboBox::activated, this, [this] { mmoTitleExit(); });
    // clicked fires only on user action, not on setChecked from fillDetails.
    connect(chkDone, &QCheckBox::clicked, this, [this] { mmoTitleExit(); });
    // The label follows every slider value, including programmatic ones from fillDetails, but only
    // a released drag saves; keyboard moves are saved when the slider loses focus.
    connect(barProgress, &QSlider::valueChanged, this,
            [this](int v) { lblProgress->setText(QString::number(v) + QLatin1Char('%')); });
    connect(barProgress, &QSlider::sliderReleased, this, [this] { mmoTitleExit(); });
    connect(cbxDueDate, &QComboBox::activated, this, &TfrmTasks::cbxDueDateChange);
    connect(btnStartStop, &TVelmorButton::clicked, this, &TfrmTasks::btnStartStopClick);
    // A cell edit in the worked-periods grid is posted when its editor closes; a failed post only
    // beeps.
    connect(grdTaskTimes->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        if (!m_logic.taskTimes().postIfEditing())
            QApplication::beep();
    });
    TouchPanel::OpenOnTouch(mmoTitle);
    TouchPanel::OpenOnTouch(mmoNote);
    // Layout is saved on every splitter move and column resize, not only when the page closes.
    connect(splTasks, &QSplitter::splitterMoved, this, [this] { saveLayout(); });
    connect(grdTaskTimes->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { saveLayout(); });
}

// Runs for the page and every child: a key that matches an enabled action's shortcut is accepted
// at ShortcutOverride, so no other window's shortcut takes it, and the action is triggered on the
// KeyPress itself.
bool TfrmTasks::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    if (t == QEvent::ShortcutOverride || t == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QKeySequence pressed(k->keyCombination());
        for (QAction* a : m_actions) {
            if (a->shortcut().isEmpty() || a->shortcut() != pressed || !a->isEnabled())
                continue;
            e->accept();
            if (t == QEvent::KeyPress)
                a->trigger();
            return true;
        }
    }
    // Leaving any detail control saves the shown task, except while fillDetails is changing them.
    if (t == QEvent::FocusOut && !m_filling &&
        (watched == mmoTitle || watched == mmoNote || watched == cbxType || watched == cbxPriority ||
         watched == barProgress || watched == chkDone))
        mmoTitleExit();
    // Leaving the due date box puts back the stored date text, so typed text is never saved; only
    // the list choices change the date.
    if (t == QEvent::FocusOut && watched == cbxDueDate && m_logic.Shown())
        cbxDueDate->setEditText(Tasks::DateTimeText(m_logic.Shown()->dueDate));
    return QWidget::eventFilter(watched, e);
}

// m_filling is held for the whole refill so no signal or focus change saves half-filled controls;
// m_detailsOf records which task the controls now hold.
void TfrmTasks::fillDetails() {
    m_filling = true;
    const std::optional<Tasks::TaskRow>& row = m_logic.Shown();
    m_detailsOf = row ? row->id : 0;
    for (QWidget* w : std::initializer_list<QWidget*>{mmoTitle, cbxType, cbxPriority, cbxDueDate, barProgress, chkDone,
                                                      mmoNote, btnStartStop})
        w->setEnabled(row.has_value());
    pnlTaskTime->setVisible(row.has_value());
    mmoTitle->setPlainText(row ? row->title : QString());
    mmoNote->setPlainText(row ? row->note : QString());
    mmoNote->moveCursor(QTextCursor::Start);
    // With no task, index -1 leaves the combo empty.
    cbxPriority->setCurrentIndex(row ? qBound(0, row->priority, Tasks::kNoPriority) : -1);
    cbxType->setCurrentIndex(row ? qBound(0, row->type, 1) : -1);
    // The list index is cleared first so the edit text shows the date rather than an item label.
    cbxDueDate->setCurrentIndex(-1);
    cbxDueDate->setEditText(row ? Tasks::DateTimeText(row->dueDate) : QString());
    lblCreatedValue->setText(row ? Tasks::DateTimeText(row->created) : QString());
    lblFinishedValue->setText(row ? Tasks::DateTimeText(row->finished) : QString());
    chkDone->setChecked(row && row->progress >= Tasks::kDone);
    barProgress->setValue(row ? row->progress : 0);
    lblProgress->setText(row ? QString::number(row->progress) + QLatin1Char('%') : Tr(11819, QStringLiteral("none")));
    // Runs after cbxType is set so the matching progress or Done panel is shown.
    cbxTypeChange();
    showRunning();
    m_filling = false;
}

// The button caption follows the logic's Running state; the total label is empty when no task is
// shown.
void TfrmTasks::showRunning() {
    btnStartStop->SetCaption(m_logic.Running() ? Tr(11823, QStringLiteral("Stop"))
                                               : Tr(11822, QStringLiteral("Start")));
    lblTotalValue->setText(m_logic.Shown() ? m_logic.TotalLabel() : QString());
}

void TfrmTasks::cbxTypeChange() {
    // True only for the index equal to Tasks::kProgress; every other index shows the Done check
    // box.
    const bool progress = cbxType->currentIndex() == Tasks::kProgress;
    pnlProgress->setVisible(progress);
    pnlAction->setVisible(!progress);
}

// Writes the detail controls to the shown task. Nothing is written during a refill, with no task
// shown, or when the logic now shows a different task than the one the controls were filled from,
// so one task's text never lands on another.
void TfrmTasks::mmoTitleExit() {
    const std::optional<Tasks::TaskRow>& row = m_logic.Shown();
    if (m_filling || !row || row->id != m_detailsOf)
        return;
    Tasks::TaskInput in;
    in.title = mmoTitle->toPlainText();
    in.note = mmoNote->toPlainText();
    // An empty combo (index -1) is saved as 0.
    in.type = qMax(0, cbxType->currentIndex());
    in.priority = qMax(0, cbxPriority->currentIndex());
    in.barPosition = barProgress->value();
    in.done = chkDone->isChecked();
    const int before = m_detailsOf;
    m_logic.Save(in);
    // A task that stays shown gets its finish date; one that left the tree was replaced already.
    if (m_logic.Shown() && m_logic.Shown()->id == before)
        lblFinishedValue->setText(Tasks::DateTimeText(m_logic.Shown()->finished));
}

// After saving, a new sibling is added; when it succeeds, the title is focused and selected so
// typing replaces it.
void TfrmTasks::actAddBrotherTaskExecute() {
    mmoTitleExit();
    if (m_logic.AddTask(false)) {
        mmoTitle->setFocus();
        mmoTitle->selectAll();
    }
}

// Same as the sibling case, with the new task added as a child.
void TfrmTasks::actAddChildTaskExecute() {
    mmoTitleExit();
    if (m_logic.AddTask(true)) {
        mmoTitle->setFocus();
        mmoTitle->selectAll();
    }
}

// Edits are saved before the delete so the logic works on the current state.
void TfrmTasks::actDeleteExecute() {
    mmoTitleExit();
    m_logic.DeleteSelected();
}

// The action's and the tool button's checks are both set from the logic, not from the click, so
// they always agree with it.
void TfrmTasks::actShowDoneTasksExecute() {
    mmoTitleExit();
    m_logic.ToggleShowDone();
    Action(QStringLiteral("actShowDoneTasks"))->setChecked(m_logic.ShowDone());
    btnShowDoneTasks->setChecked(m_logic.ShowDone());
}

// The dialog lives on the stack for the exec call; a set hook is run from a zero-delay timer,
// which fires once exec's event loop is running, and is checked again there in case it was
// cleared.
void TfrmTasks::actFindExecute() {
    mmoTitleExit();
    TfrmFindReplace dialog(this);
    if (TfrmFindReplace::ShowHook())
        QTimer::singleShot(0, &dialog, [&dialog] {
            if (TfrmFindReplace::ShowHook())
                TfrmFindReplace::ShowHook()(dialog);
        });
    agTranslator::TranslateFormIfActive(&dialog);
    // Only an accepted dialog starts a search; cancel changes nothing.
    if (dialog.exec() == QDialog::Accepted)
        m_logic.Find(dialog.edtSearchFor->text());
}

// When FindNext returns false, the find dialog opens to ask for text.
void TfrmTasks::actFindNextExecute() {
    mmoTitleExit();
    if (!m_logic.FindNext())
        actFindExecute();
}

// index is the chosen list item. Case 0 clears the due date at once; cases 1 to 3 count from the
// store's clock, so day D gives D, D+1 or D+7 at midnight; case 4 opens the picker on the stored
// due date, or today when none.
void TfrmTasks::cbxDueDateChange(int index) {
    if (!m_logic.Shown())
        return;
    mmoTitleExit();
    const QDate today = m_logic.store().now().date();
    QDate date;
    switch (index) {
    case 0: m_logic.SetDueDate(QDateTime()); break;
    case 1: date = today; break;
    case 2: date = today.addDays(1); break;
    case 3: date = today.addDays(7); break;
    case 4: {
        const QDateTime due = m_logic.Shown()->dueDate;
        // The picker starts on the current due date when there is one, otherwise on today.
        TfrmPickDate dialog(due.isValid() ? due.date() : today, this);
        if (TfrmPickDate::ShowHook())
            QTimer::singleShot(0, &dialog, [&dialog] {
                if (TfrmPickDate::ShowHook())
                    TfrmPickDate::ShowHook()(dialog);
            });
        agTranslator::TranslateFormIfActive(&dialog);
        if (dialog.exec() == QDialog::Accepted)
            date = dialog.mc->selectedDate();
        break;
    }
    default: break;
    }
    // A cancelled picker leaves date invalid, so the due date is not changed.
    if (date.isValid())
        m_logic.SetDueDate(QDateTime(date, QTime(0, 0)));
    // The list index is cleared again so the box shows the stored date text instead of the chosen
    // item's label.
    cbxDueDate->setCurrentIndex(-1);
    cbxDueDate->setEditText(m_logic.Shown() ? Tasks::DateTimeText(m_logic.Shown()->dueDate) : QString());
}

// Starts or stops timing the shown task for the current worker, after saving the details.
void TfrmTasks::btnStartStopClick() {
    mmoTitleExit();
    m_logic.StartStop(POSUtils::CurrentWorkerId());
}

// Maps tree keys to actions; Delete with or without Ctrl deletes, and an unmapped key leaves the
// action name empty, so Action returns nullptr and nothing runs.
void TfrmTasks::treeKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    QString action;
    if (!ctrl && key == Qt::Key_Insert)
        action = QStringLiteral("actAddBrotherTask");
    else if (key == Qt::Key_Delete)
        action = QStringLiteral("actDelete");
    else if (ctrl && key == Qt::Key_Up)
        action = QStringLiteral("actMoveTaskUp");
    else if (ctrl && key == Qt::Key_Down)
        action = QStringLiteral("actMoveTaskDown");
    else if (ctrl && key == Qt::Key_C)
        action = QStringLiteral("actCopyTask");
    else if (ctrl && key == Qt::Key_V)
        action = QStringLiteral("actPasteTask");
    else if (ctrl && key == Qt::Key_X)
        action = QStringLiteral("actCutTask");
    if (QAction* a = Action(action))
        a->trigger();
}

// Uses the settings host's toolbar checks, or falls back to the stored settings when it has none;
// both panels show when either the standard or the header toolbar is on.
void TfrmTasks::updateToolbars() {
    const Services::ToolbarChecks checks = Services::SettingsHost().toolbarChecks().value_or(
        Services::ToolbarChecks{POSUtils::Settings().ToolbarStandard, POSUtils::Settings().ToolbarHeader, true});
    const bool on = checks.standard || checks.header;
    pnlItemButtons->setVisible(on);
    pnlTools->setVisible(on);
}

// The tree is loaded again every time the page is shown, then the remembered position is selected.
void TfrmTasks::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The Edit button is always hidden.
    btnEdit->setVisible(false);
    updateToolbars();
    m_logic.LoadTree();
    m_logic.SelectAbsolute(m_lastPos);
    trvTasks->setFocus();
}

// Saves pending edits, and remembers the position only when a task is selected, so hiding with no
// selection keeps the previous position.
void TfrmTasks::hideEvent(QHideEvent* e) {
    mmoTitleExit();
    if (m_logic.SelectedTaskId())
        m_lastPos = m_logic.SelectedAbsoluteIndex();
    QWidget::hideEvent(e);
}

void TfrmTasks::saveLayout() {
    TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    if (!ini)
        return;
    // A zero or missing first size is not written, so a pane not yet laid out does not overwrite
    // the stored width.
    if (!splTasks->sizes().isEmpty() && splTasks->sizes().first() > 0)
        ini->WriteInteger(kTasksSection, QStringLiteral("Tree_Width"), splTasks->sizes().first());
    ini->WriteBool(kTasksSection, QStringLiteral("ShowDoneTasks"), m_logic.ShowDone());
    // LASTPOS is written only when a task is selected; otherwise the stored value stays.
    if (m_logic.SelectedTaskId())
        ini->WriteInteger(kTasksSection, QStringLiteral("LASTPOS"), m_logic.SelectedAbsoluteIndex());
    grdTaskTimes->SaveGridLayout(ini, kTaskTimesSection);
}
