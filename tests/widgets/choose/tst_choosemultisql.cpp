/*
 * Drives the multi-choice window through ChooseMultiItemsFromSQL against a copy of the test
 * database. initTestCase connects the data module and inserts three categories, keeping their ids
 * in m_ids. choose arms OnModal with the user's action, can record each box as its caption plus
 * "+" or "-", and runs the query with name as the caption field and itemcatid as the id field. The
 * result is the chosen ids joined by commas.
 */
#include "ModalDriver.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/choose/ChooseMultiItems.h"

#include <QCheckBox>
#include <QtTest>

using TestSupport::OnModal;
using Form = TfrmChooseMultiItems;
using Act = std::function<void(Form*)>;

class TestChooseMultiSql : public QObject {
    Q_OBJECT

    TestSupport::TemplateCopy m_db;
    DataModule m_dm;
    std::unique_ptr<ScopedDataModule> m_scope;
    QList<int> m_ids; // categories Drinks, Food, Desserts as inserted

    // Kept so that a test whose window never appears can delete the polling timer.
    QPointer<QTimer> m_waiting;

    QString choose(const QString& sql, const Act& act, QStringList* captions = nullptr) {
        m_waiting = OnModal<Form>([act, captions](Form* f) {
            if (captions)
                for (QCheckBox* b : f->lstItems->CheckBoxes())
                    *captions << b->text() + (b->isChecked() ? "+" : "-");
            act(f);
        });
        return ChooseMultiItems::ChooseMultiItemsFromSQL(QStringLiteral("Categories"), sql, QStringLiteral("name"),
                                                         QStringLiteral("itemcatid"));
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_db.ok(), qPrintable(m_db.error()));
        QVERIFY(m_dm.Connect(Db::ParseLocation(m_db.path())));
        m_scope = std::make_unique<ScopedDataModule>(m_dm);
        for (const char* name : {"Drinks", "Food", "Desserts"})
            m_ids << Db::Sql::insertReturning(
                         m_dm.co(), QStringLiteral("insert into ItemCat (name) values (?) returning itemcatid"),
                         {QString::fromLatin1(name)}, QStringLiteral("ITEMCATID"))
                         .toInt();
    }
    void cleanupTestCase() { m_scope.reset(); }

    // Every row starts ticked; Choose gives the ids in the query's order.
    void rowsChosen() {
        QStringList captions;
        const QString ids = choose(
            QStringLiteral("select itemcatid, name from ItemCat order by name"), [](Form* f) { f->btnChoose->click(); },
            &captions);
        // Every row starts ticked, and "order by name" puts Desserts, Drinks and Food in that
        // order.
        QCOMPARE(captions, (QStringList{"Desserts+", "Drinks+", "Food+"}));
        // So the ids come back as m_ids[2], m_ids[0], m_ids[1], in the query's order and not in
        // insertion order.
        QCOMPARE(ids, QStringLiteral("%1,%2,%3").arg(m_ids[2]).arg(m_ids[0]).arg(m_ids[1]));
    }

    void choices_data() {
        QTest::addColumn<Act>("act");
        QTest::addColumn<QString>("result"); // %1..%3: the ids of Drinks, Food, Desserts
        // Box 1 is Food when rows come back by id in insertion order, so Drinks and Desserts
        // remain.
        QTest::newRow("one unticked") << Act([](Form* f) {
            f->lstItems->CheckBoxes().at(1)->click();
            f->btnChoose->click();
        }) << "%1,%3";
        QTest::newRow("unselect all") << Act([](Form* f) {
            f->btnUnselectAll->click();
            f->btnChoose->click();
        }) << "";
        QTest::newRow("unselect, select all") << Act([](Form* f) {
            f->btnUnselectAll->click();
            f->btnSelectAll->click();
            f->btnChoose->click();
        }) << "%1,%2,%3";
        // No default is passed to this call, so cancelling or closing the window gives an empty
        // text.
        QTest::newRow("cancel") << Act([](Form* f) { f->btnCancel->click(); }) << "";
        QTest::newRow("closed") << Act([](Form* f) { f->close(); }) << "";
    }
    void choices() {
        QFETCH(Act, act);
        QFETCH(QString, result);
        for (int i = 0; i < 3; ++i)
            result.replace(QStringLiteral("%%1").arg(i + 1), QString::number(m_ids[i]));
        QCOMPARE(choose(QStringLiteral("select itemcatid, name from ItemCat order by itemcatid"), act), result);
    }

    // No rows: an empty list, and Choose gives the empty text.
    void noRows() {
        // Starts at -1, so a window that never showed fails the comparison with 0.
        int boxes = -1;
        const QString ids = choose(QStringLiteral("select itemcatid, name from ItemCat where 1 = 0"), [&](Form* f) {
            boxes = f->lstItems->CheckBoxes().size();
            f->btnChoose->click();
        });
        QCOMPARE(boxes, 0);
        QCOMPARE(ids, QString());
    }

    // A failing statement or a missing field reaches the caller; no window is left behind.
    void failures_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("bad statement") << "select nothing from NoSuchTable";
        QTest::newRow("missing id field") << "select name from ItemCat";
    }
    void failures() {
        QFETCH(QString, sql);
        QVERIFY_THROWS_EXCEPTION(Db::SqlError, choose(sql, [](Form* f) { f->close(); }));
        // The error comes before any window appears, so the waiting timer is deleted to stop it
        // from acting on a later window.
        delete m_waiting.data();
        // Runs the pending deleteLater calls, so any window freed on the error path is gone before
        // the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<Form*>(w));
    }
};

QTEST_MAIN(TestChooseMultiSql)
#include "tst_choosemultisql.moc"
