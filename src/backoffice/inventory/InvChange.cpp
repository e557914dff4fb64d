#include "backoffice/inventory/InvChange.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/state/LogOnState.h"
#include "core/stock/StockBalance.h"
#include "core/text/Tr.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QThread>
#include <cmath>
#include <limits>

namespace Inventory {

namespace {

int g_invMethod = InvMethod::WeightedAverage;
std::function<int()> g_invMethodSource;

// Any stored value but FIFO and LIFO costs as the weighted average.
int effectiveMethod(int method) {
    return method == InvMethod::Fifo || method == InvMethod::Lifo ? method : InvMethod::WeightedAverage;
}

// The zero date-time of stored dates (day 0 = 1899-12-30) means "no expiry date", as an invalid one does.
bool isNoDate(const QDateTime& d) {
    return !d.isValid() || (d.date() == QDate(1899, 12, 30) && d.time() == QTime(0, 0));
}

QVariant nullText() { return QVariant(QMetaType(QMetaType::QString)); }
QVariant nullDateTime() { return QVariant(QMetaType(QMetaType::QDateTime)); }

// QSqlQuery::next() answers false for a failed fetch as well as at the end of the rows. A lock conflict
// on a layer arrives at the fetch, so it must not read as "no more layers".
bool nextRow(QSqlQuery& q) {
    if (q.next())
        return true;
    const QSqlError e = q.lastError();
    if (e.isValid())
        throw Db::SqlError(e.databaseText().isEmpty() ? e.text() : e.databaseText());
    return false;
}

// How long a movement of its own keeps trying while another till holds its layers. With a waiting
// lock the first retry normally succeeds; without one the movement polls.
constexpr qint64 kRetryForMs = 5000;
constexpr unsigned long kRetryPauseMs = 20;

// The open cost layers of an item at a location, oldest first (FIFO) or newest first (LIFO), read through
// XI_INVCHANGE_1 (ITEMID, STOCKLOCID, AVQTY) so that only the item's open layers are visited:
// - AVQTY is a FLOAT, so "avqty > 0" is "avqty >= the smallest positive float"; the inclusive bound lets
//   the index start right after the used-up layers (AVQTY 0) instead of stepping over every one of them;
// - ordering by an expression keeps the optimizer from walking the key index over the whole table: the
//   few open layers are sorted instead.
QString layerSql(const char* columns, int method, bool first, bool lock) {
    return QStringLiteral("select %1%2 from InvChange where itemid=? and stocklocid=? and qty>0 and avqty>=? "
                          "and not cost is null order by invchangeid+0%3%4")
        .arg(first ? QStringLiteral("first 1 ") : QString(), QLatin1String(columns),
             method == InvMethod::Lifo ? QStringLiteral(" desc") : QString(),
             lock ? QStringLiteral(" with lock") : QString());
}

Db::Params layerParams(int itemId, int stockLocId) {
    return {itemId, stockLocId, static_cast<double>(std::numeric_limits<float>::denorm_min())};
}

} // namespace

bool IsLockConflict(const QString& message) {
    return message.contains(QLatin1String("update conflicts with concurrent update"), Qt::CaseInsensitive) ||
           message.contains(QLatin1String("deadlock"), Qt::CaseInsensitive) ||
           message.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive);
}

int CurrentInvMethod() { return g_invMethodSource ? g_invMethodSource() : g_invMethod; }
void SetCurrentInvMethod(int method) { g_invMethod = method; }
void SetInvMethodSource(std::function<int()> source) { g_invMethodSource = std::move(source); }

struct TInvChange::Posting {
    int stockLocId;
    int itemId;
    int changeType;
    double qty;
    int documentLineId;
    double cost;
    QString serialNo;
    QDateTime expiryDate;
};

TInvChange::TInvChange(Db::Database& db) : m_db(db) {}

TInvChange::~TInvChange() = default;

double TInvChange::OnHandQty(int itemId) { return OnHandQtyAt(POSUtils::StockLocationId(), itemId); }
double TInvChange::OnHandValue(int itemId) { return OnHandValueAt(POSUtils::StockLocationId(), itemId); }
bool TInvChange::OnHandExceeds(int itemId, double qty) {
    return OnHandExceedsAt(POSUtils::StockLocationId(), itemId, qty);
}

// Reads the kept balance; a database that keeps none yet (one in the middle of its upgrade) is summed.
Stock::OnHand TInvChange::onHand(int stockLocId, int itemId) {
    return Stock::StockBalanceKept(m_db) ? Stock::ReadOnHand(m_db, itemId, stockLocId)
                                         : Stock::SumOnHand(m_db, itemId, stockLocId);
}

double TInvChange::OnHandQtyAt(int stockLocId, int itemId) { return onHand(stockLocId, itemId).qty; }

double TInvChange::OnHandValueAt(int stockLocId, int itemId) { return onHand(stockLocId, itemId).value; }

