// The upgrade script reader: the MAINSQL text cut into version blocks, and a block (or any script)
// cut into statements with its terminators, comments and quotes.
#include "FuzzSupport.h"

#include "core/db/ScriptRunner.h"
#include "exchange/upgrade/DbUpgrader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::EnsureApp();
    const QString text = Fuzz::Text(data, size);
    for (const int version : {63, 64, 78, 100, 113}) {
        const QString block = Upgrade::TDbUpgrader::GetMainSqlBlock(text, version);
        Db::SplitScript(block);
    }
    for (const QString& statement : Db::SplitScript(text))
        Fuzz::Check(!statement.isEmpty());
    return 0;
}
