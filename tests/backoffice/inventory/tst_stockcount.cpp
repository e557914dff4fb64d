// The physical count and the transfer slips posting through the stock engine: what each records, and
// that Update, Close and Delete are each one unit of work (a failure mid-way leaves nothing posted and
// the counts or the slip as they were; a second Close posts nothing).

#include "backoffice/inventory/InvChange.h"
#include "backoffice/inventory/StockCount.h"
#include "backoffice/inventory/TransferSlips.h"

#include "core/db/Sql.h"
#include "core/state/LogOnState.h"
#include "support/ShopFixture.h"
#include "support/TestDb.h"

#include <QtTest>
#include <memory>
#include <stdexcept>

using Db::Sql::exec;
using Db::Sql::value;

namespace {

// The real engine, failing on a chosen call (1-based; 0 never), as a dropped connection would.
class FailingEngine : public Services::IStockEngine {
public:
    FailingEngine(Inventory::TInvChange& real, int failAt) : m_real(real), m_failAt(failAt) {}
    bool available() const override { return true; }
    double AddInvChange(int itemId, int changeType, double qty, int line, double cost, const QString& serial,
                        const QDateTime& expiry) override {
        if (++m_calls == m_failAt)
            throw std::runtime_error("connection lost");
        return m_real.AddInvChange(itemId, changeType, qty, line, cost, serial, expiry);
    }
    int calls() const { return m_calls; }

private:
    Inventory::TInvChange& m_real;
    int m_failAt;
    int m_calls = 0;
};

} // namespace

class TestStockCount : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    std::unique_ptr<Inventory::TInvChange> m_engine;
    std::unique_ptr<POSUtils::ScopedLogOn> m_logOn;
    int m_main = 1, m_back = 0;
    Db::Database& db() { return m_copy->db(); }

    int stockItem(int invCatId = 0, bool serialized = false) {
        const int id = TestSupport::Shop(db()).item(true);
        exec(db(), QStringLiteral("update item set code=?, invcatid=?, serialized=? where itemid=?"),
             {QStringLiteral("C%1").arg(id, 4, 10, QLatin1Char('0')), invCatId ? QVariant(invCatId) : QVariant(),
              serialized ? QStringLiteral("1") : QStringLiteral("0"), id});
        return id;
    }
    void receive(int loc, int item, double qty, double cost) {
        m_engine->AddInvChangeAt(loc, item, Inventory::InvChangeType::ReceivedFromVendor, qty, 0, cost, QString(),
                                 QDateTime());
    }
    double onHand(int loc, int item) { return m_engine->OnHandQtyAt(loc, item); }
    int count(const QString& sql, const Db::Params& p = {}) { return value(db(), sql, p).toInt(); }
    int movements() { return count(QStringLiteral("select count(*) from invchange")); }

