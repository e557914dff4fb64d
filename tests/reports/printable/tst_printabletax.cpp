// The printable tax reports, the order journal and the tips reports run through the report centre's printable run over the
// shop day of BusinessDay, with tax 2 on two orders, tax 3 on one, a table, an order discount and a
// second day, their CSV exports compared with golden files whose figures were summed by hand; which tax
// lines print and where.

#include "reports/ReportRegistry.h"
#include "reports/centre/ReportPeriod.h"
#include "reports/centre/ReportRun.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportExport.h"
#include "reports/printable/sales/SalesReports.h"
#include "reports/xzout/XZOutBuilder.h"

#include "core/db/Sql.h"
#include "core/db/StatementPlan.h"
#include "reports/centre/ReportCentre.h"
#include "core/state/Settings.h"
#include "PrintableRuns.h"
#include "support/BusinessDay.h"
#include "support/TestDb.h"

#include <QFile>
#include <QLocale>
#include <QtTest>

#include <memory>

using Reports::ReportPeriod;
using TestSupport::BusinessDay;

namespace {

const QList<int> kIds = {11, 12, 13, 19, 39, 53};

// Taxes 1 to 6 enabled as given, named "VAT", "City tax", "Eco tax", "Tax 4".. .
void enableTaxes(std::initializer_list<int> on) {
    POSUtils::ProgramSettings& s = POSUtils::EditSettings();
    static const char* const names[] = {"VAT", "City tax", "Eco tax", "Tax 4", "Tax 5", "Tax 6"};
    for (int n = 1; n <= 6; ++n) {
        s.TaxName[n - 1] = QString::fromLatin1(names[n - 1]);
        s.CalcTax[n - 1] = std::find(on.begin(), on.end(), n) != on.end();
    }
}

} // namespace

class TestPrintableTax : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reports_data();
    void reports();
    void disabledTaxLinesCloseUp();
    void tipsNameFromSettings();
    void figuresEqualTheXOut();
    void paymentNamesByTheOrderIndex();
    void registeredIdsAreAvailable();

private:
    static Reports::RunRequest request(int id, const QDate& from, const QDate& to) {
        return PrintableRuns::Request(id, from, to);
    }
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

void TestPrintableTax::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    m_copy = std::make_unique<TestSupport::TemplateCopy>();
    QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
    m_day = std::make_unique<BusinessDay>(m_copy->db());
    m_day->Build();
    const BusinessDay& d = *m_day;
    // Tax 1 as BusinessDay gives it: 1.25 - 0.20 + 0.40 + 0 + 0.81 = 2.26 on 12.50 - 2.00 + 4.00 + 0 +
    // 8.10 = 22.60. Tax 2 of 5 % on #1 (0.63 on 12.50) and #5 (0.41 on 8.10): 1.04 on 20.60. Tax 3 on the
    // divided #3: 0.20 on 4.00.
    exec("update sorder set tax2 = 0.63, taxabletotal2 = 12.50 where orderid = ?", {d.order1});
    exec("update sorder set tax2 = 0.41, taxabletotal2 = 8.10 where orderid = ?", {d.order5});
    exec("update sorder set tax3 = 0.20, taxabletotal3 = 4.00 where orderid = ?", {d.order3});
    // The next day: one order of 10.00 with tax 1 1.00 and tax 2 0.50 at the Front till.
    exec("insert into sorder (orderno, partscount, status, subtotal, discount, tax, tax2, tax3, tax4, tax5, tax6, "
         "tips, total, taxabletotal, taxabletotal2, taxabletotal3, taxabletotal4, taxabletotal5, taxabletotal6, "
         "workstationid, workerid, sdate, edate) values (6, 1, 1, 10.00, 0, 1.00, 0.50, 0, 0, 0, 0, 0, 11.50, "
         "10.00, 10.00, 0, 0, 0, 0, ?, ?, ?, ?)",
         {d.front, d.cashier, BusinessDay::At(11, 0).addDays(1), BusinessDay::At(11, 30).addDays(1)});
    // For the journal: #1 at table T1; the 10 % discount of #5 (0.50 on the burger, 0.40 on the colas).
    const int t1 = insert("insert into rtable (code) values ('T1') returning tableid");
    exec("update sorder set tableid = ? where orderid = ?", {t1, d.order1});
    exec("update sorder set disc_perc = 10 where orderid = ?", {d.order5});
    // Tips: #1 (the cashier, Maria as waitress) 1.25 at 10 %; #3 (Maria) 0.20 at 5 %.
    exec("update sorder set tips_perc = 10, waitressid = ? where orderid = ?", {d.barman, d.order1});
    exec("update sorder set tips_perc = 5, tips = 0.20 where orderid = ?", {d.order3});
    m_hall = insert("insert into salesloc (name) values ('Hall') returning saleslocid");
    exec("update workstation set saleslocid = ? where workstationid = ?", {m_hall, d.front});
    POSUtils::EditSettings().CurrencySign = QStringLiteral("$");
    POSUtils::EditSettings().CurrencyAlign = 1;
    Reports::RegisterSalesReports();
}

