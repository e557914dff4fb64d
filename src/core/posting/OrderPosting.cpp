#include "core/posting/OrderPosting.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/db/driver/FbError.h"
#include "core/orders/PreparedSql.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/services/StockEngine.h"
#include "core/state/LogOnState.h"
#include "core/stock/StockBalance.h"
#include "core/text/Tr.h"
#include "core/worklog/WorkerLog.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QLoggingCategory>
#include <QList>
#include <QMap>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace DBLogic {

namespace {

Q_LOGGING_CATEGORY(lcDueStock, "velmor.stock")

using Services::IStockEngine;

// What one posting call found worth telling once: the recipe items met again on their own path.
struct PostingRun {
    QList<int> cycleItems;
};

bool postingInventoryOn() { return Preferences::Prefs()->UseInventoryModule; }

bool isReturnType(int type) { return type == PostingType::ReturnedByClient || type == PostingType::ModifierReturned; }

void reportCycles(const PostingRun& run) {
    if (run.cycleItems.isEmpty())
        return;
    QStringList ids;
    for (int id : run.cycleItems)
        ids << QString::number(id);
    const QString text = Tr(5900, "A recipe contains itself through its components (item %1). "
                                  "It was posted once and costed 0 where it repeats; please correct the recipe.")
                             .arg(ids.join(QStringLiteral(", ")));
    qWarning().noquote() << text;
    Services::Prompt().error(Tr(5901, "Stock posting"), text);
}

struct ItemFlags {
    bool found = false;
    bool stockItem = false;
    bool returnToStock = false;
};

ItemFlags itemFlags(Db::Database& db, int itemId) {
    ItemFlags f;
    QSqlQuery q =
        Db::Sql::select(db, QStringLiteral("select isstockitem, returntostock from item where itemid=?"), {itemId});
    if (q.next()) {
        f.found = true;
        f.stockItem = DM::GetFlag(q.value(0));
        f.returnToStock = DM::GetFlag(q.value(1));
    }
    return f;
}

struct Component {
    int itemId = 0;
    double qty = 0;
    bool stockItem = false;
    bool returnToStock = false;
};

std::vector<Component> componentsOf(Db::Database& db, int itemId) {
    std::vector<Component> list;
    QSqlQuery q = Db::Sql::select(db,
                                  QStringLiteral("select ic.compitemid, ic.qty, i.isstockitem, i.returntostock "
                                                 "from itemcomp ic inner join item i on i.itemid=ic.compitemid "
                                                 "where ic.itemid=? order by ic.itemcompid+0"),
                                  {itemId});
    while (q.next())
        list.push_back({q.value(0).toInt(), q.value(1).toDouble(), DM::GetFlag(q.value(2)), DM::GetFlag(q.value(3))});
    return list;
}

// Orderings here sort on "key+0": ordering on the bare primary key makes the server walk that whole
// index (every line of every order) instead of sorting the order's few rows.

// The item ids from the posted line's item down to the component being posted.
using ItemPath = std::vector<int>;

// A posting is planned first and its movements made after, in one global order: by stock location,
// then item id. Two tills posting orders that name the same items in different orders then take the
// items' balance rows (and cost layers) in the same order and never wait on each other in a circle.
// The costs written back are worked out from the plan afterwards, in the order the lines give them.
struct Plan {
    struct Move {
        int itemId = 0;
        int lineId = 0;
        int type = 0;
        double qty = 0;
        QString serialNo;
        QDateTime expiryDate;
        double unitCost = 0;
    };
    // The cost of one posted item: a movement's unit cost, or a recipe's components weighted by their
    // quantities (a component without a node costs 0).
    struct Node {
        int move = -1;
        std::vector<std::pair<double, int>> parts;
    };
    std::vector<Move> moves;
    std::vector<Node> nodes;

    int addMove(Move m) {
        moves.push_back(std::move(m));
        nodes.push_back({int(moves.size()) - 1, {}});
        return int(nodes.size()) - 1;
    }

