/*
 * Builds the modal hand-entry window for a card: an account-number field of up to 19 characters, a
 * month field of 2 and a year field of 4. A shared validator limits each field to digits for
 * pasted or set text, and the window's event filter drops non-digit keys as they are typed.
 * AskCardData runs the window modally. Only btnOKClick writes to the program-wide card record, so
 * Cancel or the close box leaves the record as it was.
 */
#include "sales/cards/EnterCardData.h"

#include "core/state/SalesState.h"
#include "core/text/Tr.h"
#include "sales/cards/ReadCardLogic.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/button/TextButton.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/touch/TouchPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace EnterCardData {

// True only after btnOKClick has called accept(); Cancel's mrCancel (2) or the close box give a
// result other than QDialog::Accepted.
bool AskCardData() {
    TfrmEnterCardData window;
    return window.exec() == QDialog::Accepted;
}

} // namespace EnterCardData

TfrmEnterCardData::TfrmEnterCardData(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEnterCardData"));
    setWindowTitle(Tr(772, QStringLiteral("Enter Card Data")));
    agTranslator::SetTextTag(this, 772);
    resize(400, 230);

    auto* header = MakeTextLabel(this, QStringLiteral("lblHeader"), 772, QStringLiteral("Enter Card Data"));
    SetHeaderFont(header);

    // Digits only, also for pasted text; the key filter below drops every other key as typed.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // Each field gets the same validator, a maximum length that QLineEdit cuts longer input to,
    // and this window as event filter, so eventFilter sees every key before the edit does.
    auto makeEdit = [&](const QString& name, int maxLength) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setValidator(digits);
        edit->setMaxLength(maxLength);
        edit->setMinimumHeight(32);
        edit->installEventFilter(this);
        TouchPanel::OpenOnTouch(edit);
        return edit;
    };
    edtAccountNumber = makeEdit(QStringLiteral("edtAccountNumber"), 19);
    edtMonth = makeEdit(QStringLiteral("edtMonth"), 2);
    edtYear = makeEdit(QStringLiteral("edtYear"), 4);
    edtMonth->setMaximumWidth(60);
    edtYear->setMaximumWidth(80);

    // Cancel carries mrCancel (2), which is not QDialog::Accepted, so AskCardData reads it as
    // nothing entered.
    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel, {40, 380, mrCancel});
    btnOK->SetDefault(true);
    connect(btnOK, &TVelmorButton::clicked, this, &TfrmEnterCardData::btnOKClick);

    auto* grid = new QGridLayout;
    grid->addWidget(MakeTextLabel(this, QStringLiteral("lblAccountNumber"), 770, QStringLiteral("Account Number")), 0,
                    0);
    grid->addWidget(edtAccountNumber, 0, 1, 1, 4);
    grid->addWidget(MakeTextLabel(this, QStringLiteral("lblExpDate"), 771, QStringLiteral("Expiration Date")), 1, 0);
    grid->addWidget(MakeTextLabel(this, QStringLiteral("lblMonth"), 112, QStringLiteral("Month")), 1, 1);
    grid->addWidget(edtMonth, 1, 2);
    grid->addWidget(MakeTextLabel(this, QStringLiteral("lblYear"), 114, QStringLiteral("Year")), 1, 3);
    grid->addWidget(edtYear, 1, 4);
    grid->setColumnStretch(4, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addSpacing(8);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    // The account number is the first field typed, so it gets the focus when the window opens.
    edtAccountNumber->setFocus();
}

bool TfrmEnterCardData::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter, Esc and Tab keep their window duties; a key that types anything but a digit (backspace
        // included) is dropped.
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return false;
        default: break;
        }
        // Key "5" has text "5" and passes; "a" is swallowed by returning true; Backspace's text is
        // a control character, so it is swallowed as well; arrow keys have empty text and reach
        // the edit.
        const QString text = key->text();
        if (!text.isEmpty() && !(text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')))
            return true;
    }
    // Events not swallowed above go to the base filter, so the edit still handles them normally.
    return QDialog::eventFilter(watched, event);
}

// No check is made here: an empty account number, or a one-digit month, is stored as typed, and
// only ExpiryText shapes the month and year.
void TfrmEnterCardData::btnOKClick() {
    auto& card = POSUtils::CardTransData();
    card.AccountNumber = edtAccountNumber->text();
    card.ExpDate = EnterCardData::ExpiryText(edtMonth->text(), edtYear->text());
    accept();
}
