// The built-in invoice layout: the job prepared, written as PDF and read back with "pdftotext -layout",
// so the rows are checked in the order they stand on the page.

#include "reports/invoice/InvoiceReport.h"

#include "core/money/MoneySettings.h"
#include "core/state/Settings.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Turns a UTF-8 literal into a QString.
QString S(const char* t) { return QString::fromUtf8(t); }

// Copies the program settings when made and writes them back when destroyed, so a test's
// EditSettings changes such as CalcTax end with the test.
struct ScopedSettings {
    POSUtils::ProgramSettings saved = POSUtils::Settings();
    ~ScopedSettings() { POSUtils::EditSettings() = saved; }
};

// The brackets in the company name check that the field is printed as typed and not read as an
// expression.
Services::InvoicePrintJob Job(bool quote) {
    Services::InvoicePrintJob job;
    job.quote = quote;
    job.company = S("Harbour [Cafe] Ltd");
    job.fname = S("Ana");
    job.lname = S("Ruiz");
    job.orderNo = S("000123");
    job.date = QDateTime(QDate(2026, 3, 2), QTime(12, 30));
    job.notes = S("Leave at the back door");
    // Rows are name, quantity and price. The leading spaces of "     Extra cheese" vanish through
    // simplified in PdfLines, and Soup reads 2 × 4.50 = 9.00.
    job.lines = {{S("Soup"), 2, 4.5}, {S("     Extra cheese"), 1, 0.75}, {S("Tea"), 1, 2}};
    auto& t = job.totals;
    // 9.00 + 0.75 + 2.00 = 11.75; the total 11.75 + 0.94 + 0.59 + 1.18 = 14.46, and 1.18 is 10% of
    // 11.75 rounded.
    t.OrderSubtotal = 11.75;
    // One amount per tax slot; which rows show is decided by CalcTax. Every row of
    // totalsStackWithoutGaps expects Total 14.46, so the printed total is the stored value, not a
    // sum of the shown rows.
    t.OrderTax = {0.94, 0.59, 0, 0, 0, 0};
    t.OrderTipsPercent = 10;
    t.OrderTips = 1.18;
    t.OrderTotal = 14.46;
    return job;
}

// The PDF's text, one line per row of the page.
QStringList PdfLines(const Services::InvoicePrintJob& job) {
    // The folder and the PDF are removed when the function returns, after the text has been read.
    QTemporaryDir dir;
    InvoiceReport::InvoicePrint print(job);
    // A failure comes back as a one-line list holding the message, so the caller's QVERIFY2 prints
    // it.
    if (!print.report().Prepare())
        return {S("prepare failed: ") + print.report().error()};
    const QString pdf = dir.filePath(S("invoice.pdf"));
    if (!ReportEngine::ExportPdf(print.report().Prepared(), pdf))
        return {S("export failed")};
    QProcess p;
    // "-layout" keeps columns on their page rows; "-" sends the text to standard output.
    p.start(S("pdftotext"), {S("-layout"), pdf, S("-")});
    p.waitForFinished();
    QStringList lines;
    // Blank lines are dropped and runs of spaces collapse to one, so a row reads like "Soup 2 4.50
    // 9.00".
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    return lines;
}

// Index of the first line at or after from that starts with start, or -1 when none does.
int IndexStarting(const QStringList& lines, const QString& start, int from = 0) {
    for (int i = from; i < lines.size(); ++i)
        if (lines[i].startsWith(start))
            return i;
    return -1;
}

} // namespace

class TestInvoiceReport : public QObject {
    Q_OBJECT

private slots:
    void totalsStackWithoutGaps_data() {
        QTest::addColumn<bool>("tax2");
        QTest::addColumn<double>("tipsPercent");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("taxes 2 and 3 off, tips")
            << false << 10.0 << QStringList{S("Sales tax 0.94"), S("Service charge 1.18"), S("Total 14.46")};
        QTest::newRow("tax 2 on, tips") << true << 10.0
                                        << QStringList{S("Sales tax 0.94"), S("State tax 0.59"),
                                                       S("Service charge 1.18"), S("Total 14.46")};
        // The tip amount stays 1.18, yet the expected rows have no service charge, so the row
        // depends on the percent alone.
        QTest::newRow("no tips") << false << 0.0 << QStringList{S("Sales tax 0.94"), S("Total 14.46")};
    }
    void totalsStackWithoutGaps() {
        QFETCH(bool, tax2);
        QFETCH(double, tipsPercent);
        QFETCH(QStringList, expected);
        POSUtils::MoneySettings money;
        money.currencySign = S("$");
        POSUtils::ScopedMoneySettings scopedMoney(money);
        ScopedSettings keep;
        // Only tax slot 1 and, by row, slot 2 are switched on.
        POSUtils::EditSettings().CalcTax = {true, tax2, false, false, false, false};
        Services::InvoicePrintJob job = Job(false);
        job.totals.OrderTipsPercent = tipsPercent;
        const QStringList lines = PdfLines(job);
        const int discount = IndexStarting(lines, S("Discount"));
        // Requiring an index above 0 also rejects Discount on the first line; on failure all lines
        // are printed.
        QVERIFY2(discount > 0, qPrintable(lines.join(QLatin1Char('\n'))));
        // The rows right after Discount must be exactly the expected ones in order, so a
        // switched-off tax leaves no empty row between them.
        QCOMPARE(lines.mid(discount + 1, expected.size()), expected);
        QVERIFY(!lines.join(QLatin1Char('\n')).contains(S("PST")));
    }

    void orderBlockAndLines() {
        POSUtils::ScopedMoneySettings scopedMoney(POSUtils::MoneySettings{});
        // The same checks run for an invoice and for a quote, each with the other title absent.
        for (bool quote : {false, true}) {
            const QStringList lines = PdfLines(Job(quote));
            const QString all = lines.join(QLatin1Char('\n'));
            QVERIFY2(all.contains(quote ? S("Quote") : S("Invoice")), qPrintable(all));
            QVERIFY(!all.contains(quote ? S("Invoice") : S("Quote")));
            QVERIFY(all.contains(S("Harbour [Cafe] Ltd"))); // typed text, no expression
            QVERIFY(all.contains(S("Ana Ruiz")));
            QVERIFY(all.contains(S("000123")));
            QVERIFY2(all.contains(S("Leave at the back door")), qPrintable(all));
            const int soup = IndexStarting(lines, S("Soup"));
            // The item rows must come below the column header row.
            QVERIFY(soup > IndexStarting(lines, S("Name Qty Price Total")));
            QCOMPARE(lines.mid(soup, 3),
                     (QStringList{S("Soup 2 4.50 9.00"), S("Extra cheese 1 0.75 0.75"), S("Tea 1 2.00 2.00")}));
            QVERIFY(all.contains(S("Page 1")));
        }
    }
};

QTEST_MAIN(TestInvoiceReport)
#include "tst_invoicereport.moc"
