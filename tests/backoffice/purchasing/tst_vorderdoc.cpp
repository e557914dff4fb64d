// Vendor documents against a database: numbering per type, lines and their prompts, the figures, and
// Close, Delete, Copy and Import each as one unit of work (a failure mid-way leaves the stock and the
// document as they were; a second Close posts nothing; a bad import line adds no line at all).

#include "backoffice/inventory/InvChange.h"
#include "backoffice/purchasing/VOrderDoc.h"

#include "core/db/Sql.h"
#include "core/money/MoneySettings.h"
#include "core/state/LogOnState.h"
#include "support/OrderFakes.h"
#include "support/ShopFixture.h"
#include "support/TestDb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <stdexcept>

using Db::Sql::exec;
using Db::Sql::value;
using namespace VOrders;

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

private:
    Inventory::TInvChange& m_real;
    int m_failAt;
    int m_calls = 0;
};

QString s(const char* t) { return QString::fromUtf8(t); }

} // namespace

class TestVOrderDoc : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    std::unique_ptr<Inventory::TInvChange> m_engine;
    std::unique_ptr<POSUtils::ScopedLogOn> m_logOn;
    Db::Database& db() { return m_copy->db(); }

    int stockItem(const QString& name = {}, const QString& code = {}) {
        const int id = TestSupport::Shop(db()).item(true);
        if (!name.isEmpty())
            exec(db(), s("update item set name=?, code=? where itemid=?"), {name, code, id});
        return id;
    }
    int count(const QString& sql, const Db::Params& p = {}) { return value(db(), sql, p).toInt(); }
    int movements() { return count(s("select count(*) from invchange")); }
    double onHand(int item) { return m_engine->OnHandQty(item); }
    double onHandValue(int item) { return m_engine->OnHandValue(item); }

    // A voucher of the type with lines (item, qty, cost) and the header's figures set and stored.
    int voucher(int type, const QList<std::tuple<int, double, double>>& lines, double discount = 0,
                double freight = 0) {
        const int id = NewVOrder(db(), type);
        for (const auto& [item, qty, cost] : lines)
            InsertLine(db(), id, item, qty, cost);
        Header h = ReadVOrder(db(), id);
        h.discount = discount;
        h.freight = freight;
        Recalculate(db(), h, CalcSettings{});
        StoreHeader(db(), h);
        return id;
    }

