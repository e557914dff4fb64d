#pragma once
// Which orders, payments and counts an X/Z-out report covers. Kinds 0 and 2 look at the drawer
// (zdrawerid), kinds 1 and 3 at the end-of-day close (zsiteid). A report number other than 0 means
// "that drawer / that close"; 0 means "not yet taken by one" (column null). Kind 3 covers every close
// whose business date lies in the month running now (the program's clock, shifted by MidnightMinutes),
// its ZSite rows read by a date range.
//
// The condition is written as "column = :scopeno" or "column is null" (never a function of the
// column), so the column's index can serve it; the number and the month's dates are always bound
// parameters.

#include "core/db/Sql.h"
#include "core/prefs/PeriodRange.h"

#include <QString>

namespace XZOutReports {

enum ReportKind { rkZOutDrawer = 0, rkZOutSite = 1, rkXOutStatus = 2, rkZOutMonthly = 3 };

class ReportScope {
public:
    ReportScope() = default;
    ReportScope(int kind, int reportNo) : m_kind(kind), m_reportNo(reportNo) {}
    // The orders of one end-of-day close (kind 1 with that number).
    static ReportScope Site(int zsiteId) { return ReportScope(rkZOutSite, zsiteId); }

    int kind() const { return m_kind; }
    int reportNo() const { return m_reportNo; }
    // "zdrawerid" or "zsiteid".
    QString column() const;

    // The condition with blanks around it; the column qualified by table when one is given.
    QString Condition(const QString& table = {}) const;
    // Adds the condition's parameter (when it has one) to params.
    void Bind(Db::Params& params) const;
    // The closes' dates kind 3 takes: the business month running now.
    static Periods::DateRange MonthRange();

private:
    int m_kind = rkZOutDrawer;
    int m_reportNo = 0;
};

} // namespace XZOutReports
