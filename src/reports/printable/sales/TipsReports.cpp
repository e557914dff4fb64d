/*
 * Builds the collected tips report (12) and tips by worker, grouped by the order's worker (19) or
 * its waitress (39). The collected report prints one line, and its captions set the name and the
 * currency sign from the settings at run time. The by-worker reports share one layout and differ
 * only in the column joined to Worker.
 */
#include "reports/printable/sales/TipsReports.h"

#include "core/money/Money.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "reports/SqlFragments.h"
#include "reports/printable/ColumnLayout.h"

#include <QFont>

namespace Reports {

using namespace SqlFragments;
using Printable::ColumnFormat;
using namespace ReportEngine;

namespace PrintableSales {

QString CollectedTipsSql(const ReportRunContext& c) {
    // The sum is named TaxTips, the field the layout and captions print. It is 0 for a period
    // without orders.
    return QStringLiteral("SELECT coalesce(SUM(Tips), 0) AS TaxTips FROM SOrder ") + SalesLocJoin(c.salesLocId) +
           c.where + SalesLocCond(c.salesLocId);
}

QString TipsByWorkerSql(const ReportRunContext& c, const QString& workerColumn) {
    const QString name = QStringLiteral("coalesce(Worker.fname || ' ','') || coalesce(Worker.lname,'')");
    // Only orders with tips_perc above zero count. So tipsrate averages the tipped orders alone:
    // 10% and 20% with an untipped order give 15%, and tipstotal leaves out tips on orders with no
    // rate. workerColumn is joined in as it stands, and only fixed names are passed.
    return QStringLiteral("SELECT Worker.workerid, Avg(SOrder.tips_perc) AS tipsrate, Sum(SOrder.tips) AS tipstotal, "
                          "Worker.login,  ") +
           name + QStringLiteral(" AS Name FROM SOrder INNER JOIN Worker ON SOrder.") + workerColumn +
           QStringLiteral("=Worker.workerid ") + SalesLocJoin(c.salesLocId) + c.where + SalesLocCond(c.salesLocId) +
           QStringLiteral(" and SOrder.tips_perc>0 GROUP BY Worker.workerid, Worker.login, ") + name +
           QStringLiteral(" ORDER BY ") + name + QStringLiteral(", Worker.workerid");
}

} // namespace PrintableSales

namespace {

// One line: the tips name and the sum with the currency sign.
Layout tpCollectedLayout(const ReportRunContext&) {
    LayoutBuilder b(QStringLiteral("frxTips"));
    Printable::AddTitleBand(b);
    // mTipsName starts empty, and the captions fill it.
    b.AddBand(BandKind::MasterData, 7)
        .Font(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold))
        .Text(QStringLiteral("mTipsName"), {0, 0, 90, 7}, QString())
        .Text(QStringLiteral("mTips"), {90, 0, 50, 7}, QStringLiteral("[TaxTips]"), Qt::AlignRight | Qt::AlignVCenter)
        .Numeric(QStringLiteral("%1.2f"));
    Printable::AddPageFooter(b);
    return b.Build();
}

Layout tpByWorkerLayout(const ReportRunContext&) {
    // The widths add up to 190. Only Tips Total has a grand total.
    return Printable::ColumnLayout(
        QStringLiteral("frxTipsByServer"),
        {{QStringLiteral("Name"), Tr(504, QStringLiteral("Server name")), 70, QStringLiteral("[Name]")},
         {QStringLiteral("Login"), Tr(540, QStringLiteral("Server login")), 40, QStringLiteral("[login]")},
         {QStringLiteral("TipsRate"),
          Tr(555, QStringLiteral("Tips Rate")),
          40,
          QStringLiteral("[tipsrate]"),
          {},
          ColumnFormat::Percent},
         {QStringLiteral("TipsTotal"), Tr(556, QStringLiteral("Tips Total")), 40, QStringLiteral("[tipstotal]"),
          QStringLiteral("[SUM(tipstotal)]"), ColumnFormat::Money}},
        Tr(539, QStringLiteral("Grand Total")));
}

void tpByWorker(int id, const char* column) {
    PrintableReport r;
    // The lambda keeps the pointer, so the text must outlive the registration. The callers pass
    // string literals.
    r.mainSql = [column](const ReportRunContext& c) {
        return PrintableSales::TipsByWorkerSql(c, QLatin1String(column));
    };
    r.layout = tpByWorkerLayout;
    RegisterPrintableReport(id, std::move(r));
}

} // namespace

void RegisterTipsReports() {
    PrintableReport tips;
    tips.mainSql = PrintableSales::CollectedTipsSql;
    tips.layout = tpCollectedLayout;
    tips.captions = [](Layout& l, const ReportRunContext&) {
        const QString name = POSUtils::Settings().TipsName;
        // An empty tips name in the settings falls back to "Service charge".
        l.SetText(QStringLiteral("mTipsName"), name.isEmpty() ? QStringLiteral("Service charge") : name);
        l.SetText(QStringLiteral("mTips"), POSUtils::AddCurrencySign(QStringLiteral("[TaxTips]")));
    };
    RegisterPrintableReport(12, std::move(tips));
    tpByWorker(19, "workerid");
    tpByWorker(39, "waitressid");
}

} // namespace Reports
