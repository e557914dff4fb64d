/*
 * Turns the raw bytes of a stored mail back into headers and bodies that tests can compare.
 * ParseMailPart splits one message or part at its first blank line into unfolded header pairs and
 * a body still in its transfer encoding. ParseMultipart finds the boundary in that part's
 * Content-Type and runs ParseMailPart on each section of the body. MailPart then looks up headers
 * by name and undoes the base64 encodings.
 */
#pragma once
// Reading back a mail as the SMTP peer stored it: headers (unfolded, encoded words decoded), the
// plain-text part and the attachment of a multipart/mixed message.

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>

namespace TestSupport {

struct MailPart {
    QList<QPair<QByteArray, QByteArray>> headers; // raw values, unfolded
    QByteArray body; // as transmitted

    QByteArray raw(const QByteArray& name) const {
        for (const auto& h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return QByteArray();
    }
    bool has(const QByteArray& name) const {
        for (const auto& h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    // The value with "=?UTF-8?B?...?=" words decoded.
    QString text(const QByteArray& name) const {
        // Whitespace after a word is consumed only when another encoded word follows, so adjacent
        // words join with nothing between them.
        static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?=(\\s+(?==\\?))?"),
                                             QRegularExpression::CaseInsensitiveOption);
        QString value = QString::fromLatin1(raw(name));
        QByteArray out;
        qsizetype pos = 0;
        auto it = word.globalMatch(value);
        while (it.hasNext()) {
            const auto m = it.next();
            // All bytes are joined before one UTF-8 conversion, so a character split across two
            // words still decodes.
            out += value.mid(pos, m.capturedStart() - pos).toLatin1();
            out += QByteArray::fromBase64(m.captured(1).toLatin1());
            pos = m.capturedEnd();
        }
        out += value.mid(pos).toLatin1();
        return QString::fromUtf8(out);
    }
    // The body with its transfer encoding undone.
    QByteArray decoded() const {
        if (raw("Content-Transfer-Encoding").trimmed().compare("base64", Qt::CaseInsensitive) == 0)
            return QByteArray::fromBase64(body);
        return body;
    }
};

inline MailPart ParseMailPart(const QByteArray& bytes) {
    MailPart part;
    const qsizetype gap = bytes.indexOf("\r\n\r\n");
    const QByteArray head = gap < 0 ? bytes : bytes.left(gap);
    // Without a blank line, everything is header and the body is empty.
    part.body = gap < 0 ? QByteArray() : bytes.mid(gap + 4);
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if ((l.startsWith(' ') || l.startsWith('\t')) && !part.headers.isEmpty()) {
            // Only the first space or tab of a continuation line is dropped: "Subject: a" followed
            // by " b" gives "ab".
            part.headers.last().second += l.mid(1);
            continue;
        }
        const qsizetype colon = l.indexOf(':');
        if (colon > 0)
            part.headers.append({l.left(colon), l.mid(colon + 1).trimmed()});
    }
    return part;
}

// The parts of a multipart message (without preamble and epilogue).
inline QList<MailPart> ParseMultipart(const MailPart& message) {
    QList<MailPart> parts;
    const QByteArray type = message.raw("Content-Type");
    // "boundary=" is 9 characters long, and the value runs to the next ';'.
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return parts;
    // Quoted or not: both forms are valid and libcurl writes the bare one.
    QByteArray boundary = type.mid(at + 9).split(';').first().trimmed();
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    boundary = "--" + boundary;
    const QByteArrayList pieces = ("\r\n" + message.body).split('\n');
    QByteArray current;
    bool inPart = false;
    for (const QByteArray& line : pieces) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        // The closing delimiter also ends the part before it and sets inPart to false, so the
        // epilogue is skipped like the preamble.
        if (l == boundary || l == boundary + "--") {
            if (inPart) {
                // The CRLF appended after a part's last line belongs to the delimiter, so it is
                // dropped.
                current.chop(2);
                parts.append(ParseMailPart(current));
            }
            current.clear();
            inPart = l == boundary;
            continue;
        }
        if (inPart)
            current += l + "\r\n";
    }
    return parts;
}

} // namespace TestSupport
