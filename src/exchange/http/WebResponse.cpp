/*
 * Turns a response's fields into the bytes sent on the wire. BuildHeader writes the status line,
 * then the lines gathered by AddHeader, then the content type. GetText rebuilds that header before
 * appending the body, so headers added after an earlier GetText still appear. SetCookie composes
 * its attributes and passes them through AddHeader. CookieTime formats the expiry in GMT with
 * fixed English names, so the output does not depend on the locale.
 */
#include "exchange/http/WebResponse.h"

#include <QStringList>

namespace {
// The reason phrase of the codes the servers send; another code gets a plain one of its class.
QString reasonPhrase(int code) {
    switch (code) {
    case 200: return QStringLiteral("OK");
    case 400: return QStringLiteral("Bad Request");
    case 404: return QStringLiteral("Not Found");
    case 413: return QStringLiteral("Payload Too Large");
    case 500: return QStringLiteral("Internal Server Error");
    case 503: return QStringLiteral("Service Unavailable");
    // Any 2xx code not listed gets "OK" and every other unlisted code, 1xx and 3xx included, gets
    // "Error"; for example 204 gives "204 OK" and 302 gives "302 Error".
    default: return code >= 200 && code < 300 ? QStringLiteral("OK") : QStringLiteral("Error");
    }
}

// The text is taken by value, so the removals work on this function's own string and the caller's
// text stays as it was.
QString withoutLineBreaks(QString text) {
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}
} // namespace

void TWebResponse::BuildHeader() {
    // Each ExtraHeaders line already ends in CR LF, so it sits directly between the status line
    // and Content-Type; the content type is stripped of line breaks just as AddHeader strips added
    // headers.
    Header = QStringLiteral("HTTP/1.0 ") + QString::number(StatusCode) + QLatin1Char(' ') + reasonPhrase(StatusCode) +
             QStringLiteral("\r\n") + ExtraHeaders + QStringLiteral("Content-Type: ") + withoutLineBreaks(ContentType) +
             QStringLiteral("\r\n\r\n");
}

QByteArray TWebResponse::GetText() {
    BuildHeader();
    return Header.toUtf8() + Body.toUtf8();
}

void TWebResponse::AddHeader(const QString& name, const QString& value) {
    ExtraHeaders += withoutLineBreaks(name) + QStringLiteral(": ") + withoutLineBreaks(value) + QStringLiteral("\r\n");
}

void TWebResponse::SetCookie(const QString& name, const QString& value, const QString& domain, const QString& path,
                             const QDateTime& expires, bool secure, const QDateTime& now) {
    QStringList parts{name + QLatin1Char('=') + value};
    if (!path.isEmpty())
        parts << QStringLiteral("path=") + path;
    if (expires.isValid() && expires > now) {
        // Truncates to whole seconds: expires 5.9 s after now gives 5, so the written time is now
        // plus 5 s.
        const qint64 lifetime = now.msecsTo(expires) / 1000;
        parts << QStringLiteral("expires=") + CookieTime(now.addSecs(lifetime));
    }
    if (!domain.isEmpty())
        parts << QStringLiteral("domain=") + domain;
    if (secure)
        parts << QStringLiteral("secure");
    AddHeader(QStringLiteral("Set-Cookie"), parts.join(QStringLiteral("; ")));
}

QString TWebResponse::CookieTime(const QDateTime& time) {
    // Indexed by dayOfWeek()-1 and month()-1, because QDate counts Monday as day 1 and January as
    // month 1.
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime utc = time.toUTC();
    const QDate d = utc.date();
    return QStringLiteral("%1, %2-%3-%4 %5 GMT")
        .arg(QLatin1String(days[d.dayOfWeek() - 1]))
        .arg(d.day())
        .arg(QLatin1String(months[d.month() - 1]))
        .arg(d.year())
        .arg(utc.time().toString(QStringLiteral("HH:mm:ss")));
}
