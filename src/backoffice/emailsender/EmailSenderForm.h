#pragma once
// View > Email Sender...: the circular mails (recipients, dates, subject) above, the current message
// below (recipient group, receipt requests, subject, text) and Send, New, Save, Delete at the bottom.
// Sending runs in the background; its progress shows in the main window's status bar. A main-window
// page made on first use and kept.

#include "backoffice/emailsender/EmailSender.h"

#include <QWidget>

class QSplitter;
class TDBDropDownList;
class TVelmorButton;
class TVelmorDBGrid;
class TVelmorPanel;

namespace DbControls {
class TDBCheckBox;
class TDBEdit;
class TDBMemo;
} // namespace DbControls

class TfrmEmailSender : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmEmailSender")
public:
    explicit TfrmEmailSender(Db::Database& db, QWidget* parent = nullptr);
    ~TfrmEmailSender() override;

    EmailSender::TEmailSender& Sender() { return m_sender; }

    void btnNewClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnSendClick();

    QSplitter* splMessages;
    TVelmorDBGrid* grdMessageList;
    TDBDropDownList* cbxDestId;
    DbControls::TDBCheckBox* chkReadReceipt;
    DbControls::TDBCheckBox* chkDeliveryReceipt;
    DbControls::TDBEdit* edtSubject;
    DbControls::TDBMemo* mmoBody;
    TVelmorPanel* pnlBottom;
    TVelmorButton* btnSend;
    TVelmorButton* btnNew;
    TVelmorButton* btnSave;
    TVelmorButton* btnDelete;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void UpdateCommands();
    void SaveLayout();

    EmailSender::TEmailSender m_sender;
};

namespace EmailSenderPage {
// Page "EmailSender".
void RegisterPage();
} // namespace EmailSenderPage