private slots:
    void init() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        m_engine = std::make_unique<Inventory::TInvChange>(db());
        m_logOn = std::make_unique<POSUtils::ScopedLogOn>();
        POSUtils::LogOn().StockLocationId = 1;
        POSUtils::LogOn().CurrentWorkerId = 1;
    }
    void cleanup() {
        m_logOn.reset();
        m_engine.reset();
        m_copy.reset();
    }

    // Each type has its own numbers, from 1.
    void numbersPerType() {
        const int po1 = NewVOrder(db(), PurchaseOrder);
        const int po2 = NewVOrder(db(), PurchaseOrder);
        const int rv1 = NewVOrder(db(), ReceivingVoucher);
        QCOMPARE(ReadVOrder(db(), po1).code, 1);
        QCOMPARE(ReadVOrder(db(), po2).code, 2);
        const Header rv = ReadVOrder(db(), rv1);
        QCOMPARE(rv.code, 1);
        QCOMPARE(rv.type, int(ReceivingVoucher));
        QCOMPARE(rv.status, 0);
        QCOMPARE(rv.sdate.date(), QDate::currentDate());
        QCOMPARE(NewVOrder(db(), ReturnVoucher) > rv1, true);
        QCOMPARE(ReadVOrder(db(), 987654).vorderId, 0);
    }

    // Subtotal 100, discount 10, freight 5 and the stored figures; the item's last line gives the
    // defaults of the next.
    void linesAndFigures() {
        const int a = stockItem(), b = stockItem();
        const int id = voucher(ReceivingVoucher, {{a, 2, 30}, {b, 1, 40}}, 10, 5);
        Header h = ReadVOrder(db(), id);
        QCOMPARE(h.subtotal, 100.0);
        QCOMPARE(h.total, 95.0);
        QCOMPARE(LineDefaults(db(), a), std::make_pair(2.0, 30.0));
        QCOMPARE(LineDefaults(db(), stockItem()), std::make_pair(1.0, 0.0));
        const QList<Line> lines = ReadLines(db(), id);
        QCOMPARE(lines.size(), 2);
        SetLineQty(db(), lines[0].voitemId, 3);
        SetLineCost(db(), lines[1].voitemId, 10);
        DeleteLine(db(), lines[1].voitemId);

        // Taxes computed from the lines when asked: 10% on 90 after the discount share.
        POSUtils::MoneySettings m;
        m.taxRate = {10, 0, 0, 0, 0, 0};
        POSUtils::ScopedMoneySettings money(m);
        exec(db(), s("update item set applytax='1', nontaxable='0', nondisc='0' where itemid=?"), {a});
        CalcSettings calc;
        calc.autoTaxes = true;
        calc.taxes.calcTax = {true, false, false, false, false, false};
        calc.taxes.rate = {10, 0, 0, 0, 0, 0};
        Recalculate(db(), h, calc);
        QCOMPARE(h.subtotal, 90.0);
        QCOMPARE(h.tax[0], 8.0); // (90 - 10) x 10%
        QCOMPARE(h.total, 90.0 - 10 + 8 + 5);
        calc.taxesIncluded = true;
        Recalculate(db(), h, calc);
        QCOMPARE(h.total, 85.0);
    }

    // Vouchers in the retail flavours prompt for serial numbers and expiry dates; cancelling adds nothing.
    void addItemPrompts() {
        TestSupport::FakeOrderPrompts prompts;
        const int serial = stockItem(), dated = stockItem(), plain = stockItem();
        exec(db(), s("update item set serialized='1' where itemid=?"), {serial});
        exec(db(), s("update item set hasexpdate='1' where itemid=?"), {dated});
        const int rv = NewVOrder(db(), ReceivingVoucher), ret = NewVOrder(db(), ReturnVoucher);
        const int po = NewVOrder(db(), PurchaseOrder);

        QCOMPARE(AddItem(db(), prompts, rv, serial, 1), 0); // cancelled
        QCOMPARE(prompts.asked, QStringList{s("serial:%1:3").arg(serial)});
        prompts.serial = s("SN-1");
        const int line = AddItem(db(), prompts, ret, serial, 3);
        QVERIFY(line > 0);
        QCOMPARE(prompts.asked.last(), s("serial:%1:13").arg(serial));
        const Line l = ReadLines(db(), ret).first();
        QCOMPARE(l.serial, s("SN-1"));
        QCOMPARE(l.qty, 1.0);
        QVERIFY(l.serialized);
        QVERIFY(l.name().endsWith(s(". Serial #: SN-1")));

        QCOMPARE(AddItem(db(), prompts, rv, dated, 1), 0);
        prompts.expiry = QDateTime(QDate(2027, 5, 1), QTime(0, 0));
        QVERIFY(AddItem(db(), prompts, rv, dated, 1) > 0);
        QCOMPARE(ReadLines(db(), rv).first().expDate.date(), QDate(2027, 5, 1));

        prompts.asked.clear();
        QVERIFY(AddItem(db(), prompts, po, serial, 1) > 0); // a purchase order asks nothing
        QVERIFY(AddItem(db(), prompts, rv, serial, 0) > 0); // nor the restaurant flavour
        QVERIFY(AddItem(db(), prompts, rv, plain, 1) > 0);
        QVERIFY(prompts.asked.isEmpty());
        QVERIFY(ReadLines(db(), rv).last().serial.isEmpty());
        QVERIFY(count(s("select count(*) from voitem where serialn = ''")) == 0);
    }

    // A closed receiving voucher adds its lines at the spread cost (subtotal 100, total 110: 5 -> 5.5),
    // once; a return voucher takes them out; deleting each closed document puts stock back.
    void closeAndDeletePost() {
        const int a = stockItem(), b = stockItem();
        const int rv = voucher(ReceivingVoucher, {{a, 10, 5}, {b, 5, 10}}, 0, 10);
        QCOMPARE(ReadVOrder(db(), rv).total, 110.0);
        QCOMPARE(CloseVOrder(db(), *m_engine, rv, nullptr, true), Outcome::Done);
        QCOMPARE(ReadVOrder(db(), rv).status, 1);
        QCOMPARE(onHand(a), 10.0);
        QCOMPARE(onHandValue(a), 55.0);
        QCOMPARE(count(s("select count(*) from invchange where changetypeid=3 and cost=5.5 and itemid=?"), {a}), 1);
        QCOMPARE(CloseVOrder(db(), *m_engine, rv, nullptr, true), Outcome::Nothing);
        QCOMPARE(movements(), 2);

        const int ret = voucher(ReturnVoucher, {{a, 4, 5}});
        QCOMPARE(CloseVOrder(db(), *m_engine, ret, nullptr, false), Outcome::Done);
        QCOMPARE(onHand(a), 6.0);
        QCOMPARE(count(s("select count(*) from invchange where changetypeid=13 and qty=-4")), 1);

        // An open voucher and a purchase order, closed or not, post nothing and reverse nothing.
        const int po = voucher(PurchaseOrder, {{a, 100, 1}});
        QCOMPARE(CloseVOrder(db(), *m_engine, po, nullptr, true), Outcome::Done);
        const int open = voucher(ReceivingVoucher, {{a, 100, 1}});
        QCOMPARE(DeleteVOrder(db(), *m_engine, open, true), Outcome::Done);
        QCOMPARE(DeleteVOrder(db(), *m_engine, po, true), Outcome::Done);
        QCOMPARE(movements(), 3);
        QCOMPARE(count(s("select count(*) from voitem where vorderid in (?, ?)"), {open, po}), 0);

        QCOMPARE(DeleteVOrder(db(), *m_engine, ret, false), Outcome::Done);
        QCOMPARE(onHand(a), 10.0);
        QCOMPARE(count(s("select count(*) from invchange where changetypeid=6 and qty=4")), 1);
        QCOMPARE(DeleteVOrder(db(), *m_engine, rv, true), Outcome::Done);
        QCOMPARE(onHand(a), 0.0);
        QCOMPARE(onHand(b), 0.0);
        QCOMPARE(count(s("select count(*) from invchange where changetypeid=10 and cost=5.5")), 1);
        QCOMPARE(count(s("select count(*) from vorder where vorderid=?"), {rv}), 0);
        QCOMPARE(DeleteVOrder(db(), *m_engine, rv, true), Outcome::Nothing);
    }

    // A failure on any line of Close or Delete leaves the document and the stock as they were; the
    // next Close posts each line once.
    void failureMidWayChangesNothing() {
        const int a = stockItem(), b = stockItem(), c = stockItem();
        const int rv = voucher(ReceivingVoucher, {{a, 1, 2}, {b, 2, 3}, {c, 3, 4}});
        Header edited = ReadVOrder(db(), rv);
        edited.notes = s("typed before Close");
        for (int failAt = 1; failAt <= 3; ++failAt) {
            FailingEngine failing(*m_engine, failAt);
            QString error;
            QCOMPARE(CloseVOrder(db(), failing, rv, &edited, true, &error), Outcome::Failed);
            QCOMPARE(error, s("connection lost"));
            QCOMPARE(ReadVOrder(db(), rv).status, 0);
            QCOMPARE(ReadVOrder(db(), rv).notes, QString());
            QCOMPARE(movements(), 0);
        }
        QCOMPARE(CloseVOrder(db(), *m_engine, rv, &edited, true), Outcome::Done);
        QCOMPARE(ReadVOrder(db(), rv).notes, s("typed before Close"));
        QCOMPARE(movements(), 3);
        QCOMPARE(onHand(b), 2.0);

        FailingEngine failing(*m_engine, 3);
        QString error;
        QCOMPARE(DeleteVOrder(db(), failing, rv, true, &error), Outcome::Failed);
        QVERIFY(!error.isEmpty());
        QCOMPARE(ReadVOrder(db(), rv).status, 1);
        QCOMPARE(ReadLines(db(), rv).size(), 3);
        QCOMPARE(movements(), 3);
        QCOMPARE(onHand(a), 1.0);
        QCOMPARE(onHand(c), 3.0);
    }

    // A copy is a new open document of its type, numbered there, with the source's vendor, figures and
    // lines but no serial numbers or dates; a closed one takes no lines.
    void copyAndClosedDocuments() {
        const int a = stockItem(), b = stockItem();
        const int vendor = Db::Sql::insertReturning(db(),
                                                    s("insert into vendor (fname, lname) values ('A', 'B') "
                                                      "returning vendorid"),
                                                    {}, s("VENDORID"))
                               .toInt();
        const int po = voucher(PurchaseOrder, {{a, 2, 3}}, 1, 2);
        InsertLine(db(), po, b, 1, 4, s("SN"), QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
        exec(db(), s("update vorder set vendorid=?, notes='n', status=1 where vorderid=?"), {vendor, po});
        QCOMPARE(InsertLine(db(), po, a, 1, 1), 0); // closed: no lines
        StoreHeader(db(), Header{}); // nothing to store
        const int copy = CopyVOrder(db(), po, ReceivingVoucher, 7);
        QVERIFY(copy > 0);
        const Header h = ReadVOrder(db(), copy);
        QCOMPARE(h.type, int(ReceivingVoucher));
        QCOMPARE(h.code, 1);
        QCOMPARE(h.status, 0);
        QCOMPARE(h.workerId, 7);
        QCOMPARE(h.vendorId, vendor);
        QCOMPARE(h.vendorName(), s("A B"));
        QCOMPARE(h.notes, s("n"));
        QCOMPARE(h.discount, 1.0);
        QCOMPARE(h.freight, 2.0);
        QCOMPARE(h.subtotal, 6.0);
        const QList<Line> lines = ReadLines(db(), copy);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].itemId, a);
        QCOMPARE(lines[1].cost, 4.0);
        QVERIFY(lines[1].serial.isEmpty());
        QVERIFY(!lines[1].expDate.isValid());
        QCOMPARE(ReadVOrder(db(), CopyVOrder(db(), copy, ReceivingVoucher, 1)).code, 2);
        QCOMPARE(CopyVOrder(db(), 987654, PurchaseOrder, 1), 0);
    }

    // The first line's four fields make every line code, name, quantity, cost; items are found by
    // name or code whatever the case, created only when asked; a bad line adds nothing at all.
    void importAllOrNothing() {
        const int known = stockItem(s("Flour"), s("F1"));
        const int id = NewVOrder(db(), ReceivingVoucher);
        const QString four = s("F1;whatever;2;1.5\n\nx9;\"Sugar; white\";3;2\n;FLOUR ;1;1\n");
        ImportResult r = ImportLines(db(), id, four, QLatin1Char(';'), false);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.imported, 2); // Sugar is skipped
        QList<Line> lines = ReadLines(db(), id);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].itemId, known);
        QCOMPARE(lines[0].qty, 2.0);
        QCOMPARE(lines[0].cost, 1.5);
        QCOMPARE(lines[1].itemId, known);

        r = ImportLines(db(), id, four, QLatin1Char(';'), true);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.imported, 3);
        QCOMPARE(count(s("select count(*) from item where name='Sugar; white' and code='x9' and applytax5 is not "
                         "null")),
                 1);
        QCOMPARE(ImportedMessage(3), s("Successfully imported 3 records"));

        // Three fields: name, quantity, cost. Line 3 has no number: nothing of the file is kept.
        const int before = ReadLines(db(), id).size();
        const int items = count(s("select count(*) from item"));
        r = ImportLines(db(), id, s("flour,1,1\nNew thing,2,2\nflour,1-2,1\n"), QLatin1Char(','), true);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.startsWith(s("Line 3: ")), qPrintable(r.error));
        QCOMPARE(ReadLines(db(), id).size(), before);
        QCOMPARE(count(s("select count(*) from item")), items);
        // A failure of the database half-way (a code too long for its column) keeps nothing either.
        r = ImportLines(db(), id, s("c1\tflour\t1\t1\nc2\tNew thing\t2\t2\nc12345678901234567890123\tOther\t1\t1\n"),
                        QLatin1Char('\t'), true);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.startsWith(s("Line 3: ")), qPrintable(r.error));
        QCOMPARE(ReadLines(db(), id).size(), before);
        QCOMPARE(count(s("select count(*) from item")), items);
        r = ImportLines(db(), id, s("flour,1,\"1\n"), QLatin1Char(','), true);
        QVERIFY(r.error.startsWith(s("Line 1: ")));

        // From a file (UTF-8), and a file that cannot be read names itself and adds nothing.
        QTemporaryDir dir;
        QFile file(dir.filePath(s("lines.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QString(s("Crème fraîche\t2\t3.25\r\n")).toUtf8());
        file.close();
        r = ImportFile(db(), id, file.fileName(), QLatin1Char('\t'), true);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(ReadLines(db(), id).last().itemName, s("Crème fraîche"));
        QCOMPARE(ReadLines(db(), id).last().cost, 3.25);
        r = ImportFile(db(), id, dir.filePath(s("missing.csv")), QLatin1Char(','), true);
        QVERIFY(!r.ok);
        QVERIFY(r.error.contains(s("missing.csv")));
        const int withFile = ReadLines(db(), id).size();
        QCOMPARE(withFile, before + 1);

        exec(db(), s("update vorder set status=1 where vorderid=?"), {id});
        QVERIFY(!ImportLines(db(), id, s("flour,1,1\n"), QLatin1Char(','), true).ok);
        QCOMPARE(ReadLines(db(), id).size(), withFile);
    }
};

QTEST_GUILESS_MAIN(TestVOrderDoc)
#include "tst_vorderdoc.moc"
