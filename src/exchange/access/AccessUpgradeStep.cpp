#include "exchange/access/AccessConversion.h"

#include "exchange/access/AccessDbUpgrader.h"

namespace DBConv {

// The conversion's step 3: the staging copy brought to Access version 56 by the upgrader, its collected
// errors handed back for the log.
AccessUpgradeStep DefaultAccessUpgradeStep() {
    AccessUpgradeStep step;
    step.readVersion = [](Access::AccessStaging& staging, QString* error) {
        return Access::TAccessDbUpgrader(staging).ReadDbVersion(error);
    };
    step.upgrade = [](Access::AccessStaging& staging, QString* error, QString* collected) {
        Access::TAccessDbUpgrader upgrader(staging);
        const bool ok = upgrader.UpgradeDatabase(error);
        if (collected)
            *collected = upgrader.CollectedErrors();
        return ok;
    };
    return step;
}

} // namespace DBConv
