#pragma once
// A file copy of a database that is open and may be written meanwhile (embedded in this process or by
// other workstations). The engine freezes its main file between "ALTER DATABASE BEGIN BACKUP" and
// "END BACKUP" (changes go to a delta file meanwhile), so a copy taken in between is consistent; its
// header still says "in backup", which the copy loses before it is used, or opening it would look for
// a delta file that is not there.

#include "core/db/Database.h"

#include <QString>

namespace Db {

// Copies source (the main file of db's database, readable here) to target inside BEGIN/END BACKUP on
// db. END BACKUP runs whenever BEGIN BACKUP did, also when the copy failed. False with the reason in
// *error; a failed copy leaves no target behind.
bool CopyLiveDatabase(Database& db, const QString& source, const QString& target, QString* error = nullptr);

// Marks the database file at path as out of backup mode (what a copy made in backup mode needs).
// False when the file does not start with a header page this engine writes.
bool ClearBackupState(const QString& path, QString* error = nullptr);

} // namespace Db
