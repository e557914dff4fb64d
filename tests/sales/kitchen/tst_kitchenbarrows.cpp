// The kitchen/bar list's rows from fetched lines, for each sort column: the order number once per
// order (sort 0), an empty row between tables (sort 4), modifier rows after their line, each row
// recording its kind and line.

#include "sales/kitchen/KitchenBar.h"

#include <QtTest>

using namespace KitchenBar;

Q_DECLARE_METATYPE(QList<int>)

namespace {

FetchedLine L(int id, const char* order, const char* table, int mods = 0) {
    FetchedLine l;
    l.menuItemId = id;
    l.status = 1;
    l.orderNo = QString::fromLatin1(order);
    l.name = QStringLiteral("Item %1").arg(id);
    l.qty = 2;
    l.tableCode = QString::fromLatin1(table);
    for (int i = 1; i <= mods; ++i)
        l.mods << FetchedMod{id * 10 + i, QStringLiteral("Mod %1").arg(i), QStringLiteral("0.5"), 1};
    return l;
}

// The rows in short: line id for a line, -line id for a modifier, 0 for a separator.
QList<int> Shape(const QList<DisplayRow>& rows) {
    QList<int> out;
    for (const DisplayRow& r : rows)
        out << (r.kind == RowKind::Line ? r.lineId : r.kind == RowKind::Modifier ? -r.lineId : 0);
    return out;
}

QStringList Captions(const QList<DisplayRow>& rows) {
    QStringList out;
    for (const DisplayRow& r : rows)
        out << r.cells.value(0);
    return out;
}

} // namespace

class TestKitchenBarRows : public QObject {
    Q_OBJECT

private slots:
    void sortClauses() {
        QCOMPARE(OrderClause(0), QStringLiteral("ORDER BY SOrder.orderno, MenuItem.status, MenuItem.rcvdtime, "
                                                "MenuItem.menuitemid"));
        QCOMPARE(OrderClause(6), QStringLiteral("ORDER BY MenuItem.status, SOrder.waitressid, MenuItem.rcvdtime, "
                                                "MenuItem.menuitemid"));
        for (int other : {2, 3, 7, 8, 9, -1, 42})
            QCOMPARE(OrderClause(other), QStringLiteral("ORDER BY MenuItem.status, MenuItem.rcvdtime, "
                                                        "MenuItem.menuitemid"));
        QVERIFY(LinesSql(1).endsWith(OrderClause(1)));
        QVERIFY(!LinesSql(1).contains(QLatin1Char(';')));
        QVERIFY(LinesSql(1).contains(QStringLiteral("NPrinter.nprinterid=:nprinterid")));
    }

    void rows_data() {
        QTest::addColumn<int>("sort");
        QTest::addColumn<QList<int>>("shape");
        QTest::addColumn<QStringList>("captions");
        // Lines as fetched: order 7 on T1 (lines 1 with a modifier, 2), order 8 on T2 (line 3), order 9 on T2 (4).
        QTest::newRow("0 order number once per order")
            << 0 << QList<int>{1, -1, 2, 3, 4} << QStringList{"7", "", "", "8", "9"};
        for (int sort : {1, 2, 3, 5, 6, 7, 8, 9})
            QTest::newRow(qPrintable(QStringLiteral("%1 number on every line").arg(sort)))
                << sort << QList<int>{1, -1, 2, 3, 4} << QStringList{"7", "", "7", "8", "9"};
        QTest::newRow("4 separator between tables")
            << 4 << QList<int>{1, -1, 2, 0, 3, 4} << QStringList{"7", "", "7", "", "8", "9"};
    }
    void rows() {
        QFETCH(int, sort);
        const QList<FetchedLine> lines{L(1, "7", "T1", 1), L(2, "7", "T1"), L(3, "8", "T2"), L(4, "9", "T2")};
        const QList<DisplayRow> rows = BuildRows(lines, sort, 3);
        QTEST(Shape(rows), "shape");
        QTEST(Captions(rows), "captions");
        for (const DisplayRow& r : rows) {
            QCOMPARE(r.cells.size(), kColumnCount);
            QCOMPARE(r.imageIndex, r.kind == RowKind::Line ? 1 : -1);
        }
    }

    // A modifier row: its own id, its line's id, the indent before the name, price and quantity.
    void modifierRows() {
        FetchedLine line = L(5, "3", "", 2);
        line.status = 2;
        line.waitressName = QStringLiteral("Mia Cole");
        line.notes = QStringLiteral("no salt");
        for (int indent : {0, 3}) {
            const QList<DisplayRow> rows = BuildRows({line}, 7, indent);
            QCOMPARE(rows.size(), 3);
            QCOMPARE(rows[0].imageIndex, 2);
            QCOMPARE(rows[0].cells, (QStringList{"3", "Item 5", "", "2", "", "", "Mia Cole", "", "", "no salt"}));
            QCOMPARE(rows[2].kind, RowKind::Modifier);
            QCOMPARE(rows[2].lineId, 5);
            QCOMPARE(rows[2].modId, 52);
            QCOMPARE(rows[2].cells.mid(0, 4),
                     (QStringList{"", QString(indent, QLatin1Char(' ')) + "Mod 2", "0.5", "1"}));
        }
    }

    void noLinesNoRows() { QVERIFY(BuildRows({}, 4, 3).isEmpty()); }
};

QTEST_GUILESS_MAIN(TestKitchenBarRows)
#include "tst_kitchenbarrows.moc"
