#pragma once
// The program's one FTP client (libcurl): stores a text held in memory as a file on an FTP server,
// replacing a file of that name. Host and port, passive or active data connections, a log-in, text
// (ASCII) or binary transfer. Status texts (the stages and the server's replies) go to a callback on the
// sending thread; the password never appears in them. A transfer can be aborted from another thread.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

namespace Net {

struct FtpSettings {
    QString host;
    int port = 21;
    bool passive = false; // off: active mode, the server connects back to us
    QString userName;
    QString password;
    bool textMode = true; // ASCII transfer (TYPE A): the server writes its own line ends
    int connectTimeoutMs = 15000;
    int timeoutMs = 120000;
};

struct FtpResult {
    bool ok = false; // the server confirmed the stored file
    bool aborted = false;
    QString error; // empty exactly when ok; the server's or libcurl's own text
};

using FtpStatus = std::function<void(const QString&)>;

class FtpClient {
public:
    explicit FtpClient(FtpSettings settings);

    // Stores data as remotePath: relative to the folder the log-in lands in, or from the server's root
    // when it starts with "/". Blocks until done, failed, or abort turned true.
    FtpResult Upload(const QString& remotePath, const QByteArray& data, const FtpStatus& status = {},
                     const std::atomic<bool>* abort = nullptr) const;

    // Connects, logs in and lists remoteFolder (names only, discarded): whether the server can be reached
    // with these settings. Blocks like Upload.
    FtpResult List(const QString& remoteFolder, const FtpStatus& status = {},
                   const std::atomic<bool>* abort = nullptr) const;

    // The address libcurl is given for remotePath (each path piece percent-encoded).
    QByteArray UrlFor(const QString& remotePath) const;

private:
    FtpSettings m_settings;
};

} // namespace Net
