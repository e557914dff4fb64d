/*
 * Builds the point-of-sale main window: the menus, the actions and the toolbar all come from
 * static tables, and every trigger is routed by object name through openPage to a fixed handler or
 * a registry page. ApplyRights turns the log-on state, preferences and settings into a MainFrame
 * that shows, hides, enables and disables menus and actions by name. It also lays out the toolbar
 * and re-enables the standby shortcuts of hidden commands. The order screen's verdicts are stored
 * per command and combined with that frame. The lifecycle runs in this order: the constructor,
 * then FormCreate (settings, log-on, servers), then the first show (order screen, caller ID), then
 * closeEvent (save, disconnect), then shutDown from the destructor.
 */
#include "app/main/MainWindow.h"

#include "app/logon/LoginForm.h"
#include "app/main/MainCommands.h"
#include "app/main/RefreshListener.h"
#include "app/service/ServiceCommands.h"
#include "app/service/WidgetServiceUi.h"
#include "app/welcome/WelcomeForm.h"
#include "app/welcome/WelcomeLogic.h"
#include "sales/callerid/CallerIDNotif.h"
#include "sales/order/OrderScreen.h"
#include "backoffice/inventory/InvChange.h"
#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/devices/BillPrinterSetup.h"
#include "core/services/BillPrinting.h"
#include "core/services/OrderScreen.h"
#include "core/i18n/Translator.h"
#include "core/pole/PoleMessage.h"
#include "core/prefs/Prefs.h"
#include "core/services/AskOnce.h"
#include "core/services/BillPrinting.h"
#include "core/services/MainPages.h"
#include "core/services/OrderScreen.h"
#include "core/services/Prompt.h"
#include "core/services/StockEngine.h"
#include "core/services/Subsystems.h"
#include "core/services/WorkerLogger.h"
#include "core/state/Flavour.h"
#include "core/posting/DueStockRepost.h"
#include "core/posting/OrderPosting.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "devices/DeviceHolder.h"
#include "platform/shell/Shell.h"
#include "reports/html/sales/SalesReports.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/panel/VelmorPanel.h"
#include "widgets/theme/ThemeEditorForm.h"
#include "widgets/theme/VelmorThemesMan.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// One menu entry. name is both the object name and the key in m_actions; a tag of 0 means no
// translation text id; an empty shortcut means none.
struct CommandDef {
    const char* name;
    const char* caption;
    int tag;
    const char* shortcut;
};

// Menus in their order: object name, caption, text id, and their items ("-" a separator, a name
// starting with "mni" a submenu or a plain item of its own).
struct MenuDef {
    const char* name;
    const char* caption;
    int tag;
    std::vector<CommandDef> items;
};

// Built once on first call and walked by both buildActions and buildMenus, so a name added here
// gets an action and a menu place in one step.
const std::vector<MenuDef>& menuDefs() {
    static const std::vector<MenuDef> defs = {
        {"mnuAction",
         "Action",
         1,
         {{"actNewQuote", "New Quote", 2032, ""},
          {"actNewOrder", "New Order", 5, "Ins"},
          {"actPrintNotifications", "Print Notifications", 222, "F7"},
          {"actPrintBill", "Print Bill", 6, "F8"},
          {"actCloseOrder", "Close Order", 73, "F9"},
          {"actTransferOrder", "Transfer Order", 221, "F4"},
          {"actSplitOrder", "Split Order", 218, "F5"},
          {"actDivideOrder", "Divide Order", 223, "F6"},
          {"actLogOff", "Log Off", 273, "F10"},
          {"-hidden", "", 0, ""},
          {"actEnterBeginCash", "Enter Begin Cash", 342, ""},
          {"actReconcileCashDrawer", "Reconcile Cash Drawer", 343, ""},
          {"mniEndOfDay", "End of Day", 344, ""},
          {"mniEndOfDaySeparator", "-", 0, ""},
          {"actExit", "Exit", 9, "Ctrl+Q"}}},
        {"mnuView",
         "View",
         3,
         {{"actQuotes", "Quotes...", 2033, ""},
          {"actOrders", "Orders...", 18, ""},
          {"actViewTablesPlan", "Tables Plan...", 352, ""},
          {"actClients", "Clients...", 269, ""},
          {"actGiftCards", "Gift Cards...", 0, ""},
          {"actKitchenBar", "Kitchen/Bar...", 345, ""},
          {"actShifts", "Shifts...", 346, ""},
          {"actReports", "Reports...", 17, ""},
          {"actNotes", "Notes...", 0, ""},
          {"actTasks", "Tasks...", 0, ""},
          {"actEmailSender", "Email Sender...", 622, ""},
          {"actStoreSync", "StoreSync...", 0, ""},
          {"-", "", 0, ""},
          {"mniToolbars", "Toolbars", 270, ""},
          {"mniLanguage", "Language...", 347, ""},
          {"mniTheme", "Theme..", 348, ""},
          {"actFullScreen", "Full Screen", 0, "F11"},
          {"actThemeEditor", "Theme Editor", 349, ""}}},
        {"mnuHotel",
         "Hotel",
         823,
         {{"actStayResList", "Reservations...", 821, ""},
          {"actStays", "Stays...", 822, ""},
          {"actRooms", "Rooms...", 824, ""},
          {"actRoomTypes", "Room Types...", 825, ""},
          {"actRoomDiscounts", "Room Discounts...", 0, ""},
          {"actRoomCalendar", "Rooms Calendar", 826, ""},
          {"actCalcRoomCharges", "Calculate Daily Room Charges", 827, ""},
          {"actRoomCleaning", "Room Cleaning...", 1511, ""}}},
        {"mnuInventory",
         "Inventory",
         566,
         {{"actPhysInventory", "Physical Inventory...", 591, ""},
          {"actTransferSlips", "Transfer Slips...", 0, ""},
          {"actInvCategories", "Inventory Categories...", 592, ""},
          {"actInvUnits", "Inventory Units...", 828, ""}}},
        {"mnuPurchasing",
         "Purchasing",
         586,
         {{"actPurchaseOrders", "Purchase Orders...", 587, ""},
          {"actReceiveVouchers", "Receive Vouchers...", 588, ""},
          {"actReturnVouchers", "Return Vouchers...", 589, ""},
          {"actVendors", "Vendors...", 590, ""}}},
        {"mnuAccounting",
         "Accounting",
         0,
         {{"actTransJournal", "Transaction Journal...", 0, ""},
          {"actAccounts", "Accounts...", 0, ""},
          {"actCurrencies", "Currencies...", 0, ""}}},
        {"mnuConfiguration",
         "Configuration",
         2,
         {{"actPropSettings", "Property Settings...", 11, ""},
          {"actPreferences", "Preferences...", 10, ""},
          {"actWorkers", "Workers...", 12, ""},
          {"actSecRoles", "Security Roles...", 829, ""},
          {"actMenuItems", "Menu Items...", 13, ""},
          {"actMenuItemCategories", "Menu Item Categories...", 185, ""},
          {"actMenuItemModifiers", "Menu Item Modifiers...", 351, ""},
          {"actTables", "Tables...", 14, ""},
          {"actTablesPlan", "Tables Plan...", 352, ""},
          {"actBillConfig", "Bill Configuration...", 15, ""},
          {"actPaymentMethods", "Payment Methods...", 16, ""},
          {"actNotifPrinters", "Notification Printers...", 353, ""},
          {"actOrderTypes", "Order Types...", 830, ""},
          {"actOrderTags", "Order Tags...", 0, ""},
          {"actClientTypes", "Client Types...", 831, ""},
          {"actClientActivities", "Client Activities...", 0, ""},
          {"actDiscounts", "Discounts...", 243, ""},
          {"actPriceLevels", "Price Levels...", 0, ""},
          {"actTemplates", "Templates...", 903, ""},
          {"actWorkstations", "Workstations...", 0, ""},
          {"actSalesLocations", "Sales Locations...", 0, ""},
          {"actStockLocations", "Stock Locations...", 0, ""},
          {"actChooseLocations", "Choose Current Locations ...", 0, ""},
          // Never shown: reached by their shortcuts only.
          {"actService", "Service", 0, "Ctrl+Alt+S"},
          {"actService2", "Service2", 0, "Ctrl+Alt+N"},
          {"actService3", "Service3", 0, "Ctrl+Alt+D"},
          {"actService4", "Service4", 0, "Ctrl+Alt+B"},
          {"actSQLConsole", "SQL Console", 0, "Ctrl+Alt+C"}}},
        {"mnuHelp",
         "Help",
         4,
         {{"actContents", "Contents", 19, ""},
          {"actForums", "Discussion Forums - Users Helping Users", 2034, ""},
          {"actFeedback", "Feedback", 20, ""},
          {"actFacebook", "Like this product on Facebook", 2035, ""},
          {"actOtherProduct", "Velmor Mervane", 2036, ""},
          {"actBackup", "Backup", 0, ""},
          {"-", "", 0, ""},
          {"actAbout", "About...", 24, ""}}},
    };
    return defs;
}

