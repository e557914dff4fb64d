// The shared-stock harness: TILLS tills (processes running stock_till_probe) on one Firebird server,
// each closing ORDERS orders of the same five best sellers with the lines in a different order every
// time. The cashiers see no box, no order is left with its stock due, and every item's stock went down
// by exactly what was sold. The figures are printed.

#include "backoffice/inventory/InvChange.h"
#include "core/db/Sql.h"
#include "support/FirebirdServer.h"
#include "support/TestDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <vector>

#ifndef TILLS
// The number of till processes, 8 unless the build defines TILLS; every total checked at the end
// scales with it.
#define TILLS 8
#endif
#ifndef ORDERS
// The number of orders each till closes, 100 unless the build defines ORDERS.
#define ORDERS 100
#endif

namespace {

QString S(const char* t) { return QString::fromLatin1(t); }

// Returns the first column of the first row as an int, so it serves both for count(*) and for the
// coalesced sums below.
int count(Db::Database& db, const char* sql, const Db::Params& params = {}) {
    return Db::Sql::value(db, S(sql), params).toInt();
}

} // namespace

class TestStockTills : public QObject {
    Q_OBJECT

private slots:
    void tillsSellingTheSameBestSellers() {
        // Every item starts with this stock, so an item that sold 40 must be left with 99960 on
        // hand.
        constexpr double kStock = 100000;
        QStringList items;
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        {
            const int cat = Db::Sql::insertReturning(t.db(),
                                                     S("insert into ItemCat (name) values ('Best') "
                                                       "returning itemcatid"),
                                                     {}, S("ITEMCATID"))
                                .toInt();
            Inventory::TInvChange engine(t.db());
            for (int i = 0; i < 5; ++i) {
                const int item = Db::Sql::insertReturning(t.db(),
                                                          S("insert into Item (name, itemcatid, price, isstockitem) "
                                                            "values (?, ?, 2.5, '1') returning itemid"),
                                                          {S("Best seller %1").arg(i), cat}, S("ITEMID"))
                                     .toInt();
                // Records the opening stock of kStock for each item through the inventory engine,
                // so that there is a balance for the sales to bring down.
                engine.AddInvChange(item, 3, kStock, 0, 1.25, QString(), QDateTime());
                items << QString::number(item);
            }
            // The template's connection is closed before its file is copied into the server's data
            // directory.
            t.db().close();
        }
        TestSupport::FirebirdServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        const QString file = QDir(server.dataDir()).filePath(S("shop.fdb"));
        QVERIFY(QFile::copy(t.path(), file));
        // Leaves the server's copy readable and writable by its owner only.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        const Db::Location location = server.location(S("shop.fdb"));

        QElapsedTimer timer;
        timer.start();
        std::vector<std::unique_ptr<QProcess>> tills;
        for (int till = 1; till <= TILLS; ++till) {
            auto p = std::make_unique<QProcess>();
            // Each probe gets the server location, its own till number, the order count and then
            // the item ids, one argument each.
            p->start(S(STOCK_TILL_PROBE),
                     QStringList{location.toString(), QString::number(till), QString::number(ORDERS)} + items);
            tills.push_back(std::move(p));
        }
        // Each probe must print this line; its five counts are summed over all tills.
        static const QRegularExpression resultRe(
            S("result closes (\\d+) boxes (\\d+) background (\\d+) left (\\d+) notices (\\d+)"));
        int closes = 0, boxes = 0, background = 0, left = 0, notices = 0;
        for (auto& p : tills) {
            // Waits up to ten minutes per till, in the order they were started.
            QVERIFY(p->waitForFinished(600000));
            const QString out = QString::fromUtf8(p->readAllStandardOutput());
            const QString err = QString::fromUtf8(p->readAllStandardError());
            const auto m = resultRe.match(out);
            // A failed till reports its whole output and error stream together.
            QVERIFY2(p->exitCode() == 0 && m.hasMatch(), qPrintable(out + err));
            // A till that succeeded but wrote to stderr is still reported, cut to 2000 characters.
            if (!err.isEmpty())
                qWarning("%s", qPrintable(err.left(2000)));
            closes += m.captured(1).toInt();
            boxes += m.captured(2).toInt();
            background += m.captured(3).toInt();
            left += m.captured(4).toInt();
            notices += m.captured(5).toInt();
        }
        const qint64 ms = timer.elapsed();

        Db::Database db;
        QString error;
        QVERIFY2(db.open(location, {}, &error), qPrintable(error));
        // Only orders numbered above 900000 count as this run's orders.
        const int ordersMade = count(db, "select count(*) from sorder where orderno > 900000");
        // Status 1 is closed; any other status counts as left open.
        const int ordersOpen = count(db, "select count(*) from sorder where orderno > 900000 and status <> 1");
        const int dueLeft = count(db, "select count(*) from stockdue");
        QStringList stockFigures;
        int stockOff = 0;
        for (const QString& item : items) {
            const int sold =
                count(db,
                      "select coalesce(sum(m.qty), 0) from menuitem m join sorder o on o.orderid=m.orderid "
                      "where o.orderno > 900000 and o.status = 1 and m.itemid=?",
                      {item.toInt()});
            // Sums the quantities of change type 8 and flips the sign, so a sale of 3 posted as -3
            // reads as 3 moved.
            const double moved = Db::Sql::value(db,
                                                S("select coalesce(-sum(qty), 0) from invchange "
                                                  "where itemid=? and changetypeid=8"),
                                                {item.toInt()})
                                     .toDouble();
            const double onHand =
                Db::Sql::value(db, S("select onhqty from invbalance where itemid=? and stocklocid=1"), {item.toInt()})
                    .toDouble();
            // The comparison is exact: moved must equal sold, and on hand must equal kStock less
            // sold.
            if (moved != sold || onHand != kStock - sold)
                ++stockOff;
            // The last figure is how far the stock went down (kStock minus on hand), not the stock
            // still on hand.
            stockFigures << S("%1 sold %2, moved %3, on hand %4").arg(item).arg(sold).arg(moved).arg(kStock - onHand);
        }
        qInfo("%d tills x %d orders of 5 lines: %d closes in %lld ms; %d boxes shown to the cashiers; %d postings "
              "handed to the background re-post (%d status-bar notices), %d still waiting at the end; %d orders "
              "left with stock due; stock equal to the sales for %d of 5 items (%s)",
              TILLS, ORDERS, closes, static_cast<long long>(ms), boxes, background, notices, left, dueLeft,
              5 - stockOff, qPrintable(stockFigures.join(S("; "))));
        // With the defaults this is 8 × 100 = 800 orders, each made once and closed once.
        QCOMPARE(ordersMade, TILLS * ORDERS);
        QCOMPARE(closes, TILLS * ORDERS);
        QCOMPARE(ordersOpen, 0);
        QCOMPARE(boxes, 0);
        QCOMPARE(left, 0);
        QCOMPARE(dueLeft, 0);
        QCOMPARE(stockOff, 0);
    }
};

QTEST_GUILESS_MAIN(TestStockTills)
#include "tst_stocktills.moc"
