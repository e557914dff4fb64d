#pragma once
// The multi-choice dialog as the core reaches it: a caption and an item list text (caption, tab, id,
// tab, "true"/"false", tab per item); the ids of the ticked items joined by ",", or nullopt when the
// dialog was cancelled. The widget set installs the real dialog; the null one answers "cancelled".

#include <QString>
#include <optional>

namespace Services {

class IMultiChoice {
public:
    virtual ~IMultiChoice() = default;
    virtual std::optional<QString> ChooseFromList(const QString& caption, const QString& list) = 0;
};

class NullMultiChoice : public IMultiChoice {
public:
    std::optional<QString> ChooseFromList(const QString&, const QString&) override { return std::nullopt; }
};

IMultiChoice& MultiChoice();
IMultiChoice* SetMultiChoice(IMultiChoice* chooser);

} // namespace Services
