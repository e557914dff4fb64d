#include "backoffice/tasks/TasksLogic.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "support/RecordingPrompt.h"
#include "support/ScriptedYesNo.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Tasks;
using Db::Sql::value;

namespace {

struct Spec {
    const char* title;
    int progress = 0;
    bool opened = true;
    int type = kAction;
    int pos = 0;
};

} // namespace

class TestTasksLogic : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    QDateTime m_now;
    Db::Database& db() { return m_copy->db(); }

    int add(int parent, const Spec& s) {
        return Db::Sql::insertReturning(
                   db(),
                   QStringLiteral("insert into task (title, parentid, progress, opened, ttype, pos, cdate) "
                                  "values (?, ?, ?, ?, ?, ?, ?) returning taskid"),
                   {QString::fromLatin1(s.title), parent, s.progress,
                    s.opened ? QStringLiteral("1") : QStringLiteral("0"), s.type, s.pos,
                    QDateTime(QDate(2024, 1, 1), QTime(8, 0))},
                   QStringLiteral("TASKID"))
            .toInt();
    }
    int field(int id, const char* column) {
        return value(db(), QStringLiteral("select %1 from task where taskid=?").arg(QLatin1String(column)), {id})
            .toInt();
    }
    QString text(int id, const char* column) {
        return value(db(), QStringLiteral("select %1 from task where taskid=?").arg(QLatin1String(column)), {id})
            .toString();
    }
    int count(const QString& where) {
        return value(db(), QStringLiteral("select count(*) from task where ") + where).toInt();
    }
    std::unique_ptr<TasksLogic> logic() {
        auto l = std::make_unique<TasksLogic>(db(), [this] { return m_now; });
        l->LoadTree();
        return l;
    }
    // The shown order of a node's children (nullptr: the top level) and their stored positions.
    static QList<int> childIds(TasksLogic& l, TaskNode* node) {
        QList<int> ids;
        for (const auto& c : (node ? node : l.model().root())->children)
            ids << c->id();
        return ids;
    }
    void verifyPositions(TasksLogic& l, TaskNode* parent) {
        const QList<int> ids = childIds(l, parent);
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(field(ids[i], "pos"), i);
    }

