#pragma once
// The stock-movement engine as the rest of the program sees it. Until the inventory engine is
// installed the null engine answers "not available" and records nothing.
// Every operation works at the workstation's current stock location (POSUtils::StockLocationId);
// a caller that moves stock elsewhere holds a POSUtils::StockLocationScope for the call.

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace Db {
class Database;
}

namespace Services {

class IStockEngine {
public:
    virtual ~IStockEngine() = default;
    virtual bool available() const = 0;
    // Records and costs one movement; returns the unit cost stored.
    virtual double AddInvChange(int itemId, int changeType, double qty, int documentLineId, double cost,
                                const QString& serialNo, const QDateTime& expiryDate) = 0;

    // Costed on-hand quantity and value of an item at the current stock location (0 without rows).
    virtual double OnHandQty(int itemId) { return 0.0; }
    virtual double OnHandValue(int itemId) { return 0.0; }
    // OnHandQty strictly greater than qty.
    virtual bool OnHandExceeds(int itemId, double qty) { return OnHandQty(itemId) > qty; }
    // The serial-number and expiry-date checks of the order screen and vendor documents: true at once
    // for a movement that adds stock; otherwise whether stock with that number or date exists.
    virtual bool CheckSerialN(int itemId, int changeType, const QString& serialNo) { return IsIncoming(changeType); }
    virtual bool CheckExpDate(int itemId, int changeType, const QDateTime& expiryDate) {
        return IsIncoming(changeType);
    }

    // Kinds of movement that add stock: 0 to 6, 14 and 16; every other kind removes it.
    static bool IsIncoming(int changeType) {
        return (changeType >= 0 && changeType <= 6) || changeType == 14 || changeType == 16;
    }
    // +1 for a kind that adds stock, -1 for one that removes it (callers sign absolute quantities).
    static int ChangeSign(int changeType) { return IsIncoming(changeType) ? 1 : -1; }
};

class NullStockEngine : public IStockEngine {
public:
    bool available() const override { return false; }
    double AddInvChange(int, int, double, int, double, const QString&, const QDateTime&) override { return 0.0; }
};

// Makes an engine on a given connection (the upgrade makes its own for one step).
using StockEngineFactory = std::function<std::unique_ptr<IStockEngine>(Db::Database&)>;

StockEngineFactory& StockEngineMaker();

} // namespace Services
