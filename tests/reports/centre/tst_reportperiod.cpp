// The report period without a database: period texts, starts and parameters of each choice, the
// WHERE text's fixed parts, and the id lists that go into SQL rebuilt from integers only.

#include "reports/SqlFragments.h"
#include "reports/centre/ReportCentre.h"
#include "reports/centre/ReportPeriod.h"
#include "core/text/ShortDate.h"

#include <QLocale>
#include <QtTest>

using Reports::ReportPeriod;

// QTEST_GUILESS_MAIN at the end of the file runs each slot without any widgets.
class TestReportPeriod : public QObject {
    Q_OBJECT
private slots:
    void texts();
    void startsAndParams();
    void whereAlwaysExcludesEmptyDates();
    void invalidBetween();
    void idListsFromIntegersOnly();
    void filterVisibility();
};

namespace {
// Fixes now at noon of the given day and sets a Between range of March 2026, so every choice
// shares the same from and to dates.
ReportPeriod trpPeriod(ReportPeriod::Choice choice, const QDate& today) {
    ReportPeriod p;
    p.choice = choice;
    p.now = QDateTime(today, QTime(12, 0));
    p.fromDate = QDate(2026, 3, 1);
    p.toDate = QDate(2026, 3, 31);
    return p;
}
// Expected texts format dates the same way the period does.
QString trpDate(const QDate& d) { return DateText::ShortDate(d); }
} // namespace

void TestReportPeriod::texts() {
    const QDate today(2026, 12, 13);
    ReportPeriod p = trpPeriod(ReportPeriod::AllDates, today);
    QCOMPARE(p.Text(), QStringLiteral("Period: All Dates"));
    p.choice = ReportPeriod::Between;
    QCOMPARE(p.Text(), QStringLiteral("Period: between ") + trpDate(p.fromDate) + QStringLiteral(" 00:00:00 and ") +
                           trpDate(p.toDate) + QStringLiteral(" 23:59:59"));
    // With from and to on the same day, the Between text turns into "for date:".
    p.toDate = p.fromDate; // the same day: "for date:"
    QCOMPARE(p.Text(), QStringLiteral("for date: ") + trpDate(p.fromDate));
    p.choice = ReportPeriod::ForLast;
    p.last = 2;
    p.lastUnit = ReportPeriod::Quarter;
    QCOMPARE(p.Text(), QStringLiteral("Period: for last 2 Quarters"));
    p.choice = ReportPeriod::This;
    p.thisUnit = ReportPeriod::Week;
    QCOMPARE(p.Text(), QStringLiteral("Period: this Week"));
    // With forDate set, its date replaces whatever the choice would print.
    p.forDate = true; // For Date replaces the rest
    p.forDateValue = QDate(2026, 5, 4);
    QCOMPARE(p.Text(), QStringLiteral("for date: ") + trpDate(p.forDateValue));

    // The pickers and the period line: a four-digit year, the long time without the zone.
    const QLocale previous;
    // The previous default locale is kept and restored afterwards, so en_US does not carry into
    // other tests.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QVERIFY(ReportPeriod::DateFormat().contains(QStringLiteral("yyyy")));
    QVERIFY2(ReportPeriod::TimeFormat().contains(QStringLiteral("ss")) &&
                 !ReportPeriod::TimeFormat().contains(QLatin1Char('t')),
             qPrintable(ReportPeriod::TimeFormat()));
    QLocale::setDefault(previous);
}

