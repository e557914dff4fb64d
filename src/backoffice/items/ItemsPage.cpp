/*
 * Builds the SQL and does the database work behind the Items page: the list select with its find
 * filter, deleting an item together with its dependent rows, adding and removing recipe components
 * while keeping the item's hascomps flag in step, and the tab-separated catalogue export. The
 * functions work on the page's Db::DataSet or on a Db::Database. Most show failures through the
 * prompt or return them in an error string. Reload and ExportText let a Db::SqlError pass to their
 * caller.
 */
#include "backoffice/items/ItemsPage.h"

#include "core/data/DataModule.h"
#include "core/db/DataSet.h"
#include "core/db/LikePattern.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/posting/OrderPosting.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "core/util/VelmorFileUtils.h"

#include <QSqlQuery>

namespace ItemsPage {

QString ListSql(bool withFindText, const QString& orderBy) {
    QString sql = QStringLiteral("SELECT * FROM Item ");
    // Backslash is declared as the LIKE escape character, so characters escaped in the bound
    // pattern match literally. Each column is lower-cased to meet the lower-cased pattern, which
    // makes the search case-insensitive. The one :findtext parameter is used in all four
    // conditions.
    if (withFindText)
        sql += QStringLiteral("WHERE lower(code) like :findtext escape '\\' or lower(name) like :findtext escape '\\'"
                              " or lower(altname) like :findtext escape '\\' or lower(note) like :findtext escape "
                              "'\\' ");
    // Both branches end in a blank, so orderBy is appended without a separator of its own.
    return sql + orderBy;
}

QString FindPattern(const QString& findText) {
    // For example, "Cola" becomes "%cola%", which matches any of the four columns containing
    // "cola" in any case.
    return QLatin1Char('%') + Db::EscapeLike(findText.toLower()) + QLatin1Char('%');
}

void Reload(Db::DataSet& items, const QString& findText, const QString& orderBy) {
    // The trimmed text decides both whether the WHERE clause is added and the bound value, so a
    // find text of only blanks lists every item.
    const QString text = findText.trimmed();
    items.close();
    items.setSql(ListSql(!text.isEmpty(), orderBy));
    if (!text.isEmpty())
        items.setParam(QStringLiteral("findtext"), FindPattern(text));
    items.open();
}

QString DeleteQuestion(const QString& itemName) {
    return Tr(63, "Delete item") + QStringLiteral(" \"") + itemName + QStringLiteral("\"?");
}

bool DeleteItem(Db::DataSet& items) {
    if (items.currentRow() < 0)
        return false;
    // Unsaved edits of the row are discarded before the row is removed.
    if (items.isEditing())
        items.cancel();
    // The key is captured before remove(), which takes the row out of the list.
    const QVariant itemId = items.keyValue();
    Db::Database& db = items.database();
    bool removed = false;
    // The component, price schedule and stock movement rows go first and the item row last. The
    // body's return value reports whether the removal succeeded.
    const bool done = Db::RunInTransaction(db, QString(), [&] {
        for (const char* sql : {"delete from ItemComp where itemid=?", "delete from PriceSchedule where itemid=?",
                                "delete from InvChange where itemid=?"})
            Db::Sql::exec(db, QLatin1String(sql), {itemId});
        removed = items.remove();
        // A refusal is shown only when the data set has a message for it; with an empty message
        // the delete fails silently.
        if (!removed && !items.errorToShow().isEmpty())
            Services::Prompt().error(QString(), items.errorToShow());
        return removed;
    });
    // The row left the list but its delete was not kept: read the list again so it shows.
    if (!done && removed)
        items.refresh();
    return done;
}

bool AddComponent(Db::DataSet& items, int componentItemId) {
    const QVariant itemId = items.keyValue();
    // With no current item (an invalid or null key, such as in an empty list) nothing is inserted.
    if (!itemId.isValid() || itemId.isNull())
        return false;
    try {
        // The values are bound in list order: the item first, then the component, with a quantity
        // of 1.
        Db::Sql::exec(items.database(),
                      QStringLiteral("insert into ItemComp (itemid,compitemid,qty) values (:itemid,:compitemid,1)"),
                      {itemId, componentItemId});
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
    // The item row is put into edit only after the insert succeeds. The hascomps change is left in
    // the edit buffer for the page to post; nothing here saves the item row.
    if (!items.isEditing() && !items.edit())
        return false;
    items.setValue(QStringLiteral("hascomps"), QStringLiteral("T"));
    return true;
}

bool DeleteComponent(Db::DataSet& items, Db::DataSet& components) {
    if (components.currentRow() < 0)
        return false;
    if (!components.remove()) {
        if (!components.errorToShow().isEmpty())
            Services::Prompt().error(QString(), components.errorToShow());
        return false;
    }
    // The count is read again from the table after the delete. Two components minus one gives 1
    // and "T"; deleting the last one gives 0 and "F".
    const int left = Db::Sql::value(items.database(), QStringLiteral("select count(*) from ItemComp where itemid=?"),
                                    {items.keyValue()})
                         .toInt();
    if (!items.isEditing() && !items.edit())
        return false;
    items.setValue(QStringLiteral("hascomps"), left > 0 ? QStringLiteral("T") : QStringLiteral("F"));
    return true;
}

double ComponentCost(Db::Database& db, int componentItemId, double qty) {
    // The cost starts at 0 and is filled in by CalcItemCost through its cost argument.
    double cost = 0;
    DBLogic::CalcItemCost(db, componentItemId, cost, qty);
    return cost;
}

QString ExportSql() {
    // The left joins keep items that have no category or no stock movements. For the latter the
    // sum is null, and ExportText writes it as 0.
    return QStringLiteral(
        "select item.itemid, item.code, item.name, item.price, item.barcode, item.altname,  item.note, itemcat.name as "
        "itemcatname, sum(invchange.qty) as onhqty  from item  left join itemcat on item.itemcatid=itemcat.itemcatid  "
        "left join invchange on item.itemid=invchange.itemid  group by item.itemid, item.code, item.name, item.price, "
        "item.barcode, item.altname,  item.note, itemcat.name order by item.itemid ");
}

QString ExportField(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    return out;
}

QString ExportText(Db::Database& db) {
    QStringList lines;
    lines << QStringLiteral("Code\tName\tAlternative name\tPrice\tBarcode\tCategory\tOn Hand Qty\tNote");
    QSqlQuery q = Db::Sql::select(db, ExportSql());
    const auto text = [&q](const char* field) { return ExportField(q.value(QLatin1String(field)).toString()); };
    while (q.next()) {
        const double price = Db::DecimalValue(Db::FieldValue(q, QStringLiteral("price")));
        const QVariant onh = Db::FieldValue(q, QStringLiteral("onhqty"));
        const double qty = onh.isNull() ? 0.0 : Db::DecimalValue(onh);
        lines << QStringList{text("code"),
                             text("name"),
                             text("altname"),
                             QString::number(price, 'g', 15),
                             text("barcode"),
                             text("itemcatname"),
                             POSUtils::FormatQty(qty),
                             text("note")}
                     .join(u'\t');
    }
    // The final newline terminates the last item's line as well.
    return lines.join(u'\n') + u'\n';
}

bool ExportItems(Db::Database& db, const QString& fileName, QString* error) {
    QString text;
    try {
        text = ExportText(db);
    } catch (const Db::SqlError& e) {
        // A failed select returns false with its message before any file is written.
        if (error)
            *error = e.message();
        return false;
    }
    return VelmorFileUtils::SaveTextToFile(fileName, text, VelmorFileUtils::TextEncoding::CodePage, error);
}

QString ComponentsSql() { return QStringLiteral("select * from ItemComp where itemid=:itemid order by itemcompid"); }

ComponentNames ComponentNamesOf(Db::Database& db, const QVariant& itemId) {
    ComponentNames names;
    // A null id returns empty names without querying.
    if (itemId.isNull())
        return names;
    QSqlQuery q = Db::Sql::select(
        db,
        QStringLiteral(
            "select i.name, u.name from item i left join invunit u on u.invunitid = i.invunitid where i.itemid = ?"),
        {itemId});
    // Only the first row of the result is read.
    if (q.next()) {
        names.name = q.value(0).toString();
        names.unit = q.value(1).toString();
    }
    return names;
}

QString SalesLocationsSql() { return QStringLiteral("select * from itemsalesloc where itemid=:itemid"); }

QString SalesLocationName(Db::Database& db, const QVariant& salesLocId) {
    if (salesLocId.isNull())
        return QString();
    return Db::Sql::value(db, QStringLiteral("select name from salesloc where saleslocid = ?"), {salesLocId})
        .toString();
}

QString CategoriesSql() { return QStringLiteral("select itemcatid, name from ItemCat order by name"); }

QString ModifierCategoriesSql() { return QStringLiteral("select modcatid, name from ModCat order by name"); }

QString InvCategoriesSql() { return QStringLiteral("select invcatid, name from InvCat order by name"); }

QString InvUnitsSql() { return QStringLiteral("select invunitid, name from InvUnit order by name"); }

QString AllSalesLocationsSql() { return QStringLiteral("select * from salesloc order by saleslocid"); }

} // namespace ItemsPage
