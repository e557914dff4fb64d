#pragma once
// The stock-movement engine. All stock is the sum of INVCHANGE rows (one per movement of one item at
// one stock location, signed quantity, unit cost); this class records those rows and costs them by
// weighted average, FIFO or LIFO. Under FIFO and LIFO every costed incoming row is a cost layer whose
// unused quantity is its AVQTY; an outgoing movement lowers the layers it uses and records each use in
// INVCOVER. On-hand quantity and value (and so the average cost) are read from the balance the
// database keeps per item and location (Stock::ReadOnHand), never summed over the movements.
//
// One movement is one unit of work: it runs in a transaction scope of its own, or joins the caller's
// (an order close, a vendor document, a count), so that a failure leaves nothing of it behind. The
// layers a movement consumes are locked in that transaction, so two tills selling the same item cannot
// both take the same quantity.

#include "backoffice/inventory/CostMath.h"
#include "core/services/StockEngine.h"
#include "core/stock/StockBalance.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <functional>

namespace Db {
class Database;
}

namespace Inventory {

// INVCHANGE.CHANGETYPEID.
namespace InvChangeType {
inline constexpr int CountSurplus = 0;
inline constexpr int SaleReversed = 1;
inline constexpr int ModifierSaleReversed = 2;
inline constexpr int ReceivedFromVendor = 3;
inline constexpr int ReturnedByClient = 4;
inline constexpr int ModifierReturned = 5;
inline constexpr int VendorReturnReversed = 6;
inline constexpr int CountShortage = 7;
inline constexpr int Sold = 8;
inline constexpr int ModifierSold = 9;
inline constexpr int ReceiptReversed = 10;
inline constexpr int ClientReturnReversed = 11;
inline constexpr int ModifierReturnReversed = 12;
inline constexpr int ReturnedToVendor = 13;
inline constexpr int StockEntry = 14;
inline constexpr int StockRemoval = 15;
inline constexpr int TransferIn = 16;
inline constexpr int TransferOut = 17;
} // namespace InvChangeType

// The costing method, preference InvMethod: 0 weighted average, 1 FIFO, 2 LIFO.
namespace InvMethod {
inline constexpr int WeightedAverage = 0;
inline constexpr int Fifo = 1;
inline constexpr int Lifo = 2;
} // namespace InvMethod

// The method in force, as the preferences hold it (any value but 1 and 2 costs as the average).
// Until the preferences are wired in it is a plain value, 0 by default.
int CurrentInvMethod();
void SetCurrentInvMethod(int method);
// Lets the preferences answer instead of the plain value (nullptr goes back to the plain value).
void SetInvMethodSource(std::function<int()> source);

class TInvChange final : public Services::IStockEngine {
public:
    explicit TInvChange(Db::Database& db);
    ~TInvChange() override;
    TInvChange(const TInvChange&) = delete;
    TInvChange& operator=(const TInvChange&) = delete;

    bool available() const override { return true; }

    // At the current stock location (POSUtils::StockLocationId) ...
    double OnHandQty(int itemId) override;
    double OnHandValue(int itemId) override;
    bool OnHandExceeds(int itemId, double qty) override;
    double AddInvChange(int itemId, int changeType, double qty, int documentLineId, double cost,
                        const QString& serialNo, const QDateTime& expiryDate) override;
    // ... or at an explicit one.
    double OnHandQtyAt(int stockLocId, int itemId);
    double OnHandValueAt(int stockLocId, int itemId);
    bool OnHandExceedsAt(int stockLocId, int itemId, double qty);
    // Records one movement (qty signed: positive adds stock) and returns the unit cost stored, exactly.
    // An empty serial number and an invalid expiry date (or the zero date 1899-12-30 00:00) are stored
    // as null. A database error is raised as Db::SqlError; nothing of the movement remains.
    double AddInvChangeAt(int stockLocId, int itemId, int changeType, double qty, int documentLineId, double cost,
                          const QString& serialNo, const QDateTime& expiryDate);

    // The item's movements with this serial number over all stock locations, newest first; the rows
    // stay readable in the returned query until the next FindSerialN or OpenExpDateQty.
    QSqlQuery& FindSerialN(int itemId, const QString& serialNo);
    // One row, ONHANDQTY: the quantity of the item with exactly this expiry date-time over all stock
    // locations, costed or not (null without rows). Readable like FindSerialN's rows.
    QSqlQuery& OpenExpDateQty(int itemId, const QDateTime& expiryDate);
    bool CheckSerialN(int itemId, int changeType, const QString& serialNo) override;
    bool CheckExpDate(int itemId, int changeType, const QDateTime& expiryDate) override;

    // The type a movement is costed as: a stock entry or transfer in without a cost is costed like a
    // count surplus, a stock removal or transfer out without a cost like a count shortage.
    static int CostingType(int changeType, double cost);

private:
    struct Posting;
    double post(const Posting& p);
    Stock::OnHand onHand(int stockLocId, int itemId);
    CostUnits averageCost(int stockLocId, int itemId, CostUnits current);
    bool firstLayerCost(int stockLocId, int itemId, int method, CostUnits* cost);
    long double consumeLayers(int stockLocId, int itemId, int method, int movementId, double qty);

    Db::Database& m_db;
    QSqlQuery m_statement; // holds the rows of FindSerialN and OpenExpDateQty for the caller
};

// Whether a database error means another till held stock layers this work needed (a waiting lock that
// ended in an update conflict, a deadlock, a lock refused). A movement of its own retries by itself; a
// caller whose document transaction failed so may run the whole document again.
bool IsLockConflict(const QString& message);

// Makes Services::StockEngineMaker() build a TInvChange on the given connection. The program calls it
// at start-up, before the log-on may upgrade a database.
void InstallStockEngine();

} // namespace Inventory
