// The hidden service commands on a copy of the template database: order renumbering after a backup
// in one transaction, the preset order number, and the clean-up that empties the sales tables in one
// transaction; all of it for a logged-on administrator only.
#include "app/service/ServiceCommands.h"

#include "core/db/Sql.h"
#include "core/services/Backup.h"
#include "core/state/LogOnState.h"
#include "support/ShopFixture.h"
#include "support/TestDb.h"

#include <QtTest>

namespace {

// Records every call made through the service UI. Ask takes its answers from the front of the
// list. InputText also adds "input" to asked, so an empty asked list means no prompt of either
// kind was shown.
class FakeUi : public ServiceCmds::IServiceUi {
public:
    QList<bool> answers; // Ask answers in order; no when they run out
    QString input;
    bool inputOk = true;
    QStringList asked, infos, errors, statuses;
    int events = 0;
    bool Ask(const QString& question) override {
        asked << question;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    // The text is written even when inputOk is false, which models a Cancel with text typed into
    // the field.
    bool InputText(const QString&, const QString&, QString* text) override {
        asked << QStringLiteral("input");
        *text = input;
        return inputOk;
    }
    void Information(const QString& text) override { infos << text; }
    void Error(const QString& text) override { errors << text; }
    void SetStatus(const QString& text) override { statuses << text; }
    void ProcessEvents() override { ++events; }
};

// Records the openFolder flag of each backup request and returns the preset result.
class FakeBackup : public Services::IBackup {
public:
    bool result = true;
    QList<bool> calls;
    bool BackupData(bool openFolder) override {
        calls << openFolder;
        return result;
    }
};

// The message a successful renumbering or clean-up shows.
const QString kDone = QStringLiteral("Done! Close the program and start it again.");

// Sets the global log-on flags. Callers do this inside a ScopedLogOn.
void logOnAs(bool admin) {
    POSUtils::LogOn().LoggedIn = true;
    POSUtils::LogOn().IsAdmin = admin;
}

} // namespace

class TestServiceCommands : public QObject {
    Q_OBJECT

