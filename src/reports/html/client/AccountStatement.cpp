/*
 * Renders a client's statement of account. The summary asks ClientOverdue once per ageing band and
 * adds the bands into a total due. Then OutstandingInvoices lists each invoice still owing, with
 * what has been paid, and the closing heading repeats that list's summed remaining due. The
 * summary total and the list total come from separate queries. ShowAccountStatement sets the mail
 * subject, then renders on the program's connection and shows the page.
 */
#include "reports/html/client/AccountStatement.h"

#include "core/config/ConfigFile.h"
#include "core/money/Money.h"
#include "core/state/ReportMail.h"
#include "core/text/HtmlEscape.h"
#include "core/text/ShortDate.h"
#include "reports/html/TemplateEngine.h"
#include "reports/html/ViewReport.h"
#include "reports/html/client/ClientOverdue.h"

namespace {

// The label is HTML already (hence &gt;), and both day bounds are inclusive.
struct AgeingRow {
    const char* label;
    int firstDay;
    int lastDay;
};

// The bands meet without gaps, so any age from -30000 to 30000 days falls in exactly one. For
// example, 45 days late lands in 31-60, and an order due today (age 0) is "Not yet due".
const AgeingRow kAgeing[] = {
    {"Not yet due:", -30000, 0},     {"1-30 days overdue:", 1, 30},       {"31-60 days overdue:", 31, 60},
    {"61-90 days overdue:", 61, 90}, {"&gt;90 days overdue:", 91, 30000},
};

// An order without a due date has an invalid moment and gets an empty cell.
QString DateCell(const QDateTime& moment) {
    return moment.isValid() ? HtmlEscape(DateText::ShortDate(moment.date())) : QString();
}

} // namespace

void TAccountStatement::BuildBody() {
    Body.clear();
    Title = QStringLiteral("Statement of Account");
    AppendBody(QStringLiteral("<p>(Generated on ") + HtmlEscape(DateText::ShortDate(QDate::currentDate())) +
               QStringLiteral(")</p>"));
    AppendBillTo();

    AppendBody(QStringLiteral("<div ><h2>Account Summary</h2>"));
    AppendBody(QStringLiteral("<table>"));
    double totalDue = 0;
    for (const AgeingRow& row : kAgeing) {
        const double due = Reports::ClientOverdue(DB(), ClientId, row.firstDay, row.lastDay);
        totalDue += due;
        // The label goes in unescaped because it is already HTML.
        AppendBody(QStringLiteral("<tr><td>") + QLatin1String(row.label) + QStringLiteral("</td><td>") +
                   POSUtils::FormatAmount(due) + QStringLiteral("</td></tr>"));
    }
    AppendBody(QStringLiteral("<tr><td>Total due:</td><td>") + POSUtils::FormatAmount(totalDue) +
               QStringLiteral("</td></tr>"));
    AppendBody(QStringLiteral("</table></div>"));

    AppendBody(QStringLiteral("<h2>Showing all outstanding invoices</h2>"));
    const QList<Reports::OutstandingInvoice> invoices = Reports::OutstandingInvoices(DB(), ClientId);
    double sumAmount = 0;
    double sumPaid = 0;
    double sumDue = 0;
    if (invoices.isEmpty()) {
        AppendBody(QStringLiteral("<p>No data</p>"));
    } else {
        AppendBody(QStringLiteral("<table><tr><th>Date</th><th>Due Date</th><th>Details</th><th>Amount</th>"
                                  "<th>Total Paid</th><th>Amount Due</th></tr>"));
        TTemplateEngine row(QStringLiteral("<tr><td>{$date}</td><td>{$duedate}</td><td>Invoice #{$orderno}</td>"
                                           "<td>{$amount}</td><td>{$totalpaid}</td><td>{$amountdue}</td></tr>"));
        for (const Reports::OutstandingInvoice& invoice : invoices) {
            // For example, a total of 100 with 40 still due shows 60 paid.
            const double paid = invoice.total - invoice.remainingDue;
            row.Reset();
            row.SetVar(QStringLiteral("date"), DateCell(invoice.date));
            row.SetVar(QStringLiteral("duedate"), DateCell(invoice.dueDate));
            row.SetVar(QStringLiteral("orderno"), QString::number(invoice.orderNo));
            row.SetVar(QStringLiteral("amount"), POSUtils::FormatAmount(invoice.total));
            row.SetVar(QStringLiteral("totalpaid"), POSUtils::FormatAmount(paid));
            row.SetVar(QStringLiteral("amountdue"), POSUtils::FormatAmount(invoice.remainingDue));
            AppendBody(row.GetResult());
            sumAmount += invoice.total;
            sumPaid += paid;
            sumDue += invoice.remainingDue;
        }
        AppendBody(QStringLiteral("<tr><td colspan=\"3\">Grand total</td><td>") + POSUtils::FormatAmount(sumAmount) +
                   QStringLiteral("</td><td>") + POSUtils::FormatAmount(sumPaid) + QStringLiteral("</td><td>") +
                   POSUtils::FormatAmount(sumDue) + QStringLiteral("</td></tr>"));
        AppendBody(QStringLiteral("</table>"));
    }
    // Stays 0 when no invoices are listed.
    AppendBody(QStringLiteral("<h2>Total amount due ") + POSUtils::FormatAmount(sumDue) + QStringLiteral("</h2>"));
}

namespace Reports {

void ShowAccountStatement(int clientId, QWidget* parent) {
    // Set before rendering so the viewer's mail action finds the subject.
    SendMail::SetReportMailSubject(QStringLiteral("Statement of Account from ") + POSUtils::GetPropertyName());
    TAccountStatement statement;
    statement.ClientId = clientId;
    ViewReport::ShowHtmlReport(statement.Render(), false, parent);
}

} // namespace Reports
