#pragma once
// The schema gate of the log-on: an older database is copied and upgraded, a newer one refused.

#include "core/db/Database.h"

#include <QString>

namespace Upgrade {

// True when the open database is (now) at the program's schema version. Otherwise the user has been
// told why, the database is closed and message holds the same text.
bool CheckDbVersion(Db::Database& db, QString* message = nullptr);

// Creates the tables listed in extra-tables.sql, then the speed indexes listed in extra-indexes.sql,
// that the database lacks, and the stock balance when missing (Stock::EnsureStockBalance); the
// recorded schema version does not change. Returns false with the database's message on failure.
bool ApplyExtraIndexes(Db::Database& db, QString* error = nullptr);

// Takes the copy that must exist before an upgrade starts: a local file is copied (database closed)
// to path + ".bak"; a server database is backed up by its server to the same name.
bool BackupBeforeUpgrade(Db::Database& db, QString* error);

} // namespace Upgrade
