#pragma once
// A loopback SMTP peer for tests (tests/peers/smtp_peer.py under /usr/bin/python3): plain, with a
// required log-in, behind implicit TLS (certificates from TestCertificates), refusing recipients,
// dropping the line or answering late. It stores every message it accepts; the test reads them back.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport {

class SmtpPeer {
public:
    struct Options {
        QString user{}; // non-empty: a log-in with user and password is required
        QString password{};
        QString tlsCert{}; // non-empty: implicit TLS with this certificate and key
        QString tlsKey{};
        QStringList refuseRecipients{};
        bool drop = false; // close the line when the message data has arrived
        double delaySeconds = 0; // before answering the message data
        int gather = 0; // answer message data only once this many sessions were open at once
    };
    SmtpPeer() = default;
    ~SmtpPeer();
    SmtpPeer(const SmtpPeer&) = delete;
    SmtpPeer& operator=(const SmtpPeer&) = delete;

    bool start();
    bool start(const Options& options);
    void stop();
    const QString& error() const { return m_error; }
    int port() const { return m_port; }
    // The server setting that reaches the peer: "127.0.0.1:<port>", or "smtps://127.0.0.1:<port>" with TLS.
    QString server() const;

    int messageCount() const;
    int sessionCount() const;
    // The most sessions that were open at the same moment.
    int mostSessionsOpen() const;
    // Message n (from 1) as received, and its envelope ("from ...", "to ..." lines, "login ...").
    QByteArray message(int n) const;
    QByteArray envelope(int n) const;
    // Waits until count messages are stored.
    bool waitForMessages(int count, int timeoutMs = 10000) const;

private:
    QTemporaryDir m_records;
    QProcess m_process;
    bool m_tls = false;
    int m_port = 0;
    QString m_error;
};

} // namespace TestSupport
