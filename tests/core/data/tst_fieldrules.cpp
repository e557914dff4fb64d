/*
 * Checks the field rules of the data module's data sets against a fresh copy of the template
 * database: declared column kinds, defaults on new rows, checks before posting and per field,
 * locked fields, calculated and lookup values, display texts of coded columns, shared helper
 * routines and order list command enabling. Each test builds a Connected fixture, which copies the
 * database, connects a DataModule and seeds it with a Shop of known rows whose ids the
 * expectations then use. init and cleanup give every test its own settings and default
 * preferences, so changes made through EditSettings or prefs never reach the next test.
 * RecordingPrompt collects the error boxes a rule raises so their texts can be compared.
 */
#include "core/data/DataModule.h"
#include "core/data/FieldRules.h"
#include "core/db/DataSetModel.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Db;

namespace {

// Appends " returning <key>" to the insert and reads the generated key back under its upper-cased
// name, so "itemcatid" is fetched as "ITEMCATID".
QVariant ins(Database& db, const QString& sql, const Params& params, const QString& key) {
    return Sql::insertReturning(db, sql + QStringLiteral(" returning ") + key, params, key.toUpper());
}

// Id of the worker whose login is 'admin'; several tests count administrators, and seeded payments
// and parameters point at this worker.
int adminId(Database& db) {
    return Sql::value(db, QStringLiteral("select workerid from Worker where login = 'admin'")).toInt();
}

// A shop with a few rows in every table the rules read.
struct Shop {
    // Ids of the seeded rows, zero until the constructor fills them in; later tests use them as
    // locate keys and parameters.
    int drinks = 0, child = 0, coffee = 0, tea = 0, modCat = 0, sugar = 0, order = 0, cash = 0, card = 0;
    int clientType = 0, vendor = 0, stockA = 0, stockB = 0;
    // Rows go in dependency order: categories and the modifier category before items, items before
    // the modifier and schedules, the order before its line and payments. Coffee sits in the top
    // category Drinks at 3.25 with its price schedule on; tea sits in the child category Hot at
    // 2.0 with it off.
    explicit Shop(Database& db) {
        drinks = ins(db, "insert into ItemCat (name) values ('Drinks')", {}, "itemcatid").toInt();
        child = ins(db, "insert into ItemCat (name, parenticid) values ('Hot', ?)", {drinks}, "itemcatid").toInt();
        modCat = ins(db, "insert into ModCat (name) values ('Extras')", {}, "modcatid").toInt();
        const QString item = QStringLiteral(
            "insert into Item (name, code, barcode, itemcatid, status, issaleitem, price, usepricesched, modcatid) "
            "values (?, ?, ?, ?, 0, '1', ?, ?, ?)");
        // Coffee's code C1 and barcode 4001 are what fieldChecks expects tea to clash with.
        coffee = ins(db, item,
                     {QStringLiteral("Coffee"), QStringLiteral("C1"), QStringLiteral("4001"), drinks, 3.25,
                      QStringLiteral("1"), modCat},
                     "itemid")
                     .toInt();
        tea = ins(db, item,
                  {QStringLiteral("Tea"), QStringLiteral("T1"), QStringLiteral("4002"), child, 2.0, QStringLiteral("0"),
                   modCat},
                  "itemid")
                  .toInt();
        // Sugar belongs to the Extras modifier category and points at tea, so tblModifier's
        // itemname resolves to "Tea"; its list price is 0.5 and its schedule price below is 0.4.
        sugar = ins(db,
                    "insert into Modifier (name, modcatid, price, pos, itemid, usepricesched) values ('Sugar', ?, 0.5, "
                    "1, ?, '1')",
                    {modCat, tea}, "modifierid")
                    .toInt();
        // Every day, all day: the schedules' prices are in force whenever the test runs.
        Sql::exec(db,
                  QStringLiteral("insert into PriceSchedule (itemid, price, dmonday, dtuesday, dwednesday, dthursday, "
                                 "dfriday, dsaturday, dsunday) values (?, 2.75, '1', '1', '1', '1', '1', '1', '1')"),
                  {coffee});
        // Together with the item schedule above, gives the expected NowPrice values: 2.75 for
        // coffee instead of 3.25, and 0.4 for sugar instead of 0.5.
        Sql::exec(db,
                  QStringLiteral(
                      "insert into ModPriceSched (modifierid, price, dmonday, dtuesday, dwednesday, "
                      "dthursday, dfriday, dsaturday, dsunday) values (?, 0.4, '1', '1', '1', '1', '1', '1', '1')"),
                  {sugar});
        // Order 7 has status 0, which the order list shows as "open" and which opens on
        // double-click.
        order = ins(db, "insert into SOrder (orderno, status, ordertype, shortno) values (7, 0, 1, 1)", {}, "orderid")
                    .toInt();
        // The only menu line of the order, so qryOrder reads coffee's name and altname from it.
        Sql::exec(
            db, QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 1, 3.25, 0)"),
            {order, coffee});
        // Cash and card are taken from the pay options the template already has, by media type 1
        // and 0; the cash option gets a fiscal name that the lookup pmntfiscname must return.
        cash = Sql::value(db, QStringLiteral("select first 1 payoptionid from PayOption where mediatype = 1")).toInt();
        card = Sql::value(db, QStringLiteral("select first 1 payoptionid from PayOption where mediatype = 0")).toInt();
        Sql::exec(db, QStringLiteral("update PayOption set fiscname = 'CASH-F' where payoptionid = ?"), {cash});
        const QString pay = QStringLiteral("insert into OrderPmnt (orderid, payoptionid, paidforid, paid, net, change, "
                                           "workerid) values (?, ?, ?, ?, ?, 0, ?)");
        // Three payments with paidforid 0, 1 and 2, so each can be located by that field: cash by
        // the admin, card with no worker, and one with no pay option, whose pmntname is empty and
        // mediatype reads 0.
        Sql::exec(db, pay, {order, cash, 0, 5.0, 5.0, adminId(db)});
        Sql::exec(db, pay, {order, card, 1, 1.0, 1.0, QVariant()});
        Sql::exec(db, pay, {order, QVariant(), 2, 2.0, 2.0, adminId(db)});
        // The client type with which Lee's clienttypename resolves to "Regular"; Ann Bell gets
        // none.
        clientType =
            ins(db, "insert into ClientType (name, calccom) values ('Regular', '0')", {}, "clienttypeid").toInt();
        vendor =
            ins(db, "insert into Vendor (fname, lname, company) values ('Vic', 'Vane', 'Vane Ltd')", {}, "vendorid")
                .toInt();
        // Vendor order 1 is closed and has a vendor; order 2 is open with no vendor, so its
        // vendorname lookup stays empty.
        Sql::exec(db, QStringLiteral("insert into VOrder (vorderid, ordertype, vendorid, status) values (1, 0, ?, 1)"),
                  {vendor});
        Sql::exec(db, QStringLiteral("insert into VOrder (vorderid, ordertype, status) values (2, 0, 0)"));
        // Two stock locations so the transfer slip's from and to lookups give different names,
        // "Store" and "Bar".
        stockA = ins(db, "insert into StockLoc (name) values ('Store')", {}, "stocklocid").toInt();
        stockB = ins(db, "insert into StockLoc (name) values ('Bar')", {}, "stocklocid").toInt();
        Sql::exec(db, QStringLiteral("insert into TSlip (status, fromstocklocid, tostocklocid) values (1, ?, ?)"),
                  {stockA, stockB});
        // Discount type 1 is shown as a money amount and type 2 as a percentage, "12.5 %".
        Sql::exec(db,
                  QStringLiteral("insert into OrderDisc (disc_name, disc_perc, disctypeid) values ('Five off', 5, 1)"));
        Sql::exec(db,
                  QStringLiteral("insert into OrderDisc (disc_name, disc_perc, disctypeid) values ('Tenth', 12.5, 2)"));
        // Printer 3 gives idldn "3 - Kitchen", and its cntype 1 shows as "OPOS Driver".
        Sql::exec(db, QStringLiteral("insert into NPrinter (nprinterid, ldn, cntype) values (3, 'Kitchen', 1)"));
        // Leaves only the OnNewOrder pole event in use, so useeventlabel reads "Yes" for it and
        // "No" for OnAddPayment.
        Sql::exec(db, QStringLiteral("update PoleEvent set useevent = iif(code = 'OnNewOrder', '1', '0')"));
        // The admin's security role gets the parameter string that qryWorkers must show as
        // secroleparams.
        Sql::exec(db, QStringLiteral("update SecRole set paramvalues = '1;2' where secroleid = "
                                     "(select secroleid from Worker where login = 'admin')"));
        // Lee has no first name, a company, limit 100 and balance 30, giving authorizedamount 100
        // - 30 = 70 and fullname " Lee (Lee & Co)" with a leading space.
        Sql::exec(
            db,
            QStringLiteral("insert into Client (fname, lname, company, accountlimit, accountbalance, clienttypeid) "
                           "values (null, 'Lee', 'Lee & Co', 100, 30, ?)"),
            {clientType});
        // Ann Bell has a zero limit and no client type, so authorizedamount and clienttypename
        // both read NULL.
        Sql::exec(db,
                  QStringLiteral(
                      "insert into Client (fname, lname, accountlimit, accountbalance) values ('Ann', 'Bell', 0, 5)"));
    }
};

