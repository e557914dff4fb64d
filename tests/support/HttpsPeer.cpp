/*
 * TestCertificates makes every file in its constructor, and ok() is true only when no openssl step
 * failed. The CA comes first, since the signed certificates need ca.pem and ca.key. HttpsPeer
 * starts https_peer.py with a record folder in which each request n is expected as n.head and
 * n.body.
 */
#include "support/HttpsPeer.h"
#include "support/PeerProcess.h"

#include <QDir>
#include <QFile>

#ifndef VELMOR_PEERS_DIR
#error VELMOR_PEERS_DIR must name tests/peers
#endif

namespace TestSupport {

namespace {
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Runs in the temporary folder, so the relative names in args resolve there. A timeout after 60
// seconds, a crash or a nonzero exit sets m_error with the arguments, the process error and the
// merged output.
bool TestCertificates::openssl(const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1: %2 %3")
                      .arg(args.join(' '), p.errorString(), QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

TestCertificates::TestCertificates() {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // The .ext files are written first, because signedBy passes name + ".ext" to openssl as the
    // extension file.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    write("server.ext", "subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n");
    write("otherhost.ext", "subjectAltName=DNS:other.velmor.test\nextendedKeyUsage=serverAuth\n");
    write("client.ext", "extendedKeyUsage=clientAuth\n");
    // Each signed certificate: key and request, then the CA's signature with its extensions.
    auto signedBy = [&](const QString& name, const QString& subject) {
        return openssl(QStringList{"req"} + ec +
                       QStringList{"-keyout", name + ".key", "-out", name + ".csr", "-subj", subject}) &&
               openssl({"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                        "-days", "2", "-out", name + ".pem", "-extfile", name + ".ext"});
    };
    // The steps are joined with &&, so the chain stops at the first failing step, and m_error
    // keeps that step's message.
    const bool made = openssl(QStringList{"req", "-x509"} + ec +
                              QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                                          "/CN=Velmor Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                                          "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
                      signedBy("server", "/CN=127.0.0.1") && signedBy("otherhost", "/CN=other.velmor.test") &&
                      signedBy("client", "/CN=Velmor Test Till") &&
                      openssl({"pkey", "-in", "client.key", "-aes256", "-passout", "pass:" + clientKeyPassword(),
                               "-out", "client-enc.key"}) &&
                      openssl(QStringList{"req", "-x509"} + ec +
                              QStringList{"-keyout", "selfsigned.key", "-out", "selfsigned.pem", "-days", "2", "-subj",
                                          "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    // Gives a reason whenever made is false, so ok() turns false even if no step left a message.
    if (!made && m_error.isEmpty())
        m_error = QStringLiteral("certificates not made");
}

HttpsPeer::~HttpsPeer() { stop(); }

bool HttpsPeer::start(const Options& options) {
    if (!m_records.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // slowSeconds is always passed, 5 by default. The client CA and the answers folder are passed
    // only when they are non-empty.
    QStringList args{"--cert",       options.cert,     "--key",  options.key,
                     "--record-dir", m_records.path(), "--slow", QString::number(options.slowSeconds)};
    if (!options.clientCa.isEmpty())
        args << "--client-ca" << options.clientCa;
    if (!options.answersDir.isEmpty())
        args << "--answers" << options.answersDir;
    m_port = TestPeers::StartPythonPeer(m_process, QStringLiteral("https_peer.py"), args, &m_error);
    return m_port > 0;
}

void HttpsPeer::stop() { TestPeers::StopPeer(m_process); }

QString HttpsPeer::url(const QString& path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path);
}

// Only .body files are counted, so each recorded request counts once. body and head return an
// empty array when that file is missing or unreadable.
int HttpsPeer::requestCount() const { return int(QDir(m_records.path()).entryList({"*.body"}, QDir::Files).size()); }

QByteArray HttpsPeer::body(int n) const {
    return ReadAll(QDir(m_records.path()).filePath(QStringLiteral("%1.body").arg(n)));
}

QByteArray HttpsPeer::head(int n) const {
    return ReadAll(QDir(m_records.path()).filePath(QStringLiteral("%1.head").arg(n)));
}

} // namespace TestSupport
