#pragma once
// Turns a Firebird status vector into the engine's own message text.

#include <QString>
#include <QStringList>
#include <ibase.h>

namespace Db {

inline QString StatusText(const ISC_STATUS* status) {
    QStringList lines;
    const ISC_STATUS* p = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof(buffer), &p) > 0)
        lines << QString::fromUtf8(buffer);
    return lines.join(QLatin1Char('\n'));
}

} // namespace Db
