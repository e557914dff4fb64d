#pragma once
// What the SQL console runs, without any widget: the whole text as a script on the connection.
// Statements end with ";" (changed by SET TERM) and each commits as it runs, so a failing statement
// leaves the ones before it in place.

#include <QString>

namespace Db {
class Database;
}

namespace SQLConsole {

struct Outcome {
    bool ok = false;
    QString message; // "Done!", or "Error in code execution:" + a line break + the database's message
};

Outcome Execute(Db::Database& db, const QString& script);

} // namespace SQLConsole
