/*
 * Uploads one close to up to two sites, one after the other. Start uploads to site 0.
 * TransferFinished then either moves on to site 1, reports a failure or asks the window to close.
 * A failure does not emit closeRequested, so the window stays open. A later Cancel then closes it,
 * because nothing is running.
 */
#include "reports/upload/UploadSession.h"

#include "core/db/Database.h"
#include "core/services/Prompt.h"
#include "core/text/Codec8.h"
#include "core/text/Tr.h"
#include "reports/upload/UploadFormats.h"

namespace UploadReport {

UploadSession::UploadSession(UploadContext context, QObject* parent) : QObject(parent), m_context(std::move(context)) {
    connect(&m_uploader, &FtpUploader::status, this, &UploadSession::status);
    connect(&m_uploader, &FtpUploader::finished, this, &UploadSession::TransferFinished);
}

void UploadSession::Start() { UploadSite(0); }

void UploadSession::Cancel() {
    if (m_uploader.IsRunning()) {
        // m_cancelled lets TransferFinished close the window even if the transfer completes before
        // it notices the abort.
        m_cancelled = true;
        m_uploader.Abort();
        return;
    }
    emit closeRequested();
}

void UploadSession::Fail(const QString& error) {
    m_failed = true;
    emit status(error);
    Services::Prompt().error(QString(), error);
}

void UploadSession::UploadSite(int index) {
    m_index = index;
    m_uploaded = false;
    const TFTPServer& server = m_context.servers.at(size_t(index));
    bool isNumber = false;
    // The port is trimmed, so " 21 " is accepted. An empty or non-numeric port fails.
    const int port = server.Port.trimmed().toInt(&isNumber);
    if (!isNumber) {
        Fail(Tr(6350, QStringLiteral("\"%1\" is not a valid integer value")).arg(server.Port));
        return;
    }
    QString text;
    try {
        text = UploadText(*m_context.db, server.ReportType, m_context.siteId, m_context.branchCode,
                          m_context.workstationCode);
    } catch (const Db::SqlError& e) {
        Fail(e.message());
        return;
    }
    // The context's time, if valid, fixes the date used in the file name's tags. Otherwise the
    // current time is used.
    const QDateTime at = m_context.at.isValid() ? m_context.at : QDateTime::currentDateTime();
    Net::FtpSettings settings;
    settings.host = server.Site.trimmed();
    settings.port = port;
    settings.passive = server.Passive;
    settings.userName = server.UserName;
    settings.password = server.UserPassword;
    settings.textMode = true;
    // The receiving side reads the file in the shop's 8-bit code page.
    m_uploader.Start(settings, RemoteFileName(server, at), Codec8::Encode(text));
}

void UploadSession::TransferFinished(bool ok, bool aborted, const QString& error) {
    // After a cancel, the window closes without a success prompt even if the transfer itself
    // succeeded.
    if (m_cancelled || aborted) {
        emit closeRequested();
        return;
    }
    if (!ok) {
        Fail(error);
        return;
    }
    m_uploaded = true;
    const QString done = Tr(7100, QStringLiteral("File has been uploaded"));
    emit status(done);
    Services::Prompt().information(QString(), done);
    // Site 1 is tried only after site 0 succeeds, and only if its Site field is not empty after
    // trimming. A failure on site 0 skips it.
    if (m_index == 0 && !m_context.servers[1].Site.trimmed().isEmpty()) {
        UploadSite(1);
        return;
    }
    emit closeRequested();
}

} // namespace UploadReport
