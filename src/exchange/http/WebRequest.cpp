/*
 * Reads raw HTTP requests. TRequestReader gathers head bytes until HeaderEnd finds the blank line,
 * enforces the header and body size limits, then has TWebRequest::Parse fill the request line and
 * headers; later bytes go through AppendBody, capped at Content-Length. GetParam and GetCookie
 * find one value and decode it with WebCoding::UrlDecode. All request text is held as Latin-1, one
 * character per received byte.
 */
#include "exchange/http/WebRequest.h"

#include "exchange/http/UrlCoding.h"

#include <QList>

#include <algorithm>
#include <limits>

namespace {

// Each byte becomes one character, so non-ASCII bytes survive for later UTF-8 decoding.
QString latin1(QByteArrayView bytes) { return QString::fromLatin1(bytes.data(), bytes.size()); }

// The value of the first header line that starts with "Name: "; empty when there is none.
QString headerValue(const QList<QByteArrayView>& lines, const char* name) {
    // The header name must match in case and be followed by exactly ": "; index 0 is skipped
    // because it is the request line.
    const QByteArray prefix = QByteArray(name) + ": ";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(prefix))
            return latin1(lines.at(i).sliced(prefix.size()));
    }
    return {};
}

// A non-negative decimal number, blanks around it allowed.
bool readLength(const QString& text, qint64* length) {
    // " 42 " gives 42; "-1", "4 2" or "1e3" are refused.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    qint64 value = 0;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        // Checked before multiplying, so value*10 plus any digit still fits in qint64.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    *length = value;
    return true;
}

// A malformed escape gives an empty value with ok false.
QString decoded(const QString& text, bool* ok) {
    const std::optional<QString> value = WebCoding::UrlDecode(text);
    if (ok)
        *ok = value.has_value();
    return value.value_or(QString());
}

} // namespace

// A negative start is clamped to 0. Both "\n\n" and "\n\r\n" end the head, so "\r\n\r\n" is found
// at its first "\n" and the result is the index just past it, where the body starts.
qsizetype TWebRequest::HeaderEnd(QByteArrayView text, qsizetype from) {
    for (qsizetype i = std::max<qsizetype>(from, 0); i < text.size(); ++i) {
        if (text.at(i) != '\n')
            continue;
        if (i + 1 < text.size() && text.at(i + 1) == '\n')
            return i + 2;
        if (i + 2 < text.size() && text.at(i + 1) == '\r' && text.at(i + 2) == '\n')
            return i + 3;
    }
    return -1;
}

TWebRequest::ParseResult TWebRequest::Parse(QByteArrayView text) {
    const qsizetype end = HeaderEnd(text);
    // With no blank line yet, all the text is read as head and no body is taken.
    const QByteArrayView head = end < 0 ? text : text.first(end);
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < head.size()) {
        qsizetype nl = head.indexOf('\n', start);
        if (nl < 0)
            nl = head.size();
        QByteArrayView line = head.sliced(start, nl - start);
        // Dropping the CR makes CRLF and bare LF lines parse alike.
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
        start = nl + 1;
    }
    // Empty input still gives one empty request line, which parses as a GET of an empty URL.
    if (lines.isEmpty())
        lines.append(QByteArrayView());

    // Request line: method, blank, URL, blank, version.
    const QByteArrayView requestLine = lines.first();
    const qsizetype blank = requestLine.indexOf(' ');
    const QByteArrayView method = blank < 0 ? requestLine : requestLine.first(blank);
    // Only an exact "POST" counts as a post; any other method, in any case, is treated as GET.
    Method = method == "POST" ? MethodPost : MethodGet;
    QByteArrayView url;
    if (blank >= 0) {
        url = requestLine.sliced(blank + 1);
        const qsizetype next = url.indexOf(' ');
        if (next >= 0)
            url = url.first(next);
    }
    // "GET /a?b=1 HTTP/1.1" gives URL "/a" and Query "b=1".
    const qsizetype question = url.indexOf('?');
    if (question >= 0) {
        Query = latin1(url.sliced(question + 1));
        URL = latin1(url.first(question));
    } else {
        Query.clear();
        URL = latin1(url);
    }

    ParseResult result = ParseResult::Ok;
    Body.clear();
    ContentLength = 0;
    if (Method == MethodPost) {
        const QString length = headerValue(lines, "Content-Length");
        // No Content-Length header leaves the length 0; a value readLength refuses, such as "abc"
        // or "-5", marks the request bad.
        if (!length.isNull() && !readLength(length, &ContentLength)) {
            ContentLength = 0;
            result = ParseResult::BadContentLength;
        } else if (end >= 0) {
            // A request whose length cannot be read has no body: nothing says where it would end.
            AppendBody(text.sliced(end));
        }
    }

    const QString host = headerValue(lines, "Host");
    // "pos:8000" gives Host "pos" and Port "8000"; no colon leaves Port empty.
    const qsizetype colon = host.indexOf(QLatin1Char(':'));
    Host = colon < 0 ? host : host.left(colon);
    Port = colon < 0 ? QString() : host.mid(colon + 1);
    UserAgent = headerValue(lines, "User-Agent");
    Accept = headerValue(lines, "Accept");
    Referer = headerValue(lines, "Referer");
    Cookie = headerValue(lines, "Cookie");
    return result;
}

