#pragma once
// Runs one FTP upload (Net::FtpClient) on a thread of its own, so that the window showing it keeps
// repainting and its Cancel button answers. Status texts and the result arrive as signals on the
// thread that owns the uploader (the user-interface thread). Destroying it aborts a transfer in
// progress and waits for the thread.

#include "core/net/FtpClient.h"

#include <QObject>

#include <atomic>
#include <thread>

namespace UploadReport {

class FtpUploader : public QObject {
    Q_OBJECT
public:
    explicit FtpUploader(QObject* parent = nullptr);
    ~FtpUploader() override;

    // Starts the upload; false when one is still running.
    bool Start(const Net::FtpSettings& settings, const QString& remotePath, const QByteArray& data);
    // Asks the transfer to stop; finished follows with aborted set.
    void Abort();
    bool IsRunning() const { return m_running; }
    // Blocks until the thread has ended (its signals may still be queued).
    void Wait();

signals:
    void status(const QString& text);
    void finished(bool ok, bool aborted, const QString& error);

private:
    std::thread m_thread;
    std::atomic<bool> m_abort{false};
    bool m_running = false;
};

} // namespace UploadReport
