/*
 * Asks for the serial number of a stocked item for a stock change. OK ignores an empty or blank
 * entry, then asks the stock engine whether the item, for this change type, has that number, and
 * closes only when it does. AskSerialNumber runs the dialog modally and returns the number,
 * trimmed.
 */
#include "sales/linedialogs/AskSerialN.h"

#include "core/data/DataModule.h"
#include "core/services/Prompt.h"
#include "core/services/StockEngine.h"
#include "core/text/Tr.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/panel/VelmorPanel.h"
#include "widgets/touch/TouchPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
QString asnText(const char* text) { return QString::fromLatin1(text); }
} // namespace

TfrmAskSerialN::TfrmAskSerialN(int itemId, int changeType, QWidget* parent)
    : TfrmPOSDlg(parent), m_itemId(itemId), m_changeType(changeType) {
    setObjectName(asnText("frmAskSerialN"));
    setWindowTitle(Tr(660, asnText("Enter Serial Number")));
    agTranslator::SetTextTag(this, 660);
    lblHeader->setText(Tr(660, asnText("Enter Serial Number")));

    edtSerialN = new QLineEdit(pnlDetails);
    edtSerialN->setObjectName(asnText("edtSerialN"));
    edtSerialN->setMinimumHeight(34);
    // At most 50 characters can be entered.
    edtSerialN->setMaxLength(50);
    TouchPanel::OpenOnTouch(edtSerialN);
    auto* row = new QHBoxLayout(pnlDetails);
    row->addWidget(MakeTextLabel(pnlDetails, asnText("lblSerialN"), 661, asnText("Serial Number")));
    row->addWidget(edtSerialN, 1);
    edtSerialN->setFocus();
}

void TfrmAskSerialN::OKClick() {
    // A blank entry leaves the dialog open with no message.
    const QString number = edtSerialN->text().trimmed();
    if (number.isEmpty())
        return;
    auto engine = Services::StockEngineMaker()(frmDM().co());
    if (!engine->CheckSerialN(m_itemId, m_changeType, number)) {
        Services::Prompt().error(QString(), Tr(659, asnText("Item with this serial number not found.")));
        // After the error, focus returns to the box so the number can be typed again.
        edtSerialN->setFocus();
        return;
    }
    m_serialN = number;
    accept();
}

namespace AskSerialN {
// serialN is left unchanged when the dialog is cancelled.
bool AskSerialNumber(int itemId, int changeType, QString& serialN) {
    TfrmAskSerialN window(itemId, changeType);
    if (window.exec() != QDialog::Accepted)
        return false;
    serialN = window.SerialN();
    return true;
}
} // namespace AskSerialN
