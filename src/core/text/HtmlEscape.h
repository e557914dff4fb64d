#pragma once
// Escaping of values put into markup: database and user values in HTML documents (bills, invoices,
// reports, hotel and mail templates) and in the XML requests sent to card gateways. A template's own
// markup is never passed through here.

#include <QString>
#include <QStringView>

// The text with "&", "<", ">", '"' and "'" replaced by their character references ("&amp;", "&lt;",
// "&gt;", "&quot;", "&#39;"), so that it can stand in element content and in quoted attribute values
// of HTML and XML alike. Every other character is kept; a text without those five comes back equal.
QString HtmlEscape(QStringView text);