void TestReportPeriod::startsAndParams() {
    struct Case {
        const char* name;
        ReportPeriod::Choice choice;
        ReportPeriod::Unit unit;
        int last;
        QDate today;
        QDate start;
    };
    // For last 10 days ending 13 December counts today, starting on 4 December. For last 3 years
    // covers 2024 to 2026, starting on 1 January 2024. All Dates starts on 1 January 2000.
    const Case cases[] = {
        {"all dates", ReportPeriod::AllDates, ReportPeriod::Day, 1, {2026, 12, 13}, {2000, 1, 1}},
        {"this day", ReportPeriod::This, ReportPeriod::Day, 1, {2026, 12, 13}, {2026, 12, 13}},
        {"this week (Sunday)", ReportPeriod::This, ReportPeriod::Week, 1, {2026, 12, 13}, {2026, 12, 7}},
        {"this month", ReportPeriod::This, ReportPeriod::Month, 1, {2026, 12, 13}, {2026, 12, 1}},
        {"this quarter in December", ReportPeriod::This, ReportPeriod::Quarter, 1, {2026, 12, 13}, {2026, 10, 1}},
        {"this quarter on 1 April", ReportPeriod::This, ReportPeriod::Quarter, 1, {2026, 4, 1}, {2026, 4, 1}},
        {"this year", ReportPeriod::This, ReportPeriod::Year, 1, {2026, 12, 13}, {2026, 1, 1}},
        {"for last 1 days", ReportPeriod::ForLast, ReportPeriod::Day, 1, {2026, 12, 13}, {2026, 12, 13}},
        {"for last 10 days", ReportPeriod::ForLast, ReportPeriod::Day, 10, {2026, 12, 13}, {2026, 12, 4}},
        {"for last 2 quarters", ReportPeriod::ForLast, ReportPeriod::Quarter, 2, {2026, 12, 13}, {2026, 9, 1}},
        {"for last 3 years", ReportPeriod::ForLast, ReportPeriod::Year, 3, {2026, 12, 13}, {2024, 1, 1}},
    };
    for (const Case& c : cases) {
        ReportPeriod p = trpPeriod(c.choice, c.today);
        p.thisUnit = p.lastUnit = c.unit;
        p.last = c.last;
        // forDateValue is 4 May, so FDATE for report 25 must be 5 May 00:00 in every case.
        p.forDateValue = QDate(2026, 5, 4);
        const QDateTime start(c.start, QTime(0, 0));
        QVERIFY2(p.Start() == start, c.name);
        QVERIFY2(p.Param(QStringLiteral("fmdate"), 25) == start, c.name);
        // fdate: the period start for report 73 (inventory with sales), else the day after the for-date.
        QVERIFY2(p.Param(QStringLiteral("fdate"), 73) == start, c.name);
        QVERIFY2(p.Param(QStringLiteral("FDATE"), 25) == QDateTime(QDate(2026, 5, 5), QTime(0, 0)), c.name);
    }
    ReportPeriod p = trpPeriod(ReportPeriod::Between, {2026, 12, 13});
    // The from time's 250 ms are dropped. The to time gets 999 ms, so the whole last second
    // counts.
    p.fromTime = QTime(8, 30, 15, 250);
    p.toTime = QTime(17, 5, 0, 0);
    QCOMPARE(p.Param(QStringLiteral("sdate"), 0), QVariant(QDateTime(p.fromDate, QTime(8, 30, 15, 0))));
    QCOMPARE(p.Param(QStringLiteral("edate"), 0), QVariant(QDateTime(p.toDate, QTime(17, 5, 0, 999))));
    QCOMPARE(p.Start(), QDateTime(p.fromDate, QTime(8, 30, 15, 0)));
    // A parameter name the period does not know gives an invalid QVariant.
    QVERIFY(!p.Param(QStringLiteral("clientid"), 0).isValid());
}

void TestReportPeriod::whereAlwaysExcludesEmptyDates() {
    // Every choice, whatever its range, ends its WHERE text with the not-null test on the column.
    for (ReportPeriod::Choice choice :
         {ReportPeriod::AllDates, ReportPeriod::Between, ReportPeriod::ForLast, ReportPeriod::This}) {
        const ReportPeriod p = trpPeriod(choice, {2026, 12, 13});
        const QString w = p.Where(QStringLiteral("SOrder.edate"));
        QVERIFY2(w.startsWith(QStringLiteral(" WHERE ")), qPrintable(w));
        QVERIFY2(w.endsWith(QStringLiteral(" not (SOrder.edate is null) ")), qPrintable(w));
    }
    QCOMPARE(trpPeriod(ReportPeriod::AllDates, {}).Where(QStringLiteral("c")),
             QStringLiteral(" WHERE  not (c is null) "));
    ReportPeriod p = trpPeriod(ReportPeriod::Between, {});
    // The range is half-open: periodto is the day after toDate at 00:00, so 31 March gives 1
    // April.
    QCOMPARE(p.Where(QStringLiteral("c")),
             QStringLiteral(" WHERE (c >= :periodfrom and c < :periodto) and  not (c is null) "));
    QCOMPARE(p.Param(QStringLiteral("periodto"), 0), QVariant(QDateTime(p.toDate.addDays(1), QTime(0, 0))));
    // For Date keeps only the upper bound: 4 May gives periodto 5 May 00:00.
    p.forDate = true;
    p.forDateValue = QDate(2026, 5, 4);
    QCOMPARE(p.Where(QStringLiteral("c")), QStringLiteral(" WHERE (c < :periodto) and  not (c is null) "));
    QCOMPARE(p.Param(QStringLiteral("periodto"), 0), QVariant(QDateTime(QDate(2026, 5, 5), QTime(0, 0))));
}

