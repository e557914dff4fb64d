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

bool createBase(const Db::Location& location, QString* error, bool forcedWrites) {
    if (location.isLocal() && QFile::exists(location.path)) {
        if (error)
            *error = QStringLiteral("The file \"%1\" exists already.").arg(location.path);
        return false;
    }
    if (!Db::CreateDatabase(location, {}, error, forcedWrites))
        return false;
    Db::Database db;
    if (!db.open(location, {}, error))
        return false;
    const Db::ScriptResult r = Db::RunScript(db, resourceText(QStringLiteral(":/sql/base57.sql")));
    if (!r.ok) {
        if (error)
            *error = r.error + QStringLiteral("\n") + r.failedStatement;
        return false;
    }
    return true;
}
} // namespace

bool CreateBaseDatabase(const Db::Location& location, QString* error) { return createBase(location, error, true); }

namespace {

// Base schema, rows, upgrade and speed indexes into one location; on failure a local file is removed.
bool buildNewDatabase(const Db::Location& location, QString* error, bool sideFile) {
    auto cleanUp = [&] {
        if (location.isLocal())
            QFile::remove(location.path);
    };
    // A side file is thrown away when its making is cut short, so it is made without waiting for each
    // of its hundreds of commits to reach the disk; the finished file gets forced writes back.
    if (!createBase(location, error, !sideFile)) {
        if (!(location.isLocal() && error && error->contains(QLatin1String("exists already"))))
            cleanUp();
        return false;
    }
    {
        Db::Database db;
        if (!db.open(location, {}, error) || !InsertNewInstallRows(db, error)) {
            db.close();
            cleanUp();
            return false;
        }
        TDbUpgrader upgrader(db);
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
            db.close();
            cleanUp();
            return false;
        }
        if (!ApplyExtraIndexes(db, error)) {
            db.close();
            cleanUp();
            return false;
        }
    }
    if (sideFile && !Db::SetForcedWrites(location, true, {}, error)) {
        cleanUp();
        return false;
    }
    return true;
}

} // namespace

bool CreateNewDatabase(const Db::Location& location, QString* error) {
    if (!location.isLocal())
        return buildNewDatabase(location, error, false);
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
    if (!buildNewDatabase(work, error, true))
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
