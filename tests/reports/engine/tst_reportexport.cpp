// The fixture layout prepared over a few rows on a short page and exported to text and CSV (compared
// byte for byte) and to HTML (read back as XML: one table per page, the cells of each row).
#include "FixtureLayout.h"
#include "core/prefs/Prefs.h"
#include "core/state/Settings.h"
#include "reports/engine/RepUtils.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportExport.h"
#include "reports/engine/SampleReport.h"

#include <QXmlStreamReader>
#include <QtTest>

using namespace ReportEngine;

namespace {

// Six days on a page 90 mm high: four rows fit under the title on page 1, the rest and the sum go to
// page 2. Day 5 has a name that CSV must quote.
struct Prepared {
    std::unique_ptr<POSUtils::ScopedSettings> settings;
    std::unique_ptr<Preferences::ScopedPrefs> prefs;
    std::unique_ptr<ListRowSource> rows;
    std::unique_ptr<Report> report;
};

void Prepare(Prepared& p) {
    POSUtils::ProgramSettings s;
    s.PropertyName = "Harbour Deli";
    s.CurrencyFormat = "#,##0.00";
    p.settings = std::make_unique<POSUtils::ScopedSettings>(s);
    TPrefs prefs;
    prefs.InvQtyFormat = "0.000";
    prefs.ShowDocProduced = true;
    p.prefs = std::make_unique<Preferences::ScopedPrefs>(std::make_shared<const TPrefs>(prefs));
    Layout layout = Fixture(QImage());
    layout.page = QPageLayout(QPageSize(QSizeF(210, 90), QPageSize::Millimeter), QPageLayout::Portrait,
                              QMarginsF(15, 10, 15, 10), QPageLayout::Millimeter);
    RepUtils::FillPropertyLogo(layout);
    RepUtils::FillDocProduced(layout);
    RepUtils::ApplyMoneyFormat(layout);
    RepUtils::ApplyQtyFormat(layout);
    QVector<QVector<QVariant>> rows;
    for (int i = 1; i <= 6; ++i)
        rows.append({i == 5 ? QStringLiteral("Bar; \"Nord\"") : QStringLiteral("Day%1").arg(i), i * 1000.25, i * 0.5});
    p.rows = std::make_unique<ListRowSource>(QStringList{"Day", "Total", "invqty"}, rows);
    p.report = std::make_unique<Report>(layout);
    p.report->BindMain(p.rows.get());
    QVERIFY2(p.report->Prepare(), qPrintable(p.report->error()));
    QCOMPARE(p.report->Prepared().PageCount(), 2);
}

} // namespace

class TestReportExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    // One character per 2 mm: "Total" ends at 80 mm (column 40), "Qty" at 120 mm (column 60).
    void text() {
        Prepared p;
        Prepare(p);
        const QByteArray expected = "             Harbour Deli\n"
                                    "             Sales by day\n"
                                    "Day                                Total                 Qty\n"
                                    "Day1                             1000,25               0,500\n"
                                    "Day2                             2000,50               1,000\n"
                                    "Day3                             3000,75               1,500\n"
                                    "Day4                             4001,00               2,000\n"
                                    "Page 1 of 2                   Document produced with Velmor Counterline\n"
                                    "\f"
                                    "Day                                Total                 Qty\n"
                                    "Bar; \"Nord\"                      5001,25               2,500\n"
                                    "Day6                             6001,50               3,000\n"
                                    "Grand Total                     21005,25\n"
                                    "Page 2 of 2                   Document produced with Velmor Counterline\n";
        QCOMPARE(ExportText(p.report->Prepared()), expected);
    }

    // The headings once, each data row, the sum; page furniture left out; ";" and quotes quoted.
    void csv() {
        Prepared p;
        Prepare(p);
        const QByteArray expected = "\xEF\xBB\xBF"
                                    "Day;Total;Qty\r\n"
                                    "Day1;1000,25;0,500\r\n"
                                    "Day2;2000,50;1,000\r\n"
                                    "Day3;3000,75;1,500\r\n"
                                    "Day4;4001,00;2,000\r\n"
                                    "\"Bar; \"\"Nord\"\"\";5001,25;2,500\r\n"
                                    "Day6;6001,50;3,000\r\n"
                                    "Grand Total;21005,25;\r\n";
        QCOMPARE(ExportCsv(p.report->Prepared()), expected);
    }

    // Well-formed; one table per page with the three columns; each row's cells in their columns.
    void html() {
        Prepared p;
        Prepare(p);
        const QByteArray html = ExportHtml(p.report->Prepared(), QStringLiteral("Sales & more"));
        QXmlStreamReader xml(html);
        QString title;
        QList<QList<QStringList>> tables; // table -> row -> cell texts
        QList<int> columns;
        QString text;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isDTD())
                continue;
            if (xml.isStartElement()) {
                const auto name = xml.name();
                if (name == QLatin1String("title"))
                    title = xml.readElementText();
                else if (name == QLatin1String("table")) {
                    tables.append(QList<QStringList>());
                    columns.append(0);
                } else if (name == QLatin1String("col"))
                    ++columns.last();
                else if (name == QLatin1String("tr"))
                    tables.last().append(QStringList());
                else if (name == QLatin1String("td")) {
                    const int span = xml.attributes().value("colspan").toInt();
                    tables.last().last().append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                    for (int i = 1; i < span; ++i)
                        tables.last().last().append(QString());
                }
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(title, QStringLiteral("Sales & more"));
        QCOMPARE(tables.size(), 2);
        QCOMPARE(columns, (QList<int>{3, 3}));
        const QList<QStringList>& first = tables[0];
        QVERIFY(first.contains(QStringList{"Day", "Total", "Qty"}));
        QVERIFY(first.contains(QStringList{"Day1", "1000,25", "0,500"}));
        QVERIFY(first.contains(QStringList{"Page 1 of 2", "", "Document produced with Velmor Counterline"}) ||
                first.contains(QStringList{"Page 1 of 2", "Document produced with Velmor Counterline", ""}));
        const QList<QStringList>& second = tables[1];
        QVERIFY(second.contains(QStringList{"Bar; \"Nord\"", "5001,25", "2,500"}));
        QVERIFY(second.contains(QStringList{"Grand Total", "21005,25", ""}));
        for (const auto& table : tables)
            for (const QStringList& row : table)
                QCOMPARE(row.size(), 3);
        // Every page but the last ends with a page break.
        QCOMPARE(html.count("page-break-after:always"), 1);
    }

    // The sample report (groups, lines, a chart) in every format: the chart as an embedded picture in
    // HTML, the group lines and sums in CSV and text.
    void sampleInEveryFormat() {
        POSUtils::ScopedSettings settings;
        const PreparedReport sample = PrepareSampleReport();
        const QString text = QString::fromUtf8(ExportText(sample));
        QCOMPARE(text.count(QLatin1Char('\f')), sample.PageCount() - 1);
        QVERIFY(text.contains("Grand Total"));
        const QByteArray csv = ExportCsv(sample);
        QCOMPARE(csv.count("Item;Qty;SubTotal;Total\r\n"), 1);
        QVERIFY2(csv.contains("\r\nGrand Total;;1993,50;2152,98\r\n"), csv.right(80).constData());
        const QByteArray html = ExportHtml(sample);
        QCOMPARE(html.count("<img alt=\"Chart1\" src=\"data:image/png;base64,"), 1);
    }

    // Written through a temporary file: a folder that cannot be written leaves nothing behind.
    void exportToFile() {
        Prepared p;
        Prepare(p);
        QTemporaryDir dir;
        for (ExportFormat f : {ExportFormat::Csv, ExportFormat::Html, ExportFormat::Text, ExportFormat::Pdf}) {
            const QString path = dir.filePath("report." + ExportSuffix(f));
            QString why;
            QVERIFY2(ExportToFile(p.report->Prepared(), f, path, &why), qPrintable(why));
            QVERIFY(QFileInfo(path).size() > 0);
        }
        QFile csv(dir.filePath("report.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll(), ExportCsv(p.report->Prepared()));
        QString why;
        QVERIFY(!ExportToFile(p.report->Prepared(), ExportFormat::Csv, dir.filePath("missing/report.csv"), &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
    }
};

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
