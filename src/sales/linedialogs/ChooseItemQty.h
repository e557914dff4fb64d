#pragma once
// "Choose Item's Quantity": how many of an item are added. The box takes digits and one decimal
// separator, and the dialog cannot be left while the box does not read as a quantity above 0.

#include <QDialog>
#include <optional>

class QLineEdit;
class TVelmorButton;

class TfrmChooseItemQty : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChooseItemQty(QWidget* parent = nullptr);

    QLineEdit* edtQty = nullptr;
    TVelmorButton* btnChooseQty = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

    // The quantity of the box; valid after the dialog closed with OK.
    double Qty() const;

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
};

namespace ChooseItemQty {
// The quantity asked; nothing when the dialog was not closed with OK. (ShowChooseItemQty and the
// answer 1 are the callers'.)
std::optional<double> AskItemQty();
} // namespace ChooseItemQty
