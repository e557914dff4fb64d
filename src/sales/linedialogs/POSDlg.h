#pragma once
// "Custom POS Dialog": the base of the serial-number and expiry-date dialogs: a header panel, a details
// panel the children fill, OK (default) and Cancel. A child decides in OKClick whether OK closes.

#include <QDialog>

class QLabel;
class TVelmorButton;
class TVelmorPanel;

class TfrmPOSDlg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPOSDlg(QWidget* parent = nullptr);

    TVelmorPanel* pnlHeader = nullptr;
    QLabel* lblHeader = nullptr;
    TVelmorPanel* pnlDetails = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

    // OK pressed: closes with OK unless a child checks otherwise.
    virtual void OKClick() { accept(); }
};
