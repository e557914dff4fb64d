/*
 * Builds the template, the twenty tag names and their values once per benchmark, outside the timed
 * loop, so only the replacing is timed. Each render benchmark copies the template and replaces all
 * twenty kinds in turn, while each one-tag benchmark replaces only the first kind. The three
 * render helpers differ only in their replace call, so their byte counts match, and main pairs
 * each render run with the QString::replace run of the same case mode.
 */
#include "support/RatioMain.h"
// ReplaceAll against QString::replace on a bill-sized template: 200 KB of text holding 2,000 tags
// of 20 kinds, rendered the way bills are (one replace-all per tag kind, each over the whole text).
// Both case modes; in the case-insensitive runs the template writes its tags in mixed case.
// Compare the ReplaceAll figures (in place, by reassigning, and one call per template) with the
// QString::replace figures of the same mode and run.

#include "core/text/FastStrings.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

constexpr int kTagKinds = 20;
constexpr int kTags = 2000;
constexpr int kTemplateSize = 200 * 1024;

QStringList tagNames() {
    QStringList names;
    for (int i = 0; i < kTagKinds; ++i)
        names << QStringLiteral("<ItemField%1>").arg(i, 2, 10, QLatin1Char('0'));
    return names;
}

// Filler of HTML-like text (with its own "<" and ">", as bill templates have) between the tags.
QString makeTemplate(bool mixedCase) {
    const QStringList names = tagNames();
    const QString filler = QStringLiteral("<td class=\"line\">Lorem ipsum dolor sit amet, consectetur adipiscing "
                                          "elit, sed do eiusmod tempor incididunt ut labore</td>\r\n");
    // A fixed seed makes every run build the same template, so figures from different runs
    // compare.
    QRandomGenerator rng(2000);
    // 204800 / 2000 is 102 in integer division; less the 13 characters of a name, that leaves 89
    // filler characters before each tag, so the text ends at 2000 × 102 = 204,000 characters,
    // within the reservation.
    const int gap = kTemplateSize / kTags - names.first().size();
    QString text;
    text.reserve(kTemplateSize + filler.size());
    for (int i = 0; i < kTags; ++i) {
        const int start = rng.bounded(filler.size());
        for (int k = 0; k < gap; ++k)
            text += filler.at((start + k) % filler.size());
        // Tag i is kind i % 20, so each of the 20 kinds appears 100 times.
        QString tag = names.at(i % kTagKinds);
        if (mixedCase && i % 2 == 1)
            tag = i % 4 == 1 ? tag.toUpper() : tag.toLower();
        text += tag;
    }
    return text;
}

QStringList values() {
    QStringList v;
    for (int i = 0; i < kTagKinds; ++i)
        v << QStringLiteral("Value of field %1").arg(i);
    return v;
}

void renderWithReplaceAll(benchmark::State& state, bool caseSensitive) {
    // Case-insensitive runs get the mixed-case template, whose tags match only when case is
    // ignored; case-sensitive runs get every tag as written.
    const QString tpl = makeTemplate(!caseSensitive);
    const QStringList names = tagNames();
    const QStringList vals = values();
    for (auto _ : state) {
        // A fresh copy each iteration, so every pass finds all 2,000 tags rather than the values
        // the previous pass left.
        QString text = tpl;
        for (int i = 0; i < kTagKinds; ++i)
            FastStrings1::ReplaceAllInPlace(text, names.at(i), vals.at(i), caseSensitive);
        benchmark::DoNotOptimize(text.constData());
    }
    // Counts one pass over the whole template per tag kind, in two-byte QChars: 204,000 × 20 × 2 =
    // 8,160,000 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * tpl.size() * kTagKinds * qint64(sizeof(QChar)));
}

// The same rendering written as text = ReplaceAll(text, ...), a new result per tag.
void renderByReassigning(benchmark::State& state, bool caseSensitive) {
    const QString tpl = makeTemplate(!caseSensitive);
    const QStringList names = tagNames();
    const QStringList vals = values();
    for (auto _ : state) {
        QString text = tpl;
        for (int i = 0; i < kTagKinds; ++i)
            text = FastStrings1::ReplaceAll(text, names.at(i), vals.at(i), caseSensitive);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * tpl.size() * kTagKinds * qint64(sizeof(QChar)));
}

