// The printable reports on hostesses, shifts, serving times, the worker log, clients and cash payments,
// each run through the report centre's printable run over the shop day of BusinessDay with hostesses and
// commissions on lines, client types, shifts, worker-log events, a cash tips payment and change given,
// its CSV export compared with a golden file whose figures were summed by hand. Also: worker hours over a
// period clause in upper case, the worker-log filters fed with text that is not a list of numbers, and
// the master/detail reports taking their period and location into the detail rows.

#include "reports/ReportRegistry.h"
#include "reports/SqlFragments.h"
#include "reports/centre/ReportPeriod.h"
#include "reports/centre/ReportRun.h"
#include "reports/printable/sales/SalesReports.h"
#include "reports/printable/sales/StaffReports.h"

#include "core/db/Sql.h"
#include "PrintableRuns.h"
#include "support/BusinessDay.h"
#include "support/TestDb.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using TestSupport::BusinessDay;

namespace {

const QList<int> kIds = {16, 20, 23, 32, 37, 38, 50, 52, 54, 55, 63, 74};

} // namespace

class TestPrintableStaff : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reports_data();
    void reports();
    void workerHoursOverShiftStartsInAnyCase();
    void registeredIdsAreAvailable();

private:
    void exec(const char* sql, const Db::Params& params = {}) {
        Db::Sql::exec(m_copy->db(), QString::fromLatin1(sql), params);
    }
    int insert(const char* sql, const Db::Params& params = {}) {
        return Db::Sql::value(m_copy->db(), QString::fromLatin1(sql), params).toInt();
    }

    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    std::unique_ptr<BusinessDay> m_day;
    int m_hall = 0; // the sales location of the Front till
};

