#pragma once
// The rooms calendar page without its widgets: the month it shows and its moves, rendering a month to
// "report.htm" (written whole, so a viewer never reads half a page) and the calendar's links, which
// open the reservation ("#res=<id>") or the stay ("#stay=<id>") of a night.

#include <QDate>
#include <QString>

#include <functional>

class QUrl;

namespace RoomCalendarLogic {

struct Month {
    int year = 2000;
    int month = 1; // 1-12

    QDate First() const { return QDate(year, month, 1); }
    Month Next() const { return month == 12 ? Month{year + 1, 1} : Month{year, month + 1}; }
    Month Previous() const { return month == 1 ? Month{year - 1, 12} : Month{year, month - 1}; }
    // The month of Clock::Today().
    static Month Current();
    bool operator==(const Month&) const = default;
};

// The locale's long month name, a blank and the year ("March 2026").
QString MonthCaption(const Month& m);

// "report.htm" in "Velmor Counterline 14" of the per-user application-data folder.
QString ReportPath();

// What a calendar link asks for. A URL without "#" is followed as usual (Follow); with one, the
// text after the first "#" is split at the first "=": "res" names a reservation, any other key a
// stay. A number that is not a positive integer names nothing (None): the calendar only writes
// existing bookings, and id 0 would make a new one.
struct Link {
    enum Kind { Follow, None, Reservation, Stay } kind = Follow;
    int id = 0;
};
Link ParseLink(const QString& url);
// Routes a clicked link: a reservation or stay is opened through the hotel page openers. Returns
// false for a URL the browser should follow itself.
bool OpenLink(const QUrl& url);

// The calendar document of the month whose first day is given (link mode on); may throw on a
// database error.
using Renderer = std::function<QString(const QDate& firstOfMonth)>;

// The month shown and how it came to be: Show renders a month and writes the file; on any failure
// the month shown before stays and the reason is in Error().
class MonthView {
public:
    explicit MonthView(Renderer render, QString path = ReportPath());

    bool Show(const Month& m);
    bool ShowCurrent() { return Show(Month::Current()); }
    bool ShowNext() { return Show(m_month.Next()); }
    bool ShowPrevious() { return Show(m_month.Previous()); }

    const Month& Shown() const { return m_month; }
    bool HasShown() const { return m_shown; }
    const QString& Path() const { return m_path; }
    const QString& Error() const { return m_error; }
    // The HTML of the month shown last.
    const QString& Html() const { return m_html; }

private:
    Renderer m_render;
    QString m_path;
    Month m_month = Month::Current();
    bool m_shown = false;
    QString m_error;
    QString m_html;
};

} // namespace RoomCalendarLogic
