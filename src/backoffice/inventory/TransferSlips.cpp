/*
 * Carries out the slip rules in plain SQL: it creates, reads and stores slip headers, adds,
 * changes and deletes lines, and posts or reverses a slip's stock movements through the stock
 * engine. CloseSlip and DeleteSlip run their steps inside Db::TryInTransaction. Each begins with
 * an update of the slip row, and the count of rows that update touched decides whether to go on.
 * PostTransfer reads the lines, then records two inventory changes per line, one at each location.
 * finish maps the transaction's result and failure text to an Outcome.
 */
#include "backoffice/inventory/TransferSlips.h"

#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/services/StockEngine.h"
#include "core/state/LogOnState.h"

#include <QList>
#include <QSqlQuery>

namespace TransferSlips {

namespace {

// A line is copied out of the query so that the query is finished before the engine starts
// writing.
struct Line {
    int tsitemId;
    int itemId;
    double qty;
};

// True gives Done. False with an empty failure text, as when a body's first update touched no row,
// gives Nothing. False with a text gives Failed, and the text is copied to error when error is not
// null.
Outcome finish(bool ok, const QString& failure, QString* error) {
    if (ok)
        return Outcome::Done;
    if (failure.isEmpty())
        return Outcome::Nothing;
    if (error)
        *error = failure;
    return Outcome::Failed;
}

} // namespace

int NewSlip(Db::Database& db, int stockLocId) {
    // Both dates are today at midnight, and both locations start as the given one.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    return Db::Sql::insertReturning(db,
                                    QStringLiteral("insert into TSlip (sdate,etadate,status,fromstocklocid,"
                                                   "tostocklocid) values (?,?,0,?,?) returning tslipid"),
                                    {today, today, stockLocId, stockLocId}, QStringLiteral("TSLIPID"))
        .toInt();
}

// When there is no such row, the default header comes back, with tslipId 0 and status 0.
SlipHeader ReadSlip(Db::Database& db, int tslipId) {
    SlipHeader h;
    QSqlQuery q = Db::Sql::select(db,
                                  QStringLiteral("select tslipid, status, sdate, etadate, fromstocklocid, "
                                                 "tostocklocid, notes from tslip where tslipid=?"),
                                  {tslipId});
    if (!q.next())
        return h;
    h.tslipId = q.value(0).toInt();
    h.status = q.value(1).toInt();
    h.sdate = q.value(2).toDateTime();
    h.etadate = q.value(3).toDateTime();
    h.fromStockLocId = q.value(4).toInt();
    h.toStockLocId = q.value(5).toInt();
    h.notes = q.value(6).toString();
    return h;
}

// The status=0 condition means a closed slip is left unchanged and no error is raised.
void StoreHeader(Db::Database& db, const SlipHeader& h) {
    Db::Sql::exec(db,
                  QStringLiteral("update tslip set sdate=?, etadate=?, fromstocklocid=?, tostocklocid=?, notes=? "
                                 "where tslipid=? and status=0"),
                  {h.sdate, h.etadate, h.fromStockLocId, h.toStockLocId, h.notes, h.tslipId});
}

double ProposedQty(Db::Database& db, int itemId) {
    const QVariant v = Db::Sql::value(
        db, QStringLiteral("select first 1 qty from TSItem where itemid=? order by tsitemid desc"), {itemId});
    return v.isValid() && !v.isNull() ? v.toDouble() : 1.0;
}

// A missing slip (invalid value) or a status other than 0 returns 0 and inserts nothing.
int AddLine(Db::Database& db, int tslipId, int itemId) {
    const QVariant status = Db::Sql::value(db, QStringLiteral("select status from tslip where tslipid=?"), {tslipId});
    if (!status.isValid() || status.toInt() != 0)
        return 0;
    return Db::Sql::insertReturning(db,
                                    QStringLiteral("insert into TSItem (tslipid,itemid,qty) values (?,?,?) "
                                                   "returning tsitemid"),
                                    {tslipId, itemId, ProposedQty(db, itemId)}, QStringLiteral("TSITEMID"))
        .toInt();
}

void SetLineQty(Db::Database& db, int tsitemId, double qty) {
    Db::Sql::exec(db, QStringLiteral("update tsitem set qty=? where tsitemid=?"), {qty, tsitemId});
}

