#include "core/stock/StockBalance.h"

#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"

#include <QSet>
#include <QSqlQuery>

namespace Stock {

namespace {

const QString kTable = QStringLiteral("INVBALANCE");
const QString kTrigger = QStringLiteral("XT_INVCHANGE_BALANCE");
const QString kFilledParam = QStringLiteral("invbalance");

// The statements carry no parameters and no colons (the layer would read ":name" as one).
const QString kCreateTable =
    QStringLiteral("CREATE TABLE INVBALANCE (ITEMID INTEGER NOT NULL, STOCKLOCID INTEGER NOT NULL, "
                   "ONHQTY DOUBLE PRECISION DEFAULT 0 NOT NULL, ONHCOST DOUBLE PRECISION DEFAULT 0 NOT NULL, "
                   "CONSTRAINT PK_INVBALANCE PRIMARY KEY (ITEMID, STOCKLOCID))");

// Only movements with a cost count, as in the engine's on-hand sums. A change that touches neither
// the item, the location, the quantity nor the cost (a cost layer's AVQTY) leaves the balance alone.
// Two tills moving an item for the first time at a location both find no row: the second insert
// waits for the first and, once that one is committed, adds to its row instead.
const QString kCreateTrigger = QStringLiteral(
    "CREATE TRIGGER XT_INVCHANGE_BALANCE FOR INVCHANGE ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 32000 AS\n"
    "BEGIN\n"
    "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'INVBALANCE_SUSPENDED') IS NOT NULL) THEN EXIT;\n"
    "  IF (UPDATING) THEN\n"
    "    IF (NEW.ITEMID IS NOT DISTINCT FROM OLD.ITEMID AND NEW.STOCKLOCID IS NOT DISTINCT FROM OLD.STOCKLOCID\n"
    "        AND NEW.QTY IS NOT DISTINCT FROM OLD.QTY AND NEW.COST IS NOT DISTINCT FROM OLD.COST) THEN EXIT;\n"
    "  IF (NOT INSERTING AND OLD.COST IS NOT NULL AND OLD.ITEMID IS NOT NULL AND OLD.STOCKLOCID IS NOT NULL) THEN\n"
    "    UPDATE INVBALANCE SET ONHQTY = ONHQTY - COALESCE(OLD.QTY, 0),\n"
    "      ONHCOST = ONHCOST - COALESCE(OLD.COST * OLD.QTY, 0)\n"
    "      WHERE ITEMID = OLD.ITEMID AND STOCKLOCID = OLD.STOCKLOCID;\n"
    "  IF (NOT DELETING AND NEW.COST IS NOT NULL AND NEW.ITEMID IS NOT NULL AND NEW.STOCKLOCID IS NOT NULL) THEN\n"
    "  BEGIN\n"
    "    UPDATE INVBALANCE SET ONHQTY = ONHQTY + COALESCE(NEW.QTY, 0),\n"
    "      ONHCOST = ONHCOST + COALESCE(NEW.COST * NEW.QTY, 0)\n"
    "      WHERE ITEMID = NEW.ITEMID AND STOCKLOCID = NEW.STOCKLOCID;\n"
    "    IF (ROW_COUNT = 0) THEN\n"
    "    BEGIN\n"
    "      INSERT INTO INVBALANCE (ITEMID, STOCKLOCID, ONHQTY, ONHCOST)\n"
    "        VALUES (NEW.ITEMID, NEW.STOCKLOCID, COALESCE(NEW.QTY, 0), COALESCE(NEW.COST * NEW.QTY, 0));\n"
    "      WHEN GDSCODE UNIQUE_KEY_VIOLATION DO\n"
    "        UPDATE INVBALANCE SET ONHQTY = ONHQTY + COALESCE(NEW.QTY, 0),\n"
    "          ONHCOST = ONHCOST + COALESCE(NEW.COST * NEW.QTY, 0)\n"
    "          WHERE ITEMID = NEW.ITEMID AND STOCKLOCID = NEW.STOCKLOCID;\n"
    "    END\n"
    "  END\n"
    "END");

bool exists(Db::Database& db, const QString& sql, const QString& name) {
    return Db::Sql::value(db, sql, {name}).isValid();
}
bool tableExists(Db::Database& db) {
    return exists(db, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = ?"), kTable);
}
bool triggerExists(Db::Database& db) {
    return exists(db, QStringLiteral("select 1 from rdb$triggers where rdb$trigger_name = ?"), kTrigger);
}

void fill(Db::Database& db) {
    Db::Sql::exec(db, QStringLiteral("delete from INVBALANCE"));
    Db::Sql::exec(db, QStringLiteral("insert into INVBALANCE (itemid, stocklocid, onhqty, onhcost) "
                                     "select itemid, stocklocid, coalesce(sum(qty), 0), coalesce(sum(cost*qty), 0) "
                                     "from InvChange where not cost is null and not itemid is null "
                                     "and not stocklocid is null group by itemid, stocklocid"));
}

// The connections known to keep the balance (name, open serial and database), so that a till's every
// stock check does not ask the catalogue again. Only "kept" is remembered: a database gains the balance
// after its upgrade, on the same connection, and never loses it.
QSet<QString>& keptConnections() {
    static QSet<QString> kept;
    return kept;
}
QString connectionKey(Db::Database& db) {
    return db.connectionName() + QLatin1Char('|') + QString::number(db.connectionSerial()) + QLatin1Char('|') +
           db.location().firebirdName();
}

OnHand readPair(QSqlQuery& q) {
    OnHand r;
    if (q.next()) {
        r.qty = q.value(0).toDouble();
        r.value = Db::DecimalValue(q.value(1));
    }
    return r;
}

} // namespace

bool EnsureStockBalance(Db::Database& db, QString* error) {
    try {
        // DDL statements commit one by one; the fill below is one transaction with its marker.
        if (!tableExists(db))
            Db::Sql::exec(db, kCreateTable);
        if (!triggerExists(db))
            Db::Sql::exec(db, kCreateTrigger);
        const QVariant filled =
            Db::Sql::value(db, QStringLiteral("select val from DbInfo where param = ?"), {kFilledParam});
        if (filled.isValid() && filled.toString().trimmed() == QLatin1String("1"))
            return true;
    } catch (const Db::SqlError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    const bool filledNow = Db::TryInTransaction(
        db,
        [&] {
            fill(db);
            Db::Sql::exec(db,
                          QStringLiteral("update or insert into DbInfo (param, val) values (?, '1') matching (param)"),
                          {kFilledParam});
        },
        error);
    if (!filledNow)
        return false;
    keptConnections().insert(connectionKey(db));
    return true;
}

bool StockBalanceKept(Db::Database& db) {
    const QString key = connectionKey(db);
    if (keptConnections().contains(key))
        return true;
    const bool kept = Db::Sql::value(db,
                                     QStringLiteral("select 1 from rdb$triggers where rdb$trigger_name = ? and "
                                                    "coalesce(rdb$trigger_inactive, 0) = 0"),
                                     {kTrigger})
                          .isValid();
    if (kept)
        keptConnections().insert(key);
    return kept;
}

OnHand ReadOnHand(Db::Database& db, int itemId, int stockLocId) {
    QSqlQuery q =
        Db::Sql::select(db, QStringLiteral("select onhqty, onhcost from INVBALANCE where itemid=? and stocklocid=?"),
                        {itemId, stockLocId});
    return readPair(q);
}

OnHand ReadOnHandAllLocations(Db::Database& db, int itemId) {
    QSqlQuery q = Db::Sql::select(db, QStringLiteral("select sum(onhqty), sum(onhcost) from INVBALANCE where itemid=?"),
                                  {itemId});
    return readPair(q);
}

OnHand SumOnHand(Db::Database& db, int itemId, int stockLocId) {
    QSqlQuery q = Db::Sql::select(db,
                                  QStringLiteral("select sum(qty), sum(cost*qty) from InvChange where itemid=? and "
                                                 "stocklocid=? and not cost is null"),
                                  {itemId, stockLocId});
    return readPair(q);
}

void RebuildStockBalance(Db::Database& db) {
    Db::Transaction tx(db);
    fill(db);
    QString error;
    if (!tx.commit(&error))
        throw Db::SqlError(error);
}

void SuspendBalanceUpkeep(Db::Database& db) {
    Db::Sql::value(db, QStringLiteral("select rdb$set_context('USER_TRANSACTION', 'INVBALANCE_SUSPENDED', '1') "
                                      "from rdb$database"));
}

} // namespace Stock
