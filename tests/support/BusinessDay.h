#pragma once
// A small, fixed business day for the X/Z-out, drawer and end-of-day tests, on a copy of the template
// database. Two tills (workstations "Front" and "Bar") with two cashiers; every order is closed
// (status 1), every payment closed and not reconciled; nothing is taken by a drawer or a close yet.
//
//   #1 Front, Dine In : Burger 2 x 5.00 + cheese 0.50, Cola 1 x 2.00; tax 1.25, tips 1.25, total 15.00
//                       paid cash 13.75, tips by card 1.25
//   #2 Front, Dine In : refund of Cola, -1 x 2.00; tax -0.20, total -2.20; paid cash -2.20
//   #3 Bar,   Dine In : divided in 2 parts: Soup 2 x 4.00 (a part: subtotal 4.00, tax 0.40, total 4.40);
//                       paid by card 4.40
//   #4 Bar,   Take Away: Water 1 x 0.00 (zero subtotal); cash 0.00
//   #5 Bar,   Take Away: Burger 1 x 5.00, Cola 2 x 2.00, discount 0.90; tax 0.81, total 8.91; paid cash 8.91
//   deposit  Front    : 20.00 cash into the account of client "Ann Client" (paidforid 2)
//   begin cash Front  : 50.00 (an open count of cash)
//   tickets           : Dine In "DI" series "A" 1..12, Take Away "TA" series "B" 1..5, no close yet
//
// Cash and Card are counted (countmedia '1'); Check and the client account are not used.

#include "core/db/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace TestSupport {

class BusinessDay {
public:
    explicit BusinessDay(Db::Database& db) : m_db(db) {}

    static QDate Day() { return QDate(2026, 3, 14); }
    static QDateTime At(int h, int m) { return QDateTime(Day(), QTime(h, m), Qt::UTC); }

    int front = 0, bar = 0; // workstation ids
    int cashier = 0, barman = 0; // worker ids ("Admin Admin" of the new install, "Maria Lopez")
    int cash = 0, card = 0; // pay options
    int dineIn = 0, takeAway = 0; // order types
    int client = 0;
    int order1 = 0, order2 = 0, order3 = 0, order4 = 0, order5 = 0;
    int beginCount = 0; // the open cash count of Front

    void Build() {
        front = insert("insert into workstation (name) values ('Front') returning workstationid", {});
        bar = insert("insert into workstation (name) values ('Bar') returning workstationid", {});
        cashier = Db::Sql::value(m_db, QStringLiteral("select min(workerid) from worker")).toInt();
        barman = insert("insert into worker (fname, lname, login, pwd, iscashier) values ('Maria', 'Lopez', 'maria', "
                        "'1', '1') returning workerid",
                        {});
        cash =
            Db::Sql::value(m_db, QStringLiteral("select min(payoptionid) from payoption where mediatype = 1")).toInt();
        card =
            Db::Sql::value(m_db, QStringLiteral("select min(payoptionid) from payoption where name = 'Card'")).toInt();
        exec("update payoption set countmedia = '1' where payoptionid = ?", {card});
        exec("update payoption set depaccount = 'Undeposited Funds' where payoptionid = ?", {cash});
        exec("update payoption set depaccount = 'Card Clearing' where payoptionid = ?", {card});

        dineIn =
            insert("insert into ordertype (name, code, series, ticketcount, calctax, calctax2, calctax3, calctax4, "
                   "calctax5, calctax6, chargetips) values ('Dine In', 'DI', 'A', 1000, '1', '0', '0', '0', '0', '0', "
                   "'1') returning ordertypeid",
                   {});
        takeAway =
            insert("insert into ordertype (name, code, series, ticketcount, calctax, calctax2, calctax3, calctax4, "
                   "calctax5, calctax6, chargetips) values ('Take Away', 'TA', 'B', 1000, '1', '0', '0', '0', '0', "
                   "'0', '0') returning ordertypeid",
                   {});
        exec("insert into ordertypeseq (firstno, lastno, series, ordertypeid) values (1, 12, 'A', ?)", {dineIn});
        exec("insert into ordertypeseq (firstno, lastno, series, ordertypeid) values (1, 5, 'B', ?)", {takeAway});

        const int food = insert("insert into itemcat (name, code) values ('Food', 'F') returning itemcatid", {});
        const int drinks = insert("insert into itemcat (name, code) values ('Drinks', 'D') returning itemcatid", {});
        const int burger = item("B1", "Burger", 5.00, food);
        const int soup = item("S1", "Soup", 4.00, food);
        const int cola = item("C1", "Cola", 2.00, drinks);
        const int water = item("W1", "Water", 0.00, drinks);
        const int cheese = insert("insert into modifier (name, price, qty) values ('Cheese', 0.50, 1) "
                                  "returning modifierid",
                                  {});
        client = insert("insert into client (fname, lname) values ('Ann', 'Client') returning clientid", {});

        // #1
        order1 = order(1, front, cashier, dineIn, 1, {12.50, 0, 1.25, 1.25, 15.00}, At(9, 10));
        const int l1 = line(order1, burger, 2, 5.00);
        exec("insert into menumod (menuitemid, modifierid, qty, price) values (?, ?, 1, 0.50)", {l1, cheese});
        line(order1, cola, 1, 2.00);
        pay(order1, 0, cash, 13.75, front, cashier, At(9, 40));
        pay(order1, 1, card, 1.25, front, cashier, At(9, 41));
        // #2 refund
        order2 = order(2, front, cashier, dineIn, 1, {-2.00, 0, -0.20, 0, -2.20}, At(10, 5));
        line(order2, cola, 1, -2.00);
        pay(order2, 0, cash, -2.20, front, cashier, At(10, 6));
        // #3 divided
        order3 = order(3, bar, barman, dineIn, 2, {4.00, 0, 0.40, 0, 4.40}, At(12, 0));
        line(order3, soup, 2, 4.00);
        pay(order3, 0, card, 4.40, bar, barman, At(12, 30));
        // #4 zero subtotal
        order4 = order(4, bar, barman, takeAway, 1, {0, 0, 0, 0, 0}, At(13, 0));
        line(order4, water, 1, 0.00);
        pay(order4, 0, cash, 0.00, bar, barman, At(13, 1));
        // #5 discount
        order5 = order(5, bar, barman, takeAway, 1, {9.00, 0.90, 0.81, 0, 8.91}, At(14, 0));
        line(order5, burger, 1, 5.00);
        line(order5, cola, 2, 2.00);
        pay(order5, 0, cash, 8.91, bar, barman, At(14, 5));
        // deposit (its order id is the account move's, not an order)
        exec("insert into orderpmnt (orderid, paidforid, payoptionid, net, paid, status, workstationid, workerid, "
             "edate) "
             "values (900001, 2, ?, 20.00, 20.00, 1, ?, ?, ?)",
             {cash, front, cashier, At(15, 0)});
        // begin cash
        beginCount =
            insert("insert into zmediacount (workstationid, workerid, payoptionid, zbegin) values (?, ?, ?, 50.00) "
                   "returning zmediacountid",
                   {front, cashier, cash});
    }

