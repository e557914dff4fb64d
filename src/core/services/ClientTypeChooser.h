#pragma once
// The client-type picker as the order screen sees it: big buttons of the client types in a face
// colour, the current type preselected. The back office's picker window serves it once the
// application installs it; until then (and in tests) the null chooser is not available and cancels.

#include "core/util/ColorRef.h"

namespace Services {

class IClientTypeChooser {
public:
    virtual ~IClientTypeChooser() = default;
    virtual bool available() const { return true; }
    // True with the chosen client type in clientTypeId when one above 0 was chosen; false otherwise.
    virtual bool SelectClientType(ColorRef faceColor, int& clientTypeId) = 0;
};

class NullClientTypeChooser : public IClientTypeChooser {
public:
    bool available() const override { return false; }
    bool SelectClientType(ColorRef, int&) override { return false; }
};

IClientTypeChooser& ClientTypeChooser();
// Installs a chooser (not owned); nullptr restores the null one. Returns the previous one.
IClientTypeChooser* SetClientTypeChooser(IClientTypeChooser* chooser);

} // namespace Services
