#include "reports/xzout/ReportScope.h"

#include "core/prefs/PeriodRange.h"
#include "core/prefs/Prefs.h"
#include "core/state/Clock.h"

namespace XZOutReports {

QString ReportScope::column() const {
    return (m_kind == rkZOutDrawer || m_kind == rkXOutStatus) ? QStringLiteral("zdrawerid") : QStringLiteral("zsiteid");
}

QString ReportScope::Condition(const QString& table) const {
    const QString c = table.isEmpty() ? column() : table + QLatin1Char('.') + column();
    if (m_kind == rkZOutMonthly) {
        // The closes of the month are read from the small ZSite table first; their lowest and highest
        // ids bound the column, so its index reads only the month's rows, which the list then filters
        // exactly (a close of another month may have an id in between).
        const QString month = QStringLiteral("from ZSite where ") +
                              Periods::Condition(QStringLiteral("sdate"), MonthRange(), QStringLiteral("month"));
        return QStringLiteral(" %1 between (select min(zsiteid) %2) and (select max(zsiteid) %2) and %1 in "
                              "(select zsiteid %2) ")
            .arg(c, month);
    }
    if (m_reportNo == 0)
        return QStringLiteral(" %1 is null ").arg(c);
    return QStringLiteral(" %1 = :scopeno ").arg(c);
}

void ReportScope::Bind(Db::Params& params) const {
    if (m_kind == rkZOutMonthly)
        Periods::Bind(params, MonthRange(), QStringLiteral("month"));
    else if (m_reportNo != 0)
        params.add(QStringLiteral("scopeno"), m_reportNo);
}

Periods::DateRange ReportScope::MonthRange() {
    return Periods::This(Periods::Unit::Month, Clock::Now(), Preferences::Prefs()->MidnightMinutes);
}

} // namespace XZOutReports
