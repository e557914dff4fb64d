// A program start as the guard sees it: instance_probe <name> <lock folder> <program folder>.
// Prints PRIMARY and then RESTORED at each restore request until it is ended, or prints SECOND and
// ends 3 when another instance runs, or NOGUARD when the marker file switched the guard off.
#include "platform/instance/SingleInstance.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    CheckPrevious::SingleInstance guard(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    const bool running = CheckPrevious::RestoreIfRunning(guard, QString::fromLocal8Bit(argv[3]));
    if (running) {
        std::puts("SECOND");
        return 3;
    }
    std::puts(guard.IsPrimary() ? "PRIMARY" : "NOGUARD");
    std::fflush(stdout);
    QObject::connect(&guard, &CheckPrevious::SingleInstance::restoreRequested, &app, [] {
        std::puts("RESTORED");
        std::fflush(stdout);
    });
    QTimer::singleShot(15000, &app, [] { QCoreApplication::exit(1); });
    return app.exec();
}