// Toolbar: button name, the action it follows ("" for End of Day).
const std::vector<std::pair<const char*, const char*>>& toolbarDefs() {
    // The order here is the left-to-right order of the toolbar. Every non-empty action name must
    // already exist in m_actions, because buildToolbar dereferences it.
    static const std::vector<std::pair<const char*, const char*>> defs = {
        {"btnStayResList", "actStayResList"},
        {"btnStays", "actStays"},
        {"btnRoomCalendar", "actRoomCalendar"},
        {"btnNewQuote", "actNewQuote"},
        {"btnQuotes", "actQuotes"},
        {"btnNewOrder", "actNewOrder"},
        {"btnOrders", "actOrders"},
        {"btnViewTablesPlan", "actViewTablesPlan"},
        {"btnClients", "actClients"},
        {"tblKitchenBar", "actKitchenBar"},
        {"btnShifts", "actShifts"},
        {"btnEndOfDay", ""},
        {"btnReports", "actReports"},
        {"btnEmailSender", "actEmailSender"},
        {"btnChangeServer", "actLogOff"},
    };
    return defs;
}

// Each shown button advances the row by width plus spacing, 86 + 4 = 90 pixels.
constexpr int kToolButtonWidth = 86;
constexpr int kToolButtonHeight = 48;
constexpr int kToolSpacing = 4;

// Set through LoginHook() and called on every log-on dialog, after the configuration callback has
// been installed.
std::function<void(TfrmLogin&)> g_loginHook;

// The main window as the commands see it.
class MainWindowHost : public MainParts::IMainHost {
public:
    // Holds a reference to the window, which owns this host through m_host, so the host lives no
    // longer than the window.
    explicit MainWindowHost(TfrmMain& w) : m_w(w) {}
    bool LogOn(bool relogin) override { return m_w.LogOn(relogin); }
    void EndProgram() override { m_w.close(); }
    void RefreshUI() override { m_w.RefreshUI(); }
    bool LogOffButtonHasFocus() const override {
        const TVelmorButton* b = m_w.ToolButton(QStringLiteral("btnChangeServer"));
        return b && b->hasFocus();
    }
    void ShowOrderScreen() override { m_w.ShowOrderScreen(); }
    // Does nothing unless the current order page is a TfrmOrder.
    void ChooseTable() override {
        if (auto* order = qobject_cast<TfrmOrder*>(POSUtils::OrderPage()))
            order->btnChooseTableClick();
    }
    void TablesChange() override {
        if (auto* order = qobject_cast<TfrmOrder*>(POSUtils::OrderPage()))
            order->cbxTablesChange();
    }

private:
    TfrmMain& m_w;
};

// The theme manager on the folder "Themes" beside the program, owned by the window, and one radio item
// per theme under Theme.. (none without theme files).
void BuildThemeMenu(QObject* owner, QMenu* menu) {
    // Reuses an existing theme manager. Otherwise it makes one parented to owner, so the manager
    // goes with the window, reading the "Themes" folder.
    TVelmorThemesMan* man = VelmorThemesMan::ThemesMan();
    if (!man) {
        man = new TVelmorThemesMan(owner);
        man->SetDirectory(QStringLiteral("Themes"));
    }
    // Cleared first, so that building the menu again does not add a second copy of each theme.
    menu->clear();
    auto* group = new QActionGroup(menu);
    const QStringList names = man->ThemesList();
    for (int i = 0; i < names.size(); ++i) {
        QAction* a = menu->addAction(names[i]);
        a->setCheckable(true);
        group->addAction(a);
        // The captured index is the theme's position in ThemesList. The manager is looked up again
        // at trigger time, so if it is gone the click only checks the item.
        QObject::connect(a, &QAction::triggered, menu, [i, a] {
            if (TVelmorThemesMan* m = VelmorThemesMan::ThemesMan())
                m->SetThemeIndex(i);
            a->setChecked(true);
        });
    }
}

} // namespace

namespace MainParts {
// A function-local static: one instance per process, created on first use.
StartupParts& Parts() {
    static StartupParts parts;
    return parts;
}
} // namespace MainParts

// Returned by reference so callers can assign the hook before a log-on.
std::function<void(TfrmLogin&)>& TfrmMain::LoginHook() { return g_loginHook; }

