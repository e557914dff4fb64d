/*
 * Builds the item picker's select from a kind condition plus an optional text filter, and runs it
 * on a data set.
 */
#include "backoffice/items/ChooseItem.h"

#include "core/db/DataSet.h"
#include "core/db/LikePattern.h"
#include "core/orders/OrderLines.h"
#include "core/prefs/Prefs.h"

namespace ChooseItem {

// POSUtils::SalesLocationItemFilter is appended to the sale condition exactly as it stands. For
// stock items with UnlimitedPropagation the result is (isstockitem = '1' or (hascomps='T' and
// issaleitem='0')).
QString KindCondition(int kind) {
    if (kind == SaleItems)
        return QStringLiteral("issaleitem = '1'") + POSUtils::SalesLocationItemFilter();
    if (kind == StockItems) {
        QString condition = QStringLiteral("(isstockitem = '1'");
        if (Preferences::Prefs()->UnlimitedPropagation)
            condition += QStringLiteral(" or (hascomps='T' and issaleitem='0')");
        return condition + QLatin1Char(')');
    }
    return QStringLiteral("ispurchaseitem = '1'");
}

// With a text, the same bound pattern is matched against the lower-cased name, code and barcode,
// with backslash as the LIKE escape character.
QString SearchSql(int kind, bool withText) {
    QString sql = QStringLiteral("select * from Item where ") + KindCondition(kind);
    if (withText)
        sql += QStringLiteral(" and (lower(name) like :t1 escape '\\' or lower(code) like :t2 escape '\\'"
                              " or lower(barcode) like :t3 escape '\\')");
    return sql + QStringLiteral(" order by name");
}

// For example, Cola becomes %cola%.
QString SearchPattern(const QString& text) {
    return QLatin1Char('%') + Db::EscapeLike(text.toLower()) + QLatin1Char('%');
}

// The set is closed before its select changes. An empty text binds no parameters and lists every
// item of the kind.
void Search(Db::DataSet& items, int kind, const QString& text) {
    items.close();
    items.setSql(SearchSql(kind, !text.isEmpty()));
    if (!text.isEmpty()) {
        const QString pattern = SearchPattern(text);
        for (const char* name : {"t1", "t2", "t3"})
            items.setParam(QLatin1String(name), pattern);
    }
    items.open();
}

} // namespace ChooseItem
