// The order list's SQL and label builders, its sort mapping and the visibility of its commands, from
// the switches, rights, settings, periods and search texts.

#include "core/state/Clock.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "sales/orderlist/OrderListLogic.h"

#include <QtTest>

using namespace OrderList;

namespace {
// Reads the literal as UTF-8, which the non-ASCII search row needs to reach the builder with its
// characters intact.
QString S(const char* t) { return QString::fromUtf8(t); }

// Cuts from the first " WHERE " up to the newline before ORDER BY, so a test compares the filter
// without the select list or the sort; with no WHERE it gives an empty string. indexOf is
// case-sensitive here, so the lowercase "where" of the search subqueries is never taken for the
// outer one.
QString whereOf(const QString& sql) {
    const qsizetype w = sql.indexOf(S(" WHERE "));
    const qsizetype o = sql.indexOf(S("\nORDER BY "));
    return w < 0 ? QString() : sql.mid(w, o - w);
}
} // namespace

// Tests the order list's pure builders: each case fills a TListFilter, settings or log-on state,
// calls one function and compares the returned text, parameter list or flags; the test itself
// opens no database.
class TestOrderListLogic : public QObject {
    Q_OBJECT
private slots:
    // The status group by the four switches and right 40, with the label's status part.
    void statusGroupAndLabel_data() {
        QTest::addColumn<QList<bool>>("switches"); // open, closed, reconciled, z-closed
        QTest::addColumn<bool>("right40");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("label");
        // Statuses 0 to 3 follow the switch order; each term keeps the builder's double space
        // before SOrder, which the exact comparison requires.
        const QString all = S("( SOrder.status=0 or  SOrder.status=1 or  SOrder.status=2 or  SOrder.status=3)");
        // With every switch on, the label says "all" while the SQL still names each status.
        QTest::newRow("all four") << QList<bool>{true, true, true, true} << false << all
                                  << S("all orders covering all dates");
        // No switch on adds no status group, so the WHERE holds the order type alone and the
        // label's status part is empty, leaving its leading space.
        QTest::newRow("none: every status")
            << QList<bool>{false, false, false, false} << false << QString() << S(" orders covering all dates");
        // Three names join with commas and a final "and"; two take only the "and".
        QTest::newRow("three") << QList<bool>{true, true, true, false} << false
                               << S("( SOrder.status=0 or  SOrder.status=1 or  SOrder.status=2)")
                               << S("open, closed and reconciled orders covering all dates");
        QTest::newRow("two") << QList<bool>{false, true, false, true} << false
                             << S("( SOrder.status=1 or  SOrder.status=3)")
                             << S("closed and z-closed orders covering all dates");
        QTest::newRow("one") << QList<bool>{false, false, true, false} << false << S("( SOrder.status=2)")
                             << S("reconciled orders covering all dates");
        // Right 40 overrides the switches: group and label are open-only whether every switch is
        // on or off.
        QTest::newRow("right 40, all on") << QList<bool>{true, true, true, true} << true << S("( SOrder.status=0)")
                                          << S("open orders covering all dates");
        QTest::newRow("right 40, all off") << QList<bool>{false, false, false, false} << true << S("( SOrder.status=0)")
                                           << S("open orders covering all dates");
    }
    void statusGroupAndLabel() {
        QFETCH(QList<bool>, switches);
        QFETCH(bool, right40);
        QFETCH(QString, group);
        QFETCH(QString, label);
        TListFilter f;
        f.ShowOpen = switches[0];
        f.ShowClosed = switches[1];
        f.ShowZCounter = switches[2];
        f.ShowZStore = switches[3];
        // HideClosedRight carries right 40 into the builder.
        f.HideClosedRight = right40;
        const TListQuery q = BuildListQuery(f);
        const QString where = whereOf(q.sql);
        // An untouched filter's kind gives ordertype=1; any status group comes before it, joined
        // by " and ".
        if (group.isEmpty())
            QCOMPARE(where, S(" WHERE  SOrder.ordertype=1"));
        else
            QCOMPARE(where, S(" WHERE ") + group + S(" and  SOrder.ordertype=1"));
        // The label takes the status names the builder chose, kind 1 and the filter's default
        // period, which the data expects to read "covering all dates".
        QCOMPARE(FilterLabel(q.statusNames, 1, f.Period), label);
    }

