#pragma once
// The main window: tool panel with the business logo and the touch toolbar, the header naming the
// current page, the client panel that shows the pages, the status bar, and the menus. It owns the
// device holder and the translator, hosts the pages and the status texts, and runs the start-up steps
// after its creation (FormCreate) and the shut-down steps at its end.

#include "app/main/FrameRules.h"
#include "core/services/SettingsHost.h"
#include "core/services/StatusBar.h"
#include "widgets/page/PageModel.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class DataModule;
class DeviceHolder;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QShortcut;
class QStatusBar;
class TagTranslator;
class TVelmorButton;
class TVelmorPanel;
class TfrmLogin;
namespace MainParts {
class IMainHost;
class TMainCommands;
class TRefreshListener;
} // namespace MainParts
namespace DBLogic {
class TDueStockRepost;
}
namespace Services {
class IWebServer;
class IDataModuleHotel;
class IReportsData;
class IWorkerLogger;
} // namespace Services

class TfrmMain : public QMainWindow,
                 public POSUtils::IPageHost,
                 public Services::IStatusBar,
                 public Services::ISettingsHost {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmMain")
public:
    TfrmMain(DataModule& dataModule, std::unique_ptr<DeviceHolder> devices, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The creation steps: devices, language menu, stock engine, configuration, settings, devices'
    // names, log-on, servers, worker logger. False when the program must end (a corrupt configuration
    // file, or the log-on was cancelled).
    bool FormCreate();
    // The first show: the order screen, the caller-ID device.
    void FormShow();
    // Log-on dialog, then the rights; a cancelled log-on ends the program.
    bool LogOn(bool relogin);
    bool ConfigCorrupt() const { return m_configCorrupt; }

    void RefreshUI();
    void ApplyRights();
    MainFrame::FrameInputs CurrentInputs() const;
    // The toolbar overflow rule (run on every resize).
    void ApplyToolbarOverflow();

    DeviceHolder& Devices() { return *m_devices; }
    QAction* Action(const QString& name) const { return m_actions.value(name); }
    QMenu* Menu(const QString& name) const { return m_menus.value(name); }
    TVelmorButton* ToolButton(const QString& name) const { return m_buttons.value(name); }

    // The order screen's verdict on one of the order commands (kept for its shortcut while the
    // command is hidden), and whether the command may run: that verdict and the worker's rights.
    void SetOrderCommandVerdict(const QString& name, bool enabled);
    bool OrderCommandAllowed(const QString& name) const;
    // Runs a command by its action's name, as its menu item would.
    void RunCommand(const QString& name) { openPage(name); }
    // The order screen as the current page (nothing when there is none).
    void ShowOrderScreen();
    MainParts::TMainCommands& Commands() { return *m_commands; }
    // The refresh listener; active only in the restaurant flavour with a kitchen sound set.
    MainParts::TRefreshListener* srvUDP = nullptr;

    // Lets a test answer the log-on dialog instead of a person.
    static std::function<void(TfrmLogin&)>& LoginHook();

    // IPageHost
    QWidget* ClientPanel() override;
    void SetHeaderText(const QString& text) override;
    // IStatusBar
    void SetStatusText(const QString& text) override;
    void SetWorkerText(const QString& text) override;
    // ISettingsHost
    void clearStatusText() override;
    void setToolbarChecks(const Services::ToolbarChecks& checks) override;
    void runFullScreen() override;
    void activateLanguage(const QString& name) override;
    void activateTheme(const QString& name) override;
    void loadCashDrawerSettings(const TVelmorMemIniFile& ini) override;
    void loadBillPrinterSettings(const TVelmorMemIniFile& ini) override;
    void refreshUI() override { RefreshUI(); }
    void applyRights() override { ApplyRights(); }
    std::optional<Services::ToolbarChecks> toolbarChecks() const override;
    std::optional<QString> activeLanguage() const override;
    std::optional<QString> themeName() const override;
    void saveCashDrawerSettings(TVelmorMemIniFile& ini) override;

    // Components
    TVelmorPanel* pnlTools;
    QLabel* imgLogo;
    TVelmorPanel* barTools;
    TVelmorPanel* pnlHeader;
    TVelmorPanel* pnlMain;
    QStatusBar* barStatus;
    QLabel* barStatusText;
    QLabel* barStatusWorker;
    // Shown while the database server is reached with the program's built-in password.
    QLabel* barStatusServerPassword;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildActions();
    void buildMenus();
    void addSampleDocumentCommand();
    void buildToolbar();
    void buildLanguageMenu();
    void layoutToolbar();
    void openPage(const QString& actionName);
    void runServiceCommand(const QString& name);
    void updateHiddenShortcuts();
    void shutDown();

    DataModule& m_dm;
    std::unique_ptr<DeviceHolder> m_devices;
    TagTranslator* m_translator = nullptr;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, TVelmorButton*> m_buttons;
    QHash<QString, QShortcut*> m_hiddenShortcuts;
    QHash<QString, bool> m_orderVerdicts;
    QList<TVelmorButton*> m_toolOrder;
    QActionGroup* m_languageGroup = nullptr;
    MainFrame::FrameState m_frame;
    std::unique_ptr<Services::IWebServer> m_reportServer, m_commandServer;
    std::unique_ptr<Services::IWorkerLogger> m_workerLogger;
    bool m_firstShowPending = false;
    std::unique_ptr<MainParts::IMainHost> m_host;
    std::unique_ptr<MainParts::TMainCommands> m_commands;
    bool m_configCorrupt = false;
    bool m_shutDownDone = false;
    bool m_created = false;
    // Stock postings of this till's closes that met other tills, posted again in the background.
    std::unique_ptr<DBLogic::TDueStockRepost> m_stockRepost;
};

namespace MainParts {
// What the start-up makes of the other subsystems (hotel and reports data, worker logger): their makers,
// which give null objects until those subsystems install theirs.
struct StartupParts {
    std::function<std::unique_ptr<Services::IWorkerLogger>()> workerLogger;
    // The first-start welcome (creation step 12); none in tests unless a test installs it.
    std::function<void()> welcome;
};
StartupParts& Parts();
} // namespace MainParts
