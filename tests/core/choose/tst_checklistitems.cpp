/*
 * Unit tests for the checkbox-list item collection and its two free helpers: adding and sorting
 * items, parsing a tab-separated caption/id/checked list, and joining the ids of checked items.
 * Each test fills a fresh TCheckBoxListItems and compares it through describe(), which flattens
 * every item into one string so a whole list is checked in one comparison. The parse tests are
 * data-driven: QtTest runs parseList once per row of parseList_data, and parseListBadId expects
 * each row of its table to throw ExSysUtils::ConvertError.
 */
#include "core/choose/CheckListItems.h"
#include "core/text/ExSysUtils.h"

#include <QtTest>

using namespace ChooseMultiItems;

namespace {

// "caption=id+" or "caption=id-" for each item, joined by blanks.
QString describe(const TCheckBoxListItems& items) {
    QStringList out;
    for (int i = 0; i < items.Count(); ++i) {
        const TCheckListItem& it = items.GetItem(i);
        // The id text comes from value's toString(); checked becomes a trailing '+' or '-', so one
        // token shows all three fields.
        out << QStringLiteral("%1=%2%3").arg(it.caption, it.value.toString(), it.checked ? "+" : "-");
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestCheckListItems : public QObject {
    Q_OBJECT

private slots:
    void addAndSort() {
        TCheckBoxListItems items;
        // Add returns a reference to the stored record; it shows a new item starts unchecked with
        // tag 0, and is used after Sort to check the record did not move.
        TCheckListItem& banana = items.Add(QStringLiteral("Banana"), 2);
        QVERIFY(!banana.checked);
        QCOMPARE(banana.tag, 0);
        items.AddItem(QStringLiteral("apple"), 1, true);
        items.AddItem(QStringLiteral("Cherry"), 3, false);
        items.AddItem(QStringLiteral("APPLE"), 4, false);
        items.Sort();
        // Case is ignored; equal captions keep their order; records keep their addresses.
        QCOMPARE(describe(items), QStringLiteral("apple=1+ APPLE=4- Banana=2- Cherry=3-"));
        QCOMPARE(&items.GetItem(2), &banana);
        // Count is 4, so valid indexes are 0 to 3; an index past either end raises
        // std::out_of_range.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, items.GetItem(4));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, items.GetItem(-1));
        items.Clear();
        QCOMPARE(items.Count(), 0);
    }

    void parseList_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("items");
        // Each item is three tab-separated fields: caption, integer id, checked; a tab after the
        // last field is optional.
        QTest::newRow("two items, last tab missing") << "A\t1\ttrue\tB\t2\tfalse"
                                                     << "A=1+ B=2-";
        QTest::newRow("closing tab") << "A\t1\ttrue\tB\t2\tfalse\t"
                                     << "A=1+ B=2-";
        // Only "false", in any case and with blanks around it, unchecks an item; any other text,
        // even "0", checks it, as C=3+ shows.
        QTest::newRow("false in any case and blanks") << "A\t1\tFALSE\tB\t2\t False \tC\t3\t0"
                                                      << "A=1- B=2- C=3+";
        // The list ends after the id, so checked is missing and is taken as true.
        QTest::newRow("missing checked is true") << "A\t7"
                                                 << "A=7+";
        QTest::newRow("blanks around id, negative") << "A\t 12 \ttrue\tB\t-3\ttrue"
                                                    << "A=12+ B=-3+";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("empty caption") << "\t5\ttrue"
                                       << "=5+";
    }
    void parseList() {
        QFETCH(QString, list);
        QFETCH(QString, items);
        TCheckBoxListItems parsed;
        ParseItemList(list, parsed);
        QCOMPARE(describe(parsed), items);
    }

    void parseListBadId_data() {
        QTest::addColumn<QString>("list");
        // Every row holds an id that is not a whole number, including a list whose first item is
        // valid.
        QTest::newRow("word") << "A\tone\ttrue";
        QTest::newRow("empty id") << "A\t\ttrue";
        QTest::newRow("caption only") << "A";
        QTest::newRow("decimal") << "A\t1.5\ttrue";
        QTest::newRow("bad second item") << "A\t1\ttrue\tB\tx\tfalse";
    }
    void parseListBadId() {
        QFETCH(QString, list);
        TCheckBoxListItems parsed;
        try {
            ParseItemList(list, parsed);
            QFAIL("no conversion error");
        } catch (const ExSysUtils::ConvertError& e) {
            // The message text is checked as well as the exception type.
            QVERIFY(e.message().contains(QStringLiteral("is not a valid integer value")));
        }
    }

    void checkedIds() {
        TCheckBoxListItems items;
        QCOMPARE(CheckedIds(items), QString());
        items.AddItem(QStringLiteral("c"), 3, true);
        items.AddItem(QStringLiteral("x"), 5, false);
        items.AddItem(QStringLiteral("a"), 7, true);
        items.AddItem(QStringLiteral("b"), 12, true);
        // Checked ids are joined by commas in list order; id 5 is left out because it is
        // unchecked.
        QCOMPARE(CheckedIds(items), QStringLiteral("3,7,12"));
        for (int i = 0; i < items.Count(); ++i)
            items.GetItem(i).checked = false;
        QCOMPARE(CheckedIds(items), QString());
    }
};

QTEST_GUILESS_MAIN(TestCheckListItems)
#include "tst_checklistitems.moc"
