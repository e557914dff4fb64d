/*
 * Writes and reads short dates with a four-digit year under the default locale. ShortDateFormat
 * widens the locale's pattern, and ShortDate formats with it. ParseShortDate tries that pattern
 * first, then the same pattern cut back to a two-digit year.
 */
#include "core/text/ShortDate.h"

#include <QLocale>

namespace DateText {

QString ShortDateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // The pattern is widened only when no four-digit year is in it already; otherwise "yyyy" would
    // become "yyyyyyyy".
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString ShortDate(const QDate& date) {
    if (!date.isValid())
        return {};
    return QLocale().toString(date, ShortDateFormat());
}

QDate ParseShortDate(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QLocale locale;
    const QString format = ShortDateFormat();
    QDate date = locale.toDate(trimmed, format);
    if (date.isValid())
        return date;
    // The same format with a two-digit year; Qt reads "yy" as 19xx, a till means this century.
    QString shortYear = format;
    shortYear.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    date = locale.toDate(trimmed, shortYear);
    // For example, "3/5/24" under US English parses as 1924-03-05 and becomes 2024-03-05.
    if (date.isValid() && date.year() < 2000)
        date = date.addYears(100);
    return date;
}

} // namespace DateText
