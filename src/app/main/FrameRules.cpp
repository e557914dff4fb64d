/*
 * Computes the main window's item states from one set of inputs. Compute writes flavour and
 * setting rules with show, and log-on, flag and rights rules with grant or set. Each write inserts
 * into a hash and replaces any earlier entry for that name, so the rights part, which runs second,
 * decides every item both parts name. OverflowSteps turns the Log Off button's overshoot past the
 * window edge into a step count, and OverflowAt maps that count to the toolbar buttons that stay
 * shown.
 */
#include "app/main/FrameRules.h"

#include <cmath>

namespace MainFrame {

FrameState Compute(const FrameInputs& in) {
    FrameState s;
    const auto& r = in.rights;
    const int f = in.flavour;

    // --- The settings and the flavour.
    const bool quotes = f == 1 || f == 3;
    // Overwritten below by the rights rule, so in flavour 1 the quote commands still need rights 9
    // and 10.
    s.show(QStringLiteral("actNewQuote"), quotes);
    s.show(QStringLiteral("actQuotes"), quotes);
    s.show(QStringLiteral("actViewTablesPlan"), (f == 0 || f == 2) && in.useTables);
    s.show(QStringLiteral("actClients"), true);
    s.show(QStringLiteral("actGiftCards"), in.useGiftCards);
    s.show(QStringLiteral("actShifts"), true);

    // --- Log-on, flags and rights.
    const bool admin = in.isAdmin;
    // Configuration needs a log-on; admin alone is not enough while nobody is logged in.
    const bool configuration = in.loggedIn && (admin || r[0] || r[15]);
    s.grant(QStringLiteral("mnuConfiguration"), configuration);
    s.grant(QStringLiteral("mniToolbars"), configuration);
    s.grant(QStringLiteral("mniLanguage"), configuration);
    // Visible and enabled differ here. An admin with the inventory module off has the menu hidden
    // but not refused.
    s.set(QStringLiteral("mnuInventory"), (admin || in.isInvClerk) && in.useInventoryModule, admin || in.isInvClerk);
    s.set(QStringLiteral("mnuPurchasing"), (admin || in.isPurchMan) && in.useInventoryModule, admin || in.isPurchMan);
    s.grant(QStringLiteral("mnuAccounting"), r[38]);
    // The hotel commands: in the hotel lines, each by its right (front desk 20, cleaning 21, set-up 22).
    // Elsewhere the menu stays hidden and the commands, which have no shortcuts, are refused too.
    const bool hotelLine = f == 2 || f == 5;
    // An admin gets all three hotel groups regardless of rights 20 to 22.
    const bool frontDesk = admin || r[20], cleaning = admin || r[21], hotelSetup = admin || r[22];
    for (const char* name :
         {"actStayResList", "actStays", "actRoomCalendar", "btnStayResList", "btnStays", "btnRoomCalendar"})
        s.grant(QString::fromLatin1(name), hotelLine && frontDesk);
    s.grant(QStringLiteral("actRoomCleaning"), hotelLine && cleaning);
    for (const char* name : {"actRooms", "actRoomTypes", "actRoomDiscounts", "actCalcRoomCharges"})
        s.grant(QString::fromLatin1(name), hotelLine && hotelSetup);
    s.grant(QStringLiteral("mnuHotel"), hotelLine && (frontDesk || cleaning || hotelSetup));
    s.grant(QStringLiteral("actNewOrder"), r[11]);
    s.grant(QStringLiteral("actOrders"), r[12]);
    // Quotes exist in the lines whose role editor offers rights 9 and 10 (0, 1 and 3). A hotel line's
    // default rights carry them too, yet showing them there would open another line's window.
    const bool quoteLine = f == 0 || f == 1 || f == 3;
    // In flavour 2 with right 9, the command is hidden but stays enabled, because enabled follows
    // the right alone.
    s.set(QStringLiteral("actNewQuote"), quoteLine && r[9], r[9]);
    s.set(QStringLiteral("actQuotes"), quoteLine && r[10], r[10]);
    s.grant(QStringLiteral("actClients"), r[23]);
    // The kitchen bar appears only in flavour 0 with its button setting on; the right alone
    // decides whether it may run.
    s.set(QStringLiteral("actKitchenBar"), f == 0 && in.showKitchenBarButton && r[37], r[37]);
    s.grant(QStringLiteral("actShifts"), r[24]);
    const bool tables = (f == 0 || f == 2) && in.useTables;
    // Both tables commands are enabled for any admin even where tables are off; only their
    // visibility depends on the flavour and setting.
    s.set(QStringLiteral("actTables"), tables && admin, admin);
    s.set(QStringLiteral("actTablesPlan"), tables && admin, admin);
    s.set(QStringLiteral("actTransferOrder"), tables && r[6], r[6]);
    s.set(QStringLiteral("actDivideOrder"), f == 0 && r[5], r[5]);
    s.grant(QStringLiteral("actSplitOrder"), r[4]);
    s.show(QStringLiteral("actPrintNotifications"), f == 0 || f == 2 || f == 5);
    const bool orders = r[11] || r[12];
    s.grant(QStringLiteral("actPrintBill"), orders);
    s.grant(QStringLiteral("actCloseOrder"), orders);
    s.grant(QStringLiteral("actGiftCards"), orders);
    const bool till = admin || in.isCashier;
    for (const char* name :
         {"actEnterBeginCash", "actReconcileCashDrawer", "mniEndOfDay", "mniEndOfDaySeparator", "btnEndOfDay"})
        s.grant(QString::fromLatin1(name), till);
    s.grant(QStringLiteral("actReports"), admin || r[2]);
    s.grant(QStringLiteral("actNotes"), r[25]);
    s.grant(QStringLiteral("actTasks"), r[26]);
    // Needs both the admin flag and right 30, unlike the admin-or-right rules around it.
    s.grant(QStringLiteral("actEmailSender"), admin && r[30]);
    s.grant(QStringLiteral("actStoreSync"), admin);
    s.grant(QStringLiteral("actWorkers"), admin || r[0]);
    s.grant(QStringLiteral("actMenuItems"), admin || r[15]);
    for (const char* name :
         {"actSecRoles", "actPaymentMethods", "actBillConfig", "actPropSettings", "actPreferences",
          "actMenuItemCategories", "actNotifPrinters", "actMenuItemModifiers", "actDiscounts", "actPriceLevels",
          "actOrderTypes", "actOrderTags", "actClientTypes", "actClientActivities", "actTemplates", "actSalesLocations",
          "actStockLocations", "actChooseLocations", "actWorkstations"})
        s.grant(QString::fromLatin1(name), admin);
    // An admin sees these menus even when the main menu is set to hidden; nobody sees them while
    // logged off.
    const bool menus = in.loggedIn && (admin || !in.hideMainMenu);
    s.show(QStringLiteral("mnuAction"), menus);
    s.show(QStringLiteral("mnuView"), menus);
    s.show(QStringLiteral("mnuHelp"), menus);
    s.show(QStringLiteral("actAbout"), menus);
    return s;
}

int OverflowSteps(int logOffLeft, int windowWidth, int buttonWidth) {
    // A zero or negative width gives 0 steps, which keeps all four buttons.
    if (buttonWidth <= 0)
        return 0;
    // An overshoot of 100 with 80-wide buttons gives 1.25 + 0.5 = 1.75, so 2 steps. An overshoot
    // of 160 gives exactly 2.5, which rounds to 2. Log Off lying inside the window gives a value
    // of 0 or less.
    const double k = double(logOffLeft - windowWidth) / double(buttonWidth) + 0.5;
    return static_cast<int>(std::nearbyint(k)); // the default rounding mode: halves to even
}

// Each further step hides one more button: at 1 only Email Sender goes, at 2 Shifts follows, and
// from 4 on all four are hidden.
Overflow OverflowAt(int k) { return {k <= 0, k <= 1, k <= 2, k <= 3}; }

} // namespace MainFrame
