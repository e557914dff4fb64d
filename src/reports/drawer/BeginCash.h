#pragma once
// The begin cash of the till's cash pay method: one amount edit, the denomination counter behind
// "...", OK and Cancel.

#include <QDialog>

class QLabel;
class TAmountEdit;
class TVelmorButton;

class TfrmBeginCash : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmBeginCash")
public:
    explicit TfrmBeginCash(QWidget* parent = nullptr);

    QLabel* lblCount = nullptr;
    TAmountEdit* edtCount = nullptr;
    TVelmorButton* btnShowMediaCount = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

    void btnOKClick();
    void btnShowMediaCountClick();
    void edtCountClick();
};

namespace BeginCash {
// False only when refused (no cash pay method, or a count already open); true otherwise, also on
// Cancel (nothing stored then).
bool EnterBeginCash();
} // namespace BeginCash
