/*
 * Tests the database upgrader and the creation of new databases against real database files. Each
 * test opens a template copy or builds a base-version file and sets the version row in DBINFO. It
 * then runs TDbUpgrader::UpgradeDatabase between two versions and inspects the schema, the data,
 * the collected error text and the messages recorded by RecordingPrompt. The stock rebase at
 * version 82 is observed in one of two ways: through RecordingEngine, which ScopedEngine installs
 * into the global StockEngineMaker factory, or through the installed inventory engine. Both rebase
 * tests put the previous global factory back. The tests expect kSchemaVersion to be 113.
 */
#include "exchange/upgrade/DbUpgrader.h"
#include "exchange/upgrade/NewDatabase.h"

#include "backoffice/inventory/InvChange.h"
#include "core/db/Sql.h"
#include "core/services/StockEngine.h"
#include "core/state/LogOnState.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Upgrade;
using Db::Sql::exec;
using Db::Sql::value;

namespace {

// One stock movement as passed to AddInvChange: the item, the change type code, the signed
// quantity and the unit cost; the remaining arguments are not kept.
struct Move {
    int itemId;
    int type;
    double qty;
    double cost;
};

// Records the opening movements of the stock rebase.
class RecordingEngine : public Services::IStockEngine {
public:
    // Holds a pointer to a list owned by the test, so that list must outlive every engine the
    // factory hands out.
    explicit RecordingEngine(QList<Move>* moves) : m_moves(moves) {}
    bool available() const override { return true; }
    // Appends each call in the order it arrives, so the test can check the sequence item by item,
    // and returns the cost it was given unchanged; the unnamed int, text and time arguments are
    // ignored.
    double AddInvChange(int itemId, int type, double qty, int, double cost, const QString&, const QDateTime&) override {
        m_moves->append({itemId, type, qty, cost});
        return cost;
    }

private:
    QList<Move>* m_moves;
};

// Swaps the global stock engine factory for the given one while the object lives. The member
// initialiser captures the current factory before the body overwrites it, and the destructor puts
// it back, so later tests see their old factory even when a check returns early.
class ScopedEngine {
public:
    explicit ScopedEngine(Services::StockEngineFactory f) : m_previous(Services::StockEngineMaker()) {
        Services::StockEngineMaker() = std::move(f);
    }
    ~ScopedEngine() { Services::StockEngineMaker() = m_previous; }

private:
    Services::StockEngineFactory m_previous;
};

// One row in every base table, every column filled: integers 1000 (keys and references alike, so that
// each item's movements explain its on-hand quantity), floats 2.5, flags '1'.
void populateEveryTable(Db::Database& db) {
    // Lists user tables that are not views, leaving out DBINFO so the version row written at the
    // end is its only row; ordering by name makes the insert order repeatable.
    QSqlQuery tables = Db::Sql::select(
        db, QStringLiteral(
                "select trim(rdb$relation_name) from rdb$relations where rdb$system_flag = 0 and rdb$view_blr is null "
                "and rdb$relation_name <> 'DBINFO' order by 1"));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    // The base database is expected to hold at least 48 such tables; fewer means the catalogue
    // query or the created file is wrong.
    QVERIFY(names.size() >= 48);
    for (const QString& table : names) {
        QSqlQuery fields = Db::Sql::select(
            db,
            QStringLiteral("select trim(rf.rdb$field_name), f.rdb$field_type, f.rdb$field_sub_type, f.rdb$field_scale, "
                           "f.rdb$character_length from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = "
                           "rf.rdb$field_source where rf.rdb$relation_name = ? order by rf.rdb$field_position"),
            {table});
        QStringList columns, marks;
        QVariantList values;
        // Picks one value per column from its type code, subtype, scale and character length in
        // the system tables; a column whose type is not handled is left out of the insert and
        // keeps its default or null.
        while (fields.next()) {
            const int type = fields.value(1).toInt();
            const int scale = fields.value(3).toInt();
            const int length = fields.value(4).toInt();
            QVariant v;
            // Integer types with a negative scale are scaled numerics and get 1.5; other integer
            // types get 1000, so every key and reference points at row 1000. One-character text
            // columns get the flag '1' and longer text gets 'x'. Blobs of subtype 1 get text, and
            // other blobs get bytes.
            if ((type == 8 || type == 16) && scale < 0)
                v = 1.5;
            else if (type == 8 || type == 16)
                v = 1000;
            else if (type == 7)
                v = 1;
            else if (type == 10 || type == 27)
                v = 2.5;
            else if (type == 14)
                v = length == 1 ? QStringLiteral("1") : QStringLiteral("x");
            else if (type == 37)
                v = QStringLiteral("x");
            else if (type == 35 || type == 12)
                v = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
            else if (type == 261)
                v = fields.value(2).toInt() == 1 ? QVariant(QStringLiteral("text")) : QVariant(QByteArray("bin"));
            else
                continue;
            columns << fields.value(0).toString();
            marks << QStringLiteral("?");
            values << v;
        }
        // One INSERT per table with a placeholder per chosen column; the values are bound in the
        // same order as the column names.
        exec(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(','), marks.join(',')),
             Db::Params::fromList(values));
    }
    // Marks the file as version 57, the starting point that
    // populatedBaseDatabaseUpgradesWithoutErrors reads back before upgrading.
    exec(db, QStringLiteral("INSERT INTO DBINFO (PARAM, VAL) VALUES ('version', '57')"));
}

