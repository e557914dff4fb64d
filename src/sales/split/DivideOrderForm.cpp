/*
 * Keeps one lazily created Divide Order dialog that asks how many equal parts to make and passes
 * the division to DivideOrder::Divide. ShowDivideOrder puts the order key and totals settings on
 * that shared instance before each modal run, and showEvent resets the count to 2 and hides the
 * progress bar on each show the program makes. OK runs divide and then always accepts, whether the
 * division succeeded, was refused or failed, with any message shown through the prompt service, so
 * ShowDivideOrder's answer only tells that OK was pressed.
 */
#include "sales/split/DivideOrderForm.h"

#include "core/data/DataModule.h"
#include "core/services/OrderScreen.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "sales/orderdialogs/KeptDialogs.h"
#include "sales/split/DivideOrderLogic.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/touch/TouchPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
QString dvf(const char* text) { return QString::fromLatin1(text); }
// A QPointer becomes null if the dialog is deleted, and frmDivideOrder then creates a new one.
QPointer<TfrmDivideOrder> g_divideOrder;
} // namespace

TfrmDivideOrder::TfrmDivideOrder(QWidget* parent) : QDialog(parent) {
    setObjectName(dvf("frmDivideOrder"));
    setWindowTitle(Tr(223, dvf("Divide Order")));
    agTranslator::SetTextTag(this, 223);
    lblHeader = MakeTextLabel(this, dvf("lblHeader"), 223, dvf("Divide Order"));
    SetHeaderFont(lblHeader);
    QLabel* text = MakeTextLabel(this, dvf("lblText"), 224, dvf("Divide current order into number of equal parts"));
    text->setWordWrap(true);
    edtPartsCount = new QLineEdit(dvf("2"), this);
    edtPartsCount->setObjectName(dvf("edtPartsCount"));
    edtPartsCount->setMinimumHeight(32);
    TouchPanel::OpenOnTouch(edtPartsCount);
    barProgress = new QProgressBar(this);
    barProgress->setObjectName(dvf("barProgress"));
    barProgress->setVisible(false);
    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    btnOK->SetDefault(true);
    connect(btnOK, &TVelmorButton::clicked, this, &TfrmDivideOrder::btnOKClick);

    auto* field = new QGridLayout;
    field->addWidget(MakeTextLabel(this, dvf("lblPartsCount"), 225, dvf("Number of parts")), 0, 0);
    field->addWidget(edtPartsCount, 0, 1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(lblHeader);
    main->addWidget(text);
    main->addLayout(field);
    main->addWidget(barProgress);
    main->addStretch();
    main->addLayout(buttons);
    resize(400, 230);
}

void TfrmDivideOrder::showEvent(QShowEvent* event) {
    // Spontaneous shows come from the window system, such as restoring a minimized window; only
    // shows the program makes reset the count and the progress bar.
    if (!event->spontaneous()) {
        barProgress->setVisible(false);
        edtPartsCount->setText(dvf("2"));
        edtPartsCount->selectAll();
        edtPartsCount->setFocus();
    }
    QDialog::showEvent(event);
}

void TfrmDivideOrder::btnOKClick() {
    divide();
    accept();
}

void TfrmDivideOrder::divide() {
    const DivideOrder::PartsCount n = DivideOrder::ParsePartsCount(edtPartsCount->text());
    // Only TooMany gets a message; any other result that is not Parts, and an OrderId of 0, return
    // silently, after which OK still closes the dialog.
    if (n.kind == DivideOrder::PartsCount::TooMany) {
        Services::Prompt().error(QString(), DivideOrder::TooManyPartsMessage());
        return;
    }
    if (n.kind != DivideOrder::PartsCount::Parts || OrderId == 0)
        return;
    auto& screen = Services::OrderScreen();
    // The header as the screen holds it (a discount not saved yet) is what gets divided.
    if (screen.OrderId() == OrderId && !screen.UpdateAll())
        return;
    // For 4 parts the bar runs from 1 to 3, one step per copy the callback reports; for 2 parts it
    // is 1 to 1. The std::max keeps the range valid for 1 part.
    barProgress->setRange(1, std::max(1, n.parts - 1));
    barProgress->setValue(1);
    barProgress->setVisible(true);
    DivideOrder::Result result;
    try {
        result = DivideOrder::Divide(frmDM().co(), OrderId, n.parts, Settings, [this](int copy) {
            barProgress->setValue(copy);
            // repaint paints at once, because the division runs synchronously and no events are
            // processed until it returns.
            barProgress->repaint();
        });
    } catch (const Db::SqlError& e) {
        result.error = e.message(); // the first read failed: nothing was written
    }
    const QString message = DivideOrder::ResultMessage(result);
    if (!message.isEmpty())
        Services::Prompt().error(QString(), message);
    // Reloaded only when the divided order is the one the screen shows.
    if (result.outcome == DivideOrder::Outcome::Divided && screen.OrderId() == OrderId)
        screen.GetOrder(); // shows each line's part and locks the lines
}

namespace DivideOrderForm {

TfrmDivideOrder& frmDivideOrder() {
    if (!g_divideOrder) {
        // Created on first use and registered with KeepDialog; later calls reuse the same
        // instance.
        g_divideOrder = new TfrmDivideOrder;
        OrderDialogs::KeepDialog(g_divideOrder);
    }
    return *g_divideOrder;
}

bool ShowDivideOrder(int orderId, const Totals::TotalsSettings& settings) {
    TfrmDivideOrder& window = frmDivideOrder();
    // The fields are set on the shared instance before exec, and divide reads them when OK is
    // pressed.
    window.OrderId = orderId;
    window.Settings = settings;
    return window.exec() == QDialog::Accepted;
}

} // namespace DivideOrderForm
