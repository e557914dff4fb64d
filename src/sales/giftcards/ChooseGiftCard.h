#pragma once
// "Choose Gift Card": the payment window's gift-card tender. The cashier finds a sold, usable card by
// its exact code and types the amount taken from it; OK writes the new balance at once.

#include "sales/giftcards/ChooseGiftCardLogic.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class TRVComboBox;
class TVelmorButton;

namespace ChooseGiftCard {
// Shows the chooser for amount on the data module's connection. OK: amount becomes what was taken from
// the card (already written: the redemption joins a Transaction scope the caller holds open, so the
// payment row and the card change commit or roll back together), *giftCardId the card; true.
// Cancel leaves amount and gives false.
bool PayWithGiftCard(double& amount, int* giftCardId = nullptr);
bool PayWithGiftCard(Db::Database& db, double& amount, int* giftCardId = nullptr);
} // namespace ChooseGiftCard

class TfrmChooseGiftCard : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmChooseGiftCard")
public:
    static constexpr int mrCancel = 2;
    TfrmChooseGiftCard(Db::Database& db, double amountToPay, QWidget* parent = nullptr);

    GiftCards::TChooseGiftCardLogic& Logic() { return m_logic; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnFindNowClick();
    void btnOKClick();
    void showCard();

    GiftCards::TChooseGiftCardLogic m_logic;
    TRVComboBox* cbxSearchText;
    TVelmorButton* btnFindNow;
    TVelmorButton* btnClear;
    QLabel* lblCode;
    QLabel* lblSalesDate;
    QLineEdit* edtInitialBalance;
    QLineEdit* edtCurrentBalance;
    QLineEdit* edtAmountToPay;
    QLineEdit* edtRemainingBalance;
    QLineEdit* edtAmountPaid;
    TVelmorButton* btnOK;
    TVelmorButton* btnCancel;
};
