#pragma once
// The order operations' services as the running program fills them: stock posting and client accounts
// taken back when an order is deleted, and the clock-in offer at the first item.

#include "core/services/OrderPosting.h"

namespace AppServices {

class OrderPostingService : public Services::IOrderPosting {
public:
    void ReverseOrderInventory(Db::Database& db, int orderId) override;
    void DeleteClientAccountMoves(Db::Database& db, int orderId, int moveType) override;
};

class ClockInService : public Services::IClockIn {
public:
    void AskClockIn() override;
};

} // namespace AppServices
