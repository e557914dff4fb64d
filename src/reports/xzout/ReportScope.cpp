#include "reports/xzout/ReportScope.h"

#include "reports/html/Report.h"

namespace XZOutReports {

QString ReportScope::column() const {
    return (m_kind == rkZOutDrawer || m_kind == rkXOutStatus) ? QStringLiteral("zdrawerid")
                                                             : QStringLiteral("zsiteid");
}

QString ReportScope::Condition(const QString& table) const {
    const QString c = table.isEmpty() ? column() : table + QLatin1Char('.') + column();
    if (m_kind == rkZOutMonthly) {
        const QString d = Reports::DayShiftSql(QStringLiteral("sdate"));
        return QStringLiteral(" %1 in (select zsiteid from ZSite where extract(MONTH FROM %2)=extract(MONTH FROM "
                              "current_date) And extract(YEAR FROM %2)=extract(YEAR FROM current_date)) ")
            .arg(c, d);
    }
    if (m_reportNo == 0)
        return QStringLiteral(" %1 is null ").arg(c);
    return QStringLiteral(" %1 = :scopeno ").arg(c);
}

void ReportScope::Bind(Db::Params& params) const {
    if (m_kind != rkZOutMonthly && m_reportNo != 0)
        params.add(QStringLiteral("scopeno"), m_reportNo);
}

} // namespace XZOutReports
