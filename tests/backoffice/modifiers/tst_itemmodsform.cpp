#include "backoffice/modifiers/ItemModsForm.h"

#include "backoffice/common/PriceScheduleGridForm.h"
#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/util/ColorRef.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageRegistry.h"

#include <QtTest>

using Db::Sql::value;

class TestItemModsForm : public QObject {
    Q_OBJECT
private slots:
    // The page as the menu opens it: a category and a modifier added with the buttons, a colour that
    // waits in edit until Enter in the list stores it red-in-the-low-byte, the stock item stored as soon
    // as it is picked (kind 3), Move Up from the button, a new schedule at the modifier's price, and a
    // category deleted without a question.
    void pageCommands() {
        TestSupport::BackOfficeDesk desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        DataModule& dm = desk.dm;
        TestSupport::RecordingPrompt prompt;
        auto& db = dm.co();
        TfrmItemMods::RegisterPage();
        auto* page = qobject_cast<TfrmItemMods*>(
            PageRegistry::OpenPage(QStringLiteral("MenuItemModifiers"), QStringLiteral("Item Modifiers"), 254));
        QVERIFY(page && !PageRegistry::IsPlaceholder(page));
        page->resize(1100, 700);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QVERIFY(dm.tblModCat.isOpen() && dm.tblModifier.isOpen() && dm.qryModPriceScheds.isOpen());

        // A category typed into its cell is stored by Enter; a new one is also stored when its first
        // modifier is added.
        page->NewClick();
        page->grdList->edit(page->grdList->model()->index(page->Data().currentRow(), 0));
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != page->grdList);
        QTest::keyClicks(editor, QStringLiteral("Sauces"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!page->Data().isEditing());
        QCOMPARE(value(db, QStringLiteral("select name from ModCat where modcatid = ?"), {page->Data().keyValue()})
                     .toString(),
                 QStringLiteral("Sauces"));
        page->NewClick();
        QVERIFY(page->Data().setValue(QStringLiteral("name"), QStringLiteral("Toppings")));
        QVERIFY(page->btnModAdd->isEnabled());
        page->btnModAddClick();
        QVERIFY(!page->Data().isEditing());
        const int category = page->Data().keyValue().toInt();
        QVERIFY(category > 0);
        Db::DataSet& mods = dm.tblModifier;
        QVERIFY(mods.setValue(QStringLiteral("name"), QStringLiteral("Ham")));
        QVERIFY(mods.setValue(QStringLiteral("price"), 1.5));
        page->btnModSaveClick();
        const QVariant ham = mods.keyValue();
        QCOMPARE(value(db, QStringLiteral("select modcatid from Modifier where modifierid = ?"), {ham}).toInt(),
                 category);

        QColor asked;
        TfrmItemMods::AskColor() = [&asked](QWidget*, const QColor& initial) {
            asked = initial;
            return QColor(10, 20, 30);
        };
        page->btnColorClick();
        QCOMPARE(asked, QColor(185, 185, 221));
        QVERIFY(mods.isEditing());
        QCOMPARE(value(db, QStringLiteral("select btcolor from Modifier where modifierid = ?"), {ham}).toInt(),
                 14531001);
        page->grdModifiers->setFocus();
        QTest::keyClick(page->grdModifiers, Qt::Key_Return);
        QVERIFY(!mods.isEditing());
        QCOMPARE(value(db, QStringLiteral("select btcolor from Modifier where modifierid = ?"), {ham}).toInt(),
                 30 << 16 | 20 << 8 | 10);

        const int cheese = Db::Sql::insertReturning(db,
                                                    QStringLiteral("insert into Item (name, price, isstockitem) "
                                                                   "values ('Cheese', 0, '1') returning itemid"),
                                                    {}, QStringLiteral("ITEMID"))
                               .toInt();
        int askedKind = -1;
        TfrmItemMods::AskItem() = [&askedKind, cheese](int kind) -> std::optional<int> {
            askedKind = kind;
            return cheese;
        };
        page->btnChooseItemClick();
        QCOMPARE(askedKind, 3);
        QVERIFY(!mods.isEditing());
        QCOMPARE(value(db, QStringLiteral("select itemid from Modifier where modifierid = ?"), {ham}).toInt(), cheese);
        QCOMPARE(page->edtItemName->text(), QStringLiteral("Cheese"));

        // A second modifier (pos 0 like the first) moved up comes first.
        page->btnModAddClick();
        QVERIFY(mods.setValue(QStringLiteral("name"), QStringLiteral("Egg")));
        page->btnModSaveClick();
        const QVariant egg = mods.keyValue();
        mods.refresh();
        QVERIFY(mods.locateKey(egg));
        if (mods.currentRow() == 0) // equal positions: start from the second row, whichever it is
            QVERIFY(mods.moveTo(1));
        const QVariant second = mods.keyValue();
        page->btnMoveUpClick();
        QCOMPARE(mods.currentRow(), 0);
        QCOMPARE(mods.keyValue(), second);
        QCOMPARE(value(db, QStringLiteral("select pos from Modifier where modifierid = ?"), {second}).toInt(), -1);

        // A new schedule row starts at the modifier's price with every day.
        QVERIFY(mods.locateKey(ham));
        page->pgcModifier->setCurrentWidget(page->tsPriceSchedule);
        page->PriceSchedules->btnSchedAddClick();
        Db::DataSet& scheds = dm.qryModPriceScheds;
        QVERIFY(scheds.isEditing());
        QCOMPARE(scheds.value(QStringLiteral("price")).toDouble(), 1.5);
        QCOMPARE(scheds.value(QStringLiteral("daysrange")).toString(), QStringLiteral("All Days"));
        page->PriceSchedules->btnSchedSaveClick();
        QCOMPARE(value(db, QStringLiteral("select count(*) from ModPriceSched where modifierid = ?"), {ham}).toInt(),
                 1);

        // No question for a category; its modifiers stay in the table.
        int questions = 0;
        page->SetConfirm([&questions](const QString&, BackOffice::DeleteQuestion) {
            ++questions;
            return true;
        });
        QVERIFY(page->Data().locateKey(category));
        page->DeleteClick();
        QCOMPARE(questions, 0);
        QCOMPARE(value(db, QStringLiteral("select count(*) from ModCat where modcatid = ?"), {category}).toInt(), 0);
        QCOMPARE(value(db, QStringLiteral("select count(*) from Modifier where modcatid = ?"), {category}).toInt(), 2);
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
        delete page;
        PageRegistry::ForgetPages();
    }
};

QTEST_MAIN(TestItemModsForm)
#include "tst_itemmodsform.moc"