    QList<int> numbers(Db::Database& db) {
        // Orders are read in orderid order, which is the insertion order, so positions match the
        // list ordersNumbered was given.
        QList<int> result;
        QSqlQuery q = Db::Sql::select(db, QStringLiteral("select orderno from sorder order by orderid"));
        while (q.next())
            result << q.value(0).toInt();
        return result;
    }
    // Inserts one order per number, with the same type, status and part count each time. The ids
    // are returned in the order of the numbers.
    QList<int> ordersNumbered(Db::Database& db, const QList<int>& nos) {
        QList<int> ids;
        for (int no : nos)
            ids << Db::Sql::insertReturning(
                       db,
                       QStringLiteral("insert into sorder (orderno, ordertype, status, partscount) "
                                      "values (?, 1, 0, 1) returning orderid"),
                       {no}, QStringLiteral("ORDERID"))
                       .toInt();
        return ids;
    }

private slots:
    void renumber_data() {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("listVisible");
        QTest::addColumn<int>("selectedIndex");
        QTest::addColumn<QList<int>>("expected");
        // Orders numbered 5, 9, 12 (and a quote 3 in between: one sequence whatever the type).
        QTest::newRow("keep the first number") << QList<int>{true, false} << false << 0 << QList<int>{5, 6, 7, 8};
        // Two yeses: numbering starts at 1 for all four orders.
        QTest::newRow("start with 1") << QList<int>{true, true} << false << 0 << QList<int>{1, 2, 3, 4};
        // With the list shown and the third order (number 3) selected, three yeses renumber from
        // that order on, starting at 1. The orders before it keep 5 and 9.
        QTest::newRow("from the selected order") << QList<int>{true, true, true} << true << 2 << QList<int>{5, 9, 1, 2};
        // The list is shown, but the noes renumber from the first order and keep its number, just
        // as the first row does.
        QTest::newRow("list shown, from the first")
            << QList<int>{true, false, false} << true << 2 << QList<int>{5, 6, 7, 8};
        // A no at once leaves every number as stored, and no backup is made.
        QTest::newRow("No to the first question") << QList<int>{false} << false << 0 << QList<int>{5, 9, 3, 12};
    }
    // Each row renumbers four orders stored as 5, 9, 3, 12. The backup is swapped for a FakeBackup
    // for the duration of the call.
    void renumber() {
        QFETCH(QList<int>, answers);
        QFETCH(bool, listVisible);
        QFETCH(int, selectedIndex);
        QFETCH(QList<int>, expected);
        TestSupport::TemplateCopy copy;
        QVERIFY2(copy.ok(), qPrintable(copy.error()));
        Db::Sql::exec(copy.db(), QStringLiteral("delete from sorder"));
        const QList<int> ids = ordersNumbered(copy.db(), {5, 9, 3, 12});
        POSUtils::ScopedLogOn logOn;
        logOnAs(true);
        FakeBackup backup;
        Services::SetBackup(&backup);
        FakeUi ui;
        for (int a : answers)
            ui.answers << bool(a);
        // The third argument carries whether the order list is shown and the id of the selected
        // order.
        const bool done = ServiceCmds::Renumber(copy.db(), ui, {listVisible, ids[selectedIndex]});
        // Unset right away, so the global does not keep pointing at this local.
        Services::SetBackup(nullptr);
        QCOMPARE(numbers(copy.db()), expected);
        // Renumbering is reported done exactly when the first answer was yes.
        QCOMPARE(done, answers.value(0) != 0);
        if (done) {
            QCOMPARE(backup.calls, QList<bool>{false}); // the folder is not opened
            QCOMPARE(ui.infos, QStringList{kDone});
            QCOMPARE(ui.statuses.value(0), QStringLiteral("backup of database and configuration files... "));
            QCOMPARE(ui.statuses.last(), QStringLiteral("checked order %1").arg(expected.last()));
            // ProcessEvents runs once per order gone through: 4 in most rows, and 2 when numbering
            // starts at the selected third order. The last status names the last number given, for
            // example "checked order 8".
            QCOMPARE(ui.events, listVisible && answers.value(1) ? 2 : 4);
        } else {
            QVERIFY(backup.calls.isEmpty());
        }
    }

    // With no backup set, Renumber stops with the "not available" error. With a backup that fails,
    // it stops once that backup has been tried once, adds no message of its own, and leaves every
    // number as it was.
    void renumberStopsWithoutABackup() {
        TestSupport::TemplateCopy copy;
        QVERIFY(copy.ok());
        Db::Sql::exec(copy.db(), QStringLiteral("delete from sorder"));
        ordersNumbered(copy.db(), {5, 9});
        POSUtils::ScopedLogOn logOn;
        logOnAs(true);
        // Not available yet: stopped with that message.
        FakeUi ui;
        ui.answers = {true, true};
        QVERIFY(!ServiceCmds::Renumber(copy.db(), ui, {}));
        QCOMPARE(ui.errors, QStringList{Services::BackupNotAvailableText()});
        QCOMPARE(numbers(copy.db()), (QList<int>{5, 9}));
        // A backup that failed (it told why): stopped, nothing more said.
        FakeBackup backup;
        // FakeBackup reports failure here.
        backup.result = false;
        Services::SetBackup(&backup);
        FakeUi ui2;
        ui2.answers = {true, true};
        QVERIFY(!ServiceCmds::Renumber(copy.db(), ui2, {}));
        Services::SetBackup(nullptr);
        QCOMPARE(backup.calls.size(), 1);
        QVERIFY(ui2.errors.isEmpty() && ui2.infos.isEmpty());
        QCOMPARE(numbers(copy.db()), (QList<int>{5, 9}));
    }

