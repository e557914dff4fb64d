/*
 * Composes a plain-text mail, optionally with one attachment, and sends it over SMTP or SMTPS with
 * libcurl. Compose checks the message and builds its headers and encoded text part. Send turns
 * these into one MIME text for SendRaw or, with an attachment, into a libcurl multipart body. Both
 * paths end in Transfer, which checks the server setting and envelope again and runs the session.
 * A Watch fed by the Debug callback pairs each RCPT command with its reply, sorting recipients
 * into accepted and refused and keeping the server's last refusal for the error text.
 */
#include "core/net/SmtpClient.h"

#include "core/text/Codec8.h"
#include "core/text/Tr.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {
namespace smtp_detail {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

// Accepts printable ASCII from 0x20 to 0x7e plus tab; any other control or non-ASCII character
// makes a text need encoding.
bool IsAscii(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() > 0x7e || (c.unicode() < 0x20 && c != u'\t'))
            return false;
    return true;
}

bool HasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

// The server setting split into what libcurl needs.
struct Server {
    bool tls = false;
    QString host;
    int port = 25;
    QString shown; // "host:port" for messages
};

bool ParseServer(const QString& setting, Server& out) {
    QString s = setting.trimmed();
    if (s.startsWith(QLatin1String("smtps://"), Qt::CaseInsensitive)) {
        out.tls = true;
        out.port = 465;
        s = s.mid(8);
    } else if (s.startsWith(QLatin1String("smtp://"), Qt::CaseInsensitive)) {
        s = s.mid(7);
    }
    while (s.endsWith(u'/'))
        s.chop(1);
    static const QRegularExpression kHostPort(QStringLiteral("^([A-Za-z0-9._-]+)(?::(\\d{1,5}))?$"));
    const auto m = kHostPort.match(s);
    if (!m.hasMatch())
        return false;
    out.host = m.captured(1);
    if (m.capturedLength(2)) {
        out.port = m.captured(2).toInt();
        // The pattern lets up to five digits through, so 0 and 65536 to 99999 are refused here.
        if (out.port <= 0 || out.port > 65535)
            return false;
    }
    out.shown = QStringLiteral("%1:%2").arg(out.host).arg(out.port);
    return true;
}

// Example: 100 bytes make 136 base64 characters, split into a 76- and a 60-character line, each
// ended by CR LF: 140 bytes in all.
QByteArray Base64Lines(const QByteArray& data) {
    const QByteArray b = data.toBase64();
    QByteArray out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76) {
        out += b.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

// Plain text with CR LF line ends.
QString CrLf(const QString& text) {
    QString t = text;
    // CR LF pairs first become LF, then lone CR, and only then does every LF become CR LF; any
    // other order would turn an existing CR LF into CR CR LF. Example: "a\r\nb\rc" gives
    // "a\r\nb\r\nc".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    t.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return t;
}

// A part's Content-Transfer-Encoding and its encoded text: 7bit for short-lined ASCII, else base64.
QByteArray EncodeBody(const QByteArray& bytes, QByteArray& encoding) {
    // 7bit is kept only with no byte of 0x80 or above, no NUL and no line over 900 characters,
    // which stays below SMTP's 1000-octet line limit. lineLength restarts after each LF, so a CR
    // counts toward it.
    bool plain = true;
    qsizetype lineLength = 0;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 || c == 0) {
            plain = false;
            break;
        }
        lineLength = c == '\n' ? 0 : lineLength + 1;
        if (lineLength > 900) {
            plain = false;
            break;
        }
    }
    if (plain) {
        encoding = "7bit";
        // A final CR LF is added when missing so the part ends on a line break.
        return bytes.endsWith("\r\n") ? bytes : bytes + "\r\n";
    }
    encoding = "base64";
    return Base64Lines(bytes);
}

QByteArray Mailbox(const Net::MailAddress& a) {
    const QByteArray address = a.address.trimmed().toUtf8();
    if (a.name.trimmed().isEmpty())
        return address;
    QByteArray phrase;
    if (IsAscii(a.name)) {
        QString quoted = a.name.trimmed();
        quoted.replace(u'\\', QLatin1String("\\\\"));
        quoted.replace(u'"', QLatin1String("\\\""));
        phrase = '"' + quoted.toLatin1() + '"';
    } else {
        phrase = Net::SmtpClient::EncodeHeaderText(a.name.trimmed());
    }
    return phrase + " <" + address + '>';
}