TfrmMain::TfrmMain(DataModule& dataModule, std::unique_ptr<DeviceHolder> devices, QWidget* parent)
    : QMainWindow(parent), m_dm(dataModule), m_devices(std::move(devices)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(About::ProductTitle(POSUtils::ProductFlavour()));
    setMinimumSize(465, 365);
    resize(1280, 780);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    setFont(f);
    // A null holder is replaced with an empty one, so the later m_devices-> calls have an object.
    if (!m_devices)
        m_devices = std::make_unique<DeviceHolder>();
    // The customer display's events reach the holder's line display, made on first use.
    POSUtils::SetLineDisplaySource([this] { return &m_devices->POSLineDisplay(); });

    // The host must exist before the commands object, which keeps a reference to it.
    m_host = std::make_unique<MainWindowHost>(*this);
    m_commands = std::make_unique<MainParts::TMainCommands>(*m_host);
    srvUDP = new MainParts::TRefreshListener(this);
    // Made on the data module's connection and registered globally; LogOn clears it before
    // recovering stock after a successful log-on.
    m_stockRepost = std::make_unique<DBLogic::TDueStockRepost>(m_dm.co());
    DBLogic::SetDueStockRepost(m_stockRepost.get());

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlClient"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnlTools = new TVelmorPanel(central);
    pnlTools->setObjectName(QStringLiteral("pnlTools"));
    pnlTools->setFixedHeight(54);
    pnlTools->SetBevelOuter(TVelmorPanel::bvRaised);
    pnlTools->SetBevelInner(TVelmorPanel::bvLowered);
    auto* toolsRow = new QHBoxLayout(pnlTools);
    toolsRow->setContentsMargins(2, 2, 2, 2);
    barTools = new TVelmorPanel(pnlTools);
    barTools->setObjectName(QStringLiteral("barTools"));
    barTools->SetRole(QStringLiteral("topbuttons"));
    barTools->SetBevelOuter(TVelmorPanel::bvNone);
    barTools->setMinimumWidth(0);
    // An Ignored horizontal policy lets barTools shrink below the width of its buttons. The
    // buttons are placed by hand in layoutToolbar, which drops some when they do not fit.
    barTools->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    imgLogo = new QLabel(pnlTools);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedSize(148, 50);
    imgLogo->setAlignment(Qt::AlignCenter);
    toolsRow->addWidget(barTools, 1);
    toolsRow->addWidget(imgLogo, 0);
    column->addWidget(pnlTools);

    pnlHeader = new TVelmorPanel(central);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    pnlHeader->SetRole(QStringLiteral("mainheader"));
    pnlHeader->setFixedHeight(44);
    pnlHeader->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont hf(QStringLiteral("Tahoma"));
    hf.setPixelSize(21);
    pnlHeader->setFont(hf);
    pnlHeader->SetFontColor(ColorRef(0x800000)); // navy
    column->addWidget(pnlHeader);

    pnlMain = new TVelmorPanel(central);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->SetBevelOuter(TVelmorPanel::bvNone);
    auto* pages = new QVBoxLayout(pnlMain);
    pages->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pnlMain, 1);
    setCentralWidget(central);

    barStatus = new QStatusBar(this);
    barStatus->setObjectName(QStringLiteral("barStatus"));
    barStatusText = new QLabel(barStatus);
    barStatusText->setObjectName(QStringLiteral("barStatusPanel0"));
    barStatusText->setMinimumWidth(250);
    barStatusWorker = new QLabel(barStatus);
    barStatusWorker->setObjectName(QStringLiteral("barStatusPanel1"));
    barStatusWorker->setMinimumWidth(50);
    // The text panel keeps its minimum width, and the worker panel (stretch 1) takes the rest. The
    // server-password notice sits permanently on the right, hidden until LogOn decides.
    barStatus->addWidget(barStatusText, 0);
    barStatus->addWidget(barStatusWorker, 1);
    barStatusServerPassword = new QLabel(barStatus);
    barStatusServerPassword->setObjectName(QStringLiteral("barStatusServerPassword"));
    barStatusServerPassword->setStyleSheet(QStringLiteral("color: #b00000"));
    barStatusServerPassword->hide();
    barStatus->addPermanentWidget(barStatusServerPassword);
    setStatusBar(barStatus);

    // The order matters. buildMenus adds the actions that buildActions made,
    // addSampleDocumentCommand needs mnuHelp and actAbout, and buildToolbar binds buttons to
    // existing actions.
    buildActions();
    buildMenus();
    addSampleDocumentCommand();
    buildToolbar();

    // Registered as page host, status bar and settings host; the destructor clears all three
    // registrations.
    POSUtils::SetPageHost(this);
    Services::SetStatusBar(this);
    Services::SetSettingsHost(this);
    RefreshUI();
    ApplyRights();
}

// shutDown is guarded by m_shutDownDone, so it does no second round of work when it has already
// run. Pages are forgotten before the page host is cleared.
TfrmMain::~TfrmMain() {
    POSUtils::SetLineDisplaySource(nullptr);
    shutDown();
    POSUtils::ResetCurrentPage();
    PageRegistry::ForgetPages();
    POSUtils::SetPageHost(nullptr);
    Services::SetStatusBar(nullptr);
    Services::SetSettingsHost(nullptr);
}

// Each command item becomes a window-owned QAction keyed by name in m_actions. Names starting with
// "-" or "mni" are skipped here because buildMenus makes them as separators, submenus or End of
// Day.
void TfrmMain::buildActions() {
    for (const MenuDef& menu : menuDefs()) {
        for (const CommandDef& c : menu.items) {
            const QString name = QString::fromLatin1(c.name);
            if (name.startsWith(QLatin1Char('-')) || name.startsWith(QLatin1String("mni")))
                continue;
            auto* a = new QAction(QString::fromUtf8(c.caption), this);
            a->setObjectName(name);
            // A tag of 0 leaves the caption untranslated, as written in the table.
            if (c.tag > 0)
                agTranslator::SetTextTag(a, c.tag);
            if (*c.shortcut)
                a->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
            a->setShortcutContext(Qt::WindowShortcut);
            // Added to the window as well as to the menu, so its shortcut works with the menu bar
            // hidden.
            addAction(a); // shortcuts work while a menu is hidden
            m_actions.insert(name, a);
            connect(a, &QAction::triggered, this, [this, name] { openPage(name); });
            // The standby QShortcut starts disabled, and updateHiddenShortcuts enables it only
            // while the action is hidden, so the action's shortcut and the QShortcut never fire
            // together. Example: actService (Ctrl+Alt+S) is always hidden, so its standby key is
            // on whenever OrderCommandAllowed("actService") holds.
            if (*c.shortcut) {
                // A hidden action loses its own shortcut: this one stands in while it is hidden.
                auto* sc = new QShortcut(a->shortcut(), this);
                sc->setContext(Qt::WindowShortcut);
                sc->setObjectName(name + QStringLiteral("Key"));
                sc->setEnabled(false);
                m_hiddenShortcuts.insert(name, sc);
                connect(sc, &QShortcut::activated, this, [this, name] { openPage(name); });
            }
        }
    }
    // The three toolbar toggles start checked and are not in menuDefs; buildMenus places them
    // under Toolbars. Each click refreshes the UI, so the panels follow the checks.
    auto checkable = [this](const char* name, const QString& caption, int tag) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setChecked(true);
        if (tag > 0)
            agTranslator::SetTextTag(a, tag);
        m_actions.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, [this] {
            RefreshUI();
            ApplyRights();
        });
        return a;
    };
    checkable("actToolbarStandard", QStringLiteral("Standard"), 271);
    checkable("actToolbarHeader", QStringLiteral("Header"), 272);
    checkable("actToolbarStatus", QStringLiteral("Status"), 0);
}

