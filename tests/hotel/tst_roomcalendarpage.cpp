/*
 * Tests the room calendar: month stepping and captions, turning "#key=number" links into calls to
 * the reservation and stay openers, the MonthView that renders a month through a supplied function
 * into a report file, and the form that displays that file. Every render function here is a lambda
 * returning a small page, so a test can count renders and read back which month is shown.
 * Clock::ScopedClock fixes "today". XDG_DATA_HOME points at a temporary folder, so ReportPath
 * lands inside it. Openers swaps in recorders, so a click is logged instead of opening a page.
 * initTestCase must run first, because the report path depends on the environment and the captions
 * depend on the English locale.
 */
#include "hotel/RoomCalendarForm.h"
#include "hotel/RoomCalendarLogic.h"

#include "core/services/HotelPages.h"
#include "core/state/Clock.h"
#include "support/RecordingPrompt.h"
#include "widgets/button/VelmorButton.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

using namespace RoomCalendarLogic;

namespace {

// Gives an empty string when the file cannot be opened, so a failed read shows up as a failed
// comparison instead of an exception.
QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Records what the hotel page openers were asked to open, and restores the previous openers.
struct Openers {
    // Ids handed to each opener, in call order; comparing with one-element lists shows a link
    // opened exactly once.
    QList<int> reservations, stays;
    std::function<void(int)> prevStay, prevRes;
    Openers() {
        // The recorders capture this, so an Openers must outlive every call that can open a page;
        // each setter hands back the opener it replaced.
        prevStay = Services::SetStayOpener([this](int id) { stays << id; });
        prevRes = Services::SetReservationOpener([this](int id) { reservations << id; });
    }
    // Puts the saved openers back, so later tests and rows do not record into a destroyed object.
    ~Openers() {
        Services::SetStayOpener(prevStay);
        Services::SetReservationOpener(prevRes);
    }
};

} // namespace