// Linear search of the module's data sets by object name; nullptr when none matches.
DataSet* byName(DataModule& dm, const QString& name) {
    for (DataSet* ds : dm.dataSets())
        if (ds->objectName() == name)
            return ds;
    return nullptr;
}

// The database kind of a field against its declared type.
bool kindMatches(const FieldDef& f, FieldType declared) {
    // Meta type id of the column as the database driver reports it, compared below with the kind
    // the rules declare.
    const int t = f.type.id();
    switch (declared) {
    case FieldType::Integer:
    // Integer-like declarations accept any of the three integer widths the driver may report.
    case FieldType::SmallInt: return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Short;
    case FieldType::Double: return t == QMetaType::Double;
    // A flag is a one-character non-blob string, such as char(1); a wider string column would be
    // counted as a mismatch.
    case FieldType::Flag: return t == QMetaType::QString && !f.isBlob && f.size == 1;
    case FieldType::Text: return t == QMetaType::QString && !f.isBlob;
    // Memo and Blob are told apart only by whether the blob holds a string: text blobs are Memo,
    // any other blob is Blob.
    case FieldType::Memo: return t == QMetaType::QString && f.isBlob;
    case FieldType::Blob: return f.isBlob && t != QMetaType::QString;
    case FieldType::DateTime: return t == QMetaType::QDateTime;
    case FieldType::Date: return t == QMetaType::QDate;
    // Auto, like anything not listed, falls through to false.
    case FieldType::Auto: break;
    }
    return false;
}

// Per-test fixture. Members are built in declaration order, so the database copy exists before the
// constructor connects dm, and scope is built from an already constructed module. ok is false when
// the copy or the connection failed; shop is then never created, which is why every test checks ok
// before using shop.
class Connected {
public:
    Connected() {
        ok = copy.ok() && dm.Connect(ParseLocation(copy.path()));
        if (ok)
            shop = std::make_unique<Shop>(dm.co());
    }
    TestSupport::TemplateCopy copy;
    DataModule dm;
    ScopedDataModule scope{dm};
    std::unique_ptr<Shop> shop;
    bool ok = false;
    // The module's connection, used for direct SQL that bypasses the data sets' rules.
    Database& db() { return dm.co(); }
    // First column of the first row as an int, used for count(*) checks on what was actually
    // written.
    int count(const QString& sql, const Params& p = {}) { return Sql::value(db(), sql, p).toInt(); }
};

// Records every enabled value the module passes, in order, so a test can read both the first call
// and the latest.
struct OrderListSpy : FieldRules::IOrderListCommands {
    QList<bool> calls;
    void SetShowOrderEnabled(bool enabled) override { calls << enabled; }
};

} // namespace

// Qt Test runs each private slot as a test, calling init before it and cleanup after it.
class TestFieldRules : public QObject {
    Q_OBJECT
    std::unique_ptr<POSUtils::ScopedSettings> m_settings;
    std::unique_ptr<Preferences::ScopedPrefs> m_prefs;

