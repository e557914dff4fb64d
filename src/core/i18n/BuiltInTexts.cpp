/*
 * Maps fixed text numbers to built-in English texts for the main window and the application core.
 * A constant array of number and text pairs is copied into a hash on the first call, and
 * BuiltInText looks a number up there. An unknown number gives an empty QString, with no fallback
 * text.
 */
#include "core/i18n/BuiltInTexts.h"

#include <QHash>

namespace agTranslator {

namespace {

struct BuiltIn {
    // The number callers ask for; the numbers have gaps and need not be in order.
    int id;
    // Text 630 holds a non-ASCII dash, which is why the texts are decoded as UTF-8 rather than
    // Latin-1.
    const char* text; // UTF-8
};

// Main window menus and commands, and texts of the application core asked for by number.
const BuiltIn kTexts[] = {
    {1, "Action"},
    {2, "Configuration"},
    {3, "View"},
    {4, "Help"},
    {5, "New Order"},
    {6, "Print Bill"},
    {9, "Exit"},
    {10, "Preferences..."},
    {11, "Property Settings..."},
    {12, "Workers..."},
    {13, "Menu Items..."},
    {14, "Tables..."},
    {15, "Bill Configuration..."},
    {16, "Payment Methods..."},
    {17, "Reports..."},
    {18, "Orders..."},
    {19, "Contents"},
    {20, "Feedback"},
    {24, "About..."},
    {58, "More >>"},
    {59, "More <<"},
    {60, "Path to database:"},
    {61, "Password is incorrect!"},
    {71, "SubTotal"},
    {73, "Close Order"},
    {78, "&Add to Order"},
    {79, "Are you sure you want to delete this order?"},
    {131, "Code"},
    {147, "Welcome"},
    {170, "Orders"},
    {178, "UserName is incorrect!"},
    {180, "Error when trying to connect to DB:"},
    {185, "Menu Item Categories..."},
    {217, "Discount"},
    {218, "Split Order"},
    {221, "Transfer Order"},
    {222, "Print Notifications"},
    {223, "Divide Order"},
    {226, "new"},
    {243, "Discounts..."},
    {269, "Clients..."},
    {270, "Toolbars"},
    {271, "Standard"},
    {272, "Header"},
    {273, "Log Off"},
    {294, "Specified period in Between condition is invalid"},
    {342, "Enter Begin Cash"},
    {343, "Reconcile Cash Drawer"},
    {344, "End of Day"},
    {345, "Kitchen/Bar..."},
    {346, "Shifts..."},
    {347, "Language..."},
    {348, "Theme.."},
    {349, "Theme Editor"},
    {351, "Menu Item Modifiers..."},
    {352, "Tables Plan..."},
    {353, "Notification Printers..."},
    {391, "Price"},
    {393, "Search for order:"},
    {413, "Choose Discount"},
    {472, "Done!"},
    {479, "Reconciliation has been canceled."},
    {521, "Configuration file is corrupted."},
    {566, "Inventory"},
    {586, "Purchasing"},
    {587, "Purchase Orders..."},
    {588, "Receive Vouchers..."},
    {589, "Return Vouchers..."},
    {590, "Vendors..."},
    {591, "Physical Inventory..."},
    {592, "Inventory Categories..."},
    {622, "Email Sender..."},
    {630, "Please define email parameters in menu Configuration – Preferences – Email"},
    {650, "Purchase Orders"},
    {659, "Item with this serial number not found."},
    {690, "Error message occurred while upgrading your DB"},
    {692, "Would you like to clock out?"},
    {693, "Would you like to enter begin cash drawer?"},
    {694, "You did not yet clock in, would you like to clock in?"},
    {727, "all"},
    {728, "orders"},
    {729, "from today"},
    {730, "from the last 2 days"},
    {731, "from the current week"},
    {733, "covering all dates"},
    {735, "Translate into your language..."},
    {743, "Version"},
    {800, "Cannot add item to order because on hand quantity of item is zero"},
    {821, "Reservations..."},
    {822, "Stays..."},
    {823, "Hotel"},
    {824, "Rooms..."},
    {825, "Room Types..."},
    {826, "Rooms Calendar"},
    {827, "Calculate Daily Room Charges"},
    {828, "Inventory Units..."},
    {829, "Security Roles..."},
    {830, "Order Types..."},
    {831, "Client Types..."},
    {833, "Choose..."},
    {871, "Confirmation"},
    {883, "Item with this expiration date not found."},
    {894, "quotes"},
    {899, "You cannot recover deleted orders later."},
    {903, "Templates..."},
    {906, "Quotes"},
    {907, "Quote Number"},
    {920, "Print Bill confirmation"},
    {921, "Do you want to print bill?"},
    {927, "Surcharge"},
    {945, "Are you sure you want to delete this quote?"},
    {951, "Order type is not defined."},
    {952, "Tickets in current series are finished. Please enter new series."},
    {1511, "Room Cleaning..."},
    {2032, "New Quote"},
    {2033, "Quotes..."},
    {2034, "Discussion Forums - Users Helping Users"},
    {2035, "Like this product on Facebook"},
};

const QHash<int, const char*>& table() {
    // Built once, on first use, in a function-local static; the pointers refer to string literals,
    // which live as long as the program, so the hash only stores addresses. Were a number listed
    // twice, insert would keep the later text.
    static const QHash<int, const char*> t = [] {
        QHash<int, const char*> h;
        for (const BuiltIn& b : kTexts)
            h.insert(b.id, b.text);
        return h;
    }();
    return t;
}

} // namespace

QString BuiltInText(int id) {
    // The nullptr default tells a missing number from a listed one; each call decodes the text
    // again, so nothing is cached as a QString.
    const char* text = table().value(id, nullptr);
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace agTranslator
