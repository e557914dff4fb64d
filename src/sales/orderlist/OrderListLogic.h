#pragma once
// The order list without widgets: the list's SQL and filter label built from the page's switches, the
// visibility of its commands, and the operations its buttons run (delete, transfer to a worker, the
// service date change, the daily totals).

#include "core/db/Sql.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace Db {
class DataSet;
class Database;
} // namespace Db

namespace POSUtils {
struct LogOnState;
struct ProgramSettings;
} // namespace POSUtils

namespace OrderList {

// Rights the page reads.
inline constexpr int kRightDeleteOrder = 3;
inline constexpr int kRightNewOrder = 11;
inline constexpr int kRightTransferToWorker = 28;
inline constexpr int kRightRefundOrder = 29;
inline constexpr int kRightHideClosedOrders = 40;

// Period codes of the setting Main/OrderFilterPeriod: calendar periods of the closing date running at the
// program's clock, bound as a date range.
enum Period {
    AllDates = 0,
    Today = 1,
    Last2Days = 2,
    CurrentWeek = 3,
    CurrentMonth = 4,
    CurrentQuarter = 5,
    CurrentYear = 6
};

struct TListFilter {
    // The four status switches: open, closed, reconciled, z-closed.
    bool ShowOpen = true;
    bool ShowClosed = true;
    bool ShowZCounter = true;
    bool ShowZStore = true;
    bool HideClosedRight = false; // right 40: open orders only
    int OrderKind = 1; // 1 orders, 0 quotes
    bool OwnOrdersOnly = false;
    int WorkerId = 0; // the current worker, for OwnOrdersOnly
    int Period = AllDates;
    QString SearchText; // trimmed; empty: no search (a number also finds order ids and invoice numbers)
    QString SortField; // the grid's sort field
    bool SortDesc = false;
};

struct TListQuery {
    QString sql;
    QList<QPair<QString, QVariant>> params; // bound by name
    QStringList statusNames; // the status group's names, in order, for the label
};

// The fixed select part: every column of the list, one row per order and paying cashier.
QString ListSelectSql();
TListQuery BuildListQuery(const TListFilter& filter);
// The filter label: "<status part> orders <period>" or "quotes <period>".
QString FilterLabel(const QStringList& statusNames, int orderKind, int period);
// The status part alone: "all" for all four, else the names joined by ", " and the last two by " and ".
QString StatusPart(const QStringList& statusNames);
QString PeriodPhrase(int period);
// ORDER BY expression of a grid sort field; only the list's own columns are taken, anything else (an
// edited configuration file) sorts by the order id.
QString SortExpression(const QString& field);
// The search text as matched: ASCII capitals made small, other characters kept.
QString SearchLower(const QString& text);

// Whether the list is cut down to the current worker's own orders.
bool OwnOrdersOnly(const POSUtils::ProgramSettings& settings, bool isAdmin, bool isCashier);
// The filter of the current worker and settings, with the page's switches, kind, period, search and sort.
TListFilter CurrentFilter(bool showOpen, bool showClosed, bool showZCounter, bool showZStore, int orderKind, int period,
                          const QString& searchText, const QString& sortField, bool sortDesc);

struct TCommandVisibility {
    bool DeleteOrder = false;
    bool DeleteOrders = false;
    bool TransferToWorker = false;
    bool RefundOrder = false;
    bool NewOrder = false;
    bool StatusItems = false; // the four status items of the filter menu and their separator
};
TCommandVisibility CommandVisibility(const POSUtils::ProgramSettings& settings, const POSUtils::LogOnState& logOn,
                                     int orderKind);

// Refund acts on closed, reconciled and z-closed orders only.
bool CanRefundStatus(const QVariant& status);

// Opens the data set on the query (its SQL and bound values).
void OpenList(Db::DataSet& list, const TListQuery& query);

// Deletes the order of the list's current row: its id is read first, the list is closed while the
// order goes in its own transaction and opened again on every path. False when there was no row or
// the delete failed (a message was shown).
bool DeleteCurrentOrder(Db::Database& db, Db::DataSet& list);

// Hands every open order (not quote) of fromWorker to toWorker. False, and nothing changed, when the
// two are the same worker or either is 0.
bool TransferOpenOrders(Db::Database& db, int fromWorkerId, int toWorkerId);

// The service date change: "yyyy-mm-dd hh:mm" (blanks around allowed); nullopt when it is no such date.
std::optional<QDateTime> ParseServiceDate(const QString& text);
QString ServiceDateText(const QDateTime& date);
// Sets the order's start date, the closing date of an order that has one and the date of its
// payments, in one transaction. False when it failed (a message was shown; nothing changed).
bool ChangeOrderDate(Db::Database& db, int orderId, const QDateTime& date);
QString BadServiceDateMessage();

struct TDailyTotals {
    double open = 0; // orders started today that are open
    double closed = 0; // orders closed today
};
// Orders only; the business day running now (the program's clock, days shifted by MidnightMinutes),
// also just after midnight.
TDailyTotals DailyTotals(Db::Database& db);
QString DailyTotalsText(const TDailyTotals& totals);

} // namespace OrderList