// Under Help: the sales pages of the report web server in the HTML viewer (its index page, whose
// links open today's pages).
void TfrmMain::addSampleDocumentCommand() {
    // Without a Help menu no Sales Pages item is made. The item is inserted before About.
    QMenu* help = m_menus.value(QStringLiteral("mnuHelp"));
    if (!help)
        return;
    auto* a = new QAction(Tr(10700, QStringLiteral("Sales Pages...")), this);
    a->setObjectName(QStringLiteral("actSalesPages"));
    agTranslator::SetTextTag(a, 10700);
    help->insertAction(m_actions.value(QStringLiteral("actAbout")), a);
    connect(a, &QAction::triggered, this, [this] { SalesPages::ShowSalesPages(this); });
}

// Item kinds are decided by name. "-" is a separator, "-hidden" an invisible separator, and
// mniEndOfDaySeparator a separator kept in m_actions so the frame can hide it. mniEndOfDay is a
// plain item, other "mni" names are submenus, and anything else is the action from buildActions.
void TfrmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuMain"));
    for (const MenuDef& def : menuDefs()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(def.caption));
        menu->setObjectName(QString::fromLatin1(def.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(def.name));
        if (def.tag > 0)
            agTranslator::SetTextTag(menu, def.tag);
        m_menus.insert(menu->objectName(), menu);
        for (const CommandDef& c : def.items) {
            const QString name = QString::fromLatin1(c.name);
            if (name == QLatin1String("-")) {
                menu->addSeparator();
            } else if (name == QLatin1String("-hidden")) {
                menu->addSeparator()->setVisible(false);
            } else if (name == QLatin1String("mniEndOfDaySeparator")) {
                QAction* sep = menu->addSeparator();
                sep->setObjectName(name);
                m_actions.insert(name, sep);
            } else if (name == QLatin1String("mniEndOfDay")) {
                QAction* a = menu->addAction(QString::fromUtf8(c.caption));
                a->setObjectName(name);
                agTranslator::SetTextTag(a, c.tag);
                m_actions.insert(name, a);
                connect(a, &QAction::triggered, this, [this] { openPage(QStringLiteral("mniEndOfDay")); });
            } else if (name.startsWith(QLatin1String("mni"))) {
                QMenu* sub = menu->addMenu(QString::fromUtf8(c.caption));
                sub->setObjectName(name);
                sub->menuAction()->setObjectName(name);
                if (c.tag > 0)
                    agTranslator::SetTextTag(sub, c.tag);
                m_menus.insert(name, sub);
            } else {
                menu->addAction(m_actions.value(name));
            }
        }
    }
    // Assumes the View table contains mniToolbars; without it this pointer is null.
    QMenu* toolbars = m_menus.value(QStringLiteral("mniToolbars"));
    for (const char* n : {"actToolbarStandard", "actToolbarHeader", "actToolbarStatus"})
        toolbars->addAction(m_actions.value(QString::fromLatin1(n)));
    // The Theme Editor and the service commands are never shown in a menu. updateHiddenShortcuts
    // then decides whether their standby keys are active.
    for (const char* hidden :
         {"actThemeEditor", "actService", "actService2", "actService3", "actService4", "actSQLConsole"})
        m_actions.value(QString::fromLatin1(hidden))->setVisible(false);
    updateHiddenShortcuts();
    // Exit and Full Screen are wired here directly; openPage returns early for both.
    connect(m_actions.value(QStringLiteral("actExit")), &QAction::triggered, this, &QWidget::close);
    connect(m_actions.value(QStringLiteral("actFullScreen")), &QAction::triggered, this, [this] { runFullScreen(); });
    // The checks are re-synced each time the menu opens, because the language can change elsewhere
    // through activateLanguage. With LanguageIndex -1 no item matches in the loop, and the next
    // step clears any check the exclusive group still holds.
    connect(m_menus.value(QStringLiteral("mniLanguage")), &QMenu::aboutToShow, this, [this] {
        if (!m_translator || !m_languageGroup)
            return;
        const QList<QAction*> items = m_languageGroup->actions();
        for (int i = 0; i < items.size(); ++i)
            items[i]->setChecked(i == m_translator->LanguageIndex());
        if (m_translator->LanguageIndex() < 0 && m_languageGroup->checkedAction())
            m_languageGroup->checkedAction()->setChecked(false);
    });
}

// Buttons are children of barTools with no layout; layoutToolbar moves them. m_toolOrder keeps the
// table order for that layout.
void TfrmMain::buildToolbar() {
    for (const auto& [bn, an] : toolbarDefs()) {
        auto* b = new TVelmorButton(barTools);
        b->setObjectName(QString::fromLatin1(bn));
        b->SetRole(QStringLiteral("maintool"));
        b->SetWordWrap(true);
        b->SetLayout(VelmorButtons::blGlyphTop);
        b->setFixedSize(kToolButtonWidth, kToolButtonHeight);
        b->setFocusPolicy(Qt::NoFocus);
        // A bound button copies its action's text and translation tag, so a language change
        // reaches it like the menu item.
        if (*an) {
            QAction* a = m_actions.value(QString::fromLatin1(an));
            b->SetAction(a);
            b->SetCaption(a->text());
            b->setProperty(agTranslator::kTagProperty, a->property(agTranslator::kTagProperty));
        } else {
            // The button has its own handler name, "btnEndOfDay", which runs EndOfDayToolbar
            // rather than the menu's EndOfDay.
            b->SetCaption(QStringLiteral("End of Day"));
            agTranslator::SetTextTag(b, 344);
            connect(b, &TVelmorButton::clicked, this, [this] { openPage(QStringLiteral("btnEndOfDay")); });
        }
        m_buttons.insert(b->objectName(), b);
        m_toolOrder << b;
    }
}

