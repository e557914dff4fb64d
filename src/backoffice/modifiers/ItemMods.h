#pragma once
// The modifier categories and their modifiers (the options the order screen offers for an item), without
// widgets: moving a modifier up or down its category's list, its stock item stored at once, and the
// colour the colour dialog starts from.

#include "core/util/ColorRef.h"

namespace Db {
class DataSet;
}

namespace ItemMods {

// A new modifier's button colour (the column's default, RGB 185, 185, 221).
inline constexpr ColorRef kNewModifierColor = ColorRef::Rgb(185, 185, 221);

// Move Up: the current modifier's pos becomes pos - 1 and the one listed before it takes the current
// one's former pos (both stored together); the list is read again and the moved modifier is current.
// Positions are not renumbered: neighbours are assumed to hold consecutive positions, so two modifiers
// at the same pos part by one. False, changing nothing, on the first row (Move Up), the last (Move Down)
// or without a row; a pending edit is saved first, and a refused save or write is shown and stops it.
bool MoveUp(Db::DataSet& modifiers);
bool MoveDown(Db::DataSet& modifiers);

// The stock item the modifier takes from stock: written into itemid and the modifier saved at once.
// False (shown) when refused.
bool SetStockItem(Db::DataSet& modifiers, int itemId);

// The colour of the current modifier as the colour dialog shows it first; a row not yet saved has no
// colour of its own until the database gives it the default, so it starts from that default.
ColorRef CurrentColor(const Db::DataSet& modifiers);

} // namespace ItemMods
