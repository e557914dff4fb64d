/*
 * Drives the item category page through its button slots and keystrokes against a test database,
 * then reads the stored rows back with Db::Sql::value. The colour dialog and the delete question
 * are replaced by lambdas through AskColor and SetConfirm, so no modal window opens.
 * RecordingPrompt collects any error the page reports, and that list must stay empty.
 * colourDeleteAndParent opens the page through PageRegistry, while the other tests construct it
 * directly on a DataModule.
 */
#include "backoffice/categories/ItemCatsForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/state/Flavour.h"
#include "core/util/ColorRef.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageRegistry.h"

#include <QtTest>

using Db::Sql::value;

class TestItemCatsForm : public QObject {
    Q_OBJECT
private slots:
    // A new category is beige until a colour is chosen; the chosen colour waits in edit mode and is
    // stored red-in-the-low-byte by Save. Deleting asks with the name and leaves the children's parent.
    void colourDeleteAndParent() {
        TestSupport::BackOfficeDesk desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        DataModule& dm = desk.dm;
        TestSupport::RecordingPrompt prompt;
        auto& db = dm.co();
        // The page type must be registered before OpenPage can build it by name; a page the
        // registry cannot build comes back as a placeholder, which the next check rules out.
        TfrmItemCats::RegisterPage();
        auto* page = qobject_cast<TfrmItemCats*>(
            PageRegistry::OpenPage(QStringLiteral("MenuItemCategories"), QStringLiteral("Item Categories"), 185));
        QVERIFY(page && !PageRegistry::IsPlaceholder(page));
        QVERIFY(page->Data().isOpen());

        page->NewClick();
        // 14480885 is 220 << 16 | 245 << 8 | 245, the beige 245, 245, 220 with red in the low
        // byte.
        QCOMPARE(page->Data().value(QStringLiteral("btcolor")).toInt(), 14480885);
        QVERIFY(page->Data().setValue(QStringLiteral("name"), QStringLiteral("Drinks")));
        page->SaveClick();
        const int parent = page->Data().keyValue().toInt();
        QCOMPARE(value(db, QStringLiteral("select btcolor from ItemCat where itemcatid = ?"), {parent}).toInt(),
                 14480885);

        QColor asked;
        // AskColor is assigned rather than called: the lambda records the colour the page offers
        // and answers 10, 20, 30 in place of a dialog.
        TfrmItemCats::AskColor() = [&asked](QWidget*, const QColor& initial) {
            asked = initial;
            return QColor(10, 20, 30);
        };
        page->btnColorClick();
        // The page decodes the stored beige back into a QColor before offering it.
        QCOMPARE(asked, QColor(245, 245, 220));
        // The chosen colour only edits the record; until Save the database still holds beige.
        QVERIFY(page->Data().isEditing());
        QCOMPARE(value(db, QStringLiteral("select btcolor from ItemCat where itemcatid = ?"), {parent}).toInt(),
                 14480885);
        page->SaveClick();
        QCOMPARE(value(db, QStringLiteral("select btcolor from ItemCat where itemcatid = ?"), {parent}).toInt(),
                 ColorRef::Rgb(10, 20, 30).toInt());
        // Red lands in the low byte: 30 × 65536 + 20 × 256 + 10.
        QCOMPARE(ColorRef::Rgb(10, 20, 30).toInt(), 30 << 16 | 20 << 8 | 10);

        // The child is inserted straight into the table, not through the page.
        const int child = Db::Sql::insertReturning(db,
                                                   QStringLiteral("insert into ItemCat (name, parenticid) values "
                                                                  "('Juice', ?) returning itemcatid"),
                                                   {parent}, QStringLiteral("ITEMCATID"))
                              .toInt();
        // Hiding and showing the page again comes before the locate, so the list is read after
        // that insert.
        page->hide();
        page->show();
        QVERIFY(page->Data().locate(QStringLiteral("itemcatid"), parent));
        QStringList questions;
        // Answering true accepts the delete; each question is collected so the quoted name can be
        // checked.
        page->SetConfirm([&questions](const QString& q, BackOffice::DeleteQuestion) {
            questions << q;
            return true;
        });
        page->DeleteClick();
        QCOMPARE(questions, QStringList{QStringLiteral("Are you sure you want to delete item category \"Drinks\"?")});
        QCOMPARE(value(db, QStringLiteral("select count(*) from ItemCat where itemcatid = ?"), {parent}).toInt(), 0);
        // The child still holds the deleted parent's id: deleting a category leaves its children's
        // rows untouched.
        QCOMPARE(value(db, QStringLiteral("select parenticid from ItemCat where itemcatid = ?"), {child}).toInt(),
                 parent);

        // Clear parent empties it and stores it at once.
        QVERIFY(page->Data().locate(QStringLiteral("itemcatid"), child));
        page->btnClearParentClick();
        QVERIFY(value(db, QStringLiteral("select parenticid from ItemCat where itemcatid = ?"), {child}).isNull());
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
        // This page came from OpenPage, so the test deletes it itself and then has the registry
        // forget its pages.
        delete page;
        PageRegistry::ForgetPages();
    }

