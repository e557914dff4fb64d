#pragma once
// "Enter Card Data": the account number and expiry typed by hand into POSUtils::CardTransData().
// The three fields take digits only (other keys are dropped); nothing else is checked.

#include <QDialog>

class QLineEdit;
class TVelmorButton;

namespace EnterCardData {
// Shows the window; true when it closed with OK (the record then holds the typed values).
bool AskCardData();
} // namespace EnterCardData

class TfrmEnterCardData : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmEnterCardData")
public:
    static constexpr int mrCancel = 2;
    explicit TfrmEnterCardData(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnOKClick();

    QLineEdit* edtAccountNumber;
    QLineEdit* edtMonth;
    QLineEdit* edtYear;
    TVelmorButton* btnOK;
    TVelmorButton* btnCancel;
};
