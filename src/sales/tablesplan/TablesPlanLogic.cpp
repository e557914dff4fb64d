/*
 * Implements the widget-free side of the tables plan: a dropped tile's top-left is clamped into
 * the plan and cut to multiples of 10, the colour follows the open-order flag, every table is read
 * with its place in one query, and a moved table's place is stored by its code.
 */
#include "sales/tablesplan/TablesPlanLogic.h"

#include "core/db/Sql.h"

#include <QSqlQuery>
#include <algorithm>

namespace TablesPlan {

int RoundPosition(int value) { return std::max(0, value) / 10 * 10; }

QPoint DropPosition(QPoint drop, QSize plan) {
    // The max with 0 keeps std::clamp's upper bound from falling below 0 on a plan narrower than a
    // tile; with width 300, maxLeft is 225, so a drop at x 290 becomes 225 and then 220.
    const int maxLeft = std::max(0, plan.width() - kTileSize);
    const int maxTop = std::max(0, plan.height() - kTileSize);
    return {RoundPosition(std::clamp(drop.x(), 0, maxLeft)), RoundPosition(std::clamp(drop.y(), 0, maxTop))};
}

ColorRef TableColor(bool hasOpenOrder) { return hasOpenOrder ? kBusyColor : kFreeColor; }

QList<TableTile> ReadTables(Db::Database& db) {
    // One statement: the tables and their open orders are seen at the same moment, each by its own id.
    QSqlQuery q = Db::Sql::select(db, QStringLiteral("select t.tableid, t.code, t.postop, t.posleft, "
                                                     "(select count(*) from SOrder o where o.tableid = t.tableid "
                                                     "and o.status = 0) from RTable t order by t.tableid"));
    QList<TableTile> tiles;
    while (q.next()) {
        TableTile t;
        t.tableId = Db::FieldValue(q, 0).toInt();
        t.code = Db::FieldValue(q, 1).toString();
        const QVariant top = Db::FieldValue(q, 2);
        const QVariant left = Db::FieldValue(q, 3);
        // One null column leaves both at the unplaced 200/10 defaults.
        if (!top.isNull() && !left.isNull()) {
            t.top = top.toInt();
            t.left = left.toInt();
        }
        t.hasOpenOrder = Db::FieldValue(q, 4).toInt() > 0;
        tiles.append(t);
    }
    return tiles;
}

void StoreTablePosition(Db::Database& db, const QString& code, int top, int left) {
    Db::Sql::exec(db, QStringLiteral("update RTable set postop=:postop, posleft=:posleft where code=:code"),
                  {{QStringLiteral("postop"), top}, {QStringLiteral("posleft"), left}, {QStringLiteral("code"), code}});
}

} // namespace TablesPlan
