// What the printable-report tests share: a run request over a period, a run's CSV export as text, and
// the comparison with a golden export summed by hand.
#pragma once

#include "reports/centre/ReportPeriod.h"
#include "reports/centre/ReportRun.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportExport.h"

#include <QFile>
#include <QTest>

namespace PrintableRuns {

inline Reports::RunRequest Request(int id, const QDate& from, const QDate& to) {
    Reports::RunRequest r;
    r.context.reportId = id;
    r.context.caption = QStringLiteral("Report %1").arg(id);
    r.period.choice = Reports::ReportPeriod::Between;
    r.period.fromDate = from;
    r.period.toDate = to;
    return r;
}

inline QString CsvOf(Reports::PrintableRun& run) {
    if (!run.Build())
        return QStringLiteral("build failed: ") + run.error();
    if (!run.report().Prepare())
        return QStringLiteral("prepare failed: ") + run.report().error();
    QString csv = QString::fromUtf8(ReportEngine::ExportCsv(run.report().Prepared()));
    if (csv.startsWith(QChar(0xFEFF)))
        csv.remove(0, 1);
    return csv.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The golden file's text, or a failure naming the file and showing what the run gave.
inline void CompareWithGolden(const QString& actual, const QString& golden) {
    QFile file(QStringLiteral(GOLDEN_DIR "/") + golden);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(golden + QStringLiteral(" missing; the run gave:\n") + actual));
    const QString expected = QString::fromUtf8(file.readAll());
    if (actual != expected)
        qWarning().noquote() << "actual:\n" << actual;
    QCOMPARE(actual, expected);
}

} // namespace PrintableRuns
