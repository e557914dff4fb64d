/*
 * Builds the "Send Mail" compose dialog, fills the sender and subject on its first show, and sends
 * on a click. btnSendClick gathers the fields through Input() and calls SendMail::ComposeMail,
 * which blocks on the user-interface thread. Its status texts reach the status bar through
 * IdSMTP1Status. On failure the error goes to the status bar and a prompt, and the dialog stays
 * open. On success the dialog is accepted. ShowSendMail runs the dialog modally on the stack, with
 * an optional replacement attachment path.
 */
#include "reports/mail/SendMailWindow.h"

#include "core/services/Prompt.h"
#include "core/state/ReportMail.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

// m_attachment starts as the viewer's report file, so a dialog built without SetAttachmentPath
// mails that file.
TfrmSendMail::TfrmSendMail(QWidget* parent) : QDialog(parent), m_attachment(SendMail::ReportAttachmentPath()) {
    setObjectName(QStringLiteral("frmSendMail"));
    setWindowTitle(Tr(5685, QStringLiteral("Send Mail")));
    agTranslator::SetTextTag(this, 5685);
    resize(560, 460);

    // Setting the buddy makes the label's "&" mnemonic move focus to its field.
    auto label = [this](const QString& name, int id, const QString& text, QWidget* buddy) {
        QLabel* l = MakeTextLabel(this, name, id, text);
        l->setBuddy(buddy);
        return l;
    };
    auto edit = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumHeight(32); // room for a finger
        return e;
    };
    auto check = [this](const QString& name, int id, const QString& text) {
        auto* c = new QCheckBox(Tr(id, text), this);
        c->setObjectName(name);
        c->setMinimumHeight(32);
        agTranslator::SetTextTag(c, id);
        return c;
    };
    auto button = [this](const QString& name, int id, const QString& text) {
        auto* b = new QPushButton(Tr(id, text), this);
        b->setObjectName(name);
        agTranslator::SetTextTag(b, id);
        b->setMinimumSize(110, 40);
        return b;
    };

    edFrom = edit(QStringLiteral("edFrom"));
    edTo = edit(QStringLiteral("edTo"));
    edSubject = edit(QStringLiteral("edSubject"));
    memMessage = new QPlainTextEdit(this);
    memMessage->setObjectName(QStringLiteral("memMessage"));
    // Without this, Tab would insert a tab character into the message instead of following the tab
    // order set below.
    memMessage->setTabChangesFocus(true);
    chkSendCopy = check(QStringLiteral("chkSendCopy"), 5691, QStringLiteral("Send a copy to myself"));
    chkReadReceipt = check(QStringLiteral("chkReadReceipt"), 5692, QStringLiteral("Request a read receipt"));
    chkDeliveryReceipt =
        check(QStringLiteral("chkDeliveryReceipt"), 5693, QStringLiteral("Request a delivery receipt"));
    btnSend = button(QStringLiteral("btnSend"), 5694, QStringLiteral("&Send"));
    btnCancel = button(QStringLiteral("btnCancel"), 380, QStringLiteral("Cancel"));
    // As the default button, Send is triggered by Enter in any line edit.
    btnSend->setDefault(true);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);

    auto* form = new QFormLayout;
    form->addRow(label(QStringLiteral("lblFrom"), 5686, QStringLiteral("&From:"), edFrom), edFrom);
    form->addRow(label(QStringLiteral("lblTo"), 5687, QStringLiteral("&To:"), edTo), edTo);
    form->addRow(label(QStringLiteral("lblSubject"), 5688, QStringLiteral("S&ubject:"), edSubject), edSubject);
    form->addRow(label(QStringLiteral("lblMessage"), 5689, QStringLiteral("&Message:"), memMessage), memMessage);
    auto* buttons = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    checks->addWidget(chkSendCopy);
    checks->addWidget(chkReadReceipt);
    checks->addWidget(chkDeliveryReceipt);
    buttons->addLayout(checks);
    buttons->addStretch();
    buttons->addWidget(btnSend, 0, Qt::AlignBottom);
    buttons->addWidget(btnCancel, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar);
    setTabOrder(edFrom, edTo);
    setTabOrder(edTo, edSubject);
    setTabOrder(edSubject, memMessage);

    connect(btnSend, &QPushButton::clicked, this, &TfrmSendMail::btnSendClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// FormActivate runs only on the first show, so showing the dialog again does not overwrite what
// was typed.
void TfrmSendMail::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

// The sender comes from the EmailFromAddress preference and the subject from ReportMailSubject.
// The recipient is left blank and focused, since it is the one field the user must type.
void TfrmSendMail::FormActivate() {
    edFrom->setText(Preferences::Prefs()->EmailFromAddress);
    edSubject->setText(SendMail::ReportMailSubject());
    edTo->setFocus();
}

SendMail::ComposeInput TfrmSendMail::Input() const {
    SendMail::ComposeInput in;
    in.from = edFrom->text();
    in.to = edTo->text();
    in.subject = edSubject->text();
    in.message = memMessage->toPlainText();
    in.copyToSelf = chkSendCopy->isChecked();
    in.readReceipt = chkReadReceipt->isChecked();
    in.deliveryReceipt = chkDeliveryReceipt->isChecked();
    return in;
}

// repaint() paints immediately, because ComposeMail blocks the event loop and a queued update
// would only appear after the send returns.
void TfrmSendMail::IdSMTP1Status(const QString& text) {
    StatusBar->showMessage(text);
    StatusBar->repaint();
}

void TfrmSendMail::btnSendClick() {
    const auto prefs = Preferences::Prefs();
    // The wait text is painted before the blocking call. processEvents excludes user input so no
    // click is handled in between.
    StatusBar->showMessage(QStringLiteral("Sending message. Please wait..."));
    StatusBar->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Send is disabled only for the duration of the blocking call and is enabled again whatever
    // the outcome.
    btnSend->setEnabled(false);
    const SendMail::SendOutcome r =
        SendMail::ComposeMail(Input(), *prefs, POSUtils::Settings().PropertyName, m_attachment,
                              [this](const QString& text) { IdSMTP1Status(text); });
    btnSend->setEnabled(true);
    // On failure the method returns without accept(), so every field keeps what was typed for
    // another try.
    if (!r.ok) {
        StatusBar->showMessage(r.error);
        Services::Prompt().error(Tr(5690, QStringLiteral("Error")), r.error);
        return;
    }
    Services::Prompt().information(windowTitle(), QStringLiteral("Message Sent!"));
    accept();
}

namespace SendMail {

// The dialog lives on the stack and is destroyed when exec() returns. An empty path keeps the
// default report attachment.
void ShowSendMail(QWidget* parent, const QString& attachmentPath) {
    TfrmSendMail dialog(parent);
    if (!attachmentPath.isEmpty())
        dialog.SetAttachmentPath(attachmentPath);
    dialog.exec();
}

} // namespace SendMail
