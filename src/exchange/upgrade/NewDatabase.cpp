#include "exchange/upgrade/NewDatabase.h"
#include "exchange/upgrade/DbUpgrader.h"
#include "exchange/upgrade/VersionCheck.h"

#include "core/db/ScriptRunner.h"

#include <QFile>

namespace Upgrade {

namespace {
QString resourceText(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Makes the file and runs the version-57 script on db, which is left open on it.
bool createBase(Db::Database& db, const Db::Location& location, QString* error, bool forcedWrites,
                Db::ScriptCommits commits) {
    if (location.isLocal() && QFile::exists(location.path)) {
        if (error)
            *error = QStringLiteral("The file \"%1\" exists already.").arg(location.path);
        return false;
    }
    if (!Db::CreateDatabase(location, {}, error, forcedWrites))
        return false;
    if (!db.open(location, {}, error))
        return false;
    const Db::ScriptResult r = Db::RunScript(db, resourceText(QStringLiteral(":/sql/base57.sql")), commits);
    if (!r.ok) {
        if (error)
            *error = r.error + QStringLiteral("\n") + r.failedStatement;
        return false;
    }
    return true;
}
} // namespace

bool CreateBaseDatabase(const Db::Location& location, QString* error) {
    Db::Database db;
    return createBase(db, location, error, true, Db::ScriptCommits::Grouped);
}

namespace {

// Base schema, rows, upgrade and speed indexes into one location, through one connection; on failure a
// local file is removed.
bool buildNewDatabase(const Db::Location& location, QString* error, bool sideFile, Db::ScriptCommits commits) {
    Db::Database db;
    auto fail = [&] {
        db.close();
        if (location.isLocal() && !(error && error->contains(QLatin1String("exists already"))))
            QFile::remove(location.path);
        return false;
    };
    // A side file is thrown away when its making is cut short, so it is made without waiting for each
    // of its commits to reach the disk; the finished file gets forced writes back.
    if (!createBase(db, location, error, !sideFile, commits) || !InsertNewInstallRows(db, error))
        return fail();
    TDbUpgrader upgrader(db);
    upgrader.setScriptCommits(commits);
    upgrader.UpgradeDatabase(57, kSchemaVersion);
    int reached = 0;
    try {
        reached = upgrader.ReadDbVersion();
    } catch (const VersionError&) {}
    if (reached != kSchemaVersion || !upgrader.errorText().isEmpty()) {
        if (error)
            *error = QStringLiteral("The new database did not reach version %1:%2")
                         .arg(kSchemaVersion)
                         .arg(upgrader.errorText());
        return fail();
    }
    if (!ApplyExtraIndexes(db, error))
        return fail();
    // Set while the connection still holds the database open, so the engine does not shut it down and
    // start it again in between.
    if (sideFile && !Db::SetForcedWrites(location, true, {}, error))
        return fail();
    db.close();
    return true;
}

} // namespace

bool CreateNewDatabase(const Db::Location& location, QString* error, Db::ScriptCommits commits) {
    if (!location.isLocal())
        return buildNewDatabase(location, error, false, commits);
    // A local file is built under a side name and renamed into place when complete, so that a start
    // cut short (crash, power loss, killed) never leaves a half-built database under the real name,
    // which the next start would take for an existing one.
    if (QFile::exists(location.path)) {
        if (error)
            *error = QStringLiteral("The file \"%1\" exists already.").arg(location.path);
        return false;
    }
    Db::Location work = location;
    work.path = location.path + QStringLiteral(".partial");
    QFile::remove(work.path); // a side file left by an earlier start cut short
    if (!buildNewDatabase(work, error, true, commits))
        return false;
    if (!QFile::rename(work.path, location.path)) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\".").arg(location.path);
        QFile::remove(work.path);
        return false;
    }
    return true;
}

} // namespace Upgrade
