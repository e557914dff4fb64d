#include "core/services/Backup.h"

namespace Services {

namespace {
NullBackup g_nullBackup;
IBackup* g_backup = &g_nullBackup;
} // namespace

IBackup& Backup() { return *g_backup; }

IBackup* SetBackup(IBackup* service) {
    IBackup* previous = g_backup;
    g_backup = service ? service : &g_nullBackup;
    return previous;
}

} // namespace Services
