/*
 * Seeding helpers shared by the split and divide tests. Seed inserts one item category, one
 * modifier category with two modifiers, a coffee item tied to that modifier category and a plain
 * bread item, and returns their ids in a Shop along with the admin worker's id. Order, Line and
 * Mod then add orders, order lines and line modifiers. Ins runs an insert with a returning clause
 * and reads back the key column; Count and Num read one value as int or double.
 */
#pragma once
// A till with an item with modifiers, a plain one and orders to split or divide.

#include "core/db/Sql.h"
#include "support/SalesTill.h"

#include <QtTest>

namespace SplitSeed {

// Converts UTF-8 literals for SQL text and expected strings.
inline QString S(const char* t) { return QString::fromUtf8(t); }

// Every id stays 0 until Seed fills it.
struct Shop {
    int category = 0, modCat = 0, milk = 0, sugar = 0;
    int coffee = 0; // with modifiers, 3.00
    int bread = 0; // plain, 2.50
    int admin = 0;
};

// Reads the generated key by the column name in key, given in upper case by every caller.
inline int Ins(Db::Database& db, const char* sql, const Db::Params& p, const char* key) {
    return Db::Sql::insertReturning(db, S(sql), p, QString::fromLatin1(key)).toInt();
}

inline Shop Seed(Db::Database& db) {
    Shop s;
    s.category = Ins(db, "insert into ItemCat (name) values ('Goods') returning itemcatid", {}, "ITEMCATID");
    s.modCat = Ins(db, "insert into ModCat (name) values ('Extras') returning modcatid", {}, "MODCATID");
    s.milk =
        Ins(db, "insert into Modifier (name, modcatid, price, pos) values ('Milk', ?, 0.5, 1) returning modifierid",
            {s.modCat}, "MODIFIERID");
    s.sugar =
        Ins(db, "insert into Modifier (name, modcatid, price, pos) values ('Sugar', ?, 0.2, 2) returning modifierid",
            {s.modCat}, "MODIFIERID");
    s.coffee = Ins(db,
                   "insert into Item (name, code, itemcatid, status, issaleitem, price, modcatid) "
                   "values ('Coffee', 'C1', ?, 0, '1', 3, ?) returning itemid",
                   {s.category, s.modCat}, "ITEMID");
    s.bread = Ins(db,
                  "insert into Item (name, code, itemcatid, status, issaleitem, price) "
                  "values ('Bread', 'B1', ?, 0, '1', 2.5) returning itemid",
                  {s.category}, "ITEMID");
    // admin is looked up, not inserted, so the template database must hold a worker with login
    // admin; otherwise toInt yields 0.
    s.admin = Db::Sql::value(db, S("select workerid from Worker where login = 'admin'")).toInt();
    return s;
}

// An open order; its stored totals are whatever was written (stale until someone saves them).
inline int Order(Db::Database& db, int number, double storedSubtotal = 0, int partsCount = 1) {
    return Ins(db,
               "insert into SOrder (orderno, ordertype, status, persons, partscount, istaxfree, sdate, subtotal, "
               "total) values (?, 1, 0, 1, ?, '0', CURRENT_TIMESTAMP, ?, ?) returning orderid",
               {number, partsCount, storedSubtotal, storedSubtotal}, "ORDERID");
}

// notes defaults to a null string variant, so the column gets NULL rather than an empty string.
inline int Line(Db::Database& db, int orderId, int itemId, double price, double qty, int status = 0,
                const QVariant& notes = QVariant(QMetaType(QMetaType::QString))) {
    return Ins(db,
               "insert into MenuItem (orderid, itemid, price, qty, status, notes) values (?, ?, ?, ?, ?, ?) "
               "returning menuitemid",
               {orderId, itemId, price, qty, status, notes}, "MENUITEMID");
}

inline void Mod(Db::Database& db, int lineId, int modifierId, int qty, double price) {
    Db::Sql::exec(db, S("insert into MenuMod (menuitemid, modifierid, qty, price) values (?, ?, ?, ?)"),
                  {lineId, modifierId, qty, price});
}

// Also used for single int columns such as itemid, not only for counts.
inline int Count(Db::Database& db, const char* sql, const Db::Params& p = {}) {
    return Db::Sql::value(db, S(sql), p).toInt();
}
inline double Num(Db::Database& db, const char* sql, const Db::Params& p = {}) {
    return Db::Sql::value(db, S(sql), p).toDouble();
}

} // namespace SplitSeed
