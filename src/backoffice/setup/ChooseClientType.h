#pragma once
// The answer rule and the list of the client-type picker, without any widget.

#include <QString>

namespace ChooseClientType {

// A confirmed choice writes the chosen id back, 0 included, and is true only for an id above 0; a
// cancelled one leaves the id and is false.
bool ApplyChoice(bool confirmed, int chosenId, int& clientTypeId);

// The picker's list: every client type by id.
QString ClientTypesSql();

} // namespace ChooseClientType
