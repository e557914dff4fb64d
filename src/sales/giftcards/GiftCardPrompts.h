#pragma once
// The order prompts with the real gift-card chooser: adding a gift-card item opens the Gift Cards page
// in choose mode for the line just added. Every other prompt goes to the prompts it wraps.
//
//   PlainOrderPrompts orderPrompts;
//   GiftCards::GiftCardOrderPrompts giftCardPrompts(orderPrompts);
//   Services::SetOrderPrompts(&giftCardPrompts);

#include "core/services/OrderPrompts.h"

namespace GiftCards {

class GiftCardOrderPrompts : public Services::IOrderPrompts {
public:
    explicit GiftCardOrderPrompts(Services::IOrderPrompts& inner) : m_inner(inner) {}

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
    void ChooseModifiers(int orderId, int lineId) override { m_inner.ChooseModifiers(orderId, lineId); }
    std::optional<int> ChooseWorker(int mode, int preselectedWorkerId) override {
        return m_inner.ChooseWorker(mode, preselectedWorkerId);
    }
    // The page, not a modal window: the card chosen there later is sold on lineId.
    void ChooseGiftCard(int orderId, int lineId) override;
    void Information(const QString& text) override { m_inner.Information(text); }
    void Error(const QString& text) override { m_inner.Error(text); }

private:
    Services::IOrderPrompts& m_inner;
};

} // namespace GiftCards
