/*
 * Reads the location lists from the salesloc and stockloc tables and applies a chosen pair to the
 * running log-on state. Both lists go through read, which may prepend an id-0 "All" entry and then
 * turns each row's key column and NAME into a Location. ApplyChoice sets only the ids that are
 * present but always refreshes the status bar.
 */
#include "backoffice/setup/CurrentLocations.h"

#include "core/db/Sql.h"
#include "core/services/StatusBar.h"
#include "core/state/LogOnState.h"
#include "core/text/Tr.h"

namespace CurrentLocations {

namespace {
// An empty allText means no "All" entry. Nothing here catches database errors; the form's fillers
// catch Db::SqlError around these lists.
QList<Location> read(Db::Database& db, const QString& sql, const QString& key, const QString& allText) {
    QList<Location> list;
    if (!allText.isEmpty())
        list.append({0, allText});
    QSqlQuery q = Db::Sql::select(db, sql);
    while (q.next())
        list.append({q.value(key).toInt(), q.value(QStringLiteral("NAME")).toString()});
    return list;
}
} // namespace

QList<Location> SalesLocations(Db::Database& db, bool withAll) {
    return read(db, QStringLiteral("select * from salesloc order by name"), QStringLiteral("SALESLOCID"),
                withAll ? Tr(8000, QStringLiteral("All sales locations")) : QString());
}

QList<Location> StockLocations(Db::Database& db, bool withAll) {
    return read(db, QStringLiteral("select * from stockloc order by name"), QStringLiteral("STOCKLOCID"),
                withAll ? Tr(8001, QStringLiteral("All stock locations")) : QString());
}

void ApplyChoice(const std::optional<Location>& sales, const std::optional<Location>& stock) {
    if (sales)
        POSUtils::LogOn().SalesLocationId = sales->id;
    if (stock)
        POSUtils::LogOn().StockLocationId = stock->id;
    POSUtils::ShowLocationsInStatus(sales ? sales->name : QString(), stock ? stock->name : QString());
}

} // namespace CurrentLocations
