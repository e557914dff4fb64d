/*
 * Tests the back-office table list: adding and renaming table codes through the editor dialog,
 * deleting rows from the list page, and opening that page through the page registry. Each test
 * gets a fresh BackOfficeDesk from init with rtable emptied. Dialog tests set
 * Table_Editor::EditorHook to a lambda that gets the shown dialog and drives it by typing and
 * clicking. They then call Table_Editor::EditTable and check its result, the messages
 * RecordingPrompt caught and the rows read back by codes().
 */
#include "backoffice/tables/Tables.h"
#include "backoffice/tables/TablesForm.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageRegistry.h"

#include <QLineEdit>
#include <QtTest>

class TestTables : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::BackOfficeDesk> m_desk;
    // Every helper and check goes through the desk's data module connection, so direct SQL and the
    // page see the same database.
    Db::Database& db() { return m_desk->dm.co(); }
    // The shared list that the dialog and the page move; tests read its open state and current
    // row.
    Db::DataSet& tables() { return m_desk->dm.qryTables; }
    // Ordered by tableid, which is insertion order, so a renamed code keeps its place in the
    // result.
    QStringList codes() {
        QStringList list;
        QSqlQuery q = Db::Sql::select(db(), QStringLiteral("select code from rtable order by tableid"));
        while (q.next())
            list << q.value(0).toString();
        return list;
    }
    // Inserts directly, without the dialog's uniqueness check, and returns the new tableid.
    int addTable(const QString& code) {
        return Db::Sql::insertReturning(db(), QStringLiteral("insert into rtable (code) values (?) returning tableid"),
                                        {code}, QStringLiteral("TABLEID"))
            .toInt();
    }