void renderWithQStringReplace(benchmark::State& state, bool caseSensitive) {
    const QString tpl = makeTemplate(!caseSensitive);
    const QStringList names = tagNames();
    const QStringList vals = values();
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (auto _ : state) {
        QString text = tpl;
        for (int i = 0; i < kTagKinds; ++i)
            text.replace(names.at(i), vals.at(i), cs);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * tpl.size() * kTagKinds * qint64(sizeof(QChar)));
}

// One tag kind over the whole template: the cost of a single ReplaceAll call.
void oneTagWithReplaceAll(benchmark::State& state, bool caseSensitive) {
    const QString tpl = makeTemplate(!caseSensitive);
    const QString name = tagNames().first();
    for (auto _ : state) {
        // ReplaceAll reads tpl and returns a new string, so the loop takes no copy first; the
        // one-tag runs report no bytes processed.
        QString text = FastStrings1::ReplaceAll(tpl, name, QStringLiteral("12.50"), caseSensitive);
        benchmark::DoNotOptimize(text.constData());
    }
}

void oneTagWithQStringReplace(benchmark::State& state, bool caseSensitive) {
    const QString tpl = makeTemplate(!caseSensitive);
    const QString name = tagNames().first();
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (auto _ : state) {
        // replace changes the string it is called on, so the template is copied first to keep it
        // unchanged across iterations.
        QString text = tpl;
        text.replace(name, QStringLiteral("12.50"), cs);
        benchmark::DoNotOptimize(text.constData());
    }
}

void BM_ReplaceAll_CaseSensitive(benchmark::State& s) { renderWithReplaceAll(s, true); }
void BM_ReplaceAllReassign_CaseSensitive(benchmark::State& s) { renderByReassigning(s, true); }
void BM_QStringReplace_CaseSensitive(benchmark::State& s) { renderWithQStringReplace(s, true); }
void BM_ReplaceAll_NoCase(benchmark::State& s) { renderWithReplaceAll(s, false); }
void BM_ReplaceAllReassign_NoCase(benchmark::State& s) { renderByReassigning(s, false); }
void BM_QStringReplace_NoCase(benchmark::State& s) { renderWithQStringReplace(s, false); }
void BM_ReplaceAll_OneTag_CaseSensitive(benchmark::State& s) { oneTagWithReplaceAll(s, true); }
void BM_QStringReplace_OneTag_CaseSensitive(benchmark::State& s) { oneTagWithQStringReplace(s, true); }
void BM_ReplaceAll_OneTag_NoCase(benchmark::State& s) { oneTagWithReplaceAll(s, false); }
void BM_QStringReplace_OneTag_NoCase(benchmark::State& s) { oneTagWithQStringReplace(s, false); }

} // namespace

BENCHMARK(BM_ReplaceAll_CaseSensitive);
BENCHMARK(BM_ReplaceAllReassign_CaseSensitive);
BENCHMARK(BM_QStringReplace_CaseSensitive);
BENCHMARK(BM_ReplaceAll_NoCase);
BENCHMARK(BM_ReplaceAllReassign_NoCase);
BENCHMARK(BM_QStringReplace_NoCase);
BENCHMARK(BM_ReplaceAll_OneTag_CaseSensitive);
BENCHMARK(BM_QStringReplace_OneTag_CaseSensitive);
BENCHMARK(BM_ReplaceAll_OneTag_NoCase);
BENCHMARK(BM_QStringReplace_OneTag_NoCase);

int main(int argc, char** argv) {
    // Only the four full renders are paired, each ReplaceAll form against QString::replace of the
    // same case mode with a limit of 1.5; the one-tag runs have no pair.
    return Bench::RunWithRatios(
        argc, argv,
        {{QStringLiteral("BM_ReplaceAll_CaseSensitive"), QStringLiteral("BM_QStringReplace_CaseSensitive"), 1.5},
         {QStringLiteral("BM_ReplaceAllReassign_CaseSensitive"), QStringLiteral("BM_QStringReplace_CaseSensitive"),
          1.5},
         {QStringLiteral("BM_ReplaceAll_NoCase"), QStringLiteral("BM_QStringReplace_NoCase"), 1.5},
         {QStringLiteral("BM_ReplaceAllReassign_NoCase"), QStringLiteral("BM_QStringReplace_NoCase"), 1.5}});
}
