/*
 * Turns a prepared report into CSV, HTML or plain-text bytes, and writes any export format to a
 * file. Each exporter walks the pages, then the placed bands of each page, and asks RowsOf to
 * group a band's visible objects into rows of near-equal tops, sorted left to right. CSV and HTML
 * map those cells onto one ExportColumns grid built once from the layout, so every row has the
 * same number of cells. The text export instead places each cell at its millimetre position
 * divided by 2 mm. ExportToFile chooses the exporter by format, hands PDF to ExportPdf, and writes
 * the bytes through QSaveFile.
 */
#include "reports/engine/ReportExport.h"

#include "core/text/Tr.h"
#include "reports/engine/ReportChart.h"

#include <QBuffer>
#include <QSaveFile>

#include <algorithm>

namespace ReportEngine {

namespace {

constexpr double kExportRowTolerance = 0.5; // mm: objects whose tops differ less share a row
// Positions are rounded with qRound, so a left edge at 37 mm lands on character qRound(18.5) = 19.
constexpr double kCharMm = 2.0; // text export: one character per 2 mm

// One object of a row as the exporters see it; object points into the layout's band, so the layout
// must stay unchanged while cells are in use.
struct ExportCell {
    const ReportObject* object = nullptr;
    // Together with the placed band's index, this finds the object's prepared text and chart
    // series.
    int index = 0; // in its band
    QRectF rect; // mm on the page
    QString text;
};

// top is the top of the row's first cell and is the anchor for kExportRowTolerance.
struct ExportRow {
    double top = 0;
    QVector<ExportCell> cells; // by left edge
};

// Only these kinds carry prepared text, and only they define the CSV and HTML columns.
bool IsTextObject(const ReportObject& o) { return o.kind == ObjectKind::Text || o.kind == ObjectKind::Memo; }

// The visible objects of a placed band in rows of equal tops; which kinds take part is up to keep.
QVector<ExportRow> RowsOf(const PreparedReport& report, int page, int b,
                          const std::function<bool(const ReportObject&)>& keep) {
    // placed.band indexes the layout's bands, so the layout supplies the objects and the placed
    // band supplies their prepared texts.
    const PlacedBand& placed = report.pages[page].bands[b];
    const Band& band = report.layout->bands[placed.band];
    QVector<ExportCell> cells;
    for (int i = 0; i < int(band.objects.size()); ++i) {
        const ReportObject& o = band.objects[i];
        if (!o.visible || !keep(o))
            continue;
        // value(i) gives an empty string when no text was prepared for that object.
        cells.append(
            ExportCell{&o, i, ObjectRect(report, page, b, i), IsTextObject(o) ? placed.texts.value(i) : QString()});
    }
    // The sort is stable, so objects with equal tops keep their band order.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const ExportCell& a, const ExportCell& c) { return a.rect.top() < c.rect.top(); });
    QVector<ExportRow> rows;
    for (const ExportCell& c : cells) {
        // A cell starts a new row only when its top is at least the tolerance below the current
        // row's top.
        if (rows.isEmpty() || c.rect.top() - rows.last().top >= kExportRowTolerance)
            rows.append(ExportRow{c.rect.top(), {}});
        rows.last().cells.append(c);
    }
    // Sorting by left edge within each row gives the left-to-right order that CSV joining and text
    // placement rely on.
    for (ExportRow& r : rows)
        std::stable_sort(r.cells.begin(), r.cells.end(),
                         [](const ExportCell& a, const ExportCell& c) { return a.rect.left() < c.rect.left(); });
    return rows;
}

// Column grid: runs of overlapping text objects of the data bands, each column reaching to the next.
struct ExportColumns {
    QVector<double> start; // mm; column i spans start[i] .. start[i + 1] (the last to the page width)
    // The page's paint width in mm, widened to the right end of the last run when objects reach
    // past it.
    double width = 0;

