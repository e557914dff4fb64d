#pragma once
// The base of every HTML document (statements, folios, deposit receipts, transfer slips, the sales
// pages of the report web server, the balance sheet, the physical-inventory list...). A document
// gathers its data, appends HTML to Body in BuildBody and Render puts title, style and body into the
// page template.
//
// Use: construct, set the fields the document needs (ForDate, ids, template), call Render once,
// take the page, destroy the object. Render does not reset the page engine: a second call finds no
// placeholders left and returns the first page again. That is kept on purpose (documents are
// rendered once); make a new object for a new page.
//
// Render fills the page template in the order title, style, childbody. So a title holding
// "{$childbody}" gets the body inside it as well (the body then stands in the h1 and after it),
// while a body holding "{$title}" keeps that text as it is.
//
// Values from the database or from users go through HtmlEscape before they are appended; the
// document's own markup does not.
//
// The business-day helpers (Reports::DayShiftSql, DayShiftDate) come with it from core/prefs/DayShift.

#include "core/db/Sql.h"
#include "core/prefs/DayShift.h"
#include "reports/html/TemplateEngine.h"

#include <QDateTime>
#include <QString>

class TReport {
public:
    // Page template and standard CSS, as every document starts with them.
    static const QString& DefaultPageTemplate();
    static const QString& StandardStyle();

    TReport();
    virtual ~TReport();
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    // Where := the condition for the calendar day of ForDate on DateField, a range bound through
    // WhereParams (" where <field> >= :dayfrom and <field> < :dayto "), which the field's index serves.
    // DateField is a column chosen by code, never user text.
    virtual void BuildDateWhere();
    // Empties Body; every document overrides it.
    virtual void BuildBody();

    // BuildBody, then the page filled with Title, Style and Body (see above). Database errors of
    // BuildBody propagate.
    QString Render();

    void AppendBody(const QString& html);
    // The date form that posts "ForDate" back to the page's own address (only when ShowDateForm).
    void AppendDateForm();
    // "<p>" + the period description + "</p>"; documents started from the report centre pass the
    // centre's period text.
    void AppendPeriodLine(const QString& periodText);
    // "<p>For " + ForDate in the short date format + "</p>".
    void AppendForDateLine();
    // Replaces the page template (template-driven documents put their finished document there).
    void SetPageTemplate(const QString& templateText);

    QString Title;
    QString Style;
    QString Body;
    TTemplateEngine PageEngine;
    QString Where;
    Db::Params WhereParams; // the values of Where's parameters
    QString DateField = QStringLiteral("SOrder.edate");
    // The report date; day 0 of the date-time scale (30 December 1899) until the creator sets it.
    QDateTime ForDate;
    bool ShowDateForm = true;
};
