/*
 * Defines the upload window and the entry points that open it. UploadSales collects the database,
 * both configured sites and the branch and workstation codes into an UploadContext, and runs the
 * dialog modally. Once shown, the dialog starts its session, copies the session's status texts
 * into its label and closes only when the session emits closeRequested. m_closing is the gate:
 * until it is set, every way of closing the window becomes a cancel.
 */
#include "reports/upload/UploadReport.h"

#include "core/data/DataModule.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TfrmUploadReport::TfrmUploadReport(UploadReport::UploadContext context, QWidget* parent)
    : QDialog(parent), m_session(std::move(context)) {
    setObjectName(QStringLiteral("frmUploadReport"));
    setWindowTitle(Tr(518, QStringLiteral("Daily Sales Upload")));
    agTranslator::SetTextTag(this, 518);
    setModal(true);
    resize(440, 150);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setFrameShape(QFrame::StyledPanel);
    lblStatus->setFrameShadow(QFrame::Sunken);
    lblStatus->setMinimumHeight(40);
    lblStatus->setWordWrap(true);
    // Lets the user select the status text, including error texts, with the mouse.
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnCancel = MakeTextButton(this, QStringLiteral("btnCancel"), 380, QStringLiteral("Cancel"));
    btnCancel->SetCancel(true);
    btnCancel->setMinimumSize(110, 44); // room for a finger
    btnCancel->setFocusPolicy(Qt::StrongFocus);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus, 1);
    layout->addLayout(buttons);

    connect(btnCancel, &TVelmorButton::clicked, this, &TfrmUploadReport::btnCancelClick);
    connect(&m_session, &UploadReport::UploadSession::status, this, &TfrmUploadReport::ftpClientStatus);
    // m_closing is set before done() is called, so the closing that follows is not turned into
    // another cancel.
    connect(&m_session, &UploadReport::UploadSession::closeRequested, this, [this] {
        m_closing = true;
        done(QDialog::Accepted);
    });
}

QString TfrmUploadReport::StatusText() const { return lblStatus->text(); }

void TfrmUploadReport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Upload starts only on the first show. A later hide and show fires showEvent again without
    // restarting the upload.
    if (!m_activated) {
        m_activated = true;
        // After the window has painted once.
        QTimer::singleShot(0, this, &TfrmUploadReport::FormActivate);
    }
}

void TfrmUploadReport::FormActivate() {
    btnCancel->setFocus();
    // Start can fail before any transfer begins, for example on a bad port. It then shows the
    // error at once and leaves the window open.
    m_session.Start();
}

void TfrmUploadReport::ftpClientStatus(const QString& text) { lblStatus->setText(text); }

// If a transfer is running, this aborts it. If none is running, the session asks to close
// immediately.
void TfrmUploadReport::btnCancelClick() { m_session.Cancel(); }

void TfrmUploadReport::reject() {
    // Esc and the window's close button cancel like the button; the session closes the window.
    if (m_closing)
        QDialog::reject();
    else
        m_session.Cancel();
}

void TfrmUploadReport::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    // Ignoring the event keeps the window open. The session's closeRequested closes it later, once
    // the abort has been handled.
    event->ignore();
    m_session.Cancel();
}

namespace UploadReport {

void UploadSales(int siteId, QWidget* parent) { UploadSales(frmDM().co(), siteId, parent); }

void UploadSales(Db::Database& db, int siteId, QWidget* parent) {
    const auto prefs = Preferences::Prefs();
    UploadContext context;
    context.db = &db;
    context.siteId = siteId;
    // Exactly two sites are passed. UploadSession reads index 0 and then index 1.
    context.servers = {prefs->FTPServer(0), prefs->FTPServer(1)};
    context.branchCode = POSUtils::Settings().BranchCode;
    context.workstationCode = POSUtils::LogOn().WorkstationCode;
    // If no parent is given, the active window is used. The form lives on the stack, so it is
    // freed when exec returns.
    TfrmUploadReport form(std::move(context), parent ? parent : QApplication::activeWindow());
    form.exec();
}

} // namespace UploadReport
