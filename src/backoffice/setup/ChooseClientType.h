#pragma once
// The answer rule of the client-type picker, without any widget.

namespace ChooseClientType {

// A confirmed choice writes the chosen id back, 0 included, and is true only for an id above 0; a
// cancelled one leaves the id and is false.
bool ApplyChoice(bool confirmed, int chosenId, int& clientTypeId);

} // namespace ChooseClientType
