/*
 * Forwards the order services to DBLogic: a posting step that returns false becomes a
 * std::runtime_error with a translated message, and the clock-in offer uses the data module's
 * connection.
 */
#include "app/OrderServices.h"

#include "core/accounts/ClientAccounts.h"
#include "core/data/DataModule.h"
#include "core/posting/OrderPosting.h"
#include "core/shifts/ShiftQuestions.h"
#include "core/text/Tr.h"

#include <stdexcept>

namespace AppServices {

void OrderPostingService::ReverseOrderInventory(Db::Database& db, int orderId) {
    // The deletion stops when the stock could not be taken back.
    if (!DBLogic::ReverseOrderInventory(db, orderId))
        throw std::runtime_error(Tr(6070, "The stock of the order could not be taken back.").toStdString());
}

void OrderPostingService::DeleteClientAccountMoves(Db::Database& db, int orderId, int moveType) {
    // A false return throws, so the deletion stops here as it does for the stock.
    if (!DBLogic::DeleteClientAccountMoves(db, orderId, moveType))
        throw std::runtime_error(
            Tr(6071, "The client account moves of the order could not be taken back.").toStdString());
}

void ClockInService::AskClockIn() { DBLogic::AskClockIn(frmDM().co()); }

} // namespace AppServices