QString LastReplyText(const QStringList& replies) { return replies.isEmpty() ? QString() : replies.last(); }

// What the transfer tells: status texts for the caller, the outcome of each recipient and the last
// refusal of the server. Commands going out are only looked at, never passed on (they may carry the
// log-in).
struct Watch {
    const Net::SmtpStatus* status = nullptr;
    QString waitingFor; // recipient whose RCPT reply is awaited
    QStringList accepted, refused;
    QStringList refusals; // server replies with a 4xx or 5xx code
    QByteArray inBuffer;

    void tell(const QString& text) const {
        if (status && *status)
            (*status)(text);
    }

    void reply(const QString& line) {
        if (line.size() < 3)
            return;
        const QChar kind = line.at(0);
        // A '-' after the three-digit code marks a continuing line of a multi-line reply. Only the
        // final line counts for refusals and recipients, e.g. "250-size" is shown but "250 ok"
        // decides.
        const bool last = line.size() == 3 || line.at(3) != u'-';
        tell(line);
        if ((kind == u'4' || kind == u'5') && last)
            refusals << line;
        // waitingFor comes from the preceding RCPT TO command, so the final reply after it decides
        // that recipient: 2xx accepted, anything else refused.
        if (!waitingFor.isEmpty() && last) {
            (kind == u'2' ? accepted : refused) << waitingFor;
            waitingFor.clear();
        }
    }

    void command(const QByteArray& line) {
        if (line.startsWith("RCPT TO:")) {
            const qsizetype open = line.indexOf('<');
            const qsizetype close = line.indexOf('>', open);
            // The address between the angle brackets, or without them everything after "RCPT TO:".
            waitingFor = open >= 0 && close > open ? QString::fromUtf8(line.mid(open + 1, close - open - 1))
                                                   : QString::fromUtf8(line.mid(8)).trimmed();
        } else if (line.startsWith("DATA")) {
            tell(Tr(5679, QStringLiteral("Sending the message...")));
        }
    }
};

int Debug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* w = static_cast<Watch*>(user);
    const QByteArray chunk(data, qsizetype(size));
    if (type == CURLINFO_HEADER_IN) {
        // Incoming data may split a reply line across calls; inBuffer holds the unfinished tail
        // until its line feed arrives.
        w->inBuffer += chunk;
        qsizetype nl;
        while ((nl = w->inBuffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(w->inBuffer.left(nl)).trimmed();
            w->inBuffer.remove(0, nl + 1);
            w->reply(line);
        }
    } else if (type == CURLINFO_HEADER_OUT) {
        // Outgoing commands are only read for RCPT TO and DATA, never passed to the status
        // callback, so log-in lines never reach it.
        for (const QByteArray& line : chunk.split('\n'))
            if (!line.trimmed().isEmpty())
                w->command(line.trimmed());
    }
    return 0;
}

struct Source {
    const QByteArray* data;
    qsizetype pos = 0;
};

// Same scheme as the upload reader: at most size*count bytes per call, 0 once the message has been
// handed out.
size_t Read(char* buffer, size_t size, size_t count, void* user) {
    auto* s = static_cast<Source*>(user);
    const qsizetype n = std::min<qsizetype>(qsizetype(size * count), s->data->size() - s->pos);
    memcpy(buffer, s->data->constData() + s->pos, size_t(n));
    s->pos += n;
    return size_t(n);
}

} // namespace smtp_detail
} // namespace

namespace Net {

SmtpClient::SmtpClient(SmtpSettings settings) : m_settings(std::move(settings)) {}

// Returns an empty string when value holds no CR or LF.
QString SmtpClient::LineBreakError(const QString& what, const QString& value) {
    if (!smtp_detail::HasLineBreak(value))
        return QString();
    return Tr(5672, QStringLiteral("A line break inside the field \"%1\" is not allowed in a mail; nothing was sent."))
        .arg(what);
}

QByteArray SmtpClient::EncodeHeaderText(const QString& text) {
    // ASCII text of up to 900 characters goes in unchanged. Anything else becomes base64 encoded
    // words, folded with CR LF and a space.
    if (smtp_detail::IsAscii(text) && text.size() <= 900)
        return text.toLatin1();
    // Words of whole characters, each at most 45 bytes (60 base64 characters, 72 with its frame).
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    // Example: 30 "é" of 2 UTF-8 bytes each: 22 fill 44 bytes, the 23rd would reach 46, so the
    // first word is flushed and the last 8 form a second word. A surrogate pair is taken as one
    // character, so no word splits a code point.
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            n = 2;
        const QByteArray bytes = text.mid(i, n).toUtf8();
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        i += n - 1;
    }
    flush();
    return out;
}

