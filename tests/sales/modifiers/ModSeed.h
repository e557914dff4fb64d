#pragma once
// An order with one line of an item whose modifier category holds modifiers with barcodes, on the data
// module's shared sets as the chooser finds them: the order's lines open on the line, the available and
// selected modifiers following it.

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "support/TestDb.h"

#include <QtTest>
#include <memory>

namespace ModSeed {

inline QString S(const char* t) { return QString::fromUtf8(t); }

inline int Insert(Db::Database& db, const QString& sql, const Db::Params& params, const char* key) {
    return Db::Sql::insertReturning(db, sql, params, QString::fromLatin1(key)).toInt();
}

struct Shop {
    TestSupport::TemplateCopy copy;
    DataModule dm;
    std::unique_ptr<ScopedDataModule> scope;
    int modCat = 0, otherCat = 0, item = 0, order = 0, line = 0, otherLine = 0;
    // Modifiers of the item's category, by barcode: "1", "12" (a prefix of each other), "Ab", none.
    int one = 0, twelve = 0, ab = 0, plain = 0;
    int foreign = 0; // of another category, barcode "F"

    Db::Database& db() { return dm.co(); }

    int modifier(int cat, const char* name, double price, int pos, const QVariant& barcode) {
        return Insert(db(),
                      S("insert into Modifier (name, modcatid, price, pos, barcode) values (?, ?, ?, ?, ?) "
                        "returning modifierid"),
                      {S(name), cat, price, pos, barcode}, "MODIFIERID");
    }
    int addLine(int orderId) {
        return Insert(db(),
                      S("insert into MenuItem (orderid, itemid, qty, price) values (?, ?, 1, 3) returning menuitemid"),
                      {orderId, item}, "MENUITEMID");
    }

    void seed() {
        QVERIFY2(copy.ok(), qPrintable(copy.error()));
        QVERIFY(dm.Connect(Db::ParseLocation(copy.path())));
        scope = std::make_unique<ScopedDataModule>(dm);
        const int cat =
            Insert(db(), S("insert into ItemCat (name) values ('Drinks') returning itemcatid"), {}, "ITEMCATID");
        modCat = Insert(db(), S("insert into ModCat (name) values ('Extras') returning modcatid"), {}, "MODCATID");
        otherCat = Insert(db(), S("insert into ModCat (name) values ('Sauces') returning modcatid"), {}, "MODCATID");
        one = modifier(modCat, "Milk", 0.5, 1, S("1"));
        twelve = modifier(modCat, "Cream", 0.7, 2, S("12"));
        ab = modifier(modCat, "Sugar", 0.2, 3, S("Ab"));
        plain = modifier(modCat, "Ice", 0, 4, QVariant());
        foreign = modifier(otherCat, "Ketchup", 0.1, 1, S("F"));
        item = Insert(db(),
                      S("insert into Item (name, code, itemcatid, status, issaleitem, price, modcatid) values "
                        "('Coffee', 'C', ?, 0, '1', 3, ?) returning itemid"),
                      {cat, modCat}, "ITEMID");
        order = Insert(db(),
                       S("insert into SOrder (orderno, ordertype, status, partscount, istaxfree) values (7, 1, 0, 1, "
                         "'0') returning orderid"),
                       {}, "ORDERID");
        otherLine = addLine(order);
        line = addLine(order);
        openOnLine();
    }

    // As the chooser is opened: the order's lines on the line just added, the modifier sets after it.
    void openOnLine() {
        dm.qryOrder.close();
        dm.qryOrder.setParam(S("orderid"), order);
        dm.qryOrder.open();
        QVERIFY(dm.qryOrder.locate(S("menuitemid"), line));
        if (!dm.tblOrderMod.isOpen())
            dm.tblOrderMod.open();
        if (!dm.tblAvMod.isOpen())
            dm.tblAvMod.open();
    }

    // "modifierid:qty@price" of the line's rows, in row order.
    QStringList rows(int lineId) {
        QStringList out;
        QSqlQuery q = Db::Sql::select(
            db(), S("select modifierid, qty, price from MenuMod where menuitemid = ? order by menumodid"), {lineId});
        while (q.next())
            out << QString::number(q.value(0).toInt()) + S(":") + QString::number(q.value(1).toInt()) + S("@") +
                       QString::number(q.value(2).toDouble());
        return out;
    }
    QString row(int modifierId, int qty, double price) {
        return QString::number(modifierId) + S(":") + QString::number(qty) + S("@") + QString::number(price);
    }
};

} // namespace ModSeed
