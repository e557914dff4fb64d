/*
 * Holds the rooms calendar apart from its widgets: month steps and caption, the report file's
 * path, link parsing and routing, and MonthView. MonthView renders a month through the injected
 * Renderer and writes it to its path. Show changes the month, the shown flag and the HTML only
 * after both the render and the save succeed, so a failed call leaves the earlier month in place
 * and the reason in Error().
 */
#include "hotel/RoomCalendarLogic.h"

#include "core/services/HotelPages.h"
#include "core/state/Clock.h"
#include "core/text/Tr.h"
#include "core/util/VelmorFileUtils.h"

#include <QDir>
#include <QLocale>
#include <QUrl>

#include <exception>

namespace RoomCalendarLogic {

Month Month::Current() {
    const QDate today = Clock::Today();
    return {today.year(), today.month()};
}

QString MonthCaption(const Month& m) {
    // QLocale() is the program's default locale, so the month name follows it.
    return QLocale().monthName(m.month, QLocale::LongFormat) + QLatin1Char(' ') + QString::number(m.year);
}

QString ReportPath() {
    return QDir(VelmorFileUtils::GetAppDataFolder()).filePath(QStringLiteral("Velmor Counterline 14/report.htm"));
}

Link ParseLink(const QString& url) {
    // Only the first "#" counts; everything after it is the anchor.
    const qsizetype hash = url.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return {};
    const QString anchor = url.mid(hash + 1);
    const qsizetype eq = anchor.indexOf(QLatin1Char('='));
    // Without "=" the whole anchor is the key and the number is empty. toInt then fails, giving
    // None. Examples: "#res=12" is Reservation 12, "#stay=0" is None, "#foo=5" is Stay 5.
    const QString key = eq < 0 ? anchor : anchor.left(eq);
    const QString number = eq < 0 ? QString() : anchor.mid(eq + 1);
    bool ok = false;
    const int id = number.toInt(&ok);
    if (!ok || id <= 0)
        return {Link::None, 0};
    return {key == QLatin1String("res") ? Link::Reservation : Link::Stay, id};
}

bool OpenLink(const QUrl& url) {
    const Link link = ParseLink(url.toString());
    switch (link.kind) {
    case Link::Follow: return false;
    // A None link still returns true, so the browser does not follow it either.
    case Link::None: break;
    case Link::Reservation: Services::ShowReservation(link.id); break;
    case Link::Stay: Services::ShowStay(link.id); break;
    }
    return true;
}

MonthView::MonthView(Renderer render, QString path) : m_render(std::move(render)), m_path(std::move(path)) {}

bool MonthView::Show(const Month& m) {
    m_error.clear();
    QString html;
    try {
        // A missing renderer is raised as an exception, so it reaches the same message as a render
        // failure.
        if (!m_render)
            throw std::runtime_error("no calendar");
        html = m_render(m.First());
    } catch (const std::exception& e) {
        m_error = Tr(13800, QStringLiteral("The rooms calendar could not be made:")) + QLatin1Char('\n') +
                  QString::fromUtf8(e.what());
        return false;
    }
    // The save's error text lands directly in m_error, and state is left untouched.
    if (!VelmorFileUtils::SaveTextToFile(m_path, html, VelmorFileUtils::TextEncoding::Utf8, &m_error))
        return false;
    m_month = m;
    m_shown = true;
    m_html = html;
    return true;
}

} // namespace RoomCalendarLogic
