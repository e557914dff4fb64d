/*
 * Inserts rows of a small shop through one database connection and returns the ids the database
 * generates, so tests can link items, recipe components, modifiers, orders, lines and clients.
 * Names and order numbers come from counters of the Shop object, which start at 1. Optional
 * references left at 0 or at their default go in as NULL. money and count read back one value for
 * assertions.
 */
#pragma once
// Rows of a small shop for the posting, account and barcode tests: items, recipes, modifiers, orders.

#include "core/db/Sql.h"

#include <QDateTime>
#include <QString>

namespace TestSupport {

class Shop {
public:
    // Keeps a reference, so the database must outlive the Shop.
    explicit Shop(Db::Database& db) : m_db(db) {}

    int item(bool stockItem, bool returnToStock = false, double price = 1.0, const QString& barcode = {},
             int barcodeType = 0, bool saleItem = true, int status = 0) {
        // Names run "item 1", "item 2" and so on for each Shop. Flags go in as the strings '1' and
        // '0', and both tax flags are always '0'.
        return Db::Sql::insertReturning(
                   m_db,
                   QStringLiteral("insert into item (name, isstockitem, returntostock, price, barcode, barcodetype, "
                                  "issaleitem, status, applytax5, applytax6) values (?, ?, ?, ?, ?, ?, ?, ?, '0', '0') "
                                  "returning itemid"),
                   {QStringLiteral("item %1").arg(++m_names), flag(stockItem), flag(returnToStock), price,
                    barcode.isNull() ? QVariant() : QVariant(barcode), barcodeType, flag(saleItem), status},
                   QStringLiteral("ITEMID"))
            .toInt();
    }
    void component(int recipe, int component, double qty) {
        Db::Sql::exec(m_db, QStringLiteral("insert into itemcomp (itemid, compitemid, qty) values (?, ?, ?)"),
                      {recipe, component, qty});
    }
    // An itemId of 0 stores the modifier with a NULL item.
    int modifier(int itemId, double qty) {
        return Db::Sql::insertReturning(
                   m_db,
                   QStringLiteral("insert into modifier (itemid, name, price, qty) values (?, 'mod', 0, ?) "
                                  "returning modifierid"),
                   {itemId ? QVariant(itemId) : QVariant(), qty}, QStringLiteral("MODIFIERID"))
            .toInt();
    }
    // parts is a QVariant so a test can store NULL or another value in partscount. Each call takes
    // the next order number.
    int order(const QVariant& parts = 1, int clientId = 0, double total = 0, int kind = 1) {
        return Db::Sql::insertReturning(
                   m_db,
                   QStringLiteral("insert into sorder (orderno, partscount, status, clientid, total, "
                                  "ordertype, sdate) values (?, ?, 0, ?, ?, ?, CURRENT_TIMESTAMP) "
                                  "returning orderid"),
                   {++m_orderNo, parts, clientId ? QVariant(clientId) : QVariant(), total, kind},
                   QStringLiteral("ORDERID"))
            .toInt();
    }
    int line(int orderId, int itemId, double qty, double price, const QString& serialNo = {}) {
        return Db::Sql::insertReturning(
                   m_db,
                   QStringLiteral("insert into menuitem (orderid, itemid, qty, price, serialn) "
                                  "values (?, ?, ?, ?, ?) returning menuitemid"),
                   {orderId, itemId, qty, price, serialNo.isEmpty() ? QVariant() : QVariant(serialNo)},
                   QStringLiteral("MENUITEMID"))
            .toInt();
    }
    // The modifier's price on the line is always 0.
    int lineMod(int lineId, int modifierId, int qty) {
        return Db::Sql::insertReturning(m_db,
                                        QStringLiteral("insert into menumod (menuitemid, modifierid, qty, price) "
                                                       "values (?, ?, ?, 0) returning menumodid"),
                                        {lineId, modifierId, qty}, QStringLiteral("MENUMODID"))
            .toInt();
    }
    // Every client gets an account limit of 100, and a null discount leaves disc_perc NULL.
    int client(double balance = 0, const QVariant& discount = QVariant()) {
        return Db::Sql::insertReturning(
                   m_db,
                   QStringLiteral("insert into client (fname, accountbalance, accountlimit, disc_perc) "
                                  "values ('Client', ?, 100, ?) returning clientid"),
                   {balance, discount}, QStringLiteral("CLIENTID"))
            .toInt();
    }
    double money(const QString& sql, const Db::Params& params = {}) {
        // The query's value goes through Db::DecimalValue, so money columns compare as doubles.
        return Db::DecimalValue(Db::Sql::value(m_db, sql, params));
    }
    int count(const QString& sql, const Db::Params& params = {}) { return Db::Sql::value(m_db, sql, params).toInt(); }

private:
    // The boolean columns take the text '1' or '0', not a number.
    static QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
    Db::Database& m_db;
    int m_names = 0;
    int m_orderNo = 0;
};

} // namespace TestSupport
