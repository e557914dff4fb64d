#include "core/config/VelmorMemIniFile.h"
#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "support/TestDb.h"
#include "widgets/grid/VelmorDBGrid.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

using namespace VelmorDBGrid;

namespace {

const QString kSection = QStringLiteral("Orders");
const QString kOrdersSql = QStringLiteral("select orderid, orderno, clientid from SOrder");

// Three clients and five orders: order numbers and client names sort differently.
void fillOrders(Db::Database& db) {
    Db::Transaction tx(db);
    Db::Statement client(db, QStringLiteral("insert into Client (clientid, lname) values (?, ?)"));
    client.exec({1, QStringLiteral("Zeller")});
    client.exec({2, QStringLiteral("Adams")});
    client.exec({3, QStringLiteral("Moreau")});
    Db::Statement order(db, QStringLiteral("insert into SOrder (orderid, orderno, clientid) values (?, ?, ?)"));
    order.exec({101, 30, 1});
    order.exec({102, 10, 2});
    order.exec({103, 50, 3});
    order.exec({104, 20, 1});
    order.exec({105, 40, 2});
    QVERIFY(tx.commit());
}

// A window with a grid over the orders, the client's last name looked up by clientid.
struct Fixture {
    TestSupport::TemplateCopy t;
    std::unique_ptr<Db::DataSet> clients, orders;
    std::unique_ptr<QWidget> window;
    TVelmorDBGrid* grid = nullptr;

    bool setUp() {
        if (!t.ok())
            return false;
        fillOrders(t.db());
        clients = std::make_unique<Db::DataSet>(t.db());
        clients->setSql(QStringLiteral("select clientid, lname from Client"));
        clients->open();
        orders = std::make_unique<Db::DataSet>(t.db());
        orders->setSql(kOrdersSql);
        orders->addLookupField(QStringLiteral("clientname"), QStringLiteral("clientid"), clients.get(),
                               QStringLiteral("clientid"), QStringLiteral("lname"));
        window = std::make_unique<QWidget>();
        window->resize(500, 300);
        grid = new TVelmorDBGrid(window.get());
        grid->setObjectName(QStringLiteral("grdOrders"));
        grid->setGeometry(0, 0, 500, 300);
        grid->SetDataSet(orders.get());
        return true;
    }
    void show() {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // The window's part: rebuild the select with the grid's order and reopen it.
    void reopenSorted() {
        orders->close();
        orders->setSql(kOrdersSql + QLatin1Char(' ') + grid->GetOrderByClause());
        orders->open();
    }
    QPoint titleCentre(int column) const {
        const QHeaderView* h = grid->horizontalHeader();
        return QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    }
    void clickTitle(int column) {
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, titleCentre(column));
    }
    QList<int> column(const QString& field) {
        QList<int> values;
        orders->fetchAll();
        for (int r = 0; r < orders->fetchedCount(); ++r)
            values << orders->valueAt(r, orders->fieldIndex(field)).toInt();
        return values;
    }
};

} // namespace

class TestVelmorDBGrid : public QObject {
    Q_OBJECT

private slots:
    void orderByClause_data();
    void orderByClause();
    void titleClicksFlipOrder_data();
    void titleClicksFlipOrder();
    void sortHandlerReopensQuery();
    void storedSortField_data();
    void storedSortField();
    void storedSortFieldBeforeFirstOpen();
    void layoutRoundTrip_data();
    void layoutRoundTrip();
    void designWidthsWithoutStoredLayout();
    void layoutSurvivesReopen();
    void titleMenuShowsAndHidesColumns();
    void rowsFetchedInPages();
    void dataSetGoesFirst();
    void paintsCellsLinesAndSelection();
};

// ---- Sort clause

