#pragma once
// The discount entry of the order on screen ("Discount") and the kept discount list ("Choose
// Discount") over the data module's qryOrderDiscs.

#include "sales/totals/OrderTotalsCalc.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class TVelmorButton;
class TVelmorDBGrid;

class TfrmAskForDiscount : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAskForDiscount(const Totals::DiscountState& discount, QWidget* parent = nullptr);

    // The discount as entered (the state given, until OK took a valid entry).
    const Totals::DiscountState& Discount() const { return m_discount; }

    QLabel* lblDiscountType = nullptr;
    QComboBox* cbxDiscountType = nullptr;
    QLineEdit* edtDiscount = nullptr;
    TVelmorButton* btnChooseDiscount = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

    // The dialog's results besides Rejected.
    static constexpr int kEntered = 100;
    static constexpr int kChooseDiscount = 101;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnOKClick();
    Totals::DiscountState m_discount;
};

class TfrmChooseDiscount : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChooseDiscount(QWidget* parent = nullptr);
    ~TfrmChooseDiscount() override;
    TVelmorDBGrid* grdDiscounts = nullptr;
    TVelmorButton* btnChoose = nullptr;
    TVelmorButton* btnCancel = nullptr;
};

namespace AskForDiscount {
// 0 a discount was entered (discount updated), 1 the discount list was asked for, 2 cancelled.
int AskForDiscount(Totals::DiscountState& discount);
// The kept discount list with orderDiscId current; the chosen row's id on OK.
std::optional<int> ChooseDiscount(int orderDiscId);
// The kept list window, made on first use.
TfrmChooseDiscount& frmChooseDiscount();
} // namespace AskForDiscount
