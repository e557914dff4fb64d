// The hotel's printable reports over room charges posted on one day (and one five days later, outside
// the period): sales by room and by room type, and the collected taxes with only the enabled taxes'
// lines, closed up, and the grand total of all six; CSV exports compared with golden files summed by
// hand.

#include "reports/ReportRegistry.h"
#include "reports/centre/ReportRun.h"
#include "reports/engine/Report.h"
#include "reports/printable/hotel/HotelReports.h"

#include "core/db/Sql.h"
#include "core/state/Settings.h"
#include "PrintableRuns.h"
#include "support/TestDb.h"

#include <QtTest>

namespace {

// Every charge is posted on this day or five days later, always at 11:00.
const QDate kDay(2026, 3, 14);

// Names all six taxes and enables only the listed numbers, counted from 1; an empty list turns
// every tax off.
void enableTaxes(std::initializer_list<int> on) {
    POSUtils::ProgramSettings& s = POSUtils::EditSettings();
    static const char* const names[] = {"VAT", "City tax", "Eco tax", "Tax 4", "Tax 5", "Tax 6"};
    for (int n = 1; n <= 6; ++n) {
        s.TaxName[n - 1] = QString::fromLatin1(names[n - 1]);
        s.CalcTax[n - 1] = std::find(on.begin(), on.end(), n) != on.end();
    }
}

} // namespace

class TestPrintableHotel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reports_data();
    void reports();
    void registeredIdsAreAvailable();

private:
    // Returns the first column of the query's first row as an int, which is the id for the
    // "returning" inserts used here.
    int insert(const char* sql, const Db::Params& params) {
        return Db::Sql::value(m_copy.db(), QString::fromLatin1(sql), params).toInt();
    }
    // Posts a charge at 11:00 on kDay plus day, for a stay that began one day earlier, with taxes
    // 4 to 6 at zero; for example 80 + 8 + 4 + 0 gives a total of 92.
    void charge(int room, int day, double subtotal, double tax1, double tax2, double tax3) {
        const QDateTime posted(kDay.addDays(day), QTime(11, 0));
        insert("insert into roomcharge (roomid, sdate, fromdate, todate, subtotal, tax1, tax2, tax3, tax4, tax5, tax6, "
               "total) values (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?) returning roomchargeid",
               {room, posted, posted.addDays(-1), posted, subtotal, tax1, tax2, tax3, subtotal + tax1 + tax2 + tax3});
    }

    TestSupport::TemplateCopy m_copy;
};

void TestPrintableHotel::initTestCase() {
    // A fixed UK locale keeps the number and date text of the exports matching the golden files.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QVERIFY2(m_copy.ok(), qPrintable(m_copy.error()));
    const int dbl = insert("insert into roomtype (name, priceday, rcperiodid, applytax1, applytax2, applytax3, "
                           "applytax4, applytax5, applytax6) values ('Double', 100, 1, '1', '1', '1', '1', '1', '1') "
                           "returning roomtypeid",
                           {});
    const int suite = insert("insert into roomtype (name, priceday, rcperiodid, applytax1, applytax2, applytax3, "
                             "applytax4, applytax5, applytax6) values ('Suite', 200, 1, '1', '1', '1', '1', '1', '1') "
                             "returning roomtypeid",
                             {});
    const int r101 = insert("insert into room (code, roomtypeid) values ('101', ?) returning roomid", {dbl});
    const int r102 = insert("insert into room (code, roomtypeid) values ('102', ?) returning roomid", {dbl});
    const int r201 = insert("insert into room (code, roomtypeid) values ('201', ?) returning roomid", {suite});
    // Room 103 gets no charges at all.
    insert("insert into room (code, roomtypeid) values ('103', ?) returning roomid", {dbl});
    // On kDay the subtotals are 100 + 100 + 80 + 200 = 480, with tax 1 = 48, tax 2 = 4, tax 3 = 10
    // and a total of 542. The charge five days later falls only in the six-day period.
    charge(r101, 0, 100, 10, 0, 0);
    charge(r101, 0, 100, 10, 0, 0);
    charge(r102, 0, 80, 8, 4, 0);
    charge(r201, 0, 200, 20, 0, 10);
    charge(r101, 5, 50, 5, 0, 0);
    POSUtils::EditSettings().CurrencySign = QStringLiteral("$");
    POSUtils::EditSettings().CurrencyAlign = 1;
    Reports::RegisterHotelReports();
}

void TestPrintableHotel::reports_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QList<int>>("taxes");
    // Number of days from kDay; 6 reaches kDay + 5 and so takes in the later charge.
    QTest::addColumn<int>("days"); // -1: a period without charges
    QTest::addColumn<QString>("golden");
    const QList<int> oneTwo{1, 2}, oneThree{1, 3};
    QTest::addRow("43") << 43 << oneTwo << 1 << QStringLiteral("43.csv");
    QTest::addRow("43 six days") << 43 << oneTwo << 6 << QStringLiteral("43-six.csv");
    QTest::addRow("43 empty period") << 43 << oneTwo << -1 << QStringLiteral("43-empty.csv");
    QTest::addRow("44") << 44 << oneTwo << 1 << QStringLiteral("44.csv");
    QTest::addRow("75") << 75 << oneTwo << 1 << QStringLiteral("75.csv");
    QTest::addRow("75 taxes 1 and 3") << 75 << oneThree << 1 << QStringLiteral("75-tax13.csv");
    QTest::addRow("75 empty period") << 75 << oneTwo << -1 << QStringLiteral("75-empty.csv");
}

void TestPrintableHotel::reports() {
    QFETCH(int, id);
    QFETCH(QList<int>, taxes);
    QFETCH(int, days);
    QFETCH(QString, golden);
    // Every row first resets all taxes, so its enabled set does not depend on the rows run before
    // it.
    enableTaxes({});
    for (int n : taxes)
        POSUtils::EditSettings().CalcTax[n - 1] = true;
    // An empty period starts a year before kDay, when nothing was posted.
    const QDate from = days < 0 ? kDay.addYears(-1) : kDay;
    // The period ends max(days, 1) - 1 days after from: 1 gives from itself, 6 gives from + 5, and
    // -1 is clamped to 1, giving a single day a year earlier.
    Reports::PrintableRun run(m_copy.db(), PrintableRuns::Request(id, from, from.addDays(std::max(days, 1) - 1)));
    PrintableRuns::CompareWithGolden(PrintableRuns::CsvOf(run), golden);
}

void TestPrintableHotel::registeredIdsAreAvailable() {
    // Each hotel report id has to prepare over kDay; a failure names the id along with the run's
    // error.
    for (int id : {43, 44, 75}) {
        Reports::PrintableRun run(m_copy.db(), PrintableRuns::Request(id, kDay, kDay));
        QVERIFY2(run.Prepare(), qPrintable(QString::number(id) + QLatin1Char(' ') + run.error()));
    }
}

QTEST_MAIN(TestPrintableHotel)
#include "tst_printablehotel.moc"