private slots:
    void init() {
        m_desk = std::make_unique<TestSupport::BackOfficeDesk>();
        QVERIFY2(m_desk->ok(), qPrintable(m_desk->error()));
        // Every test starts with no tables, so codes() lists only what the test itself adds.
        Db::Sql::exec(db(), QStringLiteral("delete from rtable"));
    }
    void cleanup() {
        // The hook is cleared before the desk goes, so a lambda capturing a finished test's locals
        // is not left behind for the next test.
        Table_Editor::EditorHook() = {};
        m_desk.reset();
    }

    // Adding: OK only with a code; a code another table has shows the message and the dialog stays
    // (Cancel then adds nothing); a new code is added and the list stands on it. The dialog's place is
    // kept in "frmTable_Editor".
    void addKeepsCodesUnique() {
        TestSupport::RecordingPrompt prompt;
        addTable(QStringLiteral("12"));
        QStringList steps;
        // The hook runs while EditTable shows the dialog; steps records what the dialog did at
        // each stage.
        Table_Editor::EditorHook() = [&](TfrmTable_Editor& d) {
            steps << d.windowTitle();
            // The expected steps hold no "enabled", so OK must start disabled while the code is
            // empty.
            if (d.btnOK->isEnabled())
                steps << QStringLiteral("enabled");
            d.edtCode->setText(QStringLiteral("12"));
            // "12" already exists: the click shows the duplicate message and the dialog must stay
            // visible.
            d.btnOK->click();
            if (d.isVisible())
                steps << QStringLiteral("stays");
            d.edtCode->setText(QString());
            if (!d.btnOK->isEnabled())
                steps << QStringLiteral("disabled");
            // Cancel closes the dialog, so EditTable returns false and nothing is written.
            d.btnCancel->click();
        };
        // First argument false with no id: add mode.
        QVERIFY(!Table_Editor::EditTable(false, QVariant()));
        QCOMPARE(steps, (QStringList{Tables::AddCaption(), QStringLiteral("stays"), QStringLiteral("disabled")}));
        QCOMPARE(prompt.informations.size(), 1);
        QCOMPARE(prompt.informations.first(), Tables::DuplicateCodeMessage());
        QCOMPARE(codes(), QStringList{QStringLiteral("12")});

        Table_Editor::EditorHook() = [&](TfrmTable_Editor& d) {
            d.edtCode->setText(QStringLiteral("14"));
            d.btnOK->click();
        };
        // A new code makes EditTable return true after the insert.
        QVERIFY(Table_Editor::EditTable(false, QVariant()));
        QCOMPARE(codes(), (QStringList{QStringLiteral("12"), QStringLiteral("14")}));
        QVERIFY(tables().isOpen());
        // The list is open and positioned on the row just added.
        QCOMPARE(tables().value(QStringLiteral("code")).toString(), QStringLiteral("14"));
        // The dialog's place was written to this section of the config ini.
        QVERIFY(POSUtils::ConfigIni()->SectionExists(QStringLiteral("frmTable_Editor")));
        QVERIFY(prompt.errors.isEmpty());
    }

    // Renaming writes a changed code only, and looks for no other table with it.
    void renameWritesTheTypedCode() {
        TestSupport::RecordingPrompt prompt;
        const int twelve = addTable(QStringLiteral("12"));
        const int a2 = addTable(QStringLiteral("A2"));
        tables().open();
        QVERIFY(tables().locateKey(twelve));
        QString shown;
        Table_Editor::EditorHook() = [&](TfrmTable_Editor& d) {
            shown = d.edtCode->text();
            // OK on the unchanged code: EditTable returns false below, so nothing is written.
            d.btnOK->click(); // the same code
        };
        QVERIFY(!Table_Editor::EditTable(true, twelve));
        QCOMPARE(shown, QStringLiteral("12"));
        Table_Editor::EditorHook() = [&](TfrmTable_Editor& d) {
            d.edtCode->setText(QStringLiteral("A1"));
            d.btnOK->click();
        };
        // Edit mode on the table with id twelve: the typed "A1" replaces "12".
        QVERIFY(Table_Editor::EditTable(true, twelve));
        QCOMPARE(codes(), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
        // RenameTable itself does no duplicate check, so two tables end up with "A1".
        QVERIFY(Tables::RenameTable(db(), a2, QStringLiteral("A2"), QStringLiteral("A1")));
        QCOMPARE(codes(), (QStringList{QStringLiteral("A1"), QStringLiteral("A1")}));
        QVERIFY(prompt.errors.isEmpty());
        QVERIFY(prompt.informations.isEmpty());
    }

    // Delete asks "Delete table "<code>"?", stays on the same row number, and Edit and Delete go off
    // with the last table; orders keep their table id.
    void deleteKeepsTheRowPosition() {
        TestSupport::RecordingPrompt prompt;
        for (const char* code : {"A", "B", "C"})
            addTable(QLatin1String(code));
        const int b = Db::Sql::value(db(), QStringLiteral("select tableid from rtable where code='B'")).toInt();
        // An open order that points at table B, to show that deleting B leaves it alone.
        Db::Sql::exec(db(), QStringLiteral("insert into sorder (tableid, status) values (?, 0)"), {b});
        TfrmTables page(m_desk->dm);
        QStringList asked;
        // Replaces the confirmation question; answering true each time lets every delete go ahead.
        page.SetAsk([&](const QString& q) {
            asked << q;
            return true;
        });
        page.show();
        QVERIFY(page.btnDelete->isEnabled());
        // Row 1 is B, as the asked question below shows.
        QVERIFY(tables().moveTo(1));
        page.DeleteClick();
        QCOMPARE(asked, QStringList{QStringLiteral("Delete table \"B\"?")});
        // After B goes, the list stays on row number 1, which now holds C.
        QCOMPARE(tables().currentRow(), 1);
        QCOMPARE(tables().value(QStringLiteral("code")).toString(), QStringLiteral("C"));
        // C is on the last row, so after its delete the list lands on A.
        page.DeleteClick();
        QCOMPARE(tables().value(QStringLiteral("code")).toString(), QStringLiteral("A"));
        QVERIFY(page.btnDelete->isEnabled());
        page.DeleteClick();
        QVERIFY(codes().isEmpty());
        QVERIFY(!page.btnEdit->isEnabled());
        QVERIFY(!page.btnDelete->isEnabled());
        // The order still holds B's old id after B was deleted.
        QCOMPARE(Db::Sql::value(db(), QStringLiteral("select tableid from sorder")).toInt(), b);
        QVERIFY(prompt.errors.isEmpty());
    }

    // The page over the shared list: Add through the dialog turns Edit and Delete on; leaving the page
    // closes the list; the window's close command is ignored.
    void thePageAddsAndClosesTheSharedList() {
        TestSupport::RecordingPrompt prompt;
        // The page must be registered before OpenPage can build it instead of a placeholder.
        TablesPage::RegisterPage();
        QWidget* w = PageRegistry::OpenPage(QStringLiteral("Tables"), QStringLiteral("Tables"), 14);
        QVERIFY(w && !PageRegistry::IsPlaceholder(w));
        QCOMPARE(w->objectName(), QStringLiteral("frmTables"));
        auto* page = qobject_cast<TfrmTables*>(w);
        QVERIFY(page && !page->btnEdit->isEnabled());
        Table_Editor::EditorHook() = [&](TfrmTable_Editor& d) {
            d.edtCode->setText(QStringLiteral("T1"));
            d.btnOK->click();
        };
        // NewClick opens the add dialog, which the hook fills with "T1".
        page->NewClick();
        QVERIFY(page->btnEdit->isEnabled());
        QCOMPARE(page->grdList->model()->data(page->grdList->model()->index(0, 0)).toString(), QStringLiteral("T1"));
        TestSupport::SaveScreenshot(page, QStringLiteral("tables"));
        // close() returns false: the page ignores the window's close command.
        QVERIFY(!page->close());
        // Hiding the page is what closes the shared list.
        page->hide();
        QVERIFY(!tables().isOpen());
        delete w;
        // The page was deleted by hand, and the registry forgets its pages before the next test.
        PageRegistry::ForgetPages();
        QVERIFY(prompt.errors.isEmpty());
    }
};

// QTEST_MAIN creates a full application object, needed for the widgets shown here.
QTEST_MAIN(TestTables)
#include "tst_tables.moc"
