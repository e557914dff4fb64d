#pragma once
// The small text tools of bill and ticket rendering, free of devices and database: cells padded to a
// column, HTML spans, cells and rows (only when the output is HTML), the tax names of a line, the
// column widths, and the totals tags with the lines of totals that do not apply removed.
//
// Values that come from the database or from people (item, modifier and category names, notes) go
// through Value(): escaped in HTML mode, and guarded so that the template script never runs them.

#include "core/state/OrderTotals.h"

#include <QList>
#include <QString>

#include <array>

namespace Bill {

inline const QString kCrLf = QStringLiteral("\r\n");

// How one rendering writes: HTML mode (system printer, HTML module, "UseHTMLTags"), HTML table mode
// (HTML mode and a template holding "<table"), and the line width.
struct BillFormat {
    bool html = false;
    bool table = false;
    int charsCount = 38;

    // Cut to the width (nothing for a width of 0 or less) or filled with blanks after (left aligned)
    // or before it; in HTML mode every blank of the result is then "&nbsp;".
    QString PadCell(const QString& text, int width, bool leftAligned) const;
    // <span class="cls">text</span> in HTML mode.
    QString SpanClass(const QString& text, const QString& cls) const;
    // <td>text</td> and <tr>text</tr> in HTML table mode.
    QString HtmlCell(const QString& text) const;
    QString HtmlRow(const QString& text) const;
    // Broken into lines of at most charsCount characters at blanks, hyphens and tabs; CR LF between.
    QString WrapText(const QString& text) const;
    // A value from the database as it goes into the text (see above).
    QString Value(const QString& text) const;
    // A value from the database padded as PadCell pads: cut or filled first, escaped after, so that
    // no character reference is ever cut in two.
    QString ValueCell(const QString& text, int width, bool leftAligned) const;
};

// Column widths in characters, fixed before the lines are rendered.
struct ColumnWidths {
    int qty = 0, price = 0, tax = 0, total = 0;
    int name = 0; // of plain lines
    int blockName = 0; // inside an "<items>" block
    // The width of the category and modifier name cells: the line less quantity, price and total.
    int Rest(int charsCount) const { return charsCount - qty - price - total; }
};

struct WidthInput {
    double qty = 0;
    double price = 0;
    QString taxNames;
};

// withPrices: a bill, or a ticket with "ShowPricesForItems".
ColumnWidths ComputeWidths(const QList<WidthInput>& lines, int charsCount, bool withPrices, bool showQuantity,
                           bool showPrice, bool showTaxName, int maxItemNameLen);

// The names of the enabled taxes whose item flag is "1", joined by ",".
QString LineTaxNames(const std::array<QString, 6>& applyTaxFlags);

// Every "<totalnet%N>" whose N reads as a number becomes FormatAmount(totalNet * N / 100); a tag
// whose N is no number, or that has no closing ">", stays as written.
void ReplaceTotalNetPercent(QString& text, double totalNet);

struct TotalsTagInput {
    POSUtils::OrderTotals totals;
    QString discName;
    int partsCount = 1;
    double itemCount = 0;
};

// The totals tags ("<itemscount>" ... "<totalar>"), the four tags of each tax together, tax 1 first,
// after removing the lines whose tag does not apply (no discount, no surcharge, no discount name,
// one part, a tax 2 to 6 that is off).
void ReplaceTotalsTags(QString& text, const TotalsTagInput& in, const BillFormat& format);

// The built-in bill and ticket templates, one line each.
QStringList DefaultBillTemplateLines();
QStringList DefaultTicketTemplateLines();
// Lines as one template text: each line followed by CR LF.
QString JoinTemplateLines(const QStringList& lines);

} // namespace Bill
