#pragma once
// "Change Price": a new price for an order line. The box takes digits, one decimal separator and,
// when negative prices are allowed, "-"; with the barcode reader on, a weight barcode scanned into
// it becomes its weight times the item's unit price.

#include <QDialog>
#include <optional>

class QLineEdit;
class TVelmorButton;

class TfrmAskForPrice : public QDialog {
    Q_OBJECT
public:
    // linePrice 0 opens an empty box.
    TfrmAskForPrice(double linePrice, double unitPrice, QWidget* parent = nullptr);

    QLineEdit* edtPrice = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

    // The price of the box (empty: 0); set when the dialog closed with OK.
    double Price() const { return m_price; }

    void btnOKClick();

private:
    void edtPriceEdited(const QString& text);
    double m_unitPrice;
    double m_price = 0;
};

namespace AskForPrice {
// The price asked for a line showing linePrice; nothing when cancelled. (The line is written by
// POSUtils::AskForPrice.)
std::optional<double> AskForPrice(double linePrice, double unitPrice);
} // namespace AskForPrice
