/*
 * Tests the task page as a widget: its registration, keyboard commands, the find dialog, the touch
 * buttons and due-date choices, and the settings it keeps when it goes away. openPage puts the
 * page in a host window whose own actions sit on the same keys as the page's commands and count
 * any trigger in m_hostTriggers. A zero count shows the page took those keys first. The page reads
 * the time through a lambda returning m_now, fixed by init at 9:00 on 2024-02-10, so dates such as
 * "Tomorrow" are known in advance. init empties the task table; cleanup clears the dialog hooks
 * and destroys the host before the desk whose database the page uses.
 */
#include "backoffice/tasks/TasksForm.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/state/LogOnState.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/ScriptedYesNo.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/panel/VelmorPanel.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QtTest>

using Db::Sql::value;

class TestTasksForm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::BackOfficeDesk> m_desk;
    // The host is the page's parent, so resetting it destroys the page as well; keepsLayout relies
    // on that to make the page store its settings.
    std::unique_ptr<QWidget> m_host;
    // The page's clock; a test may move it and the page sees the new time on its next read.
    QDateTime m_now;
    // The main window's own shortcuts that share keys with the page.
    int m_hostTriggers = 0;

    Db::Database& db() { return m_desk->dm.co(); }
    // Inserts directly; parent 0 puts the task at the top level and pos orders it among its
    // siblings.
    int add(int parent, const char* title, int pos = 0) {
        return Db::Sql::insertReturning(
                   db(), QStringLiteral("insert into task (title, parentid, pos) values (?, ?, ?) returning taskid"),
                   {QString::fromLatin1(title), parent, pos}, QStringLiteral("TASKID"))
            .toInt();
    }
    QString title(int id) {
        return value(db(), QStringLiteral("select title from task where taskid=?"), {id}).toString();
    }
    // After a cut this reads -1, as keyboard() checks.
    int parentOf(int id) {
        return value(db(), QStringLiteral("select parentid from task where taskid=?"), {id}).toInt();
    }
    int tasks() { return value(db(), QStringLiteral("select count(*) from task")).toInt(); }

    // The page inside a window that holds actions on the keys the main window uses (Ins, Ctrl+Alt+N,
    // Ctrl+Alt+D), as the real main window does.
    TfrmTasks* openPage() {
        // Replacing the host destroys any earlier page, so each call shows exactly one page.
        m_host = std::make_unique<QWidget>();
        for (const char* key : {"Ins", "Ctrl+Alt+N", "Ctrl+Alt+D"}) {
            auto* a = new QAction(m_host.get());
            a->setShortcut(QKeySequence(QString::fromLatin1(key)));
            // Window context makes these actions fire from anywhere in the host window unless the
            // focused page handles the key itself.
            a->setShortcutContext(Qt::WindowShortcut);
            connect(a, &QAction::triggered, this, [this] { ++m_hostTriggers; });
            m_host->addAction(a);
        }
        auto* page = new TfrmTasks(
            db(), [this] { return m_now; }, m_host.get());
        auto* l = new QVBoxLayout(m_host.get());
        l->addWidget(page);
        m_host->resize(1100, 700);
        m_host->show();
        QApplication::setActiveWindow(m_host.get());
        // Shortcuts and focus work only in an active window; nullptr makes the calling test fail
        // at QVERIFY(page).
        if (!QTest::qWaitForWindowActive(m_host.get()))
            return nullptr;
        return page;
    }

