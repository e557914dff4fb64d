#include "BenchData.h"

#include "Generator.h"

#include "core/db/Database.h"
#include "exchange/upgrade/DbUpgrader.h"
#include "exchange/upgrade/NewDatabase.h"
#include "exchange/upgrade/VersionCheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>

#include <cstdio>

#ifndef VELMOR_BENCH_DATA_DIR
#define VELMOR_BENCH_DATA_DIR "bench-data"
#endif

namespace Bench {

namespace {

void report(const QString& text) {
    std::fprintf(stderr, "bench data: %s\n", qPrintable(text));
    std::fflush(stderr);
}

QString cacheDir() {
    const QString dir = qEnvironmentVariable("VELMOR_BENCH_DATA_DIR");
    return dir.isEmpty() ? QStringLiteral(VELMOR_BENCH_DATA_DIR) : dir;
}

// Builds the database into a side file and renames it into place, so a build that stops halfway never
// leaves a file under the cache name.
bool build(const QString& target) {
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    QString error;
    const QString templ = qEnvironmentVariable("VELMOR_TEMPLATE_DB");
    if (!templ.isEmpty() && QFile::exists(templ)) {
        if (!QFile::copy(templ, partial)) {
            report(QStringLiteral("cannot copy the template %1 to %2").arg(templ, partial));
            return false;
        }
        QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    } else if (!Upgrade::CreateNewDatabase(Db::ParseLocation(partial), &error)) {
        report(QStringLiteral("cannot make a new database: %1").arg(error));
        return false;
    }
    report(QStringLiteral("building %1 (takes minutes) ...").arg(target));
    QElapsedTimer timer;
    timer.start();
    GenerateStats stats;
    if (!Generate(partial, 1.0, &error, &stats)) {
        report(QStringLiteral("generation failed: %1").arg(error));
        QFile::remove(partial);
        return false;
    }
    if (!QFile::rename(partial, target)) {
        report(QStringLiteral("cannot rename %1 to %2").arg(partial, target));
        QFile::remove(partial);
        return false;
    }
    report(QStringLiteral("built in %1 s").arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    return true;
}

// Holding the lock: builds the cache when missing and brings a cached file up to the current list of
// speed indexes (created only where missing, so normally nothing happens).
QString ensureBuilt() {
    const QString target = QDir(cacheDir()).filePath(GeneratedDatabaseName());
    if (!QFile::exists(target) && !build(target))
        return {};
    Db::Database db;
    QString error;
    if (!db.open(Db::ParseLocation(target), {}, &error) || !Upgrade::ApplyExtraIndexes(db, &error)) {
        report(QStringLiteral("cannot open %1: %2").arg(target, error));
        return {};
    }
    return target;
}

struct CacheLock {
    QLockFile lock;
    CacheLock() : lock(QDir(cacheDir()).filePath(GeneratedDatabaseName() + QStringLiteral(".lock"))) {
        QDir().mkpath(cacheDir());
        lock.setStaleLockTime(0); // a build takes minutes; only a dead owner frees the lock early
    }
    bool take() {
        if (lock.tryLock(0))
            return true;
        report(QStringLiteral("waiting for another process building the bench data ..."));
        return lock.lock();
    }
};

} // namespace

QString GeneratedDatabaseName() {
    return QStringLiteral("gen-v%1-s%2.fdb").arg(kGeneratorVersion).arg(Upgrade::kSchemaVersion);
}

QString GeneratedDatabase() {
    CacheLock lock;
    if (!lock.take()) {
        report(QStringLiteral("cannot take the lock of the bench data"));
        return {};
    }
    return ensureBuilt();
}

QString CopyGeneratedDatabase(const QTemporaryDir& dir) {
    // The copy is taken under the lock too: no other process writes the file meanwhile.
    CacheLock lock;
    if (!dir.isValid() || !lock.take())
        return {};
    const QString source = ensureBuilt();
    if (source.isEmpty())
        return {};
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("bench.fdb"));
    QFile::remove(copy);
    if (!QFile::copy(source, copy)) {
        report(QStringLiteral("cannot copy %1 to %2").arg(source, copy));
        return {};
    }
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    // Every bench measures its copy alike, without waiting for the disk at each commit: the figures are
    // the database work of both sides, not the flushes of a disk other programs share.
    QString error;
    if (!Db::SetForcedWrites(Db::ParseLocation(copy), false, {}, &error))
        report(QStringLiteral("cannot turn forced writes off on %1: %2").arg(copy, error));
    return copy;
}

} // namespace Bench
