#pragma once
// The tag step of bills, kitchen tickets, invoices, display texts and mails: "<propertyname>",
// "<clientfirstname>" and their kin replaced by the shop's, the workstation's, the worker's and the
// client's values, plus the small text tools the renderers use. Every replacement replaces all
// occurrences and ignores letter case; a null value replaces by the empty text.
//
// A value a tag routine inserts is the customer's or the staff's own text and must print exactly as
// typed: when it holds "%" next to a script delimiter character, its "%" signs are swapped for a
// private marker (GuardInsertedValue) so that the template script step cannot take it for code; that
// step puts them back (RestoreInsertedText), and so must any renderer that skips the step.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

namespace Db {
class DataSet;
}

namespace POSUtils {

// ---- Inserted values
QString GuardInsertedValue(const QString& value);
void RestoreInsertedText(QString& text);

// ---- Text tools
// The tag (any case, every occurrence) replaced by the value's text; null gives the empty text.
void ReplaceTagValue(QString& text, const QString& tag, const QVariant& value);
// Every "{$name}" rewritten as "<name>"; a "{$" without "}" takes the rest of the text as the name.
void ConvertBraceTags(QString& text);
// When the text holds the tag (exact case), the tag's whole line goes, with one of the line breaks
// around it: the one before it, or the one after it when the tag is on the first line.
void DeleteTagLine(QString& text, const QString& tag);
// Every CR LF pair at the start removed.
QString TrimLeadingLineBreaks(const QString& text);
// Cut to width when longer; else filled to width with fill after the text (padAfter) or before it.
QString PadText(const QString& text, int width, bool padAfter, QChar fill);
QString RepeatChar(QChar c, int n);
// Cut to width when longer; else blanks around it, the part before getting half the room rounded down.
QString CenterText(const QString& text, int width);
// "yyyy-MM-ddThh:mm:ss[.zzz]Z" of the moment in UTC (QR codes, the e-invoice driver).
QString FormatIsoDateTime(bool withMilliseconds, const QDateTime& moment);
QString BoolToFlag(bool value);
// The whole content of the program's data resource of that name (":/sql/<name>", ":/data/<name>" or
// ":/<name>", the first found) in the system code page; empty when there is none.
QString LoadResourceText(const QString& name);
// Word wrap of a plain-text bill: breaks after blanks, hyphens and tabs so that no line is longer
// than width where a break is possible; lines joined by CR LF.
QString WrapBillText(const QString& text, int width);

// ---- Business, workstation and worker tags
using TagValues = QList<std::pair<QString, QString>>; // tag and its text, in replacement order

// The values of the tags now: settings, configuration ("PropSettings"), workstation, log-on, and the
// state, country and workers from the database when the data module is connected. The order's worker
// tags are left out (so they stay in the text) when the current order has no worker.
TagValues PropertyTagValues();
void ReplaceTags(QString& text, const TagValues& values);
void ReplacePropertyTags(QString& text);

// ---- Client tags
// Reads a field of the client's current row; an invalid or null variant stands for NULL.
using FieldReader = std::function<QVariant(const QString& field)>;
// Output modes 0 and 1 are plain-text bills: street1, street2 and notes are wrapped at the bill's
// width and followed by CR LF.
void ReplaceClientTags(const FieldReader& client, QString& text, int outputMode);
void ReplaceClientTags(const Db::DataSet& client, QString& text, int outputMode);

} // namespace POSUtils