bool TInvChange::OnHandExceedsAt(int stockLocId, int itemId, double qty) {
    return OnHandQtyAt(stockLocId, itemId) > qty;
}

double TInvChange::AddInvChange(int itemId, int changeType, double qty, int documentLineId, double cost,
                                const QString& serialNo, const QDateTime& expiryDate) {
    return AddInvChangeAt(POSUtils::StockLocationId(), itemId, changeType, qty, documentLineId, cost, serialNo,
                          expiryDate);
}

double TInvChange::AddInvChangeAt(int stockLocId, int itemId, int changeType, double qty, int documentLineId,
                                  double cost, const QString& serialNo, const QDateTime& expiryDate) {
    // The columns are FLOAT and decimal(18,4): a value they cannot hold would be stored as garbage.
    if (!std::isfinite(static_cast<float>(qty)) || !CostInRange(cost)) {
        throw Db::SqlError(Tr(5240, QStringLiteral("The stock movement of item %1 has an invalid quantity (%2) or "
                                                   "cost (%3); nothing was recorded."))
                               .arg(itemId)
                               .arg(qty)
                               .arg(cost));
    }
    const Posting p{stockLocId, itemId, changeType, qty, documentLineId, cost, serialNo, expiryDate};
    // A movement of its own can start again when another till held its layers; one that joins the
    // caller's transaction cannot, and the caller's whole document fails instead.
    const bool ownTransaction = m_db.transactionDepth() == 0;
    QElapsedTimer trying;
    trying.start();
    for (;;) {
        try {
            Db::Transaction tx(m_db);
            const double stored = post(p);
            QString error;
            if (!tx.commit(&error))
                throw Db::SqlError(error);
            return stored;
        } catch (const Db::SqlError& e) {
            if (!ownTransaction || trying.elapsed() > kRetryForMs || !IsLockConflict(e.message()))
                throw;
        }
        QThread::msleep(kRetryPauseMs);
    }
}

int TInvChange::CostingType(int changeType, double cost) {
    if (cost == 0.0) {
        if (changeType == InvChangeType::StockEntry || changeType == InvChangeType::TransferIn)
            return InvChangeType::CountSurplus;
        if (changeType == InvChangeType::StockRemoval || changeType == InvChangeType::TransferOut)
            return InvChangeType::CountShortage;
    }
    return changeType;
}

double TInvChange::post(const Posting& p) {
    const int method = effectiveMethod(CurrentInvMethod());
    const bool layered = method != InvMethod::WeightedAverage;
    const int t = CostingType(p.changeType, p.cost);
    const QVariant serial = p.serialNo.isEmpty() ? nullText() : QVariant(p.serialNo);
    const QVariant expiry = isNoDate(p.expiryDate) ? nullDateTime() : QVariant(p.expiryDate);
    CostUnits cost = RoundCost(p.cost);

    // A movement that takes from cost layers records each use against its own id, so it is inserted
    // first and costed after. Any other is costed first and inserted with its cost: one statement less
    // per sale, and the figures read are the same (an uncosted row counts nowhere: not in the balance,
    // not as a layer, not as a serial's cost).
    if (!layered || IsIncoming(t) || !p.serialNo.isEmpty()) {
        if (IsIncoming(t)) {
            // A count surplus or a return comes back at what the stock costs now; a receipt keeps its price.
            if (t == InvChangeType::CountSurplus || t == InvChangeType::ReturnedByClient ||
                t == InvChangeType::ModifierReturned) {
                if (!layered || !firstLayerCost(p.stockLocId, p.itemId, method, &cost))
                    cost = averageCost(p.stockLocId, p.itemId, cost);
            }
        } else if (!p.serialNo.isEmpty()) {
            // A serialised unit leaves at the cost it came in with.
            QSqlQuery q = Db::Sql::select(m_db,
                                          QStringLiteral("select first 1 cost from InvChange where itemid=? and "
                                                         "serialn=? order by invchangeid+0 desc"),
                                          {p.itemId, p.serialNo});
            cost = nextRow(q) ? CostUnitsOf(q.value(0)) : averageCost(p.stockLocId, p.itemId, cost);
        } else if (t == InvChangeType::CountShortage || t == InvChangeType::Sold || t == InvChangeType::ModifierSold) {
            cost = averageCost(p.stockLocId, p.itemId, cost);
        }
        Db::Sql::exec(m_db,
                      QStringLiteral("insert into InvChange (stocklocid, itemid, qty, avqty, changetypeid, "
                                     "orderitemid, sdate, serialn, expdate, cost) values (?, ?, ?, ?, ?, ?, ?, ?, "
                                     "?, ?)"),
                      {p.stockLocId, p.itemId, p.qty, p.qty, p.changeType, p.documentLineId,
                       QDateTime::currentDateTime(), serial, expiry, CostText(cost)});
        return CostDouble(cost);
    }

    const int movementId =
        Db::Sql::insertReturning(
            m_db,
            QStringLiteral("insert into InvChange (stocklocid, itemid, qty, avqty, changetypeid, orderitemid, sdate, "
                           "serialn, expdate) values (?, ?, ?, ?, ?, ?, ?, ?, ?) returning invchangeid"),
            {p.stockLocId, p.itemId, p.qty, p.qty, p.changeType, p.documentLineId, QDateTime::currentDateTime(), serial,
             expiry},
            QStringLiteral("INVCHANGEID"))
            .toInt();
    const long double value = consumeLayers(p.stockLocId, p.itemId, method, movementId, p.qty);
    if (t == InvChangeType::CountShortage || t == InvChangeType::Sold || t == InvChangeType::ModifierSold) {
        // The quantity as the FLOAT column holds it; a zero quantity takes nothing and keeps the given
        // cost instead of dividing 0 by 0.
        const double absQty = std::fabs(static_cast<double>(static_cast<float>(p.qty)));
        if (absQty > 0)
            cost = RoundCostQuotient(value, absQty);
    }
    // Reversals and vendor returns use up layers but keep the cost of the document they reverse.
    Db::Sql::exec(m_db, QStringLiteral("update InvChange set cost=? where invchangeid=?"),
                  {CostText(cost), movementId});
    return CostDouble(cost);
}