    explicit ExportColumns(const Layout& layout) {
        width = layout.page.paintRect(QPageLayout::Millimeter).width();
        QVector<QPair<double, double>> spans;
        // With dataOnly, only master and detail data bands count; otherwise every band except
        // report title, page header and page footer counts.
        auto collect = [&](bool dataOnly) {
            for (const Band& band : layout.bands) {
                const bool data = band.kind == BandKind::MasterData || band.kind == BandKind::DetailData;
                const bool furniture = band.kind == BandKind::ReportTitle || band.kind == BandKind::PageHeader ||
                                       band.kind == BandKind::PageFooter;
                if (dataOnly ? !data : furniture)
                    continue;
                for (const ReportObject& o : band.objects)
                    if (o.visible && IsTextObject(o))
                        spans.append({o.rect.left(), o.rect.right()});
            }
        };
        collect(true);
        // A layout without visible text in its data bands takes its columns from headings, groups
        // and the summary instead.
        if (spans.isEmpty())
            collect(false);
        // Pairs sort by left edge, then by right edge, so runs are found in one pass from left to
        // right.
        std::sort(spans.begin(), spans.end());
        double end = -1;
        for (const auto& s : spans) {
            // A span starting at or after the current run's end opens a column, so touching
            // objects get separate columns. The first column starts at 0 so anything left of the
            // first object falls into it. Example: spans (5,30), (20,40), (40,60) give starts 0
            // and 40.
            if (start.isEmpty() || s.first >= end - 1e-6) {
                start.append(start.isEmpty() ? 0.0 : s.first);
                end = s.second;
            } else {
                end = std::max(end, s.second);
            }
        }
        // Without any text object the grid is one column over the whole width.
        if (start.isEmpty())
            start.append(0);
        // end stays -1 when there are no spans, so the width is then the page's.
        width = std::max(width, end);
    }
    int Count() const { return int(start.size()); }
    double Left(int i) const { return start[i]; }
    // Each column ends where the next begins, so the columns tile the width with no gaps.
    double Right(int i) const { return i + 1 < start.size() ? start[i + 1] : width; }
    // Negative when the ranges are disjoint, as minus the gap, so the least negative value is the
    // nearest column.
    static double Overlap(double a0, double a1, double b0, double b1) { return std::min(a1, b1) - std::max(a0, b0); }
    // The column the object overlaps most (the nearest one when it overlaps none).
    int Of(const QRectF& r) const {
        int best = 0;
        double most = -1e9;
        for (int i = 0; i < Count(); ++i) {
            const double o = Overlap(r.left(), r.right(), Left(i), Right(i));
            // Only a clearly larger overlap replaces the best, so ties go to the leftmost column.
            if (o > most + 1e-6) {
                most = o;
                best = i;
            }
        }
        return best;
    }
    // The columns an object covers: those it fills at least half of, else the one it overlaps most.
    QPair<int, int> Span(const QRectF& r) const {
        int first = -1, last = -1;
        for (int i = 0; i < Count(); ++i)
            if (Overlap(r.left(), r.right(), Left(i), Right(i)) >= (Right(i) - Left(i)) / 2 - 1e-6) {
                if (first < 0)
                    first = i;
                last = i;
            }
        if (first < 0)
            first = last = Of(r);
        return {first, last};
    }
};

QString CsvCell(const QString& text) {
    // Only text holding the separator, a quote or a line break is quoted: a;"b" becomes "a;""b""".
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString t = text;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// One decimal in millimetres: 25.46 gives "25.5mm".
QString Mm(double v) { return QString::number(v, 'f', 1) + QStringLiteral("mm"); }

// Encodes the image as PNG in memory and returns a data URI, so the HTML needs no separate picture
// files.
QString PngData(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString CellStyle(const ReportObject& o) {
    // Falls back to 9 pt when the font has no point size (Qt reports -1 for pixel-sized fonts).
    QString style = QStringLiteral("font-size:%1pt").arg(o.font.pointSizeF() > 0 ? o.font.pointSizeF() : 9.0);
    if (o.font.bold())
        style += QStringLiteral(";font-weight:bold");
    if (o.font.italic())
        style += QStringLiteral(";font-style:italic");
    // Right alignment wins when both right and centre flags are set; left alignment adds nothing.
    if (o.alignment & Qt::AlignRight)
        style += QStringLiteral(";text-align:right");
    else if (o.alignment & Qt::AlignHCenter)
        style += QStringLiteral(";text-align:center");
    // Black is the page's default text colour, so only other colours are written.
    if (o.color != QColor(Qt::black))
        style += QStringLiteral(";color:") + o.color.name();
    return style;
}

} // namespace

QByteArray ExportCsv(const PreparedReport& report) {
    // The UTF-8 byte-order mark starts every CSV, even one without a layout.
    QByteArray out("\xEF\xBB\xBF");
    if (!report.layout)
        return out;
    const ExportColumns columns(*report.layout);
    // Column headings are written only from the first page that has a column header band; on later
    // pages those bands are skipped.
    bool headingsDone = false;
    for (int page = 0; page < report.pages.size(); ++page) {
        bool headingsOnPage = false;
        for (int b = 0; b < report.pages[page].bands.size(); ++b) {
            const BandKind kind = report.layout->bands[report.pages[page].bands[b].band].kind;
            // Page furniture would repeat on every page and is left out of the data.
            if (kind == BandKind::ReportTitle || kind == BandKind::PageHeader || kind == BandKind::PageFooter)
                continue;
            if (kind == BandKind::ColumnHeader) {
                if (headingsDone)
                    continue;
                headingsOnPage = true;
            }
            for (const ExportRow& row : RowsOf(report, page, b, IsTextObject)) {
                // One empty cell per column, so every line has the same number of separators.
                QStringList cells(columns.Count());
                for (const ExportCell& c : row.cells) {
                    QString& cell = cells[columns.Of(c.rect)];
                    // Several objects in the same column share its cell, joined by a space.
                    cell = cell.isEmpty() ? c.text : cell + QLatin1Char(' ') + c.text;
                }
                for (QString& cell : cells)
                    cell = CsvCell(cell);
                out += cells.join(QLatin1Char(';')).toUtf8();
                out += "\r\n";
            }
        }
        headingsDone = headingsDone || headingsOnPage;
    }
    return out;
}

QByteArray ExportText(const PreparedReport& report) {
    QString out;
    // Unlike CSV, no layout gives empty output.
    if (!report.layout)
        return {};
    auto keep = [](const ReportObject& o) {
        // Horizontal lines (at least as wide as tall) are drawn as dashes; vertical lines and
        // pictures are left out.
        return IsTextObject(o) || (o.kind == ObjectKind::Line && o.rect.width() >= o.rect.height());
    };
    for (int page = 0; page < report.pages.size(); ++page) {
        // A form feed separates pages, so there is none before the first page or after the last.
        if (page > 0)
            out += QLatin1Char('\f');
        for (int b = 0; b < report.pages[page].bands.size(); ++b) {
            for (const ExportRow& row : RowsOf(report, page, b, keep)) {
                QStringList lines;
                // cursor[k] is the length of sub-line k after the last part placed on it; memos
                // with line breaks fill several sub-lines of one row.
                QVector<int> cursor;
                bool any = false;
                for (const ExportCell& c : row.cells) {
                    // A 30 mm line becomes 15 dashes; a line narrower than 3 mm still gets one.
                    const QStringList parts =
                        c.object->kind == ObjectKind::Line
                            ? QStringList{QString(std::max(1, qRound(c.rect.width() / kCharMm)), QLatin1Char('-'))}
                            : c.text.split(QLatin1Char('\n'));
                    // Empty texts take no space, and a row of only empty texts prints nothing.
                    if (c.object->kind != ObjectKind::Line && c.text.isEmpty())
                        continue;
                    any = true;
                    for (int k = 0; k < parts.size(); ++k) {
                        if (lines.size() <= k) {
                            lines.append(QString());
                            cursor.append(0);
                        }
                        const QString& part = parts[k];
                        // Right alignment ends the part at the rectangle's right edge: a right
                        // edge of 60 mm with "12.50" gives 30 - 5 = 25.
                        int at = qRound(c.rect.left() / kCharMm);
                        if (c.object->alignment & Qt::AlignRight)
                            at = qRound(c.rect.right() / kCharMm) - int(part.size());
                        else if (c.object->alignment & Qt::AlignHCenter)
                            at = qRound(c.rect.center().x() / kCharMm) - int(part.size()) / 2;
                        at = std::max(at, 0);
                        // At least one blank follows the previous part on the same sub-line, even
                        // if that shifts this part right.
                        if (cursor[k] > 0 && at <= cursor[k])
                            at = cursor[k] + 1; // never run into the text on the left
                        QString& line = lines[k];
                        if (line.size() < at)
                            line += QString(at - line.size(), QLatin1Char(' '));
                        line += part;
                        cursor[k] = int(line.size());
                    }
                }
                if (!any)
                    continue;
                // Trailing blanks from padding are cut before each line ends with LF.
                for (const QString& line : lines) {
                    int end = int(line.size());
                    while (end > 0 && line[end - 1] == QLatin1Char(' '))
                        --end;
                    out += line.left(end);
                    out += QLatin1Char('\n');
                }
            }
        }
    }
    return out.toUtf8();
}

QByteArray ExportHtml(const PreparedReport& report, const QString& title) {
    if (!report.layout)
        return {};
    const Layout& layout = *report.layout;
    const ExportColumns columns(layout);
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>");
    // Without a given title, the layout's name is the page title.
    out += (title.isEmpty() ? layout.name : title).toHtmlEscaped();
    out += QStringLiteral("</title>\n<style>\n"
                          "body{font-family:'DejaVu Sans',sans-serif}\n"
                          "table.page{border-collapse:collapse;table-layout:fixed;margin-bottom:8mm}\n"
                          "table.page td{padding:0;white-space:nowrap;overflow:visible;vertical-align:top}\n"
                          "td.line{border-top:0.2mm solid #000}\n"
                          "</style>\n</head>\n<body>\n");
    // The columns are the same for every page, so the colgroup is built once and repeated in each
    // table.
    QString colgroup = QStringLiteral("<colgroup>");
    for (int i = 0; i < columns.Count(); ++i)
        colgroup += QStringLiteral("<col style=\"width:%1\"/>").arg(Mm(columns.Right(i) - columns.Left(i)));
    colgroup += QStringLiteral("</colgroup>\n");
    // Everything except vertical lines takes part, pictures and charts included.
    auto keep = [](const ReportObject& o) { return o.kind != ObjectKind::Line || o.rect.width() >= o.rect.height(); };
    for (int page = 0; page < report.pages.size(); ++page) {
        // Every table but the last is followed by a page break.
        out += QStringLiteral("<table class=\"page\" style=\"width:%1%2\">\n")
                   .arg(Mm(columns.width),
                        page + 1 < report.pages.size() ? QStringLiteral(";page-break-after:always") : QString());
        out += colgroup;
        for (int b = 0; b < report.pages[page].bands.size(); ++b) {
            const PlacedBand& placed = report.pages[page].bands[b];
            for (const ExportRow& row : RowsOf(report, page, b, keep)) {
                QString tr = QStringLiteral("<tr>");
                int next = 0; // first free column
                for (const ExportCell& c : row.cells) {
                    auto [first, last] = columns.Span(c.rect);
                    if (first < next) { // overlaps the cell on its left: take the next free columns
                        first = next;
                        last = std::max(last, first);
                    }
                    // Empty cells fill the columns between the previous cell and this one.
                    for (; next < first; ++next)
                        tr += QStringLiteral("<td></td>");
                    const int span = last - first + 1;
                    tr += span > 1 ? QStringLiteral("<td colspan=\"%1\"").arg(span) : QStringLiteral("<td");
                    const ReportObject& o = *c.object;
                    switch (o.kind) {
                    case ObjectKind::Text:
                    case ObjectKind::Memo: {
                        QString text = c.text.toHtmlEscaped();
                        text.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
                        tr += QStringLiteral(" style=\"%1\">%2</td>").arg(CellStyle(o), text);
                        break;
                    }
                    case ObjectKind::Line: tr += QStringLiteral(" class=\"line\"></td>"); break;
                    case ObjectKind::Picture:
                    case ObjectKind::Chart: {
                        QImage image = o.picture;
                        if (o.kind == ObjectKind::Chart) {
                            // An object without a prepared series is drawn from an empty one.
                            static const ChartSeries none;
                            image = ChartImage(
                                o, report.charts.value(PreparedReport::ChartKey(placed.band, c.index), none), 4.0);
                        }
                        // A picture or chart without an image still keeps its cell, left empty.
                        if (image.isNull()) {
                            tr += QStringLiteral("></td>");
                            break;
                        }
                        // The image is shown at the object's size in millimetres, whatever its
                        // pixel size.
                        tr += QStringLiteral("><img alt=\"%1\" src=\"%2\" style=\"width:%3;height:%4\"/></td>")
                                  .arg(o.name.toHtmlEscaped(), PngData(image), Mm(c.rect.width()), Mm(c.rect.height()));
                        break;
                    }
                    }
                    next = last + 1;
                }
                // Empty cells pad the row to the full column count.
                for (; next < columns.Count(); ++next)
                    tr += QStringLiteral("<td></td>");
                out += tr + QStringLiteral("</tr>\n");
            }
        }
        out += QStringLiteral("</table>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return out.toUtf8();
}

// Each filter is a translatable text with its own id; a value outside the enumeration gives an
// empty string.
QString ExportFilter(ExportFormat format) {
    switch (format) {
    case ExportFormat::Pdf: return Tr(10100, QStringLiteral("PDF file (*.pdf)"));
    case ExportFormat::Csv: return Tr(10101, QStringLiteral("CSV file (*.csv)"));
    case ExportFormat::Html: return Tr(10102, QStringLiteral("HTML file (*.html *.htm)"));
    case ExportFormat::Text: return Tr(10103, QStringLiteral("Text file (*.txt)"));
    }
    return {};
}

QString ExportSuffix(ExportFormat format) {
    switch (format) {
    case ExportFormat::Pdf: return QStringLiteral("pdf");
    case ExportFormat::Csv: return QStringLiteral("csv");
    case ExportFormat::Html: return QStringLiteral("html");
    case ExportFormat::Text: return QStringLiteral("txt");
    }
    return {};
}

bool ExportToFile(const PreparedReport& report, ExportFormat format, const QString& path, QString* error,
                  const QString& title) {
    // PDF is handed off before the layout check, so that check and the "nothing prepared" error
    // apply only to the other formats.
    if (format == ExportFormat::Pdf)
        return ExportPdf(report, path, error);
    if (!report.layout || !report.complete) {
        if (error)
            *error = QStringLiteral("nothing prepared");
        return false;
    }
    // Any format other than CSV or HTML (here, Text) gets the text export.
    const QByteArray data = format == ExportFormat::Csv    ? ExportCsv(report)
                            : format == ExportFormat::Html ? ExportHtml(report, title)
                                                           : ExportText(report);
    QSaveFile file(path);
    // A short write counts as a failure too; without a successful commit, QSaveFile leaves the
    // target file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace ReportEngine
