#include "sales/orderlist/OrderListLogic.h"

#include "core/db/DataSet.h"
#include "core/db/LikePattern.h"
#include "core/db/RunInTransaction.h"
#include "core/money/Money.h"
#include "core/orders/OrderLines.h"
#include "core/orders/OrderNumbers.h"
#include "core/prefs/Prefs.h"
#include "core/prefs/PeriodRange.h"
#include "core/state/Clock.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"

namespace OrderList {

namespace {

QString olText(const char* text) { return QString::fromLatin1(text); }

constexpr int kSearchLength = 255;

// The people's full names as the list shows and sorts them.
const char* const kClientName = "coalesce(Client.fname || ' ','') || Client.lname";
const char* const kWorkerName = "coalesce(Worker.fname || ' ','') || coalesce(Worker.lname,'')";
const char* const kWaitressName = "coalesce(Waitress.fname || ' ','') || coalesce(Waitress.lname,'')";

// One row per order and paying cashier: the names of the pay options that cashier took for the order
// (cut to 255 characters before the cast, so an order paid in many ways does not end the list with
// "string truncation") and the cashier's full name. The engine reads the grouped payments of each listed
// order through the payments' order index, so the derived table needs no conditions of its own.
const char* const kSelectSql =
    "select SOrder.orderid, SOrder.orderno, SOrder.tableid, SOrder.status, SOrder.total, SOrder.sdate,\n"
    "  SOrder.persons, SOrder.chit,\n"
    "  coalesce(Client.fname || ' ','') || Client.lname as ClientFullName,\n"
    "  coalesce(Worker.fname || ' ','') || coalesce(Worker.lname,'') as WorkerFullName,\n"
    "  coalesce(Waitress.fname || ' ','') || coalesce(Waitress.lname,'') as WaitressFullName,\n"
    "  RTable.code, WorkStation.name, OrderTag.name as TagName,\n"
    "  pmntnames.pmntname, pmntnames.CashierFullName\n"
    "from SOrder\n"
    "  left join Worker on Worker.workerid = SOrder.workerid\n"
    "  left join Client on Client.clientid = SOrder.clientid\n"
    "  left join Worker Waitress on Waitress.workerid = SOrder.waitressid\n"
    "  left join RTable on RTable.tableid = SOrder.tableid\n"
    "  left join WorkStation on WorkStation.workstationid = SOrder.workstationid\n"
    "  left join OrderTag on OrderTag.ordertagid = SOrder.ordertagid\n"
    "  left join (select OrderPmnt.orderid,\n"
    "      cast(substring(list(PayOption.name) from 1 for 255) as varchar(255)) as pmntname,\n"
    "      coalesce(Cashier.fname || ' ','') || coalesce(Cashier.lname,'') as CashierFullName\n"
    "    from OrderPmnt\n"
    "      left join PayOption on PayOption.payoptionid = OrderPmnt.payoptionid\n"
    "      left join Worker Cashier on Cashier.workerid = OrderPmnt.workerid\n"
    "    where OrderPmnt.paidforid in (0, 1)\n"
    "    group by OrderPmnt.orderid, OrderPmnt.workerid, Cashier.fname, Cashier.lname) pmntnames\n"
    "    on pmntnames.orderid = SOrder.orderid";

// The closing dates a period takes, on the calendar (the list's periods are calendar days, weeks,
// months, quarters and years, not business days).
Periods::DateRange olPeriodRange(int period, const QDateTime& now) {
    switch (period) {
    case Today: return Periods::This(Periods::Unit::Day, now, 0);
    case Last2Days: return Periods::ForLast(3, Periods::Unit::Day, now.date());
    case CurrentWeek: return Periods::This(Periods::Unit::Week, now, 0);
    case CurrentMonth: return Periods::This(Periods::Unit::Month, now, 0);
    case CurrentQuarter: return Periods::This(Periods::Unit::Quarter, now, 0);
    case CurrentYear: return Periods::This(Periods::Unit::Year, now, 0);
    default: return Periods::All();
    }
}

// The search finds the orders' ids first, each part through an index or over a small table (clients,
// workers, tables, tags), and the list then reads just those orders by their key: a "like" over the
// names joined to every order would read the whole order history. The parts take exactly what the
// list's matching compares (lower() of the column against the text made small), plus, for a number,
// the order id and the invoice number.
QString olFoundOrdersSql(bool number) {
    const char* const like = "like cast(:findpattern as varchar(1024)) escape '\\'";
    const char* const same = "= cast(:findtext as varchar(255))";
    QStringList parts;
    if (number) {
        parts << olText("select orderid from SOrder where orderno = :findno")
              << olText("select orderid from SOrder where orderid = :findno")
              << olText("select orderid from SOrder where invno = cast(:findinvno as varchar(50))");
    }
    // lower(chit) equals the text only when chit begins with the text's first character in one of its
    // cases: "starting with" bounds the chit index to those.
    parts << QStringLiteral("select orderid from SOrder where (chit starting with cast(:findchit1 as varchar(20)) or "
                            "chit starting with cast(:findchit2 as varchar(20))) and lower(chit) %1")
                 .arg(olText(same));
    parts << QStringLiteral("select SOrder.orderid from RTable inner join SOrder on SOrder.tableid = RTable.tableid "
                            "where lower(RTable.code) %1")
                 .arg(olText(same));
    parts << QStringLiteral("select SOrder.orderid from Client inner join SOrder on SOrder.clientid = Client.clientid "
                            "where lower(Client.fname) %1 or lower(Client.lname) %1")
                 .arg(olText(like));
    parts << QStringLiteral("select SOrder.orderid from Worker inner join SOrder on SOrder.workerid = Worker.workerid "
                            "where lower(Worker.login) %1 or lower(Worker.fname) %1 or lower(Worker.lname) %1")
                 .arg(olText(like));
    parts << QStringLiteral("select SOrder.orderid from Worker inner join SOrder on SOrder.waitressid = "
                            "Worker.workerid where lower(Worker.login) %1 or lower(Worker.fname) %1 or "
                            "lower(Worker.lname) %1")
                 .arg(olText(like));
    parts << QStringLiteral("select SOrder.orderid from OrderTag inner join SOrder on SOrder.ordertagid = "
                            "OrderTag.ordertagid where lower(OrderTag.name) %1")
                 .arg(olText(like));
    return parts.join(olText("\n    union "));
}

} // namespace

QString ListSelectSql() { return olText(kSelectSql); }

QString SearchLower(const QString& text) {
    QString lower = text;
    for (QChar& c : lower)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return lower;
}

QString SortExpression(const QString& field) {
    static const struct {
        const char* field;
        const char* expression;
    } known[] = {
        {"orderid", "SOrder.orderid"},
        {"Order.orderid", "SOrder.orderid"},
        {"orderno", "SOrder.orderno"},
        {"tableid", "SOrder.tableid"},
        {"chit", "SOrder.chit"},
        {"code", "RTable.code"},
        {"persons", "SOrder.persons"},
        {"sdate", "SOrder.sdate"},
        {"status", "SOrder.status"},
        {"statusname", "SOrder.status"},
        {"total", "SOrder.total"},
        {"ClientFullName", kClientName},
        {"WorkerFullName", kWorkerName},
        {"WaitressFullName", kWaitressName},
        {"CashierFullName", "pmntnames.CashierFullName"},
        {"name", "WorkStation.name"},
        {"TagName", "OrderTag.name"},
        {"pmntname", "pmntnames.pmntname"},
    };
    const QString f = field.trimmed();
    for (const auto& k : known)
        if (f.compare(olText(k.field), Qt::CaseInsensitive) == 0)
            return olText(k.expression);
    return olText("SOrder.orderid");
}

TListQuery BuildListQuery(const TListFilter& filter) {
    TListQuery q;
    QStringList conditions;

    // Status group: open with its switch or right 40; the others with theirs, never with right 40.
    const bool take[4] = {filter.ShowOpen || filter.HideClosedRight, filter.ShowClosed && !filter.HideClosedRight,
                          filter.ShowZCounter && !filter.HideClosedRight, filter.ShowZStore && !filter.HideClosedRight};
    QStringList statuses;
    for (int s = 0; s < 4; ++s)
        if (take[s]) {
            statuses << olText(" SOrder.status=") + QString::number(s);
            q.statusNames << POSUtils::OrderStatusName(s);
        }
    if (!statuses.isEmpty())
        conditions << olText("(") + statuses.join(olText(" or ")) + olText(")");

    conditions << olText(" SOrder.ordertype=") + QString::number(filter.OrderKind);

    if (filter.OwnOrdersOnly)
        conditions << olText(" SOrder.workerid=") + QString::number(filter.WorkerId);

    // Open orders have no closing date: they are listed in every period.
    const Periods::DateRange range = olPeriodRange(filter.Period, Clock::Now());
    const QString period = Periods::Condition(olText("SOrder.edate"), range);
    if (!period.isEmpty()) {
        conditions << olText("((") + period + olText(") or SOrder.edate is null)");
        if (range.hasFrom())
            q.params << qMakePair(olText("periodfrom"), QVariant(range.from));
        if (range.hasTo())
            q.params << qMakePair(olText("periodto"), QVariant(range.to));
    }

    QString sql = ListSelectSql();
    if (!filter.SearchText.isEmpty()) {
        // The values are cast: untyped they would take the column's size (11 for the order number), and a
        // longer search would end the list with "string right truncation". No column is longer than the
        // cut text.
        const QString text = SearchLower(filter.SearchText.left(kSearchLength));
        bool number = false;
        const int no = text.toInt(&number);
        sql.replace(olText("from SOrder\n"),
                    olText("from (") + olFoundOrdersSql(number) +
                        olText(") found\n  inner join SOrder on SOrder.orderid = found.orderid\n"));
        q.params << qMakePair(olText("findpattern"), QVariant(olText("%") + Db::EscapeLike(text) + olText("%")));
        q.params << qMakePair(olText("findtext"), QVariant(text));
        const QString first = text.left(1);
        q.params << qMakePair(olText("findchit1"), QVariant(first));
        q.params << qMakePair(olText("findchit2"), QVariant(first.toUpper()));
        if (number) {
            q.params << qMakePair(olText("findno"), QVariant(no));
            q.params << qMakePair(olText("findinvno"), QVariant(filter.SearchText.left(50)));
        }
    }

    if (!conditions.isEmpty())
        sql += olText("\n WHERE ") + conditions.join(olText(" and "));
    sql +=
        olText("\nORDER BY ") + SortExpression(filter.SortField) + (filter.SortDesc ? olText(" desc") : olText(" asc"));
    q.sql = sql;
    return q;
}

QString StatusPart(const QStringList& statusNames) {
    if (statusNames.size() == 4)
        return Tr(727, olText("all"));
    if (statusNames.size() <= 1)
        return statusNames.join(QString());
    const QString andWord = olText(" ") + Tr(30, olText("and")) + olText(" ");
    return statusNames.mid(0, statusNames.size() - 1).join(olText(", ")) + andWord + statusNames.last();
}

QString PeriodPhrase(int period) {
    switch (period) {
    case Today: return Tr(729, olText("from today"));
    case Last2Days: return Tr(730, olText("from the last 2 days"));
    case CurrentWeek: return Tr(731, olText("from the current week"));
    case CurrentMonth: return Tr(9900, olText("from the current month"));
    case CurrentQuarter: return Tr(9901, olText("from the current quarter"));
    case CurrentYear: return Tr(9902, olText("from the current year"));
    default: return Tr(733, olText("covering all dates"));
    }
}

QString FilterLabel(const QStringList& statusNames, int orderKind, int period) {
    if (orderKind == 0)
        return Tr(894, olText("quotes")) + olText(" ") + PeriodPhrase(period);
    return StatusPart(statusNames) + olText(" ") + Tr(728, olText("orders")) + olText(" ") + PeriodPhrase(period);
}

bool OwnOrdersOnly(const POSUtils::ProgramSettings& settings, bool isAdmin, bool isCashier) {
    if (!settings.WorkerCanSeeOwnOrders)
        return false;
    if (isAdmin && settings.AdminsCanSeeAllOrders)
        return false;
    if (isCashier && settings.CashiersCanSeeAllOrders)
        return false;
    return true;
}

TListFilter CurrentFilter(bool showOpen, bool showClosed, bool showZCounter, bool showZStore, int orderKind, int period,
                          const QString& searchText, const QString& sortField, bool sortDesc) {
    const POSUtils::LogOnState& logOn = POSUtils::LogOn();
    TListFilter f;
    f.ShowOpen = showOpen;
    f.ShowClosed = showClosed;
    f.ShowZCounter = showZCounter;
    f.ShowZStore = showZStore;
    f.HideClosedRight = logOn.WorkerRights[kRightHideClosedOrders];
    f.OrderKind = orderKind;
    f.OwnOrdersOnly = OwnOrdersOnly(POSUtils::Settings(), logOn.IsAdmin, logOn.IsCashier);
    f.WorkerId = logOn.CurrentWorkerId;
    f.Period = period;
    f.SearchText = searchText.trimmed();
    f.SortField = sortField;
    f.SortDesc = sortDesc;
    return f;
}

TCommandVisibility CommandVisibility(const POSUtils::ProgramSettings& settings, const POSUtils::LogOnState& logOn,
                                     int orderKind) {
    TCommandVisibility v;
    const bool orders = orderKind == 1;
    v.DeleteOrder =
        settings.ShowDeleteOrder && ((!settings.OnlyAdminsCanDeleteOrder && logOn.WorkerRights[kRightDeleteOrder]) ||
                                     (settings.OnlyAdminsCanDeleteOrder && logOn.IsAdmin));
    v.DeleteOrders = v.DeleteOrder && orders;
    v.TransferToWorker = orders && logOn.WorkerRights[kRightTransferToWorker];
    v.RefundOrder = orders && settings.ShowRefundOrder && logOn.WorkerRights[kRightRefundOrder];
    v.NewOrder = orders && logOn.WorkerRights[kRightNewOrder];
    v.StatusItems = orders && !logOn.WorkerRights[kRightHideClosedOrders];
    return v;
}

bool CanRefundStatus(const QVariant& status) {
    if (status.isNull() || !status.isValid())
        return false;
    const int s = status.toInt();
    return s >= POSUtils::kOrderClosed && s <= POSUtils::kOrderZClosed;
}

void OpenList(Db::DataSet& list, const TListQuery& query) {
    list.close();
    list.setSql(query.sql);
    for (const auto& [name, value] : query.params)
        list.setParam(name, value);
    list.open();
}

bool DeleteCurrentOrder(Db::Database& db, Db::DataSet& list) {
    if (!list.isOpen() || list.currentRow() < 0)
        return false;
    const int orderId = list.value(olText("orderid")).toInt();
    if (orderId == 0)
        return false;
    list.close();
    struct Reopen {
        Db::DataSet& list;
        ~Reopen() {
            try {
                list.open();
            } catch (...) {
                // The list stays closed until the next refresh; the delete's own result stands.
            }
        }
    } reopen{list};
    return DBLogic::DeleteOrder(db, orderId);
}

bool TransferOpenOrders(Db::Database& db, int fromWorkerId, int toWorkerId) {
    if (fromWorkerId == 0 || toWorkerId == 0 || fromWorkerId == toWorkerId)
        return false;
    return Db::RunInTransaction(db, Tr(9903, olText("Transfer to Worker")), [&] {
        Db::Sql::exec(db,
                      olText("update sorder set workerid=:newworkerid  where status=:status and workerid=:workerid "
                             "and ordertype=:ordertype"),
                      {{olText("newworkerid"), toWorkerId},
                       {olText("status"), int(POSUtils::kOrderOpen)},
                       {olText("workerid"), fromWorkerId},
                       {olText("ordertype"), 1}});
    });
}

std::optional<QDateTime> ParseServiceDate(const QString& text) {
    const QDateTime d = QDateTime::fromString(text.trimmed(), olText("yyyy-MM-dd hh:mm"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString ServiceDateText(const QDateTime& date) { return date.toString(olText("yyyy-MM-dd hh:mm")); }

QString BadServiceDateMessage() {
    return Tr(9904, olText("This is not a date in the form yyyy-mm-dd hh:mm. The order's date was not changed."));
}

bool ChangeOrderDate(Db::Database& db, int orderId, const QDateTime& date) {
    if (orderId == 0 || !date.isValid())
        return false;
    return Db::RunInTransaction(db, Tr(9905, olText("Change order' date")), [&] {
        const Db::Params p{{olText("sdate"), date}, {olText("orderid"), orderId}};
        Db::Sql::exec(db, olText("update sorder set sdate=:sdate where orderid=:orderid"), p);
        // Only a closed order has a closing date; an open one keeps none, so it stays open in every period.
        Db::Sql::exec(db, olText("update sorder set edate=sdate where orderid=:orderid and edate is not null"),
                      {{olText("orderid"), orderId}});
        Db::Sql::exec(db, olText("update OrderPmnt set edate=:sdate where orderid=:orderid"), p);
    });
}

TDailyTotals DailyTotals(Db::Database& db) {
    // Orders only: quotes are no sales. The business day running now, as a range of each date column.
    const Periods::DateRange day =
        Periods::This(Periods::Unit::Day, Clock::Now(), Preferences::Prefs()->MidnightMinutes);
    const auto sum = [&](int status, const char* field) {
        Db::Params params{{olText("status"), status}};
        Periods::Bind(params, day);
        const QString sql = QStringLiteral("select sum(total) as dailytotal from sorder where status = :status and "
                                           "ordertype=1 and ") +
                            Periods::Condition(olText(field), day);
        return Db::DecimalValue(Db::Sql::value(db, sql, params));
    };
    TDailyTotals t;
    t.open = sum(POSUtils::kOrderOpen, "sdate");
    t.closed = sum(POSUtils::kOrderClosed, "edate");
    return t;
}

QString DailyTotalsText(const TDailyTotals& totals) {
    return Tr(9906, olText("Total open: %1, closed: %2"))
        .arg(POSUtils::FormatAmount(totals.open), POSUtils::FormatAmount(totals.closed));
}

} // namespace OrderList
