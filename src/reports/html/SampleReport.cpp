/*
 * A fixed four-row document that fills a row template for each line and closes the table with a
 * grand total row.
 */
#include "reports/html/SampleReport.h"

#include "core/text/HtmlEscape.h"
#include "core/text/Tr.h"

#include <QLocale>

namespace {

struct SampleRow {
    const char* code;
    const char* name;
    double count;
    double subtotal;
    double total;
};

// Names holding '&' and '<' pass through HtmlEscape in BuildBody. The sums shown in the grand
// total row are 335.00 and 318.26.
const SampleRow kSampleRows[] = {
    {"101", "Espresso", 42, 105.00, 99.75},
    {"102", "Cappuccino", 31, 108.50, 103.08},
    {"205", "Croissant & jam", 18, 45.00, 42.75},
    {"310", "Club <sandwich>", 9, 76.50, 72.68},
};

} // namespace

TSampleReport::TSampleReport() { Title = Tr(6004, QStringLiteral("Sample Document")); }

void TSampleReport::BuildBody() {
    Body.clear();
    AppendForDateLine();
    TTemplateEngine row(QStringLiteral(
        "<tr><td>{$code}</td><td>{$name}</td><td>{$itemscount}</td><td>{$subtotal}</td><td>{$total}</td></tr>"));
    AppendBody(
        QStringLiteral("<table><tr><th>Code</th><th>Name</th><th>Count</th><th>SubTotal</th><th>Total</th></tr>"));
    // The C locale keeps a dot as the decimal separator whatever the user's locale, with 0
    // decimals for counts and 2 for money.
    const QLocale c = QLocale::c();
    double subtotal = 0;
    double total = 0;
    for (const SampleRow& r : kSampleRows) {
        // Reset brings the working text back to the row template; without it, the first row's
        // placeholders would already be gone for every later row.
        row.Reset();
        row.SetVar(QStringLiteral("code"), HtmlEscape(QString::fromUtf8(r.code)));
        row.SetVar(QStringLiteral("name"), HtmlEscape(QString::fromUtf8(r.name)));
        row.SetVar(QStringLiteral("itemscount"), c.toString(r.count, 'f', 0));
        row.SetVar(QStringLiteral("subtotal"), c.toString(r.subtotal, 'f', 2));
        row.SetVar(QStringLiteral("total"), c.toString(r.total, 'f', 2));
        AppendBody(row.GetResult());
        subtotal += r.subtotal;
        total += r.total;
    }
    // colspan 3 covers the code, name and count columns, so the two sums line up under SubTotal
    // and Total.
    AppendBody(QStringLiteral("<tr><td colspan=\"3\">Grand Total</td><td>") + c.toString(subtotal, 'f', 2) +
               QStringLiteral("</td><td>") + c.toString(total, 'f', 2) + QStringLiteral("</td></tr></table>"));
}