    // Makes the movements by item id (one posting moves stock at one location); the movements of one
    // item keep the order of the lines.
    void execute(IStockEngine& engine) {
        std::vector<int> order(moves.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(),
                         [this](int a, int b) { return moves[a].itemId < moves[b].itemId; });
        for (int i : order) {
            Move& m = moves[i];
            m.unitCost = engine.AddInvChange(m.itemId, m.type, m.qty, m.lineId, 0.0, m.serialNo, m.expiryDate);
        }
    }

    double cost(int node) const {
        if (node < 0)
            return 0.0;
        const Node& n = nodes[node];
        if (n.move >= 0)
            return moves[n.move].unitCost;
        double sum = 0.0;
        for (const auto& [weight, part] : n.parts)
            sum += weight * cost(part);
        return sum;
    }
};

// Plans the movements of qty units of an item under a line; the node of its cost, -1 for none (0).
// known: the item's flags when the caller read them with its line (saves a statement a line).
int planItem(Db::Database& db, Plan& plan, int itemId, int lineId, int type, double qty, const QString& serialNo,
             const QDateTime& expiryDate, ItemPath& path, PostingRun& run, const ItemFlags* known = nullptr) {
    if (std::find(path.begin(), path.end(), itemId) != path.end()) {
        if (!run.cycleItems.contains(itemId))
            run.cycleItems << itemId;
        return -1;
    }
    const int sign = IStockEngine::ChangeSign(type);
    const bool isReturn = isReturnType(type);
    const ItemFlags item = known ? *known : itemFlags(db, itemId);
    if (item.stockItem) {
        if (isReturn && !item.returnToStock)
            return -1;
        return plan.addMove({itemId, lineId, type, sign * qty, serialNo, expiryDate});
    }
    if (!item.found)
        return -1;

    const bool unlimited = Preferences::Prefs()->UnlimitedPropagation;
    std::vector<std::pair<double, int>> parts;
    path.push_back(itemId);
    for (const Component& c : componentsOf(db, itemId)) {
        if (isReturn && !c.returnToStock)
            continue;
        int part = -1;
        if (unlimited)
            part = planItem(db, plan, c.itemId, lineId, type, c.qty * qty, QString(), QDateTime(), path, run);
        else if (c.stockItem)
            part = plan.addMove({c.itemId, lineId, type, c.qty * sign * qty, QString(), QDateTime()});
        parts.emplace_back(c.qty, part);
    }
    path.pop_back();
    plan.nodes.push_back({-1, std::move(parts)});
    return int(plan.nodes.size()) - 1;
}

void postOrder(Db::Database& db, int orderId, IStockEngine& engine, PostingRun& run) {
    const double parts = GetOrderPartsCount(db, orderId);

    struct Line {
        int id = 0;
        int itemId = 0;
        double qty = 0;
        double price = 0;
        QString serialNo;
        QDateTime expiryDate;
        ItemFlags item;
    };
    std::vector<Line> lines;
    {
        QSqlQuery q = Db::Sql::select(db,
                                      QStringLiteral("select mi.menuitemid, mi.itemid, mi.qty, mi.price, mi.serialn, "
                                                     "mi.expdate, i.itemid, i.isstockitem, i.returntostock "
                                                     "from menuitem mi left join item i on i.itemid=mi.itemid "
                                                     "where mi.orderid=? order by mi.menuitemid+0"),
                                      {orderId});
        while (q.next())
            lines.push_back({q.value(0).toInt(),
                             q.value(1).toInt(),
                             q.value(2).toDouble(),
                             Db::DecimalValue(q.value(3)),
                             q.value(4).toString(),
                             q.value(5).toDateTime(),
                             {!q.value(6).isNull(), DM::GetFlag(q.value(7)), DM::GetFlag(q.value(8))}});
    }
    struct ModLine {
        int id = 0;
        int lineId = 0;
        double qty = 0;
        int itemId = 0;
        double modQty = 0;
        ItemFlags item;
    };
    QMap<int, std::vector<ModLine>> modsByLine;
    {
        QSqlQuery q = Db::Sql::select(db,
                                      QStringLiteral("select mm.menumodid, mm.menuitemid, mm.qty, m.itemid, m.qty, "
                                                     "i.itemid, i.isstockitem, i.returntostock "
                                                     "from menumod mm "
                                                     "inner join menuitem mi on mi.menuitemid=mm.menuitemid "
                                                     "inner join modifier m on m.modifierid=mm.modifierid "
                                                     "left join item i on i.itemid=m.itemid "
                                                     "where mi.orderid=? and m.itemid is not null "
                                                     "order by mm.menumodid+0"),
                                      {orderId});
        while (q.next())
            modsByLine[q.value(1).toInt()].push_back(
                {q.value(0).toInt(),
                 q.value(1).toInt(),
                 q.value(2).toDouble(),
                 q.value(3).toInt(),
                 q.value(4).toDouble(),
                 {!q.value(5).isNull(), DM::GetFlag(q.value(6)), DM::GetFlag(q.value(7))}});
    }

    Plan plan;
    struct Costed {
        bool modifier = false;
        int id = 0;
        double factor = 1; // a modifier line's cost is its modifier's quantity times the item's
        int node = -1;
    };
    std::vector<Costed> costed;
    for (const Line& line : lines) {
        const bool refund = line.price < 0;
        const int modType = refund ? PostingType::ModifierReturned : PostingType::ModifierSold;
        for (const ModLine& mod : modsByLine.value(line.id)) {
            const double qty = mod.qty * mod.modQty * line.qty / parts;
            ItemPath path;
            const int node =
                planItem(db, plan, mod.itemId, mod.id, modType, qty, QString(), QDateTime(), path, run, &mod.item);
            costed.push_back({true, mod.id, mod.modQty, node});
        }
        const int lineType = refund ? PostingType::ReturnedByClient : PostingType::Sold;
        ItemPath path;
        const int node = planItem(db, plan, line.itemId, line.id, lineType, line.qty / parts, line.serialNo,
                                  line.expiryDate, path, run, &line.item);
        costed.push_back({false, line.id, 1, node});
    }
    plan.execute(engine);
    for (const Costed& c : costed) {
        if (c.modifier)
            Db::Sql::exec(db, QStringLiteral("update menumod set cost=? where menumodid=?"),
                          {c.factor * plan.cost(c.node), c.id});
        else
            Db::Sql::exec(db, QStringLiteral("update menuitem set cost=? where menuitemid=?"),
                          {plan.cost(c.node), c.id});
    }
}

int reverseTypeOf(int type) {
    switch (type) {
    case PostingType::Sold: return PostingType::SaleReversed;
    case PostingType::ReturnedByClient: return PostingType::ClientReturnReversed;
    case PostingType::ModifierSold: return PostingType::ModifierSaleReversed;
    case PostingType::ModifierReturned: return PostingType::ModifierReturnReversed;
    default: return -1;
    }
}

// Reverses the movements a line (lineTypes: 8 and 4) or a modifier line (9 and 5) caused that are not
// reversed yet. A movement counts as reversed when a reversal of its kind for the same item at the same
// location stands against it; reversals are matched to movements in the order both were made.
// A reversal to make: the movement's own item, quantity, cost and location, under the line's id.
struct Reversal {
    int stockLocId = 0;
    int itemId = 0;
    int type = 0;
    double qty = 0;
    int documentLineId = 0;
    double cost = 0;
    QString serialNo;
    QDateTime expiryDate;
};

void reverseMovementsOf(Db::Database& db, std::vector<Reversal>& out, int documentLineId, bool modifierLine) {
    struct Move {
        int itemId;
        int type;
        double qty;
        double cost;
        QString serialNo;
        QDateTime expiryDate;
        int stockLocId;
    };
    const QString types = modifierLine ? QStringLiteral("2,5,9,12") : QStringLiteral("1,4,8,11");
    std::vector<Move> sales;
    QMap<QString, int> reversed; // "item/kind/location" -> reversals not yet matched
    auto key = [](int item, int saleType, int loc) {
        return QStringLiteral("%1/%2/%3").arg(item).arg(saleType).arg(loc);
    };
    QSqlQuery q = Db::Sql::select(db,
                                  QStringLiteral("select itemid, changetypeid, qty, cost, serialn, expdate, stocklocid "
                                                 "from invchange where orderitemid=? and changetypeid in (") +
                                      types + QStringLiteral(") order by invchangeid+0"),
                                  {documentLineId});
    while (q.next()) {
        const Move m{q.value(0).toInt(),
                     q.value(1).toInt(),
                     q.value(2).toDouble(),
                     Db::DecimalValue(q.value(3)),
                     q.value(4).toString(),
                     q.value(5).toDateTime(),
                     q.value(6).isNull() ? 1 : q.value(6).toInt()};
        if (reverseTypeOf(m.type) >= 0) {
            sales.push_back(m);
        } else {
            // The sale kind this reversal undoes.
            int saleType = PostingType::Sold;
            switch (m.type) {
            case PostingType::ClientReturnReversed: saleType = PostingType::ReturnedByClient; break;
            case PostingType::ModifierSaleReversed: saleType = PostingType::ModifierSold; break;
            case PostingType::ModifierReturnReversed: saleType = PostingType::ModifierReturned; break;
            default: break;
            }
            ++reversed[key(m.itemId, saleType, m.stockLocId)];
        }
    }
    q = QSqlQuery();
    for (const Move& m : sales) {
        int& pending = reversed[key(m.itemId, m.type, m.stockLocId)];
        if (pending > 0) {
            --pending;
            continue;
        }
        const int type = reverseTypeOf(m.type);
        out.push_back({m.stockLocId, m.itemId, type, IStockEngine::ChangeSign(type) * std::fabs(m.qty), documentLineId,
                       m.cost, modifierLine ? QString() : m.serialNo, modifierLine ? QDateTime() : m.expiryDate});
    }
}

void reverseOrder(Db::Database& db, int orderId, IStockEngine& engine) {
    std::vector<int> lines;
    {
        QSqlQuery q = Db::Sql::select(db,
                                      QStringLiteral("select menuitemid from menuitem where orderid=? "
                                                     "order by menuitemid+0"),
                                      {orderId});
        while (q.next())
            lines.push_back(q.value(0).toInt());
    }
    QMap<int, std::vector<int>> modsByLine;
    {
        QSqlQuery q = Db::Sql::select(db,
                                      QStringLiteral("select mm.menumodid, mm.menuitemid from menumod mm "
                                                     "inner join menuitem mi on mi.menuitemid=mm.menuitemid "
                                                     "where mi.orderid=? order by mm.menumodid+0"),
                                      {orderId});
        while (q.next())
            modsByLine[q.value(1).toInt()].push_back(q.value(0).toInt());
    }
    std::vector<Reversal> reversals;
    for (int line : lines) {
        for (int mod : modsByLine.value(line))
            reverseMovementsOf(db, reversals, mod, true);
        reverseMovementsOf(db, reversals, line, false);
    }
    // In the one global order of stock rows, as the posting takes them.
    std::stable_sort(reversals.begin(), reversals.end(), [](const Reversal& a, const Reversal& b) {
        return std::pair(a.stockLocId, a.itemId) < std::pair(b.stockLocId, b.itemId);
    });
    for (const Reversal& r : reversals) {
        POSUtils::StockLocationScope atOrigin(r.stockLocId);
        engine.AddInvChange(r.itemId, r.type, r.qty, r.documentLineId, r.cost, r.serialNo, r.expiryDate);
    }
}

double itemCost(Db::Database& db, int itemId, double qty, ItemPath& path) {
    if (std::find(path.begin(), path.end(), itemId) != path.end())
        return 0.0;
    const ItemFlags item = itemFlags(db, itemId);
    if (!item.found)
        return 0.0;
    double cost = 0.0;
    if (item.stockItem) {
        // The kept balance (core/stock/StockBalance): at the current location, or over all of them.
        const int location = POSUtils::StockLocationId();
        const Stock::OnHand h =
            location == 0 ? Stock::ReadOnHandAllLocations(db, itemId) : Stock::ReadOnHand(db, itemId, location);
        if (h.qty != 0)
            cost = qty * (h.value / h.qty);
        return cost;
    }
    path.push_back(itemId);
    for (const Component& c : componentsOf(db, itemId)) {
        if (c.itemId == itemId)
            continue;
        cost += itemCost(db, c.itemId, c.qty * qty, path);
    }
    path.pop_back();
    return cost;
}

std::unique_ptr<IStockEngine> makeEngine(Db::Database& db) { return Services::StockEngineMaker()(db); }

} // namespace

