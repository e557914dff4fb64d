/*
 * Builds a stay's folio lines from one select that left-joins each account move with its room
 * charge and room (type 2) or its order (any type but 1 and 2). The select serves three ways:
 * ReadFolioLines runs it with a positional parameter, SetUpAccountLines gives it to a data set
 * whose calc hook fills derived columns row by row, and LineOf reads the data set's current row.
 * All three map a row through lineFrom, which only needs a name-to-value reader. ReadOrderItems
 * reads a sale's items with its own query.
 */
#include "core/accounts/FolioLines.h"

#include "core/accounts/ClientAccounts.h"
#include "core/data/FieldRules.h"
#include "core/db/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace Folio {

namespace {

// Used twice: as the suffix of the joined columns (rc_tax1, so_tax3) and as the names of the data
// set's calculated fields tax1 .. tax6.
const QString kTax = QStringLiteral("tax%1");

// The moves of a stay joined with what each kind shows; a charge or order deleted since leaves its
// columns null.
const QString kSql = QStringLiteral(
    "select ClientAccount.clientaccountid, ClientAccount.sdate, ClientAccount.clientid, ClientAccount.amount, "
    "ClientAccount.movetypeid, ClientAccount.moveorderid, ClientAccount.stayid, "
    "Room.code as rc_roomcode, RoomCharge.fromdate as rc_fromdate, RoomCharge.todate as rc_todate, "
    "RoomCharge.tax1 as rc_tax1, RoomCharge.tax2 as rc_tax2, RoomCharge.tax3 as rc_tax3, "
    "RoomCharge.tax4 as rc_tax4, RoomCharge.tax5 as rc_tax5, RoomCharge.tax6 as rc_tax6, "
    "SOrder.tax as so_tax1, SOrder.tax2 as so_tax2, SOrder.tax3 as so_tax3, SOrder.tax4 as so_tax4, "
    "SOrder.tax5 as so_tax5, SOrder.tax6 as so_tax6 "
    "from ClientAccount "
    "left join RoomCharge on ClientAccount.movetypeid=2 and RoomCharge.roomchargeid=ClientAccount.moveorderid "
    "left join Room on Room.roomid=RoomCharge.roomid "
    "left join SOrder on ClientAccount.movetypeid<>1 and ClientAccount.movetypeid<>2 "
    "and SOrder.orderid=ClientAccount.moveorderid "
    "where ClientAccount.stayid=:stayid order by ClientAccount.sdate, ClientAccount.clientaccountid");

// Fills a line from a row read by name (the data set and the plain query alike).
template <typename Reader> FolioLine lineFrom(const Reader& value) {
    FolioLine line;
    line.moveId = value(QStringLiteral("clientaccountid")).toInt();
    line.date = value(QStringLiteral("sdate")).toDateTime();
    line.clientId = value(QStringLiteral("clientid")).toInt();
    line.amount = Db::DecimalValue(value(QStringLiteral("amount")));
    line.moveType = value(QStringLiteral("movetypeid")).toInt();
    line.moveOrderId = value(QStringLiteral("moveorderid")).toInt();
    // Set before the deposit return, so deposits and withdrawals get a name too.
    line.description = DM::MoveTypeName(line.moveType, line.amount);
    // A deposit line keeps hasTaxes false, zero taxes, no room and no order id.
    if (line.moveType == DBLogic::AccountMoveType::Deposit)
        return line;
    line.hasTaxes = true;
    // The joins exclude each other: for type 2 the so_ columns are null, for other types the rc_
    // ones. A room charge reads rc_tax1 .. rc_tax6, a sale so_tax1 .. so_tax6.
    const QString prefix =
        line.moveType == DBLogic::AccountMoveType::RoomCharge ? QStringLiteral("rc_") : QStringLiteral("so_");
    for (int n = 0; n < 6; ++n)
        line.tax[n] = Db::DecimalValue(value(prefix + kTax.arg(n + 1)));
    if (line.moveType == DBLogic::AccountMoveType::RoomCharge) {
        line.roomCode = value(QStringLiteral("rc_roomcode")).toString();
        line.fromDate = value(QStringLiteral("rc_fromdate"));
        line.toDate = value(QStringLiteral("rc_todate"));
    } else {
        // Only sales get an order id; room charges leave orderId an invalid QVariant.
        line.orderId = line.moveOrderId;
    }
    return line;
}

} // namespace