void TestVelmorDBGrid::orderByClause_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("expected");
    QTest::newRow("asc") << "orderno" << int(sfoAsc) << "ORDER BY orderno asc";
    QTest::newRow("desc") << "ORDERNO" << int(sfoDesc) << "ORDER BY ORDERNO desc";
    QTest::newRow("lookup key") << "clientid" << int(sfoDesc) << "ORDER BY clientid desc";
    QTest::newRow("empty, asc") << "" << int(sfoAsc) << "";
    QTest::newRow("empty, desc") << "" << int(sfoDesc) << "";
    // Set by program code to a name of its own: the window maps it, the grid does not paste it.
    QTest::newRow("not a field") << "Order.orderid" << int(sfoDesc) << "";
}

void TestVelmorDBGrid::orderByClause() {
    QFETCH(QString, field);
    QFETCH(int, order);
    QFETCH(QString, expected);
    QCOMPARE(SortOrderToText(sfoAsc), QStringLiteral("asc"));
    QCOMPARE(SortOrderToText(sfoDesc), QStringLiteral("desc"));
    Fixture f;
    QVERIFY2(f.setUp(), qPrintable(f.t.error()));
    f.orders->open();
    f.grid->SetSortFieldName(field);
    f.grid->SetSortFieldOrder(TSortFieldOrder(order));
    QCOMPARE(f.grid->SortFieldName(), field);
    QCOMPARE(f.grid->GetOrderByClause(), expected);
}

// ---- Title clicks

void TestVelmorDBGrid::titleClicksFlipOrder_data() {
    QTest::addColumn<int>("startOrder");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("order");
    // Every click flips the order, also a click on another column.
    QTest::newRow("A once from asc") << int(sfoAsc) << QList<int>{1} << "ORDERNO" << int(sfoDesc);
    QTest::newRow("A twice from asc") << int(sfoAsc) << QList<int>{1, 1} << "ORDERNO" << int(sfoAsc);
    QTest::newRow("A twice from desc") << int(sfoDesc) << QList<int>{1, 1} << "ORDERNO" << int(sfoDesc);
    QTest::newRow("A, A, B from desc") << int(sfoDesc) << QList<int>{1, 1, 0} << "ORDERID" << int(sfoAsc);
    // A lookup column sorts by its key field.
    QTest::newRow("lookup column") << int(sfoAsc) << QList<int>{3} << "clientid" << int(sfoDesc);
}

void TestVelmorDBGrid::titleClicksFlipOrder() {
    QFETCH(int, startOrder);
    QFETCH(QList<int>, clicks);
    QFETCH(QString, field);
    QFETCH(int, order);
    Fixture f;
    QVERIFY2(f.setUp(), qPrintable(f.t.error()));
    f.orders->open();
    f.show();
    QCOMPARE(f.grid->ColumnCount(), 4);
    f.grid->SetSortFieldOrder(TSortFieldOrder(startOrder));
    QSignalSpy sorted(f.grid, &TVelmorDBGrid::OnSortByColumn);
    for (int c : clicks)
        f.clickTitle(c);
    QCOMPARE(sorted.count(), clicks.size());
    QCOMPARE(f.grid->SortFieldName(), field);
    QCOMPARE(int(f.grid->SortFieldOrder()), order);
    QCOMPARE(f.grid->GetOrderByClause(),
             QStringLiteral("ORDER BY %1 %2").arg(field, SortOrderToText(TSortFieldOrder(order))));
    // The title asks for a sort; it neither selects the column nor sorts through Qt.
    QVERIFY(f.grid->selectionModel()->selectedColumns().isEmpty());
    QVERIFY(!f.grid->isSortingEnabled());
}

