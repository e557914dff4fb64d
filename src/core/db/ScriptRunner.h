#pragma once
// SQL scripts as the upgrade and the console run them: statements end with the current terminator
// (";" at first), "SET TERM x ;" lines change it, and every statement is committed as it runs (or the
// commits are grouped, see ScriptCommits) so that the next one may use what the previous one created.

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

// How a script's statements reach the database.
enum class ScriptCommits {
    // Each statement commits by itself, as the console and the upgrade of a shop's database run them.
    EachStatement,
    // Runs of definitions share one transaction, and so do runs of data statements; a definition never
    // shares one with a data statement, which might not yet see it (a new column's default, for one,
    // only takes effect at the commit). A statement that fails inside a shared transaction is tried
    // again after the statements before it have committed, and a shared commit that fails is undone and
    // its statements run one by one, so the end state and the first error are those of EachStatement.
    // For a database in the making, which otherwise commits a thousand times.
    Grouped,
};

// Runs the statements outside any transaction scope and stops at the first failure.
ScriptResult RunScript(Database& db, const QString& script, ScriptCommits commits = ScriptCommits::EachStatement);
ScriptResult RunStatements(Database& db, const QStringList& statements,
                           ScriptCommits commits = ScriptCommits::EachStatement);

} // namespace Db
