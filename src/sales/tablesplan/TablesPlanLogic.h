#pragma once
// The tables plan without widgets: where a tile lands when dropped, its colour in choose mode, the
// tables with their places and whether an order is open at each, and storing a moved table's place.

#include "core/util/ColorRef.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

namespace Db {
class Database;
}

namespace TablesPlan {

inline constexpr int kTileSize = 75;
// Where a table without a stored place is shown.
inline constexpr int kUnplacedTop = 200;
inline constexpr int kUnplacedLeft = 10;
inline constexpr ColorRef kFreeColor = ColorRef(10157978); // light green
inline constexpr ColorRef kBusyColor = ColorRef(10132223); // light red

// A coordinate cut down to a multiple of 10 (never below 0).
int RoundPosition(int value);
// The tile's new top-left for a drop at point on a plan of size: kept inside the plan (a tile wider
// than what is left lies at 0), then cut down to multiples of 10.
QPoint DropPosition(QPoint drop, QSize plan);
// The choose-mode colour of a table.
ColorRef TableColor(bool hasOpenOrder);

struct TableTile {
    int tableId = 0;
    QString code;
    int top = kUnplacedTop;
    int left = kUnplacedLeft;
    bool hasOpenOrder = false;
};

// Every table in id order, read afresh: its place (unplaced ones at 200/10) and whether it has an open
// order. Throws Db::SqlError.
QList<TableTile> ReadTables(Db::Database& db);
// "update RTable set postop=:postop, posleft=:posleft where code=:code". Throws Db::SqlError.
void StoreTablePosition(Db::Database& db, const QString& code, int top, int left);

} // namespace TablesPlan
