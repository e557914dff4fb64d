#pragma once
// The order prompts with the real modifier chooser: DBLogic::ShowChooseModifiers ends here and shows
// TfrmChooseMod for the line. Every other prompt goes to the prompts it wraps.
//
//   PlainOrderPrompts orderPrompts;
//   ChooseMod::ModifierOrderPrompts modifierPrompts(orderPrompts);
//   GiftCards::GiftCardOrderPrompts giftCardPrompts(modifierPrompts);
//   modifierPrompts.SetScanner([&] { return &devices.POSScanner(); });

#include "core/services/OrderPrompts.h"

#include <functional>

namespace Services {
class IPOSScanner;
}

namespace ChooseMod {

class ModifierOrderPrompts : public Services::IOrderPrompts {
public:
    explicit ModifierOrderPrompts(Services::IOrderPrompts& inner) : m_inner(inner) {}

    // The scanner the chooser takes over while shown (null or unset: none).
    void SetScanner(std::function<Services::IPOSScanner*()> scanner) { m_scanner = std::move(scanner); }

    std::optional<double> AskItemQty() override { return m_inner.AskItemQty(); }
    std::optional<QString> AskSerialNumber(int itemId, int changeType) override {
        return m_inner.AskSerialNumber(itemId, changeType);
    }
    std::optional<QDateTime> AskExpirationDate(int itemId, int changeType) override {
        return m_inner.AskExpirationDate(itemId, changeType);
    }
    std::optional<double> AskPrice(double linePrice, double unitPrice) override {
        return m_inner.AskPrice(linePrice, unitPrice);
    }
    std::optional<QString> AskNote(const QString& note) override { return m_inner.AskNote(note); }
    void ChooseModifiers(int orderId, int lineId) override;
    std::optional<int> ChooseWorker(int mode, int preselectedWorkerId) override {
        return m_inner.ChooseWorker(mode, preselectedWorkerId);
    }
    void ChooseGiftCard(int orderId, int lineId) override { m_inner.ChooseGiftCard(orderId, lineId); }
    void Information(const QString& text) override { m_inner.Information(text); }
    void Error(const QString& text) override { m_inner.Error(text); }

private:
    Services::IOrderPrompts& m_inner;
    std::function<Services::IPOSScanner*()> m_scanner;
};

} // namespace ChooseMod