void DeleteLine(Db::Database& db, int tsitemId) {
    Db::Sql::exec(db, QStringLiteral("delete from tsitem where tsitemid=?"), {tsitemId});
}

// The lines are read in tsitemid order into a list whose query ends with its block, before any
// posting starts.
void PostTransfer(Db::Database& db, Services::IStockEngine& engine, int tslipId, int fromStockLocId, int toStockLocId,
                  bool undo) {
    QList<Line> lines;
    {
        QSqlQuery q = Db::Sql::select(
            db, QStringLiteral("select tsitemid, itemid, qty from TSItem where tslipid=? order by tsitemid"),
            {tslipId});
        while (q.next())
            lines.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble()});
    }
    // With from 2 and to 5, stock goes out of 2 and into 5; with undo it goes out of 5 and into 2.
    const int out = undo ? toStockLocId : fromStockLocId;
    const int in = undo ? fromStockLocId : toStockLocId;
    for (const Line& l : lines) {
        double cost = 0;
        {
            // The source location scope ends with its block, before the destination scope begins.
            POSUtils::StockLocationScope at(out);
            // The value returned by the outgoing change is passed as the cost of the incoming
            // change, so both sides carry the same cost.
            cost = engine.AddInvChange(l.itemId, 17, -l.qty, l.tsitemId, 0, QString(), QDateTime());
        }
        POSUtils::StockLocationScope at(in);
        engine.AddInvChange(l.itemId, 16, l.qty, l.tsitemId, cost, QString(), QDateTime());
    }
}

// The header is stored inside the same transaction. It is written only while the slip is still
// open, and so before the status update.
Outcome CloseSlip(Db::Database& db, Services::IStockEngine& engine, int tslipId, const SlipHeader* header,
                  QString* error) {
    QString failure;
    const bool ok = Db::TryInTransaction(
        db,
        [&]() -> bool {
            if (header)
                StoreHeader(db, *header);
            // Taking the slip from open to closed first locks it: a second Close (here or at another
            // workstation) finds it closed and records nothing.
            if (Db::Sql::exec(db, QStringLiteral("update tslip set status=1 where tslipid=? and status=0"),
                              {tslipId}) == 0)
                return false;
            // The slip is read again after storing, so the posting uses the locations just written
            // rather than the caller's copy.
            const SlipHeader stored = ReadSlip(db, tslipId);
            PostTransfer(db, engine, tslipId, stored.fromStockLocId, stored.toStockLocId, false);
            return true;
        },
        &failure);
    return finish(ok, failure, error);
}

// The no-op update makes a missing slip give Nothing. A closed slip (status 1) is reversed before
// its row is deleted. An open slip is only deleted.
Outcome DeleteSlip(Db::Database& db, Services::IStockEngine& engine, int tslipId, QString* error) {
    QString failure;
    const bool ok = Db::TryInTransaction(
        db,
        [&]() -> bool {
            // Touching the slip first locks it, so two deletions cannot both reverse it.
            if (Db::Sql::exec(db, QStringLiteral("update tslip set status=status where tslipid=?"), {tslipId}) == 0)
                return false;
            const SlipHeader stored = ReadSlip(db, tslipId);
            if (stored.status == 1)
                PostTransfer(db, engine, tslipId, stored.fromStockLocId, stored.toStockLocId, true);
            return Db::Sql::exec(db, QStringLiteral("delete from TSlip where tslipid=?"), {tslipId}) > 0;
        },
        &failure);
    return finish(ok, failure, error);
}

// The inner join leaves out lines whose item row is missing. The left join keeps items that have
// no unit, with unitname null. Rows come in tsitemid order, the order in which they were added.
QString LinesSql() {
    return QStringLiteral("select tsitem.tsitemid, tsitem.tslipid, tsitem.itemid, tsitem.qty, item.name, "
                          "invunit.name as unitname from tsitem inner join item on "
                          "item.itemid=tsitem.itemid left join invunit on invunit.invunitid=item.invunitid "
                          "where tsitem.tslipid=:tslipid order by tsitem.tsitemid");
}

} // namespace TransferSlips
