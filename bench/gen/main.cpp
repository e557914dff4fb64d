// velmor-benchgen <out.fdb> [scale]: writes the benchmark shop to out.fdb (a new file) and prints
// what it holds and how long it took. The template comes from VELMOR_TEMPLATE_DB when set, else a new
// database is made first.

#include "Generator.h"

#include "exchange/upgrade/NewDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exit code 2 means bad usage or arguments, and 1 means a failed copy, create or generate.
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: velmor-benchgen <out.fdb> [scale]\n");
        return 2;
    }
    const QString out = args[1];
    bool ok = true;
    const double scale = args.size() == 3 ? args[2].toDouble(&ok) : 1.0;
    if (!ok) {
        std::fprintf(stderr, "the scale must be a number\n");
        return 2;
    }
    // An existing file is never overwritten, since Generate expects a fresh copy of the template.
    if (QFile::exists(out)) {
        std::fprintf(stderr, "%s exists already\n", qPrintable(out));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    QString error;
    const QString templ = qEnvironmentVariable("VELMOR_TEMPLATE_DB");
    if (!templ.isEmpty()) {
        if (!QFile::copy(templ, out)) {
            std::fprintf(stderr, "cannot copy the template %s\n", qPrintable(templ));
            return 1;
        }
        // QFile::copy keeps the source's permissions, so a read-only template would otherwise give
        // a copy that cannot be filled.
        QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner);
    } else if (!Upgrade::CreateNewDatabase(Db::ParseLocation(out), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // restart returns the time spent on the template and restarts the timer. The total below adds
    // it back to the generation time.
    const qint64 templateMs = timer.restart();
    Bench::GenerateStats s;
    if (!Bench::Generate(out, scale, &error, &s)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        // A failed Generate leaves the file only fit for deleting.
        QFile::remove(out);
        return 1;
    }
    std::printf("items %lld, clients %lld, orders %lld, lines %lld, modifiers %lld, payments %lld, stock moves %lld\n",
                s.items, s.clients, s.orders, s.lines, s.modifiers, s.payments, s.stockMoves);
    std::printf("template %.1f s, load %.1f s, indexes %.1f s, total %.1f s, file %.0f MB\n", templateMs / 1000.0,
                s.loadMs / 1000.0, s.indexMs / 1000.0, (templateMs + timer.elapsed()) / 1000.0,
                QFileInfo(out).size() / 1048576.0);
    return 0;
}
