#pragma once
// What deleting an order asks of stock posting and client accounts: take back the order's stock
// movements, and remove the order's client-account moves with their amount off the client's balance.
// Both run inside the deletion's transaction on its connection and throw (Db::SqlError or
// std::runtime_error) on failure, which stops the deletion. Until stock posting is installed the
// null implementation does nothing: no stock is posted and no account move is made before then.

namespace Db {
class Database;
}

namespace Services {

class IOrderPosting {
public:
    virtual ~IOrderPosting() = default;
    virtual void ReverseOrderInventory(Db::Database& db, int orderId) = 0;
    virtual void DeleteClientAccountMoves(Db::Database& db, int orderId, int moveType) = 0;
};

class NullOrderPosting : public IOrderPosting {
public:
    void ReverseOrderInventory(Db::Database&, int) override {}
    void DeleteClientAccountMoves(Db::Database&, int, int) override {}
};

IOrderPosting& OrderPosting();
// Installs an implementation (not owned); nullptr restores the null one. Returns the previous one.
IOrderPosting* SetOrderPosting(IOrderPosting* posting);

// The clock-in offer made before an item is added (and after the log-on). Null: offers nothing.
class IClockIn {
public:
    virtual ~IClockIn() = default;
    virtual void AskClockIn() = 0;
};

class NullClockIn : public IClockIn {
public:
    void AskClockIn() override {}
};

IClockIn& ClockIn();
IClockIn* SetClockIn(IClockIn* clockIn);

} // namespace Services
