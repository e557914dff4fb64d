/*
 * Keeps one installed backup and falls back to a static null backup, so Backup() returns an object
 * rather than dereferencing null.
 */
#include "core/services/Backup.h"

#include "core/text/Tr.h"

namespace Services {

namespace {
NullBackup g_nullBackup;
IBackup* g_backup = &g_nullBackup;
} // namespace

IBackup& Backup() { return *g_backup; }

IBackup* SetBackup(IBackup* backup) {
    IBackup* previous = g_backup;
    g_backup = backup ? backup : &g_nullBackup;
    return previous;
}

QString BackupNotAvailableText() { return Tr(6900, QStringLiteral("The data backup is not available yet.")); }

} // namespace Services
