#pragma once
// What loading and saving the program-wide settings needs from the main window and the devices: the
// status text, the toolbar check marks, full screen, the language and theme, the cash drawer's and the
// bill printer's sections, and the refresh of the frame. The main window installs its own host; until
// then the null host does nothing and reports nothing, and the settings keep what they loaded.

#include <QString>
#include <optional>

class TVelmorMemIniFile;

namespace Services {

struct ToolbarChecks {
    bool standard = true;
    bool header = true;
    bool status = true;
    bool operator==(const ToolbarChecks&) const = default;
};

class ISettingsHost {
public:
    virtual ~ISettingsHost() = default;

    // --- Loading, in the order the load calls them.
    virtual void clearStatusText() = 0;
    virtual void setToolbarChecks(const ToolbarChecks& checks) = 0;
    virtual void runFullScreen() = 0;
    virtual void activateLanguage(const QString& name) = 0;
    // A name that matches no theme file changes nothing.
    virtual void activateTheme(const QString& name) = 0;
    virtual void loadCashDrawerSettings(const TVelmorMemIniFile& ini) = 0; // section "CashDrawer"
    virtual void loadBillPrinterSettings(const TVelmorMemIniFile& ini) = 0;
    virtual void refreshUI() = 0;
    virtual void applyRights() = 0;

    // --- Saving. An empty answer keeps the value the settings hold.
    virtual std::optional<ToolbarChecks> toolbarChecks() const = 0;
    virtual std::optional<QString> activeLanguage() const = 0;
    virtual std::optional<QString> themeName() const = 0;
    virtual void saveCashDrawerSettings(TVelmorMemIniFile& ini) = 0;
};

class NullSettingsHost : public ISettingsHost {
public:
    void clearStatusText() override {}
    void setToolbarChecks(const ToolbarChecks&) override {}
    void runFullScreen() override {}
    void activateLanguage(const QString&) override {}
    void activateTheme(const QString&) override {}
    void loadCashDrawerSettings(const TVelmorMemIniFile&) override {}
    void loadBillPrinterSettings(const TVelmorMemIniFile&) override {}
    void refreshUI() override {}
    void applyRights() override {}
    std::optional<ToolbarChecks> toolbarChecks() const override { return std::nullopt; }
    std::optional<QString> activeLanguage() const override { return std::nullopt; }
    std::optional<QString> themeName() const override { return std::nullopt; }
    void saveCashDrawerSettings(TVelmorMemIniFile&) override {}
};

ISettingsHost& SettingsHost();
// Installs a host (not owned); nullptr restores the null host. Returns the previous one.
ISettingsHost* SetSettingsHost(ISettingsHost* host);

} // namespace Services
