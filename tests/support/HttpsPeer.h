#pragma once
// Certificates and a loopback HTTPS peer for tests (tests/peers/https_peer.py under /usr/bin/python3).
// TestCertificates makes, with openssl in a temporary folder, a CA and, signed by it, a server
// certificate for 127.0.0.1, a client certificate (its key also stored enciphered) and a server
// certificate for another host name; plus a self-signed certificate for 127.0.0.1 that no CA vouches
// for. HttpsPeer starts the peer with one of the server certificates and stops it with the object.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

class TestCertificates {
public:
    TestCertificates();
    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString caFile() const { return path("ca.pem"); }
    QString serverCert() const { return path("server.pem"); }
    QString serverKey() const { return path("server.key"); }
    QString otherHostCert() const { return path("otherhost.pem"); }
    QString otherHostKey() const { return path("otherhost.key"); }
    QString selfSignedCert() const { return path("selfsigned.pem"); }
    QString selfSignedKey() const { return path("selfsigned.key"); }
    QString clientCert() const { return path("client.pem"); }
    QString clientKey() const { return path("client.key"); }
    QString clientKeyEnciphered() const { return path("client-enc.key"); }
    static QString clientKeyPassword() { return QStringLiteral("peer-secret"); }

private:
    bool openssl(const QStringList& args);
    QTemporaryDir m_dir;
    QString m_error;
};

class HttpsPeer {
public:
    struct Options {
        QString cert;
        QString key;
        QString clientCa; // non-empty: a client certificate signed by it is required
        double slowSeconds = 5;
        QString answersDir; // the files the paths "/answer/<status>/<name>/..." answer with
    };
    HttpsPeer() = default;
    ~HttpsPeer();
    HttpsPeer(const HttpsPeer&) = delete;
    HttpsPeer& operator=(const HttpsPeer&) = delete;

    bool start(const Options& options);
    void stop();
    const QString& error() const { return m_error; }
    int port() const { return m_port; }
    // "https://127.0.0.1:<port>" + path, e.g. url("/approved").
    QString url(const QString& path) const;

    // Requests recorded so far, and the body and head (request line, headers) of request n (from 1).
    int requestCount() const;
    QByteArray body(int n) const;
    QByteArray head(int n) const;

private:
    QTemporaryDir m_records;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

} // namespace TestSupport
