#pragma once
// The More Actions panel of the order screen (transfer, split, divide through the main window's
// commands) and the destination-table dialog of a table transfer.

#include <QDialog>

class QLineEdit;
class TVelmorButton;

class TfrmOrderMoreActions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOrderMoreActions(QWidget* parent = nullptr);
    TVelmorButton* btnTransferOrder = nullptr;
    TVelmorButton* btnSplitOrder = nullptr;
    TVelmorButton* btnDivideOrder = nullptr;
    // The main window command a button ran ("actSplitOrder"), empty while none.
    QString RanCommand;

private:
    void run(const QString& command);
};

class TfrmTransferOrder : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTransferOrder(QWidget* parent = nullptr);
    QLineEdit* edtTable = nullptr;
    TVelmorButton* btnTransfer = nullptr;
    TVelmorButton* btnCancel = nullptr;
};

namespace OrderMoreActions {
void ShowMoreActions();
}