    // A trigger raises an exception on the update of the third order. Renumber then reports one
    // error, starting with the code-execution prefix and containing the exception's text. All
    // three numbers stay 5, 9, 12, even though the first two updates came before the refused one.
    void renumberFailureLeavesEveryNumber() {
        TestSupport::TemplateCopy copy;
        QVERIFY(copy.ok());
        Db::Sql::exec(copy.db(), QStringLiteral("delete from sorder"));
        const QList<int> ids = ordersNumbered(copy.db(), {5, 9, 12});
        // The third update is refused by the database.
        Db::Sql::exec(copy.db(), QStringLiteral("create exception xrenumber 'renumbering refused'"));
        // The trigger is tied to the third order through its id, which is put into the statement's
        // text.
        Db::Sql::exec(copy.db(), QStringLiteral("create trigger xrenumber_bu for sorder before update as begin "
                                                "if (new.orderid = %1) then exception xrenumber; end")
                                     .arg(ids[2]));
        POSUtils::ScopedLogOn logOn;
        logOnAs(true);
        FakeBackup backup;
        Services::SetBackup(&backup);
        FakeUi ui;
        ui.answers = {true, true};
        QVERIFY(!ServiceCmds::Renumber(copy.db(), ui, {}));
        Services::SetBackup(nullptr);
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY(ui.errors[0].startsWith(QLatin1String("Error in code execution:\n")));
        QVERIFY2(ui.errors[0].contains(QLatin1String("renumbering refused")), qPrintable(ui.errors[0]));
        QCOMPARE(numbers(copy.db()), (QList<int>{5, 9, 12}));
    }