private slots:
    void init() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        m_now = QDateTime(QDate(2024, 2, 10), QTime(9, 0));
        Db::Sql::exec(db(), QStringLiteral("delete from task"));
    }
    void cleanup() { m_copy.reset(); }

    void nodeText_data() {
        QTest::addColumn<int>("priority");
        QTest::addColumn<int>("progress");
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<QString>("expected");
        const QDateTime none;
        const QDateTime midnight(QDate(2024, 2, 10), QTime(0, 0));
        QTest::newRow("priority 0 shows 1") << 0 << 50 << none << QStringLiteral("[1] 50% Write the offer");
        QTest::newRow("priority 4 shows 5") << 4 << 0 << none << QStringLiteral("[5] 0% Write the offer");
        QTest::newRow("none shows a blank") << 5 << 100 << none << QStringLiteral("[ ] 100% Write the offer");
        QTest::newRow("due date at midnight: the date alone")
            << 2 << 0 << midnight
            << QStringLiteral("[3] 0% Write the offer ") + QLocale().toString(midnight.date(), QLocale::ShortFormat);
    }
    void nodeText() {
        QFETCH(int, priority);
        QFETCH(int, progress);
        QFETCH(QDateTime, due);
        QFETCH(QString, expected);
        TaskRow r;
        r.title = QStringLiteral("Write the offer");
        r.priority = priority;
        r.progress = progress;
        r.dueDate = due;
        QCOMPARE(NodeText(r), expected);
    }

    void timeLabels() {
        const QDateTime s(QDate(2024, 2, 10), QTime(9, 0));
        QCOMPARE(DurationLabel(s, QDateTime()), QString());
        QCOMPARE(DurationLabel(s, s.addSecs(90 * 60)), QStringLiteral("01:30"));
        QCOMPARE(DurationLabel(s, s.addSecs(25 * 3600)), QStringLiteral("01:00")); // hours of a day
        QLocale::setDefault(QLocale::c());
        QCOMPARE(PeriodLabel(150), QStringLiteral("02:30 = 2.50 hours"));
        QCOMPARE(PeriodLabel(0), QStringLiteral("00:00 = 0.00 hours"));
    }

    // A parent below the top level with children at 100, 0 and 0 gets 33; when a move takes away its
    // last child it gets 0; the roll-up goes on into the grandparent.
    void rollUpAverages() {
        const int top = add(0, {"top"});
        const int parent = add(top, {"parent"});
        const int a = add(parent, {"a", 100});
        add(parent, {"b"});
        add(parent, {"c"});
        const int other = add(top, {"other"});
        auto l = logic();
        l->SetShowDone(true);
        l->LoadTree();
        l->RollUpProgress(l->model().find(a), false);
        QCOMPARE(field(parent, "progress"), 33);
        QCOMPARE(field(top, "progress"), 16); // (33 + 0) / 2
        QVERIFY(l->model().find(parent)->text.startsWith(QStringLiteral("[3] 33% parent")));

        // Moving every child away: the last one leaves it at 0.
        const QList<int> kids = childIds(*l, l->model().find(parent));
        for (int id : kids)
            l->DropOn(id, other);
        QCOMPARE(count(QStringLiteral("parentid=%1").arg(parent)), 0);
        QCOMPARE(field(parent, "progress"), 0);
        QCOMPARE(field(other, "progress"), 33);
    }

    // Done on an Action task: progress 100 and the finish date; undone clears it. With done tasks
    // hidden the task leaves the tree and its parent's progress is recomputed.
    void doneActionFinishes() {
        const int parent = add(0, {"parent"});
        const int mid = add(parent, {"mid"});
        const int leaf = add(mid, {"leaf"});
        add(mid, {"sibling"});
        auto l = logic();
        l->Select(leaf);
        TaskInput in;
        in.title = QStringLiteral("leaf");
        in.priority = 2;
        in.done = true;
        l->SetShowDone(true);
        QVERIFY(l->Save(in));
        QCOMPARE(field(leaf, "progress"), 100);
        QCOMPARE(value(db(), QStringLiteral("select fdate from task where taskid=?"), {leaf}).toDateTime(), m_now);
        QCOMPARE(field(mid, "progress"), 50);
        in.done = false;
        QVERIFY(l->Save(in));
        QVERIFY(value(db(), QStringLiteral("select fdate from task where taskid=?"), {leaf}).isNull());
        QCOMPARE(field(mid, "progress"), 0);

        // Saving the parent Action unchanged keeps the progress its sub-tasks gave it.
        Db::Sql::exec(db(), QStringLiteral("update task set progress=50 where taskid=?"), {mid});
        l->Select(mid);
        TaskInput parentIn;
        parentIn.title = QStringLiteral("mid");
        parentIn.priority = 2;
        QVERIFY(l->Save(parentIn));
        QCOMPARE(field(mid, "progress"), 50);
        parentIn.done = true;
        QVERIFY(l->Save(parentIn));
        QCOMPARE(field(mid, "progress"), 100);
        parentIn.done = false;
        QVERIFY(l->Save(parentIn));
        QCOMPARE(field(mid, "progress"), 0);
        l->RollUpProgress(l->model().find(leaf), false);
        QCOMPARE(field(mid, "progress"), 0);

        l->SetShowDone(false);
        l->LoadTree();
        l->Select(leaf);
        in.done = true;
        QVERIFY(l->Save(in));
        QVERIFY(!l->model().find(leaf));
        QCOMPARE(field(mid, "progress"), 50);
        QVERIFY(l->model().find(mid)->text.contains(QStringLiteral("50%")));
        QVERIFY(l->SelectedTaskId() != leaf && l->SelectedTaskId() != 0);
    }

    // A Progress task takes the bar's position; the title is refused past its column width.
    void progressTypeAndLongTitle() {
        const int id = add(0, {"p"});
        auto l = logic();
        l->Select(id);
        TaskInput in;
        in.title = QStringLiteral("p");
        in.type = kProgress;
        in.barPosition = 40;
        in.priority = 5;
        in.done = true; // ignored for Progress
        QVERIFY(l->Save(in));
        QCOMPARE(field(id, "progress"), 40);
        QCOMPARE(field(id, "ttype"), 1);
        QCOMPARE(l->model().find(id)->text, QStringLiteral("[ ] 40% p"));
        QCOMPARE(value(db(), QStringLiteral("select mdate from task where taskid=?"), {id}).toDateTime(), m_now);

        TestSupport::RecordingPrompt prompt;
        in.title = QString(kTitleLength + 1, QLatin1Char('x'));
        QVERIFY(!l->Save(in));
        QCOMPARE(prompt.informations.size(), 1);
        QCOMPARE(text(id, "title"), QStringLiteral("p"));
    }

    // Collapsing keeps the node with its expand box and drops its children; loading the page again
    // leaves it so; expanding loads the children from the database.
    void collapseAndExpand() {
        const int parent = add(0, {"parent"});
        const int child = add(parent, {"child"});
        auto l = logic();
        QVERIFY(l->model().find(child));
        l->Collapsed(parent);
        QCOMPARE(text(parent, "opened"), QStringLiteral("0"));
        auto again = logic();
        TaskNode* node = again->model().find(parent);
        QVERIFY(node->children.empty());
        QVERIFY(again->model().hasChildren(again->model().indexOf(node)));
        QVERIFY(!again->model().find(child));
        again->Expanded(parent);
        QCOMPARE(text(parent, "opened"), QStringLiteral("1"));
        QVERIFY(again->model().find(child));
        QCOMPARE(again->SelectedTaskId(), parent);
    }

    // Start then Stop writes one period with start, end and worker; the total counts finished periods.
    void startStopLogsTime() {
        const int id = add(0, {"t"});
        const int worker = value(db(), QStringLiteral("select first 1 workerid from worker")).toInt();
        auto l = logic();
        l->Select(id);
        QVERIFY(!l->Running());
        l->StartStop(worker);
        QVERIFY(l->Running());
        QVERIFY(l->store().IsRunning(id));
        m_now = m_now.addSecs(150 * 60);
        l->StartStop(worker);
        QVERIFY(!l->Running());
        QCOMPARE(value(db(), QStringLiteral("select count(*) from tasktime where taskid=?"), {id}).toInt(), 1);
        QSqlQuery q = Db::Sql::select(db(), QStringLiteral("select sdate, edate, workerid from tasktime"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDateTime(), QDateTime(QDate(2024, 2, 10), QTime(9, 0)));
        QCOMPARE(q.value(1).toDateTime(), m_now);
        QCOMPARE(q.value(2).toInt(), worker);
        QLocale::setDefault(QLocale::c());
        QCOMPARE(l->TotalLabel(), QStringLiteral("02:30 = 2.50 hours"));
        QCOMPARE(l->taskTimes().recordCount(), 1);
        QCOMPARE(l->taskTimes().value(QStringLiteral("durationlabel")).toString(), QStringLiteral("02:30"));
    }

    // Deleting asks first; it removes the task and all its descendants (with their periods) in one go,
    // and the parent is recomputed without the deleted task.
    void deleteRemovesDescendants() {
        const int top = add(0, {"top"});
        const int parent = add(top, {"parent"});
        const int gone = add(parent, {"gone"});
        add(gone, {"grandchild", 0, false});
        add(parent, {"kept", 100});
        const int sibling = add(top, {"sibling"});
        const int worker = value(db(), QStringLiteral("select first 1 workerid from worker")).toInt();
        TestSupport::ScriptedYesNo yesNo;
        auto l = logic();
        l->Select(gone);
        l->StartStop(worker);

        yesNo.answers = {false};
        QVERIFY(!l->DeleteSelected());
        QCOMPARE(count(QStringLiteral("taskid=%1").arg(gone)), 1);

        yesNo.answers = {true};
        QVERIFY(l->DeleteSelected());
        QCOMPARE(yesNo.questions.last(), QStringLiteral("Do you really want to delete this task?"));
        QCOMPARE(count(QStringLiteral("parentid=%1").arg(gone)), 0);
        QCOMPARE(count(QStringLiteral("taskid=%1").arg(gone)), 0);
        QCOMPARE(value(db(), QStringLiteral("select count(*) from tasktime")).toInt(), 0);
        QVERIFY(!l->model().find(gone));
        // Only "kept" (100) is left under the parent; done tasks are hidden, so the parent goes too.
        QCOMPARE(field(parent, "progress"), 100);
        QVERIFY(!l->model().find(parent));
        QCOMPARE(field(top, "progress"), 50);
        QCOMPARE(l->SelectedTaskId(), sibling);
    }

    // Moves among siblings: the first cannot go up, the last cannot go down; after any move every shown
    // sibling's pos equals its index, and a hidden done sibling keeps its own.
    void movesAmongSiblings_data() {
        QTest::addColumn<int>("selected"); // index among the shown siblings
        QTest::addColumn<QString>("move");
        QTest::addColumn<QList<int>>("order"); // the new order, as indexes of the first order
        QTest::newRow("up on the first") << 0 << "up" << QList<int>{0, 1, 2, 3};
        QTest::newRow("down on the last") << 3 << "down" << QList<int>{0, 1, 2, 3};
        QTest::newRow("up") << 2 << "up" << QList<int>{0, 2, 1, 3};
        QTest::newRow("down") << 1 << "down" << QList<int>{0, 2, 1, 3};
        QTest::newRow("top") << 3 << "top" << QList<int>{3, 0, 1, 2};
        QTest::newRow("bottom") << 0 << "bottom" << QList<int>{1, 2, 3, 0};
    }
    void movesAmongSiblings() {
        QFETCH(int, selected);
        QFETCH(QString, move);
        QFETCH(QList<int>, order);
        const int parent = add(0, {"parent"});
        QList<int> ids;
        for (int i = 0; i < 4; ++i)
            ids << add(parent, {"s", 0, true, kAction, i * 10});
        const int hidden = add(parent, {"done", 100, true, kAction, 25});
        auto l = logic();
        QCOMPARE(childIds(*l, l->model().find(parent)), ids);
        l->Select(ids[selected]);
        if (move == QLatin1String("up"))
            l->MoveUp();
        else if (move == QLatin1String("down"))
            l->MoveDown();
        else if (move == QLatin1String("top"))
            l->MoveTop();
        else
            l->MoveBottom();
        QList<int> expected;
        for (int i : order)
            expected << ids[i];
        QCOMPARE(childIds(*l, l->model().find(parent)), expected);
        QCOMPARE(l->SelectedTaskId(), ids[selected]);
        if (order != QList<int>{0, 1, 2, 3})
            verifyPositions(*l, l->model().find(parent));
        QCOMPARE(field(hidden, "pos"), 25);
        // The stored order gives the same tree when it is loaded again.
        auto again = logic();
        if (order != QList<int>{0, 1, 2, 3})
            QCOMPARE(childIds(*again, again->model().find(parent)), expected);
    }

    // Drag and drop: a task never lands under itself or its own branch, neither onto a row nor below
    // the rows; dropped on another task it becomes that task's child and shows at once.
    void dragAndDrop() {
        TestSupport::RecordingPrompt prompt;
        const int a = add(0, {"a"});
        const int child = add(a, {"child"});
        const int grandchild = add(child, {"grandchild"});
        const int b = add(0, {"b", 0, true, kAction, 1});
        auto l = logic();
        QVERIFY(!l->CanDrop(a, a));
        QVERIFY(!l->CanDrop(a, grandchild));
        QVERIFY(l->CanDrop(grandchild, a));
        QVERIFY(l->CanDrop(a, 0));

        // Below the rows with the dragged task's own grandchild above the drop point: refused.
        l->DropBelow(child, grandchild);
        QCOMPARE(field(child, "parentid"), a);
        QCOMPARE(prompt.informations.size(), 1);
        QVERIFY(!l->store().SetParent(a, grandchild));
        QCOMPARE(field(a, "parentid"), 0);

        l->DropOn(child, b);
        QCOMPARE(field(child, "parentid"), b);
        QCOMPARE(l->model().find(child)->parent, l->model().find(b));
        QVERIFY(l->model().find(grandchild));
        QCOMPARE(l->SelectedTaskId(), child);
        verifyPositions(*l, l->model().find(b));

        // Below the rows: the task joins the parent of the row above (here the top level).
        l->DropBelow(grandchild, b);
        QCOMPARE(field(grandchild, "parentid"), 0);
        QCOMPARE(l->model().find(grandchild)->parent, l->model().root());
    }

    // The clipboard: a copy pasted on A lands under A only, a second paste does nothing; a cut task is
    // deleted for good when something else is copied after it.
    void clipboard() {
        const int a = add(0, {"a"});
        const int b = add(0, {"b", 0, true, kAction, 1});
        const int x = add(0, {"x", 0, true, kAction, 2});
        const int y = add(0, {"y", 0, true, kAction, 3});
        add(y, {"y child"});
        auto l = logic();
        l->Select(y);
        l->Copy();
        QCOMPARE(count(QStringLiteral("parentid=-1")), 1);
        l->Select(a);
        l->Paste();
        l->Select(b);
        l->Paste();
        QCOMPARE(count(QStringLiteral("parentid=%1").arg(a)), 1);
        QCOMPARE(count(QStringLiteral("parentid=%1").arg(b)), 0);
        QCOMPARE(count(QStringLiteral("parentid=-1")), 0);
        QCOMPARE(l->model().find(a)->children.size(), size_t(1));
        QCOMPARE(l->model().find(a)->children.front()->children.size(), size_t(1));

        l->Select(x);
        l->Cut();
        QVERIFY(!l->model().find(x));
        QCOMPARE(field(x, "parentid"), -1);
        l->Select(y);
        l->Copy();
        QCOMPARE(count(QStringLiteral("taskid=%1").arg(x)), 0);
        QCOMPARE(count(QStringLiteral("parentid=-1")), 1);
        QCOMPARE(text(l->store().ClipboardTask(), "title"), QStringLiteral("y"));
    }

    // A copy keeps title, due date, finish date, position, opened state, priority, type and note, starts
    // at progress 0 and is created now; its descendants are copied too, in one transaction.
    void copyKeepsFields() {
        const int src = add(0, {"source", 60, false, kProgress, 7});
        Db::Sql::exec(db(),
                      QStringLiteral("update task set duedate=?, fdate=?, priority=4, note='remember' where taskid=?"),
                      {QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 2, 1), QTime(12, 0)), src});
        add(add(src, {"child", 100}), {"grandchild"});
        TaskStore store(db(), [this] { return m_now; });
        const int copy = store.CopyTree(src, 0);
        QSqlQuery q = Db::Sql::select(db(),
                                      QStringLiteral("select title, duedate, fdate, pos, opened, priority, ttype, "
                                                     "note, progress, cdate from task where taskid=?"),
                                      {copy});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("source"));
        QCOMPARE(q.value(1).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        QCOMPARE(q.value(2).toDateTime(), QDateTime(QDate(2024, 2, 1), QTime(12, 0)));
        QCOMPARE(q.value(3).toInt(), 7);
        QCOMPARE(q.value(4).toString(), QStringLiteral("0"));
        QCOMPARE(q.value(5).toInt(), 4);
        QCOMPARE(q.value(6).toInt(), 1);
        QCOMPARE(q.value(7).toString(), QStringLiteral("remember"));
        QCOMPARE(q.value(8).toInt(), 0);
        QCOMPARE(q.value(9).toDateTime(), m_now);
        const QList<int> kids = store.ChildIds(copy);
        QCOMPARE(kids.size(), 1);
        QCOMPARE(text(kids[0], "title"), QStringLiteral("child"));
        QCOMPARE(field(kids[0], "progress"), 0);
        QCOMPARE(store.ChildIds(kids[0]).size(), 1);
        // Into its own branch: refused, nothing written.
        const int before = count(QStringLiteral("1=1"));
        QCOMPARE(store.CopyTree(src, store.ChildIds(src).first()), 0);
        QCOMPARE(count(QStringLiteral("1=1")), before);
        // Inside an outer transaction that is rolled back, nothing of the copy stays.
        {
            Db::Transaction outer(db());
            store.CopyTree(src, 0);
            outer.rollback();
        }
        QCOMPARE(count(QStringLiteral("1=1")), before);
    }

    // Find in a closed branch opens the ancestors and selects the task; Find Next past the last match
    // shows nothing, the one after says "End of search". "%" in the text is no wildcard.
    void findOpensBranches() {
        TestSupport::RecordingPrompt prompt;
        const int top = add(0, {"top", 0, false});
        const int mid = add(top, {"mid", 0, false});
        const int target = add(mid, {"call the Plumber"});
        add(0, {"other"});
        auto l = logic();
        QVERIFY(!l->model().find(target));
        QVERIFY(!l->FindNext()); // no search yet: the page asks for the text
        l->Find(QStringLiteral("plumber"));
        QCOMPARE(prompt.informations, QStringList{QStringLiteral("Nothing found")}); // letter case counts
        l->Find(QStringLiteral("Plumber"));
        QCOMPARE(l->SelectedTaskId(), target);
        QCOMPARE(text(top, "opened"), QStringLiteral("1"));
        QCOMPARE(text(mid, "opened"), QStringLiteral("1"));
        QVERIFY(l->model().find(target));
        QVERIFY(l->FindNext());
        QCOMPARE(l->SelectedTaskId(), target);
        QCOMPARE(prompt.informations.size(), 1);
        QVERIFY(l->FindNext());
        QCOMPARE(prompt.informations.last(), QStringLiteral("End of search"));

        add(0, {"50% off"});
        add(0, {"500 offers"});
        QCOMPARE(l->store().Find(QStringLiteral("50%"), false).size(), 1);
    }

    // Adding: a child goes under the selected task at the end of its children with the shown task's
    // priority; a brother beside it; a closed parent is opened so the new task shows among all.
    void addTasks() {
        const int a = add(0, {"a"});
        Db::Sql::exec(db(), QStringLiteral("update task set priority=4 where taskid=?"), {a});
        const int closed = add(0, {"closed", 0, false, kAction, 1});
        const int hiddenChild = add(closed, {"old child"});
        auto l = logic();
        l->Select(a);
        const int child = l->AddTask(true);
        QCOMPARE(field(child, "parentid"), a);
        QCOMPARE(field(child, "priority"), 4);
        QCOMPARE(field(child, "pos"), 0);
        QCOMPARE(text(child, "title"), QStringLiteral("-"));
        QCOMPARE(value(db(), QStringLiteral("select cdate from task where taskid=?"), {child}).toDateTime(), m_now);
        QCOMPARE(l->SelectedTaskId(), child);
        const int brother = l->AddTask(false);
        QCOMPARE(field(brother, "parentid"), a);
        QCOMPARE(field(brother, "pos"), 1);
        QCOMPARE(childIds(*l, l->model().find(a)), (QList<int>{child, brother}));

        l->Select(closed);
        const int another = l->AddTask(true);
        QCOMPARE(text(closed, "opened"), QStringLiteral("1"));
        QCOMPARE(childIds(*l, l->model().find(closed)), (QList<int>{hiddenChild, another}));

        l->Select(0);
        const int topLevel = l->AddTask(false);
        QCOMPARE(field(topLevel, "parentid"), 0);
        QCOMPARE(field(topLevel, "priority"), kDefaultPriority);
    }

    // Handing a priority down reaches every descendant, not the task's siblings.
    void populatePriority() {
        const int a = add(0, {"a"});
        const int c = add(a, {"c", 0, false});
        const int g = add(c, {"g"});
        const int other = add(0, {"other"});
        Db::Sql::exec(db(), QStringLiteral("update task set priority=0 where taskid=?"), {a});
        auto l = logic();
        l->Select(a);
        l->PopulatePriority();
        QCOMPARE(field(c, "priority"), 0);
        QCOMPARE(field(g, "priority"), 0);
        QCOMPARE(field(other, "priority"), kDefaultPriority);
        QVERIFY(l->model().find(c)->text.startsWith(QStringLiteral("[1]")));
    }

    // The remembered position selects that node again; the first node below 1 or past the end.
    void selectByPosition() {
        const int a = add(0, {"a"});
        const int a1 = add(a, {"a1"});
        const int b = add(0, {"b", 0, true, kAction, 1});
        auto l = logic();
        l->SelectAbsolute(1);
        QCOMPARE(l->SelectedTaskId(), a1);
        QCOMPARE(l->SelectedAbsoluteIndex(), 1);
        l->SelectAbsolute(2);
        QCOMPARE(l->SelectedTaskId(), b);
        l->SelectAbsolute(0);
        QCOMPARE(l->SelectedTaskId(), a);
        l->SelectAbsolute(99);
        QCOMPARE(l->SelectedTaskId(), a);
        Db::Sql::exec(db(), QStringLiteral("delete from task"));
        l->LoadTree();
        l->SelectAbsolute(0);
        QCOMPARE(l->SelectedTaskId(), 0);
        QVERIFY(!l->Shown());
    }
};

QTEST_GUILESS_MAIN(TestTasksLogic)
#include "tst_taskslogic.moc"