QString FolioLinesSql() { return kSql; }

std::vector<FolioLine> ReadFolioLines(Db::Database& db, int stayId) {
    QString sql = kSql;
    // The named parameter becomes "?" because the query is bound by position here; kSql holds
    // ":stayid" exactly once.
    sql.replace(QStringLiteral(":stayid"), QStringLiteral("?"));
    QSqlQuery q = Db::Sql::select(db, sql, {stayId});
    std::vector<FolioLine> lines;
    // The record is taken once; each name is looked up per row, and a name not in the result reads
    // as an empty QVariant.
    const QSqlRecord record = q.record();
    while (q.next())
        lines.push_back(lineFrom([&](const QString& name) {
            const int i = record.indexOf(name);
            return i < 0 ? QVariant() : Db::FieldValue(q, i);
        }));
    return lines;
}

std::vector<FolioItem> ReadOrderItems(Db::Database& db, int orderId) {
    // The inner join leaves out menu items whose item row is gone; menuitemid gives the order the
    // items were rung in.
    QSqlQuery q = Db::Sql::select(db,
                                  QStringLiteral("select item.name, menuitem.qty, menuitem.price from menuitem "
                                                 "inner join item on menuitem.itemid=item.itemid "
                                                 "where menuitem.orderid=? order by menuitem.menuitemid"),
                                  {orderId});
    std::vector<FolioItem> items;
    while (q.next())
        items.push_back(
            {Db::FieldValue(q, 0).toString(), Db::FieldValue(q, 1).toDouble(), Db::DecimalValue(Db::FieldValue(q, 2))});
    return items;
}

Db::HookLink SetUpAccountLines(Db::DataSet& ds) {
    // The data set keeps the named :stayid form of the select.
    ds.setSql(kSql);
    ds.setReadOnly(true);
    // Calculated fields are declared here so the calc hook below can set them; their names match
    // those listed in the header.
    ds.addCalculatedField(QStringLiteral("movetypename"), QMetaType::fromType<QString>(), 50);
    for (int n = 1; n <= 6; ++n)
        ds.addCalculatedField(kTax.arg(n), QMetaType::fromType<double>());
    ds.addCalculatedField(QStringLiteral("roomcode"), QMetaType::fromType<QString>(), 50);
    ds.addCalculatedField(QStringLiteral("fromdate"), QMetaType::fromType<QDateTime>());
    ds.addCalculatedField(QStringLiteral("todate"), QMetaType::fromType<QDateTime>());
    ds.addCalculatedField(QStringLiteral("orderid"), QMetaType::fromType<int>());
    Db::DataSetHooks hooks;
    // Reusing lineFrom keeps the data set's columns the same as ReadFolioLines' lines.
    hooks.calcFields = [](Db::RowRef row) {
        const FolioLine line = lineFrom([&](const QString& name) { return row.value(name); });
        row.setValue(QStringLiteral("movetypename"), line.description);
        for (int n = 0; n < 6; ++n)
            row.setValue(kTax.arg(n + 1), line.hasTaxes ? QVariant(line.tax[n]) : QVariant());
        row.setValue(QStringLiteral("roomcode"), line.roomCode);
        row.setValue(QStringLiteral("fromdate"), line.fromDate);
        row.setValue(QStringLiteral("todate"), line.toDate);
        row.setValue(QStringLiteral("orderid"), line.orderId);
    };
    // The returned link is the caller's to keep.
    return ds.attachHooks(hooks, Db::HookLayer::Rule);
}

FolioLine LineOf(const Db::DataSet& ds) {
    return lineFrom([&](const QString& name) { return ds.value(name); });
}

} // namespace Folio
