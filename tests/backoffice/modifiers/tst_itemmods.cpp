#include "backoffice/modifiers/ItemMods.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QtTest>

using Db::Sql::value;

namespace {

const QString kName = QStringLiteral("name");

// A modifier category with modifiers named "A", "B", ... at the given positions, inserted in that
// order, shown through the data module's shared sets as the page shows them.
struct ModifierFixture {
    TestSupport::TemplateCopy copy;
    DataModule dm;
    std::optional<ScopedDataModule> scoped;
    int category = 0;

    bool open(const QList<int>& positions) {
        if (!copy.ok() || !dm.Connect(Db::ParseLocation(copy.path())))
            return false;
        scoped.emplace(dm);
        auto& db = dm.co();
        category = Db::Sql::insertReturning(db,
                                            QStringLiteral("insert into ModCat (name) values ('Extras') "
                                                           "returning modcatid"),
                                            {}, QStringLiteral("MODCATID"))
                       .toInt();
        for (int i = 0; i < positions.size(); ++i)
            Db::Sql::exec(db, QStringLiteral("insert into Modifier (modcatid, name, price, pos) values (?, ?, 1, ?)"),
                          {category, QString(QChar('A' + i)), positions[i]});
        dm.tblModCat.open();
        if (!dm.tblModCat.locateKey(category))
            return false;
        dm.tblModifier.open();
        return true;
    }
    // The names as the list shows them.
    QStringList order() {
        QStringList names;
        Db::DataSet& mods = dm.tblModifier;
        mods.fetchAll();
        for (int r = 0; r < mods.fetchedCount(); ++r)
            names << mods.valueAt(r, mods.fieldIndex(kName)).toString();
        return names;
    }
    int pos(const QString& name) {
        return value(dm.co(), QStringLiteral("select pos from Modifier where modcatid = ? and name = ?"),
                     {category, name})
            .toInt();
    }
};

} // namespace

class TestItemMods : public QObject {
    Q_OBJECT
private slots:
    // Move Up and Move Down swap the current modifier with its neighbour in the list: it moves by one
    // and the neighbour takes its former position, with no renumbering; at either end nothing changes.
    void move_data() {
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<int>("row"); // the current row of the list
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QList<int>>("after"); // positions of A, B, C... afterwards
        QTest::addColumn<QStringList>("order");

        QTest::newRow("up on the last of 1,2,3")
            << QList<int>{1, 2, 3} << 2 << true << true << QList<int>{1, 3, 2} << QStringList{"A", "C", "B"};
        QTest::newRow("up in the middle")
            << QList<int>{1, 2, 3} << 1 << true << true << QList<int>{2, 1, 3} << QStringList{"B", "A", "C"};
        QTest::newRow("up on the first") << QList<int>{1, 2, 3} << 0 << true << false << QList<int>{1, 2, 3}
                                         << QStringList{"A", "B", "C"};
        QTest::newRow("down on the first")
            << QList<int>{1, 2, 3} << 0 << false << true << QList<int>{2, 1, 3} << QStringList{"B", "A", "C"};
        QTest::newRow("down on the last")
            << QList<int>{1, 2, 3} << 2 << false << false << QList<int>{1, 2, 3} << QStringList{"A", "B", "C"};
        // Positions are not made consecutive: the moved one steps by one, the neighbour takes its place.
        QTest::newRow("up across a gap") << QList<int>{1, 5} << 1 << true << true << QList<int>{5, 4}
                                         << QStringList{"B", "A"};
        QTest::newRow("down across a gap")
            << QList<int>{1, 5} << 0 << false << true << QList<int>{2, 1} << QStringList{"B", "A"};
        QTest::newRow("single modifier up") << QList<int>{7} << 0 << true << false << QList<int>{7} << QStringList{"A"};
    }
    void move() {
        QFETCH(QList<int>, positions);
        QFETCH(int, row);
        QFETCH(bool, up);
        QFETCH(bool, moved);
        QFETCH(QList<int>, after);
        QFETCH(QStringList, order);
        ModifierFixture f;
        QVERIFY(f.open(positions));
        TestSupport::RecordingPrompt prompt;
        Db::DataSet& mods = f.dm.tblModifier;
        QVERIFY(mods.moveTo(row));
        const QString current = mods.value(kName).toString();
        QCOMPARE(up ? ItemMods::MoveUp(mods) : ItemMods::MoveDown(mods), moved);
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(f.pos(QString(QChar('A' + i))), after[i]);
        QCOMPARE(f.order(), order);
        // The list was read again and stands on the modifier that was moved (or stayed).
        QCOMPARE(mods.value(kName).toString(), current);
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
    }

    // Two new modifiers both at 0: moving the second up gives it -1 while the first keeps 0, so it comes
    // first, in this list and in the order screen's list of the category's modifiers.
    void moveUpBetweenEqualPositions() {
        ModifierFixture f;
        QVERIFY(f.open({0, 0}));
        TestSupport::RecordingPrompt prompt;
        Db::DataSet& mods = f.dm.tblModifier;
        const QStringList before = f.order();
        QVERIFY(mods.moveTo(1));
        QVERIFY(ItemMods::MoveUp(mods));
        QCOMPARE(f.pos(before[1]), -1);
        QCOMPARE(f.pos(before[0]), 0);
        QCOMPARE(f.order(), (QStringList{before[1], before[0]}));

        Db::DataSet& available = f.dm.tblAvMod;
        available.setParam(QStringLiteral("modcatid"), f.category);
        available.open();
        QCOMPARE(available.value(kName).toString(), before[1]);
    }

