#pragma once
// SQL scripts as the upgrade and the console run them: statements end with the current terminator
// (";" at first), "SET TERM x ;" lines change it, and every statement is committed as it runs so that
// the next one may use what the previous one created.

#include "core/db/Database.h"

#include <QStringList>

namespace Db {

// Splits a script into statements; comments and quotes never end a statement; SET TERM lines are
// consumed; COMMIT and SET AUTODDL statements are dropped (each statement commits by itself).
QStringList SplitScript(const QString& script);

struct ScriptResult {
    bool ok = true;
    int executed = 0; // statements that ran successfully
    QString error; // the failing statement's database message
    QString failedStatement;
};

// Runs the statements one by one outside any transaction scope and stops at the first failure.
ScriptResult RunScript(Database& db, const QString& script);

} // namespace Db
