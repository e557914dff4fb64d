/*
 * Exercises the set-up list pages' logic and their location and console helpers without showing
 * widgets. PageList builds a page's list and ListPageLogic the same way the page does. Answers
 * stands in for the delete confirmation: it records each question and its kind, and answers as
 * told. ScopedStatusBar swaps in a NullStatusBar, so the text the code writes to the status bar
 * can be read back. Each test makes its own TemplateCopy, so rows inserted in one test never reach
 * another. The tests cover column defaults of new rows and the delete rules per page. They also
 * cover the workstation name lock, how chosen locations feed stock movements, location list order,
 * the SQL console's statement-by-statement run, and the client-type picker's return rule.
 */
#include "backoffice/inventory/InvChange.h"
#include "backoffice/setup/ChooseClientType.h"
#include "backoffice/setup/CurrentLocations.h"
#include "backoffice/setup/SQLConsole.h"
#include "backoffice/setup/SetupLists.h"
#include "core/db/Sql.h"
#include "core/services/StatusBar.h"
#include "core/state/LogOnState.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QtTest>

using BackOffice::DeleteQuestion;
using BackOffice::ListPageLogic;
using Db::Sql::exec;
using Db::Sql::value;
using SetupLists::Page;

namespace {

// Runs an insert that has a returning clause and reads the returned column named key; the tests
// pass it upper-cased, as in "CLIENTTYPEID". A missing or non-numeric value converts to 0.
int insertRow(Db::Database& db, const QString& sql, const QString& key, const Db::Params& params = {}) {
    return Db::Sql::insertReturning(db, sql, params, key).toInt();
}

// A list page's list and commands as the page builds them.
struct PageList {
    // list is declared before logic, so it is built first and logic can bind to its data. Swapping
    // the two fields would hand logic the data of an unbuilt list. SetUpLogic must run before
    // Open.
    PageList(Db::Database& db, Page page) : list(SetupLists::MakeList(db, page)), logic(list->data) {
        SetupLists::SetUpLogic(logic, page);
        logic.Open();
    }
    Db::DataSet& data() { return list->data; }
    std::unique_ptr<BackOffice::OwnedList> list;
    ListPageLogic logic;
};

// Records the delete questions and answers them as told.
struct Answers {
    // Defaults to yes, so Delete proceeds unless a test sets it to false.
    bool answer = true;
    QStringList asked;
    QList<DeleteQuestion> kinds;
    // The returned function captures this, so the Answers object must outlive every Delete call
    // that uses it; each call appends to both lists before answering.
    ListPageLogic::Confirm confirm() {
        return [this](const QString& q, DeleteQuestion k) {
            asked << q;
            kinds << k;
            return answer;
        };
    }
};

class ScopedStatusBar {
public:
    // Installs the null bar and keeps whatever was installed before, which the destructor puts
    // back.
    ScopedStatusBar() : m_previous(Services::SetStatusBar(&bar)) {}
    ~ScopedStatusBar() { Services::SetStatusBar(m_previous); }
    // Public, so tests can preset and read the worker text the code under test writes.
    Services::NullStatusBar bar;

private:
    Services::IStatusBar* m_previous;
};

} // namespace