// The window reopens its query from inside the click; the rows follow every click.
void TestVelmorDBGrid::sortHandlerReopensQuery() {
    Fixture f;
    QVERIFY2(f.setUp(), qPrintable(f.t.error()));
    f.orders->open();
    f.show();
    connect(f.grid, &TVelmorDBGrid::OnSortByColumn, f.grid, [&f] { f.reopenSorted(); });
    f.clickTitle(1);
    QCOMPARE(f.column(QStringLiteral("orderno")), (QList<int>{50, 40, 30, 20, 10}));
    f.clickTitle(1);
    QCOMPARE(f.column(QStringLiteral("orderno")), (QList<int>{10, 20, 30, 40, 50}));
    f.clickTitle(3); // client name: by clientid, descending
    QCOMPARE(f.column(QStringLiteral("clientid")), (QList<int>{3, 2, 2, 1, 1}));
    QCOMPARE(f.grid->model()->rowCount(), 5);
    QCOMPARE(f.grid->model()->data(f.grid->model()->index(0, 3)).toString(), QStringLiteral("Moreau"));
}

// ---- Sort field from the configuration file

void TestVelmorDBGrid::storedSortField_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("field");
    QTest::newRow("data field") << "orderno"
                                << "orderno";
    QTest::newRow("other case") << "OrderNo"
                                << "OrderNo";
    QTest::newRow("blanks around") << "  orderno "
                                   << "orderno";
    QTest::newRow("lookup key") << "clientid"
                                << "clientid";
    QTest::newRow("lookup field itself") << "clientname"
                                         << ""; // no column of the select
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("unknown name") << "rdb$relation_id"
                                  << "";
    QTest::newRow("statement after") << "orderno; delete from SOrder"
                                     << "";
    QTest::newRow("subselect") << "(select first 1 lname from Client)"
                               << "";
    QTest::newRow("second term") << "orderno desc, clientid"
                                 << "";
    QTest::newRow("comment") << "orderno--"
                             << "";
    QTest::newRow("quoted") << "\"ORDERNO\""
                            << "";
}

// A hand-edited file reaches SQL only as a field of the grid's data set.
void TestVelmorDBGrid::storedSortField() {
    QFETCH(QString, stored);
    QFETCH(QString, field);
    Fixture f;
    QVERIFY2(f.setUp(), qPrintable(f.t.error()));
    f.orders->open();
    TVelmorMemIniFile ini;
    ini.WriteString(kSection, QStringLiteral("grdOrders.SortField"), stored);
    ini.WriteString(kSection, QStringLiteral("grdOrders.SortOrder"), QStringLiteral(" DESC "));
    f.grid->SetSortFieldName(QStringLiteral("orderid"));
    f.grid->LoadGridLayout(&ini, kSection);
    QCOMPARE(f.grid->SortFieldName(), field);
    QCOMPARE(f.grid->SortFieldOrder(), sfoDesc);
    QCOMPARE(f.grid->GetOrderByClause(), field.isEmpty() ? QString() : QStringLiteral("ORDER BY %1 desc").arg(field));
    f.reopenSorted();
    QCOMPARE(f.orders->recordCount(), 5);
    QCOMPARE(Db::Sql::value(f.t.db(), QStringLiteral("select count(*) from SOrder")).toInt(), 5);
}