bool PostOrderInventory(Db::Database& db, int orderId) {
    if (!postingInventoryOn())
        return true;
    std::unique_ptr<IStockEngine> engine = makeEngine(db);
    return PostOrderInventory(db, orderId, *engine);
}

// Two tills posting the same item at once meet on its stock balance row: the later one waits and gets
// an update conflict as soon as the earlier one commits; a till that held the row longer than the lock
// timeout (a long document, a stuck till) ends the wait in the timeout.
bool PostingMetAnotherTill(const Db::SqlError& e) {
    if (Db::IsLockConflictError(e.error()) || e.message().contains(Db::LockTimeoutMessage()))
        return true;
    // The stock engine passes some of the database's messages on without their codes.
    return e.message().contains(QLatin1String("update conflicts with concurrent update"), Qt::CaseInsensitive) ||
           e.message().contains(QLatin1String("deadlock"), Qt::CaseInsensitive) ||
           e.message().contains(QLatin1String("lock conflict"), Qt::CaseInsensitive);
}

namespace {

// Runs one posting transaction, again after it met another till: the first time at once (after a
// conflict the other till has committed, and a new try reads its balance), then after short pauses of
// random length, so that tills that met do not meet again in step. Tries start only within the first few seconds: a wait
// that ran out the whole lock timeout is left to the caller (the close leaves the order due for the
// background re-post; the recovery tries it at its next run) instead of keeping the window waiting
// another timeout. Joined to a caller's transaction, the error goes to the caller, who alone can start
// the whole work again.
template <typename Once> bool WithPostingRetries(Db::Database& db, Once&& once) {
    constexpr qint64 kRetryForMs = 4000;
    const bool ownTransaction = db.transactionDepth() == 0;
    QElapsedTimer trying;
    trying.start();
    for (int attempt = 1;; ++attempt) {
        try {
            return once();
        } catch (const Db::SqlError& e) {
            if (!ownTransaction || trying.elapsed() >= kRetryForMs || !PostingMetAnotherTill(e))
                throw;
            if (attempt > 1)
                QThread::msleep(QRandomGenerator::global()->bounded(5u, 20u * std::min(attempt, 10)));
        }
    }
}

} // namespace

