// Start-up: the program's creation up to the log-on dialog on the screen, and a typed log-on up to the
// main window on the screen, both against opening the database and reading its version (the least a
// log-on must do) in the same run.
#include "app/logon/LoginForm.h"
#include "app/main/MainWindow.h"
#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "devices/DeviceHolder.h"
#include "exchange/upgrade/DbUpgrader.h"
#include "support/RatioMain.h"
#include "widgets/button/VelmorButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <benchmark/benchmark.h>

namespace {
QString g_dbPath;

void BM_OpenDatabase(benchmark::State& state) {
    for (auto _ : state) {
        Db::Database db;
        db.open(Db::ParseLocation(g_dbPath));
        benchmark::DoNotOptimize(Upgrade::TDbUpgrader(db).ReadDbVersion());
        db.close();
    }
}

// From nothing to the log-on dialog shown; the dialog is then cancelled (not timed).
void BM_StartToLogOnShown(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        double seconds = 0;
        TfrmMain::LoginHook() = [&](TfrmLogin& form) {
            QTimer::singleShot(0, &form, [&form, &timer, &seconds] {
                seconds = timer.nsecsElapsed() / 1e9;
                form.reject();
            });
        };
        {
            POSUtils::ScopedLogOn logOn;
            DataModule dm;
            ScopedDataModule installed(dm);
            TfrmMain main(dm, std::make_unique<DeviceHolder>());
            main.FormCreate();
        }
        state.SetIterationTime(seconds);
    }
}

// From OK pressed with a typed user name and password to the main window shown.
void BM_LogOnToMainShown(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer timer;
        TfrmMain::LoginHook() = [&](TfrmLogin& form) {
            QTimer::singleShot(0, &form, [&form, &timer] {
                form.edtUserName->setText(QStringLiteral("admin"));
                form.edtUserPsw->setText(QStringLiteral("740382"));
                timer.start();
                form.btnOK->click();
            });
        };
        double seconds = 0;
        {
            POSUtils::ScopedLogOn logOn;
            DataModule dm;
            ScopedDataModule installed(dm);
            TfrmMain main(dm, std::make_unique<DeviceHolder>());
            if (main.FormCreate()) {
                main.show();
                QCoreApplication::processEvents();
                seconds = timer.nsecsElapsed() / 1e9;
            }
            main.close();
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartToLogOnShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_LogOnToMainShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
} // namespace

int main(int argc, char** argv) {
    QElapsedTimer cold;
    cold.start();
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    POSUtils::SetProductFlavour(1);
    DataModule probe;
    QDir().mkpath(probe.DataFolder());
    g_dbPath = probe.DataFolder() + QStringLiteral("vantor.fdb");
    QFile::copy(qEnvironmentVariable("VELMOR_TEMPLATE_DB"), g_dbPath);
    QFile::setPermissions(g_dbPath, QFile::ReadOwner | QFile::WriteOwner);
    // Once, cold: from the start of main (the application object included) to the log-on dialog shown.
    {
        double coldMs = 0;
        TfrmMain::LoginHook() = [&](TfrmLogin& form) {
            QTimer::singleShot(0, &form, [&form, &cold, &coldMs] {
                coldMs = cold.nsecsElapsed() / 1e6;
                form.reject();
            });
        };
        POSUtils::ScopedLogOn logOn;
        ScopedDataModule installed(probe);
        TfrmMain main(probe, std::make_unique<DeviceHolder>());
        main.FormCreate();
        std::printf("cold start to log-on dialog shown: %.1f ms (aim: under 1000 ms)\n", coldMs);
    }
    return Bench::RunWithRatios(argc, argv,
                                {{QStringLiteral("BM_StartToLogOnShown"), QStringLiteral("BM_OpenDatabase"), 0},
                                 {QStringLiteral("BM_LogOnToMainShown"), QStringLiteral("BM_OpenDatabase"), 0}});
}