// Before the first open the data set's fields are unknown: a stored name is held back, never used,
// and decided when the fields are known.
void TestVelmorDBGrid::storedSortFieldBeforeFirstOpen() {
    Fixture f;
    QVERIFY2(f.setUp(), qPrintable(f.t.error()));
    TVelmorMemIniFile ini;
    auto load = [&](const QString& stored) {
        ini.WriteString(kSection, QStringLiteral("grdOrders.SortField"), stored);
        f.grid->LoadGridLayout(&ini, kSection);
    };

    load(QStringLiteral("clientid"));
    QCOMPARE(f.grid->SortFieldName(), QString());
    QCOMPARE(f.grid->GetOrderByClause(), QString());
    // Saved as it was while undecided.
    TVelmorMemIniFile saved;
    f.grid->SaveGridLayout(&saved, kSection);
    QCOMPARE(saved.ReadString(kSection, QStringLiteral("grdOrders.SortField"), QString()), QStringLiteral("clientid"));
    f.orders->open();
    QCOMPARE(f.grid->SortFieldName(), QStringLiteral("clientid"));
    QCOMPARE(f.grid->GetOrderByClause(), QStringLiteral("ORDER BY clientid asc"));

    // Not a field once the fields are known.
    auto fresh = std::make_unique<Db::DataSet>(f.t.db());
    fresh->setSql(kOrdersSql);
    f.grid->SetDataSet(fresh.get());
    load(QStringLiteral("nosuchfield"));
    QCOMPARE(f.grid->SortFieldName(), QString());
    fresh->open();
    QCOMPARE(f.grid->SortFieldName(), QString());
    QCOMPARE(f.grid->GetOrderByClause(), QString());

    // A designed column is known at once; text that is no name is never held.
    auto designed = std::make_unique<Db::DataSet>(f.t.db());
    designed->setSql(kOrdersSql);
    f.grid->SetDataSet(designed.get());
    f.grid->SetColumnFields({QStringLiteral("orderno"), QStringLiteral("clientid")});
    load(QStringLiteral("orderno"));
    QCOMPARE(f.grid->GetOrderByClause(), QStringLiteral("ORDER BY orderno asc"));
    load(QStringLiteral("orderno; drop table SOrder"));
    QCOMPARE(f.grid->SortFieldName(), QString());
    designed->open();
    QCOMPARE(f.grid->SortFieldName(), QString());
    QCOMPARE(f.grid->ColumnCount(), 2);
    f.grid->SetDataSet(nullptr);
}

// ---- Layout

void TestVelmorDBGrid::layoutRoundTrip_data() {
    QTest::addColumn<bool>("changeVisibility");
    QTest::newRow("visibility saved") << true;
    QTest::newRow("visibility not saved") << false;
}

void TestVelmorDBGrid::layoutRoundTrip() {
    QFETCH(bool, changeVisibility);
    TVelmorMemIniFile ini;
    {
        Fixture f;
        QVERIFY2(f.setUp(), qPrintable(f.t.error()));
        f.orders->open();
        f.show();
        f.grid->SetChangeColumnsVisibility(changeVisibility);
        f.grid->horizontalHeader()->resizeSection(0, 41); // as the user drags it
        f.grid->SetColumnWidth(1, 52);
        f.grid->SetColumnWidth(2, 63);
        f.grid->SetColumnVisible(2, false);
        f.grid->SetSortFieldName(QStringLiteral("ORDERNO"));
        f.grid->SetSortFieldOrder(sfoDesc);
        f.grid->SaveGridLayout(&ini, kSection);
    }
    QStringList keys{"grdOrders.SortField", "grdOrders.SortOrder", "grdOrders.ColumnWidth.0"};
    if (changeVisibility)
        keys << "grdOrders.ColumnVisible.0";
    keys << "grdOrders.ColumnWidth.1";
    if (changeVisibility)
        keys << "grdOrders.ColumnVisible.1";
    keys << "grdOrders.ColumnWidth.2";
    if (changeVisibility)
        keys << "grdOrders.ColumnVisible.2";
    keys << "grdOrders.ColumnWidth.3";
    if (changeVisibility)
        keys << "grdOrders.ColumnVisible.3";
    QCOMPARE(ini.ReadSection(kSection), keys);
    QCOMPARE(ini.ReadString(kSection, QStringLiteral("grdOrders.SortOrder"), QString()), QStringLiteral("desc"));
    // A hidden column keeps its width.
    QCOMPARE(ini.ReadInteger(kSection, QStringLiteral("grdOrders.ColumnWidth.2"), 0), 63);

    Fixture g;
    QVERIFY2(g.setUp(), qPrintable(g.t.error()));
    g.grid->SetChangeColumnsVisibility(changeVisibility);
    g.grid->LoadGridLayout(&ini, kSection); // as windows do: before the query is opened
    g.orders->open();
    g.show();
    const QHeaderView* h = g.grid->horizontalHeader();
    QCOMPARE(h->sectionSize(0), 41);
    QCOMPARE(h->sectionSize(1), 52);
    QCOMPARE(h->isSectionHidden(2), changeVisibility);
    QCOMPARE(g.grid->ColumnWidth(2), 63);
    QCOMPARE(g.grid->GetOrderByClause(), QStringLiteral("ORDER BY ORDERNO desc"));

    // Without visibility in the layout, stored visibility is not read either.
    if (!changeVisibility) {
        ini.WriteBool(kSection, QStringLiteral("grdOrders.ColumnVisible.0"), false);
        g.grid->LoadGridLayout(&ini, kSection);
        QVERIFY(!h->isSectionHidden(0));
    }
}

