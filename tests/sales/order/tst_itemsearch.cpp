/*
 * Tests the order screen's item lookup against a fresh database copy. FindTypedItems turns typed
 * text into item ids by code, by barcode or, when asked, by name. EnterItemCode turns one entry in
 * the field into add or remove callbacks, a quantity prompt or a chooser. initTestCase makes a
 * single TemplateCopy and category that every test function shares, so items added by one function
 * are still present in the later ones. Each function therefore uses its own codes and name words.
 */
#include "sales/order/ItemCode.h"

#include "core/db/Sql.h"
#include "support/TestDb.h"

#include <QSqlQuery>
#include <QtTest>
#include <algorithm>
#include <memory>

using TestSupport::TemplateCopy;

// Holds the database copy for the whole run. Qt Test calls the private slots in the order they are
// declared.
class TestItemSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<TemplateCopy> m_t;
    // The category id that every addItem row is filed under. It stays zero until initTestCase has
    // run.
    int m_cat = 0;
    Db::Database& db() { return m_t->db(); }
    // Inserts an item priced 1 in m_cat and returns the new itemid from the returning clause. A
    // null barcode QVariant stores no barcode. The defaults, status 0 and sale flag "1", give the
    // active sale item that the searches find; the sale flag is bound as text.
    int addItem(const QString& name, const QString& code, const QVariant& barcode, int status = 0,
                const char* sale = "1") {
        return Db::Sql::insertReturning(
                   db(),
                   QStringLiteral("insert into Item (name, code, barcode, itemcatid, status, issaleitem, price) "
                                  "values (?, ?, ?, ?, ?, ?, 1) returning itemid"),
                   {name, code, barcode, m_cat, status, QString::fromLatin1(sale)}, QStringLiteral("ITEMID"))
            .toInt();
    }

