#pragma once
// A new database of the program: the base schema of version 57, the rows an old database had at 57,
// then the upgrade to the current version.

#include "core/db/Database.h"
#include "core/db/ScriptRunner.h"

#include <QString>

namespace Upgrade {

// Makes a new file holding the version-57 schema and no rows (the empty template of the Access
// conversion as well). The file must not exist yet.
bool CreateBaseDatabase(const Db::Location& location, QString* error = nullptr);

// The rows a version-57 database had: version record, media types, pay options, line-display events,
// security roles, countries and states, the first administrator. One transaction.
bool InsertNewInstallRows(Db::Database& db, QString* error = nullptr);

// Base schema, rows, upgrade to the current version, speed indexes. A local file is built under
// path + ".partial" and renamed into place only when complete; a failure leaves no file behind.
// The scripts run grouped into few transactions; EachStatement builds the same database the slow way.
bool CreateNewDatabase(const Db::Location& location, QString* error = nullptr,
                       Db::ScriptCommits commits = Db::ScriptCommits::Grouped);

// The first log-on of a new database.
inline constexpr const char* kFirstAdminLogin = "admin";
inline constexpr const char* kFirstAdminPassword = "740382";

} // namespace Upgrade
