#pragma once
// A loopback FTP peer for tests (tests/peers/ftp_peer.py under /usr/bin/python3, python3-pyftpdlib):
// one user with a temporary home folder, passive and active modes, optionally refusing every log-in or
// stalling before it answers the password. The test reads the stored files back from the home folder.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

class FtpPeer {
public:
    struct Options {
        QString user = QStringLiteral("shop");
        QString password = QStringLiteral("s3cret");
        bool refuseLogin = false;
        double stallLoginSeconds = 0;
    };
    FtpPeer() = default;
    ~FtpPeer();
    FtpPeer(const FtpPeer&) = delete;
    FtpPeer& operator=(const FtpPeer&) = delete;

    bool start();
    bool start(const Options& options);
    void stop();
    const QString& error() const { return m_error; }
    int port() const { return m_port; }
    const Options& options() const { return m_options; }
    QString home() const { return m_home.path(); }
    // The stored file at a path relative to the home folder; null when there is none.
    QByteArray file(const QString& relativePath) const;
    bool exists(const QString& relativePath) const;

private:
    QTemporaryDir m_home;
    QProcess m_process;
    Options m_options;
    int m_port = 0;
    QString m_error;
};

} // namespace TestSupport