private slots:
    // Runs once before every other slot. If the template copy failed, QVERIFY2 stops the run and
    // shows the copy's own error text.
    void initTestCase() {
        m_t = std::make_unique<TemplateCopy>();
        QVERIFY2(m_t->ok(), qPrintable(m_t->error()));
        m_cat = Db::Sql::insertReturning(
                    db(), QStringLiteral("insert into ItemCat (name) values ('Drinks') returning itemcatid"), {},
                    QStringLiteral("ITEMCATID"))
                    .toInt();
    }

    // Five items cover each filter. Only cola has a barcode; pct and under carry literal '%' and
    // '_' in their names; the last two are inactive (status 1) or not sale items ("0"). Neither of
    // those two may be returned.
    void findsByCodeBarcodeAndName() {
        const int cola = addItem(QStringLiteral("Cola Zero"), QStringLiteral("T1001"), QStringLiteral("4000000000017"));
        const int pct = addItem(QStringLiteral("Juice 50% COLA"), QStringLiteral("T1002"), QVariant());
        const int under = addItem(QStringLiteral("Lemon_x"), QStringLiteral("T1003"), QVariant());
        addItem(QStringLiteral("Cola old"), QStringLiteral("T1004"), QVariant(), 1); // not active
        addItem(QStringLiteral("Cola stock"), QStringLiteral("T1005"), QVariant(), 0, "0"); // no sale item

        // With name search off, an exact code or an exact barcode finds the item.
        QCOMPARE(Order::FindTypedItems(db(), QStringLiteral("T1001"), false, {}), QList<int>{cola});
        QCOMPARE(Order::FindTypedItems(db(), QStringLiteral("4000000000017"), false, {}), QList<int>{cola});
        // Lower-case "cola" with name search off returns nothing: names are not consulted, and no
        // code equals the text.
        QVERIFY(Order::FindTypedItems(db(), QStringLiteral("cola"), false, {}).isEmpty());
        // With name search on, the match ignores case and finds any part of the name: "cOLa" hits
        // Cola Zero and Juice 50% COLA but not the inactive or non-sale Cola rows.
        QList<int> byName = Order::FindTypedItems(db(), QStringLiteral("cOLa"), true, {});
        // Sorted before comparing, because this check does not fix the order of name hits.
        std::sort(byName.begin(), byName.end());
        QCOMPARE(byName, (QList<int>{cola, pct}));
        // "%" and "_" typed by the cashier match only themselves.
        QCOMPARE(Order::FindTypedItems(db(), QStringLiteral("50%"), true, {}), QList<int>{pct});
        // A lone "%" gives exactly one hit, the only name holding a literal percent sign, rather
        // than every name.
        QVERIFY(Order::FindTypedItems(db(), QStringLiteral("%"), true, {}).size() == 1);
        // "n_x" is found only inside "Lemon_x", with the underscore taken literally.
        QCOMPARE(Order::FindTypedItems(db(), QStringLiteral("n_x"), true, {}), QList<int>{under});
        QVERIFY(Order::FindTypedItems(db(), QStringLiteral("o_x"), true, {}).isEmpty());
        // Quotes are bound, not pasted.
        QVERIFY(Order::FindTypedItems(db(), QStringLiteral("x' or '1'='1"), true, {}).isEmpty());
    }

    // The names are matched in memory: every change of a name, status or sale flag, here or at another
    // till once committed, is seen by the next search; the sales-location condition still applies.
    void nameSearchFollowsChanges() {
        const int tea = addItem(QStringLiteral("Green Tea"), QStringLiteral("N3001"), QVariant());
        const int mint = addItem(QStringLiteral("Mint tea"), QStringLiteral("N3002"), QVariant());
        const int code = addItem(QStringLiteral("Water"), QStringLiteral("TEA"), QVariant());
        // The expected list is not sorted, so the order matters here: the two name hits first,
        // then Water, which is found only because its code is TEA.
        QCOMPARE(Order::FindTypedItems(db(), QStringLiteral("TEA"), true, {}), (QList<int>{tea, mint, code}));
        // A rename made through this connection must drop tea from the very next search.
        Db::Sql::exec(db(), QStringLiteral("update Item set name = 'Green Leaf' where itemid = ?"), {tea});
        QCOMPARE(Order::FindTypedItems(db(), QStringLiteral("TEA"), true, {}), (QList<int>{mint, code}));
        // Status 1 makes mint inactive, so it drops out as well.
        Db::Sql::exec(db(), QStringLiteral("update Item set status = 1 where itemid = ?"), {mint});
        QCOMPARE(Order::FindTypedItems(db(), QStringLiteral("TEA"), true, {}), QList<int>{code});

        // Another till renames an item: nothing seen before its commit, the new name after it.
        Db::Database other;
        // A second connection to the same database file stands in for another till.
        QString error;
        // Opens the copy through its path, so both connections share the data; the open error is
        // reported on failure.
        QVERIFY2(other.open(Db::ParseLocation(m_t->path()), {}, &error), qPrintable(error));
        QSqlDatabase h = other.handle();
        QVERIFY(h.transaction());
        QSqlQuery rename(h);
        QVERIFY(rename.exec(QStringLiteral("update Item set name = 'Ice tea' where code = 'N3001'")));
        // The rename is still uncommitted, so this connection must not see "Ice tea" yet.
        QCOMPARE(Order::FindTypedItems(db(), QStringLiteral("ice tea"), true, {}), QList<int>{});
        QVERIFY(h.commit());
        // After the commit, the same search finds tea under its new name; the rename went by code
        // N3001.
        QCOMPARE(Order::FindTypedItems(db(), QStringLiteral("ice tea"), true, {}), QList<int>{tea});

        // The sales-location condition applies to names and codes alike.
        const int loc = Db::Sql::insertReturning(
                            db(), QStringLiteral("insert into SalesLoc (name) values ('Bar') returning saleslocid"), {},
                            QStringLiteral("SALESLOCID"))
                            .toInt();
        // Links only tea to the new location; Water (code TEA) and mint are not linked.
        Db::Sql::exec(db(), QStringLiteral("insert into ItemSalesLoc (itemid, saleslocid) values (?, ?)"), {tea, loc});
        // The filter is an SQL fragment that begins with " and ", so it is appended to the
        // search's own conditions. loc is formatted in as a number.
        const QString filter =
            QStringLiteral(" and itemid in (select distinct itemid from ITEMSALESLOC where saleslocid=%1) ").arg(loc);
        // Only tea passes the location filter, so Water, whose code is TEA, is excluded like any
        // name hit.
        QCOMPARE(Order::FindTypedItems(db(), QStringLiteral("tea"), true, filter), QList<int>{tea});
    }

    // Enter in the field: what reaches add/remove, what the prompt answers, and when the text stays.
    void enterItemCode() {
        // Two items share the word "Flour", so a name search finds both. Only item gets a barcode.
        const int item = addItem(QStringLiteral("Flour"), QStringLiteral("E2001"), QStringLiteral("4000000000024"));
        const int other = addItem(QStringLiteral("Flour fine"), QStringLiteral("E2002"), QVariant());
        // An order for the remove cases; remove needs an existing line to act on.
        const int order = Db::Sql::insertReturning(db(),
                                                   QStringLiteral("insert into SOrder (orderno, ordertype, status, "
                                                                  "partscount, istaxfree) values (9001, 1, 0, 1, '0') "
                                                                  "returning orderid"),
                                                   {}, QStringLiteral("ORDERID"))
                              .toInt();
        // A line of 3 of item. Its menuitemid, not the itemid, is what the remove callback
        // receives.
        const int line =
            Db::Sql::insertReturning(
                db(),
                QStringLiteral(
                    "insert into MenuItem (orderid, itemid, qty, price) values (?, ?, 3, 1) returning menuitemid"),
                {order, item}, QStringLiteral("MENUITEMID"))
                .toInt();

        // Records each callback as an (id, quantity) pair. takeFirst checks that each entry
        // produced exactly one call.
        QList<std::pair<int, double>> added, removed;
        // The quantity askQty returns when the entry carries no count.
        double asked = 0.5;
        int chooserCalls = 0;
        // An answer of 0 stands for a cancelled chooser: chooseItem then returns false and leaves
        // id at 0.
        int chooserAnswer = 0;
        Order::ItemEntryCalls calls;
        calls.askQty = [&] { return asked; };
        calls.chooseItem = [&](const QString&, int& id) {
            ++chooserCalls;
            id = chooserAnswer;
            return chooserAnswer != 0;
        };
        calls.add = [&](int id, double q) { added.append({id, q}); };
        calls.remove = [&](int id, double q) { removed.append({id, q}); };
        // Sends text to EnterItemCode for the fixed order, with no location filter; name search is
        // off unless asked for.
        auto enter = [&](const char* text, bool searchName = false) {
            return Order::EnterItemCode(db(), QString::fromLatin1(text), order, searchName, {}, calls);
        };

        // "count*code" adds that count of the item, clears the field and gives no error text.
        auto r = enter("3*E2001");
        QVERIFY(r.clearField && r.error.isEmpty());
        QCOMPARE(added.takeFirst(), (std::pair<int, double>{item, 3.0}));
        // A '+' with no count asks for the quantity and uses 0.5 as it is, not rounded to a whole
        // number.
        r = enter("+E2001"); // no count: the asked quantity, not rounded
        QVERIFY(r.clearField);
        QCOMPARE(added.takeFirst(), (std::pair<int, double>{item, 0.5}));
        asked = 1.25;
        // A bare barcode behaves like a bare code: the item is added with the asked 1.25.
        enter("4000000000024");
        QCOMPARE(added.takeFirst(), (std::pair<int, double>{item, 1.25}));
        // A '-' prefix removes from the order line: the pair is (line, 2), not (item, 2).
        r = enter("-2*E2001");
        QVERIFY(r.clearField);
        QCOMPARE(removed.takeFirst(), (std::pair<int, double>{line, 2.0}));
        // E2002 is not on the order, so nothing is removed and the text stays in the field.
        QVERIFY(!enter("-E2002").clearField); // not on the order
        // A '*' with nothing before it is refused with an error text, and the field is kept.
        r = enter("*E2001");
        QVERIFY(!r.clearField && !r.error.isEmpty());
        // An unknown code keeps the field but sets no error text.
        r = enter("NOPE");
        QVERIFY(!r.clearField && r.error.isEmpty());
        // None of the refused entries reached add or remove.
        QVERIFY(added.isEmpty() && removed.isEmpty());

        // Several name hits go to the chooser; cancelling adds nothing but clears the field.
        r = enter("flour", true);
        // Flour and Flour fine both match, so the chooser is called once. Its cancel clears the
        // field without adding anything.
        QCOMPARE(chooserCalls, 1);
        QVERIFY(r.clearField && added.isEmpty());
        // The chooser now picks other, and the count before '*' still applies: "2*flour" adds
        // (other, 2).
        chooserAnswer = other;
        enter("2*flour", true);
        QCOMPARE(added.takeFirst(), (std::pair<int, double>{other, 2.0}));
    }
};

// Runs without a GUI application; these tests build no pixmaps.
QTEST_GUILESS_MAIN(TestItemSearch)
#include "tst_itemsearch.moc"
