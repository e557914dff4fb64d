#include "support/RatioMain.h"
// Start-up and shut-down cost of the configuration file: load and save of an enciphered configuration
// of 3,000 lines (about the size of a till with many windows' grid layouts), compared with the plain
// read and write of the same bytes as the baseline. Links velmor_core and benchmark::benchmark.

#include "core/config/ConfigFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QStringList MakeLines(int count) {
    QStringList lines;
    int section = 0;
    while (lines.size() < count) {
        lines << QStringLiteral("[frmWindow%1]").arg(section);
        for (int k = 0; k < 29 && lines.size() < count; ++k)
            lines << QStringLiteral("Column%1Width=%2").arg(k).arg(60 + k * section % 90);
        lines << QString();
        ++section;
    }
    return lines;
}

void BM_ConfigLoadSave(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("default.cfg"));
    auto ini = std::make_unique<TVelmorMemIniFile>(path);
    ini->SetStrings(MakeLines(int(state.range(0))));
    POSUtils::SetConfigIni(std::move(ini));
    if (!POSUtils::SaveSettingsFile()) {
        state.SkipWithError("cannot write the configuration file");
        return;
    }
    for (auto _ : state) {
        if (!POSUtils::LoadSettingsFile(path) || !POSUtils::SaveSettingsFile()) {
            state.SkipWithError("load or save failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConfigLoadSave)->Arg(3000)->Unit(benchmark::kMillisecond);

// Baseline: reading and rewriting the same file's bytes without parsing or ciphering.
void BM_ConfigPlainBytes(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("default.cfg"));
    const QByteArray bytes = ConfigFile::EncipherLines(MakeLines(int(state.range(0))));
    for (auto _ : state) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write");
            break;
        }
        out.close();
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read");
            break;
        }
        benchmark::DoNotOptimize(in.readAll());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConfigPlainBytes)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Bench::RunWithRatios(argc, argv,
                                {{QStringLiteral("BM_ConfigLoadSave"), QStringLiteral("BM_ConfigPlainBytes"), 0}});
}
