#pragma once
// The Clients page as the order screen and the close flow reach it: shown in a mode, for an owner,
// with a client preselected. Mode 1 chooses the client of the order whose id is the owner: its
// Choose for Order writes the order's client (and the client's discount and due date), then shows the
// order screen again, which reloads the order. The page is not modal: ShowClients returns once it is
// shown. The Clients page serves it once the application installs it; until then (and in tests) the
// null chooser is not available and does nothing.

namespace Services {

class IClientChooser {
public:
    virtual ~IClientChooser() = default;
    virtual bool available() const { return true; }
    // mode 0 browse, 1 a client for the order ownerId; clientId the client preselected (0 none).
    virtual void ShowClients(int mode, int ownerId, int clientId) = 0;
};

class NullClientChooser : public IClientChooser {
public:
    bool available() const override { return false; }
    void ShowClients(int, int, int) override {}
};

IClientChooser& ClientChooser();
// Installs a chooser (not owned); nullptr restores the null one. Returns the previous one.
IClientChooser* SetClientChooser(IClientChooser* chooser);

} // namespace Services
