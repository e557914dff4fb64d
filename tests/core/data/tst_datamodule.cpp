/*
 * Tests the data module's identity, data folder and config path, its scoped registration, its
 * shared data sets and their master-detail links, the flag and lookup helpers, and how it handles
 * a lost database connection. Most tests copy a template database, connect a fresh DataModule to
 * it, fill it through seed, and then compare data sets with direct SQL run on the same connection.
 * The flag helpers and the data folder are checked without a database, as pure functions. The
 * reconnection tests end the module's server attachment from a second connection and count the
 * errors that RecordingPrompt records.
 */
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "support/FirebirdServer.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QtTest>

using namespace Db;

namespace {

// Keys of the rows a small day of business leaves behind.
struct Seed {
    // Keys of the three categories; hot's parent is drinks, so drinks and food are the only roots.
    int drinks = 0, hot = 0, food = 0; // categories: drinks (root with a child), hot (child), food (root)
    // itemOff has status 1 and no modifier group, and itemFlagged (Cake) is the only item stored
    // with flagged '1'.
    int itemA = 0, itemB = 0, itemOff = 0, itemFlagged = 0;
    // modifier is Sugar (pos 1); Milk, at pos 0, is inserted too but its key is not kept.
    int modCat = 0, modifier = 0;
    // Keys of rows referenced by the full order; only that order points to them.
    int table = 0, client = 0, waiter = 0, station = 0, tag = 0;
    // order is fully filled in and has two lines, while bareOrder has only number, status, type
    // and short number, so its joined columns come back NULL.
    int order = 0, bareOrder = 0, line1 = 0, line2 = 0;
    // Key of the pole event the template database already holds for 'OnPrintBill'.
    int poleEvent = 0;
};

// Inserts one full order and one bare order, with their catalogue, people, payments, pole message,
// price schedules and unit, and returns every key needed to check data sets against them.
Seed seed(Database& db) {
    Seed s;
    // Runs an insert with a returning clause and reads the named upper-case key column as an int.
    auto ins = [&](const char* sql, const Params& params, const char* key) {
        return Sql::insertReturning(db, QString::fromLatin1(sql), params, QString::fromLatin1(key)).toInt();
    };
    s.drinks =
        ins("insert into ItemCat (name) values (?) returning itemcatid", {QStringLiteral("Drinks")}, "ITEMCATID");
    s.hot = ins("insert into ItemCat (name, parenticid) values (?, ?) returning itemcatid",
                {QStringLiteral("Hot"), s.drinks}, "ITEMCATID");
    s.food = ins("insert into ItemCat (name) values (?) returning itemcatid", {QStringLiteral("Food")}, "ITEMCATID");
    s.modCat = ins("insert into ModCat (name) values (?) returning modcatid", {QStringLiteral("Extras")}, "MODCATID");
    s.modifier = ins("insert into Modifier (name, modcatid, price, pos) values (?, ?, 0.5, 1) returning modifierid",
                     {QStringLiteral("Sugar"), s.modCat}, "MODIFIERID");
    ins("insert into Modifier (name, modcatid, price, pos) values (?, ?, 0.7, 0) returning modifierid",
        {QStringLiteral("Milk"), s.modCat}, "MODIFIERID");
    const char* item = "insert into Item (name, code, itemcatid, status, issaleitem, flagged, modcatid, price) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?) returning itemid";
    // Tea is inserted before Coffee, so a data set listing Coffee first is not in insertion order.
    s.itemB = ins(item,
                  {QStringLiteral("Tea"), QStringLiteral("B"), s.drinks, 0, QStringLiteral("1"), QStringLiteral("0"),
                   s.modCat, 2.5},
                  "ITEMID");
    s.itemA = ins(item,
                  {QStringLiteral("Coffee"), QStringLiteral("A"), s.drinks, 0, QStringLiteral("1"), QStringLiteral("0"),
                   s.modCat, 3.25},
                  "ITEMID");
    s.itemOff = ins(item,
                    {QStringLiteral("Old"), QStringLiteral("0"), s.drinks, 1, QStringLiteral("1"), QStringLiteral("0"),
                     QVariant(), 1},
                    "ITEMID");
    s.itemFlagged = ins(item,
                        {QStringLiteral("Cake"), QStringLiteral("C"), s.food, 0, QStringLiteral("1"),
                         QStringLiteral("1"), QVariant(), 4},
                        "ITEMID");
    // Rows with no parameters put their values inline; params is empty for them.
    s.table = ins("insert into RTable (code) values ('T1') returning tableid", {}, "TABLEID");
    s.client = ins("insert into Client (fname, lname) values ('Ann', 'Lee') returning clientid", {}, "CLIENTID");
    s.waiter =
        ins("insert into Worker (fname, lname, login) values ('Bob', 'Roe', 'bob') returning workerid", {}, "WORKERID");
    s.station = ins("insert into WorkStation (name) values ('Till 1') returning workstationid", {}, "WORKSTATIONID");
    s.tag = ins("insert into OrderTag (name) values ('Takeaway') returning ordertagid", {}, "ORDERTAGID");
    // The admin worker comes with the template database; it is the order's workerid and Bob is its
    // waitress.
    const int admin = Sql::value(db, QStringLiteral("select workerid from Worker where login = 'admin'")).toInt();
    // Total and subtotal are both 12.5, on the first of the two orders.
    s.order = ins("insert into SOrder (orderno, tableid, status, total, sdate, persons, chit, clientid, workerid, "
                  "waitressid, workstationid, ordertagid, subtotal, ordertype, shortno) "
                  "values (7, ?, 0, 12.5, '2024-03-01 10:00:00', 2, 'c1', ?, ?, ?, ?, ?, 12.5, 1, 1) returning orderid",
                  {s.table, s.client, admin, s.waiter, s.station, s.tag}, "ORDERID");
    s.bareOrder = ins("insert into SOrder (orderno, status, ordertype, shortno) values (8, 1, 1, 2) returning orderid",
                      {}, "ORDERID");
    // Coffee twice at 3.25; the Sugar modifier is attached to this line only.
    s.line1 =
        ins("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 2, 3.25, 0) returning menuitemid",
            {s.order, s.itemA}, "MENUITEMID");
    s.line2 =
        ins("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 1, 4, 0) returning menuitemid",
            {s.order, s.itemFlagged}, "MENUITEMID");
    Sql::exec(db, QStringLiteral("insert into MenuMod (menuitemid, modifierid, qty, price) values (?, ?, 1, 0.5)"),
              {s.line1, s.modifier});
    // Adds a payment row for the order by pay option name, so these rows rely on 'Cash', 'Card'
    // and 'Check' being in PayOption already.
    auto pay = [&](const char* option, int paidFor) {
        Sql::exec(db,
                  QStringLiteral("insert into OrderPmnt (orderid, payoptionid, paidforid, paid) "
                                 "select ?, payoptionid, ?, 1 from PayOption where name = ?"),
                  {s.order, paidFor, QString::fromLatin1(option)});
    };
    // paidforid 0 and 1 are the two kinds the order list joins into its pmntname column (see the
    // list query further down).
    pay("Cash", 0);
    pay("Card", 1);
    pay("Check", 2); // a deposit: not among the order's pay options
    // Pole messages for this event give tblPoleMsg a detail row under qryPoleEvent.
    s.poleEvent =
        Sql::value(db, QStringLiteral("select poleeventid from PoleEvent where code = 'OnPrintBill'")).toInt();
    Sql::exec(db, QStringLiteral("insert into PoleMsg (poleeventid, ptext) values (?, 'Thank you')"), {s.poleEvent});
    // One schedule per price detail set, so each master with a schedule shows exactly one detail
    // row.
    Sql::exec(db, QStringLiteral("insert into PriceSchedule (itemid, price) values (?, 2)"), {s.itemA});
    Sql::exec(db, QStringLiteral("insert into ModPriceSched (modifierid, price) values (?, 0.4)"), {s.modifier});
    Sql::exec(db, QStringLiteral("insert into InvUnit (name) values ('kg')"));
    // Links Tea to the unit with the highest id, so qryInvUnitLookup has one row and it carries
    // Tea's itemid.
    Sql::exec(db, QStringLiteral("update Item set invunitid = (select max(invunitid) from InvUnit) where itemid = ?"),
              {s.itemB});
    return s;
}

// Turns a raw query value into what a data set is expected to hold: non-string values pass as they
// are, and string values are trimmed of trailing blanks when the field's type id, with its lowest
// bit cleared, is 452.
QVariant normalised(const QSqlField& field, QVariant v) {
    if (v.isNull() || v.typeId() != QMetaType::QString)
        return v;
    QString s = v.toString();
    // Trailing blanks only; a leading blank stays, as the flag test with " 1" relies on.
    if ((field.typeID() & ~1) == 452)
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
    // A string in a column whose meta type is Double becomes a DecimalValue built from the text,
    // as the data set is expected to hold it.
    return field.metaType().id() == QMetaType::Double ? QVariant(DecimalValue(s)) : QVariant(s);
}

// Byte arrays are read as UTF-8 text, so raw and data-set values compare as strings whichever form
// each side returns.
QVariant comparable(const QVariant& v) {
    if (!v.isNull() && v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v;
}

// Finds a shared data set by object name with a linear scan; it returns nullptr when none matches,
// which the tests check with QVERIFY.
DataSet* findDataSet(DataModule& dm, const QString& name) {
    for (DataSet* ds : dm.dataSets())
        if (ds->objectName() == name)
            return ds;
    return nullptr;
}

} // namespace

// Every slot runs on its own DataModule, and the database tests each take a fresh template copy,
// so no test sees another test's rows.
class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    // Checks the defaults of a module that has not connected, and that ScopedDataModule makes
    // frmDM return the innermost registered module until its scope ends.
    void identityAndFolders() {
        DataModule dm;
        QCOMPARE(dm.objectName(), QStringLiteral("frmDM"));
        // Reconnection is off until SetDbReconnect is called.
        QVERIFY(!dm.DbReconnect());
        QCOMPARE(dm.ConfigFileName(), QStringLiteral("default.cfg"));
        QVERIFY(dm.DataFolder().endsWith(QLatin1String("/Velmor Counterline 14/")));
        QCOMPARE(dm.ConfigFilePath(), dm.DataFolder() + QStringLiteral("default.cfg"));
        dm.SetConfigFileName(QStringLiteral("shop.cfg"));
        QCOMPARE(dm.ConfigFilePath(), dm.DataFolder() + QStringLiteral("shop.cfg"));
        // No module is registered before the scope, and none is left after it.
        QVERIFY(!HasDataModule());
        {
            ScopedDataModule scope(dm);
            QCOMPARE(&frmDM(), &dm);
            DataModule inner;
            // Nesting replaces the current module; leaving the block unwinds both scopes.
            ScopedDataModule nested(inner);
            QCOMPARE(&frmDM(), &inner);
        }
        // Both scopes have ended, so neither module is still registered.
        QVERIFY(!HasDataModule());
    }