void TestPrintableStaff::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    m_copy = std::make_unique<TestSupport::TemplateCopy>();
    QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
    m_day = std::make_unique<BusinessDay>(m_copy->db());
    m_day->Build();
    const BusinessDay& d = *m_day;
    const auto at = [](int h, int m) { return BusinessDay::At(h, m); };

    // Sales locations: Front in the hall, Bar in the bar room.
    m_hall = insert("insert into salesloc (name) values ('Hall') returning saleslocid");
    const int barRoom = insert("insert into salesloc (name) values ('Bar Room') returning saleslocid");
    exec("update workstation set saleslocid = ? where workstationid = ?", {m_hall, d.front});
    exec("update workstation set saleslocid = ? where workstationid = ?", {barRoom, d.bar});

    // Hostesses: Maria on the burgers of #1 (2) and #5 (1), 0.25 a burger at 5 %, and on the colas of #5 (2)
    // without commission; the cashier on the soups of #3 (2), 0.40 a soup at 10 %.
    exec("update menuitem set hostessid = ?, comamount = 0.25, comrate = 5 where orderid in (?, ?) and itemid = "
         "(select itemid from item where name = 'Burger')",
         {d.barman, d.order1, d.order5});
    exec("update menuitem set hostessid = ? where orderid = ? and itemid = (select itemid from item where name = "
         "'Cola')",
         {d.barman, d.order5});
    exec("update menuitem set hostessid = ?, comamount = 0.40, comrate = 10 where orderid = ?", {d.cashier, d.order3});

    // Serving times (edate is sdate + 30 minutes): #2 46 minutes, #5 40, the others 30. Workers: the cashier
    // #1 and #2, Maria #3 to #5; waitresses: Maria #1 and #2, the cashier #3 to #5.
    exec("update sorder set sdate = ? where orderid = ?", {at(9, 49), d.order2});
    exec("update sorder set sdate = ? where orderid = ?", {at(13, 50), d.order5});
    exec("update sorder set waitressid = ? where orderid in (?, ?)", {d.barman, d.order1, d.order2});
    exec("update sorder set waitressid = ? where orderid in (?, ?, ?)", {d.cashier, d.order3, d.order4, d.order5});

    // Client types: Ann is Regular (#1, #5), Bob is VIP (#3), nobody is Staff. The next day Ann buys again.
    const int regular = insert("insert into clienttype (name, calccom) values ('Regular', '0') returning clienttypeid");
    const int vip = insert("insert into clienttype (name, calccom) values ('VIP', '0') returning clienttypeid");
    exec("insert into clienttype (name, calccom) values ('Staff', '0')");
    const int bob = insert("insert into client (fname, lname, clienttypeid) values ('Bob', 'Buyer', ?) returning "
                           "clientid",
                           {vip});
    exec("update client set clienttypeid = ? where clientid = ?", {regular, d.client});
    exec("update sorder set clientid = ?, clienttypeid = ? where orderid in (?, ?)",
         {d.client, regular, d.order1, d.order5});
    exec("update sorder set clientid = ?, clienttypeid = ? where orderid = ?", {bob, vip, d.order3});
    exec("insert into sorder (orderno, partscount, status, subtotal, total, clientid, workstationid, workerid, sdate, "
         "edate) values (6, 1, 1, 3.00, 3.00, ?, ?, ?, ?, ?)",
         {d.client, d.front, d.cashier, at(10, 0).addDays(1), at(10, 20).addDays(1)});

    // Cash: #5 paid 10.00 with 1.09 change; a tip of 0.50 in cash on #4; no change elsewhere.
    exec("update orderpmnt set change = 0 where change is null");
    exec("update orderpmnt set paid = 10.00, change = 1.09 where orderid = ?", {d.order5});
    exec("insert into orderpmnt (orderid, paidforid, payoptionid, net, paid, change, status, workstationid, "
         "workerid, edate) values (?, 1, ?, 0.50, 0.50, 0, 1, ?, ?, ?)",
         {d.order4, d.cash, d.bar, d.barman, at(13, 2)});

    // Shifts: Maria 90 and 41 minutes; the cashier 8 hours and one still open; the day before, 2 hours.
    const auto shift = [&](int worker, const QDateTime& from, const QVariant& to) {
        exec("insert into wshift (workerid, workstationid, sdate, edate) values (?, ?, ?, ?)",
             {worker, d.front, from, to});
    };
    shift(d.barman, at(8, 0), at(9, 30));
    shift(d.barman, at(12, 0), at(12, 41));
    shift(d.cashier, at(7, 0), at(15, 0));
    shift(d.cashier, at(15, 0), QVariant(QMetaType(QMetaType::QDateTime)));
    shift(d.cashier, at(8, 0).addDays(-1), at(10, 0).addDays(-1));

    // The worker log: events 3 and 5 of the cashier at the Front, 7 and 1 of Maria at the Bar; one the day before.
    const auto log = [&](const QDateTime& when, int worker, int ws, int event, const char* msg) {
        exec("insert into workerlog (sdate, msg, eventtype, workerid, workstationid) values (?, ?, ?, ?, ?)",
             {when, QString::fromLatin1(msg), event, worker, ws});
    };
    log(at(9, 0), d.cashier, d.front, 3, "Logged in");
    log(at(9, 5), d.barman, d.bar, 7, "Opened the drawer");
    log(at(9, 10), d.barman, d.bar, 1, "Changed a price");
    log(at(9, 20), d.cashier, d.front, 5, "Voided a line");
    log(at(10, 0).addDays(-1), d.cashier, d.front, 3, "Logged in");

    Reports::RegisterSalesReports();
}

