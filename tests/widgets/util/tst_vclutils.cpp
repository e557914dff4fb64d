/*
 * Tests two VCLUtils helpers under Qt Test: the screen position of a nested widget, and saving and
 * loading header column widths through an in-memory ini file. Column widths go into one ini
 * section under keys built from the view's object name and the column index. The column test runs
 * once for a tree view and once for a table view.
 */
#include "core/config/VelmorMemIniFile.h"
#include "widgets/util/VCLUtils.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

class TestVCLUtils : public QObject {
    Q_OBJECT

private slots:
    void controlScreenPos();
    void listViewColumns_data();
    void listViewColumns();
};

void TestVCLUtils::controlScreenPos() {
    QWidget window;
    window.resize(300, 200);
    auto* frame = new QWidget(&window);
    frame->setGeometry(20, 30, 200, 100);
    auto* control = new QWidget(frame);
    control->setGeometry(7, 9, 50, 20);
    window.show();
    // Wait until the window is shown so mapToGlobal returns real screen coordinates.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint client = window.mapToGlobal(QPoint(0, 0));
    // The offsets add up through parents: frame (20,30) plus control (7,9) gives (27,39) from the
    // window's client origin.
    QCOMPARE(VCLUtils::GetControlScreenPos(control), client + QPoint(27, 39));
    QCOMPARE(VCLUtils::GetControlScreenPos(frame), client + QPoint(20, 30));
}

void TestVCLUtils::listViewColumns_data() {
    QTest::addColumn<bool>("tree");
    QTest::newRow("tree view") << true;
    QTest::newRow("table view") << false;
}

void TestVCLUtils::listViewColumns() {
    QFETCH(bool, tree);
    QStandardItemModel model(2, 3);
    // The model is declared first, so it is destroyed after the view that uses it.
    std::unique_ptr<QAbstractItemView> view;
    QHeaderView* header = nullptr;
    if (tree) {
        auto* v = new QTreeView;
        v->setModel(&model);
        header = v->header();
        view.reset(v);
    } else {
        auto* v = new QTableView;
        v->setModel(&model);
        header = v->horizontalHeader();
        view.reset(v);
    }
    // Without this, the last section could stretch to fill the view and not keep the width set
    // below.
    header->setStretchLastSection(false);
    view->setObjectName(QStringLiteral("lvwLines"));
    header->resizeSection(0, 50);
    header->resizeSection(1, 60);
    header->resizeSection(2, 70);

    // Never saved: the widths stay.
    TVelmorMemIniFile ini;
    VCLUtils::LoadListViewColumns(view.get(), &ini, QStringLiteral("Order"));
    QCOMPARE(header->sectionSize(0), 50);
    QCOMPARE(header->sectionSize(2), 70);

    VCLUtils::SaveListViewColumns(view.get(), &ini, QStringLiteral("Order"));
    // Saving writes one key per column, named "objectName.ColumnWidth.index".
    QCOMPARE(ini.ReadSection(QStringLiteral("Order")),
             (QStringList{"lvwLines.ColumnWidth.0", "lvwLines.ColumnWidth.1", "lvwLines.ColumnWidth.2"}));
    QCOMPARE(ini.ReadInteger(QStringLiteral("Order"), QStringLiteral("lvwLines.ColumnWidth.1"), 0), 60);

    // New widths, so a load that restores values shows up as a change.
    header->resizeSection(0, 11);
    header->resizeSection(1, 22);
    header->resizeSection(2, 33);
    // Only some columns saved: the others keep their widths.
    ini.DeleteKey(QStringLiteral("Order"), QStringLiteral("lvwLines.ColumnWidth.2"));
    VCLUtils::LoadListViewColumns(view.get(), &ini, QStringLiteral("Order"));
    QCOMPARE(header->sectionSize(0), 50);
    QCOMPARE(header->sectionSize(1), 60);
    // Its key was deleted, so column 2 keeps 33.
    QCOMPARE(header->sectionSize(2), 33);
    // Another section or another view's name reads nothing.
    view->setObjectName(QStringLiteral("lvwOther"));
    header->resizeSection(0, 44);
    VCLUtils::LoadListViewColumns(view.get(), &ini, QStringLiteral("Order"));
    // The renamed view finds no keys in the section, so 44 stays.
    QCOMPARE(header->sectionSize(0), 44);
}

QTEST_MAIN(TestVCLUtils)
#include "tst_vclutils.moc"