void TestPrintableTax::reports_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QList<int>>("taxes"); // enabled
    QTest::addColumn<bool>("hall"); // only the Hall's sales
    QTest::addColumn<int>("days"); // -1: a period without sales
    QTest::addColumn<QString>("golden");
    const QList<int> oneTwo{1, 2}, oneThree{1, 3};
    QTest::addRow("11") << 11 << oneTwo << false << 1 << QStringLiteral("11.csv");
    QTest::addRow("11 taxes 1 and 3") << 11 << oneThree << false << 1 << QStringLiteral("11-tax13.csv");
    QTest::addRow("11 in the hall") << 11 << oneTwo << true << 1 << QStringLiteral("11-hall.csv");
    QTest::addRow("11 empty period") << 11 << oneTwo << false << -1 << QStringLiteral("11-empty.csv");
    QTest::addRow("53 two days") << 53 << oneTwo << false << 2 << QStringLiteral("53.csv");
    QTest::addRow("53 taxes 1 and 3") << 53 << oneThree << false << 2 << QStringLiteral("53-tax13.csv");
    QTest::addRow("53 in the hall") << 53 << oneTwo << true << 2 << QStringLiteral("53-hall.csv");
    QTest::addRow("13") << 13 << oneTwo << false << 1 << QStringLiteral("13.csv");
    QTest::addRow("13 in the hall: all the same") << 13 << oneTwo << true << 1 << QStringLiteral("13.csv");
    QTest::addRow("13 empty period") << 13 << oneTwo << false << -1 << QStringLiteral("13-empty.csv");
    QTest::addRow("12") << 12 << oneTwo << false << 1 << QStringLiteral("12.csv");
    QTest::addRow("12 in the hall") << 12 << oneTwo << true << 1 << QStringLiteral("12-hall.csv");
    QTest::addRow("12 empty period") << 12 << oneTwo << false << -1 << QStringLiteral("12-empty.csv");
    QTest::addRow("19") << 19 << oneTwo << false << 1 << QStringLiteral("19.csv");
    QTest::addRow("19 in the hall") << 19 << oneTwo << true << 1 << QStringLiteral("19-hall.csv");
    QTest::addRow("39") << 39 << oneTwo << false << 1 << QStringLiteral("39.csv");
    QTest::addRow("39 empty period") << 39 << oneTwo << false << -1 << QStringLiteral("39-empty.csv");
    QTest::addRow("53 empty period") << 53 << oneTwo << false << -1 << QStringLiteral("53-empty.csv");
}

void TestPrintableTax::reports() {
    QFETCH(int, id);
    QFETCH(QList<int>, taxes);
    QFETCH(bool, hall);
    QFETCH(int, days);
    QFETCH(QString, golden);
    POSUtils::ProgramSettings& s = POSUtils::EditSettings();
    enableTaxes({});
    for (int n : taxes)
        s.CalcTax[n - 1] = true;
    const QDate from = days < 0 ? BusinessDay::Day().addYears(-1) : BusinessDay::Day();
    Reports::RunRequest r = request(id, from, from.addDays(std::max(days, 1) - 1));
    r.context.salesLocId = hall ? m_hall : 0;
    Reports::PrintableRun run(m_copy->db(), r);
    const QString actual = PrintableRuns::CsvOf(run);

    PrintableRuns::CompareWithGolden(actual, golden);
}

