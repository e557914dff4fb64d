/*
 * Builds two order-screen dialogs. The More Actions panel has three buttons: each stores its main
 * window command in RanCommand, closes the panel, then passes the command to the main order
 * actions service. The transfer dialog only collects a destination table in edtTable.
 * ShowMoreActions runs the panel modally without a parent.
 */
#include "sales/orderdialogs/OrderMoreActions.h"

#include "core/services/MainOrderActions.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/touch/TouchPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
QString omaText(const char* text) { return QString::fromLatin1(text); }
} // namespace

TfrmOrderMoreActions::TfrmOrderMoreActions(QWidget* parent) : QDialog(parent) {
    setObjectName(omaText("frmOrderMoreActions"));
    setWindowTitle(Tr(6511, omaText("More Actions")));
    agTranslator::SetTextTag(this, 6511);
    auto* main = new QVBoxLayout(this);
    // Each button gets its object name, caption text id and fallback caption. The command is
    // captured by value, so each click runs its own command. The button is returned so the public
    // fields hold it.
    auto add = [this, main](const char* name, int textId, const char* caption, const char* command) {
        TVelmorButton* button = MakeTextButton(this, omaText(name), textId, omaText(caption));
        button->setMinimumSize(240, 60);
        const QString action = omaText(command);
        connect(button, &TVelmorButton::clicked, this, [this, action] { run(action); });
        main->addWidget(button);
        return button;
    };
    btnTransferOrder = add("btnTransferOrder", 221, "Transfer Order", "actTransferOrder");
    btnSplitOrder = add("btnSplitOrder", 218, "Split Order", "actSplitOrder");
    btnDivideOrder = add("btnDivideOrder", 223, "Divide Order", "actDivideOrder");
    // Escape closes the panel (QDialog's own reject).
}

void TfrmOrderMoreActions::run(const QString& command) {
    RanCommand = command;
    // The panel goes first: the command may open windows of its own.
    accept();
    // The panel has already been accepted here, so RanCommand is set before the command runs.
    Services::MainOrderActions().RunOrderCommand(command);
}

TfrmTransferOrder::TfrmTransferOrder(QWidget* parent) : QDialog(parent) {
    setObjectName(omaText("frmTransferOrder"));
    setWindowTitle(Tr(188, omaText("Transfer Order to another table")));
    agTranslator::SetTextTag(this, 188);
    QLabel* text = MakeTextLabel(this, omaText("lblText"), 189,
                                 omaText("Please set destination table where to transfer order of current table."));
    text->setWordWrap(true);
    edtTable = new QLineEdit(this);
    edtTable->setObjectName(omaText("edtTable"));
    edtTable->setMinimumHeight(32);
    TouchPanel::OpenOnTouch(edtTable);
    // MakeOkCancelRow fills btnTransfer and btnCancel through the pointers, so it must come before
    // the lines that configure btnTransfer.
    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnTransfer, &btnCancel);
    btnTransfer->setObjectName(omaText("btnTransfer"));
    btnTransfer->SetCaption(Tr(191, omaText("Transfer")));
    agTranslator::SetTextTag(btnTransfer, 191);
    btnTransfer->SetDefault(true);
    // Transfer only accepts the dialog; it does nothing with edtTable's text, which the caller
    // reads after exec returns.
    connect(btnTransfer, &TVelmorButton::clicked, this, [this] { accept(); });
    auto* field = new QGridLayout;
    field->addWidget(MakeTextLabel(this, omaText("lblTable"), 190, omaText("Destination table:")), 0, 0);
    field->addWidget(edtTable, 0, 1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(text);
    main->addLayout(field);
    main->addStretch();
    main->addLayout(buttons);
    resize(420, 180);
    edtTable->setFocus();
}

namespace OrderMoreActions {
void ShowMoreActions() {
    // The panel lives on the stack and exec blocks until a button or Escape closes it; RanCommand
    // is not read here.
    TfrmOrderMoreActions window;
    window.exec();
}
} // namespace OrderMoreActions
