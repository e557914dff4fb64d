/*
 * Decides the client-type picker's answer from the confirmation and chosen id, and supplies the
 * query that lists every client type.
 */
#include "backoffice/setup/ChooseClientType.h"

namespace ChooseClientType {

bool ApplyChoice(bool confirmed, int chosenId, int& clientTypeId) {
    if (!confirmed)
        return false;
    clientTypeId = chosenId;
    return chosenId > 0;
}

QString ClientTypesSql() { return QStringLiteral("select * from ClientType order by clienttypeid"); }

} // namespace ChooseClientType