    // Kind, own orders and period in their order; every period keeps the open orders.
    void periodsKindAndOwnOrders_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("phrase");
        // Period 0 adds no condition and binds no parameter.
        QTest::newRow("all dates") << 0 << QString() << S("covering all dates");
        const QString range = S("SOrder.edate >= :periodfrom and SOrder.edate < :periodto");
        QTest::newRow("today") << 1 << range << S("from today");
        // The last two days have only a lower bound, so only periodfrom is bound.
        QTest::newRow("last 2 days") << 2 << S("SOrder.edate >= :periodfrom") << S("from the last 2 days");
        QTest::newRow("week") << 3 << range << S("from the current week");
        QTest::newRow("month") << 4 << range << S("from the current month");
        QTest::newRow("quarter") << 5 << range << S("from the current quarter");
        QTest::newRow("year") << 6 << range << S("from the current year");
    }
    void periodsKindAndOwnOrders() {
        QFETCH(int, period);
        QFETCH(QString, condition);
        QFETCH(QString, phrase);
        TListFilter f;
        // With every switch off no status group is added, so the WHERE shows only kind, own orders
        // and period, in that order.
        f.ShowOpen = f.ShowClosed = f.ShowZCounter = f.ShowZStore = false;
        f.Period = period;
        // Kind 0 gives ordertype=0 in the SQL and the word "quotes" in the label.
        f.OrderKind = 0;
        // With own orders only, the worker id is written into the SQL as a literal after the kind,
        // not bound.
        f.OwnOrdersOnly = true;
        f.WorkerId = 7;
        // The period condition is wrapped with "or SOrder.edate is null", so an order with no
        // closing date passes any period.
        const QString expected =
            S(" WHERE  SOrder.ordertype=0 and  SOrder.workerid=7") +
            (condition.isEmpty() ? QString() : S(" and ((") + condition + S(") or SOrder.edate is null)"));
        // The range of the closing date runs at the program's clock (Wednesday 1 April 2026, 00:30).
        Clock::ScopedClock clock(QDateTime(QDate(2026, 4, 1), QTime(0, 30)));
        // The builder runs inside the clock's scope, so its bounds come from that fixed time and
        // not from the system clock.
        const TListQuery q = BuildListQuery(f);
        QCOMPARE(whereOf(q.sql), expected);
        // Lower bounds by period, each at midnight. The clock is a Wednesday, the first of a month
        // that also starts a quarter: today, month and quarter start that midnight; the week
        // starts at the Monday two days before, which is also where the last two days begin; the
        // year starts at its first day.
        static const QDate from[] = {{},           {2026, 4, 1}, {2026, 3, 30}, {2026, 3, 30},
                                     {2026, 4, 1}, {2026, 4, 1}, {2026, 1, 1}};
        // Upper bounds are exclusive: today ends at the next midnight, the week at the next
        // Monday, and month, quarter and year at the first day of the next one; an invalid date
        // means no bound.
        static const QDate to[] = {{}, {2026, 4, 2}, {}, {2026, 4, 6}, {2026, 5, 1}, {2026, 7, 1}, {2027, 1, 1}};
        // periodfrom goes before periodto, because QCOMPARE on the lists checks their order too.
        QList<QPair<QString, QVariant>> params;
        if (from[period].isValid())
            params << qMakePair(S("periodfrom"), QVariant(QDateTime(from[period], QTime(0, 0))));
        if (to[period].isValid())
            params << qMakePair(S("periodto"), QVariant(QDateTime(to[period], QTime(0, 0))));
        QCOMPARE(q.params, params);
        QCOMPARE(PeriodPhrase(period), phrase);
        // With no status names and kind 0, the label is "quotes " followed by the same phrase.
        QCOMPARE(FilterLabel({}, 0, period), S("quotes ") + phrase);
    }

    // The search text is a bound value: a quote stays in the value, "%" and "_" are escaped in the
    // pattern, only ASCII capitals are made small.
    void searchIsBound_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("exact");
        QTest::newRow("quote") << S("O'Brien") << S("%o'brien%") << S("o'brien");
        // Percent and underscore get a backslash in the LIKE pattern, matching the SQL's escape
        // clause, but stay raw in the exact value.
        QTest::newRow("percent and underscore") << S("50%_OFF") << S("%50\\%\\_off%") << S("50%_off");
        // The backslash is itself the escape character, so the pattern doubles it.
        QTest::newRow("backslash") << S("a\\b") << S("%a\\\\b%") << S("a\\b");
        // Only ASCII capitals are lowered: the Ä stays a capital in both values.
        QTest::newRow("non-ASCII kept") << S("ÄBC") << S("%Äbc%") << S("Äbc");
    }
    void searchIsBound() {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QFETCH(QString, exact);
        TListFilter f;
        f.SearchText = typed;
        const TListQuery q = BuildListQuery(f);
        // Neither the typed text nor its lowered form appears in the SQL, so the text reaches the
        // database only as bound values.
        QVERIFY(!q.sql.contains(typed, Qt::CaseInsensitive));
        QVERIFY(!q.sql.contains(exact));
        // Four parameters in a fixed order: the pattern, the exact text, then its first character
        // in small and in capital letters; the names of the last two are not checked.
        QCOMPARE(q.params.size(), 4);
        QCOMPARE(q.params[0].first, S("findpattern"));
        QCOMPARE(q.params[0].second.toString(), pattern);
        QCOMPARE(q.params[1].first, S("findtext"));
        QCOMPARE(q.params[1].second.toString(), exact);
        // The chit's index is bounded by the text's first character in either case.
        QCOMPARE(q.params[2].second.toString(), exact.left(1));
        // For the non-ASCII row both are "Ä", since upper-casing a capital leaves it unchanged;
        // for the backslash row they are "a" and "A".
        QCOMPARE(q.params[3].second.toString(), exact.left(1).toUpper());
        // The orders are found first by their keys, through the names, tables and tags; no number here.
        QVERIFY(q.sql.contains(S(") found\n  inner join SOrder on SOrder.orderid = found.orderid")));
        // The six name and tag columns use LIKE against the pattern cast to varchar(1024), with
        // the backslash as escape.
        for (const char* c :
             {"Client.fname", "Client.lname", "Worker.login", "Worker.fname", "Worker.lname", "OrderTag.name"})
            QVERIFY(q.sql.contains(S("lower(") + S(c) + S(") like cast(:findpattern as varchar(1024)) escape '\\'")));
        // Table code and chit must match the text exactly, cast to varchar(255).
        for (const char* c : {"RTable.code", "chit"})
            QVERIFY(q.sql.contains(S("lower(") + S(c) + S(") = cast(:findtext as varchar(255))")));
        // A text that is not a number binds no order number.
        QVERIFY(!q.sql.contains(S(":findno")));
        // No search parameter reaches the outer WHERE; the search filters only through the join on
        // found.
        QVERIFY(!whereOf(q.sql).contains(S(":find")));
    }

    // A number also finds the order number, order id and invoice number, each by its index.
    void numberSearch() {
        TListFilter f;
        f.SearchText = S("4711");
        const TListQuery q = BuildListQuery(f);
        // Order number and order id share the int parameter findno; the invoice number is compared
        // as text.
        QVERIFY(q.sql.contains(S("where orderno = :findno")));
        QVERIFY(q.sql.contains(S("where orderid = :findno")));
        QVERIFY(q.sql.contains(S("where invno = cast(:findinvno as varchar(50))")));
        // Six parameters: the four that every search binds, then findno as an int and findinvno as
        // the typed text.
        QCOMPARE(q.params.size(), 6);
        QCOMPARE(q.params[4], qMakePair(S("findno"), QVariant(4711)));
        QCOMPARE(q.params[5], qMakePair(S("findinvno"), QVariant(S("4711"))));
        // Eleven digits are beyond a 32-bit int, the type findno was bound with above.
        f.SearchText = S("99999999999"); // no integer: looked for as a name only
        QVERIFY(!BuildListQuery(f).sql.contains(S(":findno")));
    }

    // Only the list's own columns sort; a sort field from an edited configuration file sorts by the id.
    void sortMapping_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("desc");
        QTest::addColumn<QString>("orderBy");
        // An empty field sorts by order id, newest first when descending.
        QTest::newRow("empty") << QString() << true << S("SOrder.orderid desc");
        // The qualified order id maps to the same SOrder column.
        QTest::newRow("Order.orderid") << S("Order.orderid") << true << S("SOrder.orderid desc");
        // Field names match without regard to case (ClientFullName here, workerfullname below);
        // the client's last name has no coalesce, unlike the worker's and the waitress's.
        QTest::newRow("client") << S("ClientFullName") << false
                                << S("coalesce(Client.fname || ' ','') || Client.lname asc");
        QTest::newRow("server") << S("workerfullname") << false
                                << S("coalesce(Worker.fname || ' ','') || coalesce(Worker.lname,'') asc");
        QTest::newRow("waitress") << S("WaitressFullName") << true
                                  << S("coalesce(Waitress.fname || ' ','') || coalesce(Waitress.lname,'') desc");
        QTest::newRow("status") << S("statusname") << false << S("SOrder.status asc");
        QTest::newRow("workstation") << S("name") << false << S("WorkStation.name asc");
        QTest::newRow("cashier") << S("CashierFullName") << false << S("pmntnames.CashierFullName asc");
        // Text outside the mapping falls back to the order id and keeps the requested direction,
        // so nothing typed reaches ORDER BY.
        QTest::newRow("injected") << S("orderid; delete from sorder") << false << S("SOrder.orderid asc");
        // A real column that is not one of the list's own falls back too.
        QTest::newRow("other column") << S("Client.pwd") << false << S("SOrder.orderid asc");
    }
    void sortMapping() {
        QFETCH(QString, field);
        QFETCH(bool, desc);
        QFETCH(QString, orderBy);
        TListFilter f;
        f.SortField = field;
        f.SortDesc = desc;
        // endsWith also checks that ORDER BY is the query's last clause.
        QVERIFY(BuildListQuery(f).sql.endsWith(S("\nORDER BY ") + orderBy));
    }

    // Each case holds the own-orders setting, the two see-all settings, the worker's admin and
    // cashier roles, and the expected result. Own orders apply only with the setting on, unless a
    // role the worker holds sees all: an admin with admins-see-all or a cashier with
    // cashiers-see-all sees everything. The other role's see-all setting does not help, and a
    // worker with both roles and neither setting stays restricted.
    void ownOrdersRule() {
        const struct {
            bool own, adminsAll, cashiersAll, admin, cashier, expected;
        } cases[] = {
            {false, false, false, false, false, false}, {true, false, false, false, false, true},
            {true, true, false, true, false, false},    {true, true, false, false, true, true},
            {true, false, true, false, true, false},    {true, false, true, true, false, true},
            {true, false, false, true, true, true},
        };
        for (const auto& c : cases) {
            // Each case gets fresh settings, so no case inherits another's switches.
            POSUtils::ProgramSettings s;
            s.WorkerCanSeeOwnOrders = c.own;
            s.AdminsCanSeeAllOrders = c.adminsAll;
            s.CashiersCanSeeAllOrders = c.cashiersAll;
            QCOMPARE(OwnOrdersOnly(s, c.admin, c.cashier), c.expected);
        }
    }

    void commandVisibility() {
        POSUtils::ProgramSettings s;
        POSUtils::LogOnState l;
        // Defaults: nothing granted, Delete hidden; Refund shown only with right 29.
        TCommandVisibility v = CommandVisibility(s, l, 1);
        QVERIFY(!v.DeleteOrder && !v.DeleteOrders && !v.TransferToWorker && !v.RefundOrder && !v.NewOrder);
        QVERIFY(v.StatusItems);
        l.WorkerRights[kRightDeleteOrder] = true;
        l.WorkerRights[kRightTransferToWorker] = true;
        l.WorkerRights[kRightRefundOrder] = true;
        l.WorkerRights[kRightNewOrder] = true;
        s.ShowDeleteOrder = true;
        v = CommandVisibility(s, l, 1);
        // With all four rights and ShowDeleteOrder, every command shows, DeleteOrders included.
        QVERIFY(v.DeleteOrder && v.DeleteOrders && v.TransferToWorker && v.RefundOrder && v.NewOrder);
        // Quotes: Delete only.
        v = CommandVisibility(s, l, 0);
        QVERIFY(v.DeleteOrder && !v.DeleteOrders && !v.TransferToWorker && !v.RefundOrder && !v.NewOrder);
        // Quotes also hide the status items.
        QVERIFY(!v.StatusItems);
        // Only administrators delete: right 3 no longer counts.
        s.OnlyAdminsCanDeleteOrder = true;
        QVERIFY(!CommandVisibility(s, l, 1).DeleteOrder);
        // Being an administrator is then enough.
        l.IsAdmin = true;
        QVERIFY(CommandVisibility(s, l, 1).DeleteOrder);
        s.ShowRefundOrder = false;
        // ShowRefundOrder off hides Refund despite the right.
        QVERIFY(!CommandVisibility(s, l, 1).RefundOrder);
        l.WorkerRights[kRightHideClosedOrders] = true;
        // The right that hides closed orders also hides the status items, in line with the
        // open-only group it forces in the SQL.
        QVERIFY(!CommandVisibility(s, l, 1).StatusItems);
    }

    void refundStatuses() {
        // A null status and status 0 (open) cannot be refunded, 1 to 3 (closed, reconciled,
        // z-closed) can, and 4 cannot.
        QVERIFY(!CanRefundStatus(QVariant()));
        QVERIFY(!CanRefundStatus(0));
        QVERIFY(CanRefundStatus(1));
        QVERIFY(CanRefundStatus(2));
        QVERIFY(CanRefundStatus(3));
        QVERIFY(!CanRefundStatus(4));
    }

    void serviceDate() {
        // Surrounding spaces are trimmed; the form is year-month-day, then hours and minutes.
        QCOMPARE(ParseServiceDate(S(" 2026-03-04 17:05 ")), QDateTime(QDate(2026, 3, 4), QTime(17, 5)));
        // Refused: empty text, an impossible day, a missing time, day-first order, hour 25 and
        // trailing text.
        for (const char* bad :
             {"", "2026-02-30 10:00", "2026-03-04", "04.03.2026 17:05", "2026-03-04 25:00", "2026-03-04 17:05'; --"})
            QVERIFY2(!ParseServiceDate(S(bad)), bad);
        // Seconds are dropped, not rounded: 03:04:59 shows as 03:04.
        QCOMPARE(ServiceDateText(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 59))), S("2026-01-02 03:04"));
    }
};

QTEST_MAIN(TestOrderListLogic)
#include "tst_orderlistlogic.moc"