bool PostOrderInventory(Db::Database& db, int orderId, IStockEngine& engine) {
    if (!postingInventoryOn())
        return true;
    return WithPostingRetries(db, [&] {
        PostingRun run;
        Db::Transaction tx(db);
        OrderSql::exec(db, QStringLiteral("delete from stockdue where orderid=?"), {orderId});
        postOrder(db, orderId, engine, run);
        QString error;
        if (!tx.commit(&error))
            throw Db::SqlError(error);
        reportCycles(run);
        return true;
    });
}

void MarkStockDue(Db::Database& db, int orderId, int stockLocId) {
    // A close after a reopen finds the earlier close's marker when that one was never posted. Prepared
    // once per connection, as the close's other statements are.
    OrderSql::exec(db,
                   QStringLiteral("update or insert into stockdue (orderid, stocklocid, duesince, failure, shown) "
                                  "values (?, ?, ?, null, 0) matching (orderid)"),
                   {orderId, stockLocId, QDateTime::currentDateTime()});
}

namespace {

// Another workstation holds the marker (it is posting the order) or has just taken it.
bool markerTakenElsewhere(const Db::SqlError& e) {
    for (qint64 code : Db::FbErrorCodes(e.error())) {
        if (code == isc_update_conflict || code == isc_deadlock || code == isc_lock_conflict ||
            code == isc_lock_timeout)
            return true;
    }
    return false;
}

QString dueText(const char* text) { return QString::fromLatin1(text); }

// One try at a due order: takes its marker and posts it in one transaction; false when another
// workstation has it.
bool PostDueOnce(Db::Database& db, int orderId, IStockEngine& engine) {
    PostingRun run;
    {
        Db::Transaction tx(db);
        // The delete locks the marker until this transaction ends: a second workstation taking the same
        // order waits here and then finds it gone (or taken again when this posting rolled back).
        QVariant stockLocId;
        try {
            const QVariantList taken = OrderSql::row(
                db, dueText("delete from stockdue where orderid=? returning orderid, stocklocid"), {orderId});
            if (taken.size() < 2 || taken[0].isNull())
                return false;
            stockLocId = taken[1];
        } catch (const Db::SqlError& e) {
            // Deleted meanwhile by a workstation whose posting committed ("cannot update erased record").
            if (markerTakenElsewhere(e) ||
                !Db::Sql::value(db, dueText("select 1 from stockdue where orderid=?"), {orderId}).isValid())
                return false;
            throw;
        }
        POSUtils::StockLocationScope at(stockLocId.isNull() ? POSUtils::StockLocationId() : stockLocId.toInt());
        postOrder(db, orderId, engine, run);
        QString error;
        if (!tx.commit(&error))
            throw Db::SqlError(error);
    }
    reportCycles(run);
    return true;
}

} // namespace

