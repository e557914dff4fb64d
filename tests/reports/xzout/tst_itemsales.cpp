// Item and category sales of a report's scope over the fixed business day: signs of refunds, parts of
// divided orders, modifiers, the order factor (discount, taxes, tips), a zero subtotal, and the scopes
// of a drawer, of a close and of everything not yet reconciled.

#include "reports/xzout/ItemSales.h"
#include "support/BusinessDay.h"
#include "support/TestDb.h"

#include "core/db/Sql.h"

#include <QtTest>

using namespace XZOutReports;
using namespace TestSupport;

// Each slot builds its own template copy and business day, so no slot sees rows another one
// inserted; scopeConditions needs no database at all.
class TestItemSales : public QObject {
    Q_OBJECT
private slots:
    void itemsOfTheOpenDay();
    void categoriesOfTheOpenDay();
    void lineWithSeveralModifiersCountsOnce();
    void scopes();
    void scopeConditions();
    void monthlyScopeSkipsOtherMonthsInBetween();
};

void TestItemSales::itemsOfTheOpenDay() {
    TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    BusinessDay day(copy.db());
    day.Build();

    // A scope of kind rkXOutStatus with number 0 takes the orders no drawer has taken yet, which
    // on the open day is all of them.
    const QList<ItemSalesRow> rows = ItemSales(copy.db(), ReportScope(rkXOutStatus, 0));
    struct Want {
        const char* code;
        const char* name;
        double count, itemsTotal;
        int orders;
        double total;
    };
    // Total scales each line by its order's factor. For the burger, 10.50 x 15/12.5 = 12.60 plus 5
    // x 8.91/9 = 4.95 gives 17.55. Rows come in code order.
    const Want want[] = {
        {"B1", "Burger", 3, 15.50, 2, 17.55}, // 2 x 5 + 0.50 cheese at 15/12.5, 1 x 5 at 8.91/9
        {"C1", "Cola", 2, 4.00, 3, 4.16}, // refund counts -1 at -2.20/-2
        {"S1", "Soup", 1, 4.00, 1, 4.40}, // 2 in an order of 2 parts
        {"W1", "Water", 0, 0, 1, 0}, // free: no count, no totals
    };
    // The size is checked first because a failed QCOMPARE returns from the slot, so the loop never
    // indexes past the shorter list.
    QCOMPARE(rows.size(), int(std::size(want)));
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].Code, QString::fromLatin1(want[i].code));
        QCOMPARE(rows[i].ItemName, QString::fromLatin1(want[i].name));
        QCOMPARE(rows[i].ItemsCount, want[i].count);
        QCOMPARE(rows[i].ItemsTotal, want[i].itemsTotal);
        QCOMPARE(rows[i].Orders, want[i].orders);
        QCOMPARE(rows[i].Total, want[i].total);
    }
}

void TestItemSales::categoriesOfTheOpenDay() {
    TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    BusinessDay day(copy.db());
    day.Build();

    // Categories sum their items. Drinks is Cola plus Water: 2 + 0 sold, 3 + 1 orders, 4.16 total.
    // Food is Burger plus Soup: 3 + 1 sold, 15.50 + 4.00 items, 17.55 + 4.40 total.
    const QList<ItemCatSalesRow> rows = ItemCatSales(copy.db(), ReportScope(rkXOutStatus, 0));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].Name, QStringLiteral("Drinks"));
    QCOMPARE(rows[0].Code, QStringLiteral("D"));
    QCOMPARE(rows[0].ItemsTotal, 4.0);
    QCOMPARE(rows[0].ItemsCount, 2.0);
    QCOMPARE(rows[0].Orders, 4.0);
    QCOMPARE(rows[0].Total, 4.16);
    QCOMPARE(rows[1].Name, QStringLiteral("Food"));
    QCOMPARE(rows[1].ItemsTotal, 19.5);
    QCOMPARE(rows[1].ItemsCount, 4.0);
    // Item rows count the soup's order as a whole order (1), while the category counts it by
    // parts, so Food's Orders is 2 + 0.5 and not the sum of its item rows.
    QCOMPARE(rows[1].Orders, 2.5); // the divided order's line counts half
    QCOMPARE(rows[1].Total, 21.95);
}

// The burger line of order #1 gets two more modifiers: the line is still one line, its modifiers add up.
void TestItemSales::lineWithSeveralModifiersCountsOnce() {
    TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    BusinessDay day(copy.db());
    day.Build();
    const QVariant line = Db::Sql::value(copy.db(),
                                         QStringLiteral("select MenuItem.menuitemid from MenuItem inner join Item on "
                                                        "Item.itemid=MenuItem.itemid where MenuItem.orderid=? and "
                                                        "Item.code='B1'"),
                                         {day.order1});
    // The inserts below need the line's id; a null here would add modifiers to no line.
    QVERIFY(!line.isNull());
    // The same modifier is used twice, so two MenuMod rows share one line and one modifier id.
    const QVariant modifier = Db::Sql::value(copy.db(), QStringLiteral("select min(modifierid) from Modifier"));
    Db::Sql::exec(copy.db(),
                  QStringLiteral("insert into MenuMod (menuitemid, modifierid, qty, price) values (?, ?, 1, 1.00)"),
                  {line, modifier});
    // Two at 0.50 adds 1.00, so the burger's items total is 15.50 + 1.00 + 1.00 = 17.50 while its
    // count stays 3.
    Db::Sql::exec(copy.db(),
                  QStringLiteral("insert into MenuMod (menuitemid, modifierid, qty, price) values (?, ?, 2, 0.50)"),
                  {line, modifier});

    const QList<ItemSalesRow> rows = ItemSales(copy.db(), ReportScope(rkXOutStatus, 0));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].Code, QStringLiteral("B1"));
    QCOMPARE(rows[0].ItemsCount, 3.0);
    QCOMPARE(rows[0].Orders, 2);
    QCOMPARE(rows[0].ItemsTotal, 17.50); // 2 x 5 + 0.50 + 1.00 + 2 x 0.50, and 1 x 5
    QCOMPARE(rows[0].Total, 19.95); // 12.50 at 15/12.5, 5 at 8.91/9
    QCOMPARE(rows[1].Code, QStringLiteral("C1"));
    QCOMPARE(rows[1].ItemsTotal, 4.00);
    QCOMPARE(rows[1].Orders, 3);

    const QList<ItemCatSalesRow> cats = ItemCatSales(copy.db(), ReportScope(rkXOutStatus, 0));
    QCOMPARE(cats.size(), 2);
    QCOMPARE(cats[1].Name, QStringLiteral("Food"));
    QCOMPARE(cats[1].ItemsCount, 4.0);
    // Food grows by the same 2.00 (19.5 to 21.5); the count and orders of the category do not
    // change.
    QCOMPARE(cats[1].ItemsTotal, 21.5);
    QCOMPARE(cats[1].Orders, 2.5);
}