    // Only a Documents folder that is both known and present on disk holds the data folder;
    // otherwise it goes under the home path.
    void dataFolderWithoutDocuments_data() {
        QTest::addColumn<bool>("documentsExist");
        QTest::addColumn<bool>("documentsKnown");
        QTest::addColumn<bool>("underDocuments");
        QTest::newRow("documents") << true << true << true;
        QTest::newRow("documents folder missing") << false << true << false;
        QTest::newRow("no documents location") << false << false << false;
    }
    // Builds its folders in a temporary home and calls the static DataFolderFor, so the user's own
    // folders are never read.
    void dataFolderWithoutDocuments() {
        QFETCH(bool, documentsExist);
        QFETCH(bool, documentsKnown);
        QFETCH(bool, underDocuments);
        QTemporaryDir home;
        const QString documents = QDir(home.path()).filePath(QStringLiteral("Documents"));
        if (documentsExist)
            QVERIFY(QDir().mkpath(documents));
        // An empty string stands for a platform with no documents location.
        const QString folder = DataModule::DataFolderFor(documentsKnown ? documents : QString(), home.path());
        QCOMPARE(folder,
                 QDir(underDocuments ? documents : home.path()).filePath(QStringLiteral("Velmor Counterline 14")) +
                     QLatin1Char('/'));
        QVERIFY(!QFileInfo::exists(folder)); // made by the first writer only
    }

