// Where a dropped table tile lands and the colours of free and occupied tables.

#include "sales/tablesplan/TablesPlanLogic.h"

#include <QtTest>

using namespace TablesPlan;

class TestTablesPlanLogic : public QObject {
    Q_OBJECT
private slots:
    void dropPosition_data() {
        QTest::addColumn<QPoint>("drop");
        QTest::addColumn<QSize>("plan");
        QTest::addColumn<QPoint>("place");
        const QSize plan(800, 600);
        QTest::newRow("cut down to tens") << QPoint(123, 57) << plan << QPoint(120, 50);
        QTest::newRow("on the grid stays") << QPoint(10, 200) << plan << QPoint(10, 200);
        QTest::newRow("just below ten") << QPoint(9, 19) << plan << QPoint(0, 10);
        QTest::newRow("left of and above the plan") << QPoint(-35, -1) << plan << QPoint(0, 0);
        // The whole tile stays on the plan: 800 - 75 = 725, cut down to 720; 600 - 75 = 525 -> 520.
        QTest::newRow("right of and below the plan") << QPoint(2000, 900) << plan << QPoint(720, 520);
        QTest::newRow("plan smaller than a tile") << QPoint(40, 40) << QSize(60, 50) << QPoint(0, 0);
    }
    void dropPosition() {
        QFETCH(QPoint, drop);
        QFETCH(QSize, plan);
        QFETCH(QPoint, place);
        QCOMPARE(DropPosition(drop, plan), place);
    }

    void colours() {
        QCOMPARE(TableColor(false).value(), 10157978u);
        QCOMPARE(TableColor(true).value(), 10132223u);
        // Light green and light red as the screen shows them (the stored number has red in its low byte).
        QCOMPARE(TableColor(false).toQColor(), QColor(0x9A, 0xFF, 0x9A));
        QCOMPARE(TableColor(true).toQColor(), QColor(0xFF, 0x9A, 0x9A));
    }
};

QTEST_APPLESS_MAIN(TestTablesPlanLogic)
#include "tst_tablesplanlogic.moc"
