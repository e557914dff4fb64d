/*
 * Builds the dialog that asks for a stock change's quantity and cost. It has a bold header
 * repeating the caption, two line edits filtered through StockAdjust::AcceptsQtyText, and OK and
 * Cancel wired to accept and reject. AskQtyAndCost runs it modally and hands back the raw texts.
 * Asker holds the function the Items page calls: a static that starts as AskQtyAndCost and can be
 * reassigned through the returned reference.
 */
#include "backoffice/items/ChooseInvChangeForm.h"

#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Refuses every keystroke that would leave more than digits and one decimal separator.
class QtyValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Only Acceptable or Invalid is returned, never Intermediate, so any text AcceptsQtyText
    // rejects is refused at the keystroke. The cursor position is ignored.
    State validate(QString& input, int&) const override {
        return StockAdjust::AcceptsQtyText(input) ? Acceptable : Invalid;
    }
};

} // namespace

TfrmChooseInvChange::TfrmChooseInvChange(const QString& caption, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmChooseInvChange"));
    agTranslator::SetFormClass(this, QStringLiteral("TfrmChooseInvChange"));
    setWindowTitle(caption);
    lblHeader = new QLabel(caption, this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont f = lblHeader->font();
    f.setBold(true);
    // The header is drawn 1.3 times the dialog's normal point size.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lblHeader->setFont(f);
    edtQty = new QLineEdit(this);
    edtQty->setObjectName(QStringLiteral("edtQty"));
    edtCost = new QLineEdit(this);
    edtCost->setObjectName(QStringLiteral("edtCost"));
    for (QLineEdit* e : {edtQty, edtCost})
        e->setValidator(new QtyValidator(e));
    auto* form = new QFormLayout;
    form->addRow(MakeTextLabel(this, QStringLiteral("lblQty"), 0, QStringLiteral("Qty")), edtQty);
    form->addRow(MakeTextLabel(this, QStringLiteral("lblCost"), 0, QStringLiteral("Cost")), edtCost);
    btnOK = MakeTextButton(this, QStringLiteral("btnOK"), 45, QStringLiteral("OK"));
    btnCancel = MakeTextButton(this, QStringLiteral("btnCancel"), 380, QStringLiteral("Cancel"));
    for (TVelmorButton* b : {btnOK, btnCancel})
        b->setFixedSize(90, 36);
    // Making OK the default lets Enter in either box accept the dialog.
    btnOK->SetDefault(true);
    connect(btnOK, &TVelmorButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &TVelmorButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* page = new QVBoxLayout(this);
    page->addWidget(lblHeader);
    page->addLayout(form);
    page->addLayout(buttons);
    agTranslator::TranslateFormIfActive(this);
}

namespace ChooseInvChange {

// The texts are returned unparsed, and on Cancel the two out-parameters are left as they were.
bool AskQtyAndCost(const QString& caption, QString& qtyText, QString& costText) {
    TfrmChooseInvChange dlg(caption);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    qtyText = dlg.edtQty->text();
    costText = dlg.edtCost->text();
    return true;
}

// The local static is set once. Returning a reference lets a caller replace the function for the
// rest of the program.
StockAdjust::Ask& Asker() {
    static StockAdjust::Ask ask = AskQtyAndCost;
    return ask;
}

} // namespace ChooseInvChange
