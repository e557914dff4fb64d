/*
 * Checks the date and time conversions of uFunctions and uCalcul::DaysInMonth against day numbers
 * whose whole part counts days and whose fraction is the time of day. Each *_data slot fills a
 * table that Qt Test feeds row by row to the slot of the same name without the suffix, which reads
 * it back with QFETCH. Writing turns values into "yyyy/MM/dd" and "HH:mm:ss.zzz" text, and parsing
 * goes the other way. Parsing rolls surplus months and days into the next field and holds results
 * at the first day, while dates past the calendar's ends throw ECalcError.
 */
#include "backoffice/calc/CalcDates.h"

#include <QtTest>

// Day numbers count from 1899-12-30 as day 0.
static double Day(int y, int m, int d) { return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); }

class TestCalcDates : public QObject {
    Q_OBJECT
private slots:
    void writing_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("day 0") << 0.0 << "1899/12/30"
                               << "00:00:00.000";
        QTest::newRow("noon") << 0.5 << "1899/12/30"
                              << "12:00:00.000";
        QTest::newRow("day 1 evening") << 1.75 << "1899/12/31"
                                       << "18:00:00.000";
        // A negative value keeps its time of day counted forward from midnight.
        QTest::newRow("negative") << -1.25 << "1899/12/29"
                                  << "06:00:00.000";
        // Day -693593 is the first day the calendar writes; one day less fails in
        // writingOutOfRange.
        QTest::newRow("first day") << -693593.0 << "0001/01/01"
                                   << "00:00:00.000";
        // 0.0000005 of a day is 0.0000005 × 86400000 = 43.2 ms, written as 043.
        QTest::newRow("milliseconds") << Day(2024, 2, 9) + 0.0000005 << "2024/02/09"
                                      << "00:00:00.043";
        // 0.99999999999 × 86400000 ms is 86399999.999 ms, which stays at the last millisecond of
        // the same day instead of rolling into the next.
        QTest::newRow("last millisecond") << 0.99999999999 << "1899/12/30"
                                          << "23:59:59.999";
    }
    void writing() {
        QFETCH(double, value);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QCOMPARE(uFunctions::DateToText(value), date);
        QCOMPARE(uFunctions::TimeToText(value), time);
        // The combined text is the date, one blank, then the time.
        QCOMPARE(uFunctions::DateTimeToText(value), date + QLatin1Char(' ') + time);
    }

    // A day the calendar cannot hold fails instead of writing a wrong date.
    void writingOutOfRange() {
        // -693594 is one day before the first day and 2958466 one day after the last day of year
        // 9999; infinity and NaN have no day at all.
        for (double v : {-693594.0, 2958466.0, qInf(), qQNaN()})
            QVERIFY_THROWS_EXCEPTION(ECalcError, uFunctions::DateToText(v));
    }

    void textToDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "2024/02/09" << Day(2024, 2, 9);
        // Surplus days roll forward: February 2024 has 29 days, so day 30 is March 1.
        QTest::newRow("day beyond month") << "2024/02/30" << Day(2024, 3, 1);
        QTest::newRow("month 13") << "2024/13/1" << Day(2025, 1, 1);
        // Month 0 is the month before January, so 2024/0 is December 2023, and month -12 goes a
        // further year back, to December 2022.
        QTest::newRow("month 0") << "2024/0/15" << Day(2023, 12, 15);
        QTest::newRow("month -12") << "2024/-12/1" << Day(2022, 12, 1);
        // Day 0 is the last day of the month before.
        QTest::newRow("day 0") << "2024/2/0" << Day(2024, 1, 31);
        QTest::newRow("year only") << "2024" << Day(2024, 1, 1);
        QTest::newRow("quoted") << "\"2024\"" << Day(2024, 1, 1);
        QTest::newRow("not a date") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("time ignored") << "2024/12/31 10:00" << Day(2024, 12, 31);
        QTest::newRow("blanks round slashes") << "2024 / 3 / 5" << Day(2024, 3, 5);
        // With one slash the second field is the day and the month stays 1; a trailing slash gives
        // an empty day, read as 0, so 2024/3/ is the last day of February.
        QTest::newRow("one slash: year and day") << "2024/7" << Day(2024, 1, 7);
        QTest::newRow("trailing slash: day 0") << "2024/3/" << Day(2024, 2, 29);
        QTest::newRow("month not whole") << "2024/x/5" << Day(2024, 1, 5);
        // Month 168 of 2000 lies 167 months after January 2000, 13 years and 11 months, so it is
        // December 2013.
        QTest::newRow("whole years of months") << "2000/168/1" << Day(2013, 12, 1);
        // Year 0, a day before the first day, a year that is not whole and a year too large for 32
        // bits all give the first day rather than an error.
        QTest::newRow("year 0") << "0/5/5" << Day(1, 1, 1);
        QTest::newRow("before the first day") << "1/1/-5" << Day(1, 1, 1);
        QTest::newRow("division result") << "84.333333333333" << Day(1, 1, 1);
        // Hexadecimal 0x7E8 is 2024.
        QTest::newRow("hexadecimal year") << "0x7E8" << Day(2024, 1, 1);
        QTest::newRow("year beyond 32 bits") << "99999999999999999999" << Day(1, 1, 1);
    }
    void textToDate() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(uFunctions::TextToDate(text), value);
    }

    void textToDateBeyondYear9999() {
        // A year past 9999 throws, whether written directly or reached by rolling month 13 of
        // 9999.
        QVERIFY_THROWS_EXCEPTION(ECalcError, uFunctions::TextToDate(QStringLiteral("10000/1/1")));
        QVERIFY_THROWS_EXCEPTION(ECalcError, uFunctions::TextToDate(QStringLiteral("9999/13/1")));
        // Fields far beyond any range stay bounded instead of overflowing.
        QCOMPARE(uFunctions::TextToDate(QStringLiteral("2024/1/99999999999999")), Day(2024, 1, 1) + 2147483647.0 - 1);
    }

    void textToTime_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // One millisecond as a fraction of a day, 1/86400000.
        const double ms = 1.0 / 86400000;
        QTest::newRow("full") << "1:30:15.250" << (1 * 3600000 + 30 * 60000 + 15 * 1000 + 250) * ms;
        // A lone number is hours: 90 / 24 = 3.75 days.
        QTest::newRow("hours only") << "90" << 3.75;
        QTest::newRow("seconds below zero") << "0:0:-59" << -59 * 1000 * ms;
        QTest::newRow("25 hours") << "25:00" << 1 + 1.0 / 24;
        // Fields add with their signs: -1 h + 30 min is -30 min, and 1 h - 30 min is +30 min.
        QTest::newRow("negative hour") << "-1:30" << -0.5 / 24;
        QTest::newRow("negative minutes") << "1:-30" << 0.5 / 24;
        // Digits after the dot count milliseconds rather than forming a decimal fraction: 1.5 is 1
        // s + 5 ms = 1005 ms.
        QTest::newRow("milliseconds are a count") << "0:0:1.5" << 1005 * ms;
        QTest::newRow("time of a date-time") << "2024/12/31 10:00" << 10.0 / 24;
        QTest::newRow("blanks round colons") << "10 : 30" << 10.5 / 24;
        // A field that is not a number makes the whole time 0.
        QTest::newRow("letters") << "x:10" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }
    void textToTime() {
        QFETCH(QString, text);
        QFETCH(double, value);
        // Compared within 1e-12 of a day, about 86 ns, since the expected values are sums of
        // fractions; the message shows the value got with 17 digits.
        QVERIFY2(qAbs(uFunctions::TextToTime(text) - value) < 1e-12,
                 qPrintable(QString::number(uFunctions::TextToTime(text), 'g', 17)));
    }

    void textToDateTime_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // The date -1 and the time 0.25 combine to -1.25: on a negative day the time of day moves
        // away from zero.
        QTest::newRow("before day 0 with a time") << "1899/12/29 06:00" << -1.25;
        QTest::newRow("date and time") << "2024/02/09 18:00" << Day(2024, 2, 9) + 0.75;
        QTest::newRow("date only") << "2024/02/09" << Day(2024, 2, 9);
        QTest::newRow("time only") << "06:00" << 0.25;
        QTest::newRow("year only") << "2024" << Day(2024, 1, 1);
        // Both negative: the time of day is counted away from zero, as negative values hold it.
        QTest::newRow("negative date and time") << "1899/12/29 -1:00" << -2 - 82799999.0 / 86400000;
    }
    void textToDateTime() {
        QFETCH(QString, text);
        QFETCH(double, value);
        const double got = uFunctions::TextToDateTime(text);
        // The tolerance of 1e-9 of a day is under 0.1 ms.
        QVERIFY2(qAbs(got - value) < 1e-9, qPrintable(QString::number(got, 'g', 17)));
    }

    void daysInMonth_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("days");
        QTest::newRow("leap February") << Day(2024, 2, 10) << 29;
        QTest::newRow("February") << Day(2023, 2, 10) << 28;
        // 1900 is divisible by 100 but not by 400, so its February has 28 days; 2000 is divisible
        // by 400 and has 29.
        QTest::newRow("century not leap") << Day(1900, 2, 1) << 28;
        QTest::newRow("400 years leap") << Day(2000, 2, 1) << 29;
        QTest::newRow("April") << Day(2024, 4, 30) << 30;
        QTest::newRow("first day") << Day(1, 1, 1) << 0;
        QTest::newRow("before the first day") << Day(1, 1, 1) - 10 << 0;
    }
    void daysInMonth() {
        QFETCH(double, value);
        QFETCH(int, days);
        QCOMPARE(uCalcul::DaysInMonth(value), days);
    }
};

// QTEST_APPLESS_MAIN builds no QApplication, since these checks need no widgets or events.
QTEST_APPLESS_MAIN(TestCalcDates)
#include "tst_calcdates.moc"
