#pragma once
// The item picker as the order screen sees it: a modal list of items with a search box, used when a
// typed code matches several items and by the Add to Order command. The back office's picker window
// serves it once the application installs it; until then (and in tests) the null chooser cancels.

#include <QString>

#include <optional>

namespace Services {

class IItemChooser {
public:
    virtual ~IItemChooser() = default;
    virtual bool available() const { return true; }
    // Opens the picker with search prefilled; kind 0 lists the sale items. The chosen item id when
    // closed with OK on a row, nothing otherwise.
    virtual std::optional<int> SelectItem(const QString& search, int kind) = 0;
};

class NullItemChooser : public IItemChooser {
public:
    bool available() const override { return false; }
    std::optional<int> SelectItem(const QString&, int) override { return std::nullopt; }
};

IItemChooser& ItemChooser();
// Installs a chooser (not owned); nullptr restores the null one. Returns the previous one.
IItemChooser* SetItemChooser(IItemChooser* chooser);

} // namespace Services
