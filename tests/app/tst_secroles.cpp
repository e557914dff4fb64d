/*
 * Drives the security-role editor and its page on a fresh copy of the template database per test.
 * Deleting refuses a role that workers still use without asking, and otherwise asks first. Saving
 * writes the role's rights as a semicolon-separated list in secrole.paramvalues, keeping only the
 * rights listed for the current flavour. The page shows those rights as check boxes, and its
 * grid's sort order and column widths survive a new page built after a restart.
 */
#include "app/security/SecRolesPage.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/state/Flavour.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/choose/CheckBoxList.h"
#include "widgets/grid/VelmorDBGrid.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QtTest>

using SecRolesPage::SecRolesEditor;

class TestSecRoles : public QObject {
    Q_OBJECT
    static QVariant listOf(Db::Database& db, int id) {
        return Db::Sql::value(db, QStringLiteral("select paramvalues from secrole where secroleid = ?"), {id});
    }
private slots:
    // The role "used" gets a worker and "spare" gets none. Delete takes a question callback and
    // acts on the row chosen with locateKey.
    void deleteAsksAndRefusesWhileWorkersBelong() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        auto& db = t.db();
        const int used = Db::Sql::insertReturning(db,
                                                  QStringLiteral("insert into secrole (name) values ('used') "
                                                                 "returning secroleid"),
                                                  {}, QStringLiteral("SECROLEID"))
                             .toInt();
        const int spare = Db::Sql::insertReturning(db,
                                                   QStringLiteral("insert into secrole (name) values ('spare') "
                                                                  "returning secroleid"),
                                                   {}, QStringLiteral("SECROLEID"))
                              .toInt();
        Db::Sql::exec(db, QStringLiteral("insert into worker (login, secroleid) values ('w', ?)"), {used});
        SecRolesEditor editor(db);
        editor.Open();
        // With a worker on the role, Delete refuses without calling the callback, and its message
        // gives the count, "1 worker".
        QVERIFY(editor.Roles().locateKey(used));
        int asked = 0;
        QVERIFY(!editor.Delete([&](const QString&) {
            ++asked;
            return true;
        }));
        QCOMPARE(asked, 0);
        QVERIFY(editor.LastMessage().contains(QLatin1String("1 worker")));
        QVERIFY(editor.Roles().locateKey(spare));
        // For the spare role the callback is asked once. It answers no to a question naming
        // "spare", so nothing is deleted.
        QVERIFY(!editor.Delete([&](const QString& q) {
            ++asked;
            return !q.contains(QLatin1String("spare"));
        }));
        QCOMPARE(asked, 1);
        // A yes removes only the spare role; the used one remains.
        QVERIFY(editor.Delete([](const QString&) { return true; }));
        QVERIFY(!Db::Sql::value(db, QStringLiteral("select 1 from secrole where secroleid = ?"), {spare}).isValid());
        QVERIFY(Db::Sql::value(db, QStringLiteral("select 1 from secrole where secroleid = ?"), {used}).isValid());
    }

    // Under flavour 1, a role stored as "2;20;37" reads back with all three rights set. Adding 11
    // and saving gives "2;11": 20 and 37 are dropped because they are not among the listed rights.
    void saveWritesTheListedRightsOnly() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        POSUtils::ScopedFlavour flavour(1);
        auto& db = t.db();
        // With every role gone, the editor opens on no row, and Save reports false.
        Db::Sql::exec(db, QStringLiteral("delete from secrole"));
        SecRolesEditor editor(db);
        editor.Open();
        QVERIFY(!editor.Save(SecRoles::Rights{})); // no row: nothing happens
        const int id = Db::Sql::insertReturning(db,
                                                QStringLiteral("insert into secrole (name, paramvalues) values "
                                                               "('r', '2;20;37') returning secroleid"),
                                                {}, QStringLiteral("SECROLEID"))
                           .toInt();
        // The row was inserted after Open, so the dataset is refreshed before locateKey can find
        // it.
        editor.Roles().refresh();
        QVERIFY(editor.Roles().locateKey(id));
        SecRoles::Rights rights = editor.CurrentRights();
        QVERIFY(rights[2] && rights[20] && rights[37]);
        rights[11] = true;
        QVERIFY2(editor.Save(rights), qPrintable(editor.LastMessage()));
        QCOMPARE(listOf(db, id).toString(), QStringLiteral("2;11"));
        QVERIFY(editor.Save(SecRoles::Rights{}));
        // Saving no rights stores an empty string, not NULL, as the next check confirms.
        QCOMPARE(listOf(db, id).toString(), QString());
        QVERIFY(!listOf(db, id).isNull());
    }

    // Under flavour 1 the page lists 31 rights, the first with value 0. A role stored as "12"
    // shows box 12 checked and box 11 unchecked; checking 11 and saving stores "11;12".
    void pageShowsTheRoleAndSavesTheBoxes() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        POSUtils::ScopedFlavour flavour(1);
        const int id = Db::Sql::insertReturning(t.db(),
                                                QStringLiteral("insert into secrole (name, paramvalues) "
                                                               "values ('zz', '12') returning secroleid"),
                                                {}, QStringLiteral("SECROLEID"))
                           .toInt();
        DataModule dm;
        QVERIFY(dm.Connect(Db::ParseLocation(t.path())));
        TfrmSecRoles page(dm);
        page.show();
        QCOMPARE(page.lstParams->Items().Count(), 31);
        QCOMPARE(page.lstParams->Items().GetItem(0).value.toInt(), 0);
        QVERIFY(page.Editor().Roles().locateKey(id));
        QCheckBox* orders = nullptr;
        QCheckBox* newOrder = nullptr;
        // The boxes are found by their item value rather than their position in the list.
        for (int i = 0; i < page.lstParams->Items().Count(); ++i) {
            const int n = page.lstParams->Items().GetItem(i).value.toInt();
            if (n == 12)
                orders = page.lstParams->CheckBoxes()[i];
            if (n == 11)
                newOrder = page.lstParams->CheckBoxes()[i];
        }
        QVERIFY(orders && newOrder);
        QVERIFY(orders->isChecked());
        QVERIFY(!newOrder->isChecked());
        newOrder->setChecked(true);
        page.btnSaveClick();
        // Read through the data module's own connection, the one the page saved with.
        QCOMPARE(Db::Sql::value(dm.co(), QStringLiteral("select paramvalues from secrole where secroleid = ?"), {id})
                     .toString(),
                 QStringLiteral("11;12"));
    }

    // A title click sorts the roles by name, each click the other way; the sort and the widths go to
    // the configuration, and the page made after a restart shows the roles in the same order.
    void titleClickSortsAndTheLayoutIsKept() {
        // Three roles are inserted in an order that is neither ascending nor descending.
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        POSUtils::ScopedFlavour flavour(1);
        // Gives the test its own configuration, which receives the layout the first page writes.
        ScopedConfigIni config;
        for (const char* name : {"mm", "aa", "zz"})
            Db::Sql::exec(t.db(), QStringLiteral("insert into secrole (name) values (?)"), {QString::fromLatin1(name)});
        DataModule dm;
        QVERIFY(dm.Connect(Db::ParseLocation(t.path())));
        // Reads the names in the grid's current row order from column 0 of its model.
        const auto names = [](TfrmSecRoles& page) {
            QStringList shown;
            QAbstractItemModel* m = page.grdSecRoles->model();
            for (int row = 0; row < m->rowCount(); ++row)
                shown << m->data(m->index(row, 0)).toString();
            return shown;
        };
        // Clicks 5 pixels inside the first section's title, halfway down the header.
        const auto clickTitle = [](TfrmSecRoles& page) {
            QHeaderView* titles = page.grdSecRoles->horizontalHeader();
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                              QPoint(titles->sectionViewportPosition(0) + 5, titles->height() / 2));
        };
        // The checks do not assume which click sorts ascending; the comparison below works it out.
        QStringList ascending, descending;
        {
            TfrmSecRoles page(dm);
            page.resize(800, 500);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            clickTitle(page);
            const QStringList first = names(page);
            clickTitle(page);
            const QStringList second = names(page);
            // At least the three inserted roles must be listed, and the second click must give
            // exactly the reverse order.
            QVERIFY(first.size() >= 3);
            QCOMPARE(second, QStringList(first.rbegin(), first.rend()));
            // If the first click showed aa…zz, then first is the ascending list and second the
            // descending one; otherwise the two are swapped.
            ascending = first.first() < first.last() ? first : second;
            descending = first.first() < first.last() ? second : first;
            QCOMPARE(ascending.first(), QStringLiteral("aa"));
            // A width of 123 is set so that the restored page can show it was kept.
            page.grdSecRoles->horizontalHeader()->resizeSection(0, 123);
            // Ending on the descending order proves that the direction, and not just some sort,
            // was restored.
            if (second == ascending)
                clickTitle(page); // leave it descending
            QCOMPARE(names(page), descending);
        }
        // Built after the first page has been destroyed at the end of its block, so it can only
        // get its order and width from the saved layout.
        TfrmSecRoles again(dm);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(names(again), descending);
        QCOMPARE(again.grdSecRoles->ColumnWidth(0), 123);
    }
};

QTEST_MAIN(TestSecRoles)
#include "tst_secroles.moc"