private slots:
    void init() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        m_engine = std::make_unique<Inventory::TInvChange>(db());
        m_logOn = std::make_unique<POSUtils::ScopedLogOn>();
        POSUtils::LogOn().StockLocationId = m_main;
        POSUtils::LogOn().CurrentWorkerId = 1;
        m_back = Db::Sql::insertReturning(db(),
                                          QStringLiteral("insert into stockloc (name) values ('Back') "
                                                         "returning stocklocid"),
                                          {}, QStringLiteral("STOCKLOCID"))
                     .toInt();
    }
    void cleanup() {
        m_logOn.reset();
        m_engine.reset();
        m_copy.reset();
    }

    // 10 on hand counted 12 records +2 of type 0, counted 7 records -3 of type 7, both under one new
    // header; an equal count records nothing; the location in force is the one the caller gave.
    void countPostsSurplusAndShortageUnderOneHeader() {
        const int a = stockItem(), b = stockItem(), same = stockItem(), elsewhere = stockItem();
        for (int item : {a, b, same})
            receive(m_back, item, 10, 2.5);
        receive(m_main, elsewhere, 4, 1);
        StockCount::SetCount(db(), a, 12);
        StockCount::SetCount(db(), b, 7);
        StockCount::SetCount(db(), same, 10);
        StockCount::SetCount(db(), elsewhere, 1); // never moved at Back: not counted there

        QString error;
        const int header = StockCount::PostCounts(db(), *m_engine, m_back, 0, 1, &error);
        QVERIFY2(header > 0, qPrintable(error));
        QCOMPARE(POSUtils::StockLocationId(), m_main);
        QCOMPARE(count(QStringLiteral("select count(*) from invupdate")), 1);
        QSqlQuery q = Db::Sql::select(db(),
                                      QStringLiteral("select itemid, changetypeid, qty, cost, stocklocid from "
                                                     "invchange where orderitemid=? order by invchangeid"),
                                      {header});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), a);
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(q.value(2).toDouble(), 2.0);
        QCOMPARE(q.value(3).toDouble(), 2.5);
        QCOMPARE(q.value(4).toInt(), m_back);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), b);
        QCOMPARE(q.value(1).toInt(), 7);
        QCOMPARE(q.value(2).toDouble(), -3.0);
        QVERIFY(!q.next());
        QCOMPARE(onHand(m_back, a), 12.0);
        QCOMPARE(onHand(m_back, b), 7.0);
        QCOMPARE(onHand(m_main, elsewhere), 4.0);
        QCOMPARE(count(QStringLiteral("select count(*) from item where physqty is not null")), 0);

        // Nothing differs now: no header, the counts stay.
        StockCount::SetCount(db(), a, 12);
        QCOMPARE(StockCount::PostCounts(db(), *m_engine, m_back, 0, 1), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from invupdate")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from item where physqty is not null")), 1);
    }

    // With a category chosen only its counts are posted and cleared; the category and location are
    // bound (a text that would break pasted SQL is just a value), serialized items are not listed.
    void categoryLimitsPostingAndTheListIsBound() {
        const int cat = Db::Sql::insertReturning(db(),
                                                 QStringLiteral("insert into invcat (name) values ('Drinks') "
                                                                "returning invcatid"),
                                                 {}, QStringLiteral("INVCATID"))
                            .toInt();
        const int inCat = stockItem(cat), other = stockItem(), serial = stockItem(cat, true);
        for (int item : {inCat, other, serial})
            receive(m_main, item, 5, 1);
        StockCount::SetCount(db(), inCat, 6);
        StockCount::SetCount(db(), other, 4);
        QVERIFY(StockCount::PostCounts(db(), *m_engine, m_main, cat, 1) > 0);
        QCOMPARE(onHand(m_main, inCat), 6.0);
        QCOMPARE(onHand(m_main, other), 5.0);
        QVERIFY(!value(db(), QStringLiteral("select physqty from item where itemid=?"), {other}).isNull());

        const QString sql = StockCount::ListSql(cat, QStringLiteral("physdiff"), false);
        QVERIFY(!StockCount::ListSql(987654, QString(), false).contains(QStringLiteral("987654")));
        QVERIFY(sql.contains(QStringLiteral("order by item.code")));
        QVERIFY(StockCount::ListSql(0, QStringLiteral("name; delete from item"), false)
                    .endsWith(QStringLiteral("order by item.code")));
        QSqlQuery q = Db::Sql::select(db(), sql, StockCount::ListParams(m_main, cat));
        QList<int> listed;
        while (q.next())
            listed << q.value(0).toInt();
        QCOMPARE(listed, QList<int>{inCat});
    }

    // Names and codes are escaped in the printed table; hidden columns are left out.
    void htmlBodyEscapesAndSkipsHiddenColumns() {
        StockCount::CountRow r;
        r.code = QStringLiteral("X&1");
        r.barcode = QStringLiteral("999");
        r.name = QStringLiteral("A<B");
        r.unitName = QStringLiteral("pcs");
        r.physQty = 3.0;
        r.onhQty = 2.0;
        r.physDiff = 1.0;
        const bool visible[StockCount::kCountColumns] = {true, false, true, true, true, true, false, true};
        const QString body = StockCount::BuildBody({r}, visible);
        QVERIFY(body.contains(QStringLiteral("<td>A&lt;B</td>")));
        QVERIFY(body.contains(QStringLiteral("<td>X&amp;1</td>")));
        QVERIFY(!body.contains(QStringLiteral("A<B")));
        QVERIFY(!body.contains(QStringLiteral("Barcode")));
        QVERIFY(!body.contains(QStringLiteral("999")));
        QVERIFY(!body.contains(QStringLiteral("pcs")));
        QVERIFY(body.startsWith(QStringLiteral("<table><tr><th>Code</th><th>Name</th><th>Physical Qty</th>")));
        QCOMPARE(StockCount::BuildBody({}, visible), QStringLiteral("<p>No data</p>"));
    }

    // A failure on the second movement leaves no header, no movement and the counts as typed; the next
    // Update then posts once.
    void failedCountPostsNothing() {
        const int a = stockItem(), b = stockItem();
        receive(m_main, a, 10, 1);
        receive(m_main, b, 10, 1);
        StockCount::SetCount(db(), a, 11);
        StockCount::SetCount(db(), b, 9);
        const int before = movements();
        FailingEngine failing(*m_engine, 2);
        QString error;
        QCOMPARE(StockCount::PostCounts(db(), failing, m_main, 0, 1, &error), -1);
        QVERIFY(error.contains(QStringLiteral("connection lost")));
        QCOMPARE(movements(), before);
        QCOMPARE(count(QStringLiteral("select count(*) from invupdate")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from item where physqty is not null")), 2);
        QCOMPARE(POSUtils::StockLocationId(), m_main);
        QVERIFY(StockCount::PostCounts(db(), *m_engine, m_main, 0, 1) > 0);
        QCOMPARE(onHand(m_main, a), 11.0);
        QCOMPARE(onHand(m_main, b), 9.0);
    }

    // Close moves each line out of the source and into the destination at one cost; a second Close
    // posts nothing; deleting the closed slip moves it back between its own stored locations, also
    // while the workstation stands elsewhere.
    void slipMovesStockAndDeletionMovesItBack() {
        const int a = stockItem(), b = stockItem();
        receive(m_main, a, 20, 3);
        receive(m_main, b, 20, 4);
        const int slip = TransferSlips::NewSlip(db(), m_main);
        const int lineA = TransferSlips::AddLine(db(), slip, a);
        TransferSlips::SetLineQty(db(), lineA, 5);
        TransferSlips::AddLine(db(), slip, b);
        TransferSlips::SlipHeader h = TransferSlips::ReadSlip(db(), slip);
        QCOMPARE(h.status, 0);
        h.toStockLocId = m_back;
        QCOMPARE(TransferSlips::CloseSlip(db(), *m_engine, slip, &h), TransferSlips::Outcome::Done);
        QCOMPARE(POSUtils::StockLocationId(), m_main);
        QCOMPARE(onHand(m_main, a), 15.0);
        QCOMPARE(onHand(m_back, a), 5.0);
        QCOMPARE(onHand(m_back, b), 1.0);
        QSqlQuery q = Db::Sql::select(db(),
                                      QStringLiteral("select changetypeid, qty, cost, stocklocid from invchange "
                                                     "where orderitemid=? and changetypeid in (16,17) order by "
                                                     "invchangeid"),
                                      {lineA});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 17);
        QCOMPARE(q.value(1).toDouble(), -5.0);
        QCOMPARE(q.value(3).toInt(), m_main);
        const double cost = q.value(2).toDouble();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 16);
        QCOMPARE(q.value(1).toDouble(), 5.0);
        QCOMPARE(q.value(2).toDouble(), cost);
        QCOMPARE(q.value(3).toInt(), m_back);
        QCOMPARE(cost, 3.0);

        const int before = movements();
        QCOMPARE(TransferSlips::CloseSlip(db(), *m_engine, slip), TransferSlips::Outcome::Nothing);
        QCOMPARE(movements(), before);
        QCOMPARE(TransferSlips::AddLine(db(), slip, a), 0); // a closed slip takes no lines

        // The proposed quantity of a new line comes from an earlier line of the item.
        const int other = TransferSlips::NewSlip(db(), m_back);
        QCOMPARE(TransferSlips::ProposedQty(db(), a), 5.0);
        QCOMPARE(TransferSlips::ProposedQty(db(), stockItem()), 1.0);

        POSUtils::LogOn().StockLocationId = m_back; // the workstation stands elsewhere
        QCOMPARE(TransferSlips::DeleteSlip(db(), *m_engine, slip), TransferSlips::Outcome::Done);
        QCOMPARE(onHand(m_main, a), 20.0);
        QCOMPARE(onHand(m_back, a), 0.0);
        QCOMPARE(onHand(m_main, b), 20.0);
        QCOMPARE(count(QStringLiteral("select count(*) from tsitem where tslipid=?"), {slip}), 0);
        QCOMPARE(POSUtils::StockLocationId(), m_back);

        // An open slip deleted records nothing.
        TransferSlips::AddLine(db(), other, a);
        const int beforeOpen = movements();
        QCOMPARE(TransferSlips::DeleteSlip(db(), *m_engine, other), TransferSlips::Outcome::Done);
        QCOMPARE(movements(), beforeOpen);
        QCOMPARE(count(QStringLiteral("select count(*) from tslip")), 0);
    }

    // A failure on any movement of Close or Delete leaves the slip as it was and nothing posted.
    void failedCloseAndDeletePostNothing() {
        const int a = stockItem(), b = stockItem();
        receive(m_main, a, 20, 3);
        receive(m_main, b, 20, 3);
        const int slip = TransferSlips::NewSlip(db(), m_main);
        TransferSlips::AddLine(db(), slip, a);
        TransferSlips::AddLine(db(), slip, b);
        TransferSlips::SlipHeader h = TransferSlips::ReadSlip(db(), slip);
        h.toStockLocId = m_back;
        TransferSlips::StoreHeader(db(), h);
        const int before = movements();
        for (int failAt = 1; failAt <= 4; ++failAt) {
            FailingEngine failing(*m_engine, failAt);
            QString error;
            QCOMPARE(TransferSlips::CloseSlip(db(), failing, slip, nullptr, &error), TransferSlips::Outcome::Failed);
            QVERIFY(!error.isEmpty());
            QCOMPARE(movements(), before);
            QCOMPARE(TransferSlips::ReadSlip(db(), slip).status, 0);
            QCOMPARE(POSUtils::StockLocationId(), m_main);
        }
        QCOMPARE(TransferSlips::CloseSlip(db(), *m_engine, slip), TransferSlips::Outcome::Done);
        const int closed = movements();
        QCOMPARE(closed, before + 4);
        FailingEngine failing(*m_engine, 3);
        QCOMPARE(TransferSlips::DeleteSlip(db(), failing, slip), TransferSlips::Outcome::Failed);
        QCOMPARE(movements(), closed);
        QCOMPARE(TransferSlips::ReadSlip(db(), slip).status, 1);
        QCOMPARE(onHand(m_back, a), 1.0);
    }
};

QTEST_GUILESS_MAIN(TestStockCount)
#include "tst_stockcount.moc"