bool PostDueOrderInventory(Db::Database& db, int orderId) {
    std::unique_ptr<IStockEngine> engine = makeEngine(db);
    return PostDueOrderInventory(db, orderId, *engine);
}

bool PostDueOrderInventory(Db::Database& db, int orderId, IStockEngine& engine) {
    if (!engine.available())
        return false;
    return WithPostingRetries(db, [&] { return PostDueOnce(db, orderId, engine); });
}

QList<int> DueStockOrders(Db::Database& db) {
    QList<int> ids;
    QSqlQuery q = Db::Sql::select(db, dueText("select orderid from stockdue order by duesince, orderid"));
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

DueStockRun PostDueStock(Db::Database& db) {
    std::unique_ptr<IStockEngine> engine = makeEngine(db);
    return PostDueStock(db, *engine);
}

DueStockRun PostDueStock(Db::Database& db, IStockEngine& engine) {
    DueStockRun result;
    if (!engine.available()) {
        result.engineMissing = true;
        return result;
    }
    struct Due {
        int orderId;
        int orderNo;
        int status; // -1: the order is gone
    };
    std::vector<Due> due;
    try {
        QSqlQuery q = Db::Sql::select(db, dueText("select d.orderid, o.orderno, coalesce(o.status, -1) from stockdue d "
                                                  "left join sorder o on o.orderid=d.orderid "
                                                  "order by d.duesince, d.orderid"));
        while (q.next())
            due.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
    } catch (const Db::SqlError& e) {
        result.failed.append({0, 0, e.message()});
        qCWarning(lcDueStock).noquote() << dueText("The orders whose stock is due could not be read: ") + e.message();
        return result;
    }
    for (const Due& d : due) {
        try {
            if (d.status < 0) {
                // Deleted after its close: there is nothing left to post.
                Db::Sql::exec(db,
                              dueText("delete from stockdue where orderid=? and not exists "
                                      "(select 1 from sorder where orderid=?)"),
                              {d.orderId, d.orderId});
                continue;
            }
            if (d.status == 0)
                continue; // reopened: its next close posts it
            if (PostDueOrderInventory(db, d.orderId, engine))
                ++result.posted;
        } catch (const Db::SqlError& e) {
            result.failed.append({d.orderId, d.orderNo, e.message()});
            RecordDueStockFailure(db, d.orderId, d.orderNo, e.message());
        } catch (const std::exception& e) {
            result.failed.append({d.orderId, d.orderNo, QString::fromLocal8Bit(e.what())});
            RecordDueStockFailure(db, d.orderId, d.orderNo, result.failed.last().error);
        }
    }
    return result;
}

void RecordDueStockFailure(Db::Database& db, int orderId, int orderNo, const QString& error) {
    const QString line =
        dueText("Stock of closed order # %1 (id %2) was not posted: %3").arg(orderNo).arg(orderId).arg(error);
    qCWarning(lcDueStock).noquote() << line;
    try {
        Db::Sql::exec(db, dueText("update stockdue set failure=?, shown=0 where orderid=?"),
                      {error.left(1000), orderId});
    } catch (const Db::SqlError& e) {
        qCWarning(lcDueStock).noquote() << dueText("The failure could not be stored with the order: ") + e.message();
    }
    try {
        // Without a worker logged on (the command-line tool) the row goes under the first worker.
        Db::Sql::exec(
            db,
            dueText("insert into WorkerLog (eventtype, sdate, msg, workerid, workstationid) "
                    "select cast(? as integer), cast(? as timestamp), cast(? as varchar(255)), "
                    "coalesce((select workerid from worker where workerid=?), (select min(workerid) from worker)), "
                    "cast(? as integer) from rdb$database"),
            {int(WorkerLog::kClosedOrder), QDateTime::currentDateTime(), line.left(WorkerLog::kMaxMessageLength),
             POSUtils::CurrentWorkerId(), POSUtils::WorkstationId()});
    } catch (const Db::SqlError& e) {
        qCWarning(lcDueStock).noquote() << dueText("The failure could not be written to the worker log: ") +
                                               e.message();
    }
}

void ShowDueStockFailures(Db::Database& db) {
    if (!POSUtils::LogOn().IsAdmin)
        return;
    try {
        QList<int> ids;
        QStringList numbers;
        QSqlQuery q = Db::Sql::select(db, dueText("select d.orderid, o.orderno from stockdue d "
                                                  "left join sorder o on o.orderid=d.orderid "
                                                  "where d.failure is not null and d.shown=0 order by o.orderno"));
        while (q.next()) {
            ids << q.value(0).toInt();
            numbers << QString::number(q.value(1).toInt());
        }
        q = QSqlQuery();
        if (ids.isEmpty())
            return;
        Db::Transaction tx(db);
        for (int id : ids)
            Db::Sql::exec(db, dueText("update stockdue set shown=1 where orderid=?"), {id});
        tx.commit();
        Services::Prompt().error(
            Tr(5901, "Stock posting"),
            Tr(7201, "The stock of these closed orders could not be posted: %1. They stay due and are posted again "
                     "at the next log-on and before the end of day; the reason is in the worker log.")
                .arg(numbers.join(QStringLiteral(", "))));
    } catch (const Db::SqlError& e) {
        qCWarning(lcDueStock).noquote() << dueText("The stock failures could not be read: ") + e.message();
    }
}

void RecoverDueStock(Db::Database& db) {
    PostDueStock(db);
    ShowDueStockFailures(db);
}

bool ReverseOrderInventory(Db::Database& db, int orderId) {
    if (!postingInventoryOn())
        return true;
    std::unique_ptr<IStockEngine> engine = makeEngine(db);
    return ReverseOrderInventory(db, orderId, *engine);
}

bool ReverseOrderInventory(Db::Database& db, int orderId, IStockEngine& engine) {
    if (!postingInventoryOn())
        return true;
    Db::Transaction tx(db);
    reverseOrder(db, orderId, engine);
    return tx.commit();
}

bool PostItemStock(Db::Database& db, IStockEngine& engine, int itemId, int lineId, int changeType, double qty,
                   double& unitCost, const QString& serialNo, const QDateTime& expiryDate) {
    PostingRun run;
    ItemPath path;
    {
        Db::Transaction tx(db);
        Plan plan;
        const int node = planItem(db, plan, itemId, lineId, changeType, qty, serialNo, expiryDate, path, run);
        plan.execute(engine);
        unitCost = plan.cost(node);
        tx.commit();
    }
    reportCycles(run);
    return true;
}

bool CalcItemCost(Db::Database& db, int itemId, double& cost, double qty) {
    ItemPath path;
    cost = itemCost(db, itemId, qty, path);
    return true;
}

int GetOrderPartsCount(Db::Database& db, int orderId) {
    const QVariant v = Db::Sql::value(db, QStringLiteral("select partscount from sorder where orderid=?"), {orderId});
    const int parts = v.isNull() ? 0 : v.toInt();
    return parts < 1 ? 1 : parts;
}

} // namespace DBLogic