// The translator is made once. If its constructor throws InstanceError, no language menu is built
// and m_translator stays null, so activateLanguage, activeLanguage and the menu's aboutToShow sync
// do nothing.
void TfrmMain::buildLanguageMenu() {
    if (!m_translator) {
        try {
            m_translator = new TagTranslator(this);
        } catch (const TagTranslator::InstanceError&) {
            m_translator = nullptr;
            return;
        }
        m_translator->SetDirectory(POSUtils::AppFolder() + QStringLiteral("Language"));
    }
    QMenu* menu = m_menus.value(QStringLiteral("mniLanguage"));
    menu->clear();
    m_languageGroup = new QActionGroup(menu);
    const QStringList names = m_translator->LanguageNames();
    for (int i = 0; i < names.size(); ++i) {
        QAction* a = menu->addAction(names[i]);
        a->setCheckable(true);
        m_languageGroup->addAction(a);
        // The index i is the item's position in LanguageNames, which SetLanguageIndex expects.
        connect(a, &QAction::triggered, this, [this, i, a] {
            m_translator->SetLanguageIndex(i);
            a->setChecked(true);
        });
    }
    menu->addSeparator();
    QAction* translate = menu->addAction(QStringLiteral("Translate into your language..."));
    translate->setObjectName(QStringLiteral("mniTranslate"));
    agTranslator::SetTextTag(translate, 735);
    connect(translate, &QAction::triggered, this, [] { POSUtils::OpenHelpPage(QStringLiteral("translate")); });
}

// A snapshot of the log-on state, the preferences and the settings. MainFrame::Compute turns it
// into per-name visible and enabled flags.
MainFrame::FrameInputs TfrmMain::CurrentInputs() const {
    MainFrame::FrameInputs in;
    const auto& s = POSUtils::LogOn();
    const auto prefs = Preferences::Prefs();
    const auto& settings = POSUtils::Settings();
    in.flavour = POSUtils::ProductFlavour();
    in.loggedIn = s.LoggedIn;
    in.isAdmin = s.IsAdmin;
    in.isCashier = s.IsCashier;
    in.isInvClerk = s.IsInvClerk;
    in.isPurchMan = s.IsPurchMan;
    in.rights = s.WorkerRights;
    in.useTables = prefs->UseTables;
    in.useGiftCards = prefs->UseGiftCards;
    in.useInventoryModule = prefs->UseInventoryModule;
    in.showKitchenBarButton = settings.ShowKitchenBarButton;
    in.hideMainMenu = settings.HideMainMenu;
    return in;
}

// The window title is the property name when ShowPropertyName is set, otherwise the product title.
void TfrmMain::RefreshUI() {
    const auto& settings = POSUtils::Settings();
    // The platform adds the display name to every window title: it is the translated title, so that
    // the line is named once, also after the business name.
    const QString title = About::ProductTitle(POSUtils::ProductFlavour());
    QGuiApplication::setApplicationDisplayName(title);
    setWindowTitle(settings.ShowPropertyName ? settings.PropertyName : title);
    const QString logo = settings.PropertyLogoPath;
    QPixmap picture;
    // The logo shows only when its setting is on and the path is non-empty, exists and loads. It
    // is scaled to the 148x50 label keeping its aspect ratio; otherwise the label is emptied and
    // hidden.
    if (settings.ShowPropertyLogo && !logo.isEmpty() && QFileInfo::exists(logo) && picture.load(logo)) {
        imgLogo->setPixmap(picture.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        imgLogo->show();
    } else {
        imgLogo->clear();
        imgLogo->hide();
    }
    // Each panel follows its toggle in the Toolbars submenu.
    pnlHeader->setVisible(m_actions.value(QStringLiteral("actToolbarHeader"))->isChecked());
    pnlTools->setVisible(m_actions.value(QStringLiteral("actToolbarStandard"))->isChecked());
    barStatus->setVisible(m_actions.value(QStringLiteral("actToolbarStatus"))->isChecked());
    // The rights are applied with every refresh, so that a refresh never shows what a right hides.
    ApplyRights();
}

// Each frame key is looked up both as a menu and as an action. A key may match one, both or
// neither; button names such as btnEndOfDay are used only by layoutToolbar.
void TfrmMain::ApplyRights() {
    m_frame = MainFrame::Compute(CurrentInputs());
    for (auto it = m_frame.items().cbegin(); it != m_frame.items().cend(); ++it) {
        if (QMenu* menu = m_menus.value(it.key())) {
            menu->menuAction()->setVisible(it->visible);
            menu->menuAction()->setEnabled(it->enabled);
        }
        // Enabled comes here from the frame alone, not from m_orderVerdicts.
        if (QAction* a = m_actions.value(it.key())) {
            a->setVisible(it->visible);
            a->setEnabled(it->enabled);
        }
    }
    // Runs after visibility is set, because the standby shortcuts depend on isVisible.
    updateHiddenShortcuts();
    layoutToolbar();
    // The order commands also follow the document on the order screen, decided again for this worker.
    Services::OrderScreen().UpdateButtons();
}

// A standby key is enabled only when its action exists, is hidden and OrderCommandAllowed holds.
// Example: actPrintBill hidden by the flavour, with a frame that enables it but an order verdict
// of false, leaves F8 doing nothing.
void TfrmMain::updateHiddenShortcuts() {
    // Hidden by the flavour or a setting (or never shown): the shortcut still runs the command.
    // Hidden by a right or worker flag: refused.
    for (auto it = m_hiddenShortcuts.cbegin(); it != m_hiddenShortcuts.cend(); ++it) {
        const QAction* a = m_actions.value(it.key());
        it.value()->setEnabled(a && !a->isVisible() && OrderCommandAllowed(it.key()));
    }
}

// The verdict is stored even for a name with no action; the action's enabled state becomes verdict
// AND frame.
void TfrmMain::SetOrderCommandVerdict(const QString& name, bool enabled) {
    m_orderVerdicts.insert(name, enabled);
    if (QAction* a = m_actions.value(name))
        a->setEnabled(OrderCommandAllowed(name));
    updateHiddenShortcuts();
}

// A command with no stored verdict counts as allowed, so the result then depends on the frame
// alone.
bool TfrmMain::OrderCommandAllowed(const QString& name) const {
    return m_orderVerdicts.value(name, true) && m_frame.enabled(name);
}

// The frame's entry for a button name wins. Otherwise the bound action's visibility decides, and a
// button with no action (End of Day) is visible.
void TfrmMain::layoutToolbar() {
    // Positions as if every button of a visible command stood in the row; the overflow then drops the
    // yielding buttons, and the row is laid out again without them.
    auto commandVisible = [this](TVelmorButton* b) {
        if (m_frame.items().contains(b->objectName()))
            return m_frame.visible(b->objectName());
        QAction* a = b->Action();
        return a ? a->isVisible() : true;
    };
    // Example: with ten visible buttons before the log-off button, logOffLeft = 10 × 90 = 900. If
    // the log-off button is not visible, logOffLeft stays 0.
    int x = 0;
    int logOffLeft = 0;
    for (TVelmorButton* b : m_toolOrder) {
        if (!commandVisible(b))
            continue;
        if (b->objectName() == QLatin1String("btnChangeServer"))
            logOffLeft = x;
        x += kToolButtonWidth + kToolSpacing;
    }
    // OverflowSteps compares the log-off position with the window width to give a step k, and
    // OverflowAt(k) says which of the four yielding buttons stay.
    const int k = MainFrame::OverflowSteps(logOffLeft, width(), kToolButtonWidth);
    const MainFrame::Overflow o = MainFrame::OverflowAt(k);
    // Buttons not listed here default to true and never yield to width.
    const QHash<QString, bool> yielding = {{QStringLiteral("btnEmailSender"), o.emailSender},
                                           {QStringLiteral("btnShifts"), o.shifts},
                                           {QStringLiteral("btnReports"), o.reports},
                                           {QStringLiteral("btnViewTablesPlan"), o.tablesPlan}};
    x = 0;
    for (TVelmorButton* b : m_toolOrder) {
        const bool show = commandVisible(b) && yielding.value(b->objectName(), true);
        b->setVisible(show);
        if (show) {
            // Shown buttons are packed from the left at y = 1, each 90 pixels after the last, so a
            // dropped button leaves no gap.
            b->move(x, 1);
            x += kToolButtonWidth + kToolSpacing;
        }
    }
}

void TfrmMain::ApplyToolbarOverflow() { layoutToolbar(); }

// The overflow depends on width(), so every resize lays the row out again.
void TfrmMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    layoutToolbar();
}

