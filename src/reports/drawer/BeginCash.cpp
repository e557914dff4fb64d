/*
 * Dialog for a till's begin cash: one enlarged amount edit, a "..." button that fills the edit
 * from the denomination counter, and OK and Cancel buttons. OK and Return accept only when the
 * edit has text. BeginCash::EnterBeginCash passes Drawer::EnterBeginCash a callback that opens the
 * dialog preset to the proposed amount and returns the entered Amount, or nullopt on Cancel; the
 * drawer logic decides whether to ask at all and stores the result.
 */
#include "reports/drawer/BeginCash.h"

#include "core/data/DataModule.h"
#include "core/money/Money.h"
#include "core/text/Tr.h"
#include "reports/drawer/DrawerLogic.h"
#include "reports/drawer/MediaCountCalc.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/edits/AmountEdit.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/touch/TouchPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmBeginCash::TfrmBeginCash(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBeginCash"));
    setWindowTitle(Tr(443, QStringLiteral("Enter Cash")));
    agTranslator::SetTextTag(this, 443);

    lblCount = MakeTextLabel(this, QStringLiteral("lblCount"), 444, QStringLiteral("Enter count cash in cash drawer"));
    edtCount = new TAmountEdit(this);
    edtCount->setObjectName(QStringLiteral("edtCount"));
    edtCount->setMinimumHeight(40);
    QFont big = edtCount->font();
    // Makes the font 1.4 times the edit's default size.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    edtCount->setFont(big);
    connect(edtCount, &TAmountEdit::touched, this, &TfrmBeginCash::edtCountClick);
    TouchPanel::OpenOnTouch(edtCount);
    // Return goes through the same empty-text check as OK.
    connect(edtCount, &QLineEdit::returnPressed, this, &TfrmBeginCash::btnOKClick);

    btnShowMediaCount = MakeTextButton(this, QStringLiteral("btnShowMediaCount"), 0, QStringLiteral("..."));
    btnShowMediaCount->setFixedSize(48, 40);
    connect(btnShowMediaCount, &TVelmorButton::clicked, this, &TfrmBeginCash::btnShowMediaCountClick);
    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    connect(btnOK, &TVelmorButton::clicked, this, &TfrmBeginCash::btnOKClick);

    auto* edit = new QHBoxLayout;
    edit->addWidget(edtCount, 1);
    edit->addWidget(btnShowMediaCount);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCount);
    layout->addLayout(edit);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(380, 170);
    edtCount->setFocus();
}

void TfrmBeginCash::btnOKClick() {
    // Text that is empty or only spaces keeps the dialog open; any other text accepts it, and the
    // value is then read through Amount.
    if (edtCount->text().trimmed().isEmpty())
        return;
    accept();
}

void TfrmBeginCash::btnShowMediaCountClick() {
    double total = 0;
    // Replaces the edit's text only when CountMedia returns true; otherwise the current text
    // stays.
    if (MediaCountCalc::CountMedia(total))
        edtCount->setText(POSUtils::FormatAmount(total));
}

// The touch keyboard itself opens through TouchPanel::OpenOnTouch on the tapped field.
void TfrmBeginCash::edtCountClick() {}

namespace BeginCash {
bool EnterBeginCash() {
    return Drawer::EnterBeginCash(frmDM().co(), [](const QString& proposal) -> std::optional<double> {
        // The dialog lives on the stack, parented to the active window, and exec blocks until it
        // is closed.
        TfrmBeginCash window(QApplication::activeWindow());
        window.edtCount->setText(proposal);
        // Selecting the proposal lets the first keystroke replace it.
        window.edtCount->selectAll();
        if (window.exec() != QDialog::Accepted)
            return std::nullopt;
        return window.edtCount->Amount();
    });
}
} // namespace BeginCash
