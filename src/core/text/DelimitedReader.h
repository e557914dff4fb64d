#pragma once
// Delimited text files (comma, semicolon or tab separated) as the importers read them: one record per
// line, no header. Empty lines are dropped first; a line with an odd number of double quotes takes the
// next line in directly (no line break between them) and the two make one record. A field that begins
// with a quote ends at a quote followed by the separator when the run of quotes ending there is odd;
// without one the field is the rest of the line less its first and last character. "" stands for one
// quote in every field; values are trimmed; missing trailing fields are empty.
// The reader works on whatever it is given: any bytes, any length, never past the record's end.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

namespace DelimitedText {

struct Record {
    int line = 0; // 1-based number of the record's last line, counted after empty lines are dropped
    QString text; // the record as read (a joined record without its line break)
};

struct ReadResult {
    QVector<Record> records;
    int lineCount = 0; // the non-empty lines of the text
    // The last line holds an odd number of quotes and has no line to join: a quote that is never
    // closed. Its number; 0 when the text ends well.
    int unclosedQuoteLine = 0;
};

// The separator of a file type of the import dialog's open-file dialog: "CSV (Comma delimited) (*.csv)"
// a comma, "CSV (Semicolon delimited) (*.csv)" a semicolon, anything else a tab.
QChar SeparatorForFileType(const QString& fileType);

// The file's bytes as text: UTF-8 (a leading byte-order mark dropped) when valid, else the configured
// 8-bit code page.
QString DecodeText(const QByteArray& bytes);

// Splits text into lines at CR LF, LF or CR, drops the empty (or blank) ones and joins odd-quote lines.
ReadResult ReadRecords(const QString& text);

// The fields of one record, at least minFields of them (missing trailing ones are empty), each with
// its quotes resolved and trimmed.
QStringList SplitFields(const QString& record, QChar separator, int minFields = 0);

} // namespace DelimitedText
