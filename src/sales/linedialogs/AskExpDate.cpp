/*
 * Asks for the expiry date and time of a stocked item for a stock change. The date starts at today
 * and cannot be earlier, and the time starts at midnight. OK asks the stock engine whether the
 * item, for this change type, has that expiry, and closes only when it does; otherwise an error is
 * shown and the dialog stays open. AskExpirationDate runs the dialog modally and hands back Value.
 */
#include "sales/linedialogs/AskExpDate.h"

#include "core/data/DataModule.h"
#include "core/services/Prompt.h"
#include "core/services/StockEngine.h"
#include "core/text/Tr.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/panel/VelmorPanel.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QTimeEdit>

namespace {
QString aedText(const char* text) { return QString::fromLatin1(text); }
} // namespace

TfrmAskExpDate::TfrmAskExpDate(int itemId, int changeType, QWidget* parent)
    : TfrmPOSDlg(parent), m_itemId(itemId), m_changeType(changeType) {
    setObjectName(aedText("frmAskExpDate"));
    setWindowTitle(Tr(9700, aedText("Enter Expiration Date")));
    agTranslator::SetTextTag(this, 9700);
    lblHeader->setText(Tr(9700, aedText("Enter Expiration Date")));

    const QDate today = QDate::currentDate();
    dtpDate = new QDateEdit(today, pnlDetails);
    dtpDate->setObjectName(aedText("dtpDate"));
    dtpDate->setMinimumDate(today);
    dtpDate->setCalendarPopup(true);
    dtpDate->setMinimumHeight(34);
    // The time starts at 00:00:00, so an expiry given by date alone means midnight.
    dtpTime = new QTimeEdit(QTime(0, 0), pnlDetails);
    dtpTime->setObjectName(aedText("dtpTime"));
    dtpTime->setDisplayFormat(aedText("HH:mm:ss"));
    dtpTime->setMinimumHeight(34);
    auto* grid = new QGridLayout(pnlDetails);
    grid->addWidget(MakeTextLabel(pnlDetails, aedText("lblDate"), 9708, aedText("Date:")), 0, 0);
    grid->addWidget(dtpDate, 0, 1);
    grid->addWidget(MakeTextLabel(pnlDetails, aedText("lblTime"), 9709, aedText("Time:")), 1, 0);
    grid->addWidget(dtpTime, 1, 1);
    grid->setColumnStretch(1, 1);
    dtpDate->setFocus();
}

QDateTime TfrmAskExpDate::Value() const {
    const QTime t = dtpTime->time();
    // The time is rebuilt from hour, minute and second so that milliseconds are always 0.
    return QDateTime(dtpDate->date(), QTime(t.hour(), t.minute(), t.second()));
}

void TfrmAskExpDate::OKClick() {
    // A stock engine is made on the data module's connection at each OK.
    auto engine = Services::StockEngineMaker()(frmDM().co());
    if (!engine->CheckExpDate(m_itemId, m_changeType, Value())) {
        Services::Prompt().error(QString(), Tr(883, aedText("Item with this expiration date not found.")));
        return;
    }
    accept();
}

namespace AskExpDate {
// expDate is left unchanged when the dialog is cancelled.
bool AskExpirationDate(int itemId, int changeType, QDateTime& expDate) {
    TfrmAskExpDate window(itemId, changeType);
    if (window.exec() != QDialog::Accepted)
        return false;
    expDate = window.Value();
    return true;
}
} // namespace AskExpDate
