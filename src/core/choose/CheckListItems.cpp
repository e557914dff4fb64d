/*
 * TCheckBoxListItems keeps each record on the heap behind a unique_ptr, so references from AddItem
 * and GetItem stay valid when the vector grows or is sorted. ChooseMultiItems fills such a list
 * from a tab-separated text or a query, and reads the checked ids back as a comma list.
 */
#include "core/choose/CheckListItems.h"

#include "core/db/Database.h"
#include "core/db/Sql.h"
#include "core/text/ExSysUtils.h"
#include "core/text/Tr.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>

TCheckListItem& TCheckBoxListItems::AddItem(const QString& caption, const QVariant& value, bool checked) {
    auto item = std::make_unique<TCheckListItem>();
    item->caption = caption;
    item->value = value;
    item->checked = checked;
    m_items.push_back(std::move(item));
    // The reference outlives later appends, because reallocation moves only the owning pointers.
    return *m_items.back();
}

TCheckListItem& TCheckBoxListItems::GetItem(int index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range("check list item index out of range");
    return *m_items[static_cast<size_t>(index)];
}

void TCheckBoxListItems::Sort() {
    // stable_sort keeps items with equal captions in their insertion order.
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) {
        return QString::compare(a->caption, b->caption, Qt::CaseInsensitive) < 0;
    });
}

namespace ChooseMultiItems {

namespace {

const QString kTab = QStringLiteral("\t");

int toInt(const QString& text) {
    bool ok = false;
    // Surrounding blanks are trimmed first, so " 12 " reads as 12.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw ExSysUtils::ConvertError(Tr(5120, QStringLiteral("'%1' is not a valid integer value")).arg(text));
    return value;
}

int columnOf(const QSqlQuery& query, const QString& field, const QString& sql) {
    const int column = query.record().indexOf(field);
    if (column < 0)
        throw Db::SqlError(Tr(5400, QStringLiteral("The list has no field \"%1\".")).arg(field), sql);
    return column;
}

} // namespace

void ParseItemList(const QString& list, TCheckBoxListItems& items) {
    QString rest = list;
    while (!rest.isEmpty()) {
        const QString caption = ExSysUtils::FetchToken(rest, kTab);
        const int id = toInt(ExSysUtils::FetchToken(rest, kTab));
        const bool checked = ExSysUtils::TextToBool(ExSysUtils::FetchToken(rest, kTab));
        items.AddItem(caption, id, checked);
    }
}

void LoadItemsFromSql(Db::Database& db, const QString& sql, const QString& nameField, const QString& idField,
                      TCheckBoxListItems& items) {
    QSqlQuery query = Db::Sql::select(db, sql);
    // Both columns are resolved before any row is read, so a missing field throws before any item
    // is appended.
    const int name = columnOf(query, nameField, sql);
    const int id = columnOf(query, idField, sql);
    while (query.next())
        items.AddItem(Db::FieldValue(query, name).toString(), Db::FieldValue(query, id).toInt(), true);
    // next() also returns false on a failed fetch, so the error is checked after the loop; the
    // items read before it stay in the list.
    if (query.lastError().isValid())
        throw Db::SqlError(query.lastError().text(), sql);
}

QString CheckedIds(const TCheckBoxListItems& items) {
    QStringList ids;
    for (int i = 0; i < items.Count(); ++i) {
        const TCheckListItem& item = items.GetItem(i);
        // A value that is not an integer is written as 0.
        if (item.checked)
            ids << QString::number(item.value.toInt());
    }
    return ids.join(QLatin1Char(','));
}

} // namespace ChooseMultiItems
