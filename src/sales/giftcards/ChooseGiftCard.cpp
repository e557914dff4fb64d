/*
 * Builds and drives the gift-card tender window on top of a TChooseGiftCardLogic, which does the
 * finding and paying. The window shows the found card's code, sale date and balances, and it vets
 * each key typed into Amount Paid. On OK it hands the typed text to the logic's Pay, and only a
 * Paid result accepts the dialog. PayWithGiftCard runs the window modally and copies the amount
 * taken and the card's id back to the caller.
 */
#include "sales/giftcards/ChooseGiftCard.h"

#include "core/data/DataModule.h"
#include "core/money/Money.h"
#include "core/services/Prompt.h"
#include "core/text/ShortDate.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/RVComboBox.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/button/TextButton.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/touch/TouchPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace ChooseGiftCard {

bool PayWithGiftCard(double& amount, int* giftCardId) { return PayWithGiftCard(frmDM().co(), amount, giftCardId); }

bool PayWithGiftCard(Db::Database& db, double& amount, int* giftCardId) {
    TfrmChooseGiftCard window(db, amount);
    // Any result other than Accepted, such as Cancel or closing the window, leaves amount and
    // *giftCardId untouched.
    if (window.exec() != QDialog::Accepted)
        return false;
    // AmountPaid is set only by a Paid result, and only that result leads to accept(), so here it
    // is the amount actually redeemed.
    amount = window.Logic().AmountPaid;
    // A null pointer lets a caller skip the card id.
    if (giftCardId)
        *giftCardId = window.Logic().GiftCardId;
    return true;
}

} // namespace ChooseGiftCard

namespace {
// Placeholder shown in the code and sale-date labels until a card is found.
const QString kCgcNone = QStringLiteral("---");

// A read-only, right-aligned field that cannot take focus, for amounts loaded or computed by the
// window; only Amount Paid is built editable.
QLineEdit* cgcField(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    edit->setMinimumHeight(30);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}
} // namespace

TfrmChooseGiftCard::TfrmChooseGiftCard(Db::Database& db, double amountToPay, QWidget* parent)
    : QDialog(parent), m_logic(db, amountToPay) {
    setObjectName(QStringLiteral("frmChooseGiftCard"));
    setWindowTitle(Tr(6201, QStringLiteral("Choose Gift Card")));
    agTranslator::SetTextTag(this, 6201);
    resize(460, 380);

    auto* header = MakeTextLabel(this, QStringLiteral("lblHeader"), 6201, QStringLiteral("Choose Gift Card"));
    SetHeaderFont(header);

    cbxSearchText = new TRVComboBox(this);
    cbxSearchText->setObjectName(QStringLiteral("cbxSearchText"));
    cbxSearchText->setMinimumHeight(32);
    cbxSearchText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btnFindNow = new TVelmorButton(this);
    btnFindNow->setObjectName(QStringLiteral("btnFindNow"));
    btnFindNow->SetCaption(Tr(257, QStringLiteral("Find Now")));
    agTranslator::SetTextTag(btnFindNow, 257);
    btnFindNow->setMinimumSize(100, 34);
    connect(btnFindNow, &TVelmorButton::clicked, this, &TfrmChooseGiftCard::btnFindNowClick);
    btnClear = new TVelmorButton(this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->SetCaption(Tr(258, QStringLiteral("Clear")));
    agTranslator::SetTextTag(btnClear, 258);
    btnClear->setVisible(false);
    // Enter in the search box finds; elsewhere it is OK.
    cbxSearchText->installEventFilter(this);

    lblCode = MakeTextLabel(this, QStringLiteral("lblCode"), 0, kCgcNone);
    lblSalesDate = MakeTextLabel(this, QStringLiteral("lblSalesDate"), 0, kCgcNone);
    edtInitialBalance = cgcField(this, QStringLiteral("edtInitialBalance"));
    edtCurrentBalance = cgcField(this, QStringLiteral("edtCurrentBalance"));
    edtAmountToPay = cgcField(this, QStringLiteral("edtAmountToPay"));
    edtRemainingBalance = cgcField(this, QStringLiteral("edtRemainingBalance"));
    edtAmountPaid = new QLineEdit(this);
    edtAmountPaid->setObjectName(QStringLiteral("edtAmountPaid"));
    edtAmountPaid->setAlignment(Qt::AlignRight);
    edtAmountPaid->setMinimumHeight(30);
    // Every key for Amount Paid passes through eventFilter first, which can swallow it before the
    // edit sees it.
    edtAmountPaid->installEventFilter(this);
    TouchPanel::OpenOnTouch(cbxSearchText);
    TouchPanel::OpenOnTouch(edtAmountPaid);
    // Amount to Pay is fixed for the window's lifetime, so it is formatted only once, here.
    edtAmountToPay->setText(POSUtils::FormatAmount(amountToPay));

    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel, {40, 42, mrCancel});
    // As the default button, OK is what Enter presses outside the search box. OK closes the window
    // only through btnOKClick.
    btnOK->SetDefault(true);
    connect(btnOK, &TVelmorButton::clicked, this, &TfrmChooseGiftCard::btnOKClick);

    auto* search = new QHBoxLayout;
    search->addWidget(cbxSearchText, 1);
    search->addWidget(btnFindNow);
    search->addWidget(btnClear);

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(MakeTextLabel(this, QStringLiteral("lblCodeCaption"), 6202, QStringLiteral("Code")), row, 0);
    grid->addWidget(lblCode, row++, 1);
    grid->addWidget(MakeTextLabel(this, QStringLiteral("lblSalesDateCaption"), 6203, QStringLiteral("Sales Date")), row,
                    0);
    grid->addWidget(lblSalesDate, row++, 1);
    grid->addWidget(MakeTextLabel(this, QStringLiteral("lblInitialBalance"), 6204, QStringLiteral("Initial Balance")),
                    row, 0);
    grid->addWidget(edtInitialBalance, row++, 1);
    grid->addWidget(MakeTextLabel(this, QStringLiteral("lblCurrentBalance"), 6205, QStringLiteral("Current Balance")),
                    row, 0);
    grid->addWidget(edtCurrentBalance, row++, 1);
    grid->addWidget(MakeTextLabel(this, QStringLiteral("lblAmountToPay"), 6206, QStringLiteral("Amount to Pay")), row,
                    0);
    grid->addWidget(edtAmountToPay, row++, 1);
    grid->addWidget(MakeTextLabel(this, QStringLiteral("lblAmountPaid"), 6207, QStringLiteral("Amount Paid")), row, 0);
    grid->addWidget(edtAmountPaid, row++, 1);
    grid->addWidget(
        MakeTextLabel(this, QStringLiteral("lblRemainingBalance"), 6208, QStringLiteral("Remaining Balance")), row, 0);
    grid->addWidget(edtRemainingBalance, row++, 1);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(search);
    layout->addSpacing(6);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    // Focus starts in the search box so a code can be typed at once.
    cbxSearchText->setFocus();
}