// The handler table is built on first call. Its lambdas capture nothing and convert to function
// pointers, with the window and the commands passed in at call time.
void TfrmMain::openPage(const QString& actionName) {
    MainParts::TMainCommands& c = *m_commands;
    using Handler = void (*)(TfrmMain&, MainParts::TMainCommands&);
    static const QHash<QString, Handler> handlers = {
        {QStringLiteral("actNewOrder"), [](TfrmMain&, MainParts::TMainCommands& c) { c.NewOrder(); }},
        {QStringLiteral("actNewQuote"), [](TfrmMain&, MainParts::TMainCommands& c) { c.NewQuote(); }},
        {QStringLiteral("actOrders"), [](TfrmMain&, MainParts::TMainCommands& c) { c.ShowOrdersPage(1); }},
        {QStringLiteral("actQuotes"), [](TfrmMain&, MainParts::TMainCommands& c) { c.ShowOrdersPage(0); }},
        {QStringLiteral("actCloseOrder"), [](TfrmMain&, MainParts::TMainCommands& c) { c.CloseOrder(); }},
        {QStringLiteral("actTransferOrder"), [](TfrmMain&, MainParts::TMainCommands& c) { c.TransferOrder(); }},
        {QStringLiteral("actSplitOrder"), [](TfrmMain&, MainParts::TMainCommands& c) { c.SplitOrder(); }},
        {QStringLiteral("actDivideOrder"), [](TfrmMain&, MainParts::TMainCommands& c) { c.DivideOrder(); }},
        {QStringLiteral("actTablesPlan"), [](TfrmMain&, MainParts::TMainCommands& c) { c.ArrangeTablesPlan(); }},
        {QStringLiteral("actViewTablesPlan"), [](TfrmMain&, MainParts::TMainCommands& c) { c.ChooseTablesPlan(); }},
        {QStringLiteral("actLogOff"), [](TfrmMain&, MainParts::TMainCommands& c) { c.LogOff(); }},
        {QStringLiteral("actPrintBill"),
         [](TfrmMain&, MainParts::TMainCommands&) { Services::BillPrinting().PrintBillCommand(); }},
        {QStringLiteral("actPrintNotifications"),
         [](TfrmMain&, MainParts::TMainCommands&) { Services::BillPrinting().PrintNotifications(); }},
        {QStringLiteral("actPurchaseOrders"), [](TfrmMain&, MainParts::TMainCommands& c) { c.ShowVendorDocsPage(0); }},
        {QStringLiteral("actReceiveVouchers"), [](TfrmMain&, MainParts::TMainCommands& c) { c.ShowVendorDocsPage(1); }},
        {QStringLiteral("actReturnVouchers"), [](TfrmMain&, MainParts::TMainCommands& c) { c.ShowVendorDocsPage(2); }},
        {QStringLiteral("actClients"), [](TfrmMain&, MainParts::TMainCommands& c) { c.Clients(); }},
        {QStringLiteral("actGiftCards"), [](TfrmMain&, MainParts::TMainCommands& c) { c.GiftCards(); }},
        {QStringLiteral("actPreferences"), [](TfrmMain&, MainParts::TMainCommands& c) { c.Preferences(); }},
        {QStringLiteral("actEnterBeginCash"), [](TfrmMain&, MainParts::TMainCommands& c) { c.EnterBeginCash(); }},
        {QStringLiteral("actReconcileCashDrawer"),
         [](TfrmMain&, MainParts::TMainCommands& c) { c.ReconcileCashDrawer(); }},
        {QStringLiteral("mniEndOfDay"), [](TfrmMain&, MainParts::TMainCommands& c) { c.EndOfDay(); }},
        {QStringLiteral("btnEndOfDay"), [](TfrmMain&, MainParts::TMainCommands& c) { c.EndOfDayToolbar(); }},
        {QStringLiteral("actStays"), [](TfrmMain&, MainParts::TMainCommands& c) { c.Stays(); }},
        {QStringLiteral("actBackup"), [](TfrmMain&, MainParts::TMainCommands& c) { c.Backup(); }},
        {QStringLiteral("actAbout"), [](TfrmMain&, MainParts::TMainCommands&) { About::ShowAbout(); }},
        {QStringLiteral("actThemeEditor"),
         [](TfrmMain& w, MainParts::TMainCommands&) { ThemeEditor::ShowThemeEditor(&w); }},
        {QStringLiteral("actContents"),
         [](TfrmMain&, MainParts::TMainCommands&) { POSUtils::OpenHelpPage(QStringLiteral("msgfirststart")); }},
        {QStringLiteral("actForums"),
         [](TfrmMain&, MainParts::TMainCommands&) {
             ShellOpen(POSUtils::HelpSiteAddress() + QStringLiteral("/forums"));
         }},
        {QStringLiteral("actFeedback"),
         [](TfrmMain&, MainParts::TMainCommands&) {
             ShellOpen(POSUtils::HelpSiteAddress() + QStringLiteral("/feedback"));
         }},
        {QStringLiteral("actFacebook"),
         [](TfrmMain&, MainParts::TMainCommands&) {
             ShellOpen(POSUtils::HelpSiteAddress() + QStringLiteral("/like"));
         }},
        {QStringLiteral("actOtherProduct"),
         [](TfrmMain&, MainParts::TMainCommands&) {
             ShellOpen(POSUtils::HelpSiteAddress() + QStringLiteral("/mervane"));
         }},
        {QStringLiteral("actService"),
         [](TfrmMain& w, MainParts::TMainCommands&) { w.runServiceCommand(QStringLiteral("actService")); }},
        {QStringLiteral("actService2"),
         [](TfrmMain& w, MainParts::TMainCommands&) { w.runServiceCommand(QStringLiteral("actService2")); }},
        {QStringLiteral("actService3"),
         [](TfrmMain& w, MainParts::TMainCommands&) { w.runServiceCommand(QStringLiteral("actService3")); }},
        {QStringLiteral("actService4"),
         [](TfrmMain& w, MainParts::TMainCommands&) { w.runServiceCommand(QStringLiteral("actService4")); }},
        {QStringLiteral("actSQLConsole"),
         [](TfrmMain& w, MainParts::TMainCommands&) { w.runServiceCommand(QStringLiteral("actSQLConsole")); }},
    };
    // Exit and Full Screen run through their own connections.
    if (actionName == QLatin1String("actExit") || actionName == QLatin1String("actFullScreen"))
        return;
    // An entry found in the table runs and ends the call; the registry fallback below is for names
    // without an entry.
    if (const Handler h = handlers.value(actionName)) {
        h(*this, c);
        return;
    }
    // Every other command is a page or dialog of the registry under the action's name without "act".
    QAction* a = m_actions.value(actionName);
    // Example: actMenuItemCategories has the caption "Menu Item Categories..." and tag 185, which
    // gives Run("MenuItemCategories", "Menu Item Categories", 185). A name with no action keeps
    // the name itself as caption and tag 0.
    QString caption = a ? a->text() : actionName;
    caption.remove(QLatin1String("...")).remove(QLatin1Char('&'));
    caption = caption.trimmed();
    const int tag = a ? a->property(agTranslator::kTagProperty).toInt() : 0;
    c.Run(actionName.mid(3), caption, tag);
}