// With taxes 1 and 3 only, tax 3's line prints directly below tax 1's and the band is two lines high;
// tax 2's line is not printed at all.
void TestPrintableTax::disabledTaxLinesCloseUp() {
    enableTaxes({1, 3});
    for (int id : {11, 53}) {
        Reports::PrintableRun run(m_copy->db(), request(id, BusinessDay::Day(), BusinessDay::Day()));
        QVERIFY2(run.Build(), qPrintable(run.error()));
        QVERIFY(run.report().Prepare());
        const ReportEngine::PreparedReport& p = run.report().Prepared();
        bool found = false;
        for (int b = 0; b < p.pages[0].bands.size(); ++b) {
            const ReportEngine::Band& band = p.layout->bands[p.pages[0].bands[b].band];
            if (band.kind != ReportEngine::BandKind::MasterData)
                continue;
            auto index = [&band](const QString& name) {
                for (int i = 0; i < int(band.objects.size()); ++i)
                    if (band.objects[i].name == name)
                        return i;
                return -1;
            };
            const int tax1 = index(QStringLiteral("mmoTax1")), tax3 = index(QStringLiteral("lblTax3"));
            QVERIFY(tax1 >= 0 && tax3 >= 0);
            const QRectF r1 = ReportEngine::ObjectRect(p, 0, b, tax1), r3 = ReportEngine::ObjectRect(p, 0, b, tax3);
            QCOMPARE(r3.top(), r1.bottom());
            QVERIFY(!band.objects[index(QStringLiteral("mmoTaxable2"))].visible);
            QVERIFY(!band.objects[index(QStringLiteral("lblTax2"))].visible);
            found = true;
            break;
        }
        QVERIFY2(found, "no data band printed");
    }
}

// Collected tips print under the tips name of the settings.
void TestPrintableTax::tipsNameFromSettings() {
    POSUtils::EditSettings().TipsName = QStringLiteral("Gratuity");
    Reports::PrintableRun run(m_copy->db(), request(12, BusinessDay::Day(), BusinessDay::Day()));
    const QString csv = PrintableRuns::CsvOf(run);
    POSUtils::EditSettings().TipsName = QStringLiteral("Service charge");
    QCOMPARE(csv, QStringLiteral("Gratuity;$ 1.45\n"));
}

// The collected tax and taxable sums of report 11 are those the X-out status prints for the same orders:
// every order not yet reconciled, over both days, with taxes 1, 2 and 3.
void TestPrintableTax::figuresEqualTheXOut() {
    enableTaxes({1, 2, 3});
    XZOutReports::XZOutSettings s;
    for (int n = 0; n < 3; ++n)
        s.calcTax[size_t(n)] = true;
    s.till = {QStringLiteral("workstationid"), m_day->front};
    s.workstationId = m_day->front;
    s.workerId = m_day->cashier;
    s.today = BusinessDay::Day().addDays(1);
    XZOutReports::XZOutInput in;
    in.kind = XZOutReports::rkXOutStatus;
    in.hasTemplate = true;
    in.templateText =
        QStringLiteral("<taxtotal>;<taxabletotal>\n<taxtotal2>;<taxabletotal2>\n<taxtotal3>;<taxabletotal3>");
    const XZOutReports::XZOutResult x = XZOutReports::XZOutBuilder(m_copy->db(), s).Build(in);

    Reports::RunRequest r = request(11, BusinessDay::Day(), BusinessDay::Day().addDays(1));
    Reports::PrintableRun run(m_copy->db(), r);
    QStringList lines = PrintableRuns::CsvOf(run).split(QLatin1Char('\n'));
    lines = lines.mid(1, 3); // the three tax lines under the headings
    for (QString& line : lines)
        line = line.section(QLatin1Char(';'), 1).remove(QStringLiteral("$ "));
    QCOMPARE(lines.join(QLatin1Char('\n')), x.text.trimmed());
    // Tax 1 2.26 + 1.00 on 22.60 + 10.00, tax 2 1.04 + 0.50 on 20.60 + 10.00, tax 3 0.20 on 4.00.
    QCOMPARE(lines, (QStringList{"3.26;32.60", "1.54;30.60", "0.20;4.00"}));
}

// The journal's payment names of one order are found through the payments' order index, not by walking
// the key index of every payment (some hundred times slower on a shop's ten years).
void TestPrintableTax::paymentNamesByTheOrderIndex() {
    QString sql = Reports::OrderPaymentNamesSql();
    sql.replace(QStringLiteral(":orderid"), QStringLiteral("?"));
    const QString plan = Db::StatementPlan(m_copy->db(), sql);
    QVERIFY2(plan.contains(QStringLiteral("ORDERPMNT INDEX (XI_ORDERPMNT_1)")), qPrintable(plan));
    QVERIFY2(!plan.contains(QStringLiteral("ORDER PK_ORDERPMNT")), qPrintable(plan));
    QCOMPARE(Reports::OrderPaymentNames(m_copy->db(), m_day->order1), QStringLiteral("Cash,Card"));
}

// Each id of this family runs.
void TestPrintableTax::registeredIdsAreAvailable() {
    for (int id : kIds) {
        Reports::PrintableRun run(m_copy->db(), request(id, BusinessDay::Day(), BusinessDay::Day()));
        QVERIFY2(run.Prepare(), qPrintable(QString::number(id) + QLatin1Char(' ') + run.error()));
    }
}

QTEST_MAIN(TestPrintableTax)
#include "tst_printabletax.moc"
