/*
 * Gates a log-on on the database's schema version. CheckDbVersion reads the recorded version
 * through TDbUpgrader and refuses one that is newer or cannot be read. For an older one it asks
 * the user, takes a copy with BackupBeforeUpgrade, runs the upgrade and reads the version again to
 * confirm it was reached. Every refusal ends through fail or the cancel branch, so a false return
 * leaves the database closed. Once the version is accepted, ApplyExtraIndexes adds the missing
 * tables and indexes from the bundled scripts, then the stock balance and item stamp; its failure
 * is shown but does not stop the log-on.
 */
#include "exchange/upgrade/VersionCheck.h"
#include "exchange/upgrade/DbUpgrader.h"

#include "core/db/ScriptRunner.h"
#include "core/db/Sql.h"
#include "core/orders/ItemNames.h"
#include "core/stock/StockBalance.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "core/util/VelmorFileUtils.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace Upgrade {

namespace {
// Shared exit of the refusals: shows the text, gives it to the caller when asked, closes the
// database and returns false, so a caller can write "return fail(...)".
bool fail(Db::Database& db, QString* message, const QString& text) {
    Services::Prompt().error(QString(), text);
    if (message)
        *message = text;
    db.close();
    return false;
}

// Copies through a temporary name so that an old ".bak" is only replaced by a complete copy.
bool copyFile(const QString& from, const QString& to, QString* error) {
    const QString partial = to + QStringLiteral(".part");
    // A part left by an earlier run is removed first, because QFile::copy will not overwrite an
    // existing file.
    QFile::remove(partial);
    QFile source(from);
    if (!source.copy(partial)) {
        if (error)
            *error = source.errorString();
        QFile::remove(partial);
        return false;
    }
    // QFile::rename also refuses an existing target. So the old copy is removed only now, once the
    // new one is complete.
    QFile::remove(to);
    if (!QFile::rename(partial, to)) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\".").arg(to);
        QFile::remove(partial);
        return false;
    }
    return true;
}
} // namespace

// A local database is copied as a file, so it is closed for the copy and then reopened. A server
// database stays open and is backed up by its server.
bool BackupBeforeUpgrade(Db::Database& db, QString* error) {
    // Read before the close, because the reopen needs the same location and credentials.
    const Db::Location location = db.location();
    const Db::Credentials credentials = db.credentials();
    if (location.isLocal()) {
        // Never over an earlier copy: right after an Access conversion the ".bak" beside the new file
        // may hold the shop's previous database.
        const QString target = VelmorFileUtils::FreeBackupPath(location.path);
        db.close();
        const bool copied = copyFile(location.path, target, error);
        QString reopenError;
        // The reopen runs even after a failed copy, so the caller gets an open database back. A
        // reopen failure replaces the copy's error text.
        if (!db.open(location, credentials, &reopenError)) {
            if (error)
                *error = reopenError;
            return false;
        }
        // When the copy failed, error already holds copyFile's reason.
        return copied;
    }
    return Db::ServiceBackup(location, location.path + QStringLiteral(".bak"), credentials, error);
}

