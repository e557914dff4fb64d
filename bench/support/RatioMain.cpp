/*
 * Runs Google Benchmark with a reporter that still prints to the console but also keeps every
 * repetition's time per benchmark name. Afterwards RunWithRatios looks up each ratio's measured
 * and baseline names, and each figure's name, by prefix, and takes the median of the repetitions.
 * It prints one line per ratio or figure and appends a matching row through SummaryRow. Ratios
 * compare times in the reporter's unit, while the millisecond figures come from raw seconds per
 * iteration.
 */
#include "support/RatioMain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Bench {

namespace {
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // Only plain iteration runs count. Aggregate rows such as mean or median, errored runs
            // and runs with zero iterations are skipped, so a median here is over repetitions
            // only.
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0) {
                times[r.benchmark_name()].push_back(r.GetAdjustedRealTime());
                // Seconds per iteration does not depend on each benchmark's chosen time unit, so
                // the millisecond output does not depend on it either.
                seconds[r.benchmark_name()].push_back(r.real_accumulated_time / double(r.iterations));
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> times; // every repetition's time
    std::map<std::string, std::vector<double>> seconds; // the same in seconds per iteration
};

// With repetitions (--benchmark_repetitions, best with --benchmark_enable_random_interleaving) a ratio
// compares medians, so one disturbed run does not decide it.
double find(const std::map<std::string, std::vector<double>>& times, const QString& name) {
    // std::map iterates in key order, so the alphabetically first name that starts with the prefix
    // wins. For example, "BM_A" matches "BM_A/100" before "BM_AB".
    for (const auto& [k, v] : times) {
        if (!QString::fromStdString(k).startsWith(name) || v.empty())
            continue;
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        // For [3, 1, 2] the median is 2. For [4, 1, 3, 2] it is (2 + 3) / 2 = 2.5.
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    // -1 marks "not measured". Times are never negative, so callers can test for it with < 0.
    return -1;
}
} // namespace

void SummaryRow(const QString& operation, const QString& measured, const QString& baseline, const QString& ratio,
                const QString& goal, const QString& met) {
    // Without the variable set, or when the file cannot be opened, the row is silently dropped.
    const QString path = qEnvironmentVariable("VELMOR_BENCH_SUMMARY");
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    const QString program = QCoreApplication::applicationName();
    // The operation is prefixed with the program name when there is one, so rows from several
    // bench programs can share one file.
    f.write(QStringList{program.isEmpty() ? operation : program + QStringLiteral(": ") + operation, measured, baseline,
                        ratio, goal, met}
                .join(QLatin1Char('\t'))
                .toUtf8() +
            '\n');
}

namespace {
QString msText(double seconds) { return QString::number(seconds * 1000.0, 'f', 3) + QStringLiteral(" ms"); }

} // namespace

int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios, const std::vector<Figure>& figures) {
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const Ratio& r : ratios) {
        const double m = find(reporter.times, r.measured);
        const double b = find(reporter.times, r.baseline);
        // A zero baseline is rejected as well, because the ratio would divide by it.
        if (m < 0 || b <= 0) {
            std::printf("ratio %s / %s: not measured\n", qPrintable(r.measured), qPrintable(r.baseline));
            continue;
        }
        const double ratio = m / b;
        const double ms_ = find(reporter.seconds, r.measured), bs = find(reporter.seconds, r.baseline);
        SummaryRow(
            r.measured, msText(ms_), r.baseline + QStringLiteral(" ") + msText(bs), QString::number(ratio, 'f', 3),
            r.limit > 0 ? QStringLiteral("ratio <= %1").arg(r.limit) : QStringLiteral("-"),
            r.limit > 0 ? (ratio > r.limit ? QStringLiteral("NO") : QStringLiteral("yes")) : QStringLiteral("-"));
        if (r.limit > 0)
            std::printf("ratio %s / %s = %.3f (limit %.2f)%s\n", qPrintable(r.measured), qPrintable(r.baseline), ratio,
                        r.limit, ratio > r.limit ? " OVER" : "");
        else
            std::printf("ratio %s / %s = %.3f\n", qPrintable(r.measured), qPrintable(r.baseline), ratio);
    }
    for (const Figure& f : figures) {
        const double s = find(reporter.seconds, f.name);
        if (s < 0) {
            std::printf("figure %s: not measured\n", qPrintable(f.name));
            continue;
        }
        const double ms = s * 1000.0;
        SummaryRow(f.name, QString::number(ms, 'f', 3) + QStringLiteral(" ms"), QStringLiteral("-"),
                   QStringLiteral("-"), f.limitMs > 0 ? QStringLiteral("< %1 ms").arg(f.limitMs) : QStringLiteral("-"),
                   f.limitMs > 0 ? (ms > f.limitMs ? QStringLiteral("NO") : QStringLiteral("yes"))
                                 : QStringLiteral("-"));
        if (f.limitMs > 0)
            std::printf("figure %s = %.3f ms (limit %g ms)%s\n", qPrintable(f.name), ms, f.limitMs,
                        ms > f.limitMs ? " OVER" : "");
        else
            std::printf("figure %s = %.3f ms\n", qPrintable(f.name), ms);
    }
    // The exit code is always 0, so limits only show in the printed and summary output.
    benchmark::Shutdown();
    return 0;
}

} // namespace Bench
