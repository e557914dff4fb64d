/*
 * Turns dates and field values into the text of the client and transfer documents. FieldText sends
 * timestamps to FullDateTimeText and plain dates to the short date.
 */
#include "reports/html/client/DocumentText.h"

#include "core/text/ShortDate.h"

#include <QLocale>

namespace ClientReports {

QString FullDateTimeText(const QDateTime& moment) {
    if (!moment.isValid())
        return QString();
    QString text = DateText::ShortDate(moment.date());
    const QTime time = moment.time();
    if (time != QTime(0, 0)) {
        QString format = QLocale().timeFormat(QLocale::LongFormat);
        // The long time format may carry the time zone as "t". That letter is cut and the leftover
        // spaces trimmed, so the time prints without its zone.
        format.remove(QLatin1Char('t'));
        text += QLatin1Char(' ') + QLocale().toString(time, format.trimmed());
    }
    return text;
}

QString FieldText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime: return FullDateTimeText(value.toDateTime());
    case QMetaType::QDate: return DateText::ShortDate(value.toDate());
    default: return value.toString();
    }
}

} // namespace ClientReports
