#pragma once
// The program's default order prompts: plain Qt input and message boxes carrying the texts of the
// line dialogs and choosers, until the sales windows replace them one by one.

#include "core/services/MultiChoice.h"
#include "core/services/OrderPrompts.h"

class QWidget;

class PlainOrderPrompts : public Services::IOrderPrompts {
public:
    explicit PlainOrderPrompts(QWidget* parent = nullptr) : m_parent(parent) {}

    std::optional<double> AskItemQty() override;
    std::optional<QString> AskSerialNumber(int itemId, int changeType) override;
    std::optional<QDateTime> AskExpirationDate(int itemId, int changeType) override;
    std::optional<double> AskPrice(double linePrice, double unitPrice) override;
    std::optional<QString> AskNote(const QString& note) override;
    void ChooseModifiers(int orderId, int lineId) override;
    std::optional<int> ChooseWorker(int mode, int preselectedWorkerId) override;
    void ChooseGiftCard(int orderId, int lineId) override;
    void Information(const QString& text) override;
    void Error(const QString& text) override;

private:
    QWidget* m_parent;
};

// The multi-choice dialog of the widget set behind Services::IMultiChoice.
class WidgetMultiChoice : public Services::IMultiChoice {
public:
    std::optional<QString> ChooseFromList(const QString& caption, const QString& list) override;
};
