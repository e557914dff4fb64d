/*
 * Turns receipt text into printer bytes. Expand encodes the text between command elements through
 * Codec8 and converts each element's list into raw bytes, collecting rejected values; SplitLines
 * breaks text into lines.
 */
#include "devices/printer/PrinterCommands.h"

#include "core/text/Codec8.h"

#include <QRegularExpression>

namespace PrinterCommands {

QByteArray Expand(const QString& input, QStringList* badValues) {
    static const QString open = QStringLiteral("<command>");
    static const QString close = QStringLiteral("</command>");
    QString text = input;
    // Both spellings are turned into "<command>" first, so a single search finds either.
    text.replace(QStringLiteral("{$command}"), open);
    text.replace(QStringLiteral("{$/command}"), close);

    QByteArray out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype start = text.indexOf(open, pos);
        if (start < 0)
            break;
        const qsizetype listStart = start + open.size();
        const qsizetype end = text.indexOf(close, listStart);
        // The open tag found before the break is still in text, so the final Encode writes it out
        // as plain text with the rest.
        if (end < 0)
            break; // unclosed: the rest goes out as written
        out += Codec8::Encode(text.mid(pos, start - pos));
        const QString list = text.mid(listStart, end - listStart);
        // "27;112" splits at ";", but "27,112;0" splits at ",", so "112;0" fails toInt and lands
        // in badValues.
        const QChar separator = list.contains(QLatin1Char(',')) ? QLatin1Char(',') : QLatin1Char(';');
        for (const QString& item : list.split(separator)) {
            const QString value = item.trimmed();
            if (value.isEmpty())
                continue;
            bool ok = false;
            const int byte = value.toInt(&ok, 10);
            // toInt would take "+5"; the extra test turns it away, and the range test turns away
            // "-1" and "256".
            if (ok && byte >= 0 && byte <= 255 && !value.startsWith(QLatin1Char('+')))
                out += char(byte);
            else if (badValues)
                badValues->append(value);
        }
        pos = end + close.size();
    }
    out += Codec8::Encode(text.mid(pos));
    return out;
}

QStringList SplitLines(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    // "a\n" splits into "a" and an empty line, and the empty one is dropped; empty text gives an
    // empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace PrinterCommands
