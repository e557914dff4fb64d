#pragma once
// What the main window's commands do, apart from the window: the page commands through the page
// registry, the order-flow commands (new order or quote, the order and quote lists, Close Order and
// what follows it, transfer, split, divide, the two tables-plan commands, Log Off) and the commands
// that run another subsystem's operation and refresh the order list afterwards. Windows of other
// subsystems are reached by registry id (widgets/page/PageRegistry.h): an id nobody registered yet
// shows the shared placeholder page, so every command does something and nothing harmful.

#include <QString>

class QWidget;

namespace MainParts {

// Registry ids of the commands' windows and operations (besides the ids of plain pages, which are the
// action names without "act": "Workers", "PayMethods", ...).
namespace CommandIds {
inline constexpr char Orders[] = "Orders"; // page, Services::IOrderListPage
inline constexpr char TablesPlan[] = "TablesPlan"; // page, Services::ITablesPlanPage
inline constexpr char VendorDocs[] = "VendorDocs"; // page, Services::IVendorDocsPage
inline constexpr char KitchenBar[] = "KitchenBar"; // page, Services::IKitchenBarPage
inline constexpr char Stays[] = "Stays"; // page, shown only once made
inline constexpr char Clients[] = "Clients"; // browse mode
inline constexpr char GiftCards[] = "GiftCards"; // browse mode
inline constexpr char TransferOrder[] = "TransferOrder"; // the order screen's transfer
inline constexpr char SplitOrder[] = "SplitOrder"; // arg: order id
inline constexpr char RefundOrder[] = "RefundOrder"; // arg: the closed order's id; the caller shows the order page
inline constexpr char DivideOrder[] = "DivideOrder"; // arg: order id; modal
inline constexpr char Preferences[] = "Preferences";
inline constexpr char EnterBeginCash[] = "EnterBeginCash";
inline constexpr char ReconcileCashDrawer[] = "ReconcileCashDrawer"; // result: done
inline constexpr char EndOfDay[] = "EndOfDay"; // result: done
inline constexpr char EndOfDayToolbar[] = "EndOfDayToolbar";
inline constexpr char SQLConsole[] = "SQLConsole";
} // namespace CommandIds

// What the commands need of the main window.
class IMainHost {
public:
    virtual ~IMainHost() = default;
    // The log-on dialog, then the rights of the new worker; false when it was cancelled.
    virtual bool LogOn(bool relogin) = 0;
    // Ends the program (the main window closes).
    virtual void EndProgram() = 0;
    virtual void RefreshUI() = 0;
    virtual bool LogOffButtonHasFocus() const = 0;
    // Shows the order screen as the current page (nothing when there is none).
    virtual void ShowOrderScreen() = 0;
    // The order screen's "Choose a table" handler and its table-change handler.
    virtual void ChooseTable() = 0;
    virtual void TablesChange() = 0;
};

class TMainCommands {
public:
    explicit TMainCommands(IMainHost& host) : m_host(host) {}

    // ---- Order flow
    void NewOrder();
    void NewQuote();
    // 1 orders (caption 170 "Orders"), 0 quotes (906 "Quotes").
    void ShowOrdersPage(int kind);
    void CloseOrder();
    void TransferOrder();
    void SplitOrder();
    void DivideOrder();
    void ArrangeTablesPlan(); // Configuration > Tables Plan...
    void ChooseTablesPlan(); // View > Tables Plan... and its button
    void LogOff();
    void ClearLogOffToggle() { m_logOffToggle = false; }
    bool LogOffToggle() const { return m_logOffToggle; }

    // ---- Other commands
    // 0 purchase orders, 1 receiving vouchers, 2 return vouchers.
    void ShowVendorDocsPage(int type);
    void Clients();
    void GiftCards();
    void Preferences();
    void EnterBeginCash();
    void ReconcileCashDrawer();
    void EndOfDay();
    void EndOfDayToolbar();
    void Stays();
    // Help > Backup: the archive, then its folder.
    void Backup();

    // A command or page of the registry by id; caption and text id name its placeholder.
    bool Run(const QString& id, const QString& caption, int textId, int arg = 0);

    // Rebuilds the order list when it exists and is the page shown.
    static void RefreshOrdersIfVisible();
    // The order list page when it is made and visible (else nullptr), for the renumbering's question.
    static QWidget* VisibleOrderList();

private:
    IMainHost& m_host;
    bool m_logOffToggle = false;
};

} // namespace MainParts
