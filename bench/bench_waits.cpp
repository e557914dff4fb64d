#include "support/RatioMain.h"
// The time figures tests used to assert, as ratios against a baseline doing the same work in the same
// run: the bill's wait that keeps the window painting against a plain sleep of the same length (aim:
// within a fifth of it), and a runaway script stopped at the step limit against a loop that ends by
// itself after as many steps (aim: no dearer than those steps, half again at most).

#include "core/script/Script.h"
#include "sales/billtags/BillTags.h"

#include <QCoreApplication>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWaitMs = 200;

void BM_Wait_ProcessingMessages(benchmark::State& state) {
    for (auto _ : state)
        Order::WaitProcessingMessages(kWaitMs);
}

void BM_Wait_PlainSleep(benchmark::State& state) {
    for (auto _ : state)
        QThread::msleep(kWaitMs);
}

void BM_Script_RunawayStopped(benchmark::State& state) {
    for (auto _ : state) {
        const Script::Result r = Script::Run(QStringLiteral(R"(while ("1") { })"));
        if (r.ok) {
            state.SkipWithError("the endless loop was not stopped");
            return;
        }
    }
}

QString FiniteLoop(qint64 turns) {
    return QStringLiteral(R"(var i = %1 while (gr(i, 0)) { set i = dec(i) })").arg(turns);
}

// The steps one turn of the finite loop costs: the smallest step limit a 1000-turn loop runs under.
qint64 StepsPerTurn() {
    constexpr qint64 kTurns = 1000;
    Script::Limits limits;
    qint64 low = 0, high = 64 * kTurns;
    while (high - low > 1) {
        limits.maxSteps = (low + high) / 2;
        (Script::Run(FiniteLoop(kTurns), limits).ok ? high : low) = limits.maxSteps;
    }
    return (high + kTurns - 1) / kTurns;
}

void BM_Script_LoopOfLimitSteps(benchmark::State& state) {
    // As many steps as the default limit allows, run under a larger limit so that it ends by itself.
    Script::Limits limits;
    const QString script = FiniteLoop(limits.maxSteps / StepsPerTurn());
    limits.maxSteps *= 2;
    for (auto _ : state) {
        if (!Script::Run(script, limits).ok) {
            state.SkipWithError("the finite loop did not end");
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_Wait_ProcessingMessages)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Wait_PlainSleep)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Script_RunawayStopped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Script_LoopOfLimitSteps)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return Bench::RunWithRatios(argc, argv,
                                {{"BM_Wait_ProcessingMessages", "BM_Wait_PlainSleep", 1.2},
                                 {"BM_Script_RunawayStopped", "BM_Script_LoopOfLimitSteps", 1.5}});
}