private slots:
    void init() {
        m_desk = std::make_unique<TestSupport::BackOfficeDesk>();
        QVERIFY2(m_desk->ok(), qPrintable(m_desk->error()));
        Db::Sql::exec(db(), QStringLiteral("delete from task"));
        m_now = QDateTime(QDate(2024, 2, 10), QTime(9, 0));
        m_hostTriggers = 0;
    }
    void cleanup() {
        // Hooks capture test locals, so they are cleared before the next test.
        TfrmFindReplace::ShowHook() = {};
        TfrmPickDate::ShowHook() = {};
        // Host first: the page inside it still uses the desk's database while it is destroyed.
        m_host.reset();
        m_desk.reset();
    }

    // The page is registered as "Tasks" for the main window's View > Tasks... command.
    void registeredAsTasks() {
        TfrmTasks::RegisterPage();
        QWidget* page = PageRegistry::OpenPage(QStringLiteral("Tasks"), QStringLiteral("Tasks"), 11800);
        QVERIFY(qobject_cast<TfrmTasks*>(page));
        QVERIFY(!PageRegistry::IsPlaceholder(page));
    }

    // By keyboard: the page's keys and the tree's keys run the page's commands, never the main window's
    // commands on the same keys; a typed description is kept when the focus leaves it.
    void keyboard() {
        const int first = add(0, "first");
        TfrmTasks* page = openPage();
        QVERIFY(page);
        // On opening, the page selects the first task and gives the tree the focus.
        QCOMPARE(page->Logic().SelectedTaskId(), first);
        QVERIFY(page->trvTasks->hasFocus());

        // Insert adds a sibling, selects it and moves the focus to the title editor.
        QTest::keyClick(page->trvTasks, Qt::Key_Insert); // a brother of "first"
        QCOMPARE(tasks(), 2);
        const int brother = page->Logic().SelectedTaskId();
        QVERIFY(page->mmoTitle->hasFocus());
        QTest::keyClicks(page->mmoTitle, QStringLiteral("Buy paper"));
        // Moving focus back to the tree is enough to store the typed title.
        page->trvTasks->setFocus();
        QCOMPARE(title(brother), QStringLiteral("Buy paper"));

        QTest::keyClick(page->trvTasks, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier); // a child
        const int child = page->Logic().SelectedTaskId();
        QCOMPARE(parentOf(child), brother);
        QTest::keyClicks(page->mmoTitle, QStringLiteral("Call"));
        // Ctrl+S saves while the title editor holds the focus.
        QTest::keyClick(page->mmoTitle, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(title(child), QStringLiteral("Call"));
        // None of the host's actions on the same keys fired.
        QCOMPARE(m_hostTriggers, 0);

        // Ctrl+Up moves the selected task up among its siblings.
        page->Logic().Select(brother);
        page->trvTasks->setFocus();
        // brother was added after first, so Ctrl+Up swaps their positions to 0 and 1.
        QTest::keyClick(page->trvTasks, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(value(db(), QStringLiteral("select pos from task where taskid=?"), {brother}).toInt(), 0);
        QCOMPARE(value(db(), QStringLiteral("select pos from task where taskid=?"), {first}).toInt(), 1);
        QCOMPARE(page->Logic().SelectedTaskId(), brother);
        QCOMPARE(page->trvTasks->currentIndex().data(Tasks::TaskTreeModel::IdRole).toInt(), brother);
        // Ctrl let go before the arrow: still Move Down, not a plain move of the selection.
        QTest::keyPress(page->trvTasks, Qt::Key_Down, Qt::ControlModifier);
        // The release carries no Ctrl, yet the press already ran Move Down: brother goes back to
        // pos 1.
        QTest::keyRelease(page->trvTasks, Qt::Key_Down, Qt::NoModifier);
        QCOMPARE(value(db(), QStringLiteral("select pos from task where taskid=?"), {brother}).toInt(), 1);
        QCOMPARE(page->Logic().SelectedTaskId(), brother);

        // Delete asks; Ctrl+X and Ctrl+V move a task through the clipboard.
        page->Logic().Select(child);
        page->trvTasks->setFocus();
        // A cut task gets parentid -1 until it is pasted.
        QTest::keyClick(page->trvTasks, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(parentOf(child), -1);
        page->Logic().Select(first);
        page->trvTasks->setFocus();
        QTest::keyClick(page->trvTasks, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(parentOf(child), first);
        // One scripted yes, so the delete below is confirmed without a dialog.
        TestSupport::ScriptedYesNo yesNo;
        yesNo.answers = {true};
        page->Logic().Select(child);
        page->trvTasks->setFocus();
        QTest::keyClick(page->trvTasks, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(yesNo.questions.size(), 1);
        // Only first and brother remain after child is deleted.
        QCOMPARE(tasks(), 2);
        QCOMPARE(m_hostTriggers, 0);
    }

    // Finding by the find dialog (Ctrl+F) and Find Next (F3).
    void findByDialog() {
        TestSupport::RecordingPrompt prompt;
        const int top = add(0, "top");
        // With top closed, target is not loaded in the tree until Find opens the branch.
        Db::Sql::exec(db(), QStringLiteral("update task set opened='0' where taskid=?"), {top});
        const int target = add(top, "call the plumber");
        TfrmTasks* page = openPage();
        QVERIFY(page);
        QStringList seen;
        TfrmFindReplace::ShowHook() = [&](TfrmFindReplace& d) {
            seen << d.windowTitle();
            d.edtSearchFor->setText(QStringLiteral("plumber"));
            d.btnOK->click();
        };
        QTest::keyClick(page->trvTasks, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(seen, QStringList{QStringLiteral("Find")});
        QCOMPARE(page->Logic().SelectedTaskId(), target);
        QCOMPARE(page->trvTasks->currentIndex().data(Tasks::TaskTreeModel::IdRole).toInt(), target);
        // The branch holding the found task was expanded to show it.
        QVERIFY(page->trvTasks->isExpanded(page->trvTasks->currentIndex().parent()));
        QCOMPARE(page->mmoTitle->toPlainText(), QStringLiteral("call the plumber"));
        QTest::keyClick(page->trvTasks, Qt::Key_F3);
        // The first F3 past the only match shows nothing; the second reports "End of search".
        QTest::keyClick(page->trvTasks, Qt::Key_F3);
        QCOMPARE(prompt.informations, QStringList{QStringLiteral("End of search")});
    }

    // By touch: the buttons add, "Done" finishes (hidden at once), the due-date choices set the date.
    void touch() {
        TfrmTasks* page = openPage();
        QVERIFY(page);
        // The touch layout shows the item buttons and hides the Edit button.
        QVERIFY(page->pnlItemButtons->isVisible());
        QVERIFY(!page->btnEdit->isVisible());
        // With an empty tree, the new task goes to the top level.
        page->btnAddBrother->click();
        const int a = page->Logic().SelectedTaskId();
        QVERIFY(a > 0);
        page->btnAddChildTask->click();
        const int b = page->Logic().SelectedTaskId();
        QCOMPARE(parentOf(b), a);

        // Tomorrow is taken from the clock: 2024-02-10 becomes 2024-02-11 at midnight.
        page->cbxDueDate->activated(2); // Tomorrow
        QCOMPARE(value(db(), QStringLiteral("select duedate from task where taskid=?"), {b}).toDateTime(),
                 QDateTime(QDate(2024, 2, 11), QTime(0, 0)));
        // Choice 4 opens the date picker, which this hook fills with 5 March and confirms.
        TfrmPickDate::ShowHook() = [](TfrmPickDate& d) {
            d.mc->setSelectedDate(QDate(2024, 3, 5));
            d.btnOK->click();
        };
        page->cbxDueDate->activated(4);
        QCOMPARE(value(db(), QStringLiteral("select duedate from task where taskid=?"), {b}).toDateTime(),
                 QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        // Choice 0 clears the due date to null.
        page->cbxDueDate->activated(0);
        QVERIFY(value(db(), QStringLiteral("select duedate from task where taskid=?"), {b}).isNull());

        page->btnAddBrother->click();
        const int c = page->Logic().SelectedTaskId();
        QCOMPARE(parentOf(c), a);
        page->Logic().Select(b);
        // Done sets b to 100 and hides it at once; a becomes (100 + 0) / 2 = 50 from b and c, and
        // the selection moves to c, whose new title is "-".
        page->chkDone->click();
        QCOMPARE(value(db(), QStringLiteral("select progress from task where taskid=?"), {b}).toInt(), 100);
        QVERIFY(!page->Logic().model().find(b));
        QCOMPARE(value(db(), QStringLiteral("select progress from task where taskid=?"), {a}).toInt(), 50);
        QCOMPARE(page->Logic().SelectedTaskId(), c);
        QCOMPARE(page->mmoTitle->toPlainText(), QStringLiteral("-"));

        // The tree's commands for touch: the "..." button opens the context menu.
        QVERIFY(page->popTree->actions().contains(page->Action(QStringLiteral("actMoveTaskUp"))));
        QVERIFY(!page->mniMore->menuAction()->isVisible());
    }

    // Leaving the page keeps the tree width, the done switch and the selected position.
    void keepsLayout() {
        add(0, "a");
        // pos 1 makes b the second top-level row, so its stored LASTPOS below is 1.
        const int b = add(0, "b", 1);
        {
            TfrmTasks* page = openPage();
            QVERIFY(page);
            page->Logic().Select(b);
            page->btnShowDoneTasks->click();
            QVERIFY(page->Logic().ShowDone());
            // Destroying the host destroys the page, which writes its settings to the config ini.
            m_host.reset();
        }
        const TVelmorMemIniFile* ini = POSUtils::ConfigIni();
        QCOMPARE(ini->ReadInteger(QStringLiteral("Tasks"), QStringLiteral("LASTPOS"), -1), 1);
        QVERIFY(ini->ReadBool(QStringLiteral("Tasks"), QStringLiteral("ShowDoneTasks"), false));
        QVERIFY(ini->ReadInteger(QStringLiteral("Tasks"), QStringLiteral("Tree_Width"), 0) > 0);
        // A new page reads those settings back: the same selection and the done switch still on.
        TfrmTasks* again = openPage();
        QVERIFY(again);
        QCOMPARE(again->Logic().SelectedTaskId(), b);
        QVERIFY(again->Logic().ShowDone());
    }
};

// QTEST_MAIN creates a full application object, needed for windows, focus and key events.
QTEST_MAIN(TestTasksForm)
#include "tst_tasksform.moc"
