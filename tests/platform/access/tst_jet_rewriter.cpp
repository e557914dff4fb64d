// The Jet-to-staging rewriter over the statement forms the Access upgrade uses: each form with the
// text the staging runs, and the forms it must refuse rather than pass on.

#include "JetUpgradeStatements.h"
#include "platform/access/JetRewriter.h"

#include <QSet>
#include <QtTest>

using namespace Access;

namespace {

// The only schema fact the rewriter gets here is which columns hold money: a fixed set of
// lower-case "table.column" names.
JetSchema Schema() {
    JetSchema s;
    s.isMoney = [](const QString& table, const QString& column) {
        static const QSet<QString> money = {
            "order.discount", "order.total",         "order.subtotal",        "order.tax",
            "order.tax2",     "client.accountlimit", "client.accountbalance", "orderpmnt.paid",
            "orderpmnt.net",  "orderpmnt.change",    "menuitem.price",        "item.onhcost"};
        // Both names are lowered before the lookup; for example, ("Order", "TOTAL") becomes
        // "order.total", which is in the set.
        return money.contains(table.toLower() + QLatin1Char('.') + column.toLower());
    };
    return s;
}

} // namespace

class TestJetRewriter : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs Jet text with the exact staging text expected; an empty expectation means the
    // statement must be a no-op.
    void statementForms_data() {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("staging"); // empty: nothing to run
        // Table creation: counter key, char and varchar, memo, image, bit, byte, money, real, dates.
        QTest::newRow("counter key and char")
            << "CREATE TABLE DbInfo(dbinfoid COUNTER PRIMARY KEY, param char(50) NULL, val  char(50) NULL)"
            << "CREATE TABLE DbInfo (dbinfoid INTEGER PRIMARY KEY, param CHAR(50) COLLATE RTRIM, val CHAR(50) COLLATE "
               "RTRIM)";
        // NOT NULL stays on a created column, and text columns get COLLATE RTRIM before it; the
        // lower-case money type comes out upper case.
        QTest::newRow("not null, memo, money, bit")
            << "CREATE TABLE Modifier(modifierid COUNTER PRIMARY KEY, modcatid INTEGER NOT NULL, name VARCHAR(50) NOT "
               "NULL, price money)"
            << "CREATE TABLE Modifier (modifierid INTEGER PRIMARY KEY, modcatid INTEGER NOT NULL, name VARCHAR(50) "
               "COLLATE RTRIM NOT NULL, price MONEY)";
        // A bracketed column name is kept as written; smalldatetime becomes DATETIME and its NULL
        // is dropped.
        QTest::newRow("bracketed column, money not null, smalldatetime")
            << "CREATE TABLE OrderPmnt(orderpmntid COUNTER PRIMARY KEY, [orderid] INTEGER NOT NULL, paid MONEY NOT "
               "NULL, edate smalldatetime NULL)"
            << "CREATE TABLE OrderPmnt (orderpmntid INTEGER PRIMARY KEY, [orderid] INTEGER NOT NULL, paid MONEY NOT "
               "NULL, edate DATETIME)";
        // MEMO becomes TEXT and real becomes REAL. A bit column turns into BIT NOT NULL DEFAULT 0
        // even when declared NULL, and the trailing blank is dropped.
        QTest::newRow("byte, real, memo, bit null, trailing blank")
            << "CREATE TABLE VOrder(vorderid COUNTER PRIMARY KEY, status BYTE NULL, notes MEMO NULL, disc_perc real, "
               "readreceipt bit NULL) "
            << "CREATE TABLE VOrder (vorderid INTEGER PRIMARY KEY, status BYTE, notes TEXT, disc_perc REAL, "
               "readreceipt BIT NOT NULL DEFAULT 0)";
        // An image column becomes BLOB.
        QTest::newRow("image column added") << "ALTER TABLE Item ADD COLUMN largeicon image NULL"
                                            << "ALTER TABLE Item ADD COLUMN largeicon BLOB";
        // Adding a column: Jet fills bit columns with false; others wait for the step's next update.
        QTest::newRow("add bit not null") << "ALTER TABLE Item ADD COLUMN flagged bit NOT NULL"
                                          << "ALTER TABLE Item ADD COLUMN flagged BIT NOT NULL DEFAULT 0";
        // NOT NULL is dropped from an added non-bit column, because existing rows have no value
        // until the step's next update fills it.
        QTest::newRow("add integer not null") << "ALTER TABLE PayOption ADD COLUMN mediatype INTEGER NOT NULL"
                                              << "ALTER TABLE PayOption ADD COLUMN mediatype INTEGER";
        // The bracketed [Order] name passes through untouched.
        QTest::newRow("add to [Order]") << "ALTER TABLE [Order] ADD COLUMN discount money"
                                        << "ALTER TABLE [Order] ADD COLUMN discount MONEY";
        QTest::newRow("add byte") << "ALTER TABLE [Order] ADD COLUMN partscount byte"
                                  << "ALTER TABLE [Order] ADD COLUMN partscount BYTE";
        QTest::newRow("add smalldatetime") << "ALTER TABLE [MenuItem] ADD COLUMN rcvdtime smalldatetime NULL"
                                           << "ALTER TABLE [MenuItem] ADD COLUMN rcvdtime DATETIME";
        QTest::newRow("add memo") << "ALTER TABLE [NPrinter] ADD COLUMN template MEMO NULL"
                                  << "ALTER TABLE [NPrinter] ADD COLUMN template TEXT";
        QTest::newRow("add money null") << "ALTER TABLE Item ADD COLUMN onhcost money NULL"
                                        << "ALTER TABLE Item ADD COLUMN onhcost MONEY";
        // Dropping a column or a table passes through unchanged.
        QTest::newRow("drop column") << "ALTER TABLE WShift DROP COLUMN scash"
                                     << "ALTER TABLE WShift DROP COLUMN scash";
        QTest::newRow("drop table") << "DROP TABLE RoomResType"
                                    << "DROP TABLE RoomResType";
        // No-ops on the staging.
        QTest::newRow("alter column unique") << "ALTER TABLE [Table] ALTER COLUMN code VARCHAR(20) NOT NULL UNIQUE"
                                             << "";
        // Changing a column's type, nullability or uniqueness produces no staging statement.
        QTest::newRow("alter column") << "ALTER TABLE DbInfo ALTER COLUMN val VARCHAR(50) NULL"
                                      << "";
        QTest::newRow("drop constraint") << "ALTER TABLE [Order] DROP CONSTRAINT Orderpayoptionid"
                                         << "";
        QTest::newRow("create index") << "CREATE INDEX orderpmnt_orderid_idx ON [Order] ([orderid])"
                                      << "";
        // An index name used twice on different tables must not clash, which holds because index
        // creation is a no-op.
        QTest::newRow("same index name, other table") << "CREATE INDEX orderpmnt_orderid_idx ON [OrderPmnt] (orderid)"
                                                      << "";
        QTest::newRow("drop index") << "DROP INDEX client_fname_idx ON Client"
                                    << "";
        // Data statements.
        QTest::newRow("money zero and real zero") << "Update [Order] SET discount=0, disc_perc=0"
                                                  << "Update [Order] SET discount=0, disc_perc=0";
        // A literal assigned to a money column is scaled by 10000: 100 becomes 1000000, while 0
        // stays 0.
        QTest::newRow("money literal scaled") << "UPDATE Client SET accountbalance=0, accountlimit=100"
                                              << "UPDATE Client SET accountbalance=0, accountlimit=1000000";
        // true and false become 1 and 0, in SET lists and WHERE clauses alike.
        QTest::newRow("true and false") << "UPDATE Item SET issaleitem=true, ispurchaseitem=true, "
                                           "isstockitem=true,returntostock=true, onhqty=0, onhcost=0, hascomps=false"
                                        << "UPDATE Item SET issaleitem=1, ispurchaseitem=1, "
                                           "isstockitem=1,returntostock=1, onhqty=0, onhcost=0, hascomps=0";
        QTest::newRow("true in where")
            << "UPDATE Worker SET isinvclerk=true, ispurchman=true WHERE isadmin=true or iscashier=true"
            << "UPDATE Worker SET isinvclerk=1, ispurchman=1 WHERE isadmin=1 or iscashier=1";
        // The bare Order. qualifier is bracketed because Order is a keyword; MenuItem. is left
        // alone.
        QTest::newRow("Order qualifier in subquery") << "UPDATE MenuItem SET status=8 WHERE MenuItem.orderid in "
                                                        "(Select Order.orderid from [Order] where [Order].status=1)"
                                                     << "UPDATE MenuItem SET status=8 WHERE MenuItem.orderid in "
                                                        "(Select [Order].orderid from [Order] where [Order].status=1)";
        // Single-quoted LIKE patterns, including their % signs, are kept as they are.
        QTest::newRow("like keeps single quotes")
            << "UPDATE PayOption SET mediatype=2 WHERE name like '%Check%' or name like '%Cheque%'"
            << "UPDATE PayOption SET mediatype=2 WHERE name like '%Check%' or name like '%Cheque%'";
        // Double-quoted literals become single-quoted ones.
        QTest::newRow("double-quoted literals") << "UPDATE DbInfo SET val=\"3\" WHERE param=\"version\""
                                                << "UPDATE DbInfo SET val='3' WHERE param='version'";
        // An apostrophe inside a double-quoted literal is doubled once the literal is
        // single-quoted.
        QTest::newRow("quote inside literal") << "INSERT INTO PayOption(name,mediatype) VALUES (\"Client's Account\",3)"
                                              << "INSERT INTO PayOption(name,mediatype) VALUES ('Client''s Account',3)";
        QTest::newRow("select version") << "SELECT * FROM DbInfo WHERE param=\"version\""
                                        << "SELECT * FROM DbInfo WHERE param='version'";
        // Named parameters pass through unchanged, and the money literal 0 stays 0.
        QTest::newRow("parameters and a money literal in insert")
            << "INSERT INTO [OrderPmnt]([orderid],payoptionid,workerid,edate,paid,net,change,workstationid) VALUES "
               "(:orderid,:payoptionid,:workerid,:edate,:paid,:net,0,:workstationid)"
            << "INSERT INTO [OrderPmnt]([orderid],payoptionid,workerid,edate,paid,net,change,workstationid) VALUES "
               "(:orderid,:payoptionid,:workerid,:edate,:paid,:net,0,:workstationid)";
        QTest::newRow("money column from money column") << "UPDATE [OrderPmnt] SET net=paid, change=0"
                                                        << "UPDATE [OrderPmnt] SET net=paid, change=0";
        QTest::newRow("is null, is Null or = 0")
            << "Update [Order] set workstationid =1 where workstationid is Null or workstationid = 0"
            << "Update [Order] set workstationid =1 where workstationid is Null or workstationid = 0";
        // Every Order. qualifier is bracketed, including those inside Count, and the trailing
        // blank is removed.
        QTest::newRow("count with Order qualifier")
            << "SELECT Count(Order.workstationid) AS Counts, Order.workstationid FROM [Order] GROUP BY "
               "Order.workstationid ORDER BY Count(Order.workstationid) DESC "
            << "SELECT Count([Order].workstationid) AS Counts, [Order].workstationid FROM [Order] GROUP BY "
               "[Order].workstationid ORDER BY Count([Order].workstationid) DESC";
        // The lower-case "as" becomes AS and the closing semicolon is dropped.
        QTest::newRow("view with sum and semicolon")
            << "CREATE VIEW MenuModTotal as SELECT Sum(MenuMod.qty*MenuMod.price) AS ModTotal, MenuMod.menuitemid AS "
               "menuitemid FROM MenuMod GROUP BY menuitemid;"
            << "CREATE VIEW MenuModTotal AS SELECT Sum(MenuMod.qty*MenuMod.price) AS ModTotal, MenuMod.menuitemid AS "
               "menuitemid FROM MenuMod GROUP BY menuitemid";
        // The money result is rounded into an integer by CAST(ROUND(...)), and *1.0 makes the
        // division fractional. With rate 15 and subtotal 333300, this gives 15*333300*1.0/100 =
        // 49995.
        QTest::newRow("money from an expression, division as Jet")
            << "update [Order] set discount = :disc_perc1 * subtotal/100, disc_perc= :disc_perc2 where discount=0 and "
               "orderdiscid=:orderdiscid"
            << "update [Order] set discount = CAST(ROUND(:disc_perc1 * subtotal*1.0/100) AS INTEGER), disc_perc= "
               ":disc_perc2 where discount=0 and orderdiscid=:orderdiscid";
        // A sum of money columns into a money column is still wrapped in the CAST and ROUND.
        QTest::newRow("discount from totals")
            << "update [Order] set discount=subtotal-total+tax+tax2+tax3+tax4 where discount=0 and (((total>0) and "
               "(total<subtotal)) or ((total<0) and (total>subtotal)))"
            << "update [Order] set discount=CAST(ROUND(subtotal-total+tax+tax2+tax3+tax4) AS INTEGER) where discount=0 "
               "and (((total>0) and (total<subtotal)) or ((total<0) and (total>subtotal)))";
        // disc_perc is not money, so no CAST is added, but *1.0 still applies:
        // 100*10000*1.0/300000 gives about 3.33, not 3.
        QTest::newRow("rate from money, not a whole-number division")
            << "update [Order] set disc_perc = 100*discount/subtotal where disc_perc=0 and discount<>0 and subtotal<>0"
            << "update [Order] set disc_perc = 100*discount*1.0/subtotal where disc_perc=0 and discount<>0 and "
               "subtotal<>0";
        // A literal compared with a money column is scaled: 12.5 becomes 125000 and -0.01 becomes
        // -100.
        QTest::newRow("money compared with a literal") << "SELECT * FROM [Order] WHERE total>12.5 AND discount<>-0.01"
                                                       << "SELECT * FROM [Order] WHERE total>125000 AND discount<>-100";
        QTest::newRow("where with a bare flag") << "UPDATE Worker SET secroleid=2 where not isadmin"
                                                << "UPDATE Worker SET secroleid=2 where not isadmin";
    }
    // Rewriting must succeed, noOp must be true exactly when the expected text is empty, and the
    // produced text must match exactly.
    void statementForms() {
        QFETCH(QString, jet);
        QFETCH(QString, staging);
        RewrittenStatement out;
        QString error;
        QVERIFY2(RewriteJet(jet, Schema(), &out, &error), qPrintable(error));
        QCOMPARE(out.noOp, staging.isEmpty());
        QCOMPARE(out.sql, staging);
    }

    // Every statement of the upgrade is a form the rewriter knows (the staging test runs them all).
    void everyUpgradeStatementIsKnown() {
        QStringList refused;
        for (const auto& st : JetUpgrade::kStatements) {
            RewrittenStatement out;
            QString error;
            // Each %d is replaced by 1 so that placeholder statements can be parsed.
            const QString jet = QString::fromUtf8(st.jet).replace(QStringLiteral("%d"), QStringLiteral("1"));
            if (!RewriteJet(jet, Schema(), &out, &error))
                refused << QStringLiteral("step %1: %2").arg(st.step).arg(error);
            else if (!out.noOp && out.sql.contains(QLatin1Char('"')))
                refused << QStringLiteral("step %1: double quote left in %2").arg(st.step).arg(out.sql);
        }
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QLatin1Char('\n'))));
        // The count of 355 makes any statement added to or removed from the upgrade list show up
        // here.
        QCOMPARE(int(std::size(JetUpgrade::kStatements)), 355);
    }

    // Each row is a statement the rewriter must reject instead of passing it on in some form.
    void unknownFormsAreRefused_data() {
        QTest::addColumn<QString>("jet");
        QTest::newRow("other statement") << "GRANT SELECT ON Item TO admin";
        QTest::newRow("unknown type") << "ALTER TABLE Item ADD COLUMN g GUID NULL";
        QTest::newRow("Jet function") << "UPDATE Item SET name=IIf(name is null, 'x', name)";
        QTest::newRow("date literal") << "UPDATE [Order] SET sdate=#2001-01-01#";
        QTest::newRow("text joined with &") << "UPDATE Item SET name=name & 'x'";
        QTest::newRow("two statements") << "UPDATE Item SET status=1; DROP TABLE Item";
        QTest::newRow("unclosed literal") << "UPDATE Item SET name=\"x";
        // Five decimal places cannot be stored exactly in ten-thousandths.
        QTest::newRow("money with five decimals") << "UPDATE Client SET accountlimit=1.00001";
        // A DEFAULT clause is not among the column options the rewriter knows.
        QTest::newRow("unknown column option") << "CREATE TABLE T(a INTEGER DEFAULT 5)";
    }
    void unknownFormsAreRefused() {
        QFETCH(QString, jet);
        RewrittenStatement out;
        QString error;
        QVERIFY(!RewriteJet(jet, Schema(), &out, &error));
        // The error text must quote the refused statement with its whitespace simplified, and no
        // output text may be left behind.
        QVERIFY2(error.contains(jet.simplified()), qPrintable(error));
        QVERIFY(out.sql.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestJetRewriter)
#include "tst_jet_rewriter.moc"
