#include "support/RatioMain.h"
// The template engine against plain QString::replace, both filling the same texts:
// - Page: a 1 MB document body holding 10 placeholders (10 names, written in mixed case as
//   documents may), filled by 10 SetVar calls; the baseline copies the body and calls
//   QString::replace once per name (case-insensitive, the engine's matching, and case-sensitive).
// - Rows: a table row of 10 placeholders filled 100,000 times (Reset, 10 SetVar, GetResult appended
//   to the body), the way the sales pages build their tables; the baseline copies the row
//   template and replaces in it.

#include "reports/html/TemplateEngine.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

constexpr int kNames = 10;
constexpr int kBodySize = 1024 * 1024;
constexpr int kRows = 100000;

QStringList benchNames() {
    QStringList names;
    for (int i = 0; i < kNames; ++i)
        names << QStringLiteral("field%1").arg(i);
    return names;
}

QStringList benchValues() {
    QStringList v;
    for (int i = 0; i < kNames; ++i)
        v << QStringLiteral("Value %1 &amp; more").arg(i);
    return v;
}

// Table rows of an HTML body with one placeholder after every tenth of the text.
QString makeBody() {
    const QStringList names = benchNames();
    const QString filler = QStringLiteral("<tr><td>1001</td><td>Espresso doppio</td><td>12</td><td>30.00</td>"
                                          "<td>28.50</td></tr>\r\n");
    QString body;
    body.reserve(kBodySize + 256);
    const int part = kBodySize / kNames;
    for (int i = 0; i < kNames; ++i) {
        while (body.size() < part * (i + 1))
            body += filler;
        QString name = names.at(i);
        if (i % 2)
            name = name.toUpper();
        body += QStringLiteral("{$") + name + QStringLiteral("}");
    }
    return body;
}

QString makeRow() {
    QString row = QStringLiteral("<tr>");
    for (const QString& n : benchNames())
        row += QStringLiteral("<td>{$") + n + QStringLiteral("}</td>");
    return row + QStringLiteral("</tr>");
}

void BM_Page_Engine(benchmark::State& state) {
    const QString body = makeBody();
    const QStringList names = benchNames();
    const QStringList vals = benchValues();
    TTemplateEngine engine(body);
    for (auto _ : state) {
        engine.Reset();
        for (int i = 0; i < kNames; ++i)
            engine.SetVar(names.at(i), vals.at(i));
        benchmark::DoNotOptimize(engine.GetResult().constData());
    }
}

void pageReplace(benchmark::State& state, Qt::CaseSensitivity cs) {
    const QString body = makeBody();
    QStringList searches;
    for (const QString& n : benchNames())
        searches << QStringLiteral("{$") + (cs == Qt::CaseSensitive ? n : n.toUpper()) + QStringLiteral("}");
    const QStringList vals = benchValues();
    for (auto _ : state) {
        QString text = body;
        for (int i = 0; i < kNames; ++i)
            text.replace(searches.at(i), vals.at(i), cs);
        benchmark::DoNotOptimize(text.constData());
    }
}
void BM_Page_QReplaceNoCase(benchmark::State& s) { pageReplace(s, Qt::CaseInsensitive); }
void BM_Page_QReplaceExact(benchmark::State& s) { pageReplace(s, Qt::CaseSensitive); }

void BM_Rows_Engine(benchmark::State& state) {
    const QStringList names = benchNames();
    const QStringList vals = benchValues();
    TTemplateEngine row(makeRow());
    for (auto _ : state) {
        QString body;
        for (int r = 0; r < kRows; ++r) {
            row.Reset();
            for (int i = 0; i < kNames; ++i)
                row.SetVar(names.at(i), vals.at(i));
            body += row.GetResult();
        }
        benchmark::DoNotOptimize(body.constData());
    }
}

void rowsReplace(benchmark::State& state, Qt::CaseSensitivity cs) {
    const QString tpl = makeRow();
    QStringList searches;
    for (const QString& n : benchNames())
        searches << QStringLiteral("{$") + n + QStringLiteral("}");
    const QStringList vals = benchValues();
    for (auto _ : state) {
        QString body;
        for (int r = 0; r < kRows; ++r) {
            QString row = tpl;
            for (int i = 0; i < kNames; ++i)
                row.replace(searches.at(i), vals.at(i), cs);
            body += row;
        }
        benchmark::DoNotOptimize(body.constData());
    }
}
void BM_Rows_QReplaceNoCase(benchmark::State& s) { rowsReplace(s, Qt::CaseInsensitive); }
void BM_Rows_QReplaceExact(benchmark::State& s) { rowsReplace(s, Qt::CaseSensitive); }

} // namespace

BENCHMARK(BM_Page_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_QReplaceNoCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_QReplaceExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows_QReplaceNoCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows_QReplaceExact)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return Bench::RunWithRatios(argc, argv,
                                {{QStringLiteral("BM_Page_Engine"), QStringLiteral("BM_Page_QReplaceNoCase"), 1.5},
                                 {QStringLiteral("BM_Page_Engine"), QStringLiteral("BM_Page_QReplaceExact"), 1.5},
                                 {QStringLiteral("BM_Rows_Engine"), QStringLiteral("BM_Rows_QReplaceNoCase"), 1.5},
                                 {QStringLiteral("BM_Rows_Engine"), QStringLiteral("BM_Rows_QReplaceExact"), 1.5}});
}
