/*
 * Builds the quantity dialog: a right-aligned box that takes digits and one decimal separator, an
 * optional touch-panel button, and OK/Cancel. OK calls accept(), but both done() and closeEvent()
 * refuse to close while QtyTextCloses rejects the text, so Cancel is held back as well. AskItemQty
 * runs the dialog modally and reads Qty only after it returns Accepted.
 */
#include "sales/linedialogs/ChooseItemQty.h"

#include "core/prefs/Prefs.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "sales/linedialogs/LineKeyFilter.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/touch/TouchPanel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <optional>

namespace {
QString ciqText(const char* text) { return QString::fromLatin1(text); }
} // namespace

TfrmChooseItemQty::TfrmChooseItemQty(QWidget* parent) : QDialog(parent) {
    setObjectName(ciqText("frmChooseItemQty"));
    setWindowTitle(Tr(699, ciqText("Choose Item's Quantity")));
    agTranslator::SetTextTag(this, 699);

    edtQty = new QLineEdit(this);
    edtQty->setObjectName(ciqText("edtQty"));
    edtQty->setAlignment(Qt::AlignRight);
    edtQty->setMinimumHeight(34);
    // The box starts at "1" unless the ClearItemQty preference is set; an empty box keeps the
    // dialog open until a quantity is typed.
    edtQty->setText(Preferences::Prefs()->ClearItemQty ? QString() : ciqText("1"));
    // The filter is parented to the edit and lives as long as the box; the minus sign is refused,
    // so a negative quantity cannot be typed.
    new TLineKeyFilter(edtQty, LineDialogsLogic::KeyRule{true, false});
    TouchPanel::OpenOnTouch(edtQty);

    btnChooseQty = MakeTextButton(this, ciqText("btnChooseQty"), 9702, ciqText("Choose Quantity"));
    btnChooseQty->setMinimumSize(140, 44);
    btnChooseQty->setVisible(POSUtils::Settings().UseTouchScreen);
    connect(btnChooseQty, &TVelmorButton::clicked, this, [this] { TouchPanel::ShowTouchPanel(edtQty); });

    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    btnOK->SetDefault(true);
    connect(btnOK, &TVelmorButton::clicked, this, [this] { accept(); });

    auto* row = new QHBoxLayout;
    row->addWidget(MakeTextLabel(this, ciqText("lblQty"), 9703, ciqText("Quantity:")));
    row->addWidget(edtQty, 1);
    row->addWidget(btnChooseQty);
    auto* main = new QVBoxLayout(this);
    main->addLayout(row);
    main->addStretch();
    main->addLayout(buttons);
    resize(420, 150);
    // Selecting all the text lets the first keystroke replace the default "1" instead of appending
    // to it.
    edtQty->selectAll();
    edtQty->setFocus();
}

double TfrmChooseItemQty::Qty() const { return LineDialogsLogic::QtyFromText(edtQty->text()); }

void TfrmChooseItemQty::done(int result) {
    // Whatever closes it, the dialog stays while the box holds no quantity above 0.
    if (!LineDialogsLogic::QtyTextCloses(edtQty->text())) {
        edtQty->setFocus();
        return;
    }
    QDialog::done(result);
}

// A close request from the window frame arrives here; ignoring the event keeps the dialog open
// before QDialog's own handling runs.
void TfrmChooseItemQty::closeEvent(QCloseEvent* event) {
    if (!LineDialogsLogic::QtyTextCloses(edtQty->text())) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

namespace ChooseItemQty {
// Qty is read only after Accepted, when done() has already required text above 0, so QtyFromText
// never receives text that cannot be converted.
std::optional<double> AskItemQty() {
    TfrmChooseItemQty window;
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.Qty();
}
} // namespace ChooseItemQty
