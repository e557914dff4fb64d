#pragma once
// Rich texts kept in the database (item recipes, notes, tasks). New rich text is stored as HTML. A
// database converted from the older program holds RTF ("{\rtf1..."): such a value opens as its plain
// text and turns into HTML only when the user saves a change to it. Bill and invoice tags print the
// plain text of either form.

#include <QString>

class QTextDocument;

namespace RichText {

// A stored value in RTF: it starts with "{\rtf".
bool IsRtf(const QString& stored);
// A stored value in HTML (what the editor writes): a "<" starts it or Qt takes it for rich text.
bool IsHtml(const QString& stored);

// The text of an RTF document: paragraphs and line breaks as "\n", tabs as "\t", characters of the
// document's code page ("\'hh", \ansicpgN) and Unicode escapes ("\uN") decoded; font tables, colour
// tables, style sheets, pictures and other hidden groups left out. Malformed input never fails: what
// can be read is returned.
QString RtfToText(const QString& rtf);

// The plain text of a stored value of any form (RTF, HTML or plain text), for tags and lists.
QString PlainText(const QString& stored);

// Fills an editor's document from a stored value: HTML as rich text, RTF and plain text as plain text.
void LoadDocument(QTextDocument& document, const QString& stored);
// The stored form of an editor's document: HTML (empty when the document holds no text).
QString StoredForm(const QTextDocument& document);

} // namespace RichText
