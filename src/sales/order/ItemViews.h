#pragma once
// What the order screen's category and item lists show, apart from the window: the rows read from
// the catalogue, the item caption, the info tip and the invoice's quantity value. The window turns
// the rows into list entries for the chosen view type (icons, list, details, buttons).

#include "core/util/ColorRef.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace Db {
class Database;
}

namespace Order {

struct CategoryRow {
    int id = 0;
    QString name;
    QByteArray picture; // LargeIcon; empty when none
    ColorRef color; // btcolor (a NULL colour reads as 0)
    bool hasChildren = false;
};

// The categories under parentId (0: the top level), one row per category, by id.
QList<CategoryRow> LoadCategoryRows(Db::Database& db, int parentId);

struct ItemRow {
    int id = 0;
    QString name, altName, code, note;
    double nowPrice = 0; // the price now: the price schedule's when the item uses one
    bool hasPicture = false; // LargeIcon is set (read by LoadItemPicture when the row is shown)
};

// The sale items of a category, or of the whole catalogue without one (no categories at all), with
// the sales-location condition, by name or by code. Pictures are not read here: a list of many
// items fetches only those of the rows it shows (LoadItemPicture).
QList<ItemRow> LoadItemRows(Db::Database& db, std::optional<int> categoryId, bool sortByName,
                            const QString& locationFilter);
QByteArray LoadItemPicture(Db::Database& db, int itemId);

// The name, or "name\altname" with showAltName and an alternative name.
QString ItemCaption(const QString& name, const QString& altName, bool showAltName);

// The tip of an item: the template (brace tags allowed) with the item's values, or, without one,
// the note, the price and the code on three lines. onHandQty is asked only when the template holds
// "<itemonhandqty>".
QString ItemInfoTip(const QString& itemTemplate, const QString& caption, const QString& code, const QString& price,
                    const QString& note, const std::function<double()>& onHandQty);

// The invoice layout's own variables: "SOItemsQty" is the bill line's quantity as text; nothing for
// any other name.
std::optional<QString> InvoiceValue(const QString& name, double lineQty);

} // namespace Order
