/*
 * Drives the set-up list pages as widgets. The first test checks that every page the registry
 * opens is a real list page with open data. It also checks that hiding closes the data of the
 * locations pages only. The second test follows how the Edit and Delete buttons track the row
 * count and how a page refreshes when shown again. It also checks that a grid column width goes to
 * the page's config section and comes back in a new page. The third test checks that a special
 * paste key in a template's body replaces the body with the clipboard text before Save. Config and
 * prompts are scoped per test.
 */
#include "backoffice/setup/SetupPagesForm.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>

using SetupLists::Page;

class TestSetupPages : public QObject {
    Q_OBJECT
private slots:
    // Every Configuration command of the set-up lists opens its own page, never the placeholder.
    void everyIdOpensItsPage() {
        TestSupport::BackOfficeDesk desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        TestSupport::RecordingPrompt prompt;
        // Pages must be registered before any OpenPage call, or the registry would give the
        // placeholder.
        SetupPages::RegisterPages();
        for (Page page : SetupLists::AllPages()) {
            const SetupLists::PageDef& def = SetupLists::Def(page);
            // Each page opens by its definition's id, caption and text id, and is hidden at once
            // so the next page can open.
            QWidget* w = PageRegistry::OpenPage(def.pageId, def.caption, def.textId);
            QVERIFY2(w && !PageRegistry::IsPlaceholder(w), qPrintable(def.pageId));
            QCOMPARE(w->objectName(), def.objectName);
            auto* listPage = qobject_cast<BackOffice::TListPage*>(w);
            QVERIFY(listPage && listPage->Data().isOpen());
            w->hide();
        }
        QVERIFY(PageRegistry::HasCommand(QStringLiteral("ChooseLocations")));
        QVERIFY(PageRegistry::HasCommand(QStringLiteral("SQLConsole")));
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
        // The locations pages close their lists when hidden; the others keep them.
        QVERIFY(!qobject_cast<BackOffice::TListPage*>(PageRegistry::PageOf(QStringLiteral("StockLocations")))
                     ->Data()
                     .isOpen());
        QVERIFY(
            qobject_cast<BackOffice::TListPage*>(PageRegistry::PageOf(QStringLiteral("OrderTags")))->Data().isOpen());
        // The test deletes the pages itself, then tells the registry to forget them.
        for (Page page : SetupLists::AllPages())
            delete PageRegistry::PageOf(SetupLists::Def(page).pageId);
        PageRegistry::ForgetPages();
    }

    // Edit and Delete follow the row count; the grid's widths go to the page's section.
    void commandsFollowTheRowsAndTheLayoutIsKept() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        ScopedConfigIni config;
        TestSupport::RecordingPrompt prompt;
        // The table is emptied first, so the page opens with no rows and Edit and Delete disabled.
        Db::Sql::exec(t.db(), QStringLiteral("delete from ordertag"));
        {
            // The page lives in its own scope, so it is destroyed before the config check that
            // follows.
            TfrmOrderTags page(t.db());
            // The confirmation always answers yes, so DeleteClick deletes without showing a
            // dialog.
            page.SetConfirm([](const QString&, BackOffice::DeleteQuestion) { return true; });
            page.show();
            QVERIFY(!page.btnEdit->isEnabled());
            QVERIFY(!page.btnDelete->isEnabled());
            page.NewClick();
            QVERIFY(page.Data().setValue(QStringLiteral("NAME"), QStringLiteral("Take away")));
            page.SaveClick();
            QVERIFY(page.btnEdit->isEnabled());
            QVERIFY(page.btnDelete->isEnabled());
            QCOMPARE(page.grdList->model()->data(page.grdList->model()->index(0, 0)).toString(),
                     QStringLiteral("Take away"));
            page.DeleteClick();
            QVERIFY(!page.btnDelete->isEnabled());
            QCOMPARE(Db::Sql::value(t.db(), QStringLiteral("select count(*) from ordertag")).toInt(), 0);
            // Rows written elsewhere while the page was away show when it is shown again.
            page.hide();
            Db::Sql::exec(t.db(), QStringLiteral("insert into ordertag (name) values ('Delivery')"));
            // Showing the page again reloads its rows, so the row inserted while it was hidden
            // appears.
            page.show();
            QCOMPARE(page.grdList->model()->rowCount(), 1);
            QVERIFY(page.btnDelete->isEnabled());
            page.grdList->SetColumnWidth(0, 173);
        }
        // The width is stored under the page's object name as the section, with a key built from
        // the grid name and column index.
        QCOMPARE(
            POSUtils::ConfigIni()->ReadInteger(QStringLiteral("OrderTags"), QStringLiteral("grdList.ColumnWidth.0"), 0),
            173);
        // A new page reads the stored width back into its grid.
        TfrmOrderTags again(t.db());
        QCOMPARE(again.grdList->ColumnWidth(0), 173);
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
    }

    // Ctrl+Alt+Shift+V in the body replaces the whole body with the clipboard's text; Save stores it.
    void templateBodyTakesTheClipboard() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        ScopedConfigIni config;
        TestSupport::RecordingPrompt prompt;
        const int id = Db::Sql::insertReturning(t.db(),
                                                QStringLiteral("insert into template (name, body, templatetype) "
                                                               "values ('Inv', 'old body', 0) returning templateid"),
                                                {}, QStringLiteral("TEMPLATEID"))
                           .toInt();
        TfrmTempates page(t.db());
        page.show();
        // The window must be exposed before focus and key events can reach the body editor.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Moving to the inserted row loads its body into the editor.
        QVERIFY(page.Data().locateKey(id));
        QCOMPARE(page.mmoBody->toPlainText(), QStringLiteral("old body"));
        QApplication::clipboard()->setText(QStringLiteral("<b>new</b>"));
        page.mmoBody->setFocus();
        // The key press must carry all three modifiers, and it replaces the body rather than
        // inserting at the cursor.
        QTest::keyClick(page.mmoBody, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(page.mmoBody->toPlainText(), QStringLiteral("<b>new</b>"));
        page.SaveClick();
        QCOMPARE(
            Db::Sql::value(t.db(), QStringLiteral("select body from template where templateid = ?"), {id}).toString(),
            QStringLiteral("<b>new</b>"));
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
    }
};

// QTEST_MAIN gives a full application, which the widgets and clipboard need.
QTEST_MAIN(TestSetupPages)
#include "tst_setuppages.moc"
