// Start-up and shut-down cost of the preferences: loading a new record from a full configuration
// (every key of section "Main" present, plus the main window's keys and 3,000 lines of window sections)
// and saving it back, against the baseline of reading the same keys as plain texts by name, which is
// what the configuration object costs without the key table and the typed fields.
// Links velmor_core and velmor_benchsupport.

#include "core/config/VelmorMemIniFile.h"
#include "core/prefs/PrefKeys.h"
#include "core/prefs/Prefs.h"
#include "core/state/Settings.h"
#include "support/RatioMain.h"

#include <benchmark/benchmark.h>

namespace {

// Every preference key with a value other than its default, the main window's "Main" keys, and the
// window sections a till collects over time.
TVelmorMemIniFile FullConfiguration() {
    TPrefs p;
    for (const Preferences::PrefKey& k : Preferences::KeyTable()) {
        switch (k.kind) {
        case Preferences::PrefKind::Bool: Preferences::SetValue(p, k, !k.defaultValue.toBool()); break;
        case Preferences::PrefKind::Integer:
        case Preferences::PrefKind::Colour: Preferences::SetValue(p, k, k.defaultValue.toInt() + 1); break;
        case Preferences::PrefKind::Real: Preferences::SetValue(p, k, k.defaultValue.toDouble() + 0.25); break;
        case Preferences::PrefKind::Text: Preferences::SetValue(p, k, QStringLiteral("value of ") + k.name); break;
        case Preferences::PrefKind::Font:
            Preferences::SetValue(p, k, QStringLiteral("0;-16777208;Tahoma;0;10;b"));
            break;
        case Preferences::PrefKind::Tiers:
            Preferences::SetValue(p, k, QStringLiteral("1000;5;5000;10;20000;15"));
            break;
        case Preferences::PrefKind::Time: Preferences::SetValue(p, k, QTime(11, 30)); break;
        }
    }
    TVelmorMemIniFile ini;
    for (const POSUtils::SettingKey& k : POSUtils::MainSettingKeys())
        ini.WriteString(QStringLiteral("Main"), QLatin1String(k.name), k.defaultValue.toString());
    p.Save(ini);
    for (int section = 0; section < 100; ++section) {
        const QString name = QStringLiteral("frmWindow%1").arg(section);
        for (int k = 0; k < 29; ++k)
            ini.WriteInteger(name, QStringLiteral("Column%1Width").arg(k), 60 + k);
    }
    return ini;
}

void BM_PrefsLoad(benchmark::State& state) {
    const TVelmorMemIniFile ini = FullConfiguration();
    for (auto _ : state) {
        auto prefs = std::make_shared<TPrefs>();
        prefs->Load(ini);
        benchmark::DoNotOptimize(prefs);
    }
    state.SetItemsProcessed(state.iterations() * qint64(Preferences::KeyTable().size()));
}
BENCHMARK(BM_PrefsLoad)->Unit(benchmark::kMicrosecond);

void BM_PrefsSave(benchmark::State& state) {
    const TVelmorMemIniFile ini = FullConfiguration();
    TPrefs prefs;
    prefs.Load(ini);
    for (auto _ : state) {
        state.PauseTiming();
        TVelmorMemIniFile copy = ini;
        state.ResumeTiming();
        prefs.Save(copy);
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * qint64(Preferences::KeyTable().size()));
}
BENCHMARK(BM_PrefsSave)->Unit(benchmark::kMicrosecond);

// Baseline: the same keys read as texts by name, without typing or storing them.
void BM_PlainKeyReads(benchmark::State& state) {
    const TVelmorMemIniFile ini = FullConfiguration();
    QStringList names;
    for (const Preferences::PrefKey& k : Preferences::KeyTable())
        names << k.name;
    const QString main = QStringLiteral("Main");
    for (auto _ : state) {
        for (const QString& name : names)
            benchmark::DoNotOptimize(ini.ReadString(main, name, QString()));
    }
    state.SetItemsProcessed(state.iterations() * qint64(names.size()));
}
BENCHMARK(BM_PlainKeyReads)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return Bench::RunWithRatios(argc, argv,
                                {{QStringLiteral("BM_PrefsLoad"), QStringLiteral("BM_PlainKeyReads"), 1.5},
                                 {QStringLiteral("BM_PrefsSave"), QStringLiteral("BM_PlainKeyReads"), 0}});
}