void TWebRequest::AppendBody(QByteArrayView bytes) {
    // Bytes beyond the announced length belong to nothing: a POST without a length keeps all it got.
    if (ContentLength > 0)
        bytes = bytes.first(std::min<qint64>(bytes.size(), std::max<qint64>(ContentLength - Body.size(), 0)));
    Body += latin1(bytes);
}

QString TWebRequest::GetPath() const {
    QString path = URL;
    // "/salesbyitem" becomes "\salesbyitem", the form ReportNameOf matches.
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString TWebRequest::GetParam(const QString& name, bool* ok) const {
    if (ok)
        *ok = true;
    const QString& text = Method == MethodPost ? Body : Query;
    if (text.isEmpty() || name.isEmpty())
        return {};
    const QString key = name + QLatin1Char('=');
    qsizetype at = 0;
    while ((at = text.indexOf(key, at)) >= 0) {
        // A match counts only at the start or after "&", so "xForDate=1" does not give ForDate;
        // the first match wins, and a missing name gives empty text with ok true.
        if (at == 0 || text.at(at - 1) == QLatin1Char('&')) {
            const qsizetype from = at + key.size();
            qsizetype amp = text.indexOf(QLatin1Char('&'), from);
            if (amp < 0)
                amp = text.size();
            return decoded(text.mid(from, amp - from), ok);
        }
        at += 1;
    }
    return {};
}

QString TWebRequest::GetCookie(const QString& name, bool* ok) const {
    if (ok)
        *ok = true;
    // The name is escaped the way cookies are written, and pairs are split on "; " exactly.
    const QString prefix = WebCoding::UrlEncode(name) + QLatin1Char('=');
    for (const QString& pair : Cookie.split(QStringLiteral("; "))) {
        if (pair.startsWith(prefix))
            return decoded(pair.mid(prefix.size()), ok);
    }
    return {};
}

TRequestReader::TRequestReader(const TRequestLimits& limits, const QString& peerAddress) : m_limits(limits) {
    m_request.PeerAddress = peerAddress;
}

TRequestReader::State TRequestReader::Feed(QByteArrayView bytes) {
    // Once the request is complete, too large or bad, further bytes change nothing.
    if (m_state != State::NeedMore)
        return m_state;
    if (m_headDone) {
        m_request.AppendBody(bytes);
        if (m_request.IsComplete())
            m_state = State::Complete;
        return m_state;
    }
    const qsizetype before = m_head.size();
    m_head.append(bytes.data(), bytes.size());
    // The blank line may begin up to two bytes before the new ones.
    const qsizetype end = TWebRequest::HeaderEnd(m_head, before - 2);
    if (end < 0 && m_head.size() <= m_limits.maxHeaderBytes)
        return m_state;
    // Either the head outgrew the limit with no blank line, or its blank line lies past the limit.
    if (end < 0 || end > m_limits.maxHeaderBytes) {
        m_head.clear();
        m_head.squeeze();
        m_state = State::TooLarge;
        return m_state;
    }
    m_headDone = true;
    // Any body bytes that arrived with the head are already in m_head, so Parse takes them as the
    // body's start.
    const TWebRequest::ParseResult parsed = m_request.Parse(m_head);
    m_head.clear();
    m_head.squeeze();
    // Refused when the announced length exceeds the limit, or when the bytes that came with the
    // head already do.
    if (parsed != TWebRequest::ParseResult::Ok || m_request.ContentLength > m_limits.maxBodyBytes ||
        m_request.Body.size() > m_limits.maxBodyBytes) {
        // A refused request keeps nothing of its body.
        m_request.Body.clear();
        m_request.Body.squeeze();
        m_state = parsed != TWebRequest::ParseResult::Ok ? State::BadRequest : State::TooLarge;
    } else if (m_request.Method != TWebRequest::MethodPost || m_request.IsComplete())
        m_state = State::Complete;
    return m_state;
}
