// The order screen's whole-order commands: refunding a closed order and transferring the current
// one to another table. The work is TOrderScreenLogic's (over WholeOrderOps); the window asks the
// destination and shows the outcome.

#include "sales/order/OrderScreen.h"
#include "sales/orderdialogs/OrderMoreActions.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

std::optional<QString> oswoAskDestination(QWidget* parent) {
    TfrmTransferOrder dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.edtTable->text().trimmed();
}

} // namespace

bool TfrmOrder::RefundOrder(int orderId) {
    collectFields();
    if (!m_logic.RefundOrder(orderId))
        return false; // nothing was written; the screen keeps what it showed
    syncLines();
    showFields();
    return true;
}

void TfrmOrder::TransferOrder() {
    if (m_logic.OrderId == 0)
        return;
    const std::optional<QString> code = AskDestinationTable ? AskDestinationTable() : oswoAskDestination(this);
    if (!code)
        return;
    collectFields();
    if (!m_logic.TransferOrder(*code))
        return;
    // The table change ran: the screen shows the destination table's document.
    QPalette pal = m_fields.lblTable->palette();
    pal.setColor(QPalette::WindowText, m_logic.aTableId != 0 ? Qt::black : Qt::red);
    m_fields.lblTable->setPalette(pal);
    syncLines();
    showFields();
    ShowFlaggedOrders();
}