    // What a drawer reconciliation of a workstation leaves (for report tests that need one): a ZDrawer
    // row taking the workstation's counts and closed payments, and the orders all of whose payments
    // it took. The count of cash is completed with count and leave.
    int TakeDrawer(int workstationId, int workerId, const QDateTime& when, double cashCount, double cashLeave) {
        const int z =
            insert("insert into zdrawer (workstationid, workerid, sdate) values (?, ?, ?) returning zdrawerid",
                   {workstationId, workerId, when});
        exec("update zmediacount set zcount = ?, zleave = ? where workstationid = ? and payoptionid = ? and zdrawerid "
             "is null",
             {cashCount, cashLeave, workstationId, cash});
        exec("update zmediacount set zdrawerid = ? where workstationid = ? and zdrawerid is null", {z, workstationId});
        exec("update orderpmnt set status = 2, zdrawerid = ? where workstationid = ? and status = 1",
             {z, workstationId});
        exec(
            "update sorder o set status = 2, zdrawerid = ? where zdrawerid is null and exists (select 1 from orderpmnt "
            "p where p.orderid = o.orderid and p.status = 2) and not exists (select 1 from orderpmnt p where p.orderid "
            "= "
            "o.orderid and p.status in (0, 1))",
            {z});
        return z;
    }

    // What an end of day leaves: a ZSite row taking every drawer, count, reconciled payment and order.
    int CloseDay(int workerId, const QDateTime& when) {
        const int s = insert("insert into zsite (workerid, sdate) values (?, ?) returning zsiteid", {workerId, when});
        exec("update zdrawer set zsiteid = ? where zsiteid is null", {s});
        exec("update zmediacount set zsiteid = ? where zsiteid is null", {s});
        exec("update orderpmnt set status = 3, zsiteid = ? where status = 2", {s});
        exec("update sorder set status = 3, zsiteid = ? where status = 2", {s});
        exec("update ordertypeseq set zsiteid = ? where zsiteid is null", {s});
        return s;
    }

private:
    struct Sums {
        double subtotal, discount, tax, tips, total;
    };

    int insert(const char* sql, const Db::Params& params) {
        return Db::Sql::value(m_db, QString::fromLatin1(sql), params).toInt();
    }
    void exec(const char* sql, const Db::Params& params) { Db::Sql::exec(m_db, QString::fromLatin1(sql), params); }

    int item(const char* code, const char* name, double price, int cat) {
        return insert("insert into item (code, name, price, itemcatid, isstockitem, issaleitem, status, applytax5, "
                      "applytax6) values (?, ?, ?, ?, '0', '1', 0, '0', '0') returning itemid",
                      {QString::fromLatin1(code), QString::fromLatin1(name), price, cat});
    }
    int order(int no, int ws, int worker, int type, int parts, const Sums& s, const QDateTime& when) {
        const double taxable = s.subtotal - s.discount;
        return insert(
            "insert into sorder (orderno, ordertypeid, partscount, status, subtotal, discount, tax, tax2, tax3, "
            "tax4, tax5, tax6, tips, total, taxabletotal, taxabletotal2, taxabletotal3, taxabletotal4, "
            "taxabletotal5, taxabletotal6, workstationid, workerid, sdate, edate, ordertype) values (?, ?, ?, "
            "1, ?, ?, ?, 0, 0, 0, 0, 0, ?, ?, ?, 0, 0, 0, 0, 0, ?, ?, ?, ?, 1) returning orderid",
            {no, type, parts, s.subtotal, s.discount, s.tax, s.tips, s.total, taxable, ws, worker, when,
             when.addSecs(1800)});
    }
    int line(int orderId, int itemId, int qty, double price) {
        return insert("insert into menuitem (orderid, itemid, qty, price) values (?, ?, ?, ?) returning menuitemid",
                      {orderId, itemId, qty, price});
    }
    void pay(int orderId, int paidFor, int payOption, double net, int ws, int worker, const QDateTime& when) {
        exec("insert into orderpmnt (orderid, paidforid, payoptionid, net, paid, status, workstationid, workerid, "
             "edate) "
             "values (?, ?, ?, ?, ?, 1, ?, ?, ?)",
             {orderId, paidFor, payOption, net, net, ws, worker, when});
    }

    Db::Database& m_db;
};

} // namespace TestSupport