    // Preferences are installed as a shared const object, so a change copies the current one,
    // edits the copy and installs the copy in its place.
    void prefs(const std::function<void(TPrefs&)>& change) {
        TPrefs p = *Preferences::Prefs();
        change(p);
        Preferences::SetPrefs(std::make_shared<const TPrefs>(p));
    }

private slots:
    // A fixed English (US) locale keeps number texts such as "12.5 %" and formatted money stable
    // whatever the machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() {
        m_settings = std::make_unique<POSUtils::ScopedSettings>();
        // Every test starts from default-constructed preferences, whatever the previous test
        // changed.
        m_prefs = std::make_unique<Preferences::ScopedPrefs>(std::make_shared<const TPrefs>());
    }
    void cleanup() {
        // Torn down in reverse order of creation.
        m_prefs.reset();
        m_settings.reset();
    }

    // The declared columns are what the shared data sets give on the template database, by name and
    // kind; the order list's cashier is there only with the order list's own select.
    void declaredColumnsAgainstTheTemplate() {
        Connected c;
        QVERIFY(c.ok);
        // Parameter values keyed by upper-case name, so a data set's parameter matches whatever
        // case it was written in; a name not listed gets an invalid QVariant from QHash::value and
        // is bound as NULL.
        const QHash<QString, QVariant> params{{"ORDERID", c.shop->order},
                                              {"ITEMCATID", c.shop->drinks},
                                              {"MENUITEMID", 0},
                                              {"MODCATID", c.shop->modCat},
                                              {"WORKERID", adminId(c.db())},
                                              {"PAIDFORID", 0},
                                              {"POLEEVENTID", 1},
                                              {"ORDERTYPE", 0},
                                              {"ITEMID", c.shop->coffee},
                                              {"MODIFIERID", c.shop->sugar}};
        QStringList mismatches;
        int checked = 0;
        for (const FieldRules::DeclaredColumns& d : FieldRules::SharedColumns()) {
            DataSet* ds = byName(c.dm, d.dataSet);
            QVERIFY2(ds, qPrintable(d.dataSet));
            // Data sets with a master take their parameters from it, so only those without one are
            // given values.
            if (!ds->master())
                for (const QString& p : ds->paramNames())
                    ds->setParam(p, params.value(p.toUpper()));
            // A failed open becomes a test failure naming the data set and the database message.
            try {
                ds->open();
            } catch (const SqlError& e) {
                QFAIL(qPrintable(d.dataSet + QStringLiteral(": ") + e.message()));
            }
            for (const FieldRules::DeclaredColumn& col : d.columns) {
                // fieldIndex gives -1 for a column the open data set does not have.
                const int i = ds->fieldIndex(col.name);
                // Declared but not given: the cashier comes with the order list's own select, and the pay
                // options have no note in the schema. Neither fails the opening.
                if ((d.dataSet == QLatin1String("qryOrders") && col.name == QLatin1String("CashierFullName")) ||
                    (d.dataSet == QLatin1String("qryPMeths") && col.name == QLatin1String("note"))) {
                    QCOMPARE(i, -1);
                    continue;
                }
                // Counts every column actually compared; the total is checked against the
                // declarations at the end.
                ++checked;
                // A calculated or lookup field of the same name does not count: the declared
                // column has to come from the select itself.
                if (i < 0 || ds->fieldDef(i).kind != FieldKind::Data) {
                    mismatches << d.dataSet + QLatin1Char('.') + col.name + QStringLiteral(" missing");
                    continue;
                }
                // The data set must report the same declared type that SharedColumns lists for the
                // column.
                QCOMPARE(ds->declaredType(col.name), col.type);
                if (!kindMatches(ds->fieldDef(i), col.type))
                    mismatches << d.dataSet + QLatin1Char('.') + col.name + QStringLiteral(" is ") +
                                      QString::fromLatin1(ds->fieldDef(i).type.name()) +
                                      QStringLiteral(" size %1").arg(ds->fieldDef(i).size);
            }
            ds->close();
        }
        // Mismatches are gathered across all data sets and reported in one message instead of
        // stopping at the first.
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QStringLiteral("; "))));
        int declared = 0;
        for (const FieldRules::DeclaredColumns& d : FieldRules::SharedColumns())
            declared += static_cast<int>(d.columns.size());
        // Exactly two declared columns were skipped, the two exceptions above, so any other column
        // left out of the comparison shows up here.
        QCOMPARE(checked, declared - 2);

        // The order list's own select names the cashier; it opens with the same rules.
        c.dm.qryOrders.setSql(
            QString(c.dm.qryOrders.sql())
                .replace(QStringLiteral("as pmntname\n"),
                         QStringLiteral("as pmntname,\n  cast('Ann' as varchar(20)) as CashierFullName\n")));
        c.dm.qryOrders.open();
        QCOMPARE(c.dm.qryOrders.value(QStringLiteral("CashierFullName")).toString(), QStringLiteral("Ann"));
        // statusname is still computed for status 0 with the changed select.
        QCOMPARE(c.dm.qryOrders.value(QStringLiteral("statusname")).toString(), QStringLiteral("open"));
    }

    // Item names and alternative names hold 100 characters: the order screen's lines read them whole,
    // however their declaration was written.
    void longItemNamesReachTheOrderScreenWhole() {
        Connected c;
        QVERIFY(c.ok);
        // 99 accented characters and a final 'Z' make exactly 100 characters but more than 100
        // bytes in UTF-8, and the trailing 'Z' shows that nothing was cut from the end.
        const QString name = QString(99, QChar(u'é')) + QLatin1Char('Z');
        const QString alt = QString(100, QLatin1Char('a'));
        Sql::exec(c.db(), QStringLiteral("update Item set name = ?, altname = ? where itemid = ?"),
                  {name, alt, c.shop->coffee});
        c.dm.qryOrder.setParam(QStringLiteral("orderid"), c.shop->order);
        c.dm.qryOrder.open();
        QCOMPARE(c.dm.qryOrder.value(QStringLiteral("name")).toString(), name);
        QCOMPARE(c.dm.qryOrder.value(QStringLiteral("altname")).toString(), alt);
        // Both columns must be declared 100 characters wide in the order's line data set.
        for (const char* f : {"name", "altname"})
            QCOMPARE(c.dm.qryOrder.fieldDef(c.dm.qryOrder.fieldIndex(QLatin1String(f))).size, 100);
        c.dm.qryOrderItemCats.open();
        c.dm.qryOrderItems.open();
        // The item list is located by itemid after its category data set is open; its Item column
        // must carry the same full name.
        QVERIFY(c.dm.qryOrderItems.locate(QStringLiteral("itemid"), c.shop->coffee));
        QCOMPARE(c.dm.qryOrderItems.value(QStringLiteral("Item")).toString(), name);
        QCOMPARE(c.dm.qryOrderItems.fieldDef(c.dm.qryOrderItems.fieldIndex(QStringLiteral("AltName"))).size, 100);
    }

    void newRowDefaults() {
        Connected c;
        QVERIFY(c.ok);
        // Six tax switches map to applytax through applytax6: with the first and third on, a new
        // item defaults to "1" for applytax and applytax3 and "0" for the rest.
        POSUtils::EditSettings().CalcTax = {true, false, true, false, false, false};
        // A new client's accountlimit must come from this preference, 250.
        prefs([](TPrefs& p) { p.DefaultCAccountLimit = 250; });
        DataModule& dm = c.dm;
        // Data sets that other defaults read from are opened first: the current item supplies the
        // price schedule's itemid, the worker list the shift's workerid, and the first pole event
        // the pole message's poleeventid.
        dm.qryItems.open();
        QVERIFY(dm.qryItems.locate(QStringLiteral("itemid"), c.shop->coffee));
        dm.tblModCat.open();
        dm.tblModifier.open();
        dm.qryWorkerList.open();
        dm.qryPoleEvent.open();
        QVERIFY(dm.qryPoleEvent.next());
        // One second back, so a creation time stored with whole-second precision still counts as
        // no earlier than the start.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

        const QString on = QStringLiteral("1"), off = QStringLiteral("0");
        // Each data set paired with the values its new row must already hold right after append,
        // before anything is typed.
        const struct {
            DataSet* ds;
            QList<std::pair<const char*, QVariant>> values;
        } cases[] = {
            {&dm.qryItems, {{"name", QString()},    {"applytax", on},      {"applytax2", off},     {"applytax3", on},
                            {"applytax4", off},     {"applytax5", off},    {"applytax6", off},     {"nontaxable", off},
                            {"nondisc", off},       {"flagged", off},      {"choosehostess", off}, {"askforprice", off},
                            {"price", 0.0},         {"issaleitem", on},    {"ispurchaseitem", on}, {"isstockitem", on},
                            {"hascomps", off},      {"returntostock", on}, {"serialized", off},    {"hasexpdate", off},
                            {"usepricesched", off}, {"status", 0}}},
            {&dm.qryWorkers,
             {{"isadmin", off},
              {"iswaitress", off},
              {"ishostess", off},
              {"iscashier", off},
              {"isinvclerk", off},
              {"ispurchman", off}}},
            {&dm.qryPMeths, {{"mediatype", 0}, {"countmedia", off}}},
            {&dm.qryNPrinters, {{"cntype", 0}}},
            {&dm.qryItemCats, {{"btcolor", 14480885}, {"name", QString()}}},
            {&dm.tblModifier, {{"name", QString()}, {"usepricesched", off}, {"modcatid", c.shop->modCat}}},
            {&dm.qryPriceSchedules,
             {{"dmonday", on},
              {"dtuesday", on},
              {"dwednesday", on},
              {"dthursday", on},
              {"dfriday", on},
              {"dsaturday", on},
              {"dsunday", on},
              {"price", 3.25},
              {"itemid", c.shop->coffee}}},
            {&dm.qryModPriceScheds, {{"dmonday", on}, {"dsunday", on}, {"price", 0.5}, {"modifierid", c.shop->sugar}}},
            {&dm.qryClients, {{"accountbalance", 0.0}, {"accountlimit", 250.0}}},
            {&dm.tblWShifts, {{"workerid", dm.qryWorkerList.value(QStringLiteral("workerid"))}}},
            {&dm.tblPoleMsg,
             {{"poleeventid", dm.qryPoleEvent.value(QStringLiteral("poleeventid"))},
              {"blink", off},
              {"ptext", QString()}}},
        };
        // Data sets not yet open are opened; after append each listed value must be non-null,
        // doubles are compared as numbers and everything else by text, so a default of 0 matches
        // "0".
        for (const auto& cs : cases) {
            if (!cs.ds->isOpen())
                cs.ds->open();
            QVERIFY2(cs.ds->append(), qPrintable(cs.ds->objectName() + cs.ds->lastError()));
            for (const auto& [field, want] : cs.values) {
                const QVariant got = cs.ds->value(QLatin1String(field));
                QVERIFY2(!got.isNull() && (want.typeId() == QMetaType::Double ? got.toDouble() == want.toDouble()
                                                                              : got.toString() == want.toString()),
                         qPrintable(cs.ds->objectName() + QLatin1Char('.') + QLatin1String(field) +
                                    QStringLiteral(": ") + got.toString()));
            }
            // Cancelling drops the new row, so nothing is written and each data set leaves insert
            // state before the next case.
            cs.ds->cancel();
        }
        // A new gift card's creation time must be stamped with the current time.
        dm.qryGiftCards.open();
        QVERIFY(dm.qryGiftCards.append());
        QVERIFY(dm.qryGiftCards.value(QStringLiteral("cdate")).toDateTime() >= before);
        // Payments get nothing: the payment window fills them.
        dm.tblOrderPmnt.setParam(QStringLiteral("orderid"), c.shop->order);
        dm.tblOrderPmnt.setParam(QStringLiteral("paidforid"), 0);
        dm.tblOrderPmnt.open();
        QVERIFY(dm.tblOrderPmnt.append());
        // Only data fields are checked; calculated and lookup fields may hold values.
        for (int i = 0; i < dm.tblOrderPmnt.fieldCount(); ++i)
            if (dm.tblOrderPmnt.fieldDef(i).kind == FieldKind::Data)
                QVERIFY2(dm.tblOrderPmnt.valueAt(dm.tblOrderPmnt.currentRow(), i).isNull(),
                         qPrintable(dm.tblOrderPmnt.fieldDef(i).name));
    }

    void beforePostRules() {
        Connected c;
        QVERIFY(c.ok);
        TestSupport::RecordingPrompt prompt;
        DataModule& dm = c.dm;
        dm.qryItems.open();
        QVERIFY(dm.qryItems.append());
        QVERIFY(dm.qryItems.setValue(QStringLiteral("name"), QStringLiteral("Cake")));
        // A NULL price is accepted and written as 0, which the count below confirms in the table.
        QVERIFY(dm.qryItems.setValue(QStringLiteral("price"), QVariant()));
        QVERIFY2(dm.qryItems.post(), qPrintable(dm.qryItems.lastError()));
        QCOMPARE(c.count(QStringLiteral("select count(*) from Item where name = 'Cake' and price = 0")), 1);

        dm.qryGiftCards.open();
        QVERIFY(dm.qryGiftCards.append());
        QVERIFY(dm.qryGiftCards.setValue(QStringLiteral("code"), QStringLiteral("G1")));
        // A new gift card's balance is set from its amount when posted: 25 in, 25 stored.
        QVERIFY(dm.qryGiftCards.setValue(QStringLiteral("amount"), 25.0));
        QVERIFY(dm.qryGiftCards.post());
        QCOMPARE(Sql::value(c.db(), QStringLiteral("select balance from GiftCard where code = 'G1'")).toDouble(), 25.0);

        // Clients and vendors need both names: one box, the row stays in insert, nothing is written, and
        // whoever posted shows nothing more.
        const struct {
            DataSet* ds;
            const char* table;
            const char* fname;
            const char* lname;
        } names[] = {{&dm.qryClients, "Client", "Ann", nullptr},
                     {&dm.qryClients, "Client", nullptr, "Lee"},
                     {&dm.qryClients, "Client", "", "Lee"},
                     {&dm.qryVendors, "Vendor", "Vic", nullptr}};
        for (const auto& n : names) {
            // Cleared per case so the comparison below sees only the box raised by this post.
            prompt.errors.clear();
            n.ds->open();
            // Rows in the table before the failed post, to prove that nothing was written.
            const int rows = c.count(QStringLiteral("select count(*) from %1").arg(QLatin1String(n.table)));
            QVERIFY(n.ds->append());
            if (n.fname)
                n.ds->setValue(QStringLiteral("fname"), QString::fromUtf8(n.fname));
            if (n.lname)
                n.ds->setValue(QStringLiteral("lname"), QString::fromUtf8(n.lname));
            // PostIfEditing returns false when the rule refuses the row, and the row stays in
            // insert so the user can correct it.
            QVERIFY(!POSUtils::PostIfEditing(*n.ds));
            QCOMPARE(prompt.errors, QStringList{QStringLiteral("Please specify first name and last name.")});
            QCOMPARE(n.ds->state(), DataSet::State::Insert);
            // The data set marks its last error as already shown, so the caller need not show a
            // second box.
            QVERIFY(n.ds->lastErrorShown());
            QCOMPARE(c.count(QStringLiteral("select count(*) from %1").arg(QLatin1String(n.table))), rows);
            // With both names filled the same row posts, and the error list still holds just the
            // one earlier message.
            n.ds->setValue(QStringLiteral("fname"), QStringLiteral("F"));
            n.ds->setValue(QStringLiteral("lname"), QStringLiteral("L"));
            QVERIFY(POSUtils::PostIfEditing(*n.ds));
            QCOMPARE(prompt.errors.size(), 1);
        }
    }

    void fieldChecks() {
        Connected c;
        QVERIFY(c.ok);
        DataModule& dm = c.dm;
        dm.qryItems.open();
        QVERIFY(dm.qryItems.locate(QStringLiteral("itemid"), c.shop->tea));
        // Each case edits tea, or appends a new item, sets one field and expects either acceptance
        // or the given refusal text.
        const struct {
            const char* field;
            QVariant value;
            bool sameNamesAllowed;
            bool newRow;
            QString refusal; // empty: accepted
        } cases[] = {
            {"code", QStringLiteral("C1"), true, false, FieldRules::DuplicateCodeMessage()},
            {"code", QStringLiteral("C1"), true, true, FieldRules::DuplicateCodeMessage()}, // a new row clashes too
            {"code", QStringLiteral("T1"), true, false, {}}, // its own code
            {"code", QString(), true, false, {}}, // empty never clashes
            {"code", QStringLiteral("c1"), true, false, {}},
            {"barcode", QStringLiteral("4001"), true, false, FieldRules::DuplicateBarcodeMessage()},
            {"barcode", QStringLiteral("4001"), true, true, FieldRules::DuplicateBarcodeMessage()},
            {"barcode", QStringLiteral("4002"), true, false, {}},
            {"name", QStringLiteral("COFFEE"), false, false, FieldRules::DuplicateNameMessage()},
            {"name", QStringLiteral("coffee"), false, true, FieldRules::DuplicateNameMessage()},
            {"name", QStringLiteral("COFFEE"), true, false, {}},
            {"name", QStringLiteral("Coffee2"), false, false, {}},
            {"name", QString(), false, false, {}},
        };
        for (const auto& cs : cases) {
            // The preference is set per case, as only the name check depends on it.
            prefs([&](TPrefs& p) { p.AllowItemsWithSameName = cs.sameNamesAllowed; });
            QVERIFY(cs.newRow ? dm.qryItems.append() : dm.qryItems.edit());
            const QVariant before = dm.qryItems.value(QLatin1String(cs.field));
            // A refused setValue returns false, leaves the old value in the field, puts the
            // refusal text in lastError and keeps the row in editing.
            const bool ok = dm.qryItems.setValue(QLatin1String(cs.field), cs.value);
            const QString what = QLatin1String(cs.field) + QLatin1Char('=') + cs.value.toString();
            QCOMPARE(ok, cs.refusal.isEmpty());
            if (!ok) {
                QCOMPARE(dm.qryItems.lastError(), cs.refusal);
                QVERIFY2(dm.qryItems.value(QLatin1String(cs.field)) == before, qPrintable(what));
                QVERIFY(dm.qryItems.isEditing());
            }
            // Cancelling, then locating tea again, makes every case start from the unchanged tea
            // row.
            dm.qryItems.cancel();
            QVERIFY(dm.qryItems.locate(QStringLiteral("itemid"), c.shop->tea));
        }
        QCOMPARE(
            FieldRules::DuplicateCodeMessage(),
            QStringLiteral("The list of items already contains an item with this code.\nPlease enter another code."));

        // Workers: a login is needed; the only administrator keeps the flag until there is another.
        dm.qryWorkers.open();
        // The admin is the only administrator here, so clearing its flag is refused and the flag
        // stays set.
        QVERIFY(dm.qryWorkers.locate(QStringLiteral("login"), QStringLiteral("admin")));
        QVERIFY(dm.qryWorkers.edit());
        // An empty login is refused with its own message.
        QVERIFY(!dm.qryWorkers.setValue(QStringLiteral("login"), QString()));
        QCOMPARE(dm.qryWorkers.lastError(), QStringLiteral("Login cannot be empty for worker."));
        QVERIFY(!DM::SetFlag(dm.qryWorkers, QStringLiteral("isadmin"), false));
        QVERIFY(dm.qryWorkers.lastError().startsWith(
            QLatin1String("You cannot uncheck Is Admin option for this worker.\n")));
        QVERIFY(DM::GetFlag(dm.qryWorkers, QStringLiteral("isadmin")));
        dm.qryWorkers.cancel();
        // A second administrator is inserted directly in the table; editing the admin again finds
        // it, so clearing the flag is now allowed and posts.
        Sql::exec(c.db(), QStringLiteral("insert into Worker (login, isadmin) values ('second', '1')"));
        QVERIFY(dm.qryWorkers.edit());
        QVERIFY(DM::SetFlag(dm.qryWorkers, QStringLiteral("isadmin"), false));
        QVERIFY(dm.qryWorkers.post());
        QCOMPARE(c.count(QStringLiteral("select count(*) from Worker where isadmin = '1'")), 1);
    }

    // Deleting administrators one after another stops at the last one.
    void lastAdministratorCannotBeDeleted() {
        Connected c;
        QVERIFY(c.ok);
        TestSupport::RecordingPrompt prompt;
        DataModule& dm = c.dm;
        // boss is a second administrator and clerk is not one.
        Sql::exec(c.db(), QStringLiteral("insert into Worker (login, isadmin) values ('boss', '1')"));
        Sql::exec(c.db(), QStringLiteral("insert into Worker (login, isadmin) values ('clerk', '0')"));
        dm.qryWorkers.open();
        // Deleting through RowEditor checks the last-administrator rule and shows its message when
        // it refuses.
        RowEditor editor(dm.qryWorkers);
        QVERIFY(dm.qryWorkers.locate(QStringLiteral("login"), QStringLiteral("boss")));
        // Removing boss is allowed, as admin remains; after that admin is the last one, and
        // removing it is refused with a single message box.
        QVERIFY(editor.remove());
        QVERIFY(dm.qryWorkers.locate(QStringLiteral("login"), QStringLiteral("admin")));
        QVERIFY(!editor.remove());
        QCOMPARE(prompt.errors, QStringList{FieldRules::LastAdminDeleteMessage()});
        QVERIFY(prompt.errors[0].startsWith(QLatin1String("You cannot delete this worker.")));
        QCOMPARE(c.count(QStringLiteral("select count(*) from Worker where isadmin = '1'")), 1);
        // The refused delete leaves admin as the current row.
        QCOMPARE(dm.qryWorkers.value(QStringLiteral("login")).toString(), QStringLiteral("admin"));
        QVERIFY(dm.qryWorkers.locate(QStringLiteral("login"), QStringLiteral("clerk")));
        // clerk is no administrator, so removing it directly through the data set succeeds,
        // leaving admin as the only worker.
        QVERIFY(dm.qryWorkers.remove());
        QCOMPARE(c.count(QStringLiteral("select count(*) from Worker")), 1);
    }

    // An item made of components is no stock, purchase or serialised item, and those fields stay locked
    // while it is one, also after moving around and refreshing.
    void componentsLockTheStockFields() {
        Connected c;
        QVERIFY(c.ok);
        DataSet& items = c.dm.qryItems;
        const QStringList locked{QStringLiteral("isstockitem"), QStringLiteral("ispurchaseitem"),
                                 QStringLiteral("serialized")};
        // True when every one of the three fields has the given read-only state on the current
        // row.
        const auto lockedAre = [&](bool on) {
            for (const QString& f : locked)
                if (items.isFieldReadOnly(f) != on)
                    return false;
            return true;
        };
        // All items start as stock, purchase and serialised items, so clearing them is visible.
        Sql::exec(c.db(), QStringLiteral("update Item set isstockitem = '1', ispurchaseitem = '1', serialized = '1'"));
        items.open();
        QVERIFY(items.locate(QStringLiteral("itemid"), c.shop->coffee));
        QVERIFY(lockedAre(false));
        QVERIFY(items.edit());
        // A NULL category is accepted on an item and reads back as 0.
        QVERIFY(items.setValue(QStringLiteral("itemcatid"), QVariant()));
        QCOMPARE(items.value(QStringLiteral("itemcatid")).toInt(), 0);
        // Turning hascomps on sets the three flags to "0" and makes them read-only, so setting
        // isstockitem afterwards is refused.
        QVERIFY(DM::SetFlag(items, QStringLiteral("hascomps"), true));
        for (const QString& f : locked)
            QCOMPARE(items.value(f).toString(), QStringLiteral("0"));
        QVERIFY(lockedAre(true));
        QVERIFY(!items.setValue(QStringLiteral("isstockitem"), QStringLiteral("1")));
        // Turning hascomps off unlocks the fields but leaves them at "0".
        QVERIFY(DM::SetFlag(items, QStringLiteral("hascomps"), false));
        QVERIFY(lockedAre(false));
        QCOMPARE(items.value(QStringLiteral("isstockitem")).toString(), QStringLiteral("0")); // not restored
        QVERIFY(DM::SetFlag(items, QStringLiteral("hascomps"), true));
        QVERIFY(items.post());
        // The lock follows the current row: tea is unlocked, while coffee, posted with components,
        // is locked again when it becomes current.
        QVERIFY(items.locate(QStringLiteral("itemid"), c.shop->tea));
        QVERIFY(lockedAre(false));
        QVERIFY(items.locate(QStringLiteral("itemid"), c.shop->coffee));
        QVERIFY(lockedAre(true));
        // A change made outside the data set takes effect on refresh: coffee without components is
        // unlocked.
        Sql::exec(c.db(), QStringLiteral("update Item set hascomps = '0' where itemid = ?"), {c.shop->coffee});
        QVERIFY(items.refresh());
        QVERIFY(lockedAre(false));
        // The items page writes "T"/"F": the same lock follows.
        QVERIFY(items.locate(QStringLiteral("itemid"), c.shop->coffee));
        QVERIFY(items.edit());
        // "T" and "F" written to hascomps lock and unlock the same way as the flag helper's
        // values, and the lock survives post and refresh.
        QVERIFY(items.setValue(QStringLiteral("hascomps"), QStringLiteral("T")));
        QVERIFY(lockedAre(true));
        QVERIFY(items.setValue(QStringLiteral("hascomps"), QStringLiteral("F")));
        QVERIFY(lockedAre(false));
        QVERIFY(items.setValue(QStringLiteral("hascomps"), QStringLiteral("T")));
        QVERIFY(items.post());
        QVERIFY(items.refresh());
        QVERIFY(items.locate(QStringLiteral("itemid"), c.shop->coffee));
        QVERIFY(lockedAre(true));
    }

    void calculatedAndLookupFields() {
        Connected c;
        QVERIFY(c.ok);
        DataModule& dm = c.dm;
        const int admin = adminId(c.db());
        dm.qryOrder.setParam(QStringLiteral("orderid"), c.shop->order);
        dm.qryOrder.open();
        // Replaces the payment select with one filtered by order and sorted by id, so each payment
        // can be located by its paidforid.
        dm.tblOrderPmnt.setSql(QStringLiteral("select * from OrderPmnt where orderid = :orderid order by orderpmntid"));
        dm.tblOrderPmnt.setParam(QStringLiteral("orderid"), c.shop->order);
        // Vendor orders are listed for order type 0, the type both seeded vendor orders have.
        dm.qryVOrders.setParam(QStringLiteral("ordertype"), 0);
        // Each case locates a row by a key field and reads one calculated or lookup field from it;
        // an invalid expected value means NULL.
        const struct {
            DataSet* ds;
            const char* keyField;
            QVariant key;
            const char* field;
            QVariant want; // invalid: NULL
        } cases[] = {
            {&dm.qryOrders, "orderid", c.shop->order, "statusname", QStringLiteral("open")},
            {&dm.qryItems, "itemid", c.shop->coffee, "catname", QStringLiteral("Drinks")},
            {&dm.qryItems, "itemid", c.shop->tea, "catname", QVariant()}, // a child category is no button row
            {&dm.qryOrderItems, "itemid", c.shop->coffee, "NowPrice", 2.75},
            {&dm.tblAvMod, "modifierid", c.shop->sugar, "NowPrice", 0.4},
            {&dm.tblModifier, "modifierid", c.shop->sugar, "itemname", QStringLiteral("Tea")},
            {&dm.qryWorkers, "workerid", admin, "secroleparams", QStringLiteral("1;2")},
            {&dm.qryNPrinters, "nprinterid", 3, "idldn", QStringLiteral("3 - Kitchen")},
            {&dm.qryPoleEvent, "code", QStringLiteral("OnAddPayment"), "name", QStringLiteral("Add Payment")},
            {&dm.qryPoleEvent, "code", QStringLiteral("OnAddPayment"), "useeventlabel", QStringLiteral("No")},
            {&dm.qryPoleEvent, "code", QStringLiteral("OnNewOrder"), "useeventlabel", QStringLiteral("Yes")},
            {&dm.qryPoleEvent, "code", QStringLiteral("OnNewOrder"), "name", QStringLiteral("New Order")},
            {&dm.tblOrderPmnt, "paidforid", 0, "paidforname", QStringLiteral("Order")},
            {&dm.tblOrderPmnt, "paidforid", 0, "pmntname", QStringLiteral("Cash")},
            {&dm.tblOrderPmnt, "paidforid", 0, "pmntfiscname", QStringLiteral("CASH-F")},
            {&dm.tblOrderPmnt, "paidforid", 0, "mediatype", 1},
            {&dm.tblOrderPmnt, "paidforid", 0, "workername", QStringLiteral("admin")},
            {&dm.tblOrderPmnt, "paidforid", 1, "paidforname", QStringLiteral("Tips")},
            {&dm.tblOrderPmnt, "paidforid", 1, "pmntname", QStringLiteral("Card")},
            {&dm.tblOrderPmnt, "paidforid", 1, "workername", QString()},
            {&dm.tblOrderPmnt, "paidforid", 2, "paidforname", QStringLiteral("Deposit")},
            {&dm.tblOrderPmnt, "paidforid", 2, "pmntname", QString()},
            {&dm.tblOrderPmnt, "paidforid", 2, "mediatype", 0},
            {&dm.qryClients, "lname", QStringLiteral("Lee"), "fullname", QStringLiteral(" Lee (Lee & Co)")},
            {&dm.qryClients, "lname", QStringLiteral("Lee"), "authorizedamount", 70.0},
            {&dm.qryClients, "lname", QStringLiteral("Lee"), "clienttypename", QStringLiteral("Regular")},
            {&dm.qryClients, "lname", QStringLiteral("Bell"), "fullname", QStringLiteral("Ann Bell")},
            {&dm.qryClients, "lname", QStringLiteral("Bell"), "authorizedamount", QVariant()},
            {&dm.qryClients, "lname", QStringLiteral("Bell"), "clienttypename", QVariant()},
            {&dm.qryOrderDiscs, "disc_name", QStringLiteral("Five off"), "disclabel", POSUtils::FormatMoney(5)},
            {&dm.qryOrderDiscs, "disc_name", QStringLiteral("Tenth"), "disclabel", QStringLiteral("12.5 %")},
            {&dm.qryVOrders, "vorderid", 1, "statusname", QStringLiteral("closed")},
            {&dm.qryVOrders, "vorderid", 1, "vendorname", QStringLiteral("Vane Ltd")},
            {&dm.qryVOrders, "vorderid", 2, "statusname", QStringLiteral("open")},
            {&dm.qryVOrders, "vorderid", 2, "vendorname", QString()},
            {&dm.qryVendorLookup, "vendorid", c.shop->vendor, "name", QStringLiteral("Vane Ltd")},
            {&dm.qryPriceSchedules, "itemid", c.shop->coffee, "daysrange", QStringLiteral("All Days")},
            {&dm.qryTSlips, "status", 1, "statusname", QStringLiteral("closed")},
            {&dm.qryTSlips, "status", 1, "fromstocklocname", QStringLiteral("Store")},
            {&dm.qryTSlips, "status", 1, "tostocklocname", QStringLiteral("Bar")},
        };
        for (const auto& cs : cases) {
            // Price schedules follow the current item, so coffee is made current first.
            if (cs.ds == &dm.qryPriceSchedules) {
                dm.qryItems.open();
                QVERIFY(dm.qryItems.locate(QStringLiteral("itemid"), c.shop->coffee));
            }
            // A detail data set's master is opened first, so the detail has rows to locate.
            if (cs.ds->master() && !cs.ds->master()->isOpen())
                cs.ds->master()->open();
            if (!cs.ds->isOpen())
                cs.ds->open();
            const QString what = cs.ds->objectName() + QLatin1Char('.') + QLatin1String(cs.field);
            QVERIFY2(cs.ds->locate(QLatin1String(cs.keyField), cs.key), qPrintable(what));
            const QVariant got = cs.ds->value(QLatin1String(cs.field));
            // NULL expectations need a null value, doubles are compared with fuzzy equality, and
            // other values must be non-null and equal as text.
            if (!cs.want.isValid())
                QVERIFY2(got.isNull(), qPrintable(what + QStringLiteral(": ") + got.toString()));
            else if (cs.want.typeId() == QMetaType::Double)
                QVERIFY2(qFuzzyCompare(got.toDouble(), cs.want.toDouble()),
                         qPrintable(what + QStringLiteral(": ") + got.toString()));
            else
                QVERIFY2(!got.isNull() && got.toString() == cs.want.toString(),
                         qPrintable(what + QStringLiteral(": ") + got.toString()));
        }
    }

    void displayTextsOfCodedColumns() {
        Connected c;
        QVERIFY(c.ok);
        DataModule& dm = c.dm;
        // Tea gets status 1, and a printer with connection type 7 is added, a code with no display
        // text.
        Sql::exec(c.db(), QStringLiteral("update Item set status = 1 where itemid = ?"), {c.shop->tea});
        Sql::exec(c.db(), QStringLiteral("insert into NPrinter (nprinterid, ldn, cntype) values (4, 'Bar', 7)"));
        dm.qryItems.open();
        QVERIFY(dm.qryItems.locate(QStringLiteral("itemid"), c.shop->coffee));
        // Coded columns show texts through text() and accept them back through setText():
        // "available" is status 0 and "inaccessible" is 1.
        QCOMPARE(dm.qryItems.text(QStringLiteral("status")), QStringLiteral("available"));
        QVERIFY(dm.qryItems.locate(QStringLiteral("itemid"), c.shop->tea));
        QCOMPARE(dm.qryItems.text(QStringLiteral("status")), QStringLiteral("inaccessible"));
        QVERIFY(dm.qryItems.edit());
        QVERIFY(dm.qryItems.setText(QStringLiteral("status"), QStringLiteral("available")));
        QCOMPARE(dm.qryItems.value(QStringLiteral("status")).toInt(), 0);
        // An unknown text is refused and leaves the stored code unchanged.
        QVERIFY(!dm.qryItems.setText(QStringLiteral("status"), QStringLiteral("gone")));
        QCOMPARE(dm.qryItems.value(QStringLiteral("status")).toInt(), 0);
        QVERIFY(dm.qryItems.setText(QStringLiteral("status"), QStringLiteral("inaccessible")));
        QCOMPARE(dm.qryItems.value(QStringLiteral("status")).toInt(), 1);
        dm.qryItems.cancel();

        dm.qryNPrinters.open();
        QVERIFY(dm.qryNPrinters.locate(QStringLiteral("nprinterid"), 3));
        QCOMPARE(dm.qryNPrinters.text(QStringLiteral("cntype")), QStringLiteral("OPOS Driver"));
        QVERIFY(dm.qryNPrinters.locate(QStringLiteral("nprinterid"), 4));
        // A code with no display text shows as an empty string.
        QCOMPARE(dm.qryNPrinters.text(QStringLiteral("cntype")), QString());
        QVERIFY(dm.qryNPrinters.edit());
        // Setting the text "Windows Driver" writes code 0.
        QVERIFY(dm.qryNPrinters.setText(QStringLiteral("cntype"), QStringLiteral("Windows Driver")));
        QCOMPARE(dm.qryNPrinters.value(QStringLiteral("cntype")).toInt(), 0);

        // The language's texts are the ones shown and typed.
        const TranslationLookup previous = SetTranslationLookup([](int id) -> std::optional<QString> {
            if (id == 193)
                return QStringLiteral("verfügbar");
            return std::nullopt;
        });
        QVERIFY(dm.qryItems.locate(QStringLiteral("itemid"), c.shop->coffee));
        QCOMPARE(dm.qryItems.text(QStringLiteral("status")), QStringLiteral("verfügbar"));
        SetTranslationLookup(previous);
    }

    void sharedRoutines() {
        Connected c;
        QVERIFY(c.ok);
        // A stand-alone data set over a one-row select of cast parameters, so each helper can be
        // fed exact values.
        DataSet ds(c.db());
        ds.setSql(QStringLiteral(
            "select cast(:mo as char(1)) as dmonday, cast(:tu as char(1)) as dtuesday, cast(:we as char(1)) as "
            "dwednesday, "
            "cast(:th as char(1)) as dthursday, cast(:fr as char(1)) as dfriday, cast(:sa as char(1)) as dsaturday, "
            "cast(:su as char(1)) as dsunday, cast(:movetypeid as integer) as movetypeid, "
            "cast(:amount as double precision) as amount, cast(:company as varchar(20)) as company, "
            "cast(:fname as varchar(20)) as fname, cast(:lname as varchar(20)) as lname from rdb$database"));
        ds.addCalculatedField(QStringLiteral("daysrange"), QMetaType::fromType<QString>());
        ds.addCalculatedField(QStringLiteral("movetypename"), QMetaType::fromType<QString>());
        // Calculated fields are filled by the hook for every row, with both helpers running on the
        // same row.
        ds.hooks.calcFields = [](RowRef row) {
            DM::FillDaysRange(row);
            DM::FillMoveTypeName(row);
        };
        // Binds one character of days to each weekday parameter, Monday first, then closes and
        // reopens so the new parameters take effect.
        const auto open = [&](const QString& days, const QVariant& moveType, double amount, const QVariant& company,
                              const QVariant& fname, const QVariant& lname) {
            const char* names[] = {"mo", "tu", "we", "th", "fr", "sa", "su"};
            for (int i = 0; i < 7; ++i)
                ds.setParam(QLatin1String(names[i]), days.mid(i, 1));
            ds.setParam(QStringLiteral("movetypeid"), moveType);
            ds.setParam(QStringLiteral("amount"), amount);
            ds.setParam(QStringLiteral("company"), company);
            ds.setParam(QStringLiteral("fname"), fname);
            ds.setParam(QStringLiteral("lname"), lname);
            ds.close();
            ds.open();
        };
        const struct {
            const char* days;
            const char* range;
        } ranges[] = {{"1111111", "All Days"},
                      {"1000001", "Monday, Sunday"},
                      {"0000000", ""},
                      {"0110100", "Tuesday, Wednesday, Friday"}};
        for (const auto& r : ranges) {
            open(QLatin1String(r.days), 1, 0, {}, {}, {});
            QCOMPARE(ds.value(QStringLiteral("daysrange")).toString(), QString::fromUtf8(r.range));
        }
        const struct {
            QVariant type;
            double amount;
            const char* name;
        } moves[] = {{1, 0, "Withdraw from Account"}, {1, 10, "Withdraw from Account"},
                     {1, -5, "Deposit into Account"}, {2, 5, "Room Charge"},
                     {0, 5, "Sales Order"},           {QVariant(), 5, "Sales Order"}};
        for (const auto& m : moves) {
            open(QStringLiteral("0000000"), m.type, m.amount, {}, {}, {});
            QCOMPARE(ds.value(QStringLiteral("movetypename")).toString(), QString::fromUtf8(m.name));
        }
        const struct {
            QVariant company, fname, lname;
            const char* shown;
        } people[] = {{QStringLiteral("Acme"), QStringLiteral("Ann"), QStringLiteral("Lee"), "Acme"},
                      {QString(), QStringLiteral("Ann"), QStringLiteral("Lee"), "Ann Lee"},
                      {QVariant(), QVariant(), QStringLiteral("Lee"), "Lee"},
                      {QVariant(), QStringLiteral("Ann"), QVariant(), "Ann "}};
        for (const auto& p : people) {
            open(QStringLiteral("0000000"), 0, 0, p.company, p.fname, p.lname);
            QCOMPARE(DM::ClientDisplayName(ds), QString::fromUtf8(p.shown));
        }
        // Only status 1 is closed; 0, NULL and 2 are all open.
        QCOMPARE(DM::OpenClosedName(1), QStringLiteral("closed"));
        QCOMPARE(DM::OpenClosedName(0), QStringLiteral("open"));
        QCOMPARE(DM::OpenClosedName(QVariant()), QStringLiteral("open"));
        QCOMPARE(DM::OpenClosedName(2), QStringLiteral("open"));
        ds.close();
        // The same data set is reused on the PriceSchedule table so a new row can be given every
        // weekday.
        ds.setSql(QStringLiteral("select * from PriceSchedule"));
        ds.setTable(QStringLiteral("PriceSchedule"), QStringLiteral("pricescheduleid"));
        ds.open();
        QVERIFY(ds.append());
        // SetAllWeekdays on the new row gives the text "All Days".
        DM::SetAllWeekdays(ds);
        QCOMPARE(DM::DaysRangeText(ds.currentRef()), QStringLiteral("All Days"));
    }

    void orderListCommandsFollowTheRow() {
        Connected c;
        QVERIFY(c.ok);
        // A second, closed order (status 1) follows the open one.
        Sql::exec(c.db(),
                  QStringLiteral("insert into SOrder (orderno, status, ordertype, shortno) values (8, 1, 1, 2)"));
        OrderListSpy spy;
        POSUtils::EditSettings().ShowClosedOrders = false;
        // Attaching the spy reports false at once, as the list is not open yet.
        c.dm.SetOrderListCommands(&spy);
        QCOMPARE(spy.calls, QList<bool>{false}); // nothing listed yet
        c.dm.qryOrders.open();
        // The first listed row is the open order, which enables the command and opens on
        // double-click.
        QCOMPARE(spy.calls.last(), true); // the open order
        QVERIFY(FieldRules::OrderOpensOnDoubleClick(c.dm.qryOrders.value(QStringLiteral("status"))));
        QVERIFY(c.dm.qryOrders.next());
        // On the closed order the command is disabled while closed orders are hidden.
        QCOMPARE(spy.calls.last(), false); // the closed one
        QVERIFY(!FieldRules::OrderOpensOnDoubleClick(c.dm.qryOrders.value(QStringLiteral("status"))));
        // Once closed orders are shown, refresh reports the command enabled, while the current
        // order still does not open on double-click.
        POSUtils::EditSettings().ShowClosedOrders = true;
        QVERIFY(c.dm.qryOrders.refresh());
        QCOMPARE(spy.calls.last(), true);
        QVERIFY(!FieldRules::OrderOpensOnDoubleClick(c.dm.qryOrders.value(QStringLiteral("status"))));
        // After detaching with nullptr, moving the row no longer reports to the spy.
        c.dm.SetOrderListCommands(nullptr);
        const int calls = static_cast<int>(spy.calls.size());
        QVERIFY(c.dm.qryOrders.first());
        QCOMPARE(spy.calls.size(), calls);
    }
};

// Runs the tests with a non-GUI application object, as no widgets are involved.
QTEST_GUILESS_MAIN(TestFieldRules)
#include "tst_fieldrules.moc"
