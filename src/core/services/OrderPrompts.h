#pragma once
// The dialogs the order operations open: quantity, serial number, expiry date, price and note of a line,
// the modifier, hostess and gift-card choosers, and the information and error boxes. The operations
// ask for values here and write the database themselves, so a window only shows and returns.
// The sales windows replace the program's plain default; tests install a fake. Until anything is
// installed the null prompts answer "cancelled" and show nothing.

#include <QDateTime>
#include <QString>
#include <optional>

namespace Services {

class IOrderPrompts {
public:
    virtual ~IOrderPrompts() = default;

    // Quantity of an item about to be added or of a line; nullopt when not confirmed.
    virtual std::optional<double> AskItemQty() = 0;
    // Serial number for an item and stock change type (8 = sale); the window checks the number
    // against the stock (IStockEngine::CheckSerialN) before it closes. nullopt when cancelled.
    virtual std::optional<QString> AskSerialNumber(int itemId, int changeType) = 0;
    // Expiry date for an item and stock change type, checked by IStockEngine::CheckExpDate.
    virtual std::optional<QDateTime> AskExpirationDate(int itemId, int changeType) = 0;
    // A new price for a line showing linePrice (0: empty box); unitPrice is the item's catalogue price
    // (for a weighed barcode scanned into the box). nullopt when cancelled.
    virtual std::optional<double> AskPrice(double linePrice, double unitPrice) = 0;
    // The line's note edited; nullopt when cancelled.
    virtual std::optional<QString> AskNote(const QString& note) = 0;

    // The modifier chooser for one line of the current order, modal. It writes through
    // DBLogic::AddMenuMod / SetMenuModQty / DecMenuModQty.
    virtual void ChooseModifiers(int orderId, int lineId) = 0;
    // The worker chooser in a mode (0 all, 1 waiters, 2 hostesses) with a preselected worker (0 none);
    // the chosen worker id, or nullopt when cancelled.
    virtual std::optional<int> ChooseWorker(int mode, int preselectedWorkerId) = 0;
    // The gift-card chooser for the order; a card chosen there is sold on lineId (the line the card item
    // was just added as, fixed when the chooser opens).
    virtual void ChooseGiftCard(int orderId, int lineId) = 0;

    virtual void Information(const QString& text) = 0;
    virtual void Error(const QString& text) = 0;
};

class NullOrderPrompts : public IOrderPrompts {
public:
    std::optional<double> AskItemQty() override { return std::nullopt; }
    std::optional<QString> AskSerialNumber(int, int) override { return std::nullopt; }
    std::optional<QDateTime> AskExpirationDate(int, int) override { return std::nullopt; }
    std::optional<double> AskPrice(double, double) override { return std::nullopt; }
    std::optional<QString> AskNote(const QString&) override { return std::nullopt; }
    void ChooseModifiers(int, int) override {}
    std::optional<int> ChooseWorker(int, int) override { return std::nullopt; }
    void ChooseGiftCard(int, int) override {}
    void Information(const QString&) override {}
    void Error(const QString&) override {}
};

IOrderPrompts& OrderPrompts();
// Installs prompts (not owned); nullptr restores the null ones. Returns the previous ones.
IOrderPrompts* SetOrderPrompts(IOrderPrompts* prompts);

} // namespace Services
