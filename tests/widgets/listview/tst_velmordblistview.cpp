/*
 * Exercises TVelmorDBListView, a widget that copies value and caption pairs out of a Db::DataSet
 * and shows them as painted icon pictures, or in report, small-icon and list views. A Fixture
 * builds a copy of the template database, a data set over a fixed four-row query and a list view
 * bound to its name and id fields. Each test opens the data set, calls LoadFromDataSet, then
 * checks the items, the selection, rendered pixels, cell geometry, the saved layout or mouse and
 * key input. The static VelmorDBListView::IconPicture is checked on its own by scanning its image
 * for rows of dark ink. Loading must come after opening the data set, and the items stay after it
 * is closed.
 */
#include "core/config/VelmorMemIniFile.h"
#include "core/db/DataSet.h"
#include "support/TestDb.h"
#include "widgets/listview/VelmorDBListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

// Four choices: a NULL colour, a red one (red in the low byte), a blue one and a green one.
const QString kChoicesSql =
    QStringLiteral("select 3 as id, cast('Cash' as varchar(40)) as name, cast(null as integer) as btcolor,"
                   " cast(1.5 as decimal(18,4)) as price from rdb$database"
                   " union all select 7, 'Credit Card', 255, 2.25 from rdb$database"
                   " union all select 9, 'Gift Voucher', 16711680, 10 from rdb$database"
                   " union all select 7, 'Cheque', 65280, 0 from rdb$database");

// The pixel goes through ColorRef, so it compares with ColorRef(0x...) literals in the same packed
// form; ColorRef keeps red in the low byte, so a pure red pixel reads as 0x0000FF (see
// faceColours).
quint32 rgbAt(const QImage& img, int x, int y) { return ColorRef::fromQColor(img.pixelColor(x, y)).value(); }

// First and last rows holding text ink (dark pixels) between the bevels.
QPair<int, int> inkRows(const QImage& img) {
    // Both stay -1 when no pixel counts as ink, and captionCentredAndWrapped rejects that through
    // its first > 0 check.
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 12; x < img.width() - 12; ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() == 255 && c.red() < 100 && c.green() < 100 && c.blue() < 100) {
                if (first < 0)
                    first = y;
                last = y;
                // One inked pixel is enough for the row, so the scan moves on, and last ends as
                // the lowest row holding any ink.
                break;
            }
        }
    return {first, last};
}

// Members are built in declaration order: the template copy first, so ds can take its database.
// The SQL is set but not opened, so each test checks t.ok() before opening.
struct Fixture {
    TestSupport::TemplateCopy t;
    Db::DataSet ds{t.db()};
    QWidget window;
    // Parented to window, which deletes it.
    TVelmorDBListView* lst = new TVelmorDBListView(&window);

