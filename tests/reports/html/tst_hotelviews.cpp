// The hotel documents as the viewer's QTextBrowser shows them (the rooms calendar page shows the
// calendar in one too): the calendar's grid with the reserved and occupied colours of its classes, the
// night audit's two tables both closed, and sales by room as the report engine draws its page. With
// VELMOR_SCREENSHOTS set, pictures of all three are saved.

#include "reports/centre/ReportRun.h"
#include "reports/engine/Report.h"
#include "reports/html/hotel/DeskReports.h"
#include "reports/html/hotel/RoomCalendar.h"
#include "reports/printable/hotel/HotelReports.h"
#include "support/Screenshots.h"
#include "support/TestDb.h"

#include "core/db/Sql.h"

#include <QImage>
#include <QPainter>
#include <QTextBrowser>
#include <QTextTable>
#include <QtTest>

using namespace TestSupport;

namespace {

// On builds a date-time in March 2026 from a day of the month and an hour.
QDateTime On(int day, int h = 0) { return QDateTime(QDate(2026, 3, day), QTime(h, 0)); }

// Tables walks every block of the document and keeps each table once, in order of first
// appearance. All the cells of a table report the same table, which is why the contains check is
// needed.
QList<QTextTable*> Tables(QTextDocument* doc) {
    QList<QTextTable*> tables;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (auto* t = qobject_cast<QTextTable*>(QTextCursor(b).currentTable()); t && !tables.contains(t))
            tables << t;
    return tables;
}

} // namespace

class TestHotelViews : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void calendar();
    void nightAudit();
    void salesByRoom();

private:
    int insert(const char* sql, const Db::Params& params) {
        return Db::Sql::value(m_copy.db(), QString::fromUtf8(sql), params).toInt();
    }
    TemplateCopy m_copy;
};

void TestHotelViews::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY2(m_copy.ok(), qPrintable(m_copy.error()));
    const int ann = insert("insert into client (fname, lname) values ('Ann', 'Lee') returning clientid", {});
    const int type = insert("insert into roomtype (name, priceday, rcperiodid, applytax1, applytax2, applytax3, "
                            "applytax4, applytax5, applytax6) values ('Double', 90, 1, '1', '0', '0', '0', '0', '0') "
                            "returning roomtypeid",
                            {});
    // Three rooms get the codes 101, 102 and 103, all of the Double type. They become the three
    // body rows of the calendar.
    int rooms[3];
    for (int i = 0; i < 3; ++i)
        rooms[i] = insert("insert into room (code, roomtypeid) values (?, ?) returning roomid",
                          {QStringLiteral("10%1").arg(i + 1), type});
    // Ann reserves room 101 from 3 to 7 March. The calendar shows this in the reserved colour.
    const int res = insert("insert into stayres (clientid, status, fromdate, todate) values (?, 0, ?, ?) "
                           "returning stayresid",
                           {ann, On(3), On(7)});
    insert("insert into stayresroom (stayresid, roomid, fromdate, todate) values (?, ?, ?, ?) returning stayresroomid",
           {res, rooms[0], On(3), On(7)});
    // Ann's stay occupies room 102 from 10 March 14:00 to 14 March 11:00.
    const int stay = insert("insert into stay (clientid, status, cidate, sdate) values (?, 0, ?, ?) returning stayid",
                            {ann, On(10, 14), On(10, 14)});
    insert("insert into stayroom (stayid, roomid, fromdate, todate, personsadults, personschilds) values "
           "(?, ?, ?, ?, 2, 1) returning stayroomid",
           {stay, rooms[1], On(10, 14), On(14, 11)});
    // One charge is posted per night from the 10th to the 13th, each 90 plus 9 tax for 99, dated
    // 09:00 the next morning. The night audit on the 11th reads these charges.
    for (int d = 10; d < 14; ++d)
        insert("insert into roomcharge (stayid, roomid, sdate, fromdate, todate, subtotal, tax1, total) values "
               "(?, ?, ?, ?, ?, 90, 9, 99) returning roomchargeid",
               {stay, rooms[1], On(d + 1, 9), On(d, 14), On(d + 1, 14)});
}

void TestHotelViews::calendar() {
    QTextBrowser view;
    view.resize(1200, 300);
    // The calendar covers March 2026, and 32 columns means one room column plus 31 days.
    view.setHtml(TRoomCalendar(m_copy.db(), QDate(2026, 3, 1), true).Render());
    const QList<QTextTable*> tables = Tables(view.document());
    QCOMPARE(tables.size(), 1);
    QTextTable* grid = tables.first();
    QCOMPARE(grid->rows(), 4);
    QCOMPARE(grid->columns(), 32);
    // Row 1 is room 101 and column 3 is 3 March, which has the reserved colour.
    QCOMPARE(grid->cellAt(1, 3).format().background().color(), QColor(QStringLiteral("#CDFFCD")));
    // Row 2 is room 102 on 10 March, which has the occupied colour.
    QCOMPARE(grid->cellAt(2, 10).format().background().color(), QColor(QStringLiteral("#CDCDFF")));
    // Room 103 is free, so its cell keeps the plain cell background of the base report style.
    QCOMPARE(grid->cellAt(3, 10).format().background().color(), QColor(QStringLiteral("#F6F6F6")));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    SaveScreenshot(&view, QStringLiteral("hotel-roomcalendar"));
}

void TestHotelViews::nightAudit() {
    TNightAuditSummary audit(m_copy.db());
    // The audit day is 11 March, inside the stay and its nightly charges.
    audit.ForDate = On(11);
    QTextBrowser view;
    view.resize(700, 400);
    view.setHtml(audit.Render());
    const QList<QTextTable*> tables = Tables(view.document());
    // The audit has two tables, both closed, so QTextBrowser builds exactly two. Their row counts
    // include the header rows.
    QCOMPARE(tables.size(), 2);
    QCOMPARE(tables[0]->rows(), 5);
    QCOMPARE(tables[1]->rows(), 4);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    SaveScreenshot(&view, QStringLiteral("hotel-nightaudit"));
}

void TestHotelViews::salesByRoom() {
    // The hotel printable reports are registered before PrintableRun builds the requested report.
    Reports::RegisterHotelReports();
    Reports::RunRequest r;
    r.context.reportId = 43;
    r.context.caption = QStringLiteral("Sales by room");
    r.period.choice = Reports::ReportPeriod::AllDates;
    Reports::PrintableRun run(m_copy.db(), r);
    QVERIFY2(run.Build(), qPrintable(run.error()));
    QVERIFY(run.report().Prepare());
    // Sales by room over all dates fits on one page.
    QCOMPARE(run.report().Prepared().pages.size(), 1);
    // Drawing the page only serves the screenshot, so it is skipped unless screenshots are wanted.
    if (!ScreenshotsWanted())
        return;
    // The image is A4 in millimetres times 4, matching the scale 4.0 passed to RenderPage.
    QImage page(QSize(210 * 4, 297 * 4), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    ReportEngine::RenderPage(run.report().Prepared(), 0, painter, 4.0);
    painter.end();
    SaveScreenshot(QPixmap::fromImage(page), QStringLiteral("hotel-salesbyroom"));
}

QTEST_MAIN(TestHotelViews)
#include "tst_hotelviews.moc"
