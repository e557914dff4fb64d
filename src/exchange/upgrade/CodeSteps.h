#pragma once
// The versions that are code rather than MAINSQL blocks: 57 to 62.

#include <QList>
#include <QString>

namespace Upgrade {

struct CodeStatement {
    bool script; // true: runs through the script runner (stops at its first error)
    QString sql;
};

bool HasCodeStep(int version);
QList<CodeStatement> CodeStepStatements(int version);

} // namespace Upgrade
