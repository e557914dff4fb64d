/*
 * Reads the order screen's category and item rows from the catalogue and builds the texts shown
 * with them. LoadCategoryRows and LoadItemRows each run one select and copy its columns, by
 * position, into row structs. An item row only flags whether a picture exists; LoadItemPicture
 * reads the picture of a single item later. ItemCaption, ItemInfoTip and InvoiceValue only build
 * text and never touch the database; the tip's on-hand quantity comes from a callback.
 */
#include "sales/order/ItemViews.h"

#include "core/db/Sql.h"
#include "core/money/CurrentPrice.h"
#include "core/money/Money.h"
#include "core/templates/TemplateTags.h"
#include "core/text/Tr.h"

#include <QSqlQuery>

namespace Order {

QList<CategoryRow> LoadCategoryRows(Db::Database& db, int parentId) {
    // One row per category whatever the number of its children: the children are only asked about.
    QString sql =
        QStringLiteral("select r.itemcatid, r.name, r.largeicon, r.btcolor, "
                       "case when exists (select 1 from itemcat c where c.parenticid = r.itemcatid) then 1 else 0 end "
                       "from itemcat r where r.parenticid ");
    Db::Params params;
    // The top level is matched with "is null" because "= ?" bound to a null would match no row;
    // any other parent id is bound as a parameter.
    if (parentId == 0) {
        sql += QStringLiteral("is null");
    } else {
        sql += QStringLiteral("= ?");
        params = Db::Params::fromList({parentId});
    }
    sql += QStringLiteral(" order by r.itemcatid");
    QList<CategoryRow> rows;
    QSqlQuery q = Db::Sql::select(db, sql, params);
    while (q.next()) {
        CategoryRow r;
        r.id = q.value(0).toInt();
        r.name = q.value(1).toString();
        r.picture = q.value(2).toByteArray();
        // Column 3 goes through toInt and then quint32, so a negative stored int keeps its bit
        // pattern.
        r.color = ColorRef(static_cast<quint32>(q.value(3).toInt()));
        // Column 4 is the case expression: 1 when at least one category names this one as its
        // parent.
        r.hasChildren = q.value(4).toInt() != 0;
        rows.append(r);
    }
    return rows;
}

QList<ItemRow> LoadItemRows(Db::Database& db, std::optional<int> categoryId, bool sortByName,
                            const QString& locationFilter) {
    QString sql = QStringLiteral("select itemid, name, altname, price, note, code, usepricesched, "
                                 "iif(largeicon is null, 0, 1) from item where ");
    Db::Params params;
    if (categoryId) {
        sql += QStringLiteral("itemcatid = ? and ");
        params = Db::Params::fromList({*categoryId});
    }
    // locationFilter is pasted into the SQL text right after the last condition, so it has to be
    // empty or read as a continuation of the where clause.
    sql += QStringLiteral("status = 0 and issaleitem = '1' ") + locationFilter +
           (sortByName ? QStringLiteral(" order by name") : QStringLiteral(" order by code"));
    QList<ItemRow> rows;
    QSqlQuery q = Db::Sql::select(db, sql, params);
    while (q.next()) {
        ItemRow r;
        r.id = q.value(0).toInt();
        r.name = q.value(1).toString();
        r.altName = q.value(2).toString();
        r.nowPrice = Db::DecimalValue(q.value(3));
        r.note = q.value(4).toString();
        r.code = q.value(5).toString();
        // Column 7 is the iif flag, so the select never carries the picture itself.
        r.hasPicture = q.value(7).toInt() != 0;
        // The stored price is read first and passed to CurrentPrice; only a usepricesched value of
        // exactly the text "1" replaces it.
        if (q.value(6).toString() == QLatin1String("1"))
            r.nowPrice = POSUtils::CurrentPrice(db, r.id, false, r.nowPrice);
        rows.append(r);
    }
    return rows;
}

QByteArray LoadItemPicture(Db::Database& db, int itemId) {
    return Db::Sql::value(db, QStringLiteral("select largeicon from item where itemid = ?"), {itemId}).toByteArray();
}

QString ItemCaption(const QString& name, const QString& altName, bool showAltName) {
    // Example: "Cola" with alternative name "Kola" and showAltName gives "Cola\Kola"; an empty
    // alternative name gives "Cola" alone.
    if (showAltName && !altName.isEmpty())
        return name + QLatin1Char('\\') + altName;
    return name;
}

QString ItemInfoTip(const QString& itemTemplate, const QString& caption, const QString& code, const QString& price,
                    const QString& note, const std::function<double()>& onHandQty) {
    if (itemTemplate.isEmpty())
        return note + QLatin1Char('\n') + Tr(391, QStringLiteral("Price")) + QStringLiteral(": ") + price +
               QLatin1Char('\n') + Tr(131, QStringLiteral("Code")) + QStringLiteral(": ") + code;
    QString tip = itemTemplate;
    POSUtils::ConvertBraceTags(tip);
    tip.replace(QStringLiteral("<newline>"), QStringLiteral("\n"));
    tip.replace(QStringLiteral("<itemname>"), caption);
    tip.replace(QStringLiteral("<itemcode>"), code);
    tip.replace(QStringLiteral("<itemprice>"), price);
    tip.replace(QStringLiteral("<itemnote>"), note);
    // The callback runs only when the tag is present, and an empty callback shows a quantity of 0.
    if (tip.contains(QStringLiteral("<itemonhandqty>")))
        tip.replace(QStringLiteral("<itemonhandqty>"), POSUtils::FormatQty(onHandQty ? onHandQty() : 0.0));
    return tip;
}

std::optional<QString> InvoiceValue(const QString& name, double lineQty) {
    // Example: lineQty 3 gives FormatQty(3); any other name, including a different capitalisation,
    // gives nullopt.
    if (name == QLatin1String("SOItemsQty"))
        return POSUtils::FormatQty(lineQty);
    return std::nullopt;
}

} // namespace Order