bool SmtpClient::Compose(const MailMessage& m, Composed& out, QString* error) {
    using namespace smtp_detail;
    // Stores the text only when error is not null, and always returns false.
    auto refuse = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Header injection: no line break in anything that goes into a header.
    auto clean = [&](const QString& what, const QString& value, QString& fault) {
        // Only the first fault is kept, so the message names the first field that holds a line
        // break.
        if (fault.isEmpty())
            fault = LineBreakError(what, value);
    };
    QString fault;
    clean(QStringLiteral("From"), m.from.address, fault);
    clean(QStringLiteral("From"), m.from.name, fault);
    for (const MailAddress& a : m.to) {
        clean(QStringLiteral("To"), a.address, fault);
        clean(QStringLiteral("To"), a.name, fault);
    }
    // Bcc addresses go only into the envelope and no Bcc header is written, so their names are
    // never used or checked.
    for (const MailAddress& a : m.bcc)
        clean(QStringLiteral("Bcc"), a.address, fault);
    clean(QStringLiteral("Subject"), m.subject, fault);
    for (const auto& h : m.headers) {
        // The name is checked too, since it starts the header line.
        clean(h.first, h.first, fault);
        clean(h.first, h.second, fault);
    }
    for (const auto& h : m.addressHeaders) {
        clean(h.first, h.first, fault);
        clean(h.first, h.second.address, fault);
        clean(h.first, h.second.name, fault);
    }
    if (m.attachment)
        clean(QStringLiteral("Attachment"), m.attachment->fileName, fault);
    if (!fault.isEmpty())
        return refuse(fault);
    if (m.from.address.trimmed().isEmpty())
        return refuse(Tr(5673, QStringLiteral("The mail has no sender address; nothing was sent.")));
    if (m.to.isEmpty() && m.bcc.isEmpty())
        return refuse(Tr(5674, QStringLiteral("The mail has no recipient; nothing was sent.")));
    // Header names are limited to letters, digits and hyphens, so a colon or space in a name is
    // refused.
    static const QRegularExpression kHeaderName(QStringLiteral("^[A-Za-z0-9-]+$"));
    for (const auto& h : m.headers)
        if (!kHeaderName.match(h.first).hasMatch())
            return refuse(
                Tr(5675, QStringLiteral("\"%1\" cannot be the name of a mail header; nothing was sent.")).arg(h.first));
    for (const auto& h : m.addressHeaders)
        if (!kHeaderName.match(h.first).hasMatch())
            return refuse(
                Tr(5675, QStringLiteral("\"%1\" cannot be the name of a mail header; nothing was sent.")).arg(h.first));

    QByteArray body;
    const QString text = CrLf(m.body);
    // UTF-8 is encoded directly, a code page known to Codec8 through Codec8::Encode; any other
    // charset refuses the mail.
    if (m.bodyCharset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        body = text.toUtf8();
    else if (Codec8::IsKnownCodePage(m.bodyCharset))
        body = Codec8::Encode(text, m.bodyCharset);
    else
        return refuse(
            Tr(5676, QStringLiteral("The character set \"%1\" is not known; nothing was sent.")).arg(m.bodyCharset));
    out.textType = "text/plain; charset=" + m.bodyCharset.toLatin1();
    // EncodeBody chooses the encoding. For base64, out.text then keeps the raw bytes, so Send or
    // libcurl encodes them exactly once.
    out.text = EncodeBody(body, out.textEncoding);
    if (out.textEncoding != "7bit")
        out.text = body; // libcurl does the base64 of a part; the one-part message has it done here

    const QDateTime now = QDateTime::currentDateTimeUtc();
    QByteArrayList& h = out.headers;
    // The C locale gives English day and month names; the time is UTC, hence +0000.
    h << "Date: " + QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() + " +0000";
    h << "From: " + Mailbox(m.from);
    if (!m.to.isEmpty()) {
        QByteArrayList to;
        for (const MailAddress& a : m.to)
            to << Mailbox(a);
        h << "To: " + to.join(",\r\n ");
    }
    h << "Subject: " + EncodeHeaderText(m.subject);
    // When the sender's domain is empty or not ASCII, a fixed domain under .invalid is used in the
    // Message-ID.
    const QString domain = m.from.address.section(u'@', -1).trimmed();
    h << "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
             (domain.isEmpty() || !IsAscii(domain) ? QByteArray("velmor.invalid") : domain.toLatin1()) + ">";
    h << QByteArray("MIME-Version: 1.0");
    // Free-text headers are encoded when needed; address headers are written as mailboxes.
    for (const auto& x : m.headers)
        h << x.first.toLatin1() + ": " + EncodeHeaderText(x.second);
    for (const auto& x : m.addressHeaders)
        h << x.first.toLatin1() + ": " + Mailbox(x.second);
    return true;
}

SmtpResult SmtpClient::Send(const MailMessage& message, const SmtpStatus& status) const {
    using namespace smtp_detail;
    SmtpResult result;
    Composed c;
    if (!Compose(message, c, &result.error))
        return result;
    // Envelope recipients are the To addresses, then the Bcc addresses, all trimmed.
    QStringList recipients;
    for (const MailAddress& a : message.to)
        recipients << a.address.trimmed();
    for (const MailAddress& a : message.bcc)
        recipients << a.address.trimmed();
    const QString from = message.from.address.trimmed();

    if (!message.attachment) {
        // Without an attachment the whole message is built here: headers, the part's type and
        // encoding, a blank line and the text, as base64 lines when not 7bit.
        const QByteArray text = c.textEncoding == "7bit" ? c.text : Base64Lines(c.text);
        const QByteArray mime = c.headers.join("\r\n") + "\r\nContent-Type: " + c.textType +
                                "\r\nContent-Transfer-Encoding: " + c.textEncoding + "\r\n\r\n" + text;
        return SendRaw(from, recipients, mime, status);
    }

    // With an attachment libcurl builds the multipart body: boundary, part headers and base64.
    QString fileName = message.attachment->fileName;
    // Quotes and backslashes become '_' so the name cannot close the quoted parameter early.
    fileName.replace(u'"', u'_');
    fileName.replace(u'\\', u'_');
    // Folding is removed so an encoded name stays on one header line.
    const QByteArray name = IsAscii(fileName) ? fileName.toLatin1() : EncodeHeaderText(fileName).replace("\r\n ", "");
    const QByteArray attachmentType =
        "Content-Type: " + message.attachment->contentType.toLatin1() + "; name=\"" + name + '"';
    const QByteArray attachmentDisposition = "Content-Disposition: attachment; filename=\"" + name + '"';
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    // The composed headers reach libcurl through CURLOPT_HTTPHEADER, which libcurl also uses as
    // the top-level headers of a MIME mail.
    for (const QByteArray& line : std::as_const(c.headers))
        headers.reset(curl_slist_append(headers.release(), line.constData()));
    // mime and headers live outside the lambda, so they last until Transfer's curl_easy_perform
    // has finished.
    std::unique_ptr<curl_mime, MimeDeleter> mime;
    return Transfer(from, recipients, status, [&](CURL* curl) {
        mime.reset(curl_mime_init(curl));
        curl_mimepart* text = curl_mime_addpart(mime.get());
        curl_mime_data(text, c.text.constData(), size_t(c.text.size()));
        curl_mime_type(text, c.textType.constData());
        // Names the transfer encoding: for base64 libcurl encodes the raw bytes kept in c.text,
        // and 7bit passes them unchanged.
        curl_mime_encoder(text, c.textEncoding.constData());
        curl_mimepart* file = curl_mime_addpart(mime.get());
        curl_mime_data(file, message.attachment->data.constData(), size_t(message.attachment->data.size()));
        curl_mime_encoder(file, "base64");
        curl_slist* fileHeaders = curl_slist_append(nullptr, attachmentType.constData());
        fileHeaders = curl_slist_append(fileHeaders, attachmentDisposition.constData());
        // The final 1 hands the list to the part, which frees it.
        curl_mime_headers(file, fileHeaders, 1);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.get());
    });
}

