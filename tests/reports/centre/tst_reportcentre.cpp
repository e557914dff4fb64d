// The report centre against a database: the period clauses as Firebird evaluates them (business-day
// shift, quarters, For Last), the page's tree and filters, the report id after reopening, Escape, and a
// sales-by-day run prepared on the generic layout.

#include "reports/centre/BackgroundRows.h"
#include "reports/centre/ReportCentre.h"
#include "reports/centre/ReportPeriod.h"
#include "reports/centre/ReportRun.h"
#include "reports/centre/ReportsForm.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/state/AccountingContext.h"
#include "core/text/ShortDate.h"
#include "reports/ReportRegistry.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QTreeWidget>
#include <QSignalSpy>
#include <QtTest>

using Reports::ReportPeriod;

// QTEST_MAIN at the end of the file runs each private slot below as one test function, in the
// order they are declared.
class TestReportCentre : public QObject {
    Q_OBJECT
private slots:
    void periodClausesInFirebird();
    void pageTreeFiltersAndReopening();
    void keyboardMovesTheReportRun();
    void salesByDayRun();
    void wholePeriodReadOffTheWindowThread();
    void monthAndWeekdayNames();
    void paymentNamesOfJournalAndSalesByClient();
};

// Each case builds a period and appends its WHERE text to a count over rdb$database, which has
// exactly one row in Firebird. The count is therefore 1 when Firebird finds the moment inside the
// period and 0 when it does not.
void TestReportCentre::periodClausesInFirebird() {
    TestSupport::TemplateCopy t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    struct Case {
        const char* name;
        ReportPeriod::Choice choice;
        ReportPeriod::Unit unit;
        int last;
        // The business day starts this many minutes after midnight. With 120, the day of 1 April
        // runs from 1 April 02:00 to 2 April 02:00, so 2 April 01:59 is in and 02:00 is out.
        int midnightMinutes;
        const char* today;
        const char* moment; // nullptr: an empty date
        bool in;
    };
    // Quarter cases with the 120-minute shift: at 01:59 on 1 April the business day is still 31
    // March, in the first quarter, so it is out; from 02:00 the second quarter has begun. 13
    // December 2026 is a Sunday, so its week starts Monday 7 December and Sunday 6 December is
    // out.
    const Case cases[] = {
        {"this day, late sale of the night", ReportPeriod::This, ReportPeriod::Day, 1, 120, "2026-04-01",
         "2026-04-02 01:59:00", true},
        {"this day, next business day", ReportPeriod::This, ReportPeriod::Day, 1, 120, "2026-04-01",
         "2026-04-02 02:00:00", false},
        {"this day, night before belongs to yesterday", ReportPeriod::This, ReportPeriod::Day, 1, 120, "2026-04-01",
         "2026-04-01 01:30:00", false},
        {"this quarter on 1 April, before 02:00", ReportPeriod::This, ReportPeriod::Quarter, 1, 120, "2026-04-01",
         "2026-04-01 01:59:00", false},
        {"this quarter on 1 April, after 02:00", ReportPeriod::This, ReportPeriod::Quarter, 1, 120, "2026-04-01",
         "2026-04-01 02:00:00", true},
        {"this quarter on 1 April, end of June", ReportPeriod::This, ReportPeriod::Quarter, 1, 120, "2026-04-01",
         "2026-06-30 23:00:00", true},
        {"this quarter in December, October", ReportPeriod::This, ReportPeriod::Quarter, 1, 0, "2026-12-13",
         "2026-10-01 00:00:00", true},
        {"this quarter in December, September", ReportPeriod::This, ReportPeriod::Quarter, 1, 0, "2026-12-13",
         "2026-09-30 23:59:59", false},
        {"this week", ReportPeriod::This, ReportPeriod::Week, 1, 0, "2026-12-13", "2026-12-07 09:00:00", true},
        {"this week, last Sunday", ReportPeriod::This, ReportPeriod::Week, 1, 0, "2026-12-13", "2026-12-06 09:00:00",
         false},
        {"this month", ReportPeriod::This, ReportPeriod::Month, 1, 0, "2026-12-13", "2026-12-01 09:00:00", true},
        {"this year, last year", ReportPeriod::This, ReportPeriod::Year, 1, 0, "2026-12-13", "2025-12-31 23:00:00",
         false},
        {"for last 1 days, today", ReportPeriod::ForLast, ReportPeriod::Day, 1, 0, "2026-12-13", "2026-12-13 08:00:00",
         true},
        {"for last 1 days, yesterday", ReportPeriod::ForLast, ReportPeriod::Day, 1, 0, "2026-12-13",
         "2026-12-12 23:59:00", false},
        {"for last 2 quarters, September", ReportPeriod::ForLast, ReportPeriod::Quarter, 2, 0, "2026-12-13",
         "2026-09-01 00:00:00", true},
        {"for last 2 quarters, August", ReportPeriod::ForLast, ReportPeriod::Quarter, 2, 0, "2026-12-13",
         "2026-08-31 23:59:00", false},
        {"all dates", ReportPeriod::AllDates, ReportPeriod::Day, 1, 0, "2026-12-13", "1999-01-01 00:00:00", true},
        {"all dates, no date", ReportPeriod::AllDates, ReportPeriod::Day, 1, 0, "2026-12-13", nullptr, false},
        {"this year, no date", ReportPeriod::This, ReportPeriod::Year, 1, 0, "2026-12-13", nullptr, false},
    };
    // Each case runs its own statement, and QVERIFY2 names the failing case through its text.
    for (const Case& c : cases) {
        ReportPeriod p;
        p.choice = c.choice;
        p.thisUnit = p.lastUnit = c.unit;
        p.last = c.last;
        p.midnightMinutes = c.midnightMinutes;
        // The period is fixed at noon of the case's date, so the clause depends on the table and
        // not on the clock.
        p.now = QDateTime(QDate::fromString(QLatin1String(c.today), Qt::ISODate), QTime(12, 0));
        // The moment is a literal cast, so no table is needed. nullptr gives a typed null, which
        // the WHERE text's trailing not-null test must reject even for All Dates.
        const QString column = c.moment ? QStringLiteral("cast('%1' as timestamp)").arg(QLatin1String(c.moment))
                                        : QStringLiteral("cast(null as timestamp)");
        Db::Params params;
        // Bind puts the range's values under the parameter names that p.Where() refers to.
        Periods::Bind(params, p.Range());
        const int n =
            Db::Sql::value(t.db(), QStringLiteral("select count(*) from rdb$database") + p.Where(column), params)
                .toInt();
        QVERIFY2(n == (c.in ? 1 : 0), c.name);
    }
    // Between: the same day from 00:00:00 to 23:59:59 takes the last second of the day.
    ReportPeriod p;
    p.choice = ReportPeriod::Between;
    p.fromDate = p.toDate = QDate(2026, 3, 5);
    p.toTime = QTime(23, 59, 59);
    const QString sql = QStringLiteral("select count(*) from rdb$database") +
                        p.Where(QStringLiteral("cast('2026-03-05 23:59:59.500' as timestamp)"));
    QCOMPARE(Db::Sql::value(t.db(), sql,
                            {{QStringLiteral("periodfrom"), p.Param(QStringLiteral("periodfrom"), 0)},
                             {QStringLiteral("periodto"), p.Param(QStringLiteral("periodto"), 0)}})
                 .toInt(),
             1);
}