void TestPrintableStaff::reports_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("hall"); // only the Hall's sales
    QTest::addColumn<int>("days"); // -1: a period without sales
    QTest::addColumn<int>("worker"); // 74: 1 Maria
    QTest::addColumn<QString>("events"); // 74
    QTest::addColumn<QString>("golden");
    for (int id : kIds)
        QTest::addRow("%d", id) << id << false << 1 << 0 << QString() << QStringLiteral("%1.csv").arg(id);
    QTest::addRow("16 in the hall") << 16 << true << 1 << 0 << QString() << QStringLiteral("16-hall.csv");
    QTest::addRow("16 empty period") << 16 << false << -1 << 0 << QString() << QStringLiteral("16-empty.csv");
    QTest::addRow("20 empty period") << 20 << false << -1 << 0 << QString() << QStringLiteral("20-empty.csv");
    QTest::addRow("23 in the hall") << 23 << true << 1 << 0 << QString() << QStringLiteral("23-hall.csv");
    QTest::addRow("32 in the hall") << 32 << true << 1 << 0 << QString() << QStringLiteral("32-hall.csv");
    QTest::addRow("37 in the hall") << 37 << true << 1 << 0 << QString() << QStringLiteral("37-hall.csv");
    QTest::addRow("54 empty period") << 54 << false << -1 << 0 << QString() << QStringLiteral("54-empty.csv");
    QTest::addRow("55 in the hall") << 55 << true << 1 << 0 << QString() << QStringLiteral("55-hall.csv");
    QTest::addRow("55 empty period") << 55 << false << -1 << 0 << QString() << QStringLiteral("55-empty.csv");
    QTest::addRow("63 two days") << 63 << false << 2 << 0 << QString() << QStringLiteral("63-days.csv");
    QTest::addRow("74 events typed") << 74 << false << 1 << 0 << QStringLiteral("3, 7,x;1 or 1=1")
                                     << QStringLiteral("74-events.csv");
    QTest::addRow("74 Maria") << 74 << false << 1 << 1 << QString() << QStringLiteral("74-maria.csv");
    QTest::addRow("74 in the hall") << 74 << true << 1 << 0 << QString() << QStringLiteral("74-hall.csv");
}

void TestPrintableStaff::reports() {
    QFETCH(int, id);
    QFETCH(bool, hall);
    QFETCH(int, days);
    QFETCH(int, worker);
    QFETCH(QString, events);
    QFETCH(QString, golden);
    const QDate from = days < 0 ? BusinessDay::Day().addYears(-1) : BusinessDay::Day();
    Reports::RunRequest r = PrintableRuns::Request(id, from, from.addDays(std::max(days, 1) - 1));
    r.context.salesLocId = hall ? m_hall : 0;
    r.context.workerId = worker == 1 ? m_day->barman : 0;
    r.context.events = events;
    Reports::PrintableRun run(m_copy->db(), r);
    const QString actual = PrintableRuns::CsvOf(run);

    PrintableRuns::CompareWithGolden(actual, golden);
}

// Worker hours filter on the shift start wherever the period clause names the order date, in any case;
// the open shift and the day before stay out.
void TestPrintableStaff::workerHoursOverShiftStartsInAnyCase() {
    Reports::ReportPeriod period;
    period.choice = Reports::ReportPeriod::Between;
    period.fromDate = period.toDate = BusinessDay::Day();
    for (const QString& column : {QStringLiteral("SORDER.EDATE"), QStringLiteral("sorder.edate")}) {
        Reports::ReportRunContext c;
        c.where = period.Where(column);
        const QString sql = Reports::PrintableSales::WorkerHoursSql(c);
        QVERIFY2(!sql.contains(QStringLiteral("sorder"), Qt::CaseInsensitive), qPrintable(sql));
        QSqlQuery q(m_copy->db().handle());
        QVERIFY(q.prepare(sql));
        for (const QString& name : {QStringLiteral("periodfrom"), QStringLiteral("periodto")})
            q.bindValue(QLatin1Char(':') + name, period.Param(name, 20));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char(' ') + q.value(2).toString();
        QCOMPARE(rows, (QStringList{"Admin Admin 1", "Maria Lopez 2"}));
    }
}

// Each id of this family runs.
void TestPrintableStaff::registeredIdsAreAvailable() {
    for (int id : kIds) {
        Reports::PrintableRun run(m_copy->db(), PrintableRuns::Request(id, BusinessDay::Day(), BusinessDay::Day()));
        QVERIFY2(run.Prepare(), qPrintable(QString::number(id) + QLatin1Char(' ') + run.error()));
    }
}

QTEST_MAIN(TestPrintableStaff)
#include "tst_printablestaff.moc"