    // Enter stores the category: typed into the name's cell after Add (the editor closed by Enter), and
    // pressed on the list after a colour was chosen.
    void enterInTheListStores() {
        TestSupport::BackOfficeDesk desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        DataModule& dm = desk.dm;
        TestSupport::RecordingPrompt prompt;
        TfrmItemCats page(dm);
        page.show();
        // Waits until the window is on screen so the key clicks below reach its widgets.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Add leaves the list on the name (the number is the database's): typing goes there.
        page.NewClick();
        QVERIFY(page.Data().isEditing());
        // Column 1 holds the name; column 0 is the id the database assigns.
        QCOMPARE(page.grdList->currentIndex().column(), 1);
        // The first key opens the cell editor, which takes focus, so the rest of the name is typed
        // into the focus widget.
        QTest::keyClicks(page.grdList, QStringLiteral("D"));
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != page.grdList);
        QTest::keyClicks(editor, QStringLiteral("rinks"));
        QTest::keyClick(editor, Qt::Key_Return);
        // QTRY_VERIFY keeps polling, so the store may happen after the event loop has run.
        QTRY_VERIFY(!page.Data().isEditing());
        const QVariant id = page.Data().keyValue();
        QCOMPARE(value(dm.co(), QStringLiteral("select name from ItemCat where itemcatid = ?"), {id}).toString(),
                 QStringLiteral("Drinks"));

        TfrmItemCats::AskColor() = [](QWidget*, const QColor&) { return QColor(1, 2, 3); };
        page.btnColorClick();
        QVERIFY(page.Data().isEditing());
        page.grdList->setFocus();
        // With a colour pending, Enter on the list itself stores the record.
        QTest::keyClick(page.grdList, Qt::Key_Return);
        QVERIFY(!page.Data().isEditing());
        QCOMPARE(value(dm.co(), QStringLiteral("select btcolor from ItemCat where itemcatid = ?"), {id}).toInt(),
                 ColorRef::Rgb(1, 2, 3).toInt());
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
    }

    // Only the restaurant and hotel lines choose a notification printer here.
    void notificationPrinterByFlavour() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        ScopedConfigIni config;
        DataModule dm;
        QVERIFY(dm.Connect(Db::ParseLocation(t.path())));
        TestSupport::RecordingPrompt prompt;
        // Flavours 0, 2 and 5 show the notification printer box; 1 and 3 hide it.
        for (int flavour : {0, 1, 2, 3, 5}) {
            // ScopedFlavour holds the flavour for this iteration only, and the page is built under
            // it.
            POSUtils::ScopedFlavour f(flavour);
            TfrmItemCats page(dm);
            // The page must be shown, since isVisible is false for any widget whose window is
            // hidden.
            page.show();
            QCOMPARE(page.cbxNPrinter->isVisible(), flavour == 0 || flavour == 2 || flavour == 5);
        }
    }
};

QTEST_MAIN(TestItemCatsForm)
#include "tst_itemcatsform.moc"
