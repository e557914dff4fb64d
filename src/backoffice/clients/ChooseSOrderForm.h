#pragma once
// "Choose Order": the client's orders on account that a deposit can be applied to (Order No, Date,
// Total, Due Date, Total Due), by order id; only orders whose Total Due is at least the deposit are
// listed. The grid layout is kept in section "ChooseSOrder".

#include "core/db/DataSet.h"

#include <QDialog>

#include <functional>

class TVelmorButton;
class TVelmorDBGrid;

class TfrmChooseSOrder : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmChooseSOrder")
public:
    TfrmChooseSOrder(Db::Database& db, int clientId, double depositAmount, QWidget* parent = nullptr);
    ~TfrmChooseSOrder() override;

    Db::DataSet& Orders() { return m_orders; }
    int SelectedOrderId() const;

    TVelmorDBGrid* grdOrders;
    TVelmorButton* btnOK;
    TVelmorButton* btnCancel;

private:
    Db::DataSet m_orders;
};

namespace ChooseSOrder {

// True with orderId set when the user chose an order; true with orderId 0 when the client has no order
// that qualifies (no window is shown); false when cancelled (orderId untouched).
bool SelectAccountOrder(int clientId, int& orderId, double depositAmount);

// The dialog as SelectAccountOrder runs it (exec); replaced by tests, which answer for the user.
using Runner = std::function<int(TfrmChooseSOrder& dialog)>;
Runner SetRunner(Runner runner);

} // namespace ChooseSOrder
