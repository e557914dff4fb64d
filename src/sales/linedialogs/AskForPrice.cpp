/*
 * Asks for a new price for an order line. The box is filled with the current price, or left empty
 * when that price is 0. A key filter limits what can be typed, and with the barcode reader on, an
 * edit that reads as a weight barcode is replaced with its computed price. OK parses the text and
 * closes only when parsing succeeds; the AskForPrice function returns that price, or nothing when
 * cancelled.
 */
#include "sales/linedialogs/AskForPrice.h"

#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "sales/linedialogs/LineKeyFilter.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/touch/TouchPanel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
QString afpText(const char* text) { return QString::fromLatin1(text); }
} // namespace

TfrmAskForPrice::TfrmAskForPrice(double linePrice, double unitPrice, QWidget* parent)
    : QDialog(parent), m_unitPrice(unitPrice) {
    setObjectName(afpText("frmAskForPrice"));
    setWindowTitle(Tr(332, afpText("Change Price")));
    agTranslator::SetTextTag(this, 332);

    edtPrice = new QLineEdit(this);
    edtPrice->setObjectName(afpText("edtPrice"));
    edtPrice->setAlignment(Qt::AlignRight);
    edtPrice->setMinimumHeight(34);
    // A line price of 0 opens the box empty rather than showing a zero amount.
    edtPrice->setText(linePrice != 0 ? POSUtils::FormatAmount(linePrice) : QString());
    // Negative prices can be typed only when the preference allows them.
    new TLineKeyFilter(edtPrice, LineDialogsLogic::KeyRule{true, Preferences::Prefs()->CPAllowNegativePrices});
    TouchPanel::OpenOnTouch(edtPrice);
    // Only the user's changes (typing, a scanner typing): never the dialog's own setText.
    connect(edtPrice, &QLineEdit::textEdited, this, &TfrmAskForPrice::edtPriceEdited);

    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    btnOK->SetDefault(true);
    connect(btnOK, &TVelmorButton::clicked, this, &TfrmAskForPrice::btnOKClick);

    auto* row = new QHBoxLayout;
    row->addWidget(MakeTextLabel(this, afpText("lblPrice"), 9704, afpText("Price:")));
    row->addWidget(edtPrice, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(row);
    main->addStretch();
    main->addLayout(buttons);
    resize(380, 140);
    edtPrice->selectAll();
    edtPrice->setFocus();
}

// Checked after every user edit, so a scanner typing a weight barcode is replaced once the text
// reads as one. setText does not emit textEdited, so the replacement does not run this handler
// again.
void TfrmAskForPrice::edtPriceEdited(const QString& text) {
    if (!Preferences::Prefs()->UseBarcodeReader)
        return;
    if (const std::optional<double> price = LineDialogsLogic::WeightBarcodePrice(text, m_unitPrice))
        edtPrice->setText(POSUtils::FormatAmount(*price));
}

void TfrmAskForPrice::btnOKClick() {
    try {
        // ParseAmount throws EConvertError on text it cannot read.
        m_price = POSUtils::ParseAmount(edtPrice->text());
    } catch (const POSUtils::EConvertError& e) {
        // A pasted text the keys would not have let in: said, and the dialog stays.
        Services::Prompt().error(QString(), e.message());
        return;
    }
    accept();
}

namespace AskForPrice {
// The price is read only after OK, when btnOKClick has stored it.
std::optional<double> AskForPrice(double linePrice, double unitPrice) {
    TfrmAskForPrice window(linePrice, unitPrice);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.Price();
}
} // namespace AskForPrice
