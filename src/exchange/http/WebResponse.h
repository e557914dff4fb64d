#pragma once
// The answer of the workstation's web servers: "HTTP/1.0 <code> <reason>", the added header lines, the
// content type and the body. There is no Content-Length: the end of the answer is the closing of the
// connection. Raw data, when set, is sent alone instead of header and body.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

class TWebResponse {
public:
    // Sent as UTF-8.
    QString Body;
    QString ContentType = QStringLiteral("text/html");
    int StatusCode = 200;
    // Built by BuildHeader.
    QString Header;
    // Lines added by AddHeader, each ending in CR LF.
    QString ExtraHeaders;
    std::optional<QByteArray> RawData;

    // "HTTP/1.0 " + code + the code's reason phrase ("200 OK", "400 Bad Request", "413 Payload Too
    // Large", "503 Service Unavailable", ...), the extra headers, the content type, a blank line.
    void BuildHeader();
    // BuildHeader, then header and body as they are sent.
    QByteArray GetText();
    // Appends "name: value" and CR LF; line breaks inside name or value are dropped, so that a value
    // can never start a header line of its own.
    void AddHeader(const QString& name, const QString& value);
    // Adds a "Set-Cookie" line: "name=value", then "path", "expires" (only when expires lies after
    // now: now plus the whole seconds until expires, in GMT), "domain" and "secure", each left out when
    // empty or unset.
    void SetCookie(const QString& name, const QString& value, const QString& domain, const QString& path,
                   const QDateTime& expires, bool secure, const QDateTime& now = QDateTime::currentDateTime());

    // A time as cookies write it: "Thu, 10-Dec-2026 17:30:00 GMT" (English names, day without
    // leading zero), from the time's UTC value.
    static QString CookieTime(const QDateTime& time);
};