// Drives the real page through a back-office desk. RecordingPrompt catches messages instead of
// showing them, and its errors are counted further down.
void TestReportCentre::pageTreeFiltersAndReopening() {
    TestSupport::BackOfficeDesk desk;
    QVERIFY2(desk.ok(), qPrintable(desk.error()));
    DataModule& dm = desk.dm;
    TestSupport::RecordingPrompt prompt;
    // Two sales locations besides "All"; stock locations only "All" and one.
    Reports::Hooks().fillSalesLocations = [](QComboBox* c) {
        c->addItem(QStringLiteral("All sales locations"), 0);
        c->addItem(QStringLiteral("Bar"), 4);
        c->addItem(QStringLiteral("Terrace"), 7);
    };
    Reports::Hooks().fillStockLocations = [](QComboBox* c) {
        c->addItem(QStringLiteral("All stock locations"), 0);
        c->addItem(QStringLiteral("Main"), 1);
    };
    // The centre's reports are registered before the page is shown, so the tree has groups and
    // reports to list.
    Reports::RegisterReportCentre();
    // Showing the page loads the home currency (the lowest currency id).
    const int home = Db::Sql::insertReturning(dm.co(),
                                              QStringLiteral("insert into currency (code) values ('HOM') "
                                                             "returning currencyid"),
                                              {}, QStringLiteral("CURRENCYID"))
                         .toInt();
    const int lowest = Db::Sql::value(dm.co(), QStringLiteral("select min(currencyid) from currency")).toInt();
    QVERIFY(home >= lowest);
    Accounting::SetHomeCurrencyId(-1);
    TfrmReports* page = Reports::ShowReports();
    QVERIFY(page);
    page->show();
    QStringList groups;
    // The groups are collected from the top-level items, in tree order.
    for (int i = 0; i < page->trwReports->topLevelItemCount(); ++i)
        groups << page->trwReports->topLevelItem(i)->text(0);
    QCOMPARE(groups,
             (QStringList{QStringLiteral("Sales"), QStringLiteral("Taxes"), QStringLiteral("Inventory"),
                          QStringLiteral("Profit Margin"), QStringLiteral("Purchasing"), QStringLiteral("Accounting"),
                          QStringLiteral("Shifts"), QStringLiteral("Z-Out"), QStringLiteral("Other")}));
    // On opening, the first group is current, and a group has no report to preview.
    QCOMPARE(page->trwReports->currentItem(), page->trwReports->topLevelItem(0));
    QVERIFY(!page->btnPreview->isEnabled());
    QCOMPARE(Accounting::HomeCurrencyId(), lowest);

    // isVisibleTo judges visibility relative to the page, so a hidden panel's children count as
    // hidden too.
    auto shown = [page](QWidget* w) { return w->isVisibleTo(page); };
    // SelectReport returns false for an unknown id. The panels expected for ids 25, 74, 21 and 77
    // match the FiltersFor table in tst_reportperiod.cpp.
    QVERIFY(page->SelectReport(25));
    QVERIFY(shown(page->pnlPeriod) && shown(page->pnlForDate) && shown(page->radForDate));
    // The radio names itself; the label only stands where the radios are hidden.
    QCOMPARE(page->radForDate->text(), QStringLiteral("For Date:"));
    QVERIFY(!shown(page->lblForDate));
    QVERIFY(!shown(page->cbxSalesLocation)); // not a sales report
    QVERIFY(!shown(page->cbxStockLocation)); // only two entries
    QVERIFY(shown(page->chkShowNegOnHQty) && !shown(page->chkShowROPoint));
    QVERIFY(page->SelectReport(8));
    QVERIFY(shown(page->pnlOrderBy) && shown(page->cbxSalesLocation) && !shown(page->pnlForDate));
    QVERIFY(page->SelectReport(74));
    QVERIFY(shown(page->cbxWorker) && shown(page->btnChooseEvents) && !shown(page->pnlOrderBy));
    QCOMPARE(page->cbxWorker->itemText(0), QStringLiteral("All workers"));
    QVERIFY(page->SelectReport(21));
    QVERIFY(!shown(page->pnlPeriod));
    QVERIFY(page->SelectReport(77)); // a for-date document without the radios
    QVERIFY(shown(page->pnlForDate) && shown(page->lblForDate) && !shown(page->radForDate));
    // Period controls follow the radio buttons.
    QVERIFY(page->SelectReport(4));
    page->radThis->setChecked(true);
    QVERIFY(shown(page->cbxThis) && !shown(page->seLast) && !shown(page->dtFromDate));
    page->radBetween->setChecked(true);
    QVERIFY(shown(page->dtFromDate) && shown(page->lblBetween) && !shown(page->cbxThis));

    // Reopened: the id goes back to 0 and nothing stale can be previewed under the last report's name.
    QCOMPARE(page->ReportId(), 4);
    QVERIFY(page->btnPreview->isEnabled());
    QCOMPARE(page->lblRepName->text(), QStringLiteral("Sales by year"));
    page->hide();
    // The second ShowReports resets the id, the name label, and the from-date to thirty days
    // before today.
    QCOMPARE(Reports::ShowReports(), page);
    QCOMPARE(page->ReportId(), 0);
    QVERIFY(!page->btnPreview->isEnabled());
    QVERIFY(page->lblRepName->text().isEmpty());
    QCOMPARE(page->dtFromDate->date(), QDate::currentDate().addDays(-30));
    // The default period is the business day running now, not the whole history.
    QVERIFY(page->radThis->isChecked());
    // Index 0 of cbxThis is Day, as the request built from the page confirms.
    QCOMPARE(page->cbxThis->currentIndex(), 0);
    QCOMPARE(page->Request().period.choice, ReportPeriod::This);
    QCOMPARE(page->Request().period.thisUnit, ReportPeriod::Day);

    // Between with the end before the start: message 294, nothing run.
    QVERIFY(page->SelectReport(0));
    page->radBetween->setChecked(true);
    page->dtToDate->setDate(page->dtFromDate->date().addDays(-1));
    QCOMPARE(Reports::RunReport(dm.co(), page->Request(), page), Reports::RunOutcome::InvalidPeriod);
    QCOMPARE(prompt.errors.size(), 1);

    // Escape stores the placement in "frmReports" and leaves the page.
    page->show();
    QTest::keyClick(page, Qt::Key_Escape);
    QVERIFY(!page->isVisible());
    QVERIFY(POSUtils::ConfigIni()->ValueExists(QStringLiteral("frmReports"), QStringLiteral("WindState")));
    QVERIFY(POSUtils::ConfigIni()->ValueExists(QStringLiteral("frmReports"), QStringLiteral("Width")));
    // Resetting the hooks keeps the fake location lists out of later tests in the same process.
    Reports::Hooks() = {};
}

