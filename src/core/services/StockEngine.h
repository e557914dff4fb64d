#pragma once
// The stock-movement engine as the rest of the program sees it. Until the inventory engine is
// installed the null engine answers "not available" and records nothing.

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace Db { class Database; }

namespace Services {

class IStockEngine {
public:
    virtual ~IStockEngine() = default;
    virtual bool available() const = 0;
    // Records and costs one movement; returns the unit cost stored.
    virtual double AddInvChange(int itemId, int changeType, double qty, int documentLineId, double cost,
                                const QString& serialNo, const QDateTime& expiryDate) = 0;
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
