/*
 * Implements the shared HTML document base: the static page template and CSS, a date filter built
 * from ForDate, helpers that append escaped lines to Body, and Render, which fills the page engine
 * from Title, Style and Body.
 */
#include "reports/html/Report.h"

#include "core/prefs/PeriodRange.h"
#include "core/prefs/Prefs.h"
#include "core/text/HtmlEscape.h"
#include "core/text/ShortDate.h"

const QString& TReport::DefaultPageTemplate() {
    static const QString page =
        QStringLiteral("<html><head><style>{$style}</style></head><body><h1>{$title}</h1>{$childbody}</body></html>");
    return page;
}

const QString& TReport::StandardStyle() {
    static const QString css =
        QStringLiteral("table {border: 1px solid black; background-color: gray; box-shadow: 5px 5px 3px #888888;}\n"
                       "th {padding:3px; text-align: center; background-color: #E6E6E6;}\n"
                       "td {padding:3px; text-align: center; background-color: #F6F6F6;}\n"
                       "h1 { box-shadow: 5px 5px 3px #888888;}\n");
    return css;
}

TReport::TReport()
    : Style(StandardStyle()), PageEngine(DefaultPageTemplate()), ForDate(QDate(1899, 12, 30), QTime(0, 0)) {}

TReport::~TReport() = default;

// Where begins and ends with a space so it can sit between other SQL text. WhereParams is replaced
// rather than added to, so a second call leaves only the current day's values.
void TReport::BuildDateWhere() {
    const Periods::DateRange day = Periods::Day(ForDate.date(), 0);
    Where = QStringLiteral(" where ") + Periods::Condition(DateField, day, QStringLiteral("day")) + QLatin1Char(' ');
    WhereParams = Db::Params();
    Periods::Bind(WhereParams, day, QStringLiteral("day"));
}

void TReport::BuildBody() { Body.clear(); }

// BuildBody must run first because childbody takes Body as it stands when SetVar is called;
// setting the variables before it would put an empty or stale body into the page.
QString TReport::Render() {
    BuildBody();
    PageEngine.SetVar(QStringLiteral("title"), Title);
    PageEngine.SetVar(QStringLiteral("style"), Style);
    PageEngine.SetVar(QStringLiteral("childbody"), Body);
    return PageEngine.GetResult();
}

void TReport::AppendBody(const QString& html) { Body += html; }

void TReport::AppendDateForm() {
    if (!ShowDateForm)
        return;
    // Only the date value is escaped; the surrounding form markup is fixed text.
    AppendBody(QStringLiteral("<form method=\"post\" action=\"\">Date: <input name=\"ForDate\" size=\"20\" "
                              "type=\"text\" value=\"") +
               HtmlEscape(DateText::ShortDate(ForDate.date())) +
               QStringLiteral("\"> <input value=\"Set\" type=\"submit\"></form>"));
}

void TReport::AppendPeriodLine(const QString& periodText) {
    AppendBody(QStringLiteral("<p>") + HtmlEscape(periodText) + QStringLiteral("</p>"));
}

void TReport::AppendForDateLine() {
    AppendBody(QStringLiteral("<p>For ") + HtmlEscape(DateText::ShortDate(ForDate.date())) + QStringLiteral("</p>"));
}

void TReport::SetPageTemplate(const QString& templateText) { PageEngine.SetTemplate(templateText); }