bool CheckDbVersion(Db::Database& db, QString* message) {
    TDbUpgrader upgrader(db);
    int version = 0;
    try {
        // ReadDbVersion reports an unreadable version by throwing VersionError.
        version = upgrader.ReadDbVersion();
    } catch (const VersionError& e) {
        return fail(db, message,
                    Tr(5000, QStringLiteral("The schema version of this database cannot be read (%1). It is not "
                                            "opened."))
                        .arg(e.text()));
    }
    if (version > kSchemaVersion) {
        return fail(db, message,
                    Tr(593, QStringLiteral("You are trying to access database created by new version of the "
                                           "software.\nPlease update the software with new version.\nThen try to "
                                           "access database again.")));
    }
    if (version < kSchemaVersion) {
        // On cancel the message is set empty. The caller can then tell the user's own choice from
        // a failure with text.
        if (!Services::Prompt().askOkCancel(QString(), Tr(179, QString()))) {
            if (message)
                *message = QString();
            db.close();
            return false;
        }
        QString backupError;
        // No upgrade starts without a copy.
        if (!BackupBeforeUpgrade(db, &backupError)) {
            return fail(db, message,
                        Tr(5001, QStringLiteral("The copy of the database could not be made, so the upgrade did "
                                                "not start:\n%1"))
                            .arg(backupError));
        }
        // The upgrade's own outcome is not trusted. The version read back afterwards decides. For
        // example, an upgrade from 40 that stops at 42 of 45 reports 42 together with the
        // upgrader's error text.
        upgrader.UpgradeDatabase(version, kSchemaVersion);
        int reached = 0;
        try {
            reached = upgrader.ReadDbVersion();
        } catch (const VersionError& e) {
            // -1 stands in the message for a version that could not be read after the upgrade.
            reached = -1;
        }
        if (reached != kSchemaVersion) {
            return fail(db, message,
                        Tr(5002, QStringLiteral("The upgrade stopped at schema version %1, so the database is not "
                                                "opened.%2"))
                            .arg(reached)
                            .arg(upgrader.errorText()));
        }
    }
    QString indexError;
    // Missing extra tables or indexes do not block the log-on; the reason is only shown.
    if (!ApplyExtraIndexes(db, &indexError))
        Services::Prompt().error(QString(), indexError);
    return true;
}

namespace {
// The tables of extra-tables.sql the database lacks (one statement a line; DDL commits on its own).
bool applyExtraTables(Db::Database& db, QString* error) {
    QFile f(QStringLiteral(":/sql/extra-tables.sql"));
    // Without the script there is nothing to add, and that is not a failure.
    if (!f.open(QIODevice::ReadOnly))
        return true;
    // The table name is captured only when a line starts with CREATE TABLE, so each statement must
    // sit on a single line.
    static const QRegularExpression nameOf(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.endsWith(QLatin1Char(';')))
            line.chop(1);
        const auto m = nameOf.match(line);
        // Blank lines, comments and other statements do not match, and are skipped.
        if (!m.hasMatch())
            continue;
        try {
            const QVariant exists =
                Db::Sql::value(db, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = ?"),
                               {m.captured(1).toUpper()});
            // The code takes an invalid value as "no row", meaning the table is absent.
            if (!exists.isValid())
                Db::Sql::exec(db, line);
        } catch (const Db::SqlError& e) {
            if (error)
                *error = e.message();
            return false;
        }
    }
    return true;
}
} // namespace

bool ApplyExtraIndexes(Db::Database& db, QString* error) {
    // Tables come first, so an index in extra-indexes.sql can refer to a table made from
    // extra-tables.sql.
    if (!applyExtraTables(db, error))
        return false;
    QFile f(QStringLiteral(":/sql/extra-indexes.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return true;
    // Accepts UNIQUE, and ASC or DESC with any ending (ASCENDING, DESCENDING), before INDEX; the
    // index name is captured.
    static const QRegularExpression nameOf(QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?(?:(?:ASC|DESC)\\w*\\s+)?"
                                                          "INDEX\\s+(\\w+)\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
    QSet<QString> present;
    try {
        // rdb$index_name is a fixed-width column, so it is trimmed to compare with the names from
        // the script.
        QSqlQuery q = Db::Sql::select(db, QStringLiteral("select trim(rdb$index_name) from rdb$indices"));
        while (q.next())
            present.insert(q.value(0).toString());
    } catch (const Db::SqlError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    QStringList missing;
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.endsWith(QLatin1Char(';')))
            line.chop(1);
        const auto m = nameOf.match(line);
        if (line.isEmpty() || line.startsWith(QLatin1String("--")) || !m.hasMatch())
            continue;
        const QString name = m.captured(1).toUpper();
        // The name goes into present at once, so an index listed twice in the script is queued
        // only once.
        if (!present.contains(name)) {
            present.insert(name);
            missing << line;
        }
    }
    // Few commits for a new database's many indexes; each index still counts alone if one fails.
    const Db::ScriptResult made = Db::RunStatements(db, missing, Db::ScriptCommits::Grouped);
    if (!made.ok) {
        if (error)
            *error = made.error;
        return false;
    }
    // The stock balance and the item names' stamp are kept beside the indexes, by the same rule.
    return Stock::EnsureStockBalance(db, error) && POSUtils::EnsureItemStamp(db, error);
}

} // namespace Upgrade