// The widget UI is parented to the window and used by each service routine for its dialogs.
void TfrmMain::runServiceCommand(const QString& name) {
    // Renumbering, presetting numbers, wiping sales and free SQL: a logged-on administrator only.
    if (!ServiceCmds::Allowed())
        return;
    ServiceCmds::WidgetServiceUi ui(this);
    if (name == QLatin1String("actService")) {
        ServiceCmds::RenumberContext context;
        // Renumbering gets a context: whether an order list is visible and, if that page
        // implements IOrderListPage, the selected order's id.
        if (QWidget* list = MainParts::TMainCommands::VisibleOrderList()) {
            context.orderListVisible = true;
            if (auto* orders = dynamic_cast<Services::IOrderListPage*>(list))
                context.selectedOrderId = orders->CurrentOrderId();
        }
        ServiceCmds::Renumber(m_dm.co(), ui, context);
    } else if (name == QLatin1String("actService2")) {
        ServiceCmds::PresetOrderNo(ui);
    } else if (name == QLatin1String("actService3")) {
        ServiceCmds::CleanUp(m_dm.co(), ui);
    } else if (name == QLatin1String("actService4")) {
        ServiceCmds::RebuildStockBalance(m_dm.co(), ui);
    } else if (name == QLatin1String("actSQLConsole")) {
        // The SQL Console is opened as a registry page under the fixed id from CommandIds.
        m_commands->Run(QString::fromLatin1(MainParts::CommandIds::SQLConsole), QStringLiteral("SQL Console"), 0);
    }
}

// Without an order page, nothing is shown.
void TfrmMain::ShowOrderScreen() {
    // Shown with the caption of the document it holds (order or quote).
    if (POSUtils::OrderPage())
        POSUtils::ShowOrderPage(Services::OrderScreen().OrderKind());
}

bool TfrmMain::LogOn(bool relogin) {
    // The log-on may open another connection or database: the order on screen is saved first.
    if (relogin)
        Services::OrderScreen().SaveBeforeLeaving();
    // The login form gets the configuration-change callback first, then the optional hook, on
    // every log-on.
    const bool ok = Login::ShowLogin(relogin, m_dm, m_devices.get(), [](TfrmLogin& form) {
        // Another configuration chosen in the dialog brings its settings with it.
        form.onConfigurationChanged = [] { POSUtils::LoadSettings(); };
        if (g_loginHook)
            g_loginHook(form);
    });
    // The rights are applied whether or not the log-on succeeded, so the menus always match the
    // current state.
    ApplyRights();
    // Every log-on may have changed the connection.
    barStatusServerPassword->setText(Db::BuiltInPasswordNotice());
    barStatusServerPassword->setToolTip(Db::BuiltInPasswordWarning());
    // The notice is shown only while the current connection uses the built-in password.
    barStatusServerPassword->setVisible(m_dm.co().usesBuiltInPassword());
    // Stock a till left unposted (it died after a close, or its posting failed) is posted now.
    if (ok) {
        m_stockRepost->Clear(); // the recovery posts what was waiting
        DBLogic::RecoverDueStock(m_dm.co());
    }
    return ok;
}

// Returns false on a corrupt configuration or a failed first log-on. The language and theme menus
// and the stock engine are set up before the settings are read. m_firstShowPending is set even
// when a later step fails.
bool TfrmMain::FormCreate() {
    m_commands->ClearLogOffToggle();
    // Devices: the holder was given; the drawer is linked to the receipt printer by the holder.
    buildLanguageMenu();
    BuildThemeMenu(this, m_menus.value(QStringLiteral("mniTheme")));
    // The stock engine on the program's connection.
    Inventory::InstallStockEngine();
    m_firstShowPending = true;
    QString error;
    if (!POSUtils::LoadSettingsFile(m_dm.ConfigFilePath(), &error)) {
        // A file that fails its digest check is left exactly as it is.
        m_configCorrupt = true;
        Services::Prompt().error(QString(), Tr(521, QStringLiteral("Configuration file is corrupted.")));
        return false;
    }
    // Rights are cleared before the first log-on, so none carry over from earlier state.
    POSUtils::LogOn().WorkerRights = {};
    POSUtils::LoadSettings();
    const auto prefs = Preferences::Prefs();
    // Devices take their names and port settings from the just-loaded preferences, before the
    // log-on that may use them.
    m_devices->POSScanner().SetDeviceName(prefs->BarcodeReaderLDN);
    m_devices->POSMSR().SetDeviceName(prefs->MSRLDN);
    m_devices->POSCallerID().Configure(prefs->CallerIDComPort, prefs->CallerIDComSpeed,
                                       prefs->CallerIDDevice == QLatin1String("modem"), prefs->CallerIDInitCmd);
    // Runs only when a welcome part was provided and Welcome reports it is wanted.
    if (MainParts::Parts().welcome && Welcome::WelcomeWanted())
        MainParts::Parts().welcome();
    if (!LogOn(false))
        return false;
    if (prefs->UseWebServer) {
        m_reportServer = Services::Makers().reportServer();
        // The report server always starts on port 8000 and the command server on 8001, each only
        // when its preference is on.
        m_reportServer->Start(8000);
    }
    if (prefs->UseAPIServer) {
        m_commandServer = Services::Makers().commandServer();
        m_commandServer->Start(8001);
    }
    if (MainParts::RefreshListenerWanted())
        srvUDP->Start();
    // The logger is registered globally only when the part exists; shutDown unregisters it before
    // releasing it.
    if (MainParts::Parts().workerLogger) {
        m_workerLogger = MainParts::Parts().workerLogger();
        Services::SetWorkerLogger(m_workerLogger.get());
    }
    // Reached only after a successful log-on; closeEvent uses it to decide whether to ask for
    // feedback.
    m_created = true;
    return true;
}

