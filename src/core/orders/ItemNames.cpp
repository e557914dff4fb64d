/*
 * Keeps the lower-cased names of active sale items in memory, per connection, and answers
 * name-contains searches from that list. EnsureItemStamp creates the ITEMSTAMP table and a trigger
 * on ITEM that raises the current connection's row whenever a searched field of an item changes.
 * SaleItemsWithNameContaining reloads the list only when the summed stamp or the connection serial
 * differs from the one the list was read under. When the trigger is missing or inactive, it
 * queries the database instead.
 */
#include "core/orders/ItemNames.h"

#include "core/db/LikePattern.h"
#include "core/db/Sql.h"

#include <QHash>
#include <QSqlQuery>
#include <vector>

namespace POSUtils {

namespace {

// One row per connection that changed items: two tills saving items at once raise rows of their own
// and never wait for each other; the sum of the rows moves with every committed change.
const QString kCreateTable =
    QStringLiteral("CREATE TABLE ITEMSTAMP (ID BIGINT NOT NULL, STAMP BIGINT DEFAULT 0 NOT NULL, "
                   "CONSTRAINT PK_ITEMSTAMP PRIMARY KEY (ID))");
// No colons in the text: the layer would read ":name" as a parameter.
const QString kCreateTrigger = QStringLiteral(
    "CREATE TRIGGER XT_ITEM_STAMP FOR ITEM ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 32000 AS\n"
    "BEGIN\n"
    "  IF (UPDATING) THEN\n"
    "    IF (NEW.NAME IS NOT DISTINCT FROM OLD.NAME AND NEW.CODE IS NOT DISTINCT FROM OLD.CODE\n"
    "        AND NEW.BARCODE IS NOT DISTINCT FROM OLD.BARCODE AND NEW.STATUS IS NOT DISTINCT FROM OLD.STATUS\n"
    "        AND NEW.ISSALEITEM IS NOT DISTINCT FROM OLD.ISSALEITEM) THEN EXIT;\n"
    "  UPDATE ITEMSTAMP SET STAMP = STAMP + 1 WHERE ID = CURRENT_CONNECTION;\n"
    "  IF (ROW_COUNT = 0) THEN\n"
    "    INSERT INTO ITEMSTAMP (ID, STAMP) VALUES (CURRENT_CONNECTION, 1);\n"
    "END");

// One cached list. A stamp of -1 never equals a summed stamp, which is 0 or more, so the first
// search on a key always loads the list.
struct Cache {
    // The serial the list was read under, so a reconnect under the same connection name forces a
    // reload.
    quint64 connection = 0;
    qint64 stamp = -1;
    std::vector<std::pair<int, QString>> names; // item id ascending, lower-cased name
};

// Per connection (by name and database), on the thread of the windows.
QHash<QString, Cache>& caches() {
    static QHash<QString, Cache> c;
    return c;
}

// Only an active trigger counts; an inactive one would leave the stamp still while items change.
bool stampKept(Db::Database& db, qint64* stamp) {
    if (!Db::Sql::value(db, QStringLiteral("select 1 from rdb$triggers where rdb$trigger_name = 'XT_ITEM_STAMP' and "
                                           "coalesce(rdb$trigger_inactive, 0) = 0"))
             .isValid())
        return false;
    *stamp = Db::Sql::value(db, QStringLiteral("select coalesce(sum(stamp), 0) from ITEMSTAMP")).toLongLong();
    return true;
}

QList<int> queryNames(Db::Database& db, const QString& text) {
    QList<int> ids;
    // The text is escaped for LIKE and wrapped in %, so every character, % and _ included, matches
    // as itself.
    QSqlQuery q = Db::Sql::select(db,
                                  QStringLiteral("select itemid from item where lower(name) like ? escape '\\' and "
                                                 "status=0 and issaleitem='1' order by itemid"),
                                  {QStringLiteral("%") + Db::EscapeLike(text.toLower()) + QStringLiteral("%")});
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

} // namespace

bool EnsureItemStamp(Db::Database& db, QString* error) {
    try {
        // The table and the trigger are each checked and created on their own, so a table left
        // without its trigger gets only the trigger.
        if (!Db::Sql::value(db, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = 'ITEMSTAMP'"))
                 .isValid())
            Db::Sql::exec(db, kCreateTable);
        if (!Db::Sql::value(db, QStringLiteral("select 1 from rdb$triggers where rdb$trigger_name = 'XT_ITEM_STAMP'"))
                 .isValid())
            Db::Sql::exec(db, kCreateTrigger);
    } catch (const Db::SqlError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

QList<int> SaleItemsWithNameContaining(Db::Database& db, const QString& text) {
    qint64 stamp = 0;
    if (!stampKept(db, &stamp))
        return queryNames(db, text);
    // The key joins the connection name and the database name with a bar. Two connections to one
    // database, or one name reused for another database, therefore keep separate lists.
    Cache& cache = caches()[db.connectionName() + QLatin1Char('|') + db.location().firebirdName()];
    if (cache.stamp != stamp || cache.connection != db.connectionSerial()) {
        cache.names.clear();
        QSqlQuery q = Db::Sql::select(db, QStringLiteral("select itemid, lower(name) from item where status=0 and "
                                                         "issaleitem='1' and not name is null order by itemid"));
        while (q.next())
            cache.names.emplace_back(q.value(0).toInt(), q.value(1).toString());
        cache.stamp = stamp;
        cache.connection = db.connectionSerial();
    }
    // An empty text is contained in every name and returns every cached id, as '%%' does in the
    // fallback query.
    const QString needle = text.toLower();
    QList<int> ids;
    for (const auto& [id, name] : cache.names) {
        if (name.contains(needle))
            ids.append(id);
    }
    return ids;
}

} // namespace POSUtils
