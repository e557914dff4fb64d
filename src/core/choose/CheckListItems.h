#pragma once
// The plain item list behind a check-box list: callers fill and read records, the list of check boxes
// only shows them. Also the parts of the multi-choice dialog that need no window: reading its items
// from a fixed list text or from a query, and the ids of the ticked items as "3,7,12".

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace Db {
class Database;
}

struct TCheckListItem {
    QString caption;
    QVariant value; // the multi-choice dialog keeps an integer id here
    bool checked = false;
    int tag = 0;
};

// Owns its records; they keep their addresses while the list lives (sorting moves only the pointers).
class TCheckBoxListItems {
public:
    TCheckBoxListItems() = default;
    TCheckBoxListItems(const TCheckBoxListItems&) = delete;
    TCheckBoxListItems& operator=(const TCheckBoxListItems&) = delete;

    TCheckListItem& Add(const QString& caption, const QVariant& value) { return AddItem(caption, value, false); }
    TCheckListItem& AddItem(const QString& caption, const QVariant& value, bool checked);
    // Throws std::out_of_range for an index outside 0 .. Count() - 1.
    TCheckListItem& GetItem(int index) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }
    // By caption without regard to case; equal captions keep their order.
    void Sort();

private:
    std::vector<std::unique_ptr<TCheckListItem>> m_items;
};

namespace ChooseMultiItems {

// Appends the items of a list text: fields separated by tabs, three per item (caption, id, checked);
// the last tab may be missing. The id must be a whole number (ExSysUtils::ConvertError otherwise:
// the callers pass fixed lists, so a bad one is a program error); checked is false only for "false"
// in any case (ExSysUtils::TextToBool).
void ParseItemList(const QString& list, TCheckBoxListItems& items);

// Appends one ticked item per row of a select: caption = the name field's text, value = the id field
// as integer. The select is the calling code's own text, never the user's. Throws Db::SqlError when
// the database fails or a named field is not in the result.
void LoadItemsFromSql(Db::Database& db, const QString& sql, const QString& nameField, const QString& idField,
                      TCheckBoxListItems& items);

// The integer ids of the checked items in list order, joined by "," without blanks; empty when none.
QString CheckedIds(const TCheckBoxListItems& items);

} // namespace ChooseMultiItems
