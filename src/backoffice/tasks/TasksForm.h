#pragma once
// The Tasks page (View > Tasks...): the to-do tree on the left, the shown task's details and its worked
// periods on the right, the commands in the tool bar, the bottom buttons and the tree's context menu.
// Made on first use and kept for the run; the work is done by Tasks::TasksLogic.

#include "backoffice/tasks/TasksLogic.h"

#include <QDialog>
#include <QTreeView>
#include <QWidget>

#include <functional>

class DataModule;
class QAction;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSlider;
class QSplitter;
class TVelmorButton;
class TVelmorDBGrid;
class TVelmorPanel;

// The date dialog of "Choose date...".
class TfrmPickDate : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmPickDate")
public:
    explicit TfrmPickDate(const QDate& shown, QWidget* parent = nullptr);
    QCalendarWidget* mc;
    TVelmorButton* btnOK;
    // Tests answer the dialog here instead of the user; it runs once the dialog is shown.
    static std::function<void(TfrmPickDate&)>& ShowHook();
};

// The find dialog of Find... (Ctrl+F).
class TfrmFindReplace : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmFindReplace")
public:
    explicit TfrmFindReplace(QWidget* parent = nullptr);
    QLabel* lblFind;
    QLineEdit* edtSearchFor;
    TVelmorButton* btnOK;
    TVelmorButton* btnCancel;
    TVelmorButton* btnHelp;
    static std::function<void(TfrmFindReplace&)>& ShowHook();

protected:
    bool event(QEvent* e) override;
};

// The task tree: its own keys (on release), dragging a task onto another or below the rows.
class TTaskTreeView : public QTreeView {
    Q_OBJECT
public:
    TTaskTreeView(Tasks::TasksLogic& logic, QWidget* parent = nullptr);
    // The tree's commands by key: Insert, Delete; with Ctrl Up, Down, Delete, C, V, X.
    std::function<void(int key, Qt::KeyboardModifiers modifiers)> onKey;
    static bool IsTreeKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QModelIndex aboveIndex(const QPoint& pos) const;
    Tasks::TasksLogic& m_logic;
    int m_pressedKey = 0;
    Qt::KeyboardModifiers m_pressedModifiers;
};

class TfrmTasks : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmTasks")
public:
    explicit TfrmTasks(Db::Database& db, Tasks::Clock clock = {}, QWidget* parent = nullptr);
    ~TfrmTasks() override;

    static void RegisterPage();

    Tasks::TasksLogic& Logic() { return m_logic; }

    // Handlers.
    void actAddBrotherTaskExecute();
    void actAddChildTaskExecute();
    void actDeleteExecute();
    void actShowDoneTasksExecute();
    void actFindExecute();
    void actFindNextExecute();
    void mmoTitleExit(); // saves the shown task
    void cbxTypeChange();
    void cbxDueDateChange(int index);
    void btnStartStopClick();

    TVelmorPanel* pnlTools;
    TVelmorButton* btnAddBrotherTask;
    TVelmorButton* btnAddChildTask;
    TVelmorButton* btnShowDoneTasks;
    TVelmorButton* btnTreeCommands; // the tree's context menu for touch
    TTaskTreeView* trvTasks;
    QSplitter* splTasks;
    QPlainTextEdit* mmoTitle;
    QComboBox* cbxType;
    QComboBox* cbxPriority;
    QComboBox* cbxDueDate;
    QLabel* lblCreatedValue;
    QLabel* lblFinishedValue;
    QWidget* pnlProgress;
    QSlider* barProgress;
    QLabel* lblProgress;
    QWidget* pnlAction;
    QCheckBox* chkDone;
    QPlainTextEdit* mmoNote;
    TVelmorButton* btnStartStop;
    QWidget* pnlTaskTime;
    TVelmorDBGrid* grdTaskTimes;
    QLabel* lblTotalValue;
    TVelmorPanel* pnlItemButtons;
    TVelmorButton* btnAddBrother;
    TVelmorButton* btnAddChild;
    TVelmorButton* btnSave;
    TVelmorButton* btnEdit;
    TVelmorButton* btnDelete;
    QMenu* popTree;
    QMenu* mniMore;

    QAction* Action(const QString& name) const;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QAction* makeAction(const char* name, const QString& caption, int tag, const QString& shortcut,
                        std::function<void()> run);
    void buildActions();
    void buildLayout();
    void fillDetails();
    void showRunning();
    void treeKey(int key, Qt::KeyboardModifiers modifiers);
    void saveLayout();
    void updateToolbars();

    Tasks::TasksLogic m_logic;
    QList<QAction*> m_actions;
    int m_detailsOf = 0; // the task the detail controls show
    int m_lastPos = 0;
    bool m_filling = false;
    bool m_following = false; // the tree follows the logic's selection
};
