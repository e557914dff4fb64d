#pragma once
// "Daily Sales Upload" (text id 518): sends the day's sales of one end-of-day close to the upload
// sites as soon as it is shown, shows the FTP status in its status line and closes itself when done.
// The transfer runs off the user-interface thread (UploadSession, FtpUploader); the window stays modal
// and Cancel (also Esc and closing the window) aborts it.

#include "reports/upload/UploadSession.h"

#include <QDialog>

class QLabel;
class TVelmorButton;

class TfrmUploadReport : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmUploadReport")
public:
    explicit TfrmUploadReport(UploadReport::UploadContext context, QWidget* parent = nullptr);

    UploadReport::UploadSession& Session() { return m_session; }
    QString StatusText() const;

public slots:
    void btnCancelClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    void ftpClientStatus(const QString& text);

    UploadReport::UploadSession m_session;
    bool m_activated = false;
    bool m_closing = false;
    QLabel* lblStatus;
    TVelmorButton* btnCancel;
};

namespace UploadReport {
// Creates the upload window for the end-of-day close siteId, shows it modally and frees it. Sites,
// branch and workstation codes come from the program's settings, the database from the data module.
void UploadSales(int siteId, QWidget* parent = nullptr);
// The same on the given database (the end of day passes its own).
void UploadSales(Db::Database& db, int siteId, QWidget* parent = nullptr);
} // namespace UploadReport
