#include "ModSeed.h"

#include "core/orders/AddItem.h"
#include "sales/modifiers/ChooseModLogic.h"

#include <QtTest>

using namespace ModSeed;
using ChooseMod::TChooseModLogic;

class TestChooseModLogic : public QObject {
    Q_OBJECT

    std::unique_ptr<Shop> m_shop;

    Shop& shop() { return *m_shop; }
    TChooseModLogic logic() {
        return TChooseModLogic(shop().db(), shop().dm.tblAvMod, shop().dm.tblOrderMod, shop().line);
    }

private slots:
    void init() {
        m_shop = std::make_unique<Shop>();
        m_shop->seed();
    }
    void cleanup() { m_shop.reset(); }

    // The sets follow the line: only its category's modifiers are offered, only its rows are selected.
    void setsFollowTheLine() {
        QCOMPARE(shop().dm.tblAvMod.recordCount(), 4);
        DBLogic::AddMenuMod(shop().db(), shop().otherLine, shop().one, 1, 0.5);
        shop().dm.tblOrderMod.refresh();
        QVERIFY(shop().dm.tblOrderMod.isEmpty());
    }

    // Adding twice merges into one row at the price of the first add; Delete lowers, then removes; every
    // step is in the database and in the selected set at once.
    void addMergesDeleteLowersThenRemoves() {
        TChooseModLogic l = logic();
        QVERIFY(l.Add(shop().one));
        Db::Sql::exec(shop().db(), S("update Modifier set price = 0.9 where modifierid = ?"), {shop().one});
        shop().dm.tblAvMod.refresh();
        QVERIFY(l.Add(shop().one));
        QCOMPARE(shop().rows(shop().line), QStringList{shop().row(shop().one, 2, 0.5)});
        QCOMPARE(shop().dm.tblOrderMod.recordCount(), 1);
        QCOMPARE(shop().dm.tblOrderMod.value(S("qty")).toInt(), 2);

        QVERIFY(l.Add(shop().ab));
        QCOMPARE(shop().rows(shop().line),
                 (QStringList{shop().row(shop().one, 2, 0.5), shop().row(shop().ab, 1, 0.2)}));

        QVERIFY(shop().dm.tblOrderMod.locate(S("modifierid"), shop().one));
        QVERIFY(l.Delete());
        QCOMPARE(shop().rows(shop().line),
                 (QStringList{shop().row(shop().one, 1, 0.5), shop().row(shop().ab, 1, 0.2)}));
        QCOMPARE(shop().dm.tblOrderMod.value(S("modifierid")).toInt(), shop().one); // stays on the row worked on
        QVERIFY(l.Delete());
        QCOMPARE(shop().rows(shop().line), QStringList{shop().row(shop().ab, 1, 0.2)});
        QVERIFY(l.Delete());
        QVERIFY(shop().rows(shop().line).isEmpty());
        QVERIFY(!l.Delete()); // no modifier on the line: nothing happens
    }

    // A new row takes the modifier's NowPrice, and the available list moves to the modifier added.
    void addWritesNowPrice() {
        TChooseModLogic l = logic();
        QVERIFY(l.Add(shop().plain));
        QCOMPARE(shop().rows(shop().line), QStringList{shop().row(shop().plain, 1, 0)});
        QCOMPARE(shop().dm.tblAvMod.value(S("modifierid")).toInt(), shop().plain); // the list moves to it
    }

    // Below 2 every row of that modifier on this line goes (rows made elsewhere included); other lines keep theirs.
    void deleteBelowTwoRemovesEveryRowOfTheModifier() {
        Db::Database& db = shop().db();
        DBLogic::AddMenuMod(db, shop().line, shop().one, 1, 0.5);
        DBLogic::AddMenuMod(db, shop().line, shop().one, 3, 0.4);
        DBLogic::AddMenuMod(db, shop().line, shop().ab, 1, 0.2);
        DBLogic::AddMenuMod(db, shop().otherLine, shop().one, 1, 0.5);
        shop().dm.tblOrderMod.refresh();
        QVERIFY(shop().dm.tblOrderMod.first());
        QVERIFY(logic().Delete());
        QCOMPARE(shop().rows(shop().line), QStringList{shop().row(shop().ab, 1, 0.2)});
        QCOMPARE(shop().rows(shop().otherLine), QStringList{shop().row(shop().one, 1, 0.5)});
    }

    // Nothing is written for no modifier or one of another category.
    void addRefusesWhatTheLineDoesNotOffer() {
        TChooseModLogic l = logic();
        QVERIFY(!l.Add(0));
        QVERIFY(!l.Add(shop().foreign));
        QVERIFY(!l.Add(999999));
        QVERIFY(shop().rows(shop().line).isEmpty());
    }

    void barcode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("match"); // name of the modifier added, empty: none
        QTest::newRow("exact") << S("Ab") << S("Sugar");
        QTest::newRow("trimmed") << S("  Ab \t") << S("Sugar");
        QTest::newRow("case counts") << S("ab") << QString();
        QTest::newRow("longer code") << S("12") << S("Cream");
        // A code that begins a longer one matches as soon as it is typed: "12" can only be had by scan or paste.
        QTest::newRow("prefix matches at once") << S("1") << S("Milk");
        QTest::newRow("unknown") << S("999") << QString();
        QTest::newRow("another category") << S("F") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blank") << S("   ") << QString();
    }
    void barcode() {
        QFETCH(QString, text);
        QFETCH(QString, match);
        auto& available = shop().dm.tblAvMod;
        QVERIFY(available.locate(S("modifierid"), shop().plain));
        const bool added = logic().AddByBarcode(text);
        QCOMPARE(added, !match.isEmpty());
        const QString written = Db::Sql::value(shop().db(),
                                               S("select Modifier.name from MenuMod join Modifier on "
                                                 "Modifier.modifierid = MenuMod.modifierid where menuitemid = ?"),
                                               {shop().line})
                                    .toString();
        QCOMPARE(written, match);
        if (match.isEmpty())
            QCOMPARE(available.value(S("modifierid")).toInt(), shop().plain); // a miss moves nothing
        else
            QCOMPARE(available.value(S("name")).toString(), match);
    }

    // Scanning the same code again adds one more of it, as Add does.
    void barcodeTwiceMerges() {
        TChooseModLogic l = logic();
        QVERIFY(l.AddByBarcode(S("12")));
        QVERIFY(l.AddByBarcode(S("12")));
        QCOMPARE(shop().rows(shop().line), QStringList{shop().row(shop().twelve, 2, 0.7)});
    }
};

QTEST_GUILESS_MAIN(TestChooseModLogic)
#include "tst_choosemodlogic.moc"
