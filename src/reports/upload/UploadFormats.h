#pragma once
// The day's sales file of the daily upload, in the three formats a site can ask for, built from the
// orders of one end-of-day close (SOrder.zsiteid). Amounts and quantities are written by the money
// helpers (POSUtils::FormatAmount, FormatMoney, FormatQty) with the settings of the run.
//
//   type 0 (and any type other than 1 and 2): CSV, a header line, then "\r\n" and one row per item,
//          price and order (refunds left out); no line end after the last row. A name's double quotes
//          are doubled, so the receiving side reads the name as one field.
//   type 1: one line "TDSRP,<branch>,<workstation>,<sales>,<refunds>" followed by ",code,qty,total"
//          for each item sold in the close.
//   type 2: one line "TDSR,<branch>,<workstation>,<sales>,<refunds>".

#include "core/prefs/Prefs.h"
#include "reports/xzout/ItemSales.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace Db {
class Database;
}

namespace UploadReport {

QString SalesCsv(Db::Database& db, int siteId);
// "TDSR" (or another tag) with the branch, the workstation and the close's sales and refund sums.
QString SummaryLine(Db::Database& db, int siteId, const QString& branchCode, const QString& workstationCode,
                    const QString& tag = QStringLiteral("TDSR"));
// The "TDSRP" line: the summary followed by code, quantity and total of each item row (the X/Z-out
// reports' item sales of the close).
QString SummaryItemsLine(Db::Database& db, int siteId, const QString& branchCode, const QString& workstationCode,
                         const QList<XZOutReports::ItemSalesRow>& items);

// The file text in the site's format (branch and workstation codes from the program's settings).
QString UploadText(Db::Database& db, int reportType, int siteId, const QString& branchCode,
                   const QString& workstationCode);

// The remote folder followed directly by the name pattern (no separator is put between them), with
// the date tags of both expanded for the time at.
QString RemoteFileName(const TFTPServer& server, const QDateTime& at);

} // namespace UploadReport
