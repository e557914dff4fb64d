/*
 * Builds the transfer slip page from the database and shows it. BuildBody reads the slip's head
 * with its two stock locations, then its item lines, then appends the notes kept from the head
 * query, all on the connection the report was made with. ShowTransferSlip sets the mail subject,
 * gives a slip its id and passes the rendered page to the viewer.
 */
#include "reports/html/client/TransferSlip.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/data/FieldRules.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/state/ReportMail.h"
#include "core/text/HtmlEscape.h"
#include "core/text/ShortDate.h"
#include "reports/html/TemplateEngine.h"
#include "reports/html/ViewReport.h"

namespace {

QString DateOnly(const QVariant& v) {
    // A null field gives an empty cell. Otherwise only the date part of the stored timestamp
    // shows, escaped.
    return v.isNull() ? QString() : HtmlEscape(DateText::ShortDate(v.toDateTime().date()));
}

// Plain text as HTML: escaped, its line breaks kept.
QString TextAsHtml(const QString& text) {
    // Escaping comes first so the "<br>" tags inserted below are not escaped themselves.
    QString html = HtmlEscape(text);
    // "\r\n" is replaced before the lone "\n". In the other order a stray "\r" would stay before
    // each break: "a\r\nb" would become "a\r<br>b" instead of "a<br>b".
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return html;
}

} // namespace

TTransferSlip::TTransferSlip() : m_db(frmDM().co()) {}

TTransferSlip::TTransferSlip(Db::Database& db) : m_db(db) {}

void TTransferSlip::BuildBody() {
    // Cleared so that a second Render does not repeat the slip.
    Body.clear();
    Title = QStringLiteral("Transfer Slip");
    AppendBody(QStringLiteral("<p>(Generated on ") + HtmlEscape(DateText::ShortDate(QDate::currentDate())) +
               QStringLiteral(")</p>"));

    QString notes;
    {
        QSqlQuery q = Db::Sql::select(m_db,
                                      QStringLiteral("select tslip.status, tslip.sdate, tslip.etadate, tslip.notes, "
                                                     "fromloc.name as fromname, toloc.name as toname from tslip "
                                                     "inner join stockloc fromloc "
                                                     "on tslip.fromstocklocid=fromloc.stocklocid "
                                                     "inner join stockloc toloc on tslip.tostocklocid=toloc.stocklocid "
                                                     "where tslip.tslipid=?"),
                                      {TSlipId});
        // The inner joins need both stock locations to exist. Without a matching row the head
        // table is left out and notes stay empty.
        if (q.next()) {
            AppendBody(QStringLiteral("<table><tr><td>Code: ") + QString::number(TSlipId) +
                       QStringLiteral("</td><td> Status: ") + HtmlEscape(DM::OpenClosedName(Db::FieldValue(q, 0))) +
                       QStringLiteral("</td></tr>"));
            AppendBody(QStringLiteral("<tr><td>Date: ") + DateOnly(Db::FieldValue(q, 1)) +
                       QStringLiteral("</td><td>ETA: ") + DateOnly(Db::FieldValue(q, 2)) +
                       QStringLiteral("</td></tr>"));
            AppendBody(QStringLiteral("<tr><td>From Stock Location: ") + HtmlEscape(Db::FieldValue(q, 4).toString()) +
                       QStringLiteral("</td><td>To Stock Location: ") + HtmlEscape(Db::FieldValue(q, 5).toString()) +
                       QStringLiteral("</td></tr></table>"));
            // Kept until the end so that the notes come after the lines.
            notes = Db::FieldValue(q, 3).toString();
        }
    }

    QSqlQuery lines = Db::Sql::select(m_db,
                                      QStringLiteral("select item.name, tsitem.qty from tsitem "
                                                     "inner join item on tsitem.itemid=item.itemid "
                                                     "where tsitem.tslipid=? order by tsitem.tsitemid"),
                                      {TSlipId});
    // One row template serves all lines. It is reset before each line so no value of the previous
    // line remains.
    TTemplateEngine row(QStringLiteral("<tr><td>{$name}</td><td>{$qty}</td></tr>"));
    bool any = false;
    while (lines.next()) {
        // The table head is opened only at the first line, so a slip without lines prints "No
        // data" instead of an empty table.
        if (!any)
            AppendBody(QStringLiteral("<p><table><tr><th>Name</th><th>Qty</th></tr>"));
        any = true;
        row.Reset();
        row.SetVar(QStringLiteral("name"), HtmlEscape(Db::FieldValue(lines, 0).toString()));
        row.SetVar(QStringLiteral("qty"), POSUtils::FormatQty(Db::FieldValue(lines, 1).toDouble()));
        AppendBody(row.GetResult());
    }
    AppendBody(any ? QStringLiteral("</table>") : QStringLiteral("<p>No data</p>"));

    if (!notes.isEmpty())
        AppendBody(QStringLiteral("<p>Notes:<br>") + TextAsHtml(notes) + QStringLiteral("</p>"));
}

namespace Reports {

void ShowTransferSlip(int tslipId, QWidget* parent) {
    // Set before the page is built and the viewer opens.
    SendMail::SetReportMailSubject(QStringLiteral("Transfer Slip from ") + POSUtils::GetPropertyName());
    TTransferSlip slip;
    slip.TSlipId = tslipId;
    ViewReport::ShowHtmlReport(slip.Render(), false, parent);
}

} // namespace Reports
