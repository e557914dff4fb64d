/*
 * The dialog serves as its own view for TProcessCardLogic: status lines go to the read-only memo,
 * and ShowCancel reveals the hidden Cancel button. The constructor starts a one-second single-shot
 * timer, so the window is shown before the blocking charge runs in tmrProcessTimer. Approval
 * accepts the dialog; a failure leaves it open until Cancel or the close box.
 */
#include "sales/cards/ProcessCardWindow.h"

#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

// m_logic keeps a reference to this window as its view; the reference is used only when the timer
// fires, after construction has finished.
TfrmProcessCard::TfrmProcessCard(QWidget* parent) : QDialog(parent), m_logic(*this) {
    setObjectName(QStringLiteral("frmProcessCard"));
    setWindowTitle(Tr(769, QStringLiteral("Processing Card")));
    agTranslator::SetTextTag(this, 769);
    resize(420, 300);

    lblHeader = MakeTextLabel(this, QStringLiteral("lblHeader"), 769, QStringLiteral("Processing Card"));
    SetHeaderFont(lblHeader);

    lblInfo =
        MakeTextLabel(this, QStringLiteral("lblInfo"), 768, QStringLiteral("Wait until the card will be processed..."));

    memStatus = new QPlainTextEdit(this);
    memStatus->setObjectName(QStringLiteral("memStatus"));
    memStatus->setReadOnly(true);
    memStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The program's own button: its modal result closes the window as cancelled.
    btnCancel = new TVelmorButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->SetCaption(Tr(380, QStringLiteral("Cancel")));
    agTranslator::SetTextTag(btnCancel, 380);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
    btnCancel->setMinimumSize(100, 30);
    // Hidden until ShowCancel, so the charge cannot be cut short while it runs.
    btnCancel->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeader);
    layout->addWidget(lblInfo);
    layout->addWidget(memStatus, 1);
    layout->addLayout(buttons);

    tmrProcess = new QTimer(this);
    tmrProcess->setObjectName(QStringLiteral("tmrProcess"));
    tmrProcess->setSingleShot(true);
    tmrProcess->setInterval(1000);
    connect(tmrProcess, &QTimer::timeout, this, &TfrmProcessCard::tmrProcessTimer);
    tmrProcess->start();
}

void TfrmProcessCard::tmrProcessTimer() {
    tmrProcess->stop();
    // Runs once per window; on failure the window stays open with its status lines.
    if (m_logic.ProcessAuthorizeNet())
        accept();
}

void TfrmProcessCard::AddStatusLine(const QString& line) {
    memStatus->appendPlainText(line);
    // The post blocks this thread: paint the line now, without taking clicks meanwhile.
    memStatus->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmProcessCard::ShowCancel() {
    btnCancel->setVisible(true);
    // Focus moves to Cancel so the keyboard can close the window.
    btnCancel->setFocus();
}
