// A fixture layout prepared, formatted by the layout helpers and exported to PDF, then read back with
// poppler: page count, the texts of each page, and where they stand on the page.
#include "core/prefs/Prefs.h"
#include "core/state/Settings.h"
#include "reports/engine/RepUtils.h"
#include "reports/engine/Report.h"
#include "reports/engine/SampleReport.h"
#include "FixtureLayout.h"

#include <poppler-qt6.h>

#include <QtTest>

using namespace ReportEngine;

namespace {

constexpr double kMmToPt = 72.0 / 25.4;

// Word boxes of a page in points.
QRectF Box(Poppler::Page* page, const QString& word) {
    for (auto& box : page->textList())
        if (box->text() == word)
            return box->boundingBox();
    return {};
}

QString Text(Poppler::Page* page) { return page->text(QRectF()).simplified(); }

} // namespace

class TestReportPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void fixtureToPdf() {
        QTemporaryDir dir;
        QImage logo(200, 100, QImage::Format_RGB32);
        logo.fill(Qt::red);
        const QString logoPath = dir.filePath("logo.png");
        QVERIFY(logo.save(logoPath));

        POSUtils::ProgramSettings s;
        s.PropertyName = "Harbour Deli";
        s.PropertyLogoPath = logoPath;
        s.CurrencyFormat = "#,##0.00";
        POSUtils::ScopedSettings settings(s);
        TPrefs prefs;
        prefs.InvQtyFormat = "0.000";
        prefs.ShowDocProduced = true;
        Preferences::ScopedPrefs prefsScope(std::make_shared<const TPrefs>(prefs));

        Layout layout = Fixture(QImage());
        RepUtils::FillPropertyLogo(layout);
        RepUtils::FillDocProduced(layout);
        RepUtils::ApplyMoneyFormat(layout);
        RepUtils::ApplyQtyFormat(layout);

