#pragma once
// A layout bound to its rows, prepared into pages, and the prepared pages put out as PDF or on a
// printer. Preparing keeps compact page descriptions (each placed band with the texts of its objects),
// not drawings, so a report of thousands of pages costs little memory; both outputs draw from the same
// prepared pages, so the printed pages and the PDF match.
//
// Pagination: a band that does not fit below the last one starts the next page; the page header and
// column header open every page and the page footer closes it; group footers and the summary sum over
// every row of their group whatever the page breaks. "[TOTALPAGES#]" is known once preparing ends.
// User-interface thread.

#include "reports/engine/ReportData.h"
#include "reports/engine/ReportLayout.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <memory>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace ReportEngine {

struct PlacedBand {
    int band = 0; // index into Layout::bands
    double top = 0; // millimetres below the top margin
    double height = 0;
    QVector<QString> texts; // per object of the band: the shown text (empty for pictures and lines)
    // Per object: how far it moved down (stretch) or up (hidden rows above); empty when nothing moved.
    QVector<float> shift;
    QVector<float> grow; // per object: extra height of a grown memo; empty when none grew
};

struct PreparedPage {
    QVector<PlacedBand> bands;
};

// The bars of one chart object: categories in the order they first came, with their summed values.
struct ChartSeries {
    QStringList categories;
    QVector<double> values;
};

struct PreparedReport {
    std::shared_ptr<const Layout> layout; // a copy taken when preparing
    QVector<PreparedPage> pages;
    QDateTime printed;
    QHash<quint32, ChartSeries> charts; // by ChartKey(band, object)
    bool complete = false; // every row read; "[TOTALPAGES#]" resolved
    int PageCount() const { return int(pages.size()); }
    // Pages that will not change any more: all once complete, else all but the one being filled.
    int FinishedPages() const { return complete ? PageCount() : std::max(0, PageCount() - 1); }
    static quint32 ChartKey(int band, int object) { return quint32(band) << 16 | quint32(object); }
    // The texts of page (0-based) in placing order, "[TOTALPAGES#]" resolved (for checks and find).
    QStringList PageTexts(int page) const;
};

namespace detail {
// A preparation under way (defined with the preparer).
class PrepareRun {
public:
    virtual ~PrepareRun() = default;
    // Reads up to rows main rows; -1 failed, 0 more to do, 1 done.
    virtual int Step(int rows, QString* error) = 0;
};
} // namespace detail

enum class PrepareState { Running, Done, Failed };

class Report {
public:
    explicit Report(Layout layout);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;
    Layout& layout() { return m_layout; }

    // The main and the detail ("Details") rows; not owned, alive while preparing.
    void BindMain(RowSource* rows) { m_main = rows; }
    void BindDetail(RowSource* rows) { m_detail = rows; }
    void SetValueCallback(ValueCallback callback) { m_callback = std::move(callback); }

    // Reads all rows and lays the pages out; false with error() when rows cannot be read.
    bool Prepare();
    // The same in steps, so a window can show the first pages while the rest is read: BeginPrepare
    // opens the rows and starts page 1 (false with error()); each PrepareMore reads up to rows main
    // rows. Prepared() grows meanwhile; its FinishedPages() can be shown. The layout and the bound
    // sources must not change until Done or Failed.
    bool BeginPrepare();
    PrepareState PrepareMore(int rows);
    bool Preparing() const { return bool(m_run); }
    const PreparedReport& Prepared() const { return m_prepared; }
    QString error() const { return m_error; }

private:
    Layout m_layout;
    RowSource* m_main = nullptr;
    RowSource* m_detail = nullptr;
    ValueCallback m_callback;
    PreparedReport m_prepared;
    QString m_error;
    std::unique_ptr<detail::PrepareRun> m_run;
};

// A number as the display format shows it; "%g" and "%w.df" style strings with the decimal point
// replaced by the format's separator. Non-numeric kinds, malformed strings and non-numbers: as text.
QString FormatValue(const QVariant& value, const DisplayFormat& format);

// Draws page (0-based) with the painter on a device whose paint rectangle starts at the top margin.
// While the report is still being prepared, "[TOTALPAGES#]" shows as "?".
void RenderPage(const PreparedReport& report, int page, QPainter& painter, double dotsPerMm);
// The object's rectangle on the page in millimetres from the top-left of the paint area (moves of
// stretching bands included).
QRectF ObjectRect(const PreparedReport& report, int page, int placedBand, int object);

// The prepared pages as a PDF written to path (through a temporary file renamed at the end).
bool ExportPdf(const PreparedReport& report, const QString& path, QString* error = nullptr);
// The prepared pages on the printer as it is set up (page layout taken from the report).
// The printer's page range (fromPage/toPage, 1-based; 0 = all) is honoured.
bool PrintReport(const PreparedReport& report, QPrinter& printer, QString* error = nullptr);
// The prepared pages on the system printer (CUPS queue) of that name, copies times, one job.
bool PrintReport(const PreparedReport& report, const QString& printerName, int copies, const QString& title,
                 QString* error = nullptr);

} // namespace ReportEngine