bool TfrmChooseGiftCard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Consuming Enter here keeps it from reaching the default OK button, which would try to
        // pay instead of searching.
        if (watched == cbxSearchText && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            btnFindNowClick();
            return true;
        }
        if (watched == edtAmountPaid) {
            const QString text = key->text();
            // Only keys that produce a printable character are vetted. Backspace, delete and
            // arrows have empty or control text and fall through to the edit.
            const bool typing = !text.isEmpty() && text.at(0).isPrint();
            if (typing) {
                // Digits and one decimal separator; the edit's own keys (backspace, arrows) pass.
                QString next = edtAmountPaid->text();
                // The candidate is the text as the edit would hold it after this key: a selection
                // is replaced, otherwise the key's text goes in at the cursor. For example, "12"
                // with the cursor at the end plus "." gives "12.", and a second "." would give
                // "12.." and be refused.
                if (edtAmountPaid->hasSelectedText())
                    next.replace(edtAmountPaid->selectionStart(), edtAmountPaid->selectedText().size(), text);
                else
                    next.insert(edtAmountPaid->cursorPosition(), text);
                // Returning true swallows the key, so a refused character never appears. The
                // separator is the current locale's decimal point.
                if (!GiftCards::AmountPaidAccepts(next, QLocale().decimalPoint().at(0)))
                    return true;
            }
        }
    }
    // Accepted keys and all other events go on to the normal handling.
    return QDialog::eventFilter(watched, event);
}

// The text goes to the combo box's AddValue before the search runs, whether or not a card matches.
// A miss leaves the card already shown on screen.
void TfrmChooseGiftCard::btnFindNowClick() {
    const QString text = cbxSearchText->currentText().trimmed();
    if (text.isEmpty())
        return;
    cbxSearchText->AddValue(text);
    if (m_logic.Find(text))
        showCard();
}

// Refreshes only the card's own fields from the logic. Amount Paid and Remaining Balance are not
// touched here.
void TfrmChooseGiftCard::showCard() {
    lblCode->setText(m_logic.CardCode);
    // Only the date part of the sale timestamp is shown.
    lblSalesDate->setText(DateText::ShortDate(m_logic.SalesDate.date()));
    edtInitialBalance->setText(POSUtils::FormatAmount(m_logic.CardAmount));
    edtCurrentBalance->setText(POSUtils::FormatAmount(m_logic.CardBalance));
}

void TfrmChooseGiftCard::btnOKClick() {
    using R = GiftCards::TChooseGiftCardLogic::PayResult;
    const R result = m_logic.Pay(edtAmountPaid->text());
    if (result == R::Paid) {
        accept();
        return;
    }
    // Nothing (an empty field or a zero amount) returns silently and keeps the window open, with
    // no message.
    if (result == R::Nothing)
        return;
    // A failed redemption may have reloaded the card or set CardBalance to 0, so the shown
    // balances are refreshed before the error. With no card found yet, there is nothing to
    // refresh.
    if (m_logic.GiftCardId != 0)
        showCard();
    Services::Prompt().error(windowTitle(), GiftCards::TChooseGiftCardLogic::MessageOf(result));
    // Focus goes back to Amount Paid so the cashier can correct the amount.
    edtAmountPaid->setFocus();
}
