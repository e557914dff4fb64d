#pragma once
// The order prompts of the line dialogs: quantity, serial number, expiry date, price and note are asked
// by the sales windows of this folder; the choosers and message boxes are the inner prompts'.
// Wired at start-up inside the modifier, worker and gift-card wrappers:
//   PlainOrderPrompts orderPrompts;
//   LineDialogs::LineOrderPrompts linePrompts(orderPrompts);
//   ChooseMod::ModifierOrderPrompts modifierPrompts(linePrompts);

#include "core/services/OrderPrompts.h"

namespace LineDialogs {

class LineOrderPrompts : public Services::IOrderPrompts {
public:
    explicit LineOrderPrompts(Services::IOrderPrompts& inner) : m_inner(inner) {}

    std::optional<double> AskItemQty() override;
    std::optional<QString> AskSerialNumber(int itemId, int changeType) override;
    std::optional<QDateTime> AskExpirationDate(int itemId, int changeType) override;
    std::optional<double> AskPrice(double linePrice, double unitPrice) override;
    std::optional<QString> AskNote(const QString& note) override;

    void ChooseModifiers(int orderId, int lineId) override { m_inner.ChooseModifiers(orderId, lineId); }
    std::optional<int> ChooseWorker(int mode, int preselectedWorkerId) override {
        return m_inner.ChooseWorker(mode, preselectedWorkerId);
    }
    void ChooseGiftCard(int orderId, int lineId) override { m_inner.ChooseGiftCard(orderId, lineId); }
    void Information(const QString& text) override { m_inner.Information(text); }
    void Error(const QString& text) override { m_inner.Error(text); }

private:
    Services::IOrderPrompts& m_inner;
};

} // namespace LineDialogs