    // A pending new modifier is stored first and moves from where the stored order puts it (pos 0 of
    // the column's default sorts before 1 and 2).
    void moveStoresAPendingNewModifier() {
        ModifierFixture f;
        QVERIFY(f.open({1, 2}));
        TestSupport::RecordingPrompt prompt;
        Db::DataSet& mods = f.dm.tblModifier;
        QVERIFY(mods.append());
        QVERIFY(mods.setValue(kName, QStringLiteral("N")));
        QVERIFY(ItemMods::MoveDown(mods));
        QVERIFY(!mods.isEditing());
        QCOMPARE(f.pos(QStringLiteral("N")), 1);
        QCOMPARE(f.pos(QStringLiteral("A")), 0);
        QCOMPARE(f.order(), (QStringList{"A", "N", "B"}));
        QCOMPARE(mods.value(kName).toString(), QStringLiteral("N"));
    }

    // A new modifier: empty name, no price schedule, the current category; the database gives it pos 0
    // and the colour 14531001 (RGB 185, 185, 221), which the colour dialog starts from before that.
    void newModifierDefaults() {
        ModifierFixture f;
        QVERIFY(f.open({}));
        TestSupport::RecordingPrompt prompt;
        Db::DataSet& mods = f.dm.tblModifier;
        QVERIFY(mods.append());
        QCOMPARE(mods.value(kName).toString(), QString());
        QCOMPARE(mods.value(QStringLiteral("usepricesched")).toString(), QStringLiteral("0"));
        QCOMPARE(mods.value(QStringLiteral("modcatid")).toInt(), f.category);
        QCOMPARE(ItemMods::CurrentColor(mods).toQColor(), QColor(185, 185, 221));
        QVERIFY(mods.post());
        QCOMPARE(mods.value(QStringLiteral("btcolor")).toInt(), 14531001);
        QCOMPARE(mods.value(QStringLiteral("pos")).toInt(), 0);
        QCOMPARE(
            value(f.dm.co(), QStringLiteral("select btcolor from Modifier where modifierid = ?"), {mods.keyValue()})
                .toInt(),
            14531001);
        QCOMPARE(ItemMods::CurrentColor(mods), ColorRef::Rgb(185, 185, 221));
        QCOMPARE(ItemMods::kNewModifierColor.toInt(), 14531001);
    }

    // The stock item is written at once; the list shows its name.
    void stockItemStoredAtOnce() {
        ModifierFixture f;
        QVERIFY(f.open({1}));
        TestSupport::RecordingPrompt prompt;
        auto& db = f.dm.co();
        const int item = Db::Sql::insertReturning(db,
                                                  QStringLiteral("insert into Item (name, price, isstockitem) values "
                                                                 "('Cheese', 0, '1') returning itemid"),
                                                  {}, QStringLiteral("ITEMID"))
                             .toInt();
        Db::DataSet& mods = f.dm.tblModifier;
        QVERIFY(ItemMods::SetStockItem(mods, item));
        QVERIFY(!mods.isEditing());
        QCOMPARE(value(db, QStringLiteral("select itemid from Modifier where name = 'A'")).toInt(), item);
        QCOMPARE(mods.value(QStringLiteral("itemname")).toString(), QStringLiteral("Cheese"));
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
    }

    // Deleting a category leaves its modifiers and the items that offer it; deleting a modifier asks
    // nothing and removes only that modifier.
    void deleteRules() {
        ModifierFixture f;
        QVERIFY(f.open({1, 2}));
        TestSupport::RecordingPrompt prompt;
        auto& db = f.dm.co();
        const int item = Db::Sql::insertReturning(db,
                                                  QStringLiteral("insert into Item (name, price, modcatid) values "
                                                                 "('Burger', 5, ?) returning itemid"),
                                                  {f.category}, QStringLiteral("ITEMID"))
                             .toInt();
        Db::DataSet& mods = f.dm.tblModifier;
        QVERIFY(mods.remove());
        QCOMPARE(value(db, QStringLiteral("select count(*) from Modifier where modcatid = ?"), {f.category}).toInt(),
                 1);
        QVERIFY(f.dm.tblModCat.remove());
        QCOMPARE(value(db, QStringLiteral("select count(*) from ModCat where modcatid = ?"), {f.category}).toInt(), 0);
        QCOMPARE(value(db, QStringLiteral("select count(*) from Modifier where modcatid = ?"), {f.category}).toInt(),
                 1);
        QCOMPARE(value(db, QStringLiteral("select modcatid from Item where itemid = ?"), {item}).toInt(), f.category);
    }
};

QTEST_MAIN(TestItemMods)
#include "tst_itemmods.moc"