class TestSetupLists : public QObject {
    Q_OBJECT
private slots:
    // New rows take their table's defaults; only the name is typed. Columns the schema requires
    // (the tax flags, calccom, templatetype) would otherwise refuse the row.
    void newRowsTakeTheirDefaults_data() {
        // Each row gives a page, a select of the new row's columns by key, and the values expected
        // in column order.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("check"); // select of the new row's columns by key
        QTest::addColumn<QVariantList>("expected");
        // The expected values are compared as trimmed strings, so 1 and "1" match alike and any
        // trailing padding is ignored.
        QTest::newRow("order type") << int(Page::OrderTypes)
                                    << "select chargetips, calctax, calctax2, calctax3, calctax4, calctax5, calctax6 "
                                       "from ordertype where ordertypeid = ?"
                                    << QVariantList{"1", "1", "1", "1", "1", "1", "1"};
        QTest::newRow("client type") << int(Page::ClientTypes)
                                     << "select calccom from clienttype where clienttypeid = ?" << QVariantList{"0"};
        QTest::newRow("sales location") << int(Page::SalesLocations)
                                        << "select stocklocid from salesloc where saleslocid = ?" << QVariantList{1};
        QTest::newRow("template") << int(Page::Templates) << "select templatetype from template where templateid = ?"
                                  << QVariantList{0};
        QTest::newRow("order tag") << int(Page::OrderTags) << "select name from ordertag where ordertagid = ?"
                                   << QVariantList{"typed"};
        QTest::newRow("client activity") << int(Page::ClientActivities)
                                         << "select name from clientact where clientactid = ?" << QVariantList{"typed"};
        QTest::newRow("stock location") << int(Page::StockLocations) << "select name from stockloc where stocklocid = ?"
                                        << QVariantList{"typed"};
    }
    void newRowsTakeTheirDefaults() {
        QFETCH(int, page);
        QFETCH(QString, check);
        QFETCH(QVariantList, expected);
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        TestSupport::RecordingPrompt prompt;
        PageList p(t.db(), Page(page));
        // Only NAME is set between New and Save; every other column must come from the table's
        // defaults.
        QVERIFY(p.logic.New());
        QVERIFY(p.data().setValue(QStringLiteral("NAME"), QStringLiteral("typed")));
        QVERIFY(p.logic.Save());
        // Any error the save showed is joined into the failure text.
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
        // The key the list holds after Save is the new row's key; a value above 0 shows it was
        // filled in.
        const int key = p.data().keyValue().toInt();
        QVERIFY(key > 0);
        QSqlQuery q = Db::Sql::select(t.db(), check, {key});
        QVERIFY(q.next());
        // Columns are read by position, so the select's column order must match the expected list.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(q.value(i).toString().trimmed(), expected[i].toString());
    }

    void clientTypeInUseStaysAndTheQuestionDecides() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        auto& db = t.db();
        TestSupport::RecordingPrompt prompt;
        // The first type gets a client below, so its delete must fail on the foreign key; the
        // second stays unused.
        const int used = insertRow(db,
                                   QStringLiteral("insert into clienttype (name, calccom) values ('Retail', '0') "
                                                  "returning clienttypeid"),
                                   QStringLiteral("CLIENTTYPEID"));
        const int spare = insertRow(db,
                                    QStringLiteral("insert into clienttype (name, calccom) values ('Spare', '0') "
                                                   "returning clienttypeid"),
                                    QStringLiteral("CLIENTTYPEID"));
        exec(db, QStringLiteral("insert into client (fname, clienttypeid) values ('Ann', ?)"), {used});
        PageList p(db, Page::ClientTypes);
        Answers answers;

        QVERIFY(p.data().locateKey(used));
        // A Yes answer does not guarantee a delete: the database refuses, Delete returns false,
        // and the question was asked once, naming the row.
        QVERIFY(!p.logic.Delete(answers.confirm()));
        QCOMPARE(answers.asked, QStringList{QStringLiteral("Are you sure you want to delete Retail?")});
        QCOMPARE(answers.kinds.value(0), DeleteQuestion::YesNo);
        QCOMPARE(prompt.errors.size(), 1); // the database's foreign-key message, once
        QVERIFY2(prompt.errors[0].contains(QLatin1String("FK_CLIENT_CLIENTTYPEID"), Qt::CaseInsensitive),
                 qPrintable(prompt.errors[0]));
        // The refused row remains in the table and the list stays on it.
        QVERIFY(value(db, QStringLiteral("select 1 from clienttype where clienttypeid = ?"), {used}).isValid());
        QVERIFY(p.data().locateKey(used)); // still listed