void TestVelmorDBGrid::designWidthsWithoutStoredLayout() {
    Fixture f;
    QVERIFY2(f.setUp(), qPrintable(f.t.error()));
    f.grid->SetColumnWidth(0, 77); // the window's design, before the query opens
    f.grid->SetColumnWidth(3, 120);
    TVelmorMemIniFile ini;
    ini.WriteInteger(kSection, QStringLiteral("grdOrders.ColumnWidth.3"), 90);
    ini.WriteString(kSection, QStringLiteral("grdOrders.ColumnWidth.1"), QStringLiteral("wide"));
    f.grid->LoadGridLayout(&ini, kSection);
    f.orders->open();
    f.show();
    const QHeaderView* h = f.grid->horizontalHeader();
    QCOMPARE(h->sectionSize(0), 77);
    QCOMPARE(h->sectionSize(1), h->defaultSectionSize());
    QCOMPARE(h->sectionSize(3), 90);
    QCOMPARE(f.grid->SortFieldName(), QString());
    QCOMPARE(f.grid->SortFieldOrder(), sfoAsc);
}

// Reopening the query (every sort does) gives the header new sections; the layout stays.
void TestVelmorDBGrid::layoutSurvivesReopen() {
    Fixture f;
    QVERIFY2(f.setUp(), qPrintable(f.t.error()));
    f.orders->open();
    f.show();
    QHeaderView* h = f.grid->horizontalHeader();
    h->resizeSection(1, 133);
    f.grid->SetColumnVisible(2, false);
    f.orders->close();
    f.orders->setSql(QStringLiteral("select orderid from SOrder"));
    f.orders->open();
    QCOMPARE(h->count(), 2);
    f.reopenSorted();
    QCOMPARE(h->count(), 4);
    QCOMPARE(h->sectionSize(1), 133);
    QVERIFY(h->isSectionHidden(2));
    QVERIFY(!h->isSectionHidden(3));
}

void TestVelmorDBGrid::titleMenuShowsAndHidesColumns() {
    Fixture f;
    QVERIFY2(f.setUp(), qPrintable(f.t.error()));
    f.orders->setDisplayLabel(QStringLiteral("orderno"), QStringLiteral("Order No."));
    f.orders->open();
    f.show();
    QMenu* menu = f.grid->TitleMenu();
    auto popUp = [&] {
        QTest::mousePress(f.grid->horizontalHeader()->viewport(), Qt::RightButton, {}, f.titleCentre(0));
        QTRY_VERIFY(menu->isVisible());
    };
    popUp();
    QCOMPARE(menu->actions().size(), 4);
    QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Order No."));
    for (QAction* item : menu->actions())
        QVERIFY(item->isCheckable() && item->isChecked());
    menu->actions().at(1)->trigger();
    menu->hide();
    QVERIFY(f.grid->isColumnHidden(1));
    QVERIFY(!f.grid->ColumnVisible(1));
    // A right click is no title click.
    QCOMPARE(f.grid->SortFieldName(), QString());

    popUp();
    QVERIFY(!menu->actions().at(1)->isChecked());
    for (int i : {0, 2})
        menu->actions().at(i)->trigger();
    // The last shown column cannot be hidden.
    menu->actions().at(3)->trigger();
    menu->hide();
    QVERIFY(!f.grid->isColumnHidden(3));
    QCOMPARE(f.grid->horizontalHeader()->hiddenSectionCount(), 3);

    // Not saved without ChangeColumnsVisibility, but hidden for this window's life.
    TVelmorMemIniFile ini;
    f.grid->SaveGridLayout(&ini, kSection);
    QVERIFY(!ini.ValueExists(kSection, QStringLiteral("grdOrders.ColumnVisible.1")));
    f.reopenSorted();
    QVERIFY(f.grid->isColumnHidden(1));
    popUp();
    menu->actions().at(1)->trigger();
    menu->hide();
    QVERIFY(!f.grid->isColumnHidden(1));
}