// The arrow keys move the highlight: the report run (and its name and filters) is the highlighted
// one, and a group highlighted has nothing to preview.
void TestReportCentre::keyboardMovesTheReportRun() {
    // A fresh desk and page. The window is activated and the tree focused, so the arrow keys act
    // as a user's would.
    TestSupport::BackOfficeDesk desk;
    QVERIFY2(desk.ok(), qPrintable(desk.error()));
    TestSupport::RecordingPrompt prompt;
    Reports::RegisterReportCentre();
    TfrmReports* page = Reports::ShowReports();
    QVERIFY(page);
    page->show();
    page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page));
    QTreeWidget* tree = page->trwReports;
    tree->setFocus();
    QVERIFY(page->SelectReport(4));
    QTreeWidgetItem* from = tree->currentItem();
    QTreeWidgetItem* group = from->parent();
    // at is report 4's index within its group. A later sibling must exist for the Down step to
    // land on another report.
    const int at = group->indexOfChild(from);
    QVERIFY(at + 1 < group->childCount());

    QTest::keyClick(tree, Qt::Key_Down);
    QTreeWidgetItem* below = group->child(at + 1);
    QCOMPARE(tree->currentItem(), below);
    // The id is read straight from the tree item, so it is checked apart from the page's own
    // ReportId.
    const int belowId = below->data(0, Qt::UserRole + 1).toInt(); // the tree's report-id role
    QVERIFY(belowId != 4);
    QCOMPARE(page->ReportId(), belowId);
    // The request built from the page carries the highlighted report's id.
    QCOMPARE(page->Request().context.reportId, page->ReportId());
    QCOMPARE(page->lblRepName->text(), below->text(0));
    QVERIFY(page->btnPreview->isEnabled());

    QTest::keyClick(tree, Qt::Key_Up);
    QCOMPARE(page->ReportId(), 4);
    QCOMPARE(page->lblRepName->text(), from->text(0));

    // Up past the group's first report lands on the group itself: nothing to preview.
    for (int i = 0; i <= at; ++i)
        QTest::keyClick(tree, Qt::Key_Up);
    QCOMPARE(tree->currentItem(), group);
    QVERIFY(!page->btnPreview->isEnabled());
    page->hide();
}