    Fixture() {
        ds.setSql(kChoicesSql);
        lst->setObjectName(QStringLiteral("lstPMeths"));
        lst->SetDataSet(&ds);
        lst->SetIconCaptionField(QStringLiteral("name"));
        lst->SetValueField(QStringLiteral("id"));
        // The window and the view are both 260 by 300, which decides how many icon cells fit in
        // one row.
        window.resize(260, 300);
        lst->setGeometry(0, 0, 260, 300);
    }
    // Waiting for exposure gives laid-out geometry for visualRect and grab. A failed QVERIFY here
    // returns from show only, not from the calling test.
    void show() {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

class TestVelmorDBListView : public QObject {
    Q_OBJECT

private slots:
    void initialValues();
    void captionCentredAndWrapped_data();
    void captionCentredAndWrapped();
    void loadKeepsRowsAfterClose();
    void emptyDataSet();
    void selectedValue_data();
    void selectedValue();
    void faceColours();
    void iconSpacing();
    void selectedIconHasNoTextBox();
    void reportAndOtherViews();
    void layoutRoundTrip();
    void tapKeysAndEnter();
};

// Defaults with no data set: the 75 by 75 grid is the 65-pixel icon plus 10 pixels of spacing, the
// same step iconSpacing checks with other sizes.
void TestVelmorDBListView::initialValues() {
    TVelmorDBListView lst;
    QCOMPARE(lst.IconHeight(), 65);
    QCOMPARE(lst.IconWidth(), 65);
    QCOMPARE(lst.IconFaceColor(), ColorRef(0x808080));
    QCOMPARE(lst.ViewStyle(), TVelmorDBListView::vsIcon);
    QCOMPARE(lst.IconView()->viewMode(), QListView::IconMode);
    QCOMPARE(lst.SelectedValue(), 0);
    QCOMPARE(lst.SelectedCaption(), QString());
    QCOMPARE(lst.IconView()->gridSize(), QSize(75, 75));
}

// ---- The picture

void TestVelmorDBListView::captionCentredAndWrapped_data() {
    // The expected count of text lines that each caption is drawn on inside the picture.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << "Cash" << 1;
    QTest::newRow("wrapped at words") << "  Pay by gift card or voucher  " << 3;
    // A word is never broken: it stays one (clipped) line.
    QTest::newRow("one long word") << "Supercalifragilistic" << 1;
}

void TestVelmorDBListView::captionCentredAndWrapped() {
    QFETCH(QString, caption);
    QFETCH(int, lines);
    // A 90 by 90 picture with a 12-pixel font leaves room for three lines of caption.
    const int w = 90, h = 90;
    QFont font = QApplication::font();
    font.setPixelSize(12);
    const QImage img = VelmorDBListView::IconPicture(w, h, ColorRef(0xE0E0E0), caption, font);
    QCOMPARE(img.size(), QSize(w, h));
    const auto [first, last] = inkRows(img);
    QVERIFY(first > 0);
    // The expected line height comes from the bold font, on the assumption that the caption is
    // drawn bold.
    font.setBold(true);
    // With a line spacing of 15 and 3 lines, the ink must span 31 to 45 rows and its middle row
    // must lie within 7 of row 45.
    const int line = QFontMetrics(font).lineSpacing();
    // The ink spans the expected number of lines ...
    QVERIFY2(last - first + 1 > (lines - 1) * line && last - first + 1 <= lines * line,
             qPrintable(QStringLiteral("ink rows %1..%2, line %3").arg(first).arg(last).arg(line)));
    // ... and the block sits in the middle.
    QVERIFY2(std::abs((first + last) / 2 - h / 2) <= line / 2,
             qPrintable(QStringLiteral("ink rows %1..%2").arg(first).arg(last)));
    // Outside the rounded face the picture stays transparent; the face is drawn on it.
    QCOMPARE(img.pixelColor(0, 0).alpha(), 0);
    // Twelve rows down at the centre column is the face above the caption, inside the bevel.
    QCOMPARE(rgbAt(img, w / 2, 12), quint32(0xE0E0E0));
}

// ---- Loading

void TestVelmorDBListView::loadKeepsRowsAfterClose() {
    Fixture f;
    QVERIFY2(f.t.ok(), qPrintable(f.t.error()));
    // Opening puts the data set on row 0, which loading must leave in place.
    f.ds.open();
    QCOMPARE(f.ds.currentRow(), 0);
    // The spy is attached before loading so the selection that loading makes is counted.
    QSignalSpy changed(f.lst, &TVelmorDBListView::selectionChanged);
    f.lst->LoadFromDataSet();
    QCOMPARE(f.ds.currentRow(), 0); // the data set has not moved
    // Closing after the load shows that the items were copied out of the data set.
    f.ds.close();
    QCOMPARE(f.lst->ItemCount(), 4);
    // Row 3 (Cheque) also has id 7; both rows are kept as separate items.
    QCOMPARE(f.lst->Item(1).Value, 7);
    QCOMPARE(f.lst->Item(1).Caption, QStringLiteral("Credit Card"));
    QCOMPARE(f.lst->Item(3).Caption, QStringLiteral("Cheque"));
    // The first is selected.
    QCOMPARE(f.lst->SelectedIndex(), 0);
    QCOMPARE(f.lst->SelectedValue(), 3);
    QCOMPARE(f.lst->SelectedCaption(), QStringLiteral("Cash"));
    // At least one signal is required, because loading may emit more than once.
    QVERIFY(changed.count() >= 1);
    // Icons carry a picture and no text under it.
    QCOMPARE(f.lst->ItemPicture(2).size(), QSize(65, 65));
    // The caption lives only in the picture, so the model's display text is empty.
    QCOMPARE(f.lst->IconView()->model()->index(2, 0).data(Qt::DisplayRole).toString(), QString());

    // Loading again replaces the items.
    f.ds.setSql(QStringLiteral("select 5 as id, 'Only' as name from rdb$database"));
    f.ds.open();
    f.lst->LoadFromDataSet();
    QCOMPARE(f.lst->ItemCount(), 1);
    QCOMPARE(f.lst->SelectedValue(), 5);
}

void TestVelmorDBListView::emptyDataSet() {
    Fixture f;
    QVERIFY2(f.t.ok(), qPrintable(f.t.error()));
    f.ds.open();
    f.lst->LoadFromDataSet();
    QCOMPARE(f.lst->ItemCount(), 4);
    f.ds.close();
    // The where 1 = 0 clause returns no rows, which leaves nothing selected: index -1, value 0,
    // empty caption.
    f.ds.setSql(QStringLiteral("select 1 as id, 'x' as name from rdb$database where 1 = 0"));
    f.ds.open();
    f.lst->LoadFromDataSet();
    QCOMPARE(f.lst->ItemCount(), 0);
    QCOMPARE(f.lst->SelectedIndex(), -1);
    QCOMPARE(f.lst->SelectedValue(), 0);
    QCOMPARE(f.lst->SelectedCaption(), QString());
    // A closed data set loads as an empty list too.
    f.ds.close();
    f.lst->LoadFromDataSet();
    QCOMPARE(f.lst->ItemCount(), 0);
}

void TestVelmorDBListView::selectedValue_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("selected");
    QTest::newRow("other value") << 9 << 2;
    // Two items share value 7; the first, at index 1, wins over Cheque at index 3.
    QTest::newRow("first of two") << 7 << 1;
    // An unknown value leaves the selection that loading made, index 0.
    QTest::newRow("value nobody has") << 42 << 0;
    // Zero clears the selection; a negative value is ignored like an unknown one.
    QTest::newRow("zero clears") << 0 << -1;
    QTest::newRow("negative ignored") << -7 << 0;
}

void TestVelmorDBListView::selectedValue() {
    QFETCH(int, value);
    QFETCH(int, selected);
    Fixture f;
    QVERIFY2(f.t.ok(), qPrintable(f.t.error()));
    f.ds.open();
    f.lst->LoadFromDataSet();
    f.lst->SetSelectedValue(value);
    QCOMPARE(f.lst->SelectedIndex(), selected);
    // The expected value and caption come from the item at the expected index, or 0 and empty when
    // nothing is selected.
    QCOMPARE(f.lst->SelectedValue(), selected < 0 ? 0 : f.lst->Item(selected).Value);
    QCOMPARE(f.lst->SelectedCaption(), selected < 0 ? QString() : f.lst->Item(selected).Caption);
    // The SelectedValue Qt property must read the same as the getter.
    QCOMPARE(f.lst->property("SelectedValue").toInt(), f.lst->SelectedValue());
}

void TestVelmorDBListView::faceColours() {
    Fixture f;
    QVERIFY2(f.t.ok(), qPrintable(f.t.error()));
    f.ds.open();
    // The colour is set before loading, since the pictures are painted while loading.
    f.lst->SetIconFaceColor(ColorRef(0xCEACAB));
    f.lst->LoadFromDataSet();
    // Left of the caption, inside the bevels: the face itself.
    const int y = 65 / 2;
    QCOMPARE(rgbAt(f.lst->ItemPicture(1), 12, y), quint32(0xCEACAB));

    // Setting the field makes each row's colour column override the face colour set above.
    f.lst->FaceColorField = QStringLiteral("btcolor");
    f.lst->LoadFromDataSet();
    const QImage black = f.lst->ItemPicture(0); // NULL colour: a black face, its shadow clamped at 0
    QCOMPARE(rgbAt(black, 12, y), quint32(0x000000));
    // The point at (32, 63) lies near the bottom edge, where the shadow is drawn.
    QCOMPARE(rgbAt(black, 32, 63), quint32(0x000000));
    QCOMPARE(rgbAt(f.lst->ItemPicture(1), 12, y), quint32(0x0000FF));
    // The same pixel reads as pure red on the image and as 0x0000FF through ColorRef.
    QCOMPARE(f.lst->ItemPicture(1).pixelColor(12, y), QColor(255, 0, 0));
    QCOMPARE(rgbAt(f.lst->ItemPicture(2), 12, y), quint32(0xFF0000));
}

void TestVelmorDBListView::iconSpacing() {
    Fixture f;
    QVERIFY2(f.t.ok(), qPrintable(f.t.error()));
    // Sizes are set before loading so every picture is made 90 by 60.
    f.lst->SetIconWidth(90);
    f.lst->SetIconHeight(60);
    f.ds.open();
    f.lst->LoadFromDataSet();
    f.show();
    QCOMPARE(f.lst->ItemPicture(0).size(), QSize(90, 60));
    const QListView* v = f.lst->IconView();
    const QRect a = v->visualRect(v->model()->index(0, 0));
    const QRect b = v->visualRect(v->model()->index(1, 0));
    const QRect c = v->visualRect(v->model()->index(2, 0));
    // The grid adds 10 pixels to each side of the icon: a step of 100 across and 70 down. The
    // 260-pixel width holds two cells (200) but not three (300), so item 2 wraps to the second row
    // under item 0.
    QCOMPARE(b.left() - a.left(), 100);
    QCOMPARE(b.top(), a.top());
    QCOMPARE(c.left(), a.left());
    QCOMPARE(c.top() - a.top(), 70);
}

// The caption is inside the picture: below a selected icon nothing of the selection colour shows.
void TestVelmorDBListView::selectedIconHasNoTextBox() {
    Fixture f;
    QVERIFY2(f.t.ok(), qPrintable(f.t.error()));
    f.lst->SetIconWidth(90);
    f.lst->SetIconHeight(60);
    f.ds.open();
    f.lst->LoadFromDataSet();
    f.show();
    // Loading selects the first item, so cell 0 is drawn selected.
    QCOMPARE(f.lst->SelectedValue(), 3);
    QListView* v = f.lst->IconView();
    const QRect cell = v->visualRect(v->model()->index(0, 0));
    const QImage shot = v->viewport()->grab().toImage();
    // The viewport's base colour is the plain background. Rows 61 to 69 below the 60-pixel
    // picture, up to the next row at 70, must all show it.
    const QColor base = v->palette().color(QPalette::Base);
    // Between the icon's bottom and the next row: the text box would sit here.
    for (int y = cell.top() + 61; y < cell.top() + 70; ++y)
        for (int x = cell.left(); x < cell.left() + 90; ++x)
            QVERIFY2(shot.pixelColor(x, y).rgb() == base.rgb(), qPrintable(QStringLiteral("at %1, %2").arg(x).arg(y)));
}

void TestVelmorDBListView::reportAndOtherViews() {
    Fixture f;
    QVERIFY2(f.t.ok(), qPrintable(f.t.error()));
    // Columns are added before switching to report view. Column 0 shows the caption and later
    // columns take the fields in ReportColumnFields.
    f.lst->AddColumn(QStringLiteral("Name"), 150);
    f.lst->AddColumn(QStringLiteral("Price"), 60, Qt::AlignRight);
    f.lst->SetViewStyle(TVelmorDBListView::vsReport);
    f.lst->ReportColumnFields = QStringLiteral("price");
    f.ds.open();
    f.lst->LoadFromDataSet();
    const QAbstractItemModel* m = f.lst->ReportView()->model();
    QCOMPARE(m->columnCount(), 2);
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Price"));
    QCOMPARE(m->index(1, 0).data().toString(), QStringLiteral("Credit Card"));
    // The price cell must match the data set's own display text for that row, so its formatting is
    // kept.
    QCOMPARE(m->index(1, 1).data().toString(), f.ds.displayText(1, f.ds.fieldIndex(QStringLiteral("price"))));
    QVERIFY(m->index(1, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    // Report view makes no pictures, but the items still hold their captions.
    QVERIFY(f.lst->ItemPicture(1).isNull());
    QCOMPARE(f.lst->Item(1).Caption, QStringLiteral("Credit Card"));

    // Without report fields, and in the small-icon and list views, the items are blank.
    for (auto style : {TVelmorDBListView::vsReport, TVelmorDBListView::vsSmallIcon, TVelmorDBListView::vsList}) {
        // The report model m is checked in every style; with the field list cleared, row 1's first
        // cell must be blank each time while the selection stays at value 3.
        f.lst->ReportColumnFields.clear();
        f.lst->SetViewStyle(style);
        f.lst->LoadFromDataSet();
        QCOMPARE(f.lst->ItemCount(), 4);
        QCOMPARE(m->index(1, 0).data().toString(), QString());
        QVERIFY(f.lst->ItemPicture(1).isNull());
        QCOMPARE(f.lst->SelectedValue(), 3);
    }
}

void TestVelmorDBListView::layoutRoundTrip() {
    TVelmorMemIniFile ini;
    const QString section = QStringLiteral("ChooseMod");
    {
        TVelmorDBListView lst;
        // The object name prefixes every key the layout writes.
        lst.setObjectName(QStringLiteral("grdAvailable"));
        lst.AddColumn(QStringLiteral("Name"), 150);
        lst.AddColumn(QStringLiteral("Price"), 60, Qt::AlignRight);
        lst.SetViewStyle(TVelmorDBListView::vsReport);
        lst.ReportView()->header()->resizeSection(0, 170);
        lst.SaveLayout(&ini, section);
    }
    // Exactly three keys are written: one width per column and the view style.
    QCOMPARE(ini.ReadSection(section),
             (QStringList{"grdAvailable.ColumnWidth.0", "grdAvailable.ColumnWidth.1", "grdAvailable.ViewStyle"}));
    QCOMPARE(ini.ReadInteger(section, QStringLiteral("grdAvailable.ColumnWidth.0"), 0), 170);
    // Report view is stored as the integer 3.
    QCOMPARE(ini.ReadInteger(section, QStringLiteral("grdAvailable.ViewStyle"), 0), 3);

    TVelmorDBListView lst;
    lst.setObjectName(QStringLiteral("grdAvailable"));
    lst.AddColumn(QStringLiteral("Name"), 150);
    lst.AddColumn(QStringLiteral("Price"), 60, Qt::AlignRight);
    lst.LoadLayout(&ini, section);
    QCOMPARE(lst.ViewStyle(), TVelmorDBListView::vsReport);
    QCOMPARE(lst.ReportView()->header()->sectionSize(0), 170);
    // Column 1 was never resized, so it keeps its 60 pixels.
    QCOMPARE(lst.ReportView()->header()->sectionSize(1), 60);

    // A style that is none of the four, or no key at all: icons.
    ini.WriteInteger(section, QStringLiteral("grdAvailable.ViewStyle"), 9);
    lst.LoadLayout(&ini, section);
    QCOMPARE(lst.ViewStyle(), TVelmorDBListView::vsIcon);
    lst.SetViewStyle(TVelmorDBListView::vsList);
    lst.LoadLayout(&ini, QStringLiteral("Other"));
    QCOMPARE(lst.ViewStyle(), TVelmorDBListView::vsIcon);
}

// A tap selects; the arrow keys move; Enter reports the choice.
void TestVelmorDBListView::tapKeysAndEnter() {
    Fixture f;
    QVERIFY2(f.t.ok(), qPrintable(f.t.error()));
    f.ds.open();
    f.lst->LoadFromDataSet();
    f.show();
    // Both spies start before any input, so each count covers this test only.
    QSignalSpy clicked(f.lst, &TVelmorDBListView::clicked);
    QSignalSpy activated(f.lst, &TVelmorDBListView::activated);
    QListView* v = f.lst->IconView();
    // A click at the centre of item 2's cell selects Gift Voucher, value 9.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(2, 0)).center());
    QCOMPARE(f.lst->SelectedValue(), 9);
    QCOMPARE(clicked.count(), 1);
    // Focus set on the widget must end up on its icon view, which receives the keys.
    f.lst->setFocus();
    QVERIFY(v->hasFocus());
    // Right moves from index 2 to the next item, index 3.
    QTest::keyClick(v, Qt::Key_Right);
    QCOMPARE(f.lst->SelectedIndex(), 3);
    QCOMPARE(f.lst->SelectedCaption(), QStringLiteral("Cheque"));
    QTest::keyClick(v, Qt::Key_Return);
    QCOMPARE(activated.count(), 1);

    // The report view shows the same selection.
    f.lst->AddColumn(QStringLiteral("Name"), 150);
    f.lst->SetViewStyle(TVelmorDBListView::vsReport);
    QVERIFY(f.lst->ReportView()->isVisible());
    // Switching styles carries the selection (row 3) and the focus over to the report view.
    QCOMPARE(f.lst->ReportView()->selectionModel()->selectedRows().value(0).row(), 3);
    QVERIFY(f.lst->ReportView()->hasFocus());
    // Up in the report view moves the shared selection to index 2.
    QTest::keyClick(f.lst->ReportView(), Qt::Key_Up);
    QCOMPARE(f.lst->SelectedIndex(), 2);
}

QTEST_MAIN(TestVelmorDBListView)
#include "tst_velmordblistview.moc"
