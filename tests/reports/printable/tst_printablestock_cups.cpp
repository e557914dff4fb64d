// On hand, shrinkage and vouchers by vendor printed on a private CUPS queue, each job read back with
// poppler: the printed page carries the report's rows and sums.

#include "reports/centre/ReportRun.h"
#include "reports/engine/Report.h"
#include "reports/printable/stock/StockReports.h"

#include "core/db/Sql.h"
#include "PrintableRuns.h"
#include "support/PrivateCups.h"
#include "support/TestDb.h"

#include <poppler-qt6.h>

#include <QLocale>
#include <QtTest>

// Prints reports 25, 61 and 58 for one day's data on a private CUPS queue, then reads each printed
// PDF back with poppler and looks for the report's rows and sums in the first page's text.
class TestPrintableStockCups : public QObject {
    Q_OBJECT
private slots:
    void printedOnTheQueue();
};

void TestPrintableStockCups::printedOnTheQueue() {
    // A missing CUPS daemon fails the test rather than skipping it.
    if (!QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd")))
        QFAIL("cupsd (cups-daemon) is missing: run scripts/deps");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    TestSupport::TemplateCopy t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    Db::Database& db = t.db();
    auto value = [&db](const char* sql, const Db::Params& p = {}) {
        return Db::Sql::value(db, QString::fromLatin1(sql), p).toInt();
    };
    // Every row is dated this day, and each report is run with this day as both start and end of
    // its period.
    const QDateTime day(QDate(2026, 3, 10), QTime(12, 0));
    const int item = value("insert into item (code, name, price, isstockitem, issaleitem, status) values ('Q1', "
                           "'Quince', 2.00, '1', '1', 0) returning itemid");
    const int main = value("select min(stocklocid) from stockloc");
    // The item is received, sold and counted at Main at a cost of 1.25. That leaves 7 - 2 - 1 = 4
    // on hand, worth 4 × 1.25 = 5.00, which is what report 25 is expected to show.
    for (const auto& [type, qty] : {std::pair{3, 7.0}, {1, -2.0}, {7, -1.0}})
        Db::Sql::exec(db,
                      QStringLiteral("insert into invchange (itemid, changetypeid, qty, cost, sdate, stocklocid) "
                                     "values (?, ?, ?, 1.25, ?, ?)"),
                      {item, type, qty, day, main});
    const int vendor = value("insert into vendor (company, lname) values ('Orchard', 'Ltd') returning vendorid");
    Db::Sql::exec(db,
                  QStringLiteral("insert into vorder (vendorid, ordertype, code, sdate, total) values (?, 1, 4711, ?, "
                                 "8.75)"),
                  {vendor, day});
    Reports::RegisterStockReports();

    QTemporaryDir dir;
    // Declared after the temporary directory, so the queue is destroyed before the directory it
    // runs in.
    TestSupport::PrivateCups cups;
    QString why;
    QVERIFY2(cups.start(dir.path(), &why), qPrintable(why));
    const struct {
        int id;
        QStringList texts;
    } cases[] = {{25, {"Quince", "4.000", "5.00"}},
                 {61, {"Quince", "7.000", "2.000", "5.000", "4.000", "1.000"}},
                 {58, {"Orchard Ltd", "4711", "8.75"}}};
    int jobs = 0;
    for (const auto& c : cases) {
        Reports::PrintableRun run(db, PrintableRuns::Request(c.id, day.date(), day.date()));
        QVERIFY2(run.Build(), qPrintable(run.error()));
        QVERIFY(run.report().Prepare());
        const QString title = QStringLiteral("Report %1").arg(c.id);
        QString error;
        QVERIFY2(
            ReportEngine::PrintReport(run.report().Prepared(), QLatin1String(TestSupport::kQueue), 1, title, &error),
            qPrintable(error));
        // `jobs` counts the prints sent so far, so after the n-th print exactly n jobs must be
        // listed as completed, the last one carrying this report's title.
        const auto done = cups.completedJobs(++jobs);
        QCOMPARE(done.size(), jobs);
        QCOMPARE(done.last().second, title);
        std::unique_ptr<Poppler::Document> doc(Poppler::Document::loadFromData(cups.output()));
        QVERIFY(doc);
        std::unique_ptr<Poppler::Page> page(doc->page(0));
        // `simplified()` collapses line breaks and runs of spaces, so each expected text can be
        // matched as a plain substring.
        const QString text = page->text(QRectF()).simplified();
        for (const QString& expected : c.texts)
            QVERIFY2(text.contains(expected), qPrintable(QString::number(c.id) + QLatin1String(": ") + text));
    }
}

QTEST_MAIN(TestPrintableStockCups)
#include "tst_printablestock_cups.moc"
