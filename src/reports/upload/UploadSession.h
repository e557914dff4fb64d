#pragma once
// What the "Daily Sales Upload" window does, without the window: the day's file of one end-of-day
// close goes to upload site 0 and then, when its host is set, to site 1, each in the format that site
// asks for. "File has been uploaded" is shown only after the server confirmed the stored file. An
// error (connection, log-in, transfer, a port that is not a whole number, the database) is shown with
// its own text and the session stops there (the other site is not tried) until Cancel. Cancel aborts a
// transfer in progress; the window closes when the session asks for it.

#include "core/prefs/Prefs.h"
#include "reports/upload/FtpUploader.h"

#include <QDateTime>
#include <QObject>

#include <array>

namespace Db {
class Database;
}

namespace UploadReport {

struct UploadContext {
    Db::Database* db = nullptr;
    int siteId = 0; // the end-of-day close (ZSite) whose sales are sent
    std::array<TFTPServer, 2> servers; // site 0 and site 1
    QString branchCode;
    QString workstationCode;
    QDateTime at; // for the date tags of the remote name; invalid: now
};

class UploadSession : public QObject {
    Q_OBJECT
public:
    explicit UploadSession(UploadContext context, QObject* parent = nullptr);

    // Uploads to site 0 (then site 1); returns at once, the work goes on while events are processed.
    void Start();
    // Aborts the transfer in progress; closeRequested follows once it has stopped.
    void Cancel();

    int SiteIndex() const { return m_index; }
    bool Uploaded() const { return m_uploaded; }
    bool IsRunning() const { return m_uploader.IsRunning(); }
    bool Failed() const { return m_failed; }

signals:
    void status(const QString& text);
    void closeRequested();

private:
    void UploadSite(int index);
    void Fail(const QString& error);
    void TransferFinished(bool ok, bool aborted, const QString& error);

    UploadContext m_context;
    FtpUploader m_uploader;
    int m_index = 0;
    bool m_uploaded = false;
    bool m_failed = false;
    bool m_cancelled = false;
};

} // namespace UploadReport