// Every show calls FormShow, whose pending flag limits its work to the first show after
// FormCreate.
void TfrmMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    FormShow();
}

void TfrmMain::FormShow() {
    if (!m_firstShowPending)
        return;
    m_firstShowPending = false;
    ShowOrderScreen();
    // The caller ID handler is installed and the device opened once, only when the preference is
    // on.
    if (Preferences::Prefs()->UseCallerID) {
        CallerIDNotif::InstallCallerIDHandler(m_devices->POSCallerID());
        m_devices->POSCallerID().Open();
    }
}

// The close is always accepted. The feedback question comes only after a successful FormCreate,
// with a sound configuration and the setting on.
void TfrmMain::closeEvent(QCloseEvent* e) {
    if (m_created && !m_configCorrupt && POSUtils::Settings().AskForFeedback) {
        if (Tip::AskOnce(Tip::Question::Feedback))
            ShellOpen(POSUtils::HelpSiteAddress() + QStringLiteral("/feedback"));
    }
    // The order on screen is saved while the connection is still there.
    Services::OrderScreen().SaveBeforeLeaving();
    // The program is ending: no automatic reconnection, and the connection goes.
    m_dm.SetDbReconnect(false);
    // Reconnection is switched off in both the data module and the log-on state before
    // disconnecting, so the disconnect does not start a reconnection.
    POSUtils::LogOn().DbReconnect = false;
    m_dm.Disconnect();
    e->accept();
}

// Runs at most once, from the destructor, after a normal close or without one.
void TfrmMain::shutDown() {
    if (m_shutDownDone)
        return;
    m_shutDownDone = true;
    // Ended without a close (a termination signal): the order on screen is saved before the
    // connection goes with the data module.
    Services::OrderScreen().SaveBeforeLeaving();
    // Settings are written back only when the configuration loaded cleanly and an ini is present;
    // a failed write is logged and shutdown goes on.
    if (!m_configCorrupt && POSUtils::ConfigIni()) {
        POSUtils::SaveSettings();
        QString error;
        if (!POSUtils::SaveSettingsFile(&error))
            qWarning("%s", qPrintable(error));
    }
    // Devices are freed before the servers stop; saveCashDrawerSettings checks m_shutDownDone and
    // skips the save from here on.
    if (m_devices)
        m_devices->FreeAll();
    if (m_reportServer)
        m_reportServer->Stop();
    if (m_commandServer)
        m_commandServer->Stop();
    if (srvUDP)
        srvUDP->Stop();
    // Servers are stopped before being released.
    m_reportServer.reset();
    m_commandServer.reset();
    if (m_workerLogger) {
        Services::SetWorkerLogger(nullptr);
        m_workerLogger.reset();
    }
    // Rights are cleared last, so nothing after shutdown sees the worker's rights.
    POSUtils::LogOn().WorkerRights = {};
}

// ---- Page host and status bar

QWidget* TfrmMain::ClientPanel() { return pnlMain; }
// The two leading spaces indent the caption inside the header panel.
void TfrmMain::SetHeaderText(const QString& text) { pnlHeader->SetCaption(QStringLiteral("  ") + text); }
void TfrmMain::SetStatusText(const QString& text) { barStatusText->setText(text); }
void TfrmMain::SetWorkerText(const QString& text) { barStatusWorker->setText(text); }

// ---- Settings host

void TfrmMain::clearStatusText() { barStatusText->clear(); }

// setChecked does not emit triggered, so the panels change only at the next RefreshUI.
void TfrmMain::setToolbarChecks(const Services::ToolbarChecks& checks) {
    m_actions.value(QStringLiteral("actToolbarStandard"))->setChecked(checks.standard);
    m_actions.value(QStringLiteral("actToolbarHeader"))->setChecked(checks.header);
    m_actions.value(QStringLiteral("actToolbarStatus"))->setChecked(checks.status);
}

// Adds the maximized flag to the current state, leaving the other state flags as they were.
void TfrmMain::runFullScreen() { setWindowState(windowState() | Qt::WindowMaximized); }

void TfrmMain::activateLanguage(const QString& name) {
    if (m_translator)
        m_translator->SetLanguage(name);
}

// Without a theme manager the name is ignored. The radio item at ThemeIndex is checked, since
// BuildThemeMenu added one item per ThemesList entry in that order; an index out of range leaves
// the checks alone.
void TfrmMain::activateTheme(const QString& name) {
    TVelmorThemesMan* man = VelmorThemesMan::ThemesMan();
    if (!man)
        return;
    man->SetThemeName(name);
    const QList<QAction*> items = m_menus.value(QStringLiteral("mniTheme"))->actions();
    if (man->ThemeIndex() >= 0 && man->ThemeIndex() < items.size())
        items[man->ThemeIndex()]->setChecked(true);
}

// Uses the holder directly, with no shutdown check.
void TfrmMain::loadCashDrawerSettings(const TVelmorMemIniFile& ini) { m_devices->POSCashDrawer().LoadSettings(ini); }

void TfrmMain::loadBillPrinterSettings(const TVelmorMemIniFile& ini) {
    POSUtils::LoadBillPrinterSettings(ini, &m_devices->POSPrinter());
}

// Always has a value: the three toggles are made in the constructor.
std::optional<Services::ToolbarChecks> TfrmMain::toolbarChecks() const {
    return Services::ToolbarChecks{m_actions.value(QStringLiteral("actToolbarStandard"))->isChecked(),
                                   m_actions.value(QStringLiteral("actToolbarHeader"))->isChecked(),
                                   m_actions.value(QStringLiteral("actToolbarStatus"))->isChecked()};
}

// With no translator or no language chosen, nullopt is returned, so there is no language to save.
std::optional<QString> TfrmMain::activeLanguage() const {
    if (!m_translator || m_translator->LanguageName().isEmpty())
        return std::nullopt;
    return m_translator->LanguageName();
}

std::optional<QString> TfrmMain::themeName() const {
    // No theme loaded (no theme files this run): the configured name is kept for the next start.
    const TVelmorThemesMan* man = VelmorThemesMan::ThemesMan();
    if (!man || man->ThemeName().isEmpty())
        return std::nullopt;
    return man->ThemeName();
}

// Skipped after shutDown, because the devices have been freed by then.
void TfrmMain::saveCashDrawerSettings(TVelmorMemIniFile& ini) {
    if (m_devices && !m_shutDownDone)
        m_devices->POSCashDrawer().SaveSettings(ini);
}
