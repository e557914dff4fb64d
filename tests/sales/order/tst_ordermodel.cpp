#include "sales/order/OrderModel.h"

#include <QtTest>

#include <utility>
#include <vector>

using Entries = std::vector<std::pair<int, double>>;
Q_DECLARE_METATYPE(Entries)

class TestOrderModel : public QObject {
    Q_OBJECT

private slots:
    // What a recalculation leaves behind and what bill printing then reads.
    void lookups_data() {
        QTest::addColumn<Entries>("added");
        QTest::addColumn<Entries>("expected");
        QTest::newRow("empty model") << Entries{} << Entries{{1, 0.0}, {0, 0.0}, {-5, 0.0}};
        QTest::newRow("one entry per line")
            << Entries{{11, 8.5}, {12, 0.93}, {13, -2.0}} << Entries{{11, 8.5}, {12, 0.93}, {13, -2.0}, {14, 0.0}};
        QTest::newRow("same line twice: first added wins")
            << Entries{{7, 1.25}, {8, 3.0}, {7, 9.99}} << Entries{{7, 1.25}, {8, 3.0}};
        QTest::newRow("line id 0 is an ordinary key") << Entries{{0, 4.0}} << Entries{{0, 4.0}, {1, 0.0}};
        QTest::newRow("net price 0 stored as given") << Entries{{3, 0.0}, {3, 5.0}} << Entries{{3, 0.0}};
    }
    void lookups() {
        QFETCH(Entries, added);
        QFETCH(Entries, expected);
        TOrderModel model;
        for (const auto& [id, price] : added)
            model.Add(id, price);
        QCOMPARE(model.Count(), int(added.size())); // every Add appends, duplicates too
        for (const auto& [id, price] : expected)
            QCOMPARE(model.NetPriceOf(id), price);
    }

    // The calculation clears first; with ticket numbering off it adds nothing, so every look-up gives 0,
    // and a line added after the calculation is unknown too.
    void clearedByRecalculation() {
        TOrderModel model;
        model.Clear(); // harmless on an empty model
        QCOMPARE(model.Count(), 0);
        model.Add(21, 10.0);
        model.Add(22, 4.5);
        model.Clear();
        QCOMPARE(model.Count(), 0);
        for (int id : {21, 22, 23})
            QCOMPARE(model.NetPriceOf(id), 0.0);
        model.Add(22, 4.0); // the next calculation's order of lines
        QCOMPARE(model.NetPriceOf(22), 4.0);
        QCOMPARE(model.NetPriceOf(21), 0.0);
        QCOMPARE(model.Items().front().LineId, 22);
    }
};

QTEST_GUILESS_MAIN(TestOrderModel)
#include "tst_ordermodel.moc"