    // Opens every shared data set that has SQL on seeded data, failing with the data set's name
    // and the server message on the first SqlError.
    void everySharedDataSetOpens() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataModule dm;
        QVERIFY(dm.Connect(ParseLocation(t.path())));
        seed(dm.co());
        int opened = 0;
        // A data set that opens with no fields also fails, named by its object name.
        for (DataSet* ds : dm.dataSets()) {
            if (ds->sql().isEmpty())
                continue; // the report centre's pair gets its text when used
            try {
                ds->open();
            } catch (const SqlError& e) {
                QFAIL(qPrintable(ds->objectName() + QStringLiteral(": ") + e.message()));
            }
            QVERIFY2(ds->fieldCount() > 0, qPrintable(ds->objectName()));
            ++opened;
        }
        // Exactly two data sets are skipped for having no SQL; every other one must have opened.
        QCOMPARE(opened, static_cast<int>(dm.dataSets().size()) - 2);
    }

    // One row per shared data set whose rows and columns are compared with a raw run of its own
    // SQL.
    void sharedDataSetsGiveWhatTheirSqlGives_data() {
        QTest::addColumn<QString>("name");
        const char* names[] = {"qryPMeths",
                               "qryOrders",
                               "qryItems",
                               "qryItemCats",
                               "qryOrderItemCats",
                               "qryOrderItems",
                               "qryOrder",
                               "tblOrderMod",
                               "tblAvMod",
                               "tblModCat",
                               "tblModifier",
                               "qryOrderLookup",
                               "qryBill",
                               "qryWorkers",
                               "qryWorkerList",
                               "qryChooseWorker",
                               "qryWorkerLookup",
                               "qrySecRoleLookup",
                               "tblWShifts",
                               "qryClients",
                               "qryClientTypeLookup",
                               "qryTables",
                               "qryCountries",
                               "qryStates",
                               "tblOrderPmnt",
                               "qryOrderDiscs",
                               "qryFlaggedOrders",
                               "qryFlaggedOrderItems",
                               "qryNPrinters",
                               "qryNotifPrinters",
                               "qryPoleEvent",
                               "tblPoleMsg",
                               "qryGiftCards",
                               "qryWorkStation",
                               "qryVendors",
                               "qryVendorLookup",
                               "qryVOrders",
                               "qryInvCats",
                               "qryInvUnits",
                               "qryInvUnitLookup",
                               "qryPriceSchedules",
                               "qryModPriceScheds",
                               "qryTSlips",
                               "qryStockLocLookup",
                               "qryCurrencies"};
        for (const char* n : names)
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    // Runs the data set's SQL through a plain QSqlQuery as the reference, normalises it the way
    // the data set is expected to, and then compares field names, row count and every value cell
    // by cell.
    void sharedDataSetsGiveWhatTheirSqlGives() {
        QFETCH(QString, name);
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataModule dm;
        QVERIFY(dm.Connect(ParseLocation(t.path())));
        const Seed s = seed(dm.co());
        DataSet* ds = findDataSet(dm, name);
        QVERIFY(ds);
        // Parameter values are looked up by upper-case name; a parameter missing from this table
        // fails with its name instead of running unbound.
        const QHash<QString, QVariant> values{
            {QStringLiteral("ORDERID"), s.order},         {QStringLiteral("ITEMCATID"), s.drinks},
            {QStringLiteral("MENUITEMID"), s.line1},      {QStringLiteral("MODCATID"), s.modCat},
            {QStringLiteral("WORKERID"), s.waiter},       {QStringLiteral("PAIDFORID"), 0},
            {QStringLiteral("POLEEVENTID"), s.poleEvent}, {QStringLiteral("ORDERTYPE"), 1},
            {QStringLiteral("ITEMID"), s.itemA},          {QStringLiteral("MODIFIERID"), s.modifier}};
        QList<std::pair<QString, QVariant>> named;
        // Each parameter is set on the data set and kept, with its value, for binding to the raw
        // query as ':name'.
        for (const QString& p : ds->paramNames()) {
            QVERIFY2(values.contains(p.toUpper()), qPrintable(p));
            ds->setParam(p, values[p.toUpper()]);
            named.append({p, values[p.toUpper()]});
        }
        QSqlQuery raw(dm.co().handle());
        // Forward-only suffices because the reference rows are read once, in order.
        raw.setForwardOnly(true);
        // SQL without parameters is executed directly; otherwise it is prepared and bound by name.
        if (named.isEmpty()) {
            QVERIFY(raw.exec(ds->sql()));
        } else {
            QVERIFY(raw.prepare(ds->sql()));
            for (const auto& [p, v] : named)
                raw.bindValue(QLatin1Char(':') + p, v);
            QVERIFY(raw.exec());
        }
        const QSqlRecord rec = raw.record();
        QList<QVariantList> expected;
        while (raw.next()) {
            QVariantList row;
            for (int i = 0; i < rec.count(); ++i)
                row << comparable(normalised(rec.field(i), raw.value(i)));
            expected << row;
        }
        ds->open();
        int dataFields = 0; // the field rules add calculated and lookup fields after the select's columns
        for (int i = 0; i < ds->fieldCount(); ++i)
            dataFields += ds->fieldDef(i).kind == FieldKind::Data ? 1 : 0;
        // Calculated and lookup fields are excluded from the count, so the select's columns must
        // match one to one and in order.
        QCOMPARE(dataFields, rec.count());
        for (int i = 0; i < rec.count(); ++i)
            QCOMPARE(ds->fieldDef(i).name, rec.fieldName(i));
        // Same row count as the raw run, with rows compared by position, so the data set must keep
        // the query's order.
        QCOMPARE(ds->recordCount(), static_cast<int>(expected.size()));
        for (int r = 0; r < expected.size(); ++r) {
            for (int c = 0; c < rec.count(); ++c) {
                const QVariant got = comparable(ds->valueAt(r, c));
                const QVariant want = expected[r][c];
                // A NULL on one side must be NULL on the other, and non-NULL values must be equal
                // after comparable.
                QVERIFY2(got.isNull() == want.isNull() && (got.isNull() || got == want),
                         qPrintable(QStringLiteral("row %1 %2: %3 / %4")
                                        .arg(r)
                                        .arg(rec.fieldName(c), got.toString(), want.toString())));
            }
        }
        // Every seeded table shows up somewhere: the parameters must have found rows.
        if (!named.isEmpty() && name != QLatin1String("tblWShifts") && name != QLatin1String("qryVOrders"))
            QVERIFY2(!expected.isEmpty(), qPrintable(name));
    }

    // Checks the joined columns, ordering and master-detail behaviour that specific shared data
    // sets give on the seeded rows.
    void composedSelectsGiveTheDescribedRows() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataModule dm;
        QVERIFY(dm.Connect(ParseLocation(t.path())));
        const Seed s = seed(dm.co());

        dm.qryOrders.open();
        QCOMPARE(dm.qryOrders.fieldNames(),
                 (QStringList{"ORDERID", "ORDERNO", "TABLEID", "STATUS", "TOTAL", "SDATE", "PERSONS", "CHIT",
                              "CLIENTFULLNAME", "WORKERFULLNAME", "WAITRESSFULLNAME", "CODE", "NAME", "TAGNAME",
                              "PMNTNAME", "statusname"}));
        // Both the full and the bare order are listed, the full one first.
        QCOMPARE(dm.qryOrders.recordCount(), 2);
        QVERIFY(dm.qryOrders.first());
        QCOMPARE(dm.qryOrders.value(QStringLiteral("orderid")).toInt(), s.order);
        QCOMPARE(dm.qryOrders.value(QStringLiteral("ClientFullName")).toString(), QStringLiteral("Ann Lee"));
        QCOMPARE(dm.qryOrders.value(QStringLiteral("WorkerFullName")).toString(), QStringLiteral("Admin Admin"));
        QCOMPARE(dm.qryOrders.value(QStringLiteral("WaitressFullName")).toString(), QStringLiteral("Bob Roe"));
        QCOMPARE(dm.qryOrders.value(QStringLiteral("code")).toString(), QStringLiteral("T1"));
        QCOMPARE(dm.qryOrders.value(QStringLiteral("name")).toString(), QStringLiteral("Till 1"));
        QCOMPARE(dm.qryOrders.value(QStringLiteral("tagname")).toString(), QStringLiteral("Takeaway"));
        // pmntname joins the names of the payment options; sorting makes the check independent of
        // the order in which they are joined, and the Check deposit does not appear.
        QStringList paid = dm.qryOrders.value(QStringLiteral("pmntname")).toString().split(QLatin1Char(','));
        paid.sort();
        QCOMPARE(paid, (QStringList{QStringLiteral("Card"), QStringLiteral("Cash")}));
        QCOMPARE(dm.qryOrders.value(QStringLiteral("total")).toDouble(), 12.5);
        QVERIFY(dm.qryOrders.next());
        QCOMPARE(dm.qryOrders.value(QStringLiteral("orderid")).toInt(), s.bareOrder);
        // The bare order has no client, table, station, tag or payment, so every joined column is
        // NULL for it.
        for (const char* f : {"ClientFullName", "code", "name", "tagname", "pmntname"})
            QVERIFY2(dm.qryOrders.isNull(QString::fromLatin1(f)), f);

        // Root categories for the item buttons; the items of the chosen one follow it.
        dm.qryOrderItemCats.open();
        // Two root categories, drinks and food; hot is a child and is left out.
        QCOMPARE(dm.qryOrderItemCats.recordCount(), 2);
        QCOMPARE(dm.qryOrderItemCats.value(QStringLiteral("itemcatid")).toInt(), s.drinks);
        // For drinks, which has a child, haschilds holds the drinks key; for food, which has none,
        // it is NULL.
        QCOMPARE(dm.qryOrderItemCats.value(QStringLiteral("haschilds")).toInt(), s.drinks);
        dm.qryOrderItems.open();
        QStringList codes;
        for (bool more = dm.qryOrderItems.first(); more; more = dm.qryOrderItems.next())
            codes << dm.qryOrderItems.value(QStringLiteral("Code")).toString() + QLatin1Char('=') +
                         dm.qryOrderItems.value(QStringLiteral("Item")).toString();
        // Coffee comes before Tea although Tea was inserted first, and the status-1 item Old is
        // not listed.
        QCOMPARE(codes, (QStringList{QStringLiteral("A=Coffee"), QStringLiteral("B=Tea")}));
        // Moving the master re-reads the items detail, without reopening it, for the food
        // category.
        QVERIFY(dm.qryOrderItemCats.next());
        QVERIFY(dm.qryOrderItemCats.isNull(QStringLiteral("haschilds")));
        // Only Cake belongs to food.
        QCOMPARE(dm.qryOrderItems.recordCount(), 1);
        QCOMPARE(dm.qryOrderItems.value(QStringLiteral("item")).toString(), QStringLiteral("Cake"));

        // The order's lines; modifiers of the current line and those its item may take follow them.
        dm.qryOrder.setParam(QStringLiteral("orderid"), s.order);
        dm.qryOrder.open();
        dm.tblOrderMod.open();
        dm.tblAvMod.open();
        QCOMPARE(dm.qryOrder.recordCount(), 2);
        QCOMPARE(dm.qryOrder.value(QStringLiteral("menuitemid")).toInt(), s.line1);
        QCOMPARE(dm.qryOrder.value(QStringLiteral("catname")).toString(), QStringLiteral("Drinks"));
        // On the Coffee line, the line's own modifiers hold only Sugar, while the available
        // modifiers hold both members of its item's group.
        QCOMPARE(dm.tblOrderMod.recordCount(), 1);
        QCOMPARE(dm.tblOrderMod.value(QStringLiteral("name")).toString(), QStringLiteral("Sugar"));
        QCOMPARE(dm.tblAvMod.recordCount(), 2);
        QCOMPARE(dm.tblAvMod.value(QStringLiteral("name")).toString(), QStringLiteral("Milk")); // by pos
        // The Cake line has no modifier group and no modifiers, so both details become empty.
        QVERIFY(dm.qryOrder.next());
        QCOMPARE(dm.tblOrderMod.recordCount(), 0);
        QCOMPARE(dm.tblAvMod.recordCount(), 0);

        dm.qryBill.setParam(QStringLiteral("orderid"), s.order);
        dm.qryBill.open();
        QCOMPARE(dm.qryBill.recordCount(), 2);
        QCOMPARE(dm.qryBill.value(QStringLiteral("ordertagname")).toString(), QStringLiteral("Takeaway"));
        QCOMPARE(dm.qryBill.value(QStringLiteral("itemid")).toInt(), s.itemA); // by category, then line

        // Only the full order has a flagged item, and its only flagged line is Cake.
        dm.qryFlaggedOrders.open();
        QCOMPARE(dm.qryFlaggedOrders.recordCount(), 1);
        QCOMPARE(dm.qryFlaggedOrders.value(QStringLiteral("code")).toString(), QStringLiteral("T1"));
        dm.qryFlaggedOrderItems.open();
        QCOMPARE(dm.qryFlaggedOrderItems.recordCount(), 1);
        QCOMPARE(dm.qryFlaggedOrderItems.value(QStringLiteral("name")).toString(), QStringLiteral("Cake"));

        // Tea is the only item with a unit.
        dm.qryInvUnitLookup.open();
        QCOMPARE(dm.qryInvUnitLookup.recordCount(), 1);
        QCOMPARE(dm.qryInvUnitLookup.value(QStringLiteral("itemid")).toInt(), s.itemB);
    }

    // Each row names a master, its detail and the column that links them; the test reads the
    // master and detail by name.
    void detailsFollowTheirMasters_data() {
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("link");
        QTest::newRow("pole messages") << QStringLiteral("qryPoleEvent") << QStringLiteral("tblPoleMsg")
                                       << QStringLiteral("poleeventid");
        QTest::newRow("price schedules") << QStringLiteral("qryItems") << QStringLiteral("qryPriceSchedules")
                                         << QStringLiteral("itemid");
        QTest::newRow("modifiers") << QStringLiteral("tblModCat") << QStringLiteral("tblModifier")
                                   << QStringLiteral("modcatid");
        QTest::newRow("shifts") << QStringLiteral("qryWorkerList") << QStringLiteral("tblWShifts")
                                << QStringLiteral("workerid");
        QTest::newRow("modifier schedules")
            << QStringLiteral("tblModifier") << QStringLiteral("qryModPriceScheds") << QStringLiteral("modifierid");
        QTest::newRow("items of a category")
            << QStringLiteral("qryOrderItemCats") << QStringLiteral("qryOrderItems") << QStringLiteral("itemcatid");
    }
    // For each master row, checks that the detail's parameter and row count match a count of the
    // detail's own SQL run with the master's link value.
    void detailsFollowTheirMasters() {
        QFETCH(QString, master);
        QFETCH(QString, detail);
        QFETCH(QString, link);
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataModule dm;
        QVERIFY(dm.Connect(ParseLocation(t.path())));
        seed(dm.co());
        // Gives every worker a shift, so the shifts detail has rows under each worker; the notes
        // hold the login.
        Sql::exec(dm.co(), QStringLiteral("insert into WShift (workerid, notes) select workerid, login from Worker"));
        DataSet* m = findDataSet(dm, master);
        DataSet* d = findDataSet(dm, detail);
        QVERIFY(m && d);
        QCOMPARE(d->master(), m);
        // A master that is itself a detail, such as tblModifier, needs its own master open before
        // it can be opened.
        if (m->master())
            m->master()->open();
        m->open();
        d->open();
        int rowsSeen = 0;
        for (bool more = m->first(); more; more = m->next()) {
            // Wraps the detail SQL in a count, binding the link parameter from the master's
            // current row.
            const int expected =
                Sql::value(dm.co(), QStringLiteral("select count(*) from (%1)").arg(d->sql()), {{link, m->value(link)}})
                    .toInt();
            QCOMPARE(d->param(link), m->value(link));
            QCOMPARE(d->recordCount(), expected);
            // When the detail also selects the link column, every one of its rows must carry the
            // master's value.
            if (d->hasField(link))
                for (bool row = d->first(); row; row = d->next())
                    QCOMPARE(d->value(link), m->value(link));
            rowsSeen += expected;
        }
        // At least one master row must have had details, or the comparisons above checked nothing.
        QVERIFY2(rowsSeen > 0, "the seed gives every master row details somewhere");
    }

    // The generator column names the sequence a data set draws keys from; it is empty where a
    // database trigger gives the key.
    void newRowsTakeTheirKeys_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("generator"); // empty: the table's trigger gives it
        QTest::addColumn<QString>("field");
        QTest::newRow("items") << QStringLiteral("qryItems") << QStringLiteral("GEN_ITEMID") << QStringLiteral("name");
        QTest::newRow("categories") << QStringLiteral("qryItemCats") << QStringLiteral("GEN_ITEMCATID")
                                    << QStringLiteral("name");
        QTest::newRow("modifier groups") << QStringLiteral("tblModCat") << QStringLiteral("GEN_MODCATID")
                                         << QStringLiteral("name");
        QTest::newRow("clients") << QStringLiteral("qryClients") << QStringLiteral("GEN_CLIENTID")
                                 << QStringLiteral("lname");
        QTest::newRow("vendors") << QStringLiteral("qryVendors") << QStringLiteral("GEN_VENDORID")
                                 << QStringLiteral("lname");
        QTest::newRow("units") << QStringLiteral("qryInvUnits") << QStringLiteral("GEN_INVUNIT_ID")
                               << QStringLiteral("name");
        QTest::newRow("gift cards") << QStringLiteral("qryGiftCards") << QStringLiteral("GEN_GIFTCARD_ID")
                                    << QStringLiteral("code");
        QTest::newRow("shifts") << QStringLiteral("tblWShifts") << QStringLiteral("GEN_WSHIFTID")
                                << QStringLiteral("notes");
        QTest::newRow("currencies") << QStringLiteral("qryCurrencies") << QStringLiteral("GEN_CURRENCY_ID")
                                    << QStringLiteral("code");
        QTest::newRow("pay options") << QStringLiteral("qryPMeths") << QStringLiteral("") << QStringLiteral("name");
        QTest::newRow("pole messages") << QStringLiteral("tblPoleMsg") << QStringLiteral("") << QStringLiteral("ptext");
        QTest::newRow("payments") << QStringLiteral("tblOrderPmnt") << QStringLiteral("")
                                  << QStringLiteral("medianumber");
    }
    // Appends and posts two rows to each data set, checking that each gets a key, that the key
    // equals the generator's current value where one is named, and that the row is stored under
    // that key.
    void newRowsTakeTheirKeys() {
        QFETCH(QString, name);
        QFETCH(QString, generator);
        QFETCH(QString, field);
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataModule dm;
        QVERIFY(dm.Connect(ParseLocation(t.path())));
        seed(dm.co());
        DataSet* ds = findDataSet(dm, name);
        QVERIFY(ds);
        QCOMPARE(ds->generator(), generator);
        // Detail data sets take their parameters from an open master; data sets with no master get
        // 0 for each parameter.
        if (ds->master())
            ds->master()->open();
        for (const QString& p : ds->paramNames())
            if (!ds->master())
                ds->setParam(p, 0);
        ds->open();
        // Two posts in a row: the second must get a new key, not repeat the first.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(ds->append());
            QVERIFY(ds->setValue(field, QStringLiteral("new %1").arg(i)));
            if (field == QLatin1String("lname")) // clients and vendors need a first name as well
                QVERIFY(ds->setValue(QStringLiteral("fname"), QStringLiteral("First")));
            QVERIFY2(ds->post(), qPrintable(ds->lastError()));
            const QVariant key = ds->keyValue();
            QVERIFY(!key.isNull());
            // gen_id with step 0 reads the generator without advancing it, so it must equal the
            // key just given.
            if (!generator.isEmpty())
                QCOMPARE(Sql::value(dm.co(), QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(generator))
                             .toInt(),
                         key.toInt());
            // Reads the row back through the data set's table and key field to prove the post
            // reached the database.
            QCOMPARE(
                Sql::value(dm.co(),
                           QStringLiteral("select %1 from %2 where %3 = ?").arg(field, ds->table(), ds->keyField()),
                           {key})
                    .toString(),
                QStringLiteral("new %1").arg(i));
        }
    }

    // Adds seven long payment option names to the order, so that its joined pmntname is longer
    // than 255 characters, and checks that the order list still opens and shows the first 255.
    void longPayOptionNamesDoNotBreakTheOrderList() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataModule dm;
        QVERIFY(dm.Connect(ParseLocation(t.path())));
        const Seed s = seed(dm.co());
        for (int i = 0; i < 7; ++i) {
            // Each name is "Voucher i " (10 characters) plus 40 é, so 50 characters; seven of them
            // with Cash, Card and eight commas give 366.
            const QString name = QStringLiteral("Voucher %1 ").arg(i) + QString(40, QChar(u'é'));
            const QVariant option = Sql::insertReturning(
                dm.co(), QStringLiteral("insert into PayOption (name, mediatype) values (?, 1) returning payoptionid"),
                {name}, QStringLiteral("PAYOPTIONID"));
            Sql::exec(dm.co(),
                      QStringLiteral("insert into OrderPmnt (orderid, payoptionid, paidforid) values (?, ?, 0)"),
                      {s.order, option});
        }
        // The same list the order list builds, but untruncated, to compare against.
        const QString full =
            Sql::value(
                dm.co(),
                QStringLiteral("select list(p.name) from OrderPmnt o join PayOption p on p.payoptionid = o.payoptionid "
                               "where o.orderid = ? and o.paidforid in (0, 1)"),
                {s.order})
                .toString();
        // With the worked length of 366, truncation must happen.
        QVERIFY(full.size() > 255);
        dm.qryOrders.open();
        QVERIFY(dm.qryOrders.locate(QStringLiteral("orderid"), s.order));
        const QString shown = dm.qryOrders.value(QStringLiteral("pmntname")).toString();
        // The column holds at most 255 characters, so the value is cut to that length.
        QCOMPARE(shown.size(), 255);
        QCOMPARE(dm.qryOrders.recordCount(), 2); // the other orders are listed too
        const int column = dm.qryOrders.fieldIndex(QStringLiteral("pmntname"));
        QCOMPARE(dm.qryOrders.fieldDef(column).type.id(), QMetaType::QString);
        // The field is described as a string of size 255 for every row, not only for the long one.
        QCOMPARE(dm.qryOrders.fieldDef(column).size, 255);
        // The first 255 characters of the same list: every name is there in full but the last.
        const QStringList names = shown.split(QLatin1Char(','));
        // The last name may be cut mid-way, so only the ones before it must appear whole in the
        // full list.
        for (int i = 0; i + 1 < names.size(); ++i)
            QVERIFY2(full.split(QLatin1Char(',')).contains(names[i]), qPrintable(names[i]));
    }

    // Only a "1" with nothing before it is on, trailing blanks allowed; NULL, empty and other
    // words are off.
    void flags_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("on");
        QTest::newRow("1") << QVariant(QStringLiteral("1")) << true;
        QTest::newRow("1 padded by the engine") << QVariant(QStringLiteral("1   ")) << true;
        QTest::newRow("leading blank") << QVariant(QStringLiteral(" 1")) << false;
        QTest::newRow("0") << QVariant(QStringLiteral("0")) << false;
        // A null QString variant, distinct from the empty string in the last row.
        QTest::newRow("NULL") << QVariant(QMetaType::fromType<QString>()) << false;
        QTest::newRow("true") << QVariant(QStringLiteral("true")) << false;
        QTest::newRow("empty") << QVariant(QString()) << false;
    }
    // Checks GetFlag on a bare value, with no data set involved.
    void flags() {
        QFETCH(QVariant, value);
        QFETCH(bool, on);
        QCOMPARE(DM::GetFlag(value), on);
    }

    // Known "no" words, the empty string and "0" give "0"; any other text gives "1".
    void flagParameters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("flag");
        for (const char* off : {"No", "FALSE", "", "0", "n", "N"})
            QTest::newRow(off) << QString::fromLatin1(off) << QStringLiteral("0");
        for (const char* on : {"yes", "x", "2", "1", "true"})
            QTest::newRow(on) << QString::fromLatin1(on) << QStringLiteral("1");
    }
    // Checks FlagParamText and that SetFlagParam stores the same text in the named parameter.
    void flagParameters() {
        QFETCH(QString, text);
        QFETCH(QString, flag);
        QCOMPARE(DM::FlagParamText(text), flag);
        // An unconnected database is enough: setting a parameter needs only the SQL text.
        Database db;
        DataSet ds(db);
        ds.setSql(QStringLiteral("select * from Item where issaleitem = :issaleitem"));
        DM::SetFlagParam(ds, QStringLiteral("issaleitem"), text);
        // The parameter set as "issaleitem" is read back as "ISSALEITEM", so parameter names match
        // regardless of case.
        QCOMPARE(ds.param(QStringLiteral("ISSALEITEM")).toString(), flag);
    }

    // Checks GetFlag and SetFlag on data-set fields, and a lookup field filled from
    // qrySecRoleLookup for a worker with a role, one with none and one whose role does not exist.
    void flagFieldsAndLookups() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataModule dm;
        QVERIFY(dm.Connect(ParseLocation(t.path())));
        // Rows in workerid order: the template's admin, then norole with no role, then lost with
        // role 999, which no SecRole row has.
        Sql::exec(dm.co(), QStringLiteral("insert into Worker (login, isadmin) values ('norole', '0')"));
        Sql::exec(dm.co(), QStringLiteral("insert into Worker (login, isadmin, secroleid) values ('lost', '0', 999)"));
        // Gives the admin role a known parameter text to look up.
        Sql::exec(dm.co(), QStringLiteral("update SecRole set paramvalues = '1;0;1' where name = 'admin'"));
        DataSet workers(dm.co());
        workers.setSql(QStringLiteral("select * from Worker order by workerid"));
        workers.setTable(QStringLiteral("Worker"), QStringLiteral("workerid"));
        workers.addCalculatedField(QStringLiteral("secroleparams"), QMetaType::fromType<QString>());
        // The calculated field is filled per row by looking up paramvalues in qrySecRoleLookup
        // where secroleid matches the worker's secroleid.
        workers.hooks.calcFields = [&](RowRef row) {
            DM::FillLookupField(row, QStringLiteral("secroleparams"), QStringLiteral("secroleid"), QString(),
                                QStringLiteral("paramvalues"), QStringLiteral("secroleid"), dm.qrySecRoleLookup);
        };
        workers.open();
        // The first row is the template's admin worker.
        QVERIFY(DM::GetFlag(workers, QStringLiteral("isadmin")));
        QCOMPARE(workers.value(QStringLiteral("secroleparams")).toString(), QStringLiteral("1;0;1"));
        QVERIFY(workers.next());
        QVERIFY(!DM::GetFlag(workers, QStringLiteral("isadmin")));
        // With secroleid NULL the lookup gives the passed default, an empty string, rather than
        // NULL.
        QVERIFY(!workers.isNull(QStringLiteral("secroleparams"))); // no role: the default, an empty text
        QCOMPARE(workers.value(QStringLiteral("secroleparams")).toString(), QString());
        QVERIFY(workers.next());
        QVERIFY(workers.isNull(QStringLiteral("secroleparams"))); // a role that is gone: NULL
        // SetFlag returns false outside edit or insert state, so the field must be put into edit
        // first.
        QVERIFY(!DM::SetFlag(workers, QStringLiteral("isadmin"), true)); // not being edited
        QVERIFY(workers.edit());
        QVERIFY(DM::SetFlag(workers, QStringLiteral("isadmin"), true));
        QVERIFY(workers.post());
        QVERIFY(DM::GetFlag(Sql::value(dm.co(), QStringLiteral("select isadmin from Worker where login = 'lost'"))));
    }

    // Checks that IsOnlyAdmin depends on the worker row currently shown and on which workers are
    // stored as administrators.
    void onlyAdministrator() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataModule dm;
        QVERIFY(dm.Connect(ParseLocation(t.path())));
        dm.qryWorkers.open();
        QVERIFY(dm.qryWorkers.locate(QStringLiteral("login"), QStringLiteral("admin")));
        // With admin the only administrator and current, it is the only one.
        QVERIFY(dm.IsOnlyAdmin());
        QVERIFY(dm.qryWorkers.append());
        // A new row is not the stored admin, so the admin counts as someone else and the new row
        // is not the only one.
        QVERIFY(!dm.IsOnlyAdmin()); // the stored administrator is another worker for a new row
        dm.qryWorkers.setValue(QStringLiteral("login"), QStringLiteral("second"));
        dm.qryWorkers.setValue(QStringLiteral("isadmin"), QStringLiteral("1"));
        QVERIFY(dm.qryWorkers.post());
        QVERIFY(!dm.IsOnlyAdmin());
        QVERIFY(dm.qryWorkers.locate(QStringLiteral("login"), QStringLiteral("admin")));
        QVERIFY(!dm.IsOnlyAdmin());
        // Changed behind the data set, which is not refreshed; the check below must read the
        // stored rows.
        Sql::exec(dm.co(), QStringLiteral("update Worker set isadmin = '0' where login = 'admin'"));
        QVERIFY(dm.qryWorkers.locate(QStringLiteral("login"), QStringLiteral("second")));
        // With admin demoted, second is the only stored administrator.
        QVERIFY(dm.IsOnlyAdmin());
    }

    // Checks that PostIfEditing shows a beforePost refusal through the prompt once, keeps the row
    // in insert state and writes nothing until the hook accepts it.
    void postIfEditingShowsARefusalOnce() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        TestSupport::RecordingPrompt prompt;
        DataModule dm;
        QVERIFY(dm.Connect(ParseLocation(t.path())));
        // The hook refuses by returning a non-empty message and accepts with an empty one.
        dm.qryClients.hooks.beforePost = [](DataSet& ds) {
            return ds.isNull(QStringLiteral("fname")) || ds.isNull(QStringLiteral("lname"))
                       ? QStringLiteral("Please specify first name and last name.")
                       : QString();
        };
        dm.qryClients.open();
        QVERIFY(POSUtils::PostIfEditing(dm.qryClients)); // browsing: nothing to do
        QVERIFY(dm.qryClients.append());
        dm.qryClients.setValue(QStringLiteral("lname"), QStringLiteral("Lee"));
        // Only lname is set, so the hook refuses and PostIfEditing returns false.
        QVERIFY(!POSUtils::PostIfEditing(dm.qryClients));
        QCOMPARE(prompt.errors, QStringList{QStringLiteral("Please specify first name and last name.")});
        // The refused row is still being inserted, so the user can finish it.
        QCOMPARE(dm.qryClients.state(), DataSet::State::Insert);
        QCOMPARE(Sql::value(dm.co(), QStringLiteral("select count(*) from Client")).toInt(), 0);
        dm.qryClients.setValue(QStringLiteral("fname"), QStringLiteral("Ann"));
        QVERIFY(POSUtils::PostIfEditing(dm.qryClients));
        // The successful post adds no second message.
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(Sql::value(dm.co(), QStringLiteral("select count(*) from Client")).toInt(), 1);
    }

    // The same loss of connection is run with reconnection switched on and off.
    void reconnectsALostConnection_data() {
        QTest::addColumn<bool>("reconnect");
        QTest::newRow("reconnection on") << true;
        QTest::newRow("reconnection off") << false;
    }
    // Kills the module's attachment from a second connection inside an open transaction, and
    // checks that the statement that meets the loss throws, what happens to the open transaction,
    // and whether later statements work, with no prompt message either way.
    void reconnectsALostConnection() {
        QFETCH(bool, reconnect);
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        TestSupport::RecordingPrompt prompt;
        DataModule dm;
        QVERIFY(dm.Connect(ParseLocation(t.path())));
        dm.SetDbReconnect(reconnect);
        dm.qryWorkers.open();
        const QString current = QStringLiteral("select current_connection from rdb$database");
        const int before = Sql::value(dm.co(), current).toInt();
        // Held in a unique_ptr so each branch can end it at a chosen point.
        auto scope = std::make_unique<Transaction>(dm.co());
        Sql::exec(dm.co(), QStringLiteral("insert into InvCat (name) values ('lost with the connection')"));
        // An administrator ends the workstation's attachment.
        Sql::exec(t.db(), QStringLiteral("delete from mon$attachments where mon$attachment_id = ?"), {before});
        // The first statement after the loss throws a connection-lost error of its own, whether or
        // not reconnection is on.
        try {
            Sql::value(dm.co(), QStringLiteral("select count(*) from Worker"));
            QFAIL("the failing statement must report its own error");
        } catch (const SqlError& e) {
            QVERIFY2(IsConnectionLostError(e.message()), qPrintable(e.message()));
        }
        // With reconnection on, the old transaction fails to commit, its insert is gone, and a new
        // transaction and the data set work on a new connection.
        if (reconnect) {
            // The scope begun on the lost connection cannot commit, and it leaves no scope open behind it.
            QString error;
            QVERIFY(!scope->commit(&error));
            QVERIFY(!error.isEmpty());
            scope.reset();
            // No transaction depth is left over from the lost connection.
            QCOMPARE(dm.co().transactionDepth(), 0);
            QCOMPARE(Sql::value(t.db(), QStringLiteral("select count(*) from InvCat")).toInt(), 0);
            {
                Transaction again(dm.co());
                Sql::exec(dm.co(), QStringLiteral("insert into InvCat (name) values ('after')"));
                QVERIFY(again.commit());
            }
            QCOMPARE(Sql::value(t.db(), QStringLiteral("select count(*) from InvCat")).toInt(), 1);
            QCOMPARE(Sql::value(dm.co(), QStringLiteral("select count(*) from Worker")).toInt(), 1);
            // A different current_connection shows the module attached again rather than reusing
            // the killed attachment.
            QVERIFY(Sql::value(dm.co(), current).toInt() != before);
            QVERIFY(dm.qryWorkers.refresh());
            QCOMPARE(dm.qryWorkers.value(QStringLiteral("login")).toString(), QStringLiteral("admin"));
        } else {
            // With reconnection off, every later statement keeps failing.
            QVERIFY_THROWS_EXCEPTION(SqlError, Sql::value(dm.co(), QStringLiteral("select count(*) from Worker")));
            scope.reset();
        }
        // A loss that is recovered, or not tried, shows no prompt.
        QVERIFY(prompt.errors.isEmpty());
    }

    // Checks that Disconnect, while reconnection is on, closes the data sets but leaves the
    // connection open, and with reconnection off closes the connection too.
    void disconnectFollowsTheReconnectionSwitch() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DataModule dm;
        QVERIFY(dm.Connect(ParseLocation(t.path())));
        dm.qryPMeths.open();
        dm.SetDbReconnect(true);
        dm.Disconnect();
        // The connection stays open, yet the data set opened before is closed.
        QVERIFY(dm.co().isOpen());
        QVERIFY(!dm.qryPMeths.isOpen());
        dm.SetDbReconnect(false);
        dm.Disconnect();
        // With reconnection off, the connection itself is closed.
        QVERIFY(!dm.co().isOpen());
    }

    // Checks that when reconnection is on but cannot succeed, because the database file is no
    // longer at its path, the failure is shown through the prompt once, however many statements
    // fail after it.
    void failedReconnectionIsShownOnce() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        TestSupport::RecordingPrompt prompt;
        DataModule dm;
        QVERIFY(dm.Connect(ParseLocation(t.path())));
        dm.SetDbReconnect(true);
        const int id = Sql::value(dm.co(), QStringLiteral("select current_connection from rdb$database")).toInt();
        // Ends the module's attachment, so the next statement has to reconnect.
        Sql::exec(t.db(), QStringLiteral("delete from mon$attachments where mon$attachment_id = ?"), {id});
        // The file is gone when the workstation tries to come back.
        QVERIFY(QFile::rename(t.path(), t.path() + QStringLiteral(".moved")));
        // Three failing statements, but only one prompt message.
        for (int i = 0; i < 3; ++i)
            QVERIFY_THROWS_EXCEPTION(SqlError, Sql::value(dm.co(), QStringLiteral("select count(*) from Worker")));
        // The message is the fixed prefix followed by a non-empty reason.
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY2(prompt.errors[0].startsWith(QLatin1String("Error when trying to connect to DB: ")),
                 qPrintable(prompt.errors[0]));
        QVERIFY(prompt.errors[0].size() > QStringLiteral("Error when trying to connect to DB: ").size());
        QVERIFY(!dm.co().isOpen());
        // Opening a data set fails too, without adding a message.
        QVERIFY_THROWS_EXCEPTION(SqlError, dm.qryWorkers.open());
        QCOMPARE(prompt.errors.size(), 1);
        // Puts the file back under its path.
        QFile::rename(t.path() + QStringLiteral(".moved"), t.path());
    }

    // Stops a real server under a connected module and checks that the loss is reported to the
    // caller and the failed reconnect is shown once; the test is skipped where no server can be
    // started.
    void serverGoneAwayIsShownOnce() {
        TestSupport::FirebirdServer server;
        if (!server.start())
            QSKIP(qPrintable(server.error()));
        const Location location = server.location(QStringLiteral("shop.fdb"));
        // The server gets its own copy of the template database.
        QVERIFY(QFile::copy(TestSupport::TemplateDbPath(), location.path));
        // Read and write for the owner, so the server can open the copied file for writing.
        QFile::setPermissions(location.path, QFile::ReadOwner | QFile::WriteOwner);
        TestSupport::RecordingPrompt prompt;
        DataModule dm;
        QString error;
        QVERIFY2(dm.Connect(location, &error), qPrintable(error));
        dm.SetDbReconnect(true);
        QCOMPARE(Sql::value(dm.co(), QStringLiteral("select count(*) from Worker")).toInt(), 1);
        // With the server stopped, the first query sees a lost connection and later ones cannot
        // reconnect.
        server.stop();
        try {
            Sql::value(dm.co(), QStringLiteral("select count(*) from Worker"));
            QFAIL("no error with the server gone");
        } catch (const SqlError& e) {
            QVERIFY2(IsConnectionLostError(e.message()), qPrintable(e.message()));
        }
        // A second failure must not add a second message.
        QVERIFY_THROWS_EXCEPTION(SqlError, Sql::value(dm.co(), QStringLiteral("select count(*) from Worker")));
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY2(prompt.errors[0].startsWith(QLatin1String("Error when trying to connect to DB: ")),
                 qPrintable(prompt.errors[0]));
    }
};

// Runs the slots with no GUI application; the moc include below is needed because the test class
// with Q_OBJECT is in this .cpp file.
QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
