/*
 * Runs the console text as one script through Db::RunScript and turns its result into a success
 * flag and the message to show.
 */
#include "backoffice/setup/SQLConsole.h"

#include "core/db/ScriptRunner.h"
#include "core/text/Tr.h"

namespace SQLConsole {

Outcome Execute(Db::Database& db, const QString& script) {
    const Db::ScriptResult r = Db::RunScript(db, script);
    if (r.ok)
        return {true, QStringLiteral("Done!")};
    return {false, Tr(8002, QStringLiteral("Error in code execution:")) + QLatin1Char('\n') + r.error};
}

} // namespace SQLConsole
