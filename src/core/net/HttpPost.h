#pragma once
// The program's one HTTP client: an HTTPS POST of a request body, returning the reply's status, body
// and, when anything went wrong, an error text. Card gateways, the e-invoice service and every other
// HTTPS caller post through it.
//
// The peer's certificate and its host name are always verified (against the system's CA store, or
// only against the CA file given); there is no switch to turn that off. Plain "http:" addresses are
// refused, since what is posted (card data, keys, signed invoices) must never cross the wire in clear.
// The call blocks the calling thread until the reply, an error or a time-out; any thread may call it.

#include <QByteArray>
#include <QString>

namespace Net {

struct HttpPostOptions {
    QString contentType = QStringLiteral("text/xml");
    // PEM file of the certificates to trust instead of the system's store (tests pass their own CA).
    QString caFile;
    // Client certificate (PEM) for peers that ask for one; its private key is in the same file unless
    // clientKeyFile is given; clientKeyPassword unlocks an enciphered key.
    QString clientCertFile;
    QString clientKeyFile;
    QString clientKeyPassword;
    int connectTimeoutMs = 15000; // to reach the peer and finish the TLS handshake
    int timeoutMs = 60000; // the whole exchange
    qint64 maxReplyBytes = 16 * 1024 * 1024;
};

struct HttpResult {
    long status = 0; // HTTP status of the reply; 0 when none arrived
    QByteArray body; // the reply body as received (also for a status outside 2xx)
    QString error; // empty exactly when a reply with a 2xx status arrived in full

    bool ok() const { return error.isEmpty(); }
};

// POSTs body to url with the options' content type. An error is always reported through the error
// text (no connection, refused certificate, time-out, dropped connection, status outside 2xx, reply
// too large), never as an empty successful reply.
HttpResult HttpPost(const QString& url, const QByteArray& body, const HttpPostOptions& options = {});

} // namespace Net
