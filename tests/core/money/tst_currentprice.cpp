/*
 * Checks how CurrentPrice picks a scheduled price for an item or a modifier from a copied test
 * database, and falls back to the price passed in when no schedule applies. insertSchedule writes
 * one row into the item or modifier schedule table from a Schedule value. Each check inserts rows
 * and then asks CurrentPrice for the price at a chosen moment. The schedules test runs once for
 * items and once for modifiers through its data rows, and each case uses its own owner id, so rows
 * inserted for one case cannot match a later check.
 */
#include "core/db/Sql.h"
#include "core/money/CurrentPrice.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace POSUtils;

namespace {
// Wednesday 6 March 2024, 11:00.
const QDateTime kNow(QDate(2024, 3, 6), QTime(11, 0));

QVariant day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }
// Time-only bounds are stored as a datetime on a fixed base day; the time-range checks below match
// on a different day, so only the time part takes part in the comparison.
QVariant timeOfDay(int h, int m) { return QDateTime(QDate(1899, 12, 30), QTime(h, m)); }

// The defaults describe a schedule for every weekday with no date or time bounds; an invalid
// QVariant marks a missing bound.
struct Schedule {
    Schedule(int key, int ownerId, double price, const QString& days = QStringLiteral("1111111"),
             QVariant fromDate = {}, QVariant toDate = {}, QVariant fromTime = {}, QVariant toTime = {})
        : key(key), ownerId(ownerId), price(price), days(days), fromDate(fromDate), toDate(toDate), fromTime(fromTime),
          toTime(toTime) {}
    int key;
    int ownerId;
    double price;
    QString days; // flags Monday .. Sunday
    QVariant fromDate, toDate, fromTime, toTime;
};

// Fills the statement's fourteen placeholders in order: key, owner and price, then one flag per
// character of days, then the four bounds. days must have exactly seven characters, or the
// parameter count no longer matches.
void insertSchedule(Db::Database& db, bool modifier, const Schedule& s) {
    const QString sql =
        modifier ? QStringLiteral(
                       "INSERT INTO MODPRICESCHED (MODPRICESCHEDID, MODIFIERID, PRICE, DMONDAY, DTUESDAY, DWEDNESDAY, "
                       "DTHURSDAY, DFRIDAY, DSATURDAY, DSUNDAY, FROMDATE, TODATE, FROMTIME, TOTIME) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                 : QStringLiteral(
                       "INSERT INTO PRICESCHEDULE (PRICESCHEDULEID, ITEMID, PRICE, DMONDAY, DTUESDAY, DWEDNESDAY, "
                       "DTHURSDAY, DFRIDAY, DSATURDAY, DSUNDAY, FROMDATE, TODATE, FROMTIME, TOTIME) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QVariantList params{s.key, s.ownerId, s.price};
    for (const QChar c : s.days)
        params << QString(c);
    // A missing bound is passed as a null QDateTime rather than an invalid QVariant, so the column
    // receives a typed NULL.
    const QVariant nullStamp(QMetaType(QMetaType::QDateTime));
    for (const QVariant& v : {s.fromDate, s.toDate, s.fromTime, s.toTime})
        params << (v.isValid() ? v : nullStamp);
    Db::Sql::exec(db, sql, Db::Params::fromList(params));
}
} // namespace

class TestCurrentPrice : public QObject {
    Q_OBJECT
private slots:
    void schedules_data() {
        QTest::addColumn<bool>("modifier");
        for (bool modifier : {false, true})
            QTest::newRow(modifier ? "modifier" : "item") << modifier;
    }
    void schedules() {
        QFETCH(bool, modifier);
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Db::Database& db = t.db();

        // No schedule: the given price.
        QCOMPARE(CurrentPrice(db, 10, modifier, 7.5, kNow), 7.5);

        // Overlapping schedules, the higher key stored first: the lowest key wins, whatever the storage order.
        insertSchedule(db, modifier, {900, 10, 4.0});
        // Key 50 is the only dated row of the three: it is limited to Wednesdays and to a single
        // day, with both ends equal.
        insertSchedule(db, modifier, {50, 10, 3.25, QStringLiteral("0010000"), day(2024, 3, 6), day(2024, 3, 6)});
        insertSchedule(db, modifier, {70, 10, 2.0});
        QCOMPARE(CurrentPrice(db, 10, modifier, 7.5, kNow), 3.25);
        // The date range holds both ends; the next day only the open schedules are left.
        QCOMPARE(CurrentPrice(db, 10, modifier, 7.5, kNow.addDays(1)), 2.0);

        // Weekday flags: Wednesday off.
        insertSchedule(db, modifier, {1, 11, 1.0, QStringLiteral("1101111")});
        // The third flag is Wednesday, so kNow falls on the day that is off, and the following day
        // is on.
        QCOMPARE(CurrentPrice(db, 11, modifier, 7.5, kNow), 7.5);
        QCOMPARE(CurrentPrice(db, 11, modifier, 7.5, kNow.addDays(1)), 1.0);

        // Time of day range: 10:00 to 12:00.
        insertSchedule(db, modifier,
                       {2, 12, 1.5, QStringLiteral("1111111"), {}, {}, timeOfDay(10, 0), timeOfDay(12, 0)});
        QCOMPARE(CurrentPrice(db, 12, modifier, 7.5, kNow), 1.5);
        // kNow at 11:00 is inside 10:00 to 12:00, while one second past the end and one minute
        // before the start both fall outside.
        QCOMPARE(CurrentPrice(db, 12, modifier, 7.5, QDateTime(kNow.date(), QTime(12, 0, 1))), 7.5);
        QCOMPARE(CurrentPrice(db, 12, modifier, 7.5, QDateTime(kNow.date(), QTime(9, 59))), 7.5);

        // Only one end of a range set: never applies.
        insertSchedule(db, modifier, {3, 13, 1.0, QStringLiteral("1111111"), day(2024, 1, 1), {}});
        insertSchedule(db, modifier, {4, 13, 1.0, QStringLiteral("1111111"), {}, {}, {}, timeOfDay(23, 0)});
        // Key 3 has only a start date and key 4 only an end time, so neither applies and the
        // passed price comes back.
        QCOMPARE(CurrentPrice(db, 13, modifier, 7.5, kNow), 7.5);

        // An exact decimal price comes back exactly.
        insertSchedule(db, modifier, {5, 14, 1.0005});
        QCOMPARE(CurrentPrice(db, 14, modifier, 7.5, kNow), 1.0005);
    }

    void itemAndModifierSchedulesStayApart() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        insertSchedule(t.db(), false, {1, 20, 9.0});
        // The owner id is the same, but a modifier lookup must not see the item schedule.
        QCOMPARE(CurrentPrice(t.db(), 20, true, 7.5, kNow), 7.5);
        QCOMPARE(CurrentPrice(t.db(), 20, false, 7.5, kNow), 9.0);
    }
};

QTEST_GUILESS_MAIN(TestCurrentPrice)
#include "tst_currentprice.moc"
