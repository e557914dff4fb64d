/*
 * Reads one order into an OrderSnapshot with a series of queries. The header row comes first, then
 * the waiter, order type, client type and client rows keyed by the header's ids, then the bill
 * lines, their modifiers and the payments. Each row becomes a hash of lower-cased column names, so
 * look-ups work whatever case the database reports. A missing header stops the load with hasRow
 * false, and a missing or null related id gives an empty row without a query. Modifiers reach
 * their lines through a menuitemid-to-index map built while the lines are read.
 */
#include "sales/billtags/OrderSnapshot.h"

#include "core/db/Sql.h"

#include <QSqlRecord>

namespace {

QString snapSql(const char* text) { return QString::fromLatin1(text); }

// QHash::insert replaces, so when two columns share a name after lower-casing, the last one read
// wins.
BillTags::Row snapRow(const QSqlQuery& q) {
    BillTags::Row row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        row.insert(rec.fieldName(i).toLower(), Db::FieldValue(q, i));
    return row;
}

BillTags::Row snapFirstRow(Db::Database& db, const char* sql, const QVariant& id) {
    // A related id is invalid when it is looked up in an empty header, and null when the header's
    // column is null. Either way no query runs and the result is the same empty row as for an
    // unknown id. For example, an order with a null waitressid gets an empty waitress.
    if (!id.isValid() || id.isNull())
        return {};
    QSqlQuery q = Db::Sql::select(db, snapSql(sql), {id});
    // Only the first row returned is kept.
    return q.next() ? snapRow(q) : BillTags::Row{};
}

} // namespace

namespace BillTags {

OrderSnapshot LoadOrderSnapshot(Db::Database& db, int orderId) {
    OrderSnapshot s;
    s.orderId = orderId;
    s.order = snapFirstRow(db,
                           "select SOrder.*, RTable.code as tablecode, OrderTag.name as ordertagname from SOrder "
                           "left join RTable on RTable.tableid = SOrder.tableid "
                           "left join OrderTag on OrderTag.ordertagid = SOrder.ordertagid "
                           "where SOrder.orderid = ?",
                           orderId);
    s.hasRow = !s.order.isEmpty();
    if (!s.hasRow)
        return s;
    // Status 0 counts as open here; CurrentOrder later replaces this with the screen's own state.
    s.opened = s.order.value(QStringLiteral("status")).toInt() == 0;
    s.waitress = snapFirstRow(db, "select workerid, fname, lname, login from Worker where workerid = ?",
                              s.order.value(QStringLiteral("waitressid")));
    s.orderType =
        snapFirstRow(db, "select * from OrderType where ordertypeid = ?", s.order.value(QStringLiteral("ordertypeid")));
    s.clientType = snapFirstRow(db, "select * from ClientType where clienttypeid = ?",
                                s.order.value(QStringLiteral("clienttypeid")));
    s.client = snapFirstRow(db, "select * from Client where clientid = ?", s.order.value(QStringLiteral("clientid")));

    {
        QSqlQuery q = Db::Sql::select(
            db,
            snapSql("select MenuItem.*, Item.name as itemname, Item.altname, Item.code as itemcode, Item.vatid, "
                    "ItemCat.name as catname, Item.note as itemnote, Item.recipe as itemrecipe, "
                    "Item.cfield1 as itemcfield1, Item.cfield2 as itemcfield2, Item.cfield3 as itemcfield3, "
                    "Item.cfield4 as itemcfield4, Item.cfield5 as itemcfield5, Item.cfield6 as itemcfield6, "
                    "Item.cfield7 as itemcfield7, Item.cfield8 as itemcfield8, Item.cfield9 as itemcfield9, "
                    "Item.applytax, Item.applytax2, Item.applytax3, Item.applytax4, Item.applytax5, "
                    "Item.applytax6, Item.nontaxable "
                    "from MenuItem "
                    "inner join Item on Item.itemid = MenuItem.itemid "
                    "left join ItemCat on ItemCat.itemcatid = Item.itemcatid "
                    "where MenuItem.orderid = ? order by Item.itemcatid, MenuItem.menuitemid"),
            {orderId});
        // Maps each line's menuitemid to its position in s.lines, so that modifiers, which arrive
        // in menumodid order rather than line order, can be attached without a search.
        QHash<int, int> indexOfLine;
        while (q.next()) {
            BillLine line;
            line.fields = snapRow(q);
            // s.lines.size() before the append is the index the line is about to get: the third
            // line read maps to 2.
            indexOfLine.insert(line.fields.value(QStringLiteral("menuitemid")).toInt(), s.lines.size());
            s.lines.append(std::move(line));
        }
        // An order without lines skips the modifier query entirely.
        if (!s.lines.isEmpty()) {
            QSqlQuery m = Db::Sql::select(db,
                                          snapSql("select MenuMod.*, Modifier.name from MenuMod "
                                                  "inner join MenuItem on MenuItem.menuitemid = MenuMod.menuitemid "
                                                  "left join Modifier on Modifier.modifierid = MenuMod.modifierid "
                                                  "where MenuItem.orderid = ? order by MenuMod.menumodid"),
                                          {orderId});
            while (m.next()) {
                Row mod = snapRow(m);
                const auto it = indexOfLine.constFind(mod.value(QStringLiteral("menuitemid")).toInt());
                // A modifier whose menu item was not read as a line is left out, for instance when
                // the line was dropped by the inner join on Item because its item row is missing.
                if (it != indexOfLine.constEnd())
                    s.lines[*it].modifiers.append(std::move(mod));
            }
        }
    }

    // Only payments with paidforid 0 are read. The loop below reads the columns by position, so
    // indices 0 to 11 must follow the order of this select list.
    QSqlQuery p = Db::Sql::select(
        db,
        snapSql("select OrderPmnt.orderpmntid, OrderPmnt.payoptionid, OrderPmnt.paid, OrderPmnt.net, "
                "OrderPmnt.change, OrderPmnt.edate, OrderPmnt.authcode, OrderPmnt.transid, OrderPmnt.medianumber, "
                "PayOption.name, PayOption.fiscname, PayOption.mediatype from OrderPmnt "
                "left join PayOption on PayOption.payoptionid = OrderPmnt.payoptionid "
                "where OrderPmnt.orderid = ? and OrderPmnt.paidforid = 0 order by OrderPmnt.orderpmntid"),
        {orderId});
    while (p.next()) {
        PaymentRow r;
        r.orderPmntId = p.value(0).toInt();
        r.payOptionId = p.value(1).toInt();
        r.paid = Db::DecimalValue(p.value(2));
        r.net = Db::DecimalValue(p.value(3));
        r.change = Db::DecimalValue(p.value(4));
        r.date = p.value(5).toDateTime();
        r.authCode = Db::FieldValue(p, 6).toString();
        r.transId = Db::FieldValue(p, 7).toString();
        r.mediaNumber = Db::FieldValue(p, 8).toString();
        r.name = Db::FieldValue(p, 9).toString();
        r.fiscalName = Db::FieldValue(p, 10).toString();
        // A payment without a pay option has a null mediatype from the left join, which toInt
        // reads as 0.
        r.mediaType = p.value(11).toInt();
        s.payments.append(r);
    }
    return s;
}

} // namespace BillTags
