#include "support/RatioMain.h"
// The serial link's timing, which its tests no longer assert: a read with the bytes it asks for already
// waiting returns without waiting for silence (against the same bytes read straight from the terminal;
// reported), a read that runs out of bytes ends after the 200 ms of silence (against a plain 200 ms
// sleep; aim: within a fifth), and a device that stops reading ends a write after 500 ms without
// progress (against a plain 500 ms sleep; aim: at most twice it, the buffers filling first). Over a
// socat pseudo-terminal pair.

#include "devices/serial/SerialLink.h"
#include "support/PtyPair.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Rig {
    QTemporaryDir dir;
    TestSupport::PtyPair pty;
    SerialLink link;
    bool ok = false;
    Rig() { ok = dir.isValid() && pty.start(dir.path()) && link.Open(pty.linkEnd, 115200); }
};

Rig& rig() {
    static Rig r;
    return r;
}

// The rig, or null with the benchmark skipped when socat could not make it.
Rig* ready(benchmark::State& state) {
    if (rig().ok)
        return &rig();
    state.SkipWithError("socat could not make the pseudo-terminal pair");
    return nullptr;
}

// The device sends bytes; the clock stops until they wait at the link end.
void arrive(benchmark::State& state, Rig& r, const QByteArray& bytes) {
    state.PauseTiming();
    r.pty.send(bytes);
    r.pty.waitQueuedAtLink(int(bytes.size()));
    state.ResumeTiming();
}

void BM_Serial_ReadAvailable(benchmark::State& state) {
    Rig* r = ready(state);
    if (!r)
        return;
    for (auto _ : state) {
        arrive(state, *r, "0123456789");
        benchmark::DoNotOptimize(r->link.Read(4));
        benchmark::DoNotOptimize(r->link.Read(6));
    }
}

void BM_Serial_RawRead(benchmark::State& state) {
    Rig* r = ready(state);
    if (!r)
        return;
    r->link.Close();
    const int fd = ::open(QFile::encodeName(r->pty.linkEnd).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    char buf[16];
    for (auto _ : state) {
        arrive(state, *r, "0123456789");
        benchmark::DoNotOptimize(::read(fd, buf, 4));
        benchmark::DoNotOptimize(::read(fd, buf, 6));
    }
    ::close(fd);
    r->link.Open(r->pty.linkEnd, 115200);
}

void BM_Serial_ReadUntilSilence(benchmark::State& state) {
    Rig* r = ready(state);
    if (!r)
        return;
    for (auto _ : state) {
        arrive(state, *r, "AB");
        benchmark::DoNotOptimize(r->link.Read(512));
    }
}

void BM_Serial_Silence(benchmark::State& state) {
    for (auto _ : state)
        QThread::msleep(SerialLink::kReadSilenceMs);
}

void BM_Serial_StalledWrite(benchmark::State& state) {
    Rig* r = ready(state);
    if (!r)
        return;
    r->pty.pause();
    for (auto _ : state) {
        if (r->link.Write(QByteArray(4 * 1024 * 1024, 'x'))) {
            state.SkipWithError("the stalled write was not given up");
            break;
        }
        state.PauseTiming();
        r->link.Purge();
        state.ResumeTiming();
    }
    r->pty.resume();
    r->pty.receive(16 * 1024 * 1024, 500);
    r->link.Purge();
}

void BM_Serial_WriteTimeout(benchmark::State& state) {
    for (auto _ : state)
        QThread::msleep(SerialLink::kWriteTimeoutMs);
}

} // namespace

BENCHMARK(BM_Serial_ReadAvailable)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_Serial_RawRead)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_Serial_ReadUntilSilence)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Serial_Silence)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Serial_StalledWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Serial_WriteTimeout)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return Bench::RunWithRatios(argc, argv,
                                {{"BM_Serial_ReadAvailable", "BM_Serial_RawRead", 0},
                                 {"BM_Serial_ReadUntilSilence", "BM_Serial_Silence", 1.2},
                                 {"BM_Serial_StalledWrite", "BM_Serial_WriteTimeout", 2.0}});
}