    // The preset starts at 7. "42" sets 42; text that is not an integer is refused with a message
    // and 7 is kept.
    void presetOrderNo_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("preset");
        QTest::addColumn<bool>("refused");
        QTest::newRow("number") << QStringLiteral("42") << true << 42 << false;
        QTest::newRow("not a number") << QStringLiteral("abc") << true << 7 << true;
        QTest::newRow("decimal") << QStringLiteral("4.5") << true << 7 << true;
        // Empty text changes nothing and gives no error.
        QTest::newRow("empty") << QString() << true << 7 << false;
        // Cancel keeps 7 even though the text is a valid number.
        QTest::newRow("cancel") << QStringLiteral("42") << false << 7 << false;
    }
    void presetOrderNo() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, preset);
        QFETCH(bool, refused);
        POSUtils::ScopedLogOn logOn;
        logOnAs(true);
        // Set after logOnAs, inside the scoped log-on, so that each row starts from 7.
        POSUtils::LogOn().PresetOrderNo = 7;
        FakeUi ui;
        ui.input = text;
        ui.inputOk = ok;
        ServiceCmds::PresetOrderNo(ui);
        QCOMPARE(POSUtils::LogOn().PresetOrderNo, preset);
        QCOMPARE(ui.errors.size(), refused ? 1 : 0);
        if (refused)
            QCOMPARE(ui.errors[0], QStringLiteral("\"%1\" is not a valid integer value").arg(text));
    }

    // Three combinations are tried, none of them a logged-on administrator. In each, every command
    // declines: no question or input is shown, no backup is requested, no order is removed, and
    // the preset stays 0 although 99 is offered.
    void onlyALoggedOnAdministrator() {
        TestSupport::TemplateCopy copy;
        QVERIFY(copy.ok());
        TestSupport::Shop shop(copy.db());
        shop.order();
        const int before = shop.count(QStringLiteral("select count(*) from sorder"));
        FakeBackup backup;
        Services::SetBackup(&backup);
        // A new ScopedLogOn is made on each pass, before the flags are set for that pass.
        for (const auto& [loggedIn, admin] :
             {std::pair{true, false}, std::pair{false, true}, std::pair{false, false}}) {
            POSUtils::ScopedLogOn logOn;
            POSUtils::LogOn().LoggedIn = loggedIn;
            POSUtils::LogOn().IsAdmin = admin;
            FakeUi ui;
            ui.answers = {true, true, true};
            ui.input = QStringLiteral("99");
            QVERIFY(!ServiceCmds::Renumber(copy.db(), ui, {}));
            ServiceCmds::PresetOrderNo(ui);
            QVERIFY(!ServiceCmds::CleanUp(copy.db(), ui));
            QVERIFY(!ServiceCmds::RebuildStockBalance(copy.db(), ui));
            QVERIFY(ui.asked.isEmpty());
            QCOMPARE(POSUtils::LogOn().PresetOrderNo, 0);
        }
        Services::SetBackup(nullptr);
        QVERIFY(backup.calls.isEmpty());
        QCOMPARE(shop.count(QStringLiteral("select count(*) from sorder")), before);
    }

    // A no to the warning question leaves the single order. A yes empties every table in
    // CleanUpTables, while items and workers keep their counts.
    void cleanUpEmptiesTheSalesTables() {
        TestSupport::TemplateCopy copy;
        QVERIFY(copy.ok());
        TestSupport::Shop shop(copy.db());
        const int item = shop.item(false);
        const int order = shop.order();
        const int line = shop.line(order, item, 1, 2);
        shop.lineMod(line, shop.modifier(item, 1), 1);
        const int items = shop.count(QStringLiteral("select count(*) from item"));
        const int workers = shop.count(QStringLiteral("select count(*) from worker"));
        POSUtils::ScopedLogOn logOn;
        logOnAs(true);
        FakeUi ui;
        ui.answers = {false};
        QVERIFY(!ServiceCmds::CleanUp(copy.db(), ui));
        // The question is compared word for word.
        QCOMPARE(ui.asked, QStringList{QStringLiteral("Do you want to cleanup database?\nIt cannot be undone. Backup "
                                                      "using menu Help - Backup before doing it")});
        QCOMPARE(shop.count(QStringLiteral("select count(*) from sorder")), 1);
        ui.answers = {true};
        QVERIFY(ServiceCmds::CleanUp(copy.db(), ui));
        QCOMPARE(ui.infos, QStringList{kDone});
        // The table list is pinned at 19 entries.
        QCOMPARE(ServiceCmds::CleanUpTables().size(), 19);
        for (const QString& table : ServiceCmds::CleanUpTables())
            QCOMPARE(shop.count(QStringLiteral("select count(*) from ") + table), 0);
        // Catalogue and workers stay.
        QCOMPARE(shop.count(QStringLiteral("select count(*) from item")), items);
        QCOMPARE(shop.count(QStringLiteral("select count(*) from worker")), workers);
    }

    void cleanUpEmptiesTheStockBalanceWithTheMovements() {
        TestSupport::TemplateCopy copy;
        QVERIFY(copy.ok());
        // This movement of 5 raises the stock balance of item 7 to 5, which the database keeps up
        // on its own.
        Db::Sql::exec(copy.db(), QStringLiteral("insert into invchange (itemid, stocklocid, qty, avqty, cost, "
                                                "changetypeid) values (7, 1, 5, 5, 2, 3)"));
        QCOMPARE(Db::Sql::value(copy.db(), QStringLiteral("select onhqty from invbalance where itemid = 7")).toDouble(),
                 5.0);
        POSUtils::ScopedLogOn logOn;
        logOnAs(true);
        FakeUi ui;
        ui.answers = {true};
        QVERIFY(ServiceCmds::CleanUp(copy.db(), ui));
        QCOMPARE(Db::Sql::value(copy.db(), QStringLiteral("select count(*) from invbalance")).toInt(), 0);
        // The upkeep was suspended for the clean-up's transaction only.
        Db::Sql::exec(copy.db(), QStringLiteral("insert into invchange (itemid, stocklocid, qty, avqty, cost, "
                                                "changetypeid) values (7, 1, 2, 2, 2, 3)"));
        // After the clean-up, a movement of 2 gives a balance of 2, not 7: the table was emptied,
        // and the balance upkeep works again.
        QCOMPARE(Db::Sql::value(copy.db(), QStringLiteral("select onhqty from invbalance where itemid = 7")).toDouble(),
                 2.0);
    }

    // Movements are 7/1 with quantity 5 at cost 2, and 7/2 with quantity -1.5 at cost 4. Both
    // balances of item 7 are then forced to 99, and a balance with quantity 3 is added for item 8,
    // which never moved.
    void rebuildStockBalanceFromTheMovements() {
        TestSupport::TemplateCopy copy;
        QVERIFY(copy.ok());
        Db::Sql::exec(copy.db(), QStringLiteral("insert into invchange (itemid, stocklocid, qty, avqty, cost, "
                                                "changetypeid) values (7, 1, 5, 5, 2, 3)"));
        Db::Sql::exec(copy.db(), QStringLiteral("insert into invchange (itemid, stocklocid, qty, avqty, cost, "
                                                "changetypeid) values (7, 2, -1.5, -1.5, 4, 8)"));
        // A balance changed behind the program's back, and one of an item that never moved.
        Db::Sql::exec(copy.db(), QStringLiteral("update invbalance set onhqty = 99, onhcost = 1 where itemid = 7"));
        // A balance row with no movements behind it, which the rebuild must drop.
        Db::Sql::exec(copy.db(), QStringLiteral("insert into invbalance (itemid, stocklocid, onhqty, onhcost) "
                                                "values (8, 1, 3, 3)"));
        POSUtils::ScopedLogOn logOn;
        logOnAs(true);
        FakeUi ui;
        ui.answers = {false};
        QVERIFY(!ServiceCmds::RebuildStockBalance(copy.db(), ui));
        QCOMPARE(ui.asked.size(), 1);
        // After the no, nothing is rebuilt: 99 + 99 + 3 = 201.
        QCOMPARE(Db::Sql::value(copy.db(), QStringLiteral("select sum(onhqty) from invbalance")).toDouble(), 201.0);
        ui.answers = {true};
        QVERIFY(ServiceCmds::RebuildStockBalance(copy.db(), ui));
        QCOMPARE(ui.infos.size(), 1);
        QSqlQuery q = Db::Sql::select(copy.db(), QStringLiteral("select itemid, stocklocid, onhqty, onhcost from "
                                                                "invbalance order by itemid, stocklocid"));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1/%2 %3 %4")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toDouble())
                        .arg(q.value(3).toDouble());
        // Each rebuilt cost is the quantity times the movement's cost: 5 × 2 = 10 and -1.5 × 4 =
        // -6. Item 8 has no row, because it never moved.
        QCOMPARE(rows, (QStringList{QStringLiteral("7/1 5 10"), QStringLiteral("7/2 -1.5 -6")}));
    }

    // A trigger refuses the delete on zsite, which comes last. The error is reported and no "done"
    // message is shown. The order, its item and the zsite row all remain, so the deletes made
    // before zsite's are undone as well.
    void cleanUpFailureDeletesNothing() {
        TestSupport::TemplateCopy copy;
        QVERIFY(copy.ok());
        TestSupport::Shop shop(copy.db());
        const int item = shop.item(false);
        shop.line(shop.order(), item, 1, 2);
        // The last table refuses its delete: what was deleted before it comes back.
        Db::Sql::exec(copy.db(), QStringLiteral("insert into zsite (sdate) values (current_timestamp)"));
        // The zsite row above gives the delete a row to act on; a before-delete trigger fires only
        // for rows being deleted.
        Db::Sql::exec(copy.db(), QStringLiteral("create exception xcleanup 'clean-up refused'"));
        Db::Sql::exec(copy.db(), QStringLiteral("create trigger xcleanup_bd for zsite before delete as begin "
                                                "exception xcleanup; end"));
        POSUtils::ScopedLogOn logOn;
        logOnAs(true);
        FakeUi ui;
        ui.answers = {true};
        QVERIFY(!ServiceCmds::CleanUp(copy.db(), ui));
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY(ui.errors[0].startsWith(QLatin1String("Error in code execution:\n")));
        QVERIFY2(ui.errors[0].contains(QLatin1String("clean-up refused")), qPrintable(ui.errors[0]));
        QVERIFY(ui.infos.isEmpty());
        QCOMPARE(shop.count(QStringLiteral("select count(*) from sorder")), 1);
        QCOMPARE(shop.count(QStringLiteral("select count(*) from menuitem")), 1);
        QCOMPARE(shop.count(QStringLiteral("select count(*) from zsite")), 1);
    }
};

QTEST_MAIN(TestServiceCommands)
#include "tst_servicecommands.moc"
