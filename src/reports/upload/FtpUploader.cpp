/*
 * Runs one upload at a time on a std::thread. Status texts and the result are posted back as
 * queued calls to this object's thread, and that is where m_running is cleared. The worker thread
 * touches only the atomic m_abort flag and the posted calls.
 */
#include "reports/upload/FtpUploader.h"

#include <QMetaObject>

namespace UploadReport {

FtpUploader::FtpUploader(QObject* parent) : QObject(parent) {}

FtpUploader::~FtpUploader() {
    Abort();
    Wait();
}

bool FtpUploader::Start(const Net::FtpSettings& settings, const QString& remotePath, const QByteArray& data) {
    if (m_running)
        return false;
    // This joins a previous thread that has ended but has not yet been joined. Assigning a new
    // thread over a joinable one would terminate the program.
    Wait();
    m_abort = false;
    m_running = true;
    // The settings, the path and the data are captured by copy, so the caller's objects need not
    // outlive the transfer.
    m_thread = std::thread([this, settings, remotePath, data] {
        // Signals go to this object's thread; queued calls die with the object.
        const Net::FtpClient client(settings);
        const Net::FtpResult result = client.Upload(
            remotePath, data,
            [this](const QString& text) {
                QMetaObject::invokeMethod(
                    this, [this, text] { emit status(text); }, Qt::QueuedConnection);
            },
            &m_abort);
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                // m_running is cleared on the owner's thread, just before finished is emitted, so
                // IsRunning stays true until the result is handled.
                m_running = false;
                emit finished(result.ok, result.aborted, result.error);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void FtpUploader::Abort() { m_abort = true; }

void FtpUploader::Wait() {
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace UploadReport