SmtpResult SmtpClient::SendRaw(const QString& from, const QStringList& recipients, const QByteArray& mime,
                               const SmtpStatus& status) const {
    // source stays on this frame until Transfer returns, covering every Read call.
    smtp_detail::Source source{&mime};
    return Transfer(from, recipients, status, [&](CURL* c) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &smtp_detail::Read);
        curl_easy_setopt(c, CURLOPT_READDATA, &source);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(mime.size()));
    });
}

SmtpResult SmtpClient::Transfer(const QString& from, const QStringList& recipients, const SmtpStatus& status,
                                const std::function<void(void*)>& body) const {
    using namespace smtp_detail;
    SmtpResult result;
    Server server;
    // The server setting and envelope are checked here again, whichever path led to this call.
    if (!ParseServer(m_settings.server, server)) {
        result.error = Tr(5677, QStringLiteral("The mail server \"%1\" is not a valid server name."))
                           .arg(m_settings.server.trimmed());
        return result;
    }
    if (QString fault = LineBreakError(QStringLiteral("From"), from); !fault.isEmpty()) {
        result.error = fault;
        return result;
    }
    if (from.trimmed().isEmpty()) {
        result.error = Tr(5673, QStringLiteral("The mail has no sender address; nothing was sent."));
        return result;
    }
    if (recipients.isEmpty()) {
        result.error = Tr(5674, QStringLiteral("The mail has no recipient; nothing was sent."));
        return result;
    }
    for (const QString& r : recipients) {
        if (QString fault = LineBreakError(QStringLiteral("To"), r); !fault.isEmpty()) {
            result.error = fault;
            return result;
        }
    }

    GlobalInit();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    // Every later failure names the server as host:port and resets ok.
    auto failed = [&](const QString& reason) {
        result.ok = false;
        result.error = Tr(5678, QStringLiteral("The mail could not be sent through %1: %2")).arg(server.shown, reason);
        return result;
    };
    if (!curl)
        return failed(QStringLiteral("out of memory"));
    CURL* c = curl.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url =
        QStringLiteral("%1://%2:%3").arg(server.tls ? "smtps" : "smtp", server.host).arg(server.port).toUtf8();
    // The envelope sender and each recipient are wrapped in angle brackets.
    const QByteArray mailFrom = '<' + from.trimmed().toUtf8() + '>';
    std::unique_ptr<curl_slist, SlistDeleter> rcpt;
    for (const QString& r : recipients)
        rcpt.reset(curl_slist_append(rcpt.release(), ('<' + r.trimmed().toUtf8() + '>').constData()));
    const QByteArray caFile = m_settings.caFile.toLocal8Bit();
    const QByteArray user = m_settings.userName.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    Watch watch;
    watch.status = &status;

    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    // Spelled so in this libcurl (7.88); later releases add the corrected name beside it.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
    // body runs after the envelope options and before the time-outs, TLS checks and debug hooks,
    // which it therefore cannot replace.
    body(c);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_settings.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(m_settings.timeoutMs));
    // The wait for the server's answer to the message data is bounded by this one, not the above.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::max(1, (m_settings.timeoutMs + 999) / 1000)));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Each send opens a new connection and closes it afterwards; no connection is shared between
    // sends.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    if (!caFile.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    // With login off no credentials are set, so no log-in is attempted.
    if (m_settings.login) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &Debug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &watch);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    watch.tell(Tr(5680, QStringLiteral("Connecting to %1...")).arg(server.shown));
    const CURLcode code = curl_easy_perform(c);
    // Copied before the code is judged, so a failed send still reports which recipients were
    // accepted or refused.
    result.accepted = watch.accepted;
    result.refused = watch.refused;
    if (code != CURLE_OK) {
        // The server's last 4xx or 5xx reply is preferred over libcurl's own text.
        QString reason = LastReplyText(watch.refusals);
        if (reason.isEmpty())
            reason = errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer).trimmed()
                                    : QString::fromLatin1(curl_easy_strerror(code));
        // libcurl never puts the password into its texts; this keeps it so should a server echo it.
        if (m_settings.password.size() >= 4)
            reason.replace(m_settings.password, QStringLiteral("****"));
        watch.tell(reason);
        return failed(reason);
    }
    // A transfer libcurl counts as successful still fails when no recipient was accepted.
    if (result.accepted.isEmpty())
        return failed(LastReplyText(watch.refusals).isEmpty() ? Tr(5681, QStringLiteral("no recipient was accepted"))
                                                              : LastReplyText(watch.refusals));
    result.ok = true;
    watch.tell(Tr(5682, QStringLiteral("The message was sent.")));
    return result;
}

} // namespace Net
