/*
 * Reads the importers' delimited files: DecodeText turns the bytes into text, ReadRecords splits
 * it into numbered records, and SplitFields cuts each record into trimmed fields. The three share
 * no state; the caller passes each result on to the next and picks the separator, for example with
 * SeparatorForFileType.
 */
#include "core/text/DelimitedReader.h"

#include "core/util/VelmorFileUtils.h"

#include "core/text/Codec8.h"

#include <QStringDecoder>

namespace DelimitedText {

// The dialog's filter text must match exactly, letter for letter.
QChar SeparatorForFileType(const QString& fileType) {
    if (fileType == QLatin1String("CSV (Comma delimited) (*.csv)"))
        return QLatin1Char(',');
    if (fileType == QLatin1String("CSV (Semicolon delimited) (*.csv)"))
        return QLatin1Char(';');
    return QLatin1Char('\t');
}

QString DecodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8); // drops a leading byte-order mark
    QString text = utf8.decode(bytes);
    // On any invalid UTF-8 the whole of the bytes is decoded again in the program's code page, and
    // no partly decoded text is kept.
    if (!utf8.hasError())
        return text;
    return Codec8::Decode(bytes);
}

namespace {

int QuoteCount(const QString& s) { return static_cast<int>(s.count(QLatin1Char('"'))); }

QString Unquote(QString field) {
    field.replace(QLatin1String("\"\""), QLatin1String("\""));
    return field.trimmed();
}

} // namespace

ReadResult ReadRecords(const QString& text) {
    ReadResult result;
    QStringList lines = VelmorFileUtils::SplitLines(text);
    // Blank lines are dropped before the count, so record numbers count only non-empty lines.
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    result.lineCount = static_cast<int>(lines.size());
    for (int p = 0; p < lines.size(); ++p) {
        QString record = lines.at(p);
        // For example the lines a,"x and y",b become the single record a,"xy",b, numbered 2.
        if (QuoteCount(record) % 2 != 0) {
            if (p + 1 >= lines.size()) {
                result.unclosedQuoteLine = p + 1;
                break;
            }
            ++p;
            record += lines.at(p); // only one line is taken in, even when the quotes stay odd
        }
        result.records.append(Record{p + 1, record});
    }
    return result;
}

QStringList SplitFields(const QString& record, QChar separator, int minFields) {
    QStringList fields;
    const qsizetype n = record.size();
    qsizetype pos = 0;
    bool used = n == 0;
    while (!used) {
        if (record.at(pos) == QLatin1Char('"')) {
            // The closing quote: followed by the separator, ending an odd run of quotes counted after
            // the opening one.
            qsizetype close = -1;
            qsizetype run = 0;
            for (qsizetype i = pos + 1; i < n; ++i) {
                if (record.at(i) != QLatin1Char('"')) {
                    run = 0;
                    continue;
                }
                ++run;
                // For "a""",b the quotes at 2 and 3 end runs of 1 and 2 and are not followed by
                // the comma, while the third ends an odd run right before it. The field is then
                // a"" and Unquote makes it a".
                if (run % 2 == 1 && i + 1 < n && record.at(i + 1) == separator) {
                    close = i;
                    break;
                }
            }
            if (close < 0) {
                // No closing quote: the rest of the line less its first and last character.
                const qsizetype len = n - pos - 2;
                fields.append(Unquote(len > 0 ? record.mid(pos + 1, len) : QString()));
                used = true;
            } else {
                fields.append(Unquote(record.mid(pos + 1, close - pos - 1)));
                pos = close + 2;
                used = pos > n;
                if (pos == n) // a separator ends the line: one empty field follows
                    fields.append(QString()), used = true;
            }
        } else {
            // An unquoted field ends at the first separator, and any "" inside it still becomes
            // one quote.
            const qsizetype sep = record.indexOf(separator, pos);
            if (sep < 0) {
                fields.append(Unquote(record.mid(pos)));
                used = true;
            } else {
                fields.append(Unquote(record.mid(pos, sep - pos)));
                pos = sep + 1;
                if (pos >= n)
                    fields.append(QString()), used = true;
            }
        }
    }
    while (fields.size() < minFields)
        fields.append(QString());
    return fields;
}

} // namespace DelimitedText
