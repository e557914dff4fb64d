#include "sales/order/ItemCode.h"

#include "core/db/Sql.h"
#include "support/TestDb.h"

#include <QtTest>
#include <algorithm>
#include <memory>

using TestSupport::TemplateCopy;

class TestItemSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<TemplateCopy> m_t;
    int m_cat = 0;
    Db::Database& db() { return m_t->db(); }
    int addItem(const QString& name, const QString& code, const QVariant& barcode, int status = 0, const char* sale = "1") {
        return Db::Sql::insertReturning(db(),
                                        QStringLiteral("insert into Item (name, code, barcode, itemcatid, status, issaleitem, price) "
                                                       "values (?, ?, ?, ?, ?, ?, 1) returning itemid"),
                                        {name, code, barcode, m_cat, status, QString::fromLatin1(sale)},
                                        QStringLiteral("ITEMID"))
            .toInt();
    }

private slots:
    void initTestCase() {
        m_t = std::make_unique<TemplateCopy>();
        QVERIFY2(m_t->ok(), qPrintable(m_t->error()));
        m_cat = Db::Sql::insertReturning(db(), QStringLiteral("insert into ItemCat (name) values ('Drinks') returning itemcatid"),
                                         {}, QStringLiteral("ITEMCATID"))
                    .toInt();
    }

    void findsByCodeBarcodeAndName() {
        const int cola = addItem(QStringLiteral("Cola Zero"), QStringLiteral("T1001"), QStringLiteral("4000000000017"));
        const int pct = addItem(QStringLiteral("Juice 50% COLA"), QStringLiteral("T1002"), QVariant());
        const int under = addItem(QStringLiteral("Lemon_x"), QStringLiteral("T1003"), QVariant());
        addItem(QStringLiteral("Cola old"), QStringLiteral("T1004"), QVariant(), 1);       // not active
        addItem(QStringLiteral("Cola stock"), QStringLiteral("T1005"), QVariant(), 0, "0"); // no sale item

        QCOMPARE(Order::FindTypedItems(db(), QStringLiteral("T1001"), false, {}), QList<int>{cola});
        QCOMPARE(Order::FindTypedItems(db(), QStringLiteral("4000000000017"), false, {}), QList<int>{cola});
        QVERIFY(Order::FindTypedItems(db(), QStringLiteral("cola"), false, {}).isEmpty());
        QList<int> byName = Order::FindTypedItems(db(), QStringLiteral("cOLa"), true, {});
        std::sort(byName.begin(), byName.end());
        QCOMPARE(byName, (QList<int>{cola, pct}));
        // "%" and "_" typed by the cashier match only themselves.
        QCOMPARE(Order::FindTypedItems(db(), QStringLiteral("50%"), true, {}), QList<int>{pct});
        QVERIFY(Order::FindTypedItems(db(), QStringLiteral("%"), true, {}).size() == 1);
        QCOMPARE(Order::FindTypedItems(db(), QStringLiteral("n_x"), true, {}), QList<int>{under});
        QVERIFY(Order::FindTypedItems(db(), QStringLiteral("o_x"), true, {}).isEmpty());
        // Quotes are bound, not pasted.
        QVERIFY(Order::FindTypedItems(db(), QStringLiteral("x' or '1'='1"), true, {}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestItemSearch)
#include "tst_itemsearch.moc"
