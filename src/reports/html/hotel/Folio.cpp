/*
 * Fills a folio template for one stay, hands the result to the page, and serves the stay page's
 * two folio views. BuildBody first turns brace placeholders into tags and fills the business tags.
 * It then fills the stay, reservation and client tags, repeats the charges block once per folio
 * line while adding up taxes and amounts, and last writes the sums. Because stay and client tags
 * are replaced before the block is cut out, such tags inside the block are already filled in every
 * copy.
 */
#include "reports/html/hotel/Folio.h"

#include "reports/html/ViewReport.h"
#include "reports/html/client/DocumentText.h"
#include "reports/html/hotel/PrintedFolio.h"

#include "core/accounts/FolioLines.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/state/Clock.h"
#include "core/templates/TemplateTags.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <array>

namespace {

POSUtils::FieldReader FolioRowReader(const QSqlQuery& q) {
    // The reader holds a reference to q, so it is valid only while that query lives; here it is
    // used inside the client query's scope. A field name missing from the record gives an invalid
    // QVariant.
    return [&q](const QString& field) {
        const int i = q.record().indexOf(field);
        return i < 0 ? QVariant() : Db::FieldValue(q, i);
    };
}

QString FolioMoney(double v) { return POSUtils::FormatMoney(v); }

// Stay.status as the hotel names it (not translated).
QString FolioStatusText(int status) {
    // Any status other than 1 or 2, 0 included, reads as checked in.
    switch (status) {
    case 1: return QStringLiteral("Checked Out");
    case 2: return QStringLiteral("Canceled");
    default: return QStringLiteral("Checked In");
    }
}

} // namespace

void TFolio::BuildBody() {
    Body.clear();
    QString text = TemplateText;
    // Done before any replacement, so placeholders written with braces are found as tags.
    POSUtils::ConvertBraceTags(text);
    POSUtils::ReplacePropertyTags(text);
    Title = QStringLiteral("Guest Folio");

    QSqlQuery stay = Db::Sql::select(DB(),
                                     QStringLiteral("select Stay.cidate, Stay.codate, Stay.status, Stay.notes, "
                                                    "StayRes.pono, StayRes.podate from Stay left join StayRes "
                                                    "on Stay.stayresid=StayRes.stayresid where Stay.stayid=?"),
                                     {StayId});
    // Without a matching stay, the stay tags stay in the text as they are.
    if (stay.next()) {
        using ClientReports::FieldText;
        POSUtils::ReplaceTagValue(text, QStringLiteral("<foliostatus>"),
                                  FolioStatusText(Db::FieldValue(stay, 2).toInt()));
        POSUtils::ReplaceTagValue(text, QStringLiteral("<foliono>"), StayId);
        // The folio date is the current clock time, not a stored value.
        POSUtils::ReplaceTagValue(text, QStringLiteral("<foliodate>"), ClientReports::FullDateTimeText(Clock::Now()));
        POSUtils::ReplaceTagValue(text, QStringLiteral("<checkindate>"), FieldText(Db::FieldValue(stay, 0)));
        POSUtils::ReplaceTagValue(text, QStringLiteral("<checkoutdate>"), FieldText(Db::FieldValue(stay, 1)));
        POSUtils::ReplaceTagValue(text, QStringLiteral("<notes>"), Db::FieldValue(stay, 3).toString());
        POSUtils::ReplaceTagValue(text, QStringLiteral("<respono>"), Db::FieldValue(stay, 4).toString());
        POSUtils::ReplaceTagValue(text, QStringLiteral("<respodate>"), FieldText(Db::FieldValue(stay, 5)));
    }
    {
        QSqlQuery q = Db::Sql::select(DB(), QStringLiteral("select * from client where clientid=?"), {ClientId});
        if (q.next())
            POSUtils::ReplaceClientTags(FolioRowReader(q), text, 2);
    }

    std::array<double, 6> taxSums{};
    double amountSum = 0;
    const QString open = QStringLiteral("<charges>");
    const QString close = QStringLiteral("</charges>");
    // Both markers are found case-insensitively, the closing one only after the opening one. If
    // either is missing, the text stays whole and the sums below remain zero.
    const qsizetype start = text.indexOf(open, 0, Qt::CaseInsensitive);
    const qsizetype end = start < 0 ? -1 : text.indexOf(close, start + open.size(), Qt::CaseInsensitive);
    if (end >= 0) {
        const QString head = text.left(start);
        const QString block = text.mid(start + open.size(), end - start - open.size());
        const QString tail = text.mid(end + close.size());
        QString rows;
        for (const Folio::FolioLine& line : Folio::ReadFolioLines(DB(), StayId)) {
            using ClientReports::FieldText;
            QString row = block;
            POSUtils::ReplaceTagValue(row, QStringLiteral("<chargedate>"), FieldText(line.date));
            POSUtils::ReplaceTagValue(row, QStringLiteral("<chargedescription>"), line.description);
            POSUtils::ReplaceTagValue(row, QStringLiteral("<chargeroom>"), line.roomCode);
            POSUtils::ReplaceTagValue(row, QStringLiteral("<chargefromdate>"), FieldText(line.fromDate));
            POSUtils::ReplaceTagValue(row, QStringLiteral("<chargetotdate>"), FieldText(line.toDate));
            for (int n = 0; n < 6; ++n) {
                // Tax tags are numbered 1 to 6, while the tax slots are 0 to 5.
                POSUtils::ReplaceTagValue(row, QStringLiteral("<chargetax%1>").arg(n + 1), FolioMoney(line.tax[n]));
                taxSums[n] += line.tax[n];
            }
            POSUtils::ReplaceTagValue(row, QStringLiteral("<chargeamount>"), FolioMoney(line.amount));
            amountSum += line.amount;
            rows += row;
        }
        text = head + rows + tail;
    }
    // Written after the loop, so they hold the totals of all lines. Without the block they print
    // as zero money.
    for (int n = 0; n < 6; ++n)
        POSUtils::ReplaceTagValue(text, QStringLiteral("<foliotax%1>").arg(n + 1), FolioMoney(taxSums[n]));
    POSUtils::ReplaceTagValue(text, QStringLiteral("<folioamount>"), FolioMoney(amountSum));
    // No script step follows, so the "%" of inserted values come back here.
    POSUtils::RestoreInsertedText(text);
    // The filled template replaces the standard page.
    SetPageTemplate(text);
}

namespace Reports {

void TFolioDocuments::ShowTemplateFolio(int stayId, int clientId, const QString& templateText) {
    // Built on the program's connection; the finished page goes to the HTML viewer.
    TFolio folio(frmDM().co());
    folio.ClientId = clientId;
    folio.StayId = stayId;
    folio.TemplateText = templateText;
    ViewReport::ShowHtmlReport(folio.Render(), false);
}

void TFolioDocuments::PreviewFolio(int stayId, int clientId) {
    PrintedFolio::ShowFolioPreview(frmDM().co(), stayId, clientId);
}

TFolioDocuments& TheFolioDocuments() {
    // Created on the first call and shared after that.
    static TFolioDocuments documents;
    return documents;
}

} // namespace Reports
