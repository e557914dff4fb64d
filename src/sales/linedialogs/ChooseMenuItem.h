#pragma once
// "Choose Menu Item": one line of an order with a given item (the line being refunded left out).

#include "core/db/DataSet.h"

#include <QDialog>

class TVelmorButton;
class TVelmorDBGrid;

class TfrmChooseMenuItem : public QDialog {
    Q_OBJECT
public:
    TfrmChooseMenuItem(Db::Database& db, int orderId, int itemId, int leaveOutLineId, QWidget* parent = nullptr);
    ~TfrmChooseMenuItem() override;

    TVelmorDBGrid* grdLines = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

    bool IsEmpty() { return m_lines.isEmpty(); }
    // The selected line's id (0 none) and price.
    int ChosenLineId(double& price);

    void btnOKClick();

private:
    Db::DataSet m_lines;
};

namespace ChooseMenuItem {
// The chosen line's id with its price in price; 0 (price left alone) when the list is empty or the
// dialog was cancelled.
int ChooseMenuItem(Db::Database& db, int orderId, int itemId, int leaveOutLineId, double& price);
} // namespace ChooseMenuItem