// Overwrites the text of the existing version row; when the row is missing the update changes
// nothing.
void setVersion(Db::Database& db, const QString& text) {
    exec(db, QStringLiteral("UPDATE DBINFO SET VAL = ? WHERE PARAM = 'version'"), {text});
}

} // namespace

class TestUpgrader : public QObject {
    Q_OBJECT
private slots:
    // Surrounding blanks are trimmed and anything from a comma on is ignored, so '105,3' reads as
    // 105; an expected version of -1 marks text that must raise VersionError instead.
    void readDbVersion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("version");
        QTest::newRow("plain") << "113" << 113;
        QTest::newRow("blanks around") << " 96 " << 96;
        QTest::newRow("comma part ignored") << "105,3" << 105;
        QTest::newRow("not a number") << "abc" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    // Each row starts from a fresh template copy, so a version text written by one row never
    // reaches the next.
    void readDbVersion() {
        QFETCH(QString, text);
        QFETCH(int, version);
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        setVersion(t.db(), text);
        TDbUpgrader u(t.db());
        if (version < 0)
            QVERIFY_THROWS_EXCEPTION(VersionError, u.ReadDbVersion());
        else
            QCOMPARE(u.ReadDbVersion(), version);
    }

    // With the version row deleted, ReadDbVersion has nothing to parse and must raise VersionError
    // rather than return a number.
    void missingVersionRowRaises() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        exec(t.db(), QStringLiteral("DELETE FROM DBINFO WHERE PARAM = 'version'"));
        QVERIFY_THROWS_EXCEPTION(VersionError, TDbUpgrader(t.db()).ReadDbVersion());
    }

    // Upgrading from a version to itself succeeds with no error text and shows no information
    // message.
    void currentDatabaseRunsNothing() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        TestSupport::RecordingPrompt prompt;
        TDbUpgrader u(t.db());
        QVERIFY(u.UpgradeDatabase(113, 113));
        QVERIFY(u.errorText().isEmpty());
        QVERIFY(prompt.informations.isEmpty());
    }

    // Builds a main script of version blocks, each between a version_begin marker and a
    // version_end line with CRLF endings, written from 113 down to 101; the error order checked
    // below shows that blocks run by ascending version whatever their order in the text.
    void failingStatementStopsItsBlockOnlyAndErrorsComeTogether() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        TestSupport::RecordingPrompt prompt;
        setVersion(t.db(), QStringLiteral("100"));
        QString main;
        for (int v = 113; v > 100; --v) {
            main += QStringLiteral("-- version_begin: %1\r\n").arg(v);
            // Block 105 creates a table, inserts 1, then fails on a missing table, so the fourth
            // statement inserting 2 never runs; block 108 fails on its only statement; every other
            // block is a harmless select.
            if (v == 105)
                main +=
                    QStringLiteral("CREATE TABLE T105A (X INTEGER);\r\nINSERT INTO T105A (X) VALUES (1);\r\n"
                                   "INSERT INTO NO_TABLE_105 (X) VALUES (1);\r\nINSERT INTO T105A (X) VALUES (2);\r\n");
            else if (v == 108)
                main += QStringLiteral("INSERT INTO NO_TABLE_108 (X) VALUES (1);\r\n");
            else
                main += QStringLiteral("SELECT 1 FROM RDB$DATABASE;\r\n");
            main += QStringLiteral("-- version_end\r\n");
        }
        TDbUpgrader u(t.db());
        u.setMainSql(main);
        // Failing statements neither make UpgradeDatabase return false nor cut it short: the
        // version still ends at 113, and T105A holds exactly one row, the work done before the
        // failing statement.
        QVERIFY(u.UpgradeDatabase(100, 113));
        QCOMPARE(u.ReadDbVersion(), 113);
        QCOMPARE(value(t.db(), QStringLiteral("SELECT COUNT(*) FROM T105A")).toInt(), 1);
        // Errors of all blocks are gathered into one text, each starting on a new line, in version
        // order, and shown in a single information message that includes the support mail address.
        const QString errors = u.errorText();
        QVERIFY(errors.startsWith(QLatin1Char('\n')));
        QVERIFY(errors.indexOf(QLatin1String("NO_TABLE_105")) >= 0);
        QVERIFY(errors.indexOf(QLatin1String("NO_TABLE_105")) < errors.indexOf(QLatin1String("NO_TABLE_108")));
        QCOMPARE(prompt.informations.size(), 1);
        QVERIFY(prompt.informations[0].contains(QLatin1String("Error message occurred while upgrading your DB:\n")));
        QVERIFY(prompt.informations[0].contains(SupportMailAddress()));
        // Thirteen versions, 101 to 113, run, and window events are processed between them.
        QVERIFY(prompt.eventCalls >= 13); // window events run between versions
    }

    void populatedBaseDatabaseUpgradesWithoutErrors() {
        QTemporaryDir dir;
        // Builds a fresh base-schema file in a temporary directory that is removed with the test.
        const Db::Location location = Db::ParseLocation(dir.filePath(QStringLiteral("v57.fdb")));
        QString error;
        QVERIFY2(CreateBaseDatabase(location, &error), qPrintable(error));
        Db::Database db;
        QVERIFY2(db.open(location, {}, &error), qPrintable(error));
        populateEveryTable(db);
        // QVERIFY inside populateEveryTable returns only from that helper, so its failure is
        // checked here to stop before upgrading a half-filled database.
        if (QTest::currentTestFailed())
            return;
        TestSupport::RecordingPrompt prompt;
        TDbUpgrader u(db);
        QCOMPARE(u.ReadDbVersion(), 57);
        // The return value is not checked; success is judged by the empty error text and by a
        // final version of 113.
        u.UpgradeDatabase(57, kSchemaVersion);
        QVERIFY2(u.errorText().isEmpty(), qPrintable(u.errorText()));
        QCOMPARE(u.ReadDbVersion(), 113);

        // Data kept, and the edge cases of the blocks.
        QCOMPARE(value(db, QStringLiteral("SELECT NAME FROM ITEM WHERE ITEMID = 1000")).toString(),
                 QStringLiteral("x"));
        // MENUITEM.QTY was filled as the integer 1000; after the upgrade the value is kept while
        // the column's type code is 10.
        QCOMPARE(value(db, QStringLiteral("SELECT QTY FROM MENUITEM WHERE MENUITEMID = 1000")).toDouble(), 1000.0);
        QCOMPARE(
            value(db, QStringLiteral("SELECT F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                                     "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'MENUITEM' "
                                     "AND RF.RDB$FIELD_NAME = 'QTY'"))
                .toInt(),
            10);
        // After the upgrade these columns hold the values the blocks set on existing rows. New
        // calculation and expiry flags are '0', and the apply-tax flags on items and room types
        // are '1'. SHORTNO is 0, POS keeps 1000, and the modifier colour is 14531001.
        QCOMPARE(value(db, QStringLiteral("SELECT CALCCOM FROM CLIENTTYPE")).toString(), QStringLiteral("0"));
        QCOMPARE(value(db, QStringLiteral("SELECT HASEXPDATE FROM ITEM WHERE ITEMID = 1000")).toString(),
                 QStringLiteral("0"));
        QCOMPARE(value(db, QStringLiteral("SELECT CALCTAX5 || CALCTAX6 FROM ORDERTYPE")).toString(),
                 QStringLiteral("00"));
        QCOMPARE(value(db, QStringLiteral("SELECT APPLYTAX5 || APPLYTAX6 FROM ITEM")).toString(), QStringLiteral("11"));
        QCOMPARE(value(db, QStringLiteral("SELECT APPLYTAX5 || APPLYTAX6 FROM ROOMTYPE")).toString(),
                 QStringLiteral("11"));
        QCOMPARE(value(db, QStringLiteral("SELECT SHORTNO FROM SORDER")).toInt(), 0);
        QCOMPARE(value(db, QStringLiteral("SELECT POS FROM MODIFIER WHERE MODIFIERID = 1000")).toInt(), 1000);
        QCOMPARE(value(db, QStringLiteral("SELECT BTCOLOR FROM MODIFIER")).toInt(), 14531001);
        // Exactly one stock location 1 named Main exists, the single movement points at it, and
        // two pay options of media types 4 and 5 carry the counting and availability flags checked
        // here.
        QCOMPARE(
            value(db, QStringLiteral("SELECT COUNT(*) FROM STOCKLOC WHERE STOCKLOCID = 1 AND NAME = 'Main'")).toInt(),
            1);
        QCOMPARE(value(db, QStringLiteral("SELECT STOCKLOCID FROM INVCHANGE")).toInt(), 1);
        QCOMPARE(
            value(db, QStringLiteral("SELECT COUNT(*) FROM PAYOPTION WHERE MEDIATYPE IN (4, 5) AND COUNTMEDIA = '0' "
                                     "AND AVCASHIER = '1' AND AVCLIENT = '0'"))
                .toInt(),
            2);

        // An item inserted with only a name gets the trigger's defaults.
        const int item =
            Db::Sql::insertReturning(db, QStringLiteral("INSERT INTO ITEM (NAME) VALUES ('n') RETURNING ITEMID"), {},
                                     QStringLiteral("ITEMID"))
                .toInt();
        // Columns the insert trigger is expected to fill when only NAME is given; integers are
        // numeric defaults, strings are one-character flags.
        const QList<std::pair<const char*, QVariant>> defaults{
            {"ITEMCATID", 0},        {"STATUS", 0},          {"APPLYTAX", "1"},    {"APPLYTAX2", "1"},
            {"APPLYTAX3", "1"},      {"APPLYTAX4", "1"},     {"APPLYTAX5", "1"},   {"APPLYTAX6", "1"},
            {"ISPURCHASEITEM", "1"}, {"ISSALEITEM", "1"},    {"ISSTOCKITEM", "1"}, {"RETURNTOSTOCK", "1"},
            {"ASKFORPRICE", "0"},    {"CHOOSEHOSTESS", "0"}, {"FLAGGED", "0"},     {"HASCOMPS", "0"},
            {"NONDISC", "0"},        {"NONTAXABLE", "0"},    {"SERIALIZED", "0"},  {"USEPRICESCHED", "0"},
            {"HASEXPDATE", "0"},     {"ITEMTYPE", 0},        {"USEINDPL", "0"},    {"ROPOINT", 0},
            {"BARCODETYPE", 0}};
        for (const auto& [column, expected] : defaults) {
            const QVariant actual =
                value(db, QStringLiteral("SELECT %1 FROM ITEM WHERE ITEMID = ?").arg(QLatin1String(column)), {item});
            // Compares as text, or numerically for integer expectations, so a value returned as a
            // decimal still matches 0.
            QVERIFY2(actual.toString() == expected.toString() ||
                         (expected.typeId() == QMetaType::Int && actual.toDouble() == expected.toDouble()),
                     qPrintable(QStringLiteral("%1 is '%2'").arg(QLatin1String(column), actual.toString())));
        }
        // A worker without flags gets all six; a modifier without colour gets the default colour.
        const int worker =
            Db::Sql::insertReturning(db, QStringLiteral("INSERT INTO WORKER (LOGIN) VALUES ('w') RETURNING WORKERID"),
                                     {}, QStringLiteral("WORKERID"))
                .toInt();
        QCOMPARE(
            value(db,
                  QStringLiteral("SELECT ISADMIN || ISCASHIER || ISHOSTESS || ISINVCLERK || ISPURCHMAN || ISWAITRESS "
                                 "FROM WORKER WHERE WORKERID = ?"),
                  {worker})
                .toString(),
            QStringLiteral("111111"));
        // The RETURNING clause reads back the colour the trigger filled in during the same
        // statement.
        QCOMPARE(value(db, QStringLiteral("INSERT INTO MODIFIER (NAME) VALUES ('m') RETURNING BTCOLOR")).toInt(),
                 14531001);
    }

    void rebasePostsOpeningMovements() {
        QTemporaryDir dir;
        const Db::Location location = Db::ParseLocation(dir.filePath(QStringLiteral("v81.fdb")));
        QString error;
        QVERIFY2(CreateBaseDatabase(location, &error), qPrintable(error));
        Db::Database db;
        QVERIFY2(db.open(location, {}, &error), qPrintable(error));
        // Only the version row is written, so the upgrade from 57 runs over the hand-made item and
        // movement rows below.
        exec(db, QStringLiteral("INSERT INTO DBINFO (PARAM, VAL) VALUES ('version', '57')"));
        // Item 1: 10 on hand worth 50, movements explain 4 at 10 -> 6 at (50 - 40) / 6.
        // Item 2: movements exceed the on-hand quantity -> a removal. Item 3: no movement at all.
        // Item 4: fully explained -> nothing. Item 5: not a stock item -> nothing.
        exec(db, QStringLiteral(
                     "INSERT INTO ITEM (ITEMID, NAME, ISSTOCKITEM, ONHQTY, ONHCOST) VALUES (1, 'a', '1', 10, 50)"));
        exec(db, QStringLiteral(
                     "INSERT INTO ITEM (ITEMID, NAME, ISSTOCKITEM, ONHQTY, ONHCOST) VALUES (2, 'b', '1', 1, 10)"));
        exec(db, QStringLiteral(
                     "INSERT INTO ITEM (ITEMID, NAME, ISSTOCKITEM, ONHQTY, ONHCOST) VALUES (3, 'c', '1', 7, 21)"));
        exec(db, QStringLiteral(
                     "INSERT INTO ITEM (ITEMID, NAME, ISSTOCKITEM, ONHQTY, ONHCOST) VALUES (4, 'd', '1', 2, 8)"));
        exec(db, QStringLiteral(
                     "INSERT INTO ITEM (ITEMID, NAME, ISSTOCKITEM, ONHQTY, ONHCOST) VALUES (5, 'e', '0', 9, 9)"));
        exec(db, QStringLiteral("INSERT INTO INVCHANGE (ITEMID, QTY, COST) VALUES (1, 3, 10)"));
        exec(db, QStringLiteral("INSERT INTO INVCHANGE (ITEMID, QTY, COST) VALUES (1, 1, 10)"));
        exec(db, QStringLiteral("INSERT INTO INVCHANGE (ITEMID, QTY, COST) VALUES (2, 4, 2)"));
        exec(db, QStringLiteral("INSERT INTO INVCHANGE (ITEMID, QTY, COST) VALUES (4, 2, 4)"));
        TestSupport::RecordingPrompt prompt;

        { // Without the stock engine the upgrade stops before 82 and nothing is dropped.
            // The inner upgrader ends with its scope; the second run then starts from 81, the
            // version the first run stopped at.
            TDbUpgrader u(db);
            u.UpgradeDatabase(57, kSchemaVersion);
            QVERIFY(u.stopped());
            QCOMPARE(u.ReadDbVersion(), 81);
            QVERIFY(u.errorText().contains(QLatin1String("version 82")));
            QCOMPARE(value(db, QStringLiteral("SELECT ONHQTY FROM ITEM WHERE ITEMID = 3")).toDouble(), 7.0);
        }
        QList<Move> moves;
        // The factory hands each request a new RecordingEngine writing into moves; ScopedEngine
        // restores the previous factory when the test returns.
        ScopedEngine engine([&moves](Db::Database&) { return std::make_unique<RecordingEngine>(&moves); });
        TDbUpgrader u(db);
        u.UpgradeDatabase(81, kSchemaVersion);
        QVERIFY2(!u.stopped(), qPrintable(u.errorText()));
        QCOMPARE(u.ReadDbVersion(), 113);
        // Three moves in item order. Item 1 gets 10 - 4 = 6 as type 14 at (50 - 40) / 6. Item 2
        // gets 1 - 4 = -3 as type 15. Item 3 gets 7 at 21 / 7 = 3. Items 4 and 5 post nothing.
        QCOMPARE(moves.size(), 3);
        QCOMPARE(moves[0].itemId, 1);
        QCOMPARE(moves[0].type, 14);
        QCOMPARE(moves[0].qty, 6.0);
        QVERIFY(qAbs(moves[0].cost - 10.0 / 6.0) < 1e-9);
        QCOMPARE(moves[1].itemId, 2);
        QCOMPARE(moves[1].type, 15);
        QCOMPARE(moves[1].qty, -3.0);
        QCOMPARE(moves[2].itemId, 3); // no movement: its whole quantity at its own unit cost
        QCOMPARE(moves[2].type, 14);
        QCOMPARE(moves[2].qty, 7.0);
        QCOMPARE(moves[2].cost, 3.0);
    }

    // The real engine posts the openings of version 82 at stock location 1, costed by the method in
    // force (FIFO here: the removal uses up the layer the old movements left), and the workstation's
    // location is back afterwards.
    void rebaseThroughTheStockEngine() {
        QTemporaryDir dir;
        const Db::Location location = Db::ParseLocation(dir.filePath(QStringLiteral("v62.fdb")));
        QString error;
        QVERIFY2(CreateBaseDatabase(location, &error), qPrintable(error));
        Db::Database db;
        QVERIFY2(db.open(location, {}, &error), qPrintable(error));
        exec(db, QStringLiteral("INSERT INTO DBINFO (PARAM, VAL) VALUES ('version', '57')"));
        TestSupport::RecordingPrompt prompt;
        {
            TDbUpgrader u(db);
            // Stops at 62 so the rows below are written in that version's schema while the rebase
            // at 82 is still ahead.
            u.UpgradeDatabase(57, 62);
            QVERIFY2(u.errorText().isEmpty(), qPrintable(u.errorText()));
            QCOMPARE(u.ReadDbVersion(), 62);
        }
        // Item 1: 10 on hand worth 50, movements explain 4 at 10 -> opening 6 at 1.6667.
        // Item 2: on hand 1 worth 10, movements 4 at 2 -> removal of 3 at (10 - 8) / -3, which keeps the
        // item's value; under FIFO it is taken from that movement's layer.
        // Item 3: no movement -> its whole 7 at 3. Item 4: explained. Item 5: no stock item.
        exec(db, QStringLiteral(
                     "INSERT INTO ITEM (ITEMID, NAME, ISSTOCKITEM, ONHQTY, ONHCOST) VALUES (1, 'a', '1', 10, 50)"));
        exec(db, QStringLiteral(
                     "INSERT INTO ITEM (ITEMID, NAME, ISSTOCKITEM, ONHQTY, ONHCOST) VALUES (2, 'b', '1', 1, 10)"));
        exec(db, QStringLiteral(
                     "INSERT INTO ITEM (ITEMID, NAME, ISSTOCKITEM, ONHQTY, ONHCOST) VALUES (3, 'c', '1', 7, 21)"));
        exec(db, QStringLiteral(
                     "INSERT INTO ITEM (ITEMID, NAME, ISSTOCKITEM, ONHQTY, ONHCOST) VALUES (4, 'd', '1', 2, 8)"));
        exec(db, QStringLiteral(
                     "INSERT INTO ITEM (ITEMID, NAME, ISSTOCKITEM, ONHQTY, ONHCOST) VALUES (5, 'e', '0', 9, 9)"));
        // Each row is item, quantity, available quantity, unit cost and change type 3; the
        // statement appends ORDERITEMID 0.
        for (const char* row : {"1, 3, 3, 10, 3", "1, 1, 1, 10, 3", "2, 4, 4, 2, 3", "4, 2, 2, 4, 3"})
            exec(db, QStringLiteral("INSERT INTO INVCHANGE (ITEMID, QTY, AVQTY, COST, CHANGETYPEID, ORDERITEMID) "
                                    "VALUES (%1, 0)")
                         .arg(QLatin1String(row)));

        // The global factory and costing method are saved, then put back right after the upgrade
        // and before any check that could return early and leave them changed for later tests.
        const Services::StockEngineFactory previousFactory = Services::StockEngineMaker();
        Inventory::InstallStockEngine();
        const int previousMethod = Inventory::CurrentInvMethod();
        Inventory::SetCurrentInvMethod(Inventory::InvMethod::Fifo);
        POSUtils::ScopedLogOn logOn;
        // The workstation's location is set to 3, so the checks below show that the rebase posted
        // at location 1 and left this setting as it was.
        POSUtils::LogOn().StockLocationId = 3;
        TDbUpgrader u(db);
        u.UpgradeDatabase(62, kSchemaVersion);
        Services::StockEngineMaker() = previousFactory;
        Inventory::SetCurrentInvMethod(previousMethod);

        QVERIFY2(u.errorText().isEmpty(), qPrintable(u.errorText()));
        QVERIFY(!u.stopped());
        QCOMPARE(u.ReadDbVersion(), 113);
        QCOMPARE(POSUtils::StockLocationId(), 3);
        QSqlQuery q = Db::Sql::select(
            db, QStringLiteral(
                    "SELECT ITEMID, CHANGETYPEID, QTY, AVQTY, CAST(COST AS VARCHAR(30)), STOCKLOCID, ORDERITEMID, "
                    "SERIALN, EXPDATE FROM INVCHANGE WHERE CHANGETYPEID IN (14, 15) ORDER BY INVCHANGEID"));
        QStringList openings;
        while (q.next()) {
            // Every opening is at location 1, with no order item, serial number or expiry date.
            QCOMPARE(q.value(5).toInt(), 1);
            QCOMPARE(q.value(6).toInt(), 0);
            QVERIFY(q.value(7).isNull() && q.value(8).isNull());
            openings << QStringLiteral("%1 %2 %3/%4 @%5")
                            .arg(q.value(0).toInt())
                            .arg(q.value(1).toInt())
                            .arg(q.value(2).toDouble())
                            .arg(q.value(3).toDouble())
                            .arg(q.value(4).toString());
        }
        // Costs are cast to text with four decimals. Item 2's removal costs (10 - 8) / -3 =
        // -0.6667, which keeps its value at 10. QTY equals AVQTY on each opening.
        QCOMPARE(openings, (QStringList{"1 14 6/6 @1.6667", "2 15 -3/-3 @-0.6667", "3 14 7/7 @3.0000"}));
        // The removal of item 2 under FIFO took 3 from its old movement, which is a layer at "Main" now.
        QCOMPARE(
            value(db, QStringLiteral("SELECT AVQTY FROM INVCHANGE WHERE ITEMID = 2 AND CHANGETYPEID = 3")).toDouble(),
            1.0);
        // The cover rows add up to the 3 units the removal took from item 2.
        QCOMPARE(value(db, QStringLiteral("SELECT SUM(QTY) FROM INVCOVER")).toDouble(), 3.0);
        // On hand at Main now matches what the item rows said, quantity and value.
        Inventory::TInvChange engine(db);
        QCOMPARE(engine.OnHandQtyAt(1, 1), 10.0);
        QCOMPARE(engine.OnHandQtyAt(1, 2), 1.0);
        QCOMPARE(engine.OnHandQtyAt(1, 3), 7.0);
        QCOMPARE(engine.OnHandValueAt(1, 3), 21.0);
        QVERIFY(qAbs(engine.OnHandValueAt(1, 2) - 10.0) < 0.001);
    }

    // A template copy already carries its seed rows, and each is checked to exist exactly once.
    // One of them is the first admin, whose login and password come from kFirstAdminLogin and
    // kFirstAdminPassword.
    void newDatabaseHasItsFirstRowsOnce() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Db::Database& db = t.db();
        QCOMPARE(value(db, QStringLiteral("SELECT COUNT(*) FROM WORKER WHERE LOGIN = ? AND PWD = ? AND ISADMIN = '1'"),
                       {QString::fromLatin1(kFirstAdminLogin), QString::fromLatin1(kFirstAdminPassword)})
                     .toInt(),
                 1);
        QCOMPARE(value(db, QStringLiteral(
                               "SELECT LIST(MEDIATYPE, ',') FROM (SELECT MEDIATYPE FROM MEDIAT ORDER BY MEDIATYPE)"))
                     .toString(),
                 QStringLiteral("0,1,2,3,4,5"));
        QCOMPARE(
            value(db, QStringLiteral("SELECT COUNT(*) FROM PAYOPTION WHERE NAME IN ('Gift Card', 'Loyalty Points')"))
                .toInt(),
            2);
        QCOMPARE(value(db, QStringLiteral("SELECT MEDIATYPE FROM PAYOPTION WHERE NAME = 'Client''s Account'")).toInt(),
                 3);
        QCOMPARE(value(db, QStringLiteral("SELECT NAME FROM SECROLE WHERE SECROLEID = 1")).toString(),
                 QStringLiteral("admin"));
        QCOMPARE(value(db, QStringLiteral("SELECT NAME FROM SECROLE WHERE SECROLEID = 2")).toString(),
                 QStringLiteral("worker"));
        QCOMPARE(value(db, QStringLiteral("SELECT NAME FROM COUNTRY WHERE COUNTRYID = 56")).toString(),
                 QStringLiteral("Kuwait"));
        // Exactly one stock location and six pole events are seeded.
        QCOMPARE(value(db, QStringLiteral("SELECT COUNT(*) FROM STOCKLOC")).toInt(), 1);
        QCOMPARE(value(db, QStringLiteral("SELECT COUNT(*) FROM POLEEVENT")).toInt(), 6);
    }

    // A new file is built under a side name and appears under its own name only when complete: a side
    // file left by a start cut short is replaced, an existing database is never touched.
    void newDatabaseAppearsOnlyWhenComplete() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vantor.fdb"));
        // A stale side file of 8192 junk bytes stands where an interrupted earlier creation would
        // have left one.
        const QString partial = path + QStringLiteral(".partial");
        {
            QFile stale(partial);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write(QByteArray(8192, 'x'));
        }
        QString error;
        // Creation succeeds despite the junk side file and leaves no side file behind.
        QVERIFY2(CreateNewDatabase(Db::ParseLocation(path), &error), qPrintable(error));
        QVERIFY(!QFile::exists(partial));
        {
            Db::Database db;
            QVERIFY2(db.open(Db::ParseLocation(path), {}, &error), qPrintable(error));
            QCOMPARE(TDbUpgrader(db).ReadDbVersion(), kSchemaVersion);
            // made without forced writes, the finished file has them on
            QCOMPARE(value(db, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 1);
        }
        // Snapshot of the file bytes, so a second creation attempt can be shown to leave the
        // existing database byte for byte unchanged.
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // A second creation on the same path fails with an 'exists already' message and leaves no
        // side file.
        QVERIFY(!CreateNewDatabase(Db::ParseLocation(path), &error));
        QVERIFY(error.contains(QLatin1String("exists already")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == before);
        QVERIFY(!QFile::exists(partial));
    }
};

// Runs the test class without a GUI application; the moc include supplies the meta-object code
// that Q_OBJECT in this source file needs.
QTEST_GUILESS_MAIN(TestUpgrader)
#include "tst_upgrader.moc"