// Runs the Sales by day layout under report id 0 on a Between range covering March 2026, then
// searches every text of the prepared pages.
void TestReportCentre::salesByDayRun() {
    TestSupport::TemplateCopy t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    Db::Database& db = t.db();
    // Every order starts 2 March 09:00. The edate passed in is the end date that the period is
    // tested on.
    auto order = [&db](double subtotal, double total, const QVariant& edate) {
        Db::Sql::exec(db,
                      QStringLiteral("insert into sorder (orderno, partscount, status, subtotal, total, sdate, edate) "
                                     "values (1, 1, 2, ?, ?, ?, ?)"),
                      {subtotal, total, QDateTime(QDate(2026, 3, 2), QTime(9, 0)), edate});
    };
    // Expected sums: 2 March is 11 + 22 = 33.00 and 4 March is 5.50, so the grand total is 38.50.
    order(10, 11, QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
    order(20, 22, QDateTime(QDate(2026, 3, 2), QTime(13, 0)));
    order(5, 5.5, QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
    // A QVariant of type QDateTime holding no value binds a typed null end date.
    order(99, 99, QVariant(QMetaType(QMetaType::QDateTime))); // open: no end date, never counted

    Reports::RegisterSalesByTimeReports();
    Reports::RunRequest request;
    request.context.reportId = 0;
    request.context.caption = QStringLiteral("Sales by day");
    request.period.choice = ReportPeriod::Between;
    request.period.fromDate = QDate(2026, 3, 1);
    request.period.toDate = QDate(2026, 3, 31);
    // Build makes the report from the request, and Prepare lays it out. Each step reports failure
    // through its own error().
    Reports::PrintableRun run(db, request);
    QVERIFY2(run.Build(), qPrintable(run.error()));
    QVERIFY2(run.report().Prepare(), qPrintable(run.report().error()));
    const ReportEngine::PreparedReport& prepared = run.report().Prepared();
    QVERIFY(!prepared.pages.isEmpty());
    QStringList texts;
    for (const auto& page : prepared.pages)
        for (const auto& band : page.bands)
            for (const QString& text : band.texts)
                texts << text;
    // The caption set on the request appears as a printed text. Money sums are printed with two
    // decimals.
    QVERIFY2(texts.contains(QStringLiteral("Sales by day")), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains(QStringLiteral("33.00")), qPrintable(texts.join('|'))); // 2 March
    QVERIFY2(texts.contains(QStringLiteral("5.50")), qPrintable(texts.join('|'))); // 4 March
    QVERIFY2(texts.contains(QStringLiteral("38.50")), qPrintable(texts.join('|'))); // grand total, open order left out

    // A period before the orders: an empty report, no error.
    request.period.fromDate = QDate(2025, 1, 1);
    request.period.toDate = QDate(2025, 1, 31);
    Reports::PrintableRun empty(db, request);
    QVERIFY(empty.Build());
    QVERIFY(empty.report().Prepare());
}

// The main query of a run is read on a connection and thread of its own: the same rows as on the window's
// connection, the window's event loop running meanwhile, and a long read stopped by Cancel.
void TestReportCentre::wholePeriodReadOffTheWindowThread() {
    TestSupport::TemplateCopy t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    Db::Database& db = t.db();
    // Three closed orders, one per day, each with a total of 12.5, so the expected sum is 37.5.
    for (int day = 1; day <= 3; ++day)
        Db::Sql::exec(db,
                      QStringLiteral("insert into sorder (orderno, partscount, status, subtotal, total, sdate, edate) "
                                     "values (1, 1, 2, 10, 12.5, ?, ?)"),
                      {QDateTime(QDate(2026, 3, day), QTime(9, 0)), QDateTime(QDate(2026, 3, day), QTime(10, 0))});
    Reports::RegisterSalesByTimeReports();
    Reports::RunRequest request;
    request.context.reportId = 0;
    request.period.choice = ReportPeriod::AllDates;
    Reports::PrintableRun run(db, request);
    // Prepare makes mainSql and mainParams available without reading rows. Build later takes rows
    // read elsewhere.
    QVERIFY2(run.Prepare(), qPrintable(run.error()));
    {
        // The worker gets the database location and credentials rather than the window's
        // connection, so it opens a connection of its own.
        Reports::BackgroundRows rows(db.location(), db.credentials(), run.mainSql(), run.mainParams());
        QSignalSpy finished(&rows, &Reports::BackgroundRows::finished);
        rows.start();
        // QSignalSpy::wait runs this thread's event loop for up to 60 seconds until finished
        // arrives.
        QVERIFY(finished.wait(60000));
        QVERIFY2(rows.ok(), qPrintable(rows.error()));
        // takeRows hands over the rows as a unique_ptr. They are moved into Build, so the run does
        // not query again.
        std::unique_ptr<ReportEngine::ListRowSource> list = rows.takeRows();
        QVERIFY(list->Open());
        int n = 0;
        double total = 0;
        while (list->Next()) {
            ++n;
            // The column is found by name, so its position in the select does not matter.
            total += list->Value(list->Fields().indexOf(QStringLiteral("TOTAL"))).toDouble();
        }
        QCOMPARE(n, 3);
        // 3 × 12.5 is exact in binary floating point, so the equality comparison holds.
        QCOMPARE(total, 37.5); // decimal sums arrive as numbers
        QVERIFY(run.Build(std::move(list)));
        QVERIFY2(run.report().Prepare(), qPrintable(run.report().error()));
    }
    // A read that would take very long: Cancel stops the engine's statement.
    Reports::BackgroundRows slow(db.location(), db.credentials(),
                                 QStringLiteral("select count(*) from rdb$fields a, rdb$fields b, rdb$fields c"), {});
    QSignalSpy started(&slow, &Reports::BackgroundRows::started);
    QSignalSpy finished(&slow, &Reports::BackgroundRows::finished);
    slow.start();
    // Receiving started while waiting proves the event loop here kept running during the worker's
    // read.
    QVERIFY(started.wait(60000)); // the window's event loop ran while the worker read
    slow.cancel();
    // finished may already have fired during cancel(), so the count is checked before waiting
    // again.
    QVERIFY(finished.count() == 1 || finished.wait(60000));
    QVERIFY(!slow.ok());
    QVERIFY(slow.cancelled());
    // After a cancel, takeRows still returns a source, but it has no fields.
    QVERIFY(slow.takeRows()->Fields().isEmpty());
}

// The first argument of GenericValue chooses the conversion. With 2, the DATE value 3 becomes the
// locale's long standalone name for March. With 0, no value is given.
void TestReportCentre::monthAndWeekdayNames() {
    ReportEngine::ListRowSource rows({QStringLiteral("DATE"), QStringLiteral("QTY")}, {{3, 2.0}, {0, 1.5}});
    QVERIFY(rows.Open());
    QVERIFY(rows.Next());
    QCOMPARE(Reports::GenericValue(2, QStringLiteral("Date"), &rows, nullptr)->toString(),
             QLocale().standaloneMonthName(3, QLocale::LongFormat));
    QVERIFY(!Reports::GenericValue(0, QStringLiteral("Date"), &rows, nullptr).has_value());
    QVERIFY(rows.Next());
    // The rows number days with Sunday as 0, while QLocale numbers Monday 1 to Sunday 7, so 0 maps
    // to dayName(7).
    QCOMPARE(Reports::GenericValue(6, QStringLiteral("Date"), &rows, nullptr)->toString(),
             QLocale().dayName(7, QLocale::LongFormat)); // 0 is Sunday
}

// The payment names of the journal (cached per order, a fresh cache per run) and of sales by client
// with payment method (short date, no cache), directly and through a registered printable run.
void TestReportCentre::paymentNamesOfJournalAndSalesByClient() {
    TestSupport::TemplateCopy t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    Db::Database& db = t.db();
    // Inserts a row and returns the generated id read from the named returning column.
    auto ins = [&db](const char* sql, const Db::Params& p, const char* key) {
        return Db::Sql::insertReturning(db, QString::fromLatin1(sql), p, QString::fromLatin1(key)).toInt();
    };
    const int cash =
        ins("insert into payoption (name, mediatype) values ('Cash', 1) returning payoptionid", {}, "PAYOPTIONID");
    const int visa =
        ins("insert into payoption (name, mediatype) values ('Visa', 0) returning payoptionid", {}, "PAYOPTIONID");
    auto order = [&](int no) {
        return ins("insert into sorder (orderno, partscount, status, sdate, edate) values (?, 1, 1, "
                   "'2026-03-02 21:15:00', '2026-03-02 22:00:00') returning orderid",
                   {no}, "ORDERID");
    };
    // paidfor 0 is a plain payment, 1 is a tips payment, and any other value is a payment for
    // another order, which the names leave out.
    auto pay = [&](int orderId, int option, int paidFor) {
        Db::Sql::exec(db,
                      QStringLiteral("insert into orderpmnt (orderid, payoptionid, paid, net, paidforid, status) "
                                     "values (?, ?, 1, 1, ?, 1)"),
                      {orderId, option, paidFor});
    };
    const int first = order(1), second = order(2);
    pay(first, cash, 0);
    pay(first, visa, 1); // tips payment
    pay(first, visa, 5); // paid for another order: not this order's
    pay(second, visa, 0);

    // The first order lists Cash and the tips Visa once each. The Visa paid for order 5 is left
    // out.
    QCOMPARE(Reports::OrderPaymentNames(db, first), QStringLiteral("Cash,Visa"));
    ReportEngine::ListRowSource rows({QStringLiteral("ORDERID"), QStringLiteral("QTY"), QStringLiteral("DATE")},
                                     {{first, 2.5, QDateTime(QDate(2026, 3, 2), QTime(21, 15))},
                                      {first, 1.0, QDateTime(QDate(2026, 3, 2), QTime(21, 15))},
                                      {second, 1.0, QDateTime(QDate(2026, 3, 2), QTime(21, 15))}});
    QVERIFY(rows.Open());
    // The journal caches the names per order id. Rows of the same order reuse them.
    Reports::JournalValues journal(db);
    QVERIFY(rows.Next());
    QCOMPARE(journal.Value(QStringLiteral("Pmnt"), &rows)->toString(), QStringLiteral("Cash,Visa"));
    QCOMPARE(journal.Value(QStringLiteral("Qty"), &rows)->toString(), POSUtils::FormatQty(2.5));
    // The journal gives no value for Total, so has_value() is false.
    QVERIFY(!journal.Value(QStringLiteral("Total"), &rows).has_value());
    // The tips payment is deleted between rows. The journal's cached names still say Cash,Visa,
    // while SalesByClientWithPaymentValue reads again and gets only Cash.
    Db::Sql::exec(db, QStringLiteral("delete from orderpmnt where orderid = ? and paidforid = 1"), {first});
    QVERIFY(rows.Next()); // the same order: the cached names
    QCOMPARE(journal.Value(QStringLiteral("Pmnt"), &rows)->toString(), QStringLiteral("Cash,Visa"));
    QCOMPARE(Reports::SalesByClientWithPaymentValue(db, QStringLiteral("Pmnt"), &rows)->toString(),
             QStringLiteral("Cash")); // no cache
    QCOMPARE(Reports::SalesByClientWithPaymentValue(db, QStringLiteral("Date"), &rows)->toString(),
             DateText::ShortDate(QDate(2026, 3, 2)));
    // The second order misses the cache and is looked up, giving Visa.
    QVERIFY(rows.Next()); // another order: looked up
    QCOMPARE(journal.Value(QStringLiteral("Pmnt"), &rows)->toString(), QStringLiteral("Visa"));

    // A registered journal layout gets the journal's callback when it runs.
    Reports::PrintableReport def;
    def.mainSql = [](const Reports::ReportRunContext& c) {
        return QStringLiteral("select SOrder.orderid as OrderId, SOrder.orderno as Qty from SOrder ") + c.where +
               QStringLiteral(" order by SOrder.orderid");
    };
    def.layout = [](const Reports::ReportRunContext&) {
        return ReportEngine::LayoutBuilder(QStringLiteral("frxJournal"))
            .AddBand(ReportEngine::BandKind::MasterData, 6)
            .Text(QStringLiteral("mPmnt"), {0, 0, 60, 6}, QStringLiteral("[Pmnt]"))
            .Build();
    };
    def.values = Reports::ValueCallbackKind::Journal;
    // The definition is registered under id 13, and the request asks for that id.
    Reports::RegisterPrintableReport(13, def);
    Reports::RunRequest request;
    request.context.reportId = 13;
    Reports::PrintableRun run(db, request);
    QVERIFY2(run.Build(), qPrintable(run.error()));
    QVERIFY2(run.report().Prepare(), qPrintable(run.report().error()));
    QStringList texts;
    for (const auto& page : run.report().Prepared().pages)
        for (const auto& band : page.bands)
            texts << band.texts;
    // The run uses a fresh journal cache. After the earlier deletion, the first order now prints
    // only Cash and the second prints Visa.
    QCOMPARE(texts, (QStringList{QStringLiteral("Cash"), QStringLiteral("Visa")}));
}

// QTEST_MAIN creates a QApplication, which the page's widgets need.
QTEST_MAIN(TestReportCentre)
#include "tst_reportcentre.moc"
