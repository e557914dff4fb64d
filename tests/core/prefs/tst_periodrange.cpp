// The period unit alone: business days at their edges, each kind's range, and the clause and
// parameters it binds (the side-by-side proof against the old SQL is tst_periodsql).

#include "core/prefs/PeriodRange.h"

#include <QtTest>

using namespace Periods;

namespace {
// Builds a local date-time from its parts, with hour, minute, second and millisecond defaulting to
// zero, so the cases below can state day starts and millisecond edges compactly.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms));
}
} // namespace

class TestPeriodRange : public QObject {
    Q_OBJECT
private slots:
    void businessDayEdges();
    void rangesOfEachKind();
    void conditionAndParameters();
};

// With an offset of 120 minutes a business day starts at 02:00, so 01:59:59.999 on 1 April still
// counts as 31 March. With -30 the day starts at 23:30 the evening before, so 23:40 on 1 April is
// already 2 April.
void TestPeriodRange::businessDayEdges() {
    QCOMPARE(BusinessDay(at(2026, 4, 1, 1, 59, 59, 999), 120), QDate(2026, 3, 31));
    QCOMPARE(BusinessDay(at(2026, 4, 1, 2, 0), 120), QDate(2026, 4, 1));
    QCOMPARE(BusinessDay(at(2026, 4, 1, 23, 40), -30), QDate(2026, 4, 2)); // a day starting the evening before
    QCOMPARE(BusinessDayStart(QDate(2026, 4, 1), 120), at(2026, 4, 1, 2, 0));
    QCOMPARE(BusinessDayStart(QDate(2026, 4, 1), -30), at(2026, 3, 31, 23, 30));
    QCOMPARE(BusinessDayStart(QDate(2026, 4, 1), 0), at(2026, 4, 1));
}

void TestPeriodRange::rangesOfEachKind() {
    // One expected range per case, compared bound by bound with what the period function returned.
    struct Case {
        const char* name;
        DateRange range;
        QDateTime from, to; // invalid: open
    };
    // Worked examples. At 00:30 on 1 January 2027 with a 120-minute offset the business day is 31
    // December 2026, so both the day and the year resolve to 2026. A week that crosses New Year is
    // clipped at the year boundary: Tuesday 30 December 2025 gives Monday 29 December up to 1
    // January 2026. ForLast ranges start at midnight and have an open end: two weeks from Sunday
    // 13 December 2026 go back to Monday 30 November.
    const Case cases[] = {
        {"this day just after midnight", This(Unit::Day, at(2027, 1, 1, 0, 30), 120), at(2026, 12, 31, 2),
         at(2027, 1, 1, 2)},
        {"this year just after midnight", This(Unit::Year, at(2027, 1, 1, 0, 30), 120), at(2026, 1, 1, 2),
         at(2027, 1, 1, 2)},
        {"this week, Sunday", This(Unit::Week, at(2026, 12, 13, 12), 0), at(2026, 12, 7), at(2026, 12, 14)},
        {"this week kept in its year (end)", This(Unit::Week, at(2025, 12, 30, 12), 0), at(2025, 12, 29),
         at(2026, 1, 1)},
        {"this week kept in its year (start)", This(Unit::Week, at(2027, 1, 2, 12), 0), at(2027, 1, 1), at(2027, 1, 4)},
        {"this month, February", This(Unit::Month, at(2028, 2, 29, 9), 0), at(2028, 2, 1), at(2028, 3, 1)},
        {"this quarter on 1 April before 02:00", This(Unit::Quarter, at(2026, 4, 1, 1, 59), 120), at(2026, 1, 1, 2),
         at(2026, 4, 1, 2)},
        {"for last 1 days", ForLast(1, Unit::Day, QDate(2026, 12, 13)), at(2026, 12, 13), {}},
        {"for last 2 weeks", ForLast(2, Unit::Week, QDate(2026, 12, 13)), at(2026, 11, 30), {}},
        {"for last 2 quarters", ForLast(2, Unit::Quarter, QDate(2026, 12, 13)), at(2026, 9, 1), {}},
        {"for last 3 years", ForLast(3, Unit::Year, QDate(2026, 12, 13)), at(2024, 1, 1), {}},
        {"between, end included to the millisecond", Between(at(2026, 3, 5), at(2026, 3, 5, 23, 59, 59, 999)),
         at(2026, 3, 5), at(2026, 3, 6)},
        {"before", Before(at(2026, 5, 5)), {}, at(2026, 5, 5)},
        {"all", All(), {}, {}},
    };
    // On failure the message names the case and prints the actual bounds to the millisecond,
    // because invalid (open) bounds print as empty text.
    for (const Case& c : cases) {
        QVERIFY2(c.range.from == c.from && c.range.to == c.to,
                 qPrintable(QString::fromLatin1(c.name) + QLatin1String(": ") +
                            c.range.from.toString(Qt::ISODateWithMs) + QLatin1String(" - ") +
                            c.range.to.toString(Qt::ISODateWithMs)));
    }
    // With a 120-minute offset this day runs from 1 April 02:00 up to 2 April 02:00, with the end
    // excluded. The three checks probe just inside the end, the end itself, and just before the
    // start.
    const DateRange day = Day(QDate(2026, 4, 1), 120);
    QVERIFY(day.contains(at(2026, 4, 2, 1, 59, 59, 999)));
    QVERIFY(!day.contains(at(2026, 4, 2, 2)));
    QVERIFY(!day.contains(at(2026, 4, 1, 1, 59, 59, 999)));
    QVERIFY(!All().contains(QDateTime()));
}

void TestPeriodRange::conditionAndParameters() {
    // With no name given, the parameters are named periodfrom and periodto. An open bound drops
    // its half of the clause, and All() yields no clause at all.
    const DateRange day = Day(QDate(2026, 4, 1), 0);
    QCOMPARE(Condition(QStringLiteral("SOrder.edate"), day),
             QStringLiteral("SOrder.edate >= :periodfrom and SOrder.edate < :periodto"));
    QCOMPARE(Condition(QStringLiteral("c"), ForLast(1, Unit::Day, QDate(2026, 4, 1)), QStringLiteral("x")),
             QStringLiteral("c >= :xfrom"));
    QCOMPARE(Condition(QStringLiteral("c"), Before(at(2026, 1, 1))), QStringLiteral("c < :periodto"));
    QVERIFY(Condition(QStringLiteral("c"), All()).isEmpty());
    // All() binds nothing; a bounded range bound under the name d adds parameters.
    Db::Params params;
    Bind(params, All());
    QVERIFY(params.isEmpty());
    Bind(params, day, QStringLiteral("d"));
    QVERIFY(!params.isEmpty());
}

QTEST_GUILESS_MAIN(TestPeriodRange)
#include "tst_periodrange.moc"