        // 100 days: 38 rows on page 1, 43 on page 2, the rest and the sum on page 3.
        QVector<QVector<QVariant>> rows;
        for (int i = 1; i <= 100; ++i)
            rows.append({QStringLiteral("Day%1").arg(i), i * 10.25, i * 0.5});
        ListRowSource source({"Day", "Total", "invqty"}, rows);
        Report report(layout);
        report.BindMain(&source);
        QVERIFY(report.Prepare());
        const QString pdf = dir.filePath("out/report.pdf");
        QDir().mkpath(dir.filePath("out"));
        QString why;
        QVERIFY2(ExportPdf(report.Prepared(), pdf, &why), qPrintable(why));
        QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::Files), QStringList{"report.pdf"}); // no leftovers

        std::unique_ptr<Poppler::Document> doc(Poppler::Document::load(pdf));
        QVERIFY(doc && !doc->isLocked());
        const int pages = doc->numPages();
        QCOMPARE(pages, report.Prepared().PageCount());
        QVERIFY2(pages == 3, qPrintable(QString::number(pages)));
        std::unique_ptr<Poppler::Page> first(doc->page(0));
        QCOMPARE(first->pageSizeF().toSize(), QSizeF(210 * kMmToPt, 297 * kMmToPt).toSize());
        const QString text = Text(first.get());
        QVERIFY2(text.contains("Harbour Deli") && text.contains("Sales by day"), qPrintable(text));
        QVERIFY(text.contains("Document produced with Velmor Counterline"));
        // Amounts in the money format with the system separator, quantities in the quantity format.
        QVERIFY2(text.contains("Day1 10,25 0,500"), qPrintable(text));
        QVERIFY(text.contains("Page 1 of 3"));

        // Positions: the name right of the 20 mm logo at the top margin, the column heading under the
        // 30 mm title band, the page footer at the bottom margin.
        const QRectF name = Box(first.get(), "Harbour");
        QVERIFY(qAbs(name.left() - 40 * kMmToPt) < 2);
        QVERIFY(qAbs(name.top() - 10 * kMmToPt) < 8);
        const QRectF day = Box(first.get(), "Day");
        QVERIFY(day.top() > 40 * kMmToPt - 2 && day.bottom() < 48 * kMmToPt + 2);
        const QRectF footer = Box(first.get(), "Page");
        QVERIFY(footer.bottom() < 287 * kMmToPt && footer.top() > 279 * kMmToPt - 2);
        // The logo is drawn at its place: red at 10 mm from the top and 20 mm from the left.
        const QImage image = first->renderToImage(72, 72);
        const QColor logoPixel = image.pixelColor(int(25 * kMmToPt), int(20 * kMmToPt));
        QVERIFY(logoPixel.red() > 240 && logoPixel.green() < 16 && logoPixel.blue() < 16);
        const QColor besideLogo = image.pixelColor(int(38 * kMmToPt), int(20 * kMmToPt));
        QCOMPARE(besideLogo, QColor(Qt::white));

        // Page 2 repeats the column heading and goes on where page 1 stopped; the sum is on page 3.
        std::unique_ptr<Poppler::Page> second(doc->page(1));
        const QString text2 = Text(second.get());
        QVERIFY(text2.startsWith("Day Total Qty"));
        QVERIFY(!text2.contains("Harbour Deli"));
        std::unique_ptr<Poppler::Page> third(doc->page(2));
        // 10.25 * (1 + ... + 100) = 51762.5
        QVERIFY2(Text(third.get()).contains("Grand Total 51762,50"), qPrintable(Text(third.get())));
        QVERIFY(Text(third.get()).contains("Page 3 of 3"));
    }

    // Help > Sample Report...: day groups with their totals over two pages, saved as PDF.
    void sampleReport() {
        POSUtils::ScopedSettings settings;
        const PreparedReport sample = PrepareSampleReport();
        QVERIFY(sample.PageCount() >= 2);
        QTemporaryDir dir;
        QVERIFY(ExportPdf(sample, dir.filePath("sample.pdf")));
        std::unique_ptr<Poppler::Document> doc(Poppler::Document::load(dir.filePath("sample.pdf")));
        QVERIFY(doc);
        QCOMPARE(doc->numPages(), sample.PageCount());
        std::unique_ptr<Poppler::Page> last(doc->page(doc->numPages() - 1));
        const QString text = Text(last.get());
        QVERIFY2(text.contains("Grand Total"), qPrintable(text));
        // The group header shows the row's "Date" field, not the print date.
        std::unique_ptr<Poppler::Page> first(doc->page(0));
        QVERIFY(Text(first.get()).contains(QLocale().toString(QDate(2026, 3, 2), QLocale::ShortFormat)));
        QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(sample.PageCount())));
        const QString shots = qEnvironmentVariable("VELMOR_SCREENSHOTS");
        if (!shots.isEmpty()) {
            first->renderToImage(90, 90).save(shots + "/sample-report-page1.png");
        }
    }

    void exportFailureLeavesNoFile() {
        Layout layout = LayoutBuilder("x").AddBand(BandKind::MasterData, 5).Text("a", {0, 0, 10, 5}, "a").Build();
        Report report(layout);
        QVERIFY(report.Prepare());
        QString why;
        QVERIFY(!ExportPdf(report.Prepared(), "/nonexistent-folder/x.pdf", &why));
        QVERIFY(!why.isEmpty());
    }
    // A bar chart of the total by day drawn into the PDF page: one bar per day (rows of the same day
    // summed, bars in proportion), nothing but the frame over no rows; background and visibility by name.
    void chartInPdf() {
        auto chartLayout = [] {
            return LayoutBuilder("chart")
                .AddBand(BandKind::MasterData, 5)
                .Text("mDay", {0, 0, 40, 5}, "[Day]")
                .AddBand(BandKind::Summary, 90)
                .Chart("Chart1", {0, 0, 180, 80}, "[Day]", "[Total]")
                .Build();
        };
        const QVector<QVector<QVariant>> someRows{{"Mon", 10.0}, {"Tue", 70.0}, {"Mon", 25.0}};
        struct Case {
            QVector<QVector<QVariant>> rows;
            QColor background;
            bool visible;
            int bars;
        };
        const Case cases[] = {{someRows, Qt::white, true, 2},
                              {{}, Qt::white, true, 0},
                              {someRows, QColor(255, 255, 0), true, 2},
                              {someRows, QColor(255, 255, 0), false, 0}};
        for (const Case& c : cases) {
            ListRowSource source({"Day", "Total"}, c.rows);
            Report report(chartLayout());
            QVERIFY(report.layout().SetChartBackground("Chart1", c.background));
            QVERIFY(!report.layout().SetChartBackground("mDay", c.background)); // not a chart
            report.layout().SetVisible("Chart1", c.visible);
            report.BindMain(&source);
            QVERIFY(report.Prepare());
            if (c.visible) {
                const ChartSeries series = report.Prepared().charts.value(PreparedReport::ChartKey(1, 0));
                QCOMPARE(series.categories, c.rows.isEmpty() ? QStringList() : QStringList({"Mon", "Tue"}));
                QCOMPARE(series.values, c.rows.isEmpty() ? QVector<double>() : QVector<double>({35.0, 70.0}));
            }
            QTemporaryDir dir;
            QString why;
            QVERIFY2(ExportPdf(report.Prepared(), dir.filePath("chart.pdf"), &why), qPrintable(why));
            std::unique_ptr<Poppler::Document> doc(Poppler::Document::load(dir.filePath("chart.pdf")));
            QVERIFY(doc);
            std::unique_ptr<Poppler::Page> page(doc->page(0));
            const QImage image = page->renderToImage(100, 100);
            // Bars: runs of columns holding the bar colour, each as tall as its highest column.
            auto isBar = [](QColor p) {
                return qAbs(p.red() - 0x3b) < 20 && qAbs(p.green() - 0x6e) < 20 && qAbs(p.blue() - 0xa5) < 20;
            };
            QList<int> heights;
            bool inBar = false;
            for (int x = 0; x < image.width(); ++x) {
                int column = 0;
                for (int y = 0; y < image.height(); ++y)
                    column += isBar(image.pixelColor(x, y)) ? 1 : 0;
                if (column > 0 && !inBar)
                    heights.append(0);
                if (column > 0)
                    heights.last() = std::max(heights.last(), column);
                inBar = column > 0;
            }
            QCOMPARE(heights.size(), c.bars);
            if (c.bars == 2) {
                const double ratio = double(heights[1]) / heights[0];
                QVERIFY2(ratio > 1.8 && ratio < 2.2, qPrintable(QString::number(ratio)));
            }
            // The chart's corner (10 mm margin, below three 5 mm rows): its background, or the page.
            const double dpm = 100 / 25.4;
            const QColor corner = image.pixelColor(int((10 + 2) * dpm), int((10 + 15 + 2) * dpm));
            QCOMPARE(corner, c.visible ? c.background : QColor(Qt::white));
            const QString shots = qEnvironmentVariable("VELMOR_SCREENSHOTS");
            if (!shots.isEmpty() && c.bars == 2 && c.background == QColor(Qt::white))
                image.save(shots + "/report-chart.png");
        }
    }
};

QTEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
