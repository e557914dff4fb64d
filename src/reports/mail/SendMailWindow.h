#pragma once
// "Send Mail": mails the report page the HTML viewer shows ("report.htm"), or the file the report
// preview exported, as an attachment to any address. The send happens in place on the user-interface thread (status texts in the status bar);
// "Message Sent!" only after the server took the mail; any error leaves the dialog open with
// everything typed.

#include "reports/mail/SendMail.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

class TfrmSendMail : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmSendMail")
public:
    explicit TfrmSendMail(QWidget* parent = nullptr);

    // What the fields hold.
    SendMail::ComposeInput Input() const;
    // The file sent along; SendMail::ReportAttachmentPath() ("report.htm") unless set.
    QString AttachmentPath() const { return m_attachment; }
    void SetAttachmentPath(const QString& path) { m_attachment = path; }

public slots:
    void btnSendClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void IdSMTP1Status(const QString& text);

    bool m_activated = false;
    QString m_attachment;
    QLineEdit* edFrom;
    QLineEdit* edTo;
    QLineEdit* edSubject;
    QPlainTextEdit* memMessage;
    QCheckBox* chkSendCopy;
    QCheckBox* chkReadReceipt;
    QCheckBox* chkDeliveryReceipt;
    QPushButton* btnSend;
    QPushButton* btnCancel;
    QStatusBar* StatusBar;
};

namespace SendMail {
// Creates the compose dialog, shows it modally and frees it; the attachment is "report.htm" of the
// HTML viewer unless another file is given (the report preview mails its PDF).
void ShowSendMail(QWidget* parent = nullptr, const QString& attachmentPath = {});
} // namespace SendMail
