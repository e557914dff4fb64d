#pragma once
// The order header's commands on the order screen's current order: order type, client type with its
// running number (and a worker's commission on the lines when the client type earns one), tax free,
// waitress, the discount and the price level. Each writes its column of the order at once and
// recalculates, or changes the screen's state that the next header save writes. No widgets: the
// window hands in what its choosers answered.

#include "core/util/ColorRef.h"
#include "sales/totals/OrderTotalsCalc.h"

#include <QString>
#include <functional>
#include <optional>

namespace Db {
class Database;
}
class TOrderScreenLogic;

namespace OrderHeader {

// The face colour of the order-type and client-type choosers.
inline constexpr ColorRef kTypeChooserFace = ColorRef(13544619u);

// Writes the client type and the type's next running number on the order, in one transaction: two
// tills asking at once wait for each other and get different numbers. The number written (also drawn
// for orderId 0, whose update finds no row); 0 when it failed (message shown, nothing written).
int WriteClientType(Db::Database& db, int orderId, int clientTypeId);

// Whether the orders of a client type earn a worker's commission (calccom '1').
bool ClientTypeEarnsCommission(Db::Database& db, int clientTypeId);

// Gives the worker the commission of every line of the order whose item has a commission rate: the
// item's rate and RoundMoney(line price x rate / 100), by the unit price whatever the quantity. Lines of
// items without a rate keep theirs. One transaction; false (message shown, nothing written) when it
// failed.
bool WriteLineCommissions(Db::Database& db, int orderId, int workerId);

// The discount field: a percent discount as its rate x 100 with up to 15 significant digits and " %"
// ("7 %" for 0.07); an amount discount as money text.
QString DiscountText(int discountType, double discountRate, double discountAmount);

} // namespace OrderHeader

class TOrderHeader {
public:
    explicit TOrderHeader(TOrderScreenLogic& logic);

    // The order type (0: the default one, the lowest id) written on the order, then recalculated (the
    // type decides the per-type taxes and tips).
    void SetOrderType(int orderTypeId);
    // The client type with its next running number; for a client type that earns a commission the
    // worker chooseHostess answers (0: none chosen) gets the commission of the lines. False (screen
    // unchanged) when the number could not be written.
    bool SetClientType(int clientTypeId, const std::function<int()>& chooseHostess);
    // The tax-free flag written as answered (set or cleared), then recalculated.
    void SetTaxFree(bool taxFree);
    // The waitress written on the order; an empty screen gets its order row first (makeNewOrder; false
    // stops before anything is written). Recalculated when the waitress's tips rate applies.
    bool SetWaitress(int workerId, const std::function<bool()>& makeNewOrder);

    // The discount command: typed (CanTypeDiscount; askForDiscount answers 0 entered, 1 the list, 2
    // cancelled) or from the list (ShowChooseDiscount). When a discount was given: ShowDiscount and
    // recalculated; it reaches the database with the next header save. True when one was given.
    bool ChooseDiscountCommand(const std::function<int(Totals::DiscountState&)>& askForDiscount,
                               const std::function<std::optional<int>(int)>& discountList);
    // The discount list with the order's discount current; the chosen row taken. False when cancelled.
    bool ChooseDiscount(const std::function<std::optional<int>(int)>& discountList);
    // The OrderDisc row taken as the order's discount; false (nothing changed) when there is no such row.
    bool TakeOrderDisc(int orderDiscId);
    // The discount field's text from the discount state, kept in the logic's DiscountText.
    QString ShowDiscount();

    // A price level chosen (PriceLevelId set): an open order's header is saved at once, so new lines
    // take the level's prices; existing lines keep theirs. False when there was nothing to save.
    bool PriceLevelChange();

private:
    TOrderScreenLogic& m_logic;
};
