#pragma once
// The chooser of document templates as the core sees it: when a document type has several templates,
// the user picks one from a list of big icons. The widget set's chooser window serves it once the
// application installs it; until then (and in tests) the null picker cancels.

#include <QString>

#include <optional>

namespace Db {
class DataSet;
}

namespace Services {

class ITemplatePicker {
public:
    virtual ~ITemplatePicker() = default;
    virtual bool available() const { return true; }
    // Offers the rows of templates (open; fields TEMPLATEID and NAME) with preselectId selected (0: none;
    // an id not among them leaves the first selected). OK gives the selected id, 0 when nothing was selected; Cancel and closing
    // the window give nothing. The data set's current row is left to the caller.
    virtual std::optional<int> PickTemplate(const QString& title, Db::DataSet& templates, int preselectId) = 0;
};

class NullTemplatePicker : public ITemplatePicker {
public:
    bool available() const override { return false; }
    std::optional<int> PickTemplate(const QString&, Db::DataSet&, int) override { return std::nullopt; }
};

ITemplatePicker& TemplatePicker();
// Installs a picker (not owned); nullptr restores the null one. Returns the previous one.
ITemplatePicker* SetTemplatePicker(ITemplatePicker* picker);

} // namespace Services
