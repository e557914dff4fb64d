#pragma once
// Date texts of the client and transfer documents.

#include <QDateTime>
#include <QVariant>

namespace ClientReports {

// The short date, followed by the time of day (the locale's long time without its zone) when that is
// not midnight.
QString FullDateTimeText(const QDateTime& moment);
// A field as its text: a date or timestamp as FullDateTimeText, null as empty, anything else as is.
QString FieldText(const QVariant& value);

} // namespace ClientReports
