#pragma once
// The program's one SMTP client (libcurl): the background mail thread, the compose dialog and every
// other mail sender go through it. The message text is built here (RFC 5322 headers, RFC 2047 encoded
// words for non-ASCII names, subjects and header values, a base64 body when it is not plain ASCII,
// multipart/mixed with one base64 attachment).
//
// Plain SMTP ("host" or "host:port", port 25 by default) or SMTP over implicit TLS ("smtps://host:port",
// 465 by default, the peer's certificate and host name always verified), with an optional log-in
// (AUTH PLAIN or LOGIN, whichever the server offers). A CR or LF inside an address, a name, the
// subject or a header value refuses the mail before anything is sent. Each send opens its own
// connection and closes it, so a broken session is never reused; any thread may send. A password
// never appears in a status or error text.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Net {

struct MailAddress {
    QString name; // display name, may be empty
    QString address; // "someone@example.com"
};

struct MailAttachment {
    QString fileName; // as the recipient sees it
    QByteArray data;
    QString contentType = QStringLiteral("application/octet-stream");
};

struct MailMessage {
    MailAddress from;
    QList<MailAddress> to;
    QList<MailAddress> bcc; // receive the mail, named in no header
    QString subject;
    QList<QPair<QString, QString>> headers; // extra headers, name and text value, in order
    QList<QPair<QString, MailAddress>> addressHeaders; // extra headers whose value is a mailbox
    QString body; // plain text; line ends become CR LF
    QString bodyCharset = QStringLiteral("UTF-8"); // the body is sent in this charset (8-bit ones through iconv)
    std::optional<MailAttachment> attachment;
};

struct SmtpSettings {
    // "host", "host:port", "smtp://host[:port]" or "smtps://host[:port]".
    QString server;
    bool login = false;
    QString userName;
    QString password;
    QString caFile; // certificates to trust instead of the system's (tests)
    int connectTimeoutMs = 15000;
    int timeoutMs = 120000;
};

struct SmtpResult {
    bool ok = false;
    QString error; // empty exactly when ok; the server's own reply when it refused
    QStringList accepted; // recipients the server took
    QStringList refused; // recipients it refused (the mail still went to the others)
};

// Status texts of a transfer ("Connecting to ...", the server's replies, "Sending ..."), on the
// sending thread.
using SmtpStatus = std::function<void(const QString&)>;

class SmtpClient {
public:
    explicit SmtpClient(SmtpSettings settings);

    // Builds and sends the message; blocks until done. A mail that reached none of its recipients is
    // a failure.
    SmtpResult Send(const MailMessage& message, const SmtpStatus& status = {}) const;

    // Sends a ready message text (CR LF line ends) to the recipients of the envelope.
    SmtpResult SendRaw(const QString& from, const QStringList& recipients, const QByteArray& mime,
                       const SmtpStatus& status = {}) const;

    // "=?UTF-8?B?...?=" words (folded) for a text that is not plain ASCII, else the text itself.
    static QByteArray EncodeHeaderText(const QString& text);

    // The error text for a value holding CR or LF (what, e.g. "To", names the field); empty when clean.
    static QString LineBreakError(const QString& what, const QString& value);

private:
    struct Composed {
        QByteArrayList headers; // the message's own header lines, without line ends
        QByteArray textType; // "text/plain; charset=..."
        QByteArray textEncoding; // "7bit" or "base64"
        QByteArray text; // the body in its charset with CR LF; not yet in base64
    };
    // False with error set when a value is refused.
    static bool Compose(const MailMessage& message, Composed& out, QString* error);
    // One session with the server; body (given the libcurl handle) sets how the message is read.
    SmtpResult Transfer(const QString& from, const QStringList& recipients, const SmtpStatus& status,
                        const std::function<void(void*)>& body) const;

    SmtpSettings m_settings;
};

} // namespace Net
