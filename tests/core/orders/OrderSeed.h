#pragma once
// Items, orders and a logged-on worker for the order operations' tests.

#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"

#include <QtTest>
#include <memory>

namespace OrderSeed {

inline QString S(const char* t) { return QString::fromUtf8(t); }

struct Items {
    int category = 0, modCat = 0, modifier = 0, modifier2 = 0;
    int plain = 0, withMods = 0, serialized = 0, giftCard = 0, askPrice = 0, scheduled = 0, expiring = 0, hostess = 0,
        stock = 0;
    int admin = 0;
};

inline int Insert(Db::Database& db, const QString& sql, const Db::Params& params, const char* key) {
    return Db::Sql::insertReturning(db, sql, params, QString::fromLatin1(key)).toInt();
}

// An item; flags is a list of Item flag columns set to '1'.
inline int AddItem(Db::Database& db, const Items& s, const QString& name, double price, const QStringList& flags = {},
                   const QVariant& modCat = QVariant(), int itemType = 0, double reorderPoint = 0) {
    QString cols = S("name, code, itemcatid, status, issaleitem, price, modcatid, itemtype, ropoint");
    QString vals = S("?, ?, ?, 0, '1', ?, ?, ?, ?");
    for (const QString& f : flags) {
        cols += S(", ") + f;
        vals += S(", '1'");
    }
    return Insert(db, S("insert into Item (") + cols + S(") values (") + vals + S(") returning itemid"),
                  {name, name, s.category, price, modCat, itemType, reorderPoint}, "ITEMID");
}

inline Items Seed(Db::Database& db) {
    Items s;
    s.category = Insert(db, S("insert into ItemCat (name) values ('Goods') returning itemcatid"), {}, "ITEMCATID");
    s.modCat = Insert(db, S("insert into ModCat (name) values ('Extras') returning modcatid"), {}, "MODCATID");
    s.modifier = Insert(db,
                        S("insert into Modifier (name, modcatid, price, pos) values ('Milk', ?, 0.5, 1) "
                          "returning modifierid"),
                        {s.modCat}, "MODIFIERID");
    s.modifier2 = Insert(db,
                         S("insert into Modifier (name, modcatid, price, pos) values ('Sugar', ?, 0.2, 2) "
                           "returning modifierid"),
                         {s.modCat}, "MODIFIERID");
    s.plain = AddItem(db, s, S("Plain"), 5.55);
    s.withMods = AddItem(db, s, S("Coffee"), 3, {}, s.modCat);
    s.serialized = AddItem(db, s, S("Phone"), 100, {S("serialized"), S("isstockitem")});
    s.giftCard = AddItem(db, s, S("Gift card"), 25, {}, QVariant(), 1);
    s.askPrice = AddItem(db, s, S("Open price"), 0, {S("askforprice")});
    s.scheduled = AddItem(db, s, S("Happy hour"), 4, {S("usepricesched")});
    s.expiring = AddItem(db, s, S("Milk carton"), 1.2, {S("hasexpdate"), S("isstockitem")});
    s.hostess = AddItem(db, s, S("Dance"), 10, {S("choosehostess")});
    s.stock = AddItem(db, s, S("Screw"), 0.1, {S("isstockitem")});
    s.admin = Db::Sql::value(db, S("select workerid from Worker where login = 'admin'")).toInt();
    return s;
}

inline int NewOrder(Db::Database& db, int number, int kind = 1, int status = 0) {
    return Insert(db,
                  S("insert into SOrder (orderno, ordertype, status, partscount, istaxfree) values (?, ?, ?, 1, '0') "
                    "returning orderid"),
                  {number, kind, status}, "ORDERID");
}

inline int Count(Db::Database& db, const QString& sql, const Db::Params& params = {}) {
    return Db::Sql::value(db, sql, params).toInt();
}

// Preferences for one test, starting from the defaults.
class Prefs {
public:
    Prefs() : m_prefs(std::make_shared<TPrefs>()) { apply(); }
    TPrefs* operator->() { return m_prefs.get(); }
    // Publishes the changed record (a saved record is never changed in place).
    void apply() {
        m_scope.reset();
        m_scope = std::make_unique<Preferences::ScopedPrefs>(std::make_shared<const TPrefs>(*m_prefs));
    }

private:
    std::shared_ptr<TPrefs> m_prefs;
    std::unique_ptr<Preferences::ScopedPrefs> m_scope;
};

} // namespace OrderSeed
