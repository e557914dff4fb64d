/*
 * Builds three end-of-day closes in the given database and fills two of them with sales for the
 * upload tests. The constructor creates the closes first, then three items, then each order
 * followed by its item lines, so every order refers to an existing close and every line to an
 * existing order and item. The first close gets four orders: 10.00, 7.50, a -5.00 refund of one
 * cake, and 4.00. The second close gets one order of 99.00, and the third stays empty. Order
 * numbers count up from 1 across all closes through m_orderNo.
 */
#pragma once
// Sales of two end-of-day closes for the upload tests: close `site` holds four orders (one of them a
// refund, two selling the same item at one price with different totals) and close `otherSite` one.

#include "core/db/Sql.h"

#include <QString>

struct UploadFixture {
    int site = 0;
    int otherSite = 0;
    int emptySite = 0;

    explicit UploadFixture(Db::Database& db) : m_db(db) {
        site = newSite();
        otherSite = newSite();
        emptySite = newSite();
        const int coffee = item(QStringLiteral("100"), QStringLiteral("Coffee"));
        // The double quotes in this name let the CSV tests check quote doubling, and the accented
        // letter in the cake's name lets them check the 8-bit encoding.
        const int tea = item(QStringLiteral("200"), QStringLiteral("Tea \"Earl\" Grey"));
        const int cake = item(QStringLiteral("300"), QStringLiteral("Cr\u00e8me cake"));
        // Coffee sells at 2.50 in two orders of different totals (2 x 2.50 and 3 x 2.50), which
        // the sales CSV keeps as two rows.
        int o = order(site, 10.0);
        line(o, coffee, 2, 2.5);
        line(o, cake, 1, 5.0);
        o = order(site, 7.5);
        line(o, coffee, 3, 2.5);
        // A refund has a negative total and a negative quantity; the summary lines show it as
        // their second sum, -5.00.
        o = order(site, -5.0);
        line(o, cake, -1, 5.0);
        o = order(site, 4.0);
        line(o, tea, 1, 4.0);
        o = order(otherSite, 99.0);
        line(o, coffee, 1, 99.0);
    }

private:
    // Each close is opened by worker 1 at the database's current time, and its id comes back
    // through the RETURNING column.
    int newSite() {
        return Db::Sql::insertReturning(
                   m_db,
                   QStringLiteral("insert into zsite (workerid, sdate) values (1, current_timestamp) "
                                  "returning zsiteid"),
                   {}, QStringLiteral("ZSITEID"))
            .toInt();
    }
    int item(const QString& code, const QString& name) {
        return Db::Sql::insertReturning(
                   m_db, QStringLiteral("insert into item (code, name, price) values (?, ?, 1) returning itemid"),
                   {code, name}, QStringLiteral("ITEMID"))
            .toInt();
    }
    // Total and subtotal get the same value, while status 3 and one part are fixed for every
    // order; the close id ties the order to its site.
    int order(int zsiteId, double total) {
        return Db::Sql::insertReturning(
                   m_db,
                   QStringLiteral("insert into sorder (orderno, partscount, status, total, subtotal, "
                                  "zsiteid, sdate, edate) values (?, 1, 3, ?, ?, ?, current_timestamp, "
                                  "current_timestamp) returning orderid"),
                   {++m_orderNo, total, total, zsiteId}, QStringLiteral("ORDERID"))
            .toInt();
    }
    void line(int orderId, int itemId, double qty, double price) {
        Db::Sql::exec(m_db, QStringLiteral("insert into menuitem (orderid, itemid, qty, price) values (?, ?, ?, ?)"),
                      {orderId, itemId, qty, price});
    }
    Db::Database& m_db;
    // It is pre-incremented before each insert, so the first order is number 1.
    int m_orderNo = 0;
};
