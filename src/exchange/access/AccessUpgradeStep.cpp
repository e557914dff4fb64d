#include "exchange/access/AccessConversion.h"

#include "core/text/Tr.h"
#include "platform/access/AccessStaging.h"

#include <QSqlRecord>

namespace DBConv {

// Until the Access upgrader is wired in: the version is read as the upgrader reads it, and a database
// below version 56 is refused with a clear message instead of being copied with columns missing.
AccessUpgradeStep DefaultAccessUpgradeStep() {
    AccessUpgradeStep step;
    step.readVersion = [](Access::AccessStaging& staging, QString* error) {
        // A database without a table named exactly DbInfo is version 1.
        if (!staging.TableNames().contains(QStringLiteral("DbInfo")))
            return 1;
        int version = 1;
        if (!staging.QueryJet(
                QStringLiteral("SELECT * FROM DbInfo WHERE param=\"version\""), {},
                [&](const QSqlRecord& r) {
                    version = r.value(QStringLiteral("val")).toString().trimmed().toInt();
                    return false;
                },
                error))
            return -1;
        return version;
    };
    step.upgrade = [](Access::AccessStaging&, QString* error, QString*) {
        *error = Tr(14036, QStringLiteral("The upgrade of Access databases older than version 56 is not available "
                                          "yet."));
        return false;
    };
    return step;
}

} // namespace DBConv
