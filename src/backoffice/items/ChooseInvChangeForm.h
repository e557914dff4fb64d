#pragma once
// "Choose Inventory Change": the quantity and cost of a stock change typed by hand (Add to Stock,
// Remove from Stock, Update Stock). Both boxes take digits and one decimal separator only.

#include "backoffice/items/StockAdjust.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class TVelmorButton;

class TfrmChooseInvChange : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmChooseInvChange")
public:
    explicit TfrmChooseInvChange(const QString& caption, QWidget* parent = nullptr);

    QLabel* lblHeader = nullptr;
    QLineEdit* edtQty = nullptr;
    QLineEdit* edtCost = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;
};

namespace ChooseInvChange {

// Shows the dialog with the caption; true with the two texts on OK, false on Cancel.
bool AskQtyAndCost(const QString& caption, QString& qtyText, QString& costText);
// The asker the Items page uses: AskQtyAndCost, or a test's own.
StockAdjust::Ask& Asker();

} // namespace ChooseInvChange
