/*
 * Tests how a stored rights list becomes a set of granted rights and back. DecodeRights reads a
 * semicolon list, or grants a flavour's defaults when there is no list. EncodeRights writes back
 * only the rights the editor shows for a flavour, and RightInList matches whole items. granted
 * turns a Rights value into the numbers of its set rights, so results compare as plain lists.
 */
#include "core/security/Rights.h"
#include "core/state/Flavour.h"

#include <QtTest>

using namespace SecRoles;

class TestRights : public QObject {
    Q_OBJECT
    static QList<int> granted(const Rights& r) {
        QList<int> out;
        for (int n = 0; n < POSUtils::kRightsCount; ++n)
            if (r[n])
                out << n;
        return out;
    }
private slots:
    void decodesAStoredList_data() {
        QTest::addColumn<QVariant>("list");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("two rights") << QVariant(QStringLiteral("4;11")) << QList<int>{4, 11};
        // An item with a blank before it, or with a leading zero, is not read as a number and is
        // skipped.
        QTest::newRow("blank before an item") << QVariant(QStringLiteral(" 4;11")) << QList<int>{11};
        QTest::newRow("leading zero") << QVariant(QStringLiteral("04;12")) << QList<int>{12};
        QTest::newRow("empty grants nothing") << QVariant(QString(QLatin1String(""))) << QList<int>{};
        // 41 is past the last right and dropped; 40 and 0 are kept and come out in ascending
        // order.
        QTest::newRow("out of range ignored") << QVariant(QStringLiteral("41;40;0")) << QList<int>{0, 40};
        QTest::newRow("orders only") << QVariant(QStringLiteral("12")) << QList<int>{12};
    }
    void decodesAStoredList() {
        QFETCH(QVariant, list);
        QFETCH(QList<int>, expected);
        QCOMPARE(granted(DecodeRights(list, 1)), expected);
    }

    void nullListGivesTheFlavourDefaults() {
        const QList<int> common{4, 5, 6, 7, 8, 11, 12, 17, 18, 19, 23, 24, 25, 26, 29, 30, 35, 37, 38, 39};
        auto with = [&](QList<int> extra) {
            QList<int> all = common + extra;
            std::sort(all.begin(), all.end());
            return all;
        };
        QCOMPARE(granted(DecodeRights(QVariant(), 0)), with({}));
        QCOMPARE(granted(DecodeRights(QVariant(), 1)), with({9, 10}));
        // A QString variant holding no value gets the defaults too, like a null variant.
        QCOMPARE(granted(DecodeRights(QVariant(QMetaType(QMetaType::QString)), 2)),
                 with({9, 10, 20, 21, 22, 31, 32, 33, 34}));
        // While flavour 5 is set for this scope, the one-argument DecodeRights grants right 20 by
        // default.
        POSUtils::ScopedFlavour five(5);
        QVERIFY(DecodeRights(QVariant())[20]);
    }

    void rightInListIsExact() {
        QVERIFY(RightInList(QStringLiteral("1"), QStringLiteral("0;1;2")));
        // Matching is by whole items: 1 is not found in 11 or 12.
        QVERIFY(!RightInList(QStringLiteral("1"), QStringLiteral("0;11;12")));
        QVERIFY(RightInList(QStringLiteral("b"), QStringLiteral("a,b"), QStringLiteral(",")));
        QVERIFY(!RightInList(QStringLiteral(""), QStringLiteral("")));
    }

    void editorListsTheFlavoursRightsInItsOrder() {
        // The editor's order is not ascending: 9 comes fourth and 17 last.
        const std::vector<int> retail = EditorRights(1);
        QCOMPARE(retail.size(), size_t(31));
        QCOMPARE(retail.front(), 0);
        QCOMPARE(retail[3], 9);
        QCOMPARE(retail.back(), 17);
        for (int hidden : {8, 20, 21, 22, 31, 32, 33, 34, 36, 37})
            QVERIFY(std::find(retail.begin(), retail.end(), hidden) == retail.end());
        QCOMPARE(EditorRights(0).size(), size_t(32)); // quotes and Kitchen/Bar, no hotel
        QCOMPARE(EditorRights(2).size(), size_t(38)); // hotel rights, no quotes, no 37
        QCOMPARE(RightCaption(3).textId, 497);
    }

    void savingDropsRightsTheEditorDoesNotList() {
        const Rights stored = DecodeRights(QStringLiteral("2;20;37;4;11"), 1);
        // Rights 20 and 37, absent from flavour 1's editor list, are dropped; flavour 2 keeps 20
        // but not 37.
        QCOMPARE(EncodeRights(stored, 1), QStringLiteral("2;4;11"));
        QCOMPARE(EncodeRights(stored, 2), QStringLiteral("2;4;11;20"));
        QCOMPARE(EncodeRights(Rights{}, 1), QString());
    }
};

QTEST_GUILESS_MAIN(TestRights)
#include "tst_rights.moc"
