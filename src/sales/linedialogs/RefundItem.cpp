/*
 * Refunds one order line. RefundOrderLine loads the line and, for certain product flavours with
 * the inventory module on, asks for a serial number or an expiry date; it then opens
 * TfrmRefundItem with the quantity, serial number and date. The dialog fills in the order number,
 * refund line, reason and price from the line, and the "..." button picks a refund line through
 * ChooseMenuItem. OK checks the order number and price and calls WriteRefund. m_written is set
 * only after a successful update, and RefundOrderLine returns it, so a cancelled or failed refund
 * gives false.
 */
#include "sales/linedialogs/RefundItem.h"

#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/OrderPrompts.h"
#include "core/services/Prompt.h"
#include "core/state/Flavour.h"
#include "core/text/Tr.h"
#include "sales/linedialogs/ChooseMenuItem.h"
#include "sales/linedialogs/LineKeyFilter.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/touch/TouchPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cmath>

namespace {
QString rfText(const char* text) { return QString::fromLatin1(text); }

// Stock change type of a refund (goods returned by the client).
constexpr int kRefundChange = 4;
} // namespace

TfrmRefundItem::TfrmRefundItem(Db::Database& db, const LineDialogsLogic::RefundLine& line, double qty,
                               const QString& serialNo, const QDateTime& expiryDate, QWidget* parent)
    : QDialog(parent), m_db(db), m_line(line), m_qty(qty), m_serialNo(serialNo), m_expiryDate(expiryDate),
      m_refundLineId(line.refundLineId) {
    setObjectName(rfText("frmRefundItem"));
    setWindowTitle(Tr(376, rfText("Refund Item")));
    agTranslator::SetTextTag(this, 376);

    lblItemName = MakeTextLabel(this, rfText("lblItemName"), 0, line.itemName);
    SetHeaderFont(lblItemName);
    edtOrderNo = new QLineEdit(this);
    edtOrderNo->setObjectName(rfText("edtOrderNo"));
    // A refund order already stored on the line is preferred; otherwise the line's own order is
    // the starting value.
    edtOrderNo->setText(QString::number(line.refundOrderId != 0 ? line.refundOrderId : line.orderId));
    // Order numbers take digits only: the separator and minus are both refused.
    new TLineKeyFilter(edtOrderNo, LineDialogsLogic::KeyRule{false, false});
    edtItemNo = new QLineEdit(this);
    edtItemNo->setObjectName(rfText("edtItemNo"));
    // The box is read-only and is filled only by the chooser, so its text and m_refundLineId
    // always agree.
    edtItemNo->setReadOnly(true);
    edtItemNo->setText(line.refundLineId != 0 ? QString::number(line.refundLineId) : QString());
    btnChooseItem = MakeTextButton(this, rfText("btnChooseItem"), 0, rfText("..."));
    btnChooseItem->setMinimumSize(44, 34);
    btnChooseItem->setMaximumWidth(60);
    connect(btnChooseItem, &TVelmorButton::clicked, this, &TfrmRefundItem::btnChooseItemClick);
    memReason = new QPlainTextEdit(this);
    memReason->setObjectName(rfText("memReason"));
    memReason->setPlainText(line.refundReason);
    edtPrice = new QLineEdit(this);
    edtPrice->setObjectName(rfText("edtPrice"));
    edtPrice->setAlignment(Qt::AlignRight);
    // fabs turns a stored negative price, such as -12.50 from an earlier refund, back into 12.50;
    // WriteRefund negates it again when saving.
    edtPrice->setText(POSUtils::FormatAmount(std::fabs(line.price)));
    new TLineKeyFilter(edtPrice, LineDialogsLogic::KeyRule{true, false});
    for (QWidget* box : {static_cast<QWidget*>(edtOrderNo), static_cast<QWidget*>(edtItemNo),
                         static_cast<QWidget*>(memReason), static_cast<QWidget*>(edtPrice)}) {
        box->setMinimumHeight(34);
        TouchPanel::OpenOnTouch(box);
    }
    memReason->setMinimumHeight(80);

    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    btnOK->SetDefault(true);
    connect(btnOK, &TVelmorButton::clicked, this, &TfrmRefundItem::btnOKClick);

    auto* grid = new QGridLayout;
    grid->addWidget(lblItemName, 0, 0, 1, 3);
    grid->addWidget(MakeTextLabel(this, rfText("lblOrderNo"), 9705, rfText("Order Number:")), 1, 0);
    grid->addWidget(edtOrderNo, 1, 1, 1, 2);
    grid->addWidget(MakeTextLabel(this, rfText("lblItemNo"), 9706, rfText("Item Number:")), 2, 0);
    grid->addWidget(edtItemNo, 2, 1);
    grid->addWidget(btnChooseItem, 2, 2);
    grid->addWidget(MakeTextLabel(this, rfText("lblReason"), 9707, rfText("Reason:")), 3, 0, Qt::AlignTop);
    grid->addWidget(memReason, 3, 1, 1, 2);
    grid->addWidget(MakeTextLabel(this, rfText("lblPrice"), 9704, rfText("Price:")), 4, 0);
    grid->addWidget(edtPrice, 4, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addStretch();
    main->addLayout(buttons);
    resize(460, 340);
    edtOrderNo->setFocus();
}

void TfrmRefundItem::btnChooseItemClick() {
    // The order number is checked first because the chooser needs a valid order id.
    const std::optional<int> orderId = LineDialogsLogic::ParseOrderNumber(edtOrderNo->text());
    if (!orderId) {
        Services::Prompt().error(QString(), Tr(9710, rfText("Order Number must be a whole number.")));
        edtOrderNo->setFocus();
        return;
    }
    double price = 0;
    // The line being refunded is passed as the one to leave out, so it cannot be chosen as its own
    // refund line.
    const int chosen = ChooseMenuItem::ChooseMenuItem(m_db, *orderId, m_line.itemId, m_line.lineId, price);
    // A cancelled chooser or an empty list keeps the earlier refund line and price.
    if (chosen == 0)
        return;
    m_refundLineId = chosen;
    edtItemNo->setText(QString::number(chosen));
    // The box holds the amount refunded, as when it opens: a chosen refund line's negative price too.
    edtPrice->setText(POSUtils::FormatAmount(std::fabs(price)));
}

void TfrmRefundItem::btnOKClick() {
    // The order number is checked again because it may have been edited after a line was chosen.
    const std::optional<int> orderId = LineDialogsLogic::ParseOrderNumber(edtOrderNo->text());
    if (!orderId) {
        Services::Prompt().error(QString(), Tr(9710, rfText("Order Number must be a whole number.")));
        edtOrderNo->setFocus();
        return;
    }
    LineDialogsLogic::RefundEntry entry;
    try {
        // ParseAmount raises EConvertError on bad text; its message is shown and the dialog stays
        // open with focus on the price.
        entry.amount = POSUtils::ParseAmount(edtPrice->text());
    } catch (const POSUtils::EConvertError& e) {
        Services::Prompt().error(QString(), e.message());
        edtPrice->setFocus();
        return;
    }
    entry.refundOrderId = *orderId;
    // This is 0 when no refund line was stored or chosen, and WriteRefund then leaves that column
    // as it is.
    entry.refundLineId = m_refundLineId;
    entry.reason = memReason->toPlainText();
    entry.qty = m_qty;
    entry.serialNo = m_serialNo;
    entry.expiryDate = m_expiryDate;
    const QString failure = LineDialogsLogic::WriteRefund(m_db, m_line.lineId, entry);
    if (!failure.isEmpty()) {
        // Nothing was written: the caller must not go on as if the line were refunded.
        Services::Prompt().error(QString(), failure);
        reject();
        return;
    }
    // Written() reports this flag, which RefundOrderLine returns to its caller.
    m_written = true;
    accept();
}

bool RefundOrderLine(Db::Database& db, int lineId) {
    const std::optional<LineDialogsLogic::RefundLine> line = LineDialogsLogic::LoadRefundLine(db, lineId);
    if (!line)
        return false;
    // By default the whole quantity of the line is refunded.
    double qty = line->qty;
    QString serialNo;
    QDateTime expiryDate;
    const int flavour = POSUtils::ProductFlavour();
    // The stock prompts are shown only for flavour values 1 or 3 with the inventory module on;
    // otherwise the serial number and date stay empty.
    if ((flavour == 1 || flavour == 3) && Preferences::Prefs()->UseInventoryModule) {
        // A serial number is asked before an expiry date, so an item that has both is asked only
        // for its serial number.
        if (line->serialized) {
            const std::optional<QString> number = Services::OrderPrompts().AskSerialNumber(line->itemId, kRefundChange);
            if (!number)
                return false;
            serialNo = *number;
            // A serial number identifies one unit, so the refunded quantity becomes 1 whatever the
            // line's quantity was.
            qty = 1;
        } else if (line->hasExpDate) {
            const std::optional<QDateTime> date =
                Services::OrderPrompts().AskExpirationDate(line->itemId, kRefundChange);
            // Cancelling either prompt ends the refund with false and no dialog is shown.
            if (!date)
                return false;
            expiryDate = *date;
        }
    }
    TfrmRefundItem window(db, *line, qty, serialNo, expiryDate);
    // The exec result is not used, because a failed write also closes with reject; only Written
    // tells a saved refund from one that was not.
    window.exec();
    return window.Written();
}