class TestRoomCalendar : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

    // The calendar of a month as a tiny page: its first day and one link of each kind.
    static QString calendarPage(const QDate& first, int version = 0) {
        // The ISO first day plus the version lets a test tell from plain text which month and
        // which render is on screen; the two hrefs are the reservation and stay forms that
        // ParseLink routes.
        return QStringLiteral("<html><body><p>%1 v%2</p><table><tr><td><a href=\"#res=12\">Ann</a></td>"
                              "<td><a href=\"#stay=34\">Bob</a></td></tr></table></body></html>")
            .arg(first.toString(Qt::ISODate))
            .arg(version);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // The per-user data folder goes to a folder of the test.
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        // Captions such as "December 2026" come from the default locale, so it is fixed to US
        // English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void monthArithmetic_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("next");
        QTest::addColumn<QDate>("previous");
        // Rows sit on a year edge or the leap day: from 31 December 2026, Next is 1 January 2027
        // and Previous is 1 November 2026.
        QTest::newRow("December") << QDate(2026, 12, 31) << QDate(2027, 1, 1) << QDate(2026, 11, 1);
        QTest::newRow("January") << QDate(2027, 1, 1) << QDate(2027, 2, 1) << QDate(2026, 12, 1);
        QTest::newRow("leap February") << QDate(2028, 2, 29) << QDate(2028, 3, 1) << QDate(2028, 1, 1);
    }
    void monthArithmetic() {
        QFETCH(QDate, today);
        QFETCH(QDate, next);
        QFETCH(QDate, previous);
        // 23:59 puts "today" at the very end of its day; Month::Current must still give that day's
        // month.
        Clock::ScopedClock clock(QDateTime(today, QTime(23, 59)));
        const Month now = Month::Current();
        QCOMPARE(now.First(), QDate(today.year(), today.month(), 1));
        QCOMPARE(now.Next().First(), next);
        QCOMPARE(now.Previous().First(), previous);
        QCOMPARE(now.Next().Previous(), now);
        // Twelve steps either way come back to the same month a year on or back.
        Month m = now;
        for (int i = 0; i < 12; ++i)
            m = m.Next();
        // From December 2026, twelve Nexts give {2027, 12}; the 24 Previous steps that follow give
        // {2025, 12}.
        QCOMPARE(m, (Month{now.year + 1, now.month}));
        for (int i = 0; i < 24; ++i)
            m = m.Previous();
        QCOMPARE(m, (Month{now.year - 1, now.month}));
    }

    void monthCaption() { QCOMPARE(MonthCaption(Month{2027, 1}), QStringLiteral("January 2027")); }

    void linkRouting_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("id");
        // A "res" key is a reservation, any other key is a stay, text without "#" is Follow, and
        // anything malformed is None.
        QTest::newRow("reservation") << "#res=12" << int(Link::Reservation) << 12;
        QTest::newRow("stay") << "#stay=34" << int(Link::Stay) << 34;
        QTest::newRow("resolved against the file") << "file:///tmp/report.htm#res=7" << int(Link::Reservation) << 7;
        QTest::newRow("any other key is a stay") << "#room=5" << int(Link::Stay) << 5;
        // Splitting at the first "#" and "=" leaves "9#stay=3" as the number, which is not an
        // integer, so the link is None.
        QTest::newRow("split at the first = and #") << "#res=9#stay=3" << int(Link::None) << 0;
        QTest::newRow("no #") << "http://127.0.0.1/x.htm" << int(Link::Follow) << 0;
        QTest::newRow("letters") << "#res=abc" << int(Link::None) << 0;
        QTest::newRow("fraction") << "#stay=1.5" << int(Link::None) << 0;
        QTest::newRow("empty number") << "#res=" << int(Link::None) << 0;
        QTest::newRow("no =") << "#stay" << int(Link::None) << 0;
        // 99999999999 is outside the int range, so the link is rejected instead of wrapping.
        QTest::newRow("too big") << "#res=99999999999" << int(Link::None) << 0;
        // Ids of zero or below are rejected: the row name says zero would make a new record.
        QTest::newRow("zero would make a new one") << "#res=0" << int(Link::None) << 0;
        QTest::newRow("negative") << "#stay=-4" << int(Link::None) << 0;
    }
    void linkRouting() {
        QFETCH(QString, url);
        QFETCH(int, kind);
        QFETCH(int, id);
        const Link link = ParseLink(url);
        QCOMPARE(int(link.kind), kind);
        QCOMPARE(link.id, id);
        Openers open;
        // OpenLink returns true when it handled the link itself, which includes None, where
        // nothing opens; it returns false only for Follow, leaving navigation to the browser.
        QCOMPARE(OpenLink(QUrl(url)), kind != Link::Follow);
        // A Reservation or Stay link calls its own opener once with the parsed id and never the
        // other opener.
        QCOMPARE(open.reservations, kind == Link::Reservation ? QList<int>{id} : QList<int>{});
        QCOMPARE(open.stays, kind == Link::Stay ? QList<int>{id} : QList<int>{});
    }

    // The file is replaced whole; a failed render or write keeps the month shown before.
    void writingTheMonth() {
        QTemporaryDir dir;
        // The folder in the path does not exist yet, and its name contains spaces, so Show has to
        // create it.
        const QString path = dir.filePath(QStringLiteral("Velmor Counterline 14/report.htm"));
        bool fail = false;
        MonthView view(
            [&](const QDate& first) -> QString {
                if (fail)
                    throw std::runtime_error("lost connection");
                // March renders five characters and other months render 5000, so the March write
                // must shrink the file; leftover bytes would show in the exact comparison.
                return first.month() == 3 ? QStringLiteral("short") : QString(5000, QLatin1Char('x'));
            },
            path);
        QVERIFY(view.Show(Month{2026, 2}));
        // 5000 characters plus the CR LF that the view appends gives 5002.
        QCOMPARE(readAll(path).size(), 5002); // + CR LF
        QVERIFY(view.ShowNext());
        QCOMPARE(readAll(path), QStringLiteral("short\r\n"));
        // Only report.htm is left in the folder, so replacing the file leaves nothing beside it.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("Velmor Counterline 14"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("report.htm")});
        // The render now throws: ShowNext returns false, Error carries the exception text, and
        // both Shown and the file stay on March.
        fail = true;
        QVERIFY(!view.ShowNext());
        QVERIFY(view.Error().contains(QLatin1String("lost connection")));
        QCOMPARE(view.Shown(), (Month{2026, 3}));
        QCOMPARE(readAll(path), QStringLiteral("short\r\n"));
        // A folder in the file's place: the write fails with its message, the month stays.
        fail = false;
        // A folder now sits at the file's path, so rendering succeeds but the write fails; the
        // attempt to go back to February keeps March and names the file in its error.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        QVERIFY(!view.ShowPrevious());
        QVERIFY2(view.Error().contains(QLatin1String("report.htm")), qPrintable(view.Error()));
        QCOMPARE(view.Shown(), (Month{2026, 3}));
    }

    // The page: opened on the current month, moved by its buttons, rendered afresh on every show, and
    // its links open the reservation and the stay.
    void page() {
        // Today is 15 December 2026, so the form opens on December 2026.
        Clock::ScopedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        QList<QDate> asked;
        int version = 0;
        // Records the first day of every render, so the test can check that each show and each
        // button click renders exactly once.
        TfrmRoomCalendar form([&](const QDate& first) {
            asked << first;
            return calendarPage(first, version);
        });
        form.resize(900, 600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Showing the form renders once, for the current month.
        QCOMPARE(asked, QList<QDate>{QDate(2026, 12, 1)});
        QCOMPARE(form.lblMonth->text(), QStringLiteral("December 2026"));
        QCOMPARE(form.View().Path(), ReportPath());
        QVERIFY(ReportPath().startsWith(m_home.path() + QStringLiteral("/Velmor Counterline 14/")));
        QVERIFY(form.wbCalendar->toPlainText().contains(QLatin1String("2026-12-01 v0")));

        form.btnNextMonth->click();
        QCOMPARE(form.lblMonth->text(), QStringLiteral("January 2027"));
        QVERIFY(form.wbCalendar->toPlainText().contains(QLatin1String("2027-01-01")));
        // Today goes back to December, then two Prevs reach November and October; after the
        // opening render, that gives the four renders Jan, Dec, Nov and Oct.
        form.btnToday->click();
        form.btnPrevMonth->click();
        form.btnPrevMonth->click();
        QCOMPARE(asked.mid(1),
                 (QList<QDate>{QDate(2027, 1, 1), QDate(2026, 12, 1), QDate(2026, 11, 1), QDate(2026, 10, 1)}));
        QCOMPARE(form.lblMonth->text(), QStringLiteral("October 2026"));

        // Another page changed a booking: showing the calendar again renders it, the same file read afresh.
        form.hide();
        version = 1;
        form.show();
        // The last render is December although October was shown before hiding, so showing the
        // form again returns to the current month and picks up version 1.
        QCOMPARE(asked.last(), QDate(2026, 12, 1));
        QVERIFY2(form.wbCalendar->toPlainText().contains(QLatin1String("2026-12-01 v1")),
                 qPrintable(form.wbCalendar->toPlainText()));

        // A click on each name.
        Openers open;
        // Finds the name in the document, puts a cursor one character into it, and clicks the
        // centre of that cursor's rectangle, so the click lands on the link.
        auto click = [&form](const QString& text) {
            QTextDocument* doc = form.wbCalendar->document();
            const QTextCursor found = doc->find(text);
            QVERIFY(!found.isNull());
            QTextCursor at(doc);
            at.setPosition(found.selectionStart() + 1);
            const QRect r = form.wbCalendar->cursorRect(at);
            QTest::mouseClick(form.wbCalendar->viewport(), Qt::LeftButton, {}, r.center());
        };
        click(QStringLiteral("Ann"));
        click(QStringLiteral("Bob"));
        QCOMPARE(open.reservations, QList<int>{12});
        QCOMPARE(open.stays, QList<int>{34});
        // The browser's source is still the report file, so handled links do not navigate away.
        QCOMPARE(form.wbCalendar->source(), QUrl::fromLocalFile(ReportPath())); // not navigated away
    }

    // A failing write shows its message and leaves the month shown before on the page.
    void pageWriteFailure() {
        Clock::ScopedClock clock(QDateTime(QDate(2026, 5, 2), QTime(10, 0)));
        // Collects error prompts instead of showing dialogs, so their count can be checked.
        TestSupport::RecordingPrompt prompt;
        TfrmRoomCalendar form([](const QDate& first) { return calendarPage(first); });
        form.show();
        QCOMPARE(form.lblMonth->text(), QStringLiteral("May 2026"));
        const QString path = ReportPath();
        QVERIFY(QFile::remove(path));
        // A folder at the report path makes the next write fail.
        QVERIFY(QDir().mkpath(path));
        form.btnNextMonth->click();
        // One error is shown, and both the caption and the page content stay on May.
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(form.lblMonth->text(), QStringLiteral("May 2026"));
        QVERIFY(form.wbCalendar->toPlainText().contains(QLatin1String("2026-05-01")));
        // With the folder removed, one click goes from May to June, so the failed attempt did not
        // move the month.
        QVERIFY(QDir(path).removeRecursively());
        form.btnNextMonth->click();
        QCOMPARE(form.lblMonth->text(), QStringLiteral("June 2026"));
    }
};

// QTEST_MAIN provides the application object the shown widgets need.
QTEST_MAIN(TestRoomCalendar)
#include "tst_roomcalendarpage.moc"
