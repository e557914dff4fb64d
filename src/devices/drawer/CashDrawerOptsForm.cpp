/*
 * Builds the Cash Drawer Options dialog and moves values between its controls and
 * TCashDrawerOptsLogic. ShowChoice fills the controls from a Choice and Choice reads them back. OK
 * hands that Choice to the logic's Ok and closes only when it is accepted, while reject restores
 * the drawer through Cancel. Toggles of the method radio group drive ConMethodChange, which shows
 * the command panel for serial and printer and the port row only for serial.
 */
#include "devices/drawer/CashDrawerOptsForm.h"

#include "core/text/Tr.h"
#include "devices/drawer/POSCashDrawer.h"
#include "devices/serial/SerialPortChoices.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/touch/TouchPanel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Creates a radio button with translated text tagged for retranslation and registers it in group
// under id, which is what checkedId later reports.
QRadioButton* cdoRadio(QWidget* parent, QButtonGroup* group, int id, const QString& name, int textId,
                       const QString& english) {
    auto* r = new QRadioButton(Tr(textId, english), parent);
    r->setObjectName(name);
    agTranslator::SetTextTag(r, textId);
    r->setMinimumHeight(32); // a finger's height on a touch screen
    group->addButton(r, id);
    return r;
}

QGroupBox* cdoGroup(QWidget* parent, const QString& name, int textId, const QString& english) {
    auto* g = new QGroupBox(Tr(textId, english), parent);
    g->setObjectName(name);
    agTranslator::SetTextTag(g, textId);
    return g;
}

} // namespace

TfrmCashDrawerOpts::TfrmCashDrawerOpts(TPOSCashDrawer& drawer, const QString& ldn, QWidget* parent)
    : QDialog(parent), m_logic(drawer, ldn) {
    setObjectName(QStringLiteral("frmCashDrawerOpts"));
    setWindowTitle(Tr(8500, QStringLiteral("Cash Drawer Options")));
    agTranslator::SetTextTag(this, 8500);

    rgConMethod =
        cdoGroup(this, QStringLiteral("rgConMethod"), 8501, QStringLiteral("Select Cash Drawer connection method"));
    // The method buttons' ids are the TPOSCashDrawer connection values, so checkedId is the
    // ConMethod itself.
    m_methods = new QButtonGroup(this);
    rbOpos = cdoRadio(rgConMethod, m_methods, TPOSCashDrawer::ConOpos, QStringLiteral("rbOpos"), 203,
                      QStringLiteral("OPOS Driver"));
    rbComPort = cdoRadio(rgConMethod, m_methods, TPOSCashDrawer::ConSerial, QStringLiteral("rbComPort"), 8502,
                         QStringLiteral("Direct connection via COM port"));
    rbPrinter = cdoRadio(rgConMethod, m_methods, TPOSCashDrawer::ConPrinter, QStringLiteral("rbPrinter"), 8503,
                         QStringLiteral("Direct connection to Printer"));
    auto* methods = new QVBoxLayout(rgConMethod);
    methods->addWidget(rbOpos);
    methods->addWidget(rbComPort);
    methods->addWidget(rbPrinter);

    pnlCommand = new QWidget(this);
    pnlCommand->setObjectName(QStringLiteral("pnlCommand"));
    lblCommand =
        MakeTextLabel(pnlCommand, QStringLiteral("lblCommand"), 8504, QStringLiteral("Command to send to cash drawer"));
    edtCommand = new QLineEdit(pnlCommand);
    edtCommand->setObjectName(QStringLiteral("edtCommand"));
    edtCommand->setMinimumHeight(32);
    lblCommand->setBuddy(edtCommand);
    rgCommandFormat = cdoGroup(pnlCommand, QStringLiteral("rgCommandFormat"), 8505, QStringLiteral("Command format"));
    // The format buttons' ids are list positions 0 to 2, not CommandFormat values; FormatAt and
    // FormatIndex convert, e.g. id 1 (Hexadecimal) is FormatHex 0.
    m_formats = new QButtonGroup(this);
    rbDecimal = cdoRadio(rgCommandFormat, m_formats, 0, QStringLiteral("rbDecimal"), 8506, QStringLiteral("Decimal"));
    rbHexadecimal =
        cdoRadio(rgCommandFormat, m_formats, 1, QStringLiteral("rbHexadecimal"), 8507, QStringLiteral("Hexadecimal"));
    rbAnsi = cdoRadio(rgCommandFormat, m_formats, 2, QStringLiteral("rbAnsi"), 8508, QStringLiteral("ANSI"));
    auto* formats = new QHBoxLayout(rgCommandFormat);
    formats->addWidget(rbDecimal);
    formats->addWidget(rbHexadecimal);
    formats->addWidget(rbAnsi);
    formats->addStretch();

    // The port row is a child of the command panel, so hiding the panel for OPOS hides the port
    // too.
    pnlComPort = new QWidget(pnlCommand);
    pnlComPort->setObjectName(QStringLiteral("pnlComPort"));
    lblComPort = MakeTextLabel(pnlComPort, QStringLiteral("lblComPort"), 8509, QStringLiteral("COM port"));
    cbComPort = new QComboBox(pnlComPort);
    cbComPort->setObjectName(QStringLiteral("cbComPort"));
    cbComPort->setEditable(true); // a port name or device path may be typed
    // Typed text is not added to the list; it is read back through currentText.
    cbComPort->setInsertPolicy(QComboBox::NoInsert);
    cbComPort->setMinimumSize(200, 32);
    lblComPort->setBuddy(cbComPort);
    // A tap opens the on-screen keyboard in touch mode.
    TouchPanel::OpenOnTouch(edtCommand);
    TouchPanel::OpenOnTouch(cbComPort);
    auto* port = new QHBoxLayout(pnlComPort);
    port->setContentsMargins(0, 0, 0, 0);
    port->addWidget(lblComPort);
    port->addWidget(cbComPort, 1);

    auto* command = new QVBoxLayout(pnlCommand);
    command->setContentsMargins(0, 0, 0, 0);
    command->addWidget(lblCommand);
    command->addWidget(edtCommand);
    command->addWidget(rgCommandFormat);
    command->addWidget(pnlComPort);

    btnHelp = MakeTextButton(this, QStringLiteral("btnHelp"), 4, QStringLiteral("Help"));
    btnHelp->setMinimumSize(110, 44);
    connect(btnHelp, &TVelmorButton::clicked, this, &TfrmCashDrawerOpts::btnHelpClick);
    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    buttons->insertWidget(0, btnHelp);
    btnOK->SetDefault(true);
    connect(btnOK, &TVelmorButton::clicked, this, &TfrmCashDrawerOpts::btnOKClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rgConMethod);
    layout->addWidget(pnlCommand);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // idToggled fires for the button switched off as well as the one switched on; only the latter
    // runs ConMethodChange, once per change.
    connect(m_methods, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            ConMethodChange();
    });
    // Runs after the connect so that checking the method button also updates the panels.
    ShowChoice(m_logic.Current());
    resize(460, 420);
}

