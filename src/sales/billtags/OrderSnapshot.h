#pragma once
// One order as its bill and invoice see it, read from the database in one go: the header row with its
// table code and order tag, the waiter, order type, client type and client rows, the bill lines with
// their modifiers, the shown payments (paidforid 0) with their pay option, and the screen's state
// (open, ticket status, print mode) and the published totals that the caller puts in. The tag passes
// run on it headless; the order screen's service fills it for its current order.
//
// Rows are kept as column name (lower case) to value; a missing row is an empty hash, so every
// look-up of a missing value gives an invalid QVariant (the empty text).

#include "core/state/OrderTotals.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace Db {
class Database;
}

namespace BillTags {

using Row = QHash<QString, QVariant>;

struct BillLine {
    Row fields; // MenuItem columns plus itemname, altname, itemcode, vatid, catname, itemnote, itemrecipe,
        // itemcfield1 .. itemcfield9, the item's applytax .. applytax6 and nontaxable
    QList<Row> modifiers; // MenuMod columns plus name
};

struct PaymentRow {
    int orderPmntId = 0;
    int payOptionId = 0;
    QString name; // the pay option's name (pmntname)
    QString fiscalName; // its fiscal name (pmntfiscname)
    int mediaType = 0; // 0 when the payment has no pay option
    double paid = 0, net = 0, change = 0;
    QDateTime date; // edate
    QString authCode, transId, mediaNumber;
};

struct OrderSnapshot {
    int orderId = 0;
    bool hasRow = false; // the order row exists (the current-orders row)
    Row order; // SOrder columns plus tablecode and ordertagname
    Row waitress; // empty when the order has no waiter
    Row orderType;
    Row clientType;
    Row client;
    QList<BillLine> lines;
    QList<PaymentRow> payments;

    // From the screen and the published totals.
    POSUtils::OrderTotals totals;
    bool opened = true; // the order is open (its points not booked yet)
    int ticketStatus = 0; // 2: a copy
    int printMode = 0; // 0 ticket, 1 bill, 2 HTML

    QVariant value(const char* column) const { return order.value(QLatin1String(column)); }
    int clientId() const { return order.value(QStringLiteral("clientid")).toInt(); }
};

// The order's rows; an id without a row gives hasRow false and nothing else. Throws Db::SqlError.
OrderSnapshot LoadOrderSnapshot(Db::Database& db, int orderId);

} // namespace BillTags