// The grid reads what the screen shows, in pages, as it is scrolled.
void TestVelmorDBGrid::rowsFetchedInPages() {
    TestSupport::TemplateCopy t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    {
        Db::Transaction tx(t.db());
        Db::Statement insert(t.db(), QStringLiteral("insert into SOrder (orderno) values (?)"));
        for (int i = 0; i < 1000; ++i)
            insert.exec({i});
        QVERIFY(tx.commit());
    }
    Db::DataSet ds(t.db());
    ds.setSql(QStringLiteral("select orderid, orderno from SOrder order by orderno"));
    QWidget window;
    window.resize(400, 300);
    auto* grid = new TVelmorDBGrid(&window);
    grid->resize(400, 300);
    grid->SetDataSet(&ds);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ds.open();
    const int first = Db::DataSetModel::kFirstPageSize;
    const int page = Db::DataSetModel::kPageSize;
    QTRY_COMPARE(grid->model()->rowCount(), first);
    QCoreApplication::processEvents(); // the posted layout and fetch requests run: none asks for more
    QCOMPARE(grid->model()->rowCount(), first);
    for (int pages = 1; pages <= 2; ++pages) {
        grid->scrollToBottom();
        QTRY_COMPARE(grid->model()->rowCount(), first + pages * page);
    }
    while (grid->model()->canFetchMore({})) {
        grid->scrollToBottom();
        QCoreApplication::processEvents();
    }
    QCOMPARE(grid->model()->rowCount(), 1000);
    QCOMPARE(grid->model()->data(grid->model()->index(999, 1)).toInt(), 999);
    // Opened again from the end of the list: back at the top with the first page only.
    ds.close();
    ds.open();
    QTRY_COMPARE(grid->model()->rowCount(), first);
    QCoreApplication::processEvents();
    QCOMPARE(grid->verticalScrollBar()->value(), 0);
    QCOMPARE(grid->model()->rowCount(), first);
}

// A window's data set member goes before the grid its base class deletes.
void TestVelmorDBGrid::dataSetGoesFirst() {
    Fixture f;
    QVERIFY2(f.setUp(), qPrintable(f.t.error()));
    f.orders->open();
    f.show();
    f.orders.reset();
    QVERIFY(!f.grid->model());
    QVERIFY(!f.grid->DataSet());
    f.grid->viewport()->repaint();
    f.clickTitle(0);
    QCOMPARE(f.grid->GetOrderByClause(), QString());
}

namespace {

// Pixels of the rectangle that differ from the colour.
int pixelsOtherThan(const QImage& image, const QRect& rect, QRgb colour) {
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += image.pixel(x, y) != colour;
    return n;
}

} // namespace