void TestItemSales::scopes() {
    TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    BusinessDay day(copy.db());
    day.Build();
    // The drawer is taken before the bar's, so its scope holds only the Front till's orders.
    const int drawer = day.TakeDrawer(day.front, day.cashier, BusinessDay::At(16, 0), 100, 50);

    // The Front drawer took orders 1 and 2; orders 3 to 5 are still open for the X-out.
    QList<ItemSalesRow> rows = ItemSales(copy.db(), ReportScope(rkZOutDrawer, drawer));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].Code, QStringLiteral("B1"));
    QCOMPARE(rows[0].ItemsCount, 2.0);
    QCOMPARE(rows[1].ItemsCount, 0.0); // Cola sold and refunded
    QCOMPARE(rows[1].ItemsTotal, 0.0);
    QCOMPARE(rows[1].Orders, 2);
    // The X-out scope keeps only what no drawer has taken, so the burger drops from 3 sold to 1.
    rows = ItemSales(copy.db(), ReportScope(rkXOutStatus, 0));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].ItemsCount, 1.0);

    day.TakeDrawer(day.bar, day.barman, BusinessDay::At(16, 5), 0, 0);
    // Once both drawers are taken and the day is closed, every order belongs to the close.
    const int site = day.CloseDay(day.cashier, BusinessDay::At(23, 0));
    QCOMPARE(ItemSales(copy.db(), ReportScope::Site(site)).size(), 4);
    // A site number with no close matches no orders and gives an empty list.
    QCOMPARE(ItemSales(copy.db(), ReportScope::Site(site + 1)).size(), 0);
    // After the close nothing is left unreconciled, so the X-out is empty.
    QCOMPARE(ItemSales(copy.db(), ReportScope(rkXOutStatus, 0)).size(), 0);
    QCOMPARE(ItemCatSales(copy.db(), ReportScope::Site(site)).size(), 2);
}

void TestItemSales::scopeConditions() {
    QCOMPARE(ReportScope(rkZOutDrawer, 7).Condition(QStringLiteral("SOrder")),
             QStringLiteral(" SOrder.zdrawerid = :scopeno "));
    // With no table name given, the column stands unqualified.
    QCOMPARE(ReportScope(rkXOutStatus, 0).Condition(), QStringLiteral(" zdrawerid is null "));
    // A site scope numbered 0 means orders not yet in any close.
    QCOMPARE(ReportScope(rkZOutSite, 0).Condition(QStringLiteral("T")), QStringLiteral(" T.zsiteid is null "));
    // The month's closes bound the column (so its index serves) and are then matched exactly.
    const QString monthly = ReportScope(rkZOutMonthly, 0).Condition(QStringLiteral("SOrder"));
    QVERIFY2(monthly.startsWith(QStringLiteral(" SOrder.zsiteid between (select min(zsiteid) from ZSite where ")),
             qPrintable(monthly));
    QVERIFY2(monthly.contains(QStringLiteral(" and SOrder.zsiteid in (select zsiteid from ZSite where ")),
             qPrintable(monthly));
}

void TestItemSales::monthlyScopeSkipsOtherMonthsInBetween() {
    TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    // Closes of this month with one of long ago between them (a close entered late, an import).
    const QDateTime now = QDateTime::currentDateTime();
    QList<int> sites;
    // The middle close's id falls between the two closes of this month, so a bare range would
    // include it.
    for (const QDateTime& when : {now, QDateTime(QDate(2020, 1, 5), QTime(22, 0)), now}) {
        sites << Db::Sql::value(copy.db(),
                                QStringLiteral("insert into ZSite (workerid, sdate) values (1, ?) returning zsiteid"),
                                {when})
                     .toInt();
        Db::Sql::exec(copy.db(),
                      QStringLiteral("insert into SOrder (orderno, status, total, zsiteid) values (1, 3, 10, ?)"),
                      {sites.last()});
    }
    // Condition() begins and ends with a space, so it can be pasted between "where" and "order by"
    // as below.
    const ReportScope monthly(rkZOutMonthly, 0);
    Db::Params params;
    // Bind fills the parameters that the condition's query names.
    monthly.Bind(params);
    QCOMPARE(Db::Sql::value(copy.db(),
                            QStringLiteral("select list(zsiteid) from (select zsiteid from SOrder where") +
                                monthly.Condition() + QStringLiteral("order by zsiteid)"),
                            params)
                 .toString(),
             QStringLiteral("%1,%2").arg(sites[0]).arg(sites[2]));
}

// Builds a main with a core application only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestItemSales)
#include "tst_itemsales.moc"