        QVERIFY(p.data().locateKey(spare));
        answers.answer = false;
        // With a No answer, Delete returns false and the unused row stays.
        QVERIFY(!p.logic.Delete(answers.confirm()));
        QVERIFY(value(db, QStringLiteral("select 1 from clienttype where clienttypeid = ?"), {spare}).isValid());
        answers.answer = true;
        QVERIFY(p.logic.Delete(answers.confirm()));
        QVERIFY(!value(db, QStringLiteral("select 1 from clienttype where clienttypeid = ?"), {spare}).isValid());
        // The successful delete adds no error, so the count is still the one from the refused
        // delete.
        QCOMPARE(prompt.errors.size(), 1);
    }

    void locationsGoWithoutAQuestionAndTakeTheirItemRows() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        auto& db = t.db();
        TestSupport::RecordingPrompt prompt;
        const int loc = insertRow(db,
                                  QStringLiteral("insert into salesloc (name, stocklocid) values ('Bar', 1) "
                                                 "returning saleslocid"),
                                  QStringLiteral("SALESLOCID"));
        const int item = insertRow(db,
                                   QStringLiteral("insert into item (name, code) values ('Tea', 'T1') "
                                                  "returning itemid"),
                                   QStringLiteral("ITEMID"));
        // The item row ties the sales location to an item, so the delete below must also remove
        // this link row.
        exec(db, QStringLiteral("insert into itemsalesloc (itemid, saleslocid) values (?, ?)"), {item, loc});
        PageList p(db, Page::SalesLocations);
        Answers answers;
        QVERIFY(p.data().locateKey(loc));
        QVERIFY2(p.logic.Delete(answers.confirm()), qPrintable(prompt.errors.join('|')));
        // Sales locations are deleted without asking anything.
        QVERIFY(answers.asked.isEmpty());
        QCOMPARE(value(db, QStringLiteral("select count(*) from itemsalesloc where saleslocid = ?"), {loc}).toInt(), 0);

        // Templates: the OK-only question; the body typed before it is saved first.
        const int tpl = insertRow(db,
                                  QStringLiteral("insert into template (name, body, templatetype) values "
                                                 "('Bill', 'x', 9) returning templateid"),
                                  QStringLiteral("TEMPLATEID"));
        PageList tp(db, Page::Templates);
        QVERIFY(tp.data().locateKey(tpl));
        answers.answer = false;
        // Templates ask the OK-only kind of question, and a false answer still stops the delete.
        QVERIFY(!tp.logic.Delete(answers.confirm()));
        QCOMPARE(answers.asked.value(0), QStringLiteral("Are you sure you want to delete this template?"));
        QCOMPARE(answers.kinds.value(0), DeleteQuestion::OkOnly);
        answers.answer = true;
        QVERIFY(tp.logic.Delete(answers.confirm()));
        QVERIFY(!value(db, QStringLiteral("select 1 from template where templateid = ?"), {tpl}).isValid());

        // Workstation rows belong to the log-on: their name stays, code and sales location change.
        exec(db, QStringLiteral("insert into workstation (name) values ('till-1')"));
        PageList ws(db, Page::Workstations);
        QVERIFY(ws.data().locate(QStringLiteral("NAME"), QStringLiteral("till-1")));
        QVERIFY(ws.logic.Edit());
        // NAME refuses a new value on workstation rows, while CODE takes one and saves.
        QVERIFY(!ws.data().setValue(QStringLiteral("NAME"), QStringLiteral("other")));
        QVERIFY(ws.data().setValue(QStringLiteral("CODE"), QStringLiteral("T1")));
        QVERIFY(ws.logic.Save());
        QCOMPARE(value(db, QStringLiteral("select code from workstation where name = 'till-1'")).toString(),
                 QStringLiteral("T1"));

        // An empty list asks nothing and deletes nothing.
        PageList tags(db, Page::OrderTags);
        // The rows are removed after the list is open, so refresh is needed for the list to see
        // the empty table.
        exec(db, QStringLiteral("delete from ordertag"));
        tags.data().refresh();
        answers.asked.clear();
        // On an empty list Delete returns false without calling the confirmation.
        QVERIFY(!tags.logic.Delete(answers.confirm()));
        QVERIFY(answers.asked.isEmpty());
        QVERIFY(!tags.logic.HasRows());
    }

    // Set Current changes the running locations only; the dialog's Choose also writes the status bar,
    // and the next stock movement goes to the chosen stock location.
    void chosenLocationsFeedTheNextStockMovement() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        auto& db = t.db();
        // The log-on state is restored at the end, since the location ids set below are global.
        POSUtils::ScopedLogOn logOn;
        POSUtils::LogOn().CurrentWorkerLogin = QStringLiteral("ann");
        ScopedStatusBar status;
        status.bar.WorkerText = QStringLiteral("before");
        const int stock2 =
            insertRow(db, QStringLiteral("insert into stockloc (name) values ('Cellar') returning stocklocid"),
                      QStringLiteral("STOCKLOCID"));
        const int sales = insertRow(db,
                                    QStringLiteral("insert into salesloc (name, stocklocid) values ('Terrace', ?) "
                                                   "returning saleslocid"),
                                    QStringLiteral("SALESLOCID"), {stock2});
        PageList p(db, Page::SalesLocations);
        QVERIFY(p.data().locateKey(sales));
        // Setting the current sales location also takes that location's stock location, stock2. It
        // leaves the status bar text alone and writes nothing to the workstation table.
        QVERIFY(SetupLists::SetCurrentSalesLocation(p.data()));
        QCOMPARE(POSUtils::LogOn().SalesLocationId, sales);
        QCOMPARE(POSUtils::LogOn().StockLocationId, stock2);
        QCOMPARE(status.bar.WorkerText, QStringLiteral("before"));
        QVERIFY(
            !value(db, QStringLiteral("select saleslocid from workstation where saleslocid = ?"), {sales}).isValid());

        Inventory::TInvChange engine(db);
        const int item = 9001;
        // The new stock movement takes the running stock location, so its invchange row lands on
        // stock2.
        engine.AddInvChange(item, Inventory::InvChangeType::StockEntry, 5, 0, 2.0, QString(), QDateTime());
        QCOMPARE(value(db, QStringLiteral("select stocklocid from invchange where itemid = ?"), {item}).toInt(),
                 stock2);

        // The dialog's choice: back to Main for stock; no sales location chosen keeps the running one.
        const QList<CurrentLocations::Location> stocks = CurrentLocations::StockLocations(db, false);
        // The stock list is searched for id 1, which the test later expects as StockLocationId and
        // which the location-list test shows under the name Main.
        const auto main = std::find_if(stocks.begin(), stocks.end(), [](const auto& l) { return l.id == 1; });
        QVERIFY(main != stocks.end());
        // With no sales location chosen, the running one stays, and the status text is built with
        // an empty sales name.
        CurrentLocations::ApplyChoice(std::nullopt, *main);
        QCOMPARE(POSUtils::LogOn().SalesLocationId, sales);
        QCOMPARE(POSUtils::LogOn().StockLocationId, 1);
        QCOMPARE(status.bar.WorkerText, POSUtils::LocationsStatusText(QStringLiteral("ann"), QString(), main->name));
        // On-hand quantity follows the running stock location: 0 at Main, then 5 once Cellar is
        // chosen again.
        QCOMPARE(engine.OnHandQty(item), 0.0);
        CurrentLocations::ApplyChoice(CurrentLocations::Location{sales, QStringLiteral("Terrace")},
                                      CurrentLocations::Location{stock2, QStringLiteral("Cellar")});
        QCOMPARE(engine.OnHandQty(item), 5.0);
        // The status text joins the worker login, sales name and stock name in this fixed form.
        QCOMPARE(status.bar.WorkerText, QStringLiteral("ann, sales: Terrace, stock: Cellar"));
        // No stock location selected keeps the running one.
        CurrentLocations::ApplyChoice(std::nullopt, std::nullopt);
        QCOMPARE(POSUtils::LogOn().StockLocationId, stock2);
    }

    void locationListsAreByNameWithTheAllEntryAsked() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        auto& db = t.db();
        // Zed is inserted before Alpha, so name order shows up as a change from insertion order.
        exec(db, QStringLiteral("delete from salesloc"));
        exec(db, QStringLiteral("insert into salesloc (name, stocklocid) values ('Zed', 1)"));
        exec(db, QStringLiteral("insert into salesloc (name, stocklocid) values ('Alpha', 1)"));
        QStringList names;
        for (const auto& l : CurrentLocations::SalesLocations(db, true))
            names << QStringLiteral("%1=%2").arg(l.name).arg(l.id == 0 ? 0 : 1);
        QCOMPARE(names, (QStringList{"All sales locations=0", "Alpha=1", "Zed=1"}));
        // Passing true puts an All entry first; passing false starts the list at Main.
        QCOMPARE(CurrentLocations::StockLocations(db, true).value(0).name, QStringLiteral("All stock locations"));
        QCOMPARE(CurrentLocations::StockLocations(db, false).value(0).name, QStringLiteral("Main"));
    }

    // Each statement commits as it runs: the first insert stays when the second statement fails.
    void consoleRunsStatementsOneByOne() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        auto& db = t.db();
        SQLConsole::Outcome r =
            SQLConsole::Execute(db, QStringLiteral("insert into ordertag (name) values ('kept');\n"
                                                   "insert into nosuchtable (x) values (1);\n"
                                                   "insert into ordertag (name) values ('never');"));
        // Execute stops at the failing statement. The first insert is kept and the third never
        // runs; the message starts with a fixed prefix and names the failing table.
        QVERIFY(!r.ok);
        QVERIFY2(r.message.startsWith(QLatin1String("Error in code execution:\n")), qPrintable(r.message));
        QVERIFY2(r.message.contains(QLatin1String("NOSUCHTABLE"), Qt::CaseInsensitive), qPrintable(r.message));
        QCOMPARE(value(db, QStringLiteral("select count(*) from ordertag where name = 'kept'")).toInt(), 1);
        QCOMPARE(value(db, QStringLiteral("select count(*) from ordertag where name = 'never'")).toInt(), 0);

        // SET TERM switches the statement terminator to ^ and back, so the update ends at ^ and
        // runs as one statement.
        r = SQLConsole::Execute(db,
                                QStringLiteral("SET TERM ^ ;\nupdate ordertag set name = 'done' where name = 'kept'^\n"
                                               "SET TERM ; ^"));
        QVERIFY(r.ok);
        QCOMPARE(r.message, QStringLiteral("Done!"));
        QCOMPARE(value(db, QStringLiteral("select count(*) from ordertag where name = 'done'")).toInt(), 1);
    }

    void clientTypePickerReturnRule_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("idAfter");
        // id starts at 7 in every row. A confirmed choice of 3 returns true and stores 3.
        // Confirming with 0 returns false, but 0 is still stored. Cancelling returns false and
        // leaves 7.
        QTest::newRow("chosen type") << true << 3 << true << 3;
        QTest::newRow("confirmed without a type") << true << 0 << false << 0;
        QTest::newRow("cancelled") << false << 3 << false << 7;
    }
    void clientTypePickerReturnRule() {
        QFETCH(bool, confirmed);
        QFETCH(int, chosen);
        QFETCH(bool, result);
        QFETCH(int, idAfter);
        int id = 7;
        QCOMPARE(ChooseClientType::ApplyChoice(confirmed, chosen, id), result);
        QCOMPARE(id, idAfter);
    }
};

// No widgets are shown, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSetupLists)
#include "tst_setuplists.moc"
