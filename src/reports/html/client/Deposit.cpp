/*
 * Fills a deposit receipt template. BuildBody converts brace tags, replaces worker, property,
 * deposit and client tags in a fixed order, and repeats the text between <payments> and
 * </payments> once per payment of the deposit. It then hands the result to SetPageTemplate.
 * TDepositDocument renders on its own database when it has one, else on the program's connection,
 * and passes viewing and bill printing on to ViewReport and XZOutReports.
 */
#include "reports/html/client/Deposit.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/templates/TemplateTags.h"
#include "reports/html/ViewReport.h"
#include "reports/html/client/DocumentText.h"
#include "reports/xzout/XZOutReports.h"

#include <QSqlRecord>

namespace {

// Deposit payments are stored with the deposit id as their order id.
constexpr int kPaidForDeposit = 2;

// The current row's field by name; a missing column reads as null.
POSUtils::FieldReader RowReader(const QSqlQuery& q) {
    // Captures the query by reference: the reader is usable only while the query lives and always
    // reads its current row.
    return [&q](const QString& field) {
        const int i = q.record().indexOf(field);
        return i < 0 ? QVariant() : Db::FieldValue(q, i);
    };
}

QString Money(const QVariant& v) { return POSUtils::FormatMoney(Db::DecimalValue(v)); }

} // namespace

void TDeposit::BuildBody() {
    Body.clear();
    QString text = TemplateText;
    POSUtils::ConvertBraceTags(text);
    Title = QStringLiteral("Deposit");

    QSqlQuery deposit =
        Db::Sql::select(DB(), QStringLiteral("select * from cadeposit where cadepositid=?"), {DepositId});
    // When no deposit matches, the deposit tags stay as written, and the worker tags are left to
    // ReplacePropertyTags.
    const bool found = deposit.next();
    const auto field = RowReader(deposit);
    // The worker who took the deposit goes in before the property tags, whose worker tags name the
    // row the shared workers list happens to stand on.
    if (found) {
        QSqlQuery q = Db::Sql::select(DB(), QStringLiteral("select fname, lname from worker where workerid=?"),
                                      {field(QStringLiteral("workerid")).toInt()});
        if (q.next()) {
            POSUtils::ReplaceTagValue(text, QStringLiteral("<workerfirstname>"), Db::FieldValue(q, 0));
            POSUtils::ReplaceTagValue(text, QStringLiteral("<workerlastname>"), Db::FieldValue(q, 1));
        }
    }
    POSUtils::ReplacePropertyTags(text);
    if (found) {
        POSUtils::ReplaceTagValue(text, QStringLiteral("<date>"),
                                  ClientReports::FullDateTimeText(QDateTime::currentDateTime()));
        POSUtils::ReplaceTagValue(text, QStringLiteral("<depositno>"), DepositId);
        POSUtils::ReplaceTagValue(text, QStringLiteral("<depositdate>"),
                                  ClientReports::FieldText(field(QStringLiteral("sdate"))));
        POSUtils::ReplaceTagValue(text, QStringLiteral("<depositamount>"), Money(field(QStringLiteral("amount"))));
    }
    {
        QSqlQuery q = Db::Sql::select(DB(), QStringLiteral("select * from client where clientid=?"), {ClientId});
        if (q.next())
            POSUtils::ReplaceClientTags(RowReader(q), text, 2);
    }

    const QString open = QStringLiteral("<payments>");
    const QString close = QStringLiteral("</payments>");
    // The search ignores case, and the close tag is looked for only after the open tag. If either
    // tag is missing, the text is left untouched. Only the first block is expanded.
    const qsizetype start = text.indexOf(open, 0, Qt::CaseInsensitive);
    const qsizetype end = start < 0 ? -1 : text.indexOf(close, start + open.size(), Qt::CaseInsensitive);
    if (end >= 0) {
        const QString head = text.left(start);
        const QString block = text.mid(start + open.size(), end - start - open.size());
        const QString tail = text.mid(end + close.size());
        QString rows;
        QSqlQuery q = Db::Sql::select(DB(),
                                      QStringLiteral("select OrderPmnt.edate, OrderPmnt.paid, OrderPmnt.net, "
                                                     "OrderPmnt.change, PayOption.name, PayOption.mediatype "
                                                     "from OrderPmnt inner join PayOption "
                                                     "on PayOption.payoptionid=OrderPmnt.payoptionid "
                                                     "where OrderPmnt.orderid=? and OrderPmnt.paidforid=? "
                                                     "order by OrderPmnt.orderpmntid"),
                                      {DepositId, kPaidForDeposit});
        // One copy of the block per payment, in the order the payments were stored. With no
        // payments, the block and both tags disappear.
        while (q.next()) {
            QString row = block;
            POSUtils::ReplaceTagValue(row, QStringLiteral("<paymentdate>"),
                                      ClientReports::FieldText(Db::FieldValue(q, 0)));
            POSUtils::ReplaceTagValue(row, QStringLiteral("<paymentpaid>"), Money(Db::FieldValue(q, 1)));
            POSUtils::ReplaceTagValue(row, QStringLiteral("<paymentnet>"), Money(Db::FieldValue(q, 2)));
            POSUtils::ReplaceTagValue(row, QStringLiteral("<paymentchange>"), Money(Db::FieldValue(q, 3)));
            POSUtils::ReplaceTagValue(row, QStringLiteral("<paymentname>"), Db::FieldValue(q, 4));
            // The media type is inserted as a bare number; a null reads as 0.
            POSUtils::ReplaceTagValue(row, QStringLiteral("<paymentmediatype>"),
                                      QString::number(Db::FieldValue(q, 5).toInt()));
            rows += row;
        }
        // The tags themselves are dropped: only head, rows and tail remain.
        text = head + rows + tail;
    }
    // No script step follows, so the "%" of inserted values come back here.
    POSUtils::RestoreInsertedText(text);
    SetPageTemplate(text);
}

namespace Reports {

QString TDepositDocument::RenderDeposit(int clientId, int depositId, const QString& templateBody) {
    // Uses the document's own database when one was given, else the program's connection.
    TDeposit deposit(m_db ? *m_db : frmDM().co());
    deposit.ClientId = clientId;
    deposit.DepositId = depositId;
    deposit.TemplateText = templateBody;
    return deposit.Render();
}

bool TDepositDocument::ShowHtmlReport(const QString& html, bool printAndClose) {
    return ViewReport::ShowHtmlReport(html, printAndClose);
}

void TDepositDocument::PrintOnBillPrinter(const QString& text) { XZOutReports::PrintOnBillPrinter(text); }

} // namespace Reports
