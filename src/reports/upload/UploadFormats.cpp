/*
 * Builds the text of the daily sales upload from the SOrder rows of one close, and names the
 * remote file. UploadText picks the format from the site's report type. SummaryLine adds a sales
 * sum and a refund sum, each from its own query. SummaryItemsLine appends item fields to that
 * line. SalesCsv writes one row per grouped item with a quoted name.
 */
#include "reports/upload/UploadFormats.h"

#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/text/ExSysUtils.h"

namespace UploadReport {

namespace {

// The close's sum of order totals on one side of zero; no order counts as 0.
double UploadSiteSum(Db::Database& db, int siteId, bool refunds) {
    // Only negative totals count as refunds. Orders with a total of zero fall into the sales sum.
    const QString sql = QStringLiteral("select sum(total) as sum_total   from SOrder where zsiteid=:zsiteid ") +
                        (refunds ? QStringLiteral(" and total<0") : QStringLiteral(" and total>=0"));
    return Db::DecimalValue(Db::Sql::value(db, sql, {{QStringLiteral(":zsiteid"), siteId}}));
}

// A CSV field between double quotes: an embedded quote is doubled (a name without one is unchanged).
QString UploadQuoted(const QString& text) {
    // For example, the name Joe's "Big" Burger becomes "Joe's ""Big"" Burger", including the outer
    // quotes.
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString SalesCsv(Db::Database& db, int siteId) {
    // The header has no line end of its own. Each row is preceded by "\r\n", which is why the text
    // ends without one.
    QString text =
        QStringLiteral("\"menuitem_number\",\"menuitem_name\",\"Price\",\"SumOfsales_qty\",\"SumOfsales_total\"");
    // Grouped by the order's status, date, site and total as well: an item sold at one price in orders
    // of different totals gives a row per order total, as the receiving side has always had it.
    QSqlQuery q = Db::Sql::select(
        db,
        QStringLiteral(
            "SELECT Item.code, Item.name, MenuItem.price, Sum(MenuItem.qty) AS qty, Sum( MenuItem.price*MenuItem.qty) "
            "AS total FROM SOrder INNER JOIN (Item INNER JOIN MenuItem ON Item.itemid =  MenuItem.itemid) ON "
            "SOrder.orderid = MenuItem.orderid GROUP BY Item.code, Item.name, MenuItem.price, SOrder.status, "
            "SOrder.edate,  SOrder.zsiteid, SOrder.total HAVING SOrder.zsiteid=:zsiteid and SOrder.total>0 ORDER BY "
            "Item.code"),
        {{QStringLiteral(":zsiteid"), siteId}});
    while (q.next()) {
        text += QStringLiteral("\r\n");
        // The item code is written unquoted and only the name is quoted. If a code contained a
        // comma, it would split into two fields.
        text += Db::FieldValue(q, 0).toString();
        text += QLatin1Char(',');
        text += UploadQuoted(Db::FieldValue(q, 1).toString());
        text += QLatin1Char(',');
        // The columns are, in order, code, name, price, qty sum and total sum. This matches the
        // column order of the header.
        text += POSUtils::FormatAmount(Db::DecimalValue(Db::FieldValue(q, 2)));
        text += QLatin1Char(',');
        text += POSUtils::FormatQty(Db::DecimalValue(Db::FieldValue(q, 3)));
        text += QLatin1Char(',');
        text += POSUtils::FormatAmount(Db::DecimalValue(Db::FieldValue(q, 4)));
    }
    return text;
}

QString SummaryLine(Db::Database& db, int siteId, const QString& branchCode, const QString& workstationCode,
                    const QString& tag) {
    // Two separate queries supply the two sums. The refund sum is negative or zero, because only
    // orders with total < 0 go into it.
    return tag + QLatin1Char(',') + branchCode + QLatin1Char(',') + workstationCode + QLatin1Char(',') +
           POSUtils::FormatMoney(UploadSiteSum(db, siteId, false)) + QLatin1Char(',') +
           POSUtils::FormatMoney(UploadSiteSum(db, siteId, true));
}

QString SummaryItemsLine(Db::Database& db, int siteId, const QString& branchCode, const QString& workstationCode,
                         const QList<XZOutReports::ItemSalesRow>& items) {
    QString text = SummaryLine(db, siteId, branchCode, workstationCode, QStringLiteral("TDSRP"));
    // Each item adds three fields after the summary's five, so n items give 5 + 3n fields on the
    // line.
    for (const XZOutReports::ItemSalesRow& row : items) {
        text += QLatin1Char(',') + row.Code;
        text += QLatin1Char(',') + POSUtils::FormatQty(row.ItemsCount);
        text += QLatin1Char(',') + POSUtils::FormatMoney(row.Total);
    }
    return text;
}

QString UploadText(Db::Database& db, int reportType, int siteId, const QString& branchCode,
                   const QString& workstationCode) {
    // Type 1 gives the item line and type 2 the summary line. Type 0 and every other value give
    // the CSV.
    switch (reportType) {
    case 1:
        return SummaryItemsLine(db, siteId, branchCode, workstationCode,
                                XZOutReports::ItemSales(db, XZOutReports::ReportScope::Site(siteId)));
    case 2: return SummaryLine(db, siteId, branchCode, workstationCode);
    default: return SalesCsv(db, siteId);
    }
}

QString RemoteFileName(const TFTPServer& server, const QDateTime& at) {
    // For example, folder "out" and name "sales.txt" give "outsales.txt". ExpandDateTags rewrites
    // the name in place.
    QString name = server.RemoteFolder + server.FileName;
    ExSysUtils::ExpandDateTags(name, at);
    return name;
}

} // namespace UploadReport
