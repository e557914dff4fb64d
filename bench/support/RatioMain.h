#pragma once
// Runs the registered benchmarks and prints, for each pair, the ratio of the measured benchmark's
// mean time to its baseline's, e.g. "ratio layer_insert / direct_insert = 1.07 (limit 1.20)".

#include <QString>
#include <vector>

namespace Bench {

struct Ratio {
    QString measured; // benchmark name (prefix match)
    QString baseline;
    double limit; // the figure the issue aims for; 0 = report only
};

// A benchmark's own time per iteration against the figure the issue aims for, printed as
// "figure BM_Name = 12.345 ms (limit 20 ms)".
struct Figure {
    QString name; // benchmark name (prefix match)
    double limitMs; // 0 = report only
};

// One row of the closing table that scripts/bench prints (appended to the file named by
// VELMOR_BENCH_SUMMARY, tab-separated; "-" where a column does not apply). RunWithRatios writes one for
// each ratio and figure; a bench measuring outside Google Benchmark writes its own.
void SummaryRow(const QString& operation, const QString& measured, const QString& baseline, const QString& ratio,
                const QString& goal, const QString& met);

// Returns 0; a ratio or figure over its limit is printed as "OVER" (figures are reported, never asserted).
int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios, const std::vector<Figure>& figures = {});

} // namespace Bench
