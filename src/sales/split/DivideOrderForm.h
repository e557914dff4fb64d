#pragma once
// The Divide Order window: the number of equal parts, OK and Cancel, and a progress bar while the
// copies are made. Made on first use and kept for the run; the division is DivideOrder::Divide.

#include "sales/totals/OrderTotalsCalc.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class TVelmorButton;

class TfrmDivideOrder : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDivideOrder(QWidget* parent = nullptr);

    // The order to divide and the totals' settings, set before each showing.
    int OrderId = 0;
    Totals::TotalsSettings Settings;

    QLabel* lblHeader = nullptr;
    QLineEdit* edtPartsCount = nullptr;
    QProgressBar* barProgress = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

    // Divides (or refuses with a message); the window closes afterwards in every case.
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void divide();
};

namespace DivideOrderForm {
TfrmDivideOrder& frmDivideOrder();
// Shows the kept window modally for the order; true when it was confirmed with OK.
bool ShowDivideOrder(int orderId, const Totals::TotalsSettings& settings);
} // namespace DivideOrderForm
