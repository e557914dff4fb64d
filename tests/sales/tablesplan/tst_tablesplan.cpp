// The tables plan page offscreen on a template database: tiles at their places, a drag stores the
// table's place (cut to tens, kept on the plan), a click in arrange mode picks nothing, and choose mode
// colours each tile by its own table after another till changed the tables and their orders.

#include "sales/tablesplan/TablesPlanForm.h"
#include "sales/tablesplan/TablesPlanLogic.h"

#include "core/db/Sql.h"
#include "support/SalesTill.h"
#include "support/Screenshots.h"
#include "widgets/panel/VelmorPanel.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace {
QString S(const char* t) { return QString::fromUtf8(t); }

int AddTable(Db::Database& db, const char* code, const QVariant& top = {}, const QVariant& left = {}) {
    return Db::Sql::insertReturning(db,
                                    S("insert into RTable (code, postop, posleft) values (?, ?, ?) returning tableid"),
                                    {S(code), top.isValid() ? top : QVariant(QMetaType(QMetaType::Int)),
                                     left.isValid() ? left : QVariant(QMetaType(QMetaType::Int))},
                                    S("TABLEID"))
        .toInt();
}

int OpenOrder(Db::Database& db, int tableId, int number) {
    return Db::Sql::insertReturning(db,
                                    S("insert into SOrder (orderno, ordertype, status, partscount, istaxfree, tableid) "
                                      "values (?, 1, 0, 1, '0', ?) returning orderid"),
                                    {number, tableId}, S("ORDERID"))
        .toInt();
}

QPoint Place(Db::Database& db, const char* code) {
    QSqlQuery q = Db::Sql::select(db, S("select posleft, postop from RTable where code = ?"), {S(code)});
    if (!q.next())
        return {-1, -1};
    return {Db::FieldValue(q, 0).toInt(), Db::FieldValue(q, 1).toInt()};
}

// Presses on the tile's middle, moves in steps and lets go at a point of the plan; the events go to the
// tile, as the pressed widget gets them.
void Drag(TfrmTablesPlan& page, TVelmorPanel* tile, QPoint to) {
    QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(37, 37));
    const QPoint from = tile->mapTo(page.pnlTablesPlan, QPoint(37, 37));
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(tile, tile->mapFrom(page.pnlTablesPlan, from + (to - from) * step / 4));
    QTest::mouseRelease(tile, Qt::LeftButton, {}, tile->mapFrom(page.pnlTablesPlan, to));
}
} // namespace

class TestTablesPlan : public QObject {
    Q_OBJECT
    std::unique_ptr<SalesTill> m_till;
    std::unique_ptr<TfrmTablesPlan> m_page;
    QStringList m_chosen;

    Db::Database& db() { return m_till->db(); }
    void showPage(int mode) {
        m_page->SetPlanMode(mode);
        m_page->LoadTables();
        if (!m_page->isVisible()) {
            m_page->resize(800, 640);
            m_page->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        }
    }

private slots:
    void init() {
        m_till = std::make_unique<SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_page = std::make_unique<TfrmTablesPlan>(db());
        m_chosen.clear();
        m_page->TableChosenHandler = [this](const QString& code) { m_chosen << code; };
    }
    void cleanup() {
        m_page.reset();
        m_till.reset();
    }

    void arrangeDragStoresThePlace() {
        AddTable(db(), "A1", 30, 40);
        AddTable(db(), "B2");
        AddTable(db(), "C3");
        showPage(0);
        QCOMPARE(m_page->windowTitle(), S("Tables Plan"));
        QCOMPARE(m_page->Tiles().size(), 3);
        QCOMPARE(m_page->Tile(S("A1"))->geometry(), QRect(40, 30, 75, 75));
        // Unplaced tables lie on one another.
        QCOMPARE(m_page->Tile(S("B2"))->pos(), QPoint(10, 200));
        QCOMPARE(m_page->Tile(S("C3"))->pos(), QPoint(10, 200));
        QCOMPARE(m_page->Tile(S("A1"))->Color(), Colors::clWhite);

        Drag(*m_page, m_page->Tile(S("B2")), QPoint(123, 57));
        QCOMPARE(m_page->Tile(S("B2"))->pos(), QPoint(120, 50));
        QCOMPARE(Place(db(), "B2"), QPoint(120, 50));
        QCOMPARE(Place(db(), "C3"), QPoint(0, 0)); // still unplaced: null columns

        // Off the plan: kept whole on it.
        const QSize plan = m_page->pnlTablesPlan->size();
        Drag(*m_page, m_page->Tile(S("C3")), QPoint(plan.width() + 300, -50));
        const QPoint edge((plan.width() - 75) / 10 * 10, 0);
        QCOMPARE(m_page->Tile(S("C3"))->pos(), edge);
        QCOMPARE(Place(db(), "C3"), edge);
        SaveScreenshot(m_page.get(), S("tables-plan-arrange"));

        // A click picks nothing and moves nothing.
        QTest::mouseClick(m_page->Tile(S("A1")), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(m_chosen.isEmpty());
        QVERIFY(m_page->ChosenTableCode.isEmpty());
        QCOMPARE(Place(db(), "A1"), QPoint(40, 30));

        // The places are there for the next load.
        showPage(0);
        QCOMPARE(m_page->Tile(S("B2"))->pos(), QPoint(120, 50));
    }

    void chooseColoursEachTableByItsOwnOrders() {
        const int t1 = AddTable(db(), "T1", 10, 10);
        AddTable(db(), "T2", 10, 100);
        OpenOrder(db(), t1, 1);
        const int closed = OpenOrder(db(), AddTable(db(), "T4", 10, 300), 2);
        Db::Sql::exec(db(), S("update SOrder set status = 1 where orderid = ?"), {closed});
        showPage(1);
        QCOMPARE(m_page->Tile(S("T1"))->Color(), TablesPlan::kBusyColor);
        QCOMPARE(m_page->Tile(S("T2"))->Color(), TablesPlan::kFreeColor);
        QCOMPARE(m_page->Tile(S("T4"))->Color(), TablesPlan::kFreeColor); // its orders are all closed

        // Another till removes T2, adds T3 and seats guests there.
        {
            Db::Database other;
            QString error;
            QVERIFY2(other.open(Db::ParseLocation(m_till->path()), {}, &error), qPrintable(error));
            Db::Sql::exec(other, S("delete from RTable where code = 'T2'"));
            OpenOrder(other, AddTable(other, "T3", 100, 10), 3);
        }
        showPage(1);
        QCOMPARE(m_page->Tiles().size(), 3);
        QVERIFY(!m_page->Tile(S("T2")));
        QCOMPARE(m_page->Tile(S("T1"))->Color(), TablesPlan::kBusyColor);
        QCOMPARE(m_page->Tile(S("T3"))->Color(), TablesPlan::kBusyColor);
        QCOMPARE(m_page->Tile(S("T4"))->Color(), TablesPlan::kFreeColor);
        SaveScreenshot(m_page.get(), S("tables-plan-choose"));

        QTest::mouseClick(m_page->Tile(S("T4")), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(m_chosen, QStringList{S("T4")});
        QCOMPARE(m_page->ChosenTableCode, S("T4"));
        // In choose mode a tile is not moved by dragging.
        Drag(*m_page, m_page->Tile(S("T1")), QPoint(400, 400));
        QCOMPARE(Place(db(), "T1"), QPoint(10, 10));
    }
};

QTEST_MAIN(TestTablesPlan)
#include "tst_tablesplan.moc"