void TestReportPeriod::invalidBetween() {
    ReportPeriod p = trpPeriod(ReportPeriod::Between, {2026, 12, 13});
    QVERIFY(!p.Invalid());
    p.toDate = p.fromDate;
    // from is 00:00:00.000 and to becomes 00:00:00.999, so to is not before from.
    p.toTime = QTime(0, 0); // same moment (to gets 999 ms): still valid
    QVERIFY(!p.Invalid());
    p.toDate = p.fromDate.addDays(-1);
    QVERIFY(p.Invalid());
    p.choice = ReportPeriod::This; // only Between is checked
    QVERIFY(!p.Invalid());
}

void TestReportPeriod::idListsFromIntegersOnly() {
    using Reports::SqlFragments::IntegerList;
    // Tokens are trimmed, and only whole integers are kept. "7) or (1=1" and "1;delete from item"
    // are dropped, and so is the empty token between the two commas.
    QCOMPARE(IntegerList(QStringLiteral("3, 7,12")), QStringLiteral("3,7,12"));
    QCOMPARE(IntegerList(QStringLiteral("3,7) or (1=1")), QStringLiteral("3"));
    QCOMPARE(IntegerList(QStringLiteral("1;delete from item,2,x,,-4")), QStringLiteral("2,-4"));
    QCOMPARE(IntegerList(QString()), QString());
    using Reports::SqlFragments::SalesLocCond;
    // Location 0 adds no condition, and any other id is written as an integer into the clause.
    QCOMPARE(SalesLocCond(0), QString());
    QCOMPARE(SalesLocCond(5), QStringLiteral(" and WORKSTATION.SALESLOCID=5 "));
    QCOMPARE(Reports::SqlFragments::StockLocCond(3), QStringLiteral(" and InvChange.stocklocid=3 "));
    QVERIFY(Reports::SqlFragments::SalesLocJoin(0).isEmpty());
    QVERIFY(Reports::SqlFragments::SalesLocJoin(2, QStringLiteral("workerlog"))
                .startsWith(QStringLiteral(" INNER JOIN WORKSTATION on workerlog.WORKSTATIONID")));
}

// Each row gives FiltersFor a report id and its second and third arguments, then lists every
// visibility flag expected. A failure message names the id.
void TestReportPeriod::filterVisibility() {
    struct Case {
        int id, sales, stock;
        bool period, datePeriod, forLast, forDate, radios, worker, salesLoc, stockLoc, cats;
    };
    const Case cases[] = {
        {0, 2, 3, true, false, true, false, false, false, true, false, false},
        {0, 1, 3, true, false, true, false, false, false, false, false, false}, // only "All": hidden
        {21, 2, 3, false, false, false, false, false, false, false, false, false},
        {25, 2, 3, true, false, true, true, true, false, false, true, false},
        {25, 2, 2, true, false, true, true, true, false, false, false, false},
        {41, 2, 3, true, true, true, false, false, false, true, false, false},
        {47, 2, 3, false, false, false, true, false, false, false, false, false},
        {61, 2, 3, true, false, false, false, false, false, false, true, false},
        {73, 2, 3, true, false, true, false, false, false, true, true, true},
        {74, 2, 3, true, false, true, false, false, true, true, false, false},
        {77, 2, 3, false, false, false, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const Reports::FilterVisibility v = Reports::FiltersFor(c.id, c.sales, c.stock);
        const QByteArray at = QByteArray::number(c.id);
        QVERIFY2(v.period == c.period, at);
        QVERIFY2(v.datePeriod == c.datePeriod, at);
        QVERIFY2(v.forLast == c.forLast, at);
        QVERIFY2(v.forDate == c.forDate, at);
        QVERIFY2(v.forDateRadios == c.radios, at);
        QVERIFY2(v.worker == c.worker, at);
        QVERIFY2(v.salesLocation == c.salesLoc, at);
        QVERIFY2(v.stockLocation == c.stockLoc, at);
        QVERIFY2(v.chooseCatsItems == c.cats, at);
    }
}

QTEST_GUILESS_MAIN(TestReportPeriod)
#include "tst_reportperiod.moc"