// On-hand value / on-hand quantity of the costed rows; the current cost when nothing is on hand.
CostUnits TInvChange::averageCost(int stockLocId, int itemId, CostUnits current) {
    const Stock::OnHand h = onHand(stockLocId, itemId);
    if (!(h.qty > 0))
        return current;
    return RoundCost(h.value / h.qty);
}

bool TInvChange::firstLayerCost(int stockLocId, int itemId, int method, CostUnits* cost) {
    QSqlQuery q = Db::Sql::select(m_db, layerSql("cost", method, true, false), layerParams(itemId, stockLocId));
    if (!nextRow(q))
        return false;
    *cost = CostUnitsOf(q.value(0));
    return true;
}

// Takes -qty from the open layers in costing order; returns the value taken in cost units x quantity,
// unrounded. What the layers cannot cover stays uncovered (no InvCover row, no error).
long double TInvChange::consumeLayers(int stockLocId, int itemId, int method, int movementId, double qty) {
    double wanted = -static_cast<double>(static_cast<float>(qty));
    long double value = 0;
    if (!(wanted > 0))
        return value;
    // The layers are locked as they are read, until this movement's transaction ends.
    QSqlQuery layers = Db::Sql::select(m_db, layerSql("invchangeid, avqty, cost", method, false, true),
                                       layerParams(itemId, stockLocId));
    while (wanted > 0 && nextRow(layers)) {
        const int layerId = layers.value(0).toInt();
        double available = layers.value(1).toDouble();
        const CostUnits layerCost = CostUnitsOf(layers.value(2));
        double taken = 0;
        if (available >= wanted) {
            taken = wanted;
            available -= wanted;
            wanted = 0;
        } else {
            taken = available;
            available = 0;
            wanted -= taken;
        }
        value += static_cast<long double>(layerCost) * static_cast<long double>(taken);
        Db::Sql::exec(m_db, QStringLiteral("update InvChange set avqty=? where invchangeid=?"), {available, layerId});
        Db::Sql::exec(m_db, QStringLiteral("insert into InvCover (qty,sinvchangeid,dinvchangeid) values (?,?,?)"),
                      {taken, layerId, movementId});
    }
    return value;
}

QSqlQuery& TInvChange::FindSerialN(int itemId, const QString& serialNo) {
    m_statement = Db::Sql::select(m_db,
                                  QStringLiteral("select * from InvChange where itemid=? and serialn=? "
                                                 "order by invchangeid+0 desc"),
                                  {itemId, serialNo});
    return m_statement;
}

QSqlQuery& TInvChange::OpenExpDateQty(int itemId, const QDateTime& expiryDate) {
    m_statement = Db::Sql::select(
        m_db, QStringLiteral("select sum(qty) as onhandqty from InvChange where itemid=? and expdate=?"),
        {itemId, isNoDate(expiryDate) ? nullDateTime() : QVariant(expiryDate)});
    return m_statement;
}

bool TInvChange::CheckSerialN(int itemId, int changeType, const QString& serialNo) {
    if (IsIncoming(changeType))
        return true;
    QSqlQuery& q = FindSerialN(itemId, serialNo);
    if (!nextRow(q))
        return false;
    return IsIncoming(Db::FieldValue(q, QStringLiteral("CHANGETYPEID")).toInt());
}

bool TInvChange::CheckExpDate(int itemId, int changeType, const QDateTime& expiryDate) {
    if (IsIncoming(changeType))
        return true;
    QSqlQuery& q = OpenExpDateQty(itemId, expiryDate);
    return nextRow(q) && q.value(0).toDouble() > 0;
}

void InstallStockEngine() {
    Services::StockEngineMaker() = [](Db::Database& db) -> std::unique_ptr<Services::IStockEngine> {
        return std::make_unique<TInvChange>(db);
    };
}

} // namespace Inventory
