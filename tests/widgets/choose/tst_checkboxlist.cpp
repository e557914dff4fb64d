/*
 * Checks TCheckBoxList, a scrolling list that shows one check box for each item. Each slot builds
 * its own list, fills Items(), calls BuildCheckBoxes, and reads the boxes back through
 * CheckBoxes(). States pass from the boxes to the items only when ReadCheckStates is called, and
 * from the items to the boxes only on a rebuild. The captions helper turns the box texts into one
 * list in box order, so a whole list can be compared in one QCOMPARE.
 */
#include "core/util/ColorRef.h"
#include "widgets/choose/CheckBoxList.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QtTest>

namespace {

// Box order is the display order, so the result also shows where sorting put each item.
QStringList captions(const TCheckBoxList& list) {
    QStringList out;
    for (QCheckBox* b : list.CheckBoxes())
        out << b->text();
    return out;
}

} // namespace

class TestCheckBoxList : public QObject {
    Q_OBJECT

private slots:
    void startsEmptyInWindowColour() {
        TCheckBoxList list;
        QVERIFY(!list.Sorted());
        QCOMPARE(list.Items().Count(), 0);
        QVERIFY(list.CheckBoxes().isEmpty());
        // The window colour is on the content widget that holds the boxes, not on the scroll area
        // itself.
        QCOMPARE(list.widget()->palette().color(QPalette::Window), Colors::clWindow.toQColor());
    }

    // One box per item in item order: caption, state, tag, place and width from the list's font.
    void buildsBoxes() {
        TCheckBoxList list;
        QFont font(QStringLiteral("Liberation Sans"), 14);
        list.setFont(font);
        list.Items().AddItem(QStringLiteral("First"), 1, true);
        TCheckListItem& second = list.Items().Add(QStringLiteral("A rather longer second caption"), 2);
        second.tag = 42;
        list.BuildCheckBoxes();
        QCOMPARE(list.CheckBoxes().size(), 2);
        QCOMPARE(captions(list), (QStringList{"First", "A rather longer second caption"}));
        const QFontMetrics metrics(font);
        for (int i = 0; i < 2; ++i) {
            QCheckBox* b = list.CheckBoxes().at(i);
            QCOMPARE(b->parentWidget(), list.widget());
            QCOMPARE(b->font(), font);
            // Boxes sit 2 pixels in from the left and stack with no gap between them: box i starts
            // at i box heights, so with 20-pixel boxes the second box sits at y 20.
            QCOMPARE(b->x(), 2);
            QCOMPARE(b->y(), i * b->height());
            // The width is the caption's advance in the list's font plus 30, so the longer second
            // caption gets a wider box than "First".
            QCOMPARE(b->width(), metrics.horizontalAdvance(b->text()) + 30);
        }
        QVERIFY(list.CheckBoxes().at(0)->isChecked());
        QVERIFY(!list.CheckBoxes().at(1)->isChecked());
        QCOMPARE(list.CheckBoxes().at(1)->property(TCheckBoxList::kItemTagProperty).toInt(), 42);
        // The tag is the item's, not a text id for the translator.
        QVERIFY(!list.CheckBoxes().at(1)->property("tag").isValid());
    }

    // Rebuilding frees the old boxes; states reach the items only through ReadCheckStates.
    void rebuildAndReadStates() {
        TCheckBoxList list;
        for (int i = 0; i < 3; ++i)
            list.Items().Add(QStringLiteral("Item %1").arg(i), i);
        list.BuildCheckBoxes();
        QPointer<QCheckBox> old = list.CheckBoxes().at(0);
        list.CheckBoxes().at(0)->click();
        list.CheckBoxes().at(2)->click();
        // The click on box 0 changed only the box; the item keeps its old state until
        // ReadCheckStates copies the states across.
        QVERIFY(!list.Items().GetItem(0).checked);
        list.ReadCheckStates();
        QVERIFY(list.Items().GetItem(0).checked);
        QVERIFY(!list.Items().GetItem(1).checked);
        QVERIFY(list.Items().GetItem(2).checked);

        // An item added without a rebuild has no box: reading leaves it alone.
        list.Items().AddItem(QStringLiteral("Late"), 9, true);
        list.ReadCheckStates();
        QVERIFY(list.Items().GetItem(3).checked);

        list.BuildCheckBoxes();
        // The QPointer has gone null, so the rebuild deleted the first set of boxes instead of
        // reusing them.
        QVERIFY(old.isNull());
        QCOMPARE(list.CheckBoxes().size(), 4);
        // On a rebuild the boxes take their state from the items, including the late item's true.
        QVERIFY(list.CheckBoxes().at(0)->isChecked());
        QVERIFY(list.CheckBoxes().at(3)->isChecked());
    }

    // A sorted list shows apple before Banana; setting Sorted sorts the items at once.
    void sorted() {
        TCheckBoxList list;
        list.Items().Add(QStringLiteral("Banana"), 1);
        list.Items().Add(QStringLiteral("cherry"), 2);
        list.Items().Add(QStringLiteral("apple"), 3);
        list.SetSorted(true);
        // Setting Sorted reorders the existing items at once, and case is ignored: apple comes
        // before Banana.
        QCOMPARE(list.Items().GetItem(0).caption, QStringLiteral("apple"));
        list.Items().Add(QStringLiteral("Apricot"), 4);
        list.BuildCheckBoxes();
        // Apricot, added after sorting was turned on, lands second instead of at the end.
        QCOMPARE(captions(list), (QStringList{"apple", "Apricot", "Banana", "cherry"}));
        list.SetSorted(false);
        list.Items().Add(QStringLiteral("aaa"), 5);
        list.BuildCheckBoxes();
        // With sorting off, a new item is appended, so aaa stays last.
        QCOMPARE(captions(list).last(), QStringLiteral("aaa"));
    }

    // New items replace the old ones, which are freed with their records.
    void setItems() {
        TCheckBoxList list;
        list.Items().Add(QStringLiteral("old"), 1);
        auto items = std::make_unique<TCheckBoxListItems>();
        items->AddItem(QStringLiteral("new"), 2, true);
        TCheckBoxListItems* raw = items.get();
        list.SetItems(std::move(items));
        // The list keeps the very object it was given, not a copy of it.
        QCOMPARE(&list.Items(), raw);
        list.BuildCheckBoxes();
        QCOMPARE(captions(list), QStringList{"new"});
        list.SetItems(nullptr);
        // A null argument leaves an empty list rather than no list, so Items() stays usable.
        QCOMPARE(list.Items().Count(), 0);
    }

    // Many entries scroll.
    void scrolls() {
        TCheckBoxList list;
        list.resize(200, 100);
        for (int i = 0; i < 40; ++i)
            list.Items().Add(QStringLiteral("Entry %1").arg(i), i);
        list.BuildCheckBoxes();
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Forty boxes make the content taller than the 100-pixel view, and that gives the vertical
        // scroll bar a range.
        QVERIFY(list.widget()->height() >= 40 * list.CheckBoxes().first()->height());
        QVERIFY(list.verticalScrollBar()->maximum() > 0);
    }
};

QTEST_MAIN(TestCheckBoxList)
#include "tst_checkboxlist.moc"
