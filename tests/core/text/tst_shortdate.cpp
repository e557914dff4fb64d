/*
 * Tests DateText short dates under the default QLocale. ShortDateFormat must hold a four-digit
 * year. ShortDate and ParseShortDate must round-trip in each locale, with surrounding blanks
 * ignored. Text that is not a real date parses to an invalid QDate.
 */
#include "core/text/ShortDate.h"

#include <QLocale>
#include <QtTest>

class TestShortDate : public QObject {
    Q_OBJECT
private slots:
    // Resets the default locale after each test function, so a locale set in one test or row
    // cannot affect the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void roundTrip_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("US English") << "en_US" << QDate(2024, 3, 5) << "3/5/2024";
        QTest::newRow("German") << "de_DE" << QDate(2024, 3, 5) << "05.03.2024";
        QTest::newRow("British") << "en_GB" << QDate(2024, 12, 31) << "31/12/2024";
        QTest::newRow("last century stays") << "en_US" << QDate(1999, 1, 2) << "1/2/1999";
    }
    void roundTrip() {
        QFETCH(QString, locale);
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(locale));
        QVERIFY(DateText::ShortDateFormat().contains(QLatin1String("yyyy")));
        QCOMPARE(DateText::ShortDate(date), text);
        QCOMPARE(DateText::ParseShortDate(text), date);
        // Blanks before and after the date are ignored.
        QCOMPARE(DateText::ParseShortDate(QStringLiteral("  ") + text + QStringLiteral(" ")), date);
    }

    void parseRejects_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("words") << "yesterday";
        QTest::newRow("month 13") << "13/5/2024";
        // February 30 does not exist, so the text is rejected even though each field is in range.
        QTest::newRow("30 February") << "2/30/2024";
        QTest::newRow("markup") << "3/5/2024\"><script>";
    }
    void parseRejects() {
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QVERIFY(!DateText::ParseShortDate(text).isValid());
    }

    void twoDigitYearIsThisCentury() {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        // A two-digit year "24" is read as 2024.
        QCOMPARE(DateText::ParseShortDate(QStringLiteral("3/5/24")), QDate(2024, 3, 5));
    }

    // An invalid date gives an empty string.
    void invalidDateGivesEmptyText() { QCOMPARE(DateText::ShortDate(QDate()), QString()); }
};

QTEST_GUILESS_MAIN(TestShortDate)
#include "tst_shortdate.moc"