// What a list shows: each cell's text, the lines at the cells' right and bottom edges (in the selected
// row too), the selected row in the highlight colour, a text wider than its cell kept inside it, and
// texts outside Latin-1; a model of another kind is painted as well.
void TestVelmorDBGrid::paintsCellsLinesAndSelection() {
    TestSupport::TemplateCopy t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    Db::DataSet ds(t.db());
    ds.setSql(QStringLiteral("select cast('WWWWWWWWWWWWWWWWWWWW' as varchar(40)) as wide, "
                             "cast('Ωμέγα €' as varchar(20)) as greek, "
                             "cast('' as varchar(5)) as blank from rdb$database "
                             "union all select 'W', 'x', '' from rdb$database"));
    QWidget window;
    window.resize(400, 200);
    auto* grid = new TVelmorDBGrid(&window);
    grid->setGeometry(0, 0, 400, 200);
    grid->SetDataSet(&ds);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ds.open();
    for (int column = 0; column < 3; ++column)
        grid->SetColumnWidth(column, 80);
    grid->selectRow(1);
    QCoreApplication::processEvents();

    // Painted into an image, as into a window's backing store (lines written straight into its pixels),
    // and into a pixmap (lines filled): the same picture.
    QImage image(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    grid->viewport()->render(&image);
    QCOMPARE(grid->viewport()->grab().toImage().convertToFormat(image.format()), image);
    const QRgb base = grid->viewport()->palette().color(QPalette::Base).rgb();
    const QRgb highlight =
        image.pixel(grid->columnViewportPosition(2) + 40, grid->rowViewportPosition(1) + grid->rowHeight(1) / 2);
    const auto cell = [grid](int row, int column) {
        return QRect(grid->columnViewportPosition(column), grid->rowViewportPosition(row), grid->columnWidth(column),
                     grid->rowHeight(row));
    };
    QVERIFY(highlight != base);
    QCOMPARE(image.pixel(cell(0, 2).center()), base);
    // Column and row lines, the same colour in the selected row.
    const QRgb line = image.pixel(cell(0, 0).right(), cell(0, 0).center().y());
    QVERIFY(line != base && line != highlight);
    QCOMPARE(image.pixel(cell(1, 0).right(), cell(1, 0).center().y()), line);
    QCOMPARE(image.pixel(cell(0, 2).center().x(), cell(0, 2).bottom()), line);
    // Texts are drawn: Latin-1, other scripts, and light on the highlight.
    QVERIFY(pixelsOtherThan(image, cell(0, 0).adjusted(1, 1, -2, -2), base) > 20);
    QVERIFY(pixelsOtherThan(image, cell(0, 1).adjusted(1, 1, -2, -2), base) > 20);
    QVERIFY(pixelsOtherThan(image, cell(1, 0).adjusted(1, 1, -2, -2), highlight) > 5);
    // Repainted through two dirty rectangles that split a cell, the cell looks the same: its text is
    // drawn once, not twice (which comes out bolder).
    {
        const QRect c = cell(0, 0);
        QRegion split(QRect(c.left(), c.top(), c.width() * 2, c.height() / 2));
        split += QRect(c.left(), c.top() + c.height() / 2, c.width(), c.height() - c.height() / 2);
        QVERIFY(split.rectCount() > 1);
        QImage again(image.size(), image.format());
        again.fill(Qt::black);
        grid->viewport()->render(&again, QPoint(), split);
        QCOMPARE(again.copy(c), image.copy(c));
    }
    // The wide text stops at its cell: the next cell's margin stays empty.
    const QRect margin(cell(0, 1).left(), cell(0, 1).top(), 3, cell(0, 1).height() - 1);
    QCOMPARE(pixelsOtherThan(image, margin, base), 0);

    QStandardItemModel other(2, 2);
    other.setItem(0, 0, new QStandardItem(QStringLiteral("abc")));
    grid->setModel(&other);
    QCoreApplication::processEvents();
    const QImage shown = grid->viewport()->grab().toImage();
    QVERIFY(pixelsOtherThan(shown, cell(0, 0).adjusted(1, 1, -2, -2), base) > 5);
    QCOMPARE(shown.pixel(cell(1, 1).center()), base);
    QCOMPARE(shown.pixel(cell(0, 0).right(), cell(0, 0).center().y()), line);
    grid->setModel(nullptr);
}

QTEST_MAIN(TestVelmorDBGrid)
#include "tst_velmordbgrid.moc"
