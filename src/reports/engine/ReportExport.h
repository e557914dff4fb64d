#pragma once
// The prepared pages as CSV, HTML or plain text, from the same prepared pages the preview, the printer
// and the PDF draw, so every export shows the same pages, sums and number display.
//
// Columns: the text objects of the data bands (master and detail) give the columns, one per run of
// overlapping objects from left to right; every other object goes to the column it overlaps most.
// - CSV: UTF-8 with a byte-order mark (spreadsheets need it to read UTF-8), separator ";", lines
//   ended by CR LF, every line with one cell per column. One line per row of objects in the band stream:
//   the column headings once, group headers, each data row, group footers and the summary; report
//   title, page header and page footer are page furniture and left out. A cell holding ";", a quote
//   or a line break is quoted, quotes doubled.
// - HTML: one table per page (fixed widths in millimetres, the columns above), one table row per row
//   of objects; pictures and charts as embedded PNG pictures; a page break after each table.
// - Text: each page as lines of characters, one character per 2 mm, one line per row of objects
//   (horizontal lines as dashes), each object at its column and alignment, trailing blanks cut;
//   LF line ends; a form feed between pages.

#include "reports/engine/Report.h"

#include <QByteArray>

namespace ReportEngine {

enum class ExportFormat { Pdf, Csv, Html, Text };

QByteArray ExportCsv(const PreparedReport& report);
QByteArray ExportHtml(const PreparedReport& report, const QString& title = {});
QByteArray ExportText(const PreparedReport& report);

// The file name filter of a save dialog and the usual suffix of each format.
QString ExportFilter(ExportFormat format);
QString ExportSuffix(ExportFormat format);

// Writes the export to path through a temporary file renamed at the end (no half-written file).
bool ExportToFile(const PreparedReport& report, ExportFormat format, const QString& path, QString* error = nullptr,
                  const QString& title = {});

} // namespace ReportEngine