TCashDrawerOptsLogic::Choice TfrmCashDrawerOpts::Choice() const {
    TCashDrawerOptsLogic::Choice c;
    // checkedId is -1 with no method checked; that reads as OPOS (0).
    c.ConMethod = std::max(0, m_methods->checkedId());
    c.CommandText = edtCommand->text();
    // FormatAt turns a missing format (-1) into FormatDec.
    c.CommandFormat = TCashDrawerOptsLogic::FormatAt(m_formats->checkedId());
    c.ComPort = cbComPort->currentText().trimmed();
    return c;
}

void TfrmCashDrawerOpts::ShowChoice(const TCashDrawerOptsLogic::Choice& choice) {
    // A ConMethod with no button, e.g. 3, checks OPOS instead.
    if (QAbstractButton* b = m_methods->button(choice.ConMethod))
        b->setChecked(true);
    else
        rbOpos->setChecked(true);
    edtCommand->setText(choice.CommandText);
    m_formats->button(TCashDrawerOptsLogic::FormatIndex(choice.CommandFormat))->setChecked(true);
    // Cleared before refilling so repeated calls do not pile up duplicate entries.
    cbComPort->clear();
    cbComPort->addItems(SerialPortChoices(choice.ComPort));
    // On an editable combo box this sets the edit text even when the port is not among the
    // choices.
    cbComPort->setCurrentText(choice.ComPort);
    // Called directly as well: when the method button was already checked, setChecked toggles
    // nothing and the panels would keep their old visibility.
    ConMethodChange();
}

void TfrmCashDrawerOpts::ConMethodChange() {
    const int method = std::max(0, m_methods->checkedId());
    pnlCommand->setVisible(TCashDrawerOptsLogic::CommandShown(method));
    pnlComPort->setVisible(TCashDrawerOptsLogic::PortShown(method));
}

void TfrmCashDrawerOpts::btnOKClick() {
    // On refusal the dialog stays open with the user's values; the logic has already put the
    // drawer's fields back.
    if (m_logic.Ok(Choice()))
        accept();
}

void TfrmCashDrawerOpts::reject() {
    // Gives the drawer its fields and LDN from before the window opened, for Cancel, Escape and
    // the close box alike.
    m_logic.Cancel();
    QDialog::reject();
}

namespace CashDrawerOpts {
bool ShowCashDrawerOpts(QWidget* parent, Services::IPOSCashDrawer& drawer, const QString& ldn) {
    auto* own = dynamic_cast<TPOSCashDrawer*>(&drawer);
    if (!own)
        return false;
    // The window runs modally on the stack; its logic is destroyed with it once exec returns.
    TfrmCashDrawerOpts window(*own, ldn, parent);
    return window.exec() == QDialog::Accepted;
}
} // namespace CashDrawerOpts
