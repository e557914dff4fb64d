/*
 * Builds the fixed tables behind the preferences window. There is a list of pages and one row
 * description (PrefControl) per control, naming the holder that keeps its value and the key within
 * it. Converters turn stored values into shown ones and back, and a rank decides the order in
 * which OK applies the rows. Each table entry is a row maker followed by chainable modifiers that
 * copy the row and change one field. Pages, Controls, FindControl and ApplyOrder build their
 * tables once, on first use, in function statics, and hand out pointers into the Controls vector,
 * which is never changed after it is built.
 */
#include "app/preferences/PrefControls.h"

#include "core/money/Money.h"
#include "core/money/TurnoverDiscount.h"
#include "core/prefs/PrefKeys.h"
#include "core/text/Tr.h"

#include <QHash>
#include <QLocale>
#include <algorithm>

namespace PrefsWindow {

// ---- Row modifiers

PrefControl PrefControl::Indented(int level) const {
    // Each modifier works on a copy and returns it, leaving the row it was called on unchanged, so
    // calls chain: edt(...).Under(...).Indented() yields one row carrying both the label and the
    // indent.
    PrefControl c = *this;
    c.indent = level;
    return c;
}
// Sets sameLine. In this table such a row follows the row it shares a line with, e.g. Height after
// Width on the Items page.
PrefControl PrefControl::Beside() const {
    PrefControl c = *this;
    c.sameLine = true;
    return c;
}
// Under and After set the same label field and differ only in where it goes: Under puts it above
// the control, After to its left. When both appear in one chain, the later one wins.
PrefControl PrefControl::Under(int textId, const QString& english) const {
    PrefControl c = *this;
    c.label = {textId, english};
    c.labelAt = LabelAt::Above;
    return c;
}
PrefControl PrefControl::After(int textId, const QString& english) const {
    PrefControl c = *this;
    c.label = {textId, english};
    c.labelAt = LabelAt::Left;
    return c;
}
// Replaces both limits together; SpinBox sets the same two fields when the row is made.
PrefControl PrefControl::Bounds(int lo, int hi) const {
    PrefControl c = *this;
    c.min = lo;
    c.max = hi;
    return c;
}
// Replaces the whole item list; choiceText and the caller-ID command list use it.
PrefControl PrefControl::Items(std::vector<ListItem> list) const {
    PrefControl c = *this;
    c.items = std::move(list);
    return c;
}
// Replaces the row's flavour set rather than narrowing it.
PrefControl PrefControl::OnlyIn(Flavours f) const {
    PrefControl c = *this;
    c.flavours = f;
    return c;
}
// A hidden row fails VisibleIn in every flavour, whatever its flavour set. ApplyOrder does not
// check this flag, so hidden rows are still ranked.
PrefControl PrefControl::Hidden() const {
    PrefControl c = *this;
    c.hidden = true;
    return c;
}
PrefControl PrefControl::DigitsOnly() const {
    PrefControl c = *this;
    c.digitsOnly = true;
    return c;
}
// Stores the name of the group row, e.g. "grpFTPSettings"; that group is itself a GroupBox row of
// the same name.
PrefControl PrefControl::InGroup(const QString& groupName) const {
    PrefControl c = *this;
    c.group = groupName;
    return c;
}
// Fill turns a stored value into what the control shows, and Convert turns the shown value back
// for storing, as the converter pairs below show.
PrefControl PrefControl::WithFill(FillFn f) const {
    PrefControl c = *this;
    c.fill = f;
    return c;
}
PrefControl PrefControl::WithConvert(ConvertFn f) const {
    PrefControl c = *this;
    c.convert = f;
    return c;
}

// ---- Row makers

PrefControl CheckBox(int page, const QString& name, int textId, const QString& english, Holder holder,
                     const QString& key) {
    // A check box carries a caption (text id plus English text), a holder and a key, so ApplyOrder
    // takes it in whenever the holder is not None and the key is not empty.
    PrefControl c;
    c.name = name;
    c.kind = CtlKind::Check;
    c.page = page;
    c.caption = {textId, english};
    c.holder = holder;
    c.key = key;
    return c;
}

// Edit rows get no caption; their text comes from Under or After. PasswordBox, SpinBox and
// DropDown start from this row and change only the kind and their own fields.
PrefControl EditBox(int page, const QString& name, Holder holder, const QString& key) {
    PrefControl c;
    c.name = name;
    c.kind = CtlKind::Edit;
    c.page = page;
    c.holder = holder;
    c.key = key;
    return c;
}

// Same name, holder and key as an edit row; only the kind differs.
PrefControl PasswordBox(int page, const QString& name, Holder holder, const QString& key) {
    PrefControl c = EditBox(page, name, holder, key);
    c.kind = CtlKind::Password;
    return c;
}

// Sets the bounds directly; Bounds can still change them later in a chain.
PrefControl SpinBox(int page, const QString& name, Holder holder, const QString& key, int lo, int hi) {
    PrefControl c = EditBox(page, name, holder, key);
    c.kind = CtlKind::Spin;
    c.min = lo;
    c.max = hi;
    return c;
}

// Each item may carry its own flavour set, which ItemsIn filters by.
PrefControl DropDown(int page, const QString& name, Holder holder, const QString& key, std::vector<ListItem> items) {
    PrefControl c = EditBox(page, name, holder, key);
    c.kind = CtlKind::List;
    c.items = std::move(items);
    return c;
}

// Sets no holder or key, so a button takes no part in ApplyOrder. TextLabel, GroupBox and
// CaptionPanel are this same row with another kind.
PrefControl Button(int page, const QString& name, int textId, const QString& english) {
    PrefControl c;
    c.name = name;
    c.kind = CtlKind::Button;
    c.page = page;
    c.caption = {textId, english};
    return c;
}

PrefControl TextLabel(int page, const QString& name, int textId, const QString& english) {
    PrefControl c = Button(page, name, textId, english);
    c.kind = CtlKind::Label;
    return c;
}

PrefControl GroupBox(int page, const QString& name, int textId, const QString& english) {
    PrefControl c = Button(page, name, textId, english);
    c.kind = CtlKind::Group;
    return c;
}

PrefControl CaptionPanel(int page, const QString& name, int textId, const QString& english) {
    PrefControl c = Button(page, name, textId, english);
    c.kind = CtlKind::Panel;
    return c;
}

// ---- Converters

namespace {

// The locale gives its decimal point as text; anything other than exactly one character falls back
// to '.'.
QChar systemDecimalPoint() {
    const QString sep = QLocale().decimalPoint();
    return sep.size() == 1 ? sep[0] : QLatin1Char('.');
}

} // namespace

// Writes up to 15 significant digits in the shorter of fixed or exponent form, then swaps in the
// locale's decimal point. A stored 0.25 shows as "0.25", or "0,25" where the decimal point is a
// comma; 1e20 shows as "1e+20".
QVariant PlainNumberText(const QVariant& stored) {
    QString text = QString::number(stored.toDouble(), 'g', 15);
    text.replace(QLatin1Char('.'), systemDecimalPoint());
    return text;
}

// Formatting is left to POSUtils::FormatAmount.
QVariant AmountText(const QVariant& stored) { return POSUtils::FormatAmount(stored.toDouble()); }

// A stored value that does not convert to an integer shows as "0".
QVariant IntegerText(const QVariant& stored) { return QString::number(stored.toInt()); }

QVariant StrictFloat(const QVariant& shown) { return POSUtils::TextToFloat(shown.toString()); }

QVariant TolerantAmount(const QVariant& shown) { return POSUtils::ParseAmount(shown.toString()); }

// The text is trimmed before parsing, so " 42 " gives 42, but the error message quotes the text as
// typed. "4.2" or an empty text raises EConvertError.
QVariant StrictInteger(const QVariant& shown) {
    const QString text = shown.toString();
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw POSUtils::EConvertError(Tr(5161, "'%1' is not a valid integer value").arg(text));
    return value;
}

// Leading and trailing white space is dropped; inner spaces stay.
QVariant Trimmed(const QVariant& shown) { return shown.toString().trimmed(); }

// Each tier becomes two cells, threshold then discount, both through PlainNumberText. Two empty
// cells are added at the end, and TurnoverTiersText skips them when the cells come back. For
// example, two tiers give six cells.
QVariant TurnoverCells(const QVariant& stored) {
    TTurnoverDiscount tiers;
    tiers.LoadFromText(stored.toString());
    QStringList cells;
    for (int i = 0; i < tiers.Count(); ++i)
        cells << PlainNumberText(tiers.GetThreshold(i)).toString()
              << PlainNumberText(tiers.GetDiscountAt(i)).toString();
    cells << QString() << QString();
    return cells;
}

// Cells are read in pairs; with an odd count the last cell has no partner and is dropped.
QVariant TurnoverTiersText(const QVariant& shown) {
    // Rows with an empty cell are skipped; a discount that is no number raises.
    const QStringList cells = shown.toStringList();
    TTurnoverDiscount tiers;
    for (qsizetype i = 0; i + 1 < cells.size(); i += 2)
        if (!cells[i].isEmpty() && !cells[i + 1].isEmpty())
            tiers.AddText(cells[i], cells[i + 1]);
    return tiers.SaveToText();
}

// Only the exact lower-case text "modem" maps to item 0. Any other stored text, an empty one
// included, selects item 1, and saving item 1 writes "whozzcalling".
QVariant CallerIDDeviceIndex(const QVariant& stored) { return stored.toString() == QLatin1String("modem") ? 0 : 1; }

// Any index other than 0 writes "whozzcalling".
QVariant CallerIDDeviceText(const QVariant& shown) {
    return shown.toInt() == 0 ? QStringLiteral("modem") : QStringLiteral("whozzcalling");
}

// ---- Pages

namespace {

// Page numbers are positions in the list buildPages returns, and the parent indexes there are
// these values, so the enum and that list must keep the same order.
enum Page {
    pGeneral,
    pOrder,
    pOrderButtons,
    pOrderDetails,
    pItemButtons,
    pOrders,
    pClients,
    pTakePayment,
    pFonts,
    pShifts,
    pEndOfDay,
    pItems,
    pAdvanced,
    pInventory,
    pEmail,
    pHardware,
    pBarcodeReader,
    pMSR,
    pCallerID,
    pCreditCards,
    pReports,
    pItemCustomFields,
    pGiftCards,
    pLoyaltyPrograms,
    pAccounting,
    pHotel,
};

std::vector<PrefPage> buildPages() {
    // A parent of -1 marks a top-level page; the others name their parent by its position in this
    // list, where 1 is shtOrder and 15 is shtHardware.
    auto page = [](const char* name, int textId, const char* english, int parent = -1) {
        return PrefPage{QString::fromLatin1(name), {textId, QString::fromLatin1(english)}, parent};
    };
    return {
        page("shtGeneral", 205, "General"),
        page("shtOrder", 64, "Order"),
        page("shtOrderButtons", 715, "Order Buttons", 1),
        page("shtOrderDetails", 711, "Order Details", 1),
        page("shtItemButtons", 298, "Item Buttons", 1),
        page("shtOrders", 122, "Orders"),
        page("shtClients", 256, "Clients"),
        page("shtTakePayment", 132, "Take Payment"),
        page("shtFonts", 295, "Fonts"),
        page("shtShifts", 296, "Shifts"),
        page("shtEndOfDay", 340, "End of Day"),
        page("shtItems", 50, "Menu Items"),
        page("shtAdvanced", 297, "Advanced"),
        page("shtInventory", 566, "Inventory"),
        page("shtEmail", 666, "Email"),
        page("shtHardware", 673, "Hardware"),
        page("shtBarcodeReader", 674, "Barcode Reader", 15),
        page("shtMSR", 675, "MSR", 15),
        page("shtCallerID", 876, "Caller ID", 15),
        page("shtCreditCards", 766, "Credit Cards"),
        page("shtReports", 25, "Reports"),
        page("shtItemCustomFields", 909, "Items Custom Fields"),
        page("shtGiftCards", 0, "Gift Cards"),
        page("shtLoyaltyPrograms", 0, "Loyalty Programs"),
        page("shtAccounting", 0, "Accounting"),
        page("shtHotel", 0, "Hotel"),
    };
}

// Read as UTF-8 because some texts hold non-ASCII characters, such as the en dash on the Hardware
// page.
QString L(const char* s) { return QString::fromUtf8(s); }

// A list item with text id 0 and every flavour unless others are given.
ListItem item(const char* text, int textId = 0, Flavours flavours = kAllFlavours) {
    return {{textId, L(text)}, flavours};
}

// One-letter holder aliases keep the table rows short.
constexpr Holder P = Holder::Prefs;
constexpr Holder S = Holder::Settings;
constexpr Holder F = Holder::FtpServer;

// A check box whose key is named as the control without its "chk" prefix.
PrefControl chk(int page, const char* name, int textId, const char* english, Holder holder) {
    // mid(3) drops the first three characters whatever they are, e.g. "chkUseTouchScreen" gets the
    // key "UseTouchScreen".
    const QString n = L(name);
    return CheckBox(page, n, textId, L(english), holder, n.mid(3));
}
// Same key rule as chk, for edit rows, which have no caption.
PrefControl edt(int page, const char* name, Holder holder) {
    const QString n = L(name);
    return EditBox(page, n, holder, n.mid(3));
}

// Rows of each page are appended in the order listed here, and ControlsOfPage returns them in that
// same order.
void addGeneral(std::vector<PrefControl>& t) {
    const int p = pGeneral;
    t.push_back(chk(p, "chkUseTouchScreen", 187, "Use Touch Screen", S));
    t.push_back(chk(p, "chkUseTouchPanel", 0, "Use Touch Panel", S).Indented());
    // The autostart entry has no key of the configuration; the box waits for its platform part.
    t.push_back(CheckBox(p, L("chbAutostart"), 87, L("Autostart program with Windows"), Holder::None, QString()));
    t.push_back(chk(p, "chkShowPropertyName", 207, "Show Property Name in title of main window", S));
    t.push_back(chk(p, "chkShowPropertyLogo", 208, "Show Property Logo in tool bar of main window", S));
    t.push_back(chk(p, "chkShowMoreForNonAdmins", 0, "Show More button on Login for non admin workers", S));
    t.push_back(chk(p, "chkHideMainMenu", 236, "Hide main menu for non admin workers", S));
    t.push_back(chk(p, "chkUseIndividualTips", 279, "Use individual tips from workers list", S));
    t.push_back(chk(p, "chkApplyWaitressTipsRate", 809, "Apply waitress's individual tips rate", S).Indented());
    // OnlyFlavours({0}) limits a row to flavour 0, which addOrder and addShifts name restaurant.
    t.push_back(chk(p, "chkShowKitchenBarButton", 283, "Show Kitchen/Bar button", S).OnlyIn(OnlyFlavours({0})));
    t.push_back(chk(p, "chkUseTables", 333, "Use tables", P).OnlyIn(OnlyFlavours({0})));
    t.push_back(chk(p, "chkUseWebServer", 0, "Use Web Server", P));
    t.push_back(chk(p, "chkUseAPIServer", 0, "Use API Server", P));
    t.push_back(chk(p, "chkShowHelpButtons", 868, "Show Help buttons", P));
    t.push_back(
        chk(p, "chkAllowCheckoutWithDueBalance", 0, "Allow Check Out with Due Balance", P).OnlyIn(OnlyFlavours({2})));
    t.push_back(chk(p, "chkAllowChargingToRoom", 0, "Allow Charging to Room", P).OnlyIn(OnlyFlavours({2})));
    t.push_back(chk(p, "chkUseWorkerLogging", 0, "Use Worker Activity Logging", P));
    // No holder and no key, so this button takes no part in ApplyOrder.
    t.push_back(Button(p, L("btnChooseEvents"), 0, L("Choose Events...")).Indented());
    t.push_back(chk(p, "chkAutoCalcTaxesOnPurchases", 0, "Automatically calculate taxes on purchases", P));
    t.push_back(chk(p, "chkUseTickets", 0, "Use Tickets", P));
}

// Rows and items built with restaurant are visible only in flavour 0.
void addOrder(std::vector<PrefControl>& t) {
    const int p = pOrder;
    const Flavours restaurant = OnlyFlavours({0});
    // Kept in PropSettings under "Takepayment"; rankOf puts it in step 2 at place 8.
    t.push_back(CheckBox(p, L("cbxShowTakepayment"), 92, L("Show Take Payment Window"), Holder::PropSettings,
                         L("Takepayment")));
    t.push_back(chk(p, "chkCloseOrderAfterPrint", 485, "Make Close Order after Print Bill", S));
    t.push_back(chk(p, "chkLogOffAfterCloseOrder", 275, "Make Log Off after Close Order", S));
    t.push_back(chk(p, "chkLogOffAfterPrintNotifs", 875, "Make Log Off after Print Notifications", S));
    t.push_back(chk(p, "chkPrintBillBeforeCloseOrder", 0, "Print Bill before Close Order", S));
    t.push_back(chk(p, "chkPrintBillAfterCloseOrder", 286, "Print Bill after Close Order", S));
    t.push_back(chk(p, "chkPrintInvoiceAfterCloseOrder", 0, "Print Invoice after Close Order", S));
    t.push_back(
        chk(p, "chkPrintNotifsAfterPrintBill", 0, "Print Notifications after Print Bill", S).OnlyIn(restaurant));
    t.push_back(
        chk(p, "chkPrintNotifsBeforeCloseOrder", 0, "Print Notifications before Close Order", S).OnlyIn(restaurant));
    t.push_back(chk(p, "chkPrintBillsForCashOrders", 0, "Print bills only for orders paid by cash", P));
    t.push_back(chk(p, "chkAskForPrintBill", 922, "Ask for Print Bill", P));
    // "Tables Plan" is limited to flavour 0, so in other flavours ItemsIn leaves three items.
    t.push_back(DropDown(p, L("cbxWindowAfterCloseOrder"), P, L("WindowAfterCloseOrder"),
                         {item("Order"), item("Orders"), item("Clients"), item("Tables Plan", 366, restaurant)})
                    .Under(0, L("Window to show after Close Order")));
    t.push_back(chk(p, "chkOnlyAdminsCanCloseOrder", 488, "Only admins can Close Order", S));
    t.push_back(chk(p, "chkSortItemsByName", 484, "Sort menu items by name", S));
    t.push_back(chk(p, "chkShowFlaggedOrders", 323, "Show Flagged Orders", P).OnlyIn(restaurant));
    t.push_back(chk(p, "chkGroupSameItems", 0, "Group the same items when adding to order", P));
    t.push_back(chk(p, "chkUseDueDates", 0, "Use Due Dates", P));
    t.push_back(chk(p, "chkKeepOldOrderEDate", 0, "Keep old order closing date on re-opening order", P));
    // Hidden rows stay in the table, and with a holder and key they are still ranked by
    // ApplyOrder.
    t.push_back(DropDown(p, L("cbxOrderNoResetPeriod"), P, L("OrderNoResetPeriod"),
                         {item("year"), item("month"), item("week"), item("day")})
                    .Under(0, L("Reset order number each"))
                    .Hidden());
    t.push_back(chk(p, "chkAutoResetOrderNo", 0, "Automatically reset order number", P).Hidden());
}

// Every row of this page is held in Prefs.
void addOrderButtons(std::vector<PrefControl>& t) {
    const int p = pOrderButtons;
    t.push_back(chk(p, "chkShowNewOrderButton", 0, "Show New Order button", P));
    t.push_back(chk(p, "chkShowOrderTypeButton", 716, "Show Order Type button", P));
    t.push_back(chk(p, "chkShowClientTypeButton", 717, "Show Client Type button", P));
    t.push_back(chk(p, "chkShowItemCodeField", 0, "Show Item Code field", P));
    t.push_back(chk(p, "chkShowDiscountField", 237, "Show Discount field", P));
    t.push_back(chk(p, "chkShowChooseDiscount", 244, "Show Choose Discount button", P).Indented());
    t.push_back(chk(p, "chkCanTypeDiscount", 486, "Can manually type discount", P).Indented());
    t.push_back(chk(p, "chkAllowCurrencyDiscounts", 802, "Allow Currency Discounts", P).Indented());
    t.push_back(chk(p, "chkShowChooseWaitress", 487, "Show Choose Waitress button", P).OnlyIn(OnlyFlavours({0, 1})));
    t.push_back(chk(p, "chkShowTaxFreeButton", 756, "Show Tax Free button", P));
    t.push_back(chk(p, "chkShowPrintBillButton", 764, "Show Print Bill button", P));
    t.push_back(chk(p, "chkShowPrintInvoiceButton", 0, "Show Print Invoice button", P));
    t.push_back(chk(p, "chkShowDocProduced", 0, "Show Document Produced With footer", P).Indented());
    t.push_back(chk(p, "chkAwaysNewOrder", 238, "New Order button always creates new order", P));
}

void addOrderDetails(std::vector<PrefControl>& t) {
    const int p = pOrderDetails;
    t.push_back(chk(p, "chkShowItemsCats", 0, "Show items and categories", P));
    t.push_back(chk(p, "chkShowItemsCatsLeft", 748, "Show items and categories on the left", P).Indented());
    t.push_back(chk(p, "chkShowChooseItemQty", 751, "Show Choose Item Quantity window", P));
    t.push_back(chk(p, "chkClearItemQty", 750, "Clear initial item's quantity", P).Indented());
    t.push_back(chk(p, "chkAskForItemNote", 0, "Ask for Note when adding item to order", P));
    t.push_back(chk(p, "chkDisplayItemNoteInsteadOfName", 0, "Display Item Note instead of Name", P));
    t.push_back(chk(p, "chkShowAltName", 0, "Show Alternative Name", P));
    t.push_back(edt(p, "edtInvoiceCustomSummary", P).Under(0, L("Custom Invoice Summary")));
    t.push_back(chk(p, "chkUseInvoiceTemplate", 0, "Use Invoice Template", P));
    t.push_back(chk(p, "chkAutoPrintInvoice", 0, "Automatically Print Invoice", P).Indented());
    t.push_back(edt(p, "edtOrderNoFormat", P).Under(0, L("Order number format")));
    // Shown through PlainNumberText and read back through TolerantAmount.
    t.push_back(edt(p, "edtTotalRoundAmount", P)
                    .Under(0, L("Total rounding amount"))
                    .Beside()
                    .WithFill(PlainNumberText)
                    .WithConvert(TolerantAmount));
    t.push_back(DropDown(p, L("cbxTotalRoundMethod"), P, L("TotalRoundMethod"), {item("Nearest"), item("Down")})
                    .Under(0, L("Total rounding method")));
    t.push_back(chk(p, "chkAutoSearchItem", 0, "Automatically search for item (not need to press Find)", P));
    t.push_back(chk(p, "chkSearchItemName", 0, "Search in item name when using Item Code field", P));
    t.push_back(chk(p, "chkAutoSelectTable", 0, "Automatically select a table", P));
    t.push_back(chk(p, "chkAutoSelectTag", 0, "Automatically select a tag", P));
    t.push_back(chk(p, "chkAutoSelectOrderType", 0, "Automatically select an order type", P));
    t.push_back(edt(p, "edtItemsInfoTemplate", P).Under(0, L("Items information template")));
}

void addItemButtons(std::vector<PrefControl>& t) {
    const int p = pItemButtons;
    t.push_back(chk(p, "chkShowItemBtnsLeft", 746, "Show item buttons on the left", P));
    t.push_back(chk(p, "chkShowChangePrice", 491, "Show Change Price button", P));
    t.push_back(chk(p, "chkOnlyAdminsCanChangePrice", 492, "Only admins can Change Prices", P).Indented());
    t.push_back(chk(p, "chkCPAllowNegativePrices", 799, "Allow negative prices", P).Indented());
    t.push_back(chk(p, "chkShowChangeQty", 870, "Show Change Qty button", P));
    t.push_back(chk(p, "chkShowRefundItem", 493, "Show Refund Item", P));
    t.push_back(chk(p, "chkOnlyAdminsCanRefundItem", 494, "Only admins can Refund Items", P).Indented());
    t.push_back(chk(p, "chkShowRemoveItem", 495, "Show Remove Item button", P));
    t.push_back(chk(p, "chkOnlyAdminsCanRemoveItem", 496, "Only admins can Remove Items", P).Indented());
    t.push_back(chk(p, "chkRemoveAllItemsOnePress", 0, "Remove all items by one press", P).Indented());
    t.push_back(chk(p, "chkCanRemoveNotifiedItems", 0, "Can remove notified items", P).Indented());
    t.push_back(chk(p, "chkShowRemoveModifier", 464, "Show Remove Modifier button", P));
    t.push_back(chk(p, "chkOnlyAdminsCanRemoveModifier", 565, "Only admins can Remove Modifiers", P).Indented());
    t.push_back(chk(p, "chkShowNoteItem", 489, "Show Note button", P));
    t.push_back(chk(p, "chkOnlyAdminsCanNoteItem", 490, "Only admins can make Notes", P).Indented());
}

// The rows up to ShowRefundOrder, ShowClosedOrders and the three orders-visibility boxes are held
// in Settings; from ShowChitNumber on they are held in Prefs.
void addOrders(std::vector<PrefControl>& t) {
    const int p = pOrders;
    t.push_back(chk(p, "chkShowDeleteOrder", 497, "Show Delete Order button", S));
    t.push_back(chk(p, "chkOnlyAdminsCanDeleteOrder", 241, "Only admins can delete order", S).Indented());
    t.push_back(chk(p, "chkShowRefundOrder", 874, "Show Refund Order button", S));
    t.push_back(chk(p, "chkShowClosedOrders", 233, "Show Closed Orders", S));
    t.push_back(chk(p, "chkWorkerCanSeeOwnOrders", 274, "Worker can see only own orders", S));
    t.push_back(chk(p, "chkAdminsCanSeeAllOrders", 0, "Admins can see all orders", S).Indented());
    t.push_back(chk(p, "chkCashiersCanSeeAllOrders", 0, "Cashiers can see all orders", S).Indented());
    t.push_back(chk(p, "chkShowChitNumber", 498, "Show Chit Number", P));
    t.push_back(chk(p, "chkShowDailyTotals", 0, "Show daily totals in status panel", P));
    t.push_back(chk(p, "chkUseShortNumbers", 0, "Use short numbers", P));
    // A spin row limited to 1..10000, with its label to the left.
    t.push_back(SpinBox(p, L("edtMaxShortNo"), P, L("MaxShortNo"), 1, 10000).After(0, L("Max Short Number")));
}

void addClients(std::vector<PrefControl>& t) {
    const int p = pClients;
    t.push_back(edt(p, "edtClientTypeOrderNoFormat", P).Under(718, L("Format for order numbers for client types")));
    t.push_back(chk(p, "chkUseClientAccounts", 0, "Use Client Accounts", P));
    t.push_back(chk(p, "chkUseAccountLimits", 0, "Use Account Limits", P));
    // DigitsOnly, IntegerText and StrictInteger together: the box shows the stored value as a
    // whole number, and a text that is not one raises when read back.
    t.push_back(edt(p, "edtDefaultCAccountLimit", P)
                    .Under(0, L("Default Client's Account Limit"))
                    .DigitsOnly()
                    .WithFill(IntegerText)
                    .WithConvert(StrictInteger));
    // Five rows, edtClientCField1Name to edtClientCField5Name, with keys ClientCField1Name to
    // ClientCField5Name.
    for (int i = 1; i <= 5; ++i) {
        const QString name = QStringLiteral("edtClientCField%1Name").arg(i);
        t.push_back(EditBox(p, name, P, name.mid(3)).Under(0, QStringLiteral("Custom Field %1 Name").arg(i)));
    }
}

void addTakePayment(std::vector<PrefControl>& t) {
    const int p = pTakePayment;
    t.push_back(chk(p, "chkShowOpenCashDrawer", 292, "Show Open Cash Drawer button", P));
    t.push_back(
        chk(p, "chkOnlyAdminsOpenCashDrawer", 293, "Only admins can see Open Cash Drawer button", P).Indented());
    t.push_back(chk(p, "chkShowMoreButton", 0, "Show More button", P));
    t.push_back(chk(p, "chkAlwaysMultiPayments", 753, "Always accept multiple payments", P));
    t.push_back(chk(p, "chkClearAmountPaid", 0, "Clear initial Amount Paid", P));
    t.push_back(chk(p, "chkClearAmountPaidCash", 0, "Clear only for cash payments", P).Indented());
    t.push_back(chk(p, "chkAutoChooseDefPmntMethod", 797, "Auto-choose default payment method", P));
    t.push_back(chk(p, "chkAutoPutToClientAccount", 0, "Automatically put remaining total due to client's account", P));
    t.push_back(chk(p, "chkRequireClientChoosingForTotal", 0, "Require client choosing if total is greater than:", P));
    // Shown through AmountText and read back through TolerantAmount.
    t.push_back(edt(p, "edtRequireMinTotal", P)
                    .Under(0, L("Order's total"))
                    .Indented()
                    .WithFill(AmountText)
                    .WithConvert(TolerantAmount));
    t.push_back(chk(p, "chkRequireVATID", 0, "Require VAT ID", P).Indented());
    t.push_back(chk(p, "chkRequireClientChoosingForRefunds", 0, "Require client choosing for refund orders", P));
}

void addFonts(std::vector<PrefControl>& t) {
    const int p = pFonts;
    // Ten font targets, each a list item with text id 0.
    std::vector<ListItem> kinds;
    for (const char* text :
         {"Orders window: Normal Open Order", "Orders window: Selected Open Order",
          "Orders window: Normal Closed Order", "Orders window: Selected Closed Order",
          "Order window: Ordered Items list", "Order window: Total Summary", "Order window: Grand Total",
          "Order window: Flagged Items Panel", "Kitchen/Bar window: list of items", "Choose Item window"})
        kinds.push_back(item(text));
    // The fonts and fill colours change at once when chosen (PreferencesModel::SetFont).
    PrefControl fontType = DropDown(p, L("cbxFontType"), Holder::None, QString(), kinds);
    fontType.caption.textId = 501; // the items' text id
    t.push_back(fontType);
    // The buttons have no key; pnlFont below is a caption panel reading "Test".
    t.push_back(Button(p, L("btnFont"), 499, L("Font...")));
    t.push_back(Button(p, L("btnFillColor"), 500, L("Fill Color...")).Beside());
    t.push_back(CaptionPanel(p, L("pnlFont"), 0, L("Test")));
}

// The four clock and shift boxes are held in Settings, which gives them step 4 in rankOf.
void addShifts(std::vector<PrefControl>& t) {
    const int p = pShifts;
    const Flavours restaurant = OnlyFlavours({0});
    t.push_back(chk(p, "chkAutoClockIn", 280, "Automatically Clock In on first order", S));
    t.push_back(chk(p, "chkAutoClockInOnLogon", 281, "Automatically Clock In on log on", S));
    t.push_back(chk(p, "chkAutoClockOutOnLogoff", 282, "Automatically Clock Out on log off", S));
    t.push_back(chk(p, "chkOnlyAdminCanSeeAllShifts", 502, "Only admin can see all shifts", S));
    t.push_back(DropDown(p, L("cbxTillLocation"), P, L("TillLocation"),
                         {item("Workstation's cash drawer"), item("Server's change apron")})
                    .Under(0, L("Till's location"))
                    .OnlyIn(restaurant));
    t.push_back(chk(p, "chkTillStartServer", 0, "Till is always assigned to server who started order", P).Indented());
    // Under gives a check box a label above it, here a heading for the rows that follow.
    t.push_back(
        chk(p, "chkShowListOfOrders", 0, "Show List of Orders", P).Under(0, L("On Z-Out reports:")).OnlyIn(restaurant));
    t.push_back(chk(p, "chkXZOutShowOrderTypesForPayMeth", 0, "Show Order Types", P)
                    .Under(0, L("For each payment method:"))
                    .Indented());
    t.push_back(chk(p, "chkXZOutShowDepositsForPayMeth", 0, "Show Deposits into accounts", P).Indented());
    t.push_back(DropDown(p, L("cbxZOutPrintMode"), P, L("ZOutPrintMode"), {item("Ask"), item("Yes"), item("No")})
                    .Under(0, L("Print Z-Out report on Bill Printer")));
    t.push_back(chk(p, "chkLoginByPasswordOnly", 0, "Login by password only (username will be hidden)", P));
}

void addEndOfDay(std::vector<PrefControl>& t) {
    const int p = pEndOfDay;
    t.push_back(chk(p, "chkShowBackupDataOption", 719, "Show Backup Data option", P));
    t.push_back(chk(p, "chkShowUploadSalesDataOption", 720, "Show Upload Sales Data option", P));
    t.push_back(chk(p, "chkCreateEJournal", 0, "Create Electronic Journal", P));
    t.push_back(chk(p, "chkCreateTwoEJournals", 0, "Create Two Electronic Journals", P).Indented());
    t.push_back(edt(p, "edtBackupFolder", P).Under(0, L("Backup folder")));
    t.push_back(edt(p, "edtBackupFileName", P).Under(0, L("Backup file name template")));
    t.push_back(chk(p, "chkUseLeftAlignZOut", 0, "Use left alignment on Z-Out reports", P));
}

void addItems(std::vector<PrefControl>& t) {
    const int p = pItems;
    t.push_back(TextLabel(p, L("lblItemIconDimensions"), 215, L("Icon dimensions of menu items:")));
    // Both icon spins take 10 to 1000 and are held in Settings. rankOf therefore puts them in step
    // 2 by their position in its list, ItemIconHeight at 28 and ItemIconWidth at 29, so height is
    // applied before width.
    t.push_back(SpinBox(p, L("edtItemIconWidth"), S, L("ItemIconWidth"), 10, 1000).After(214, L("Width:")));
    t.push_back(SpinBox(p, L("edtItemIconHeight"), S, L("ItemIconHeight"), 10, 1000).After(213, L("Height:")).Beside());
    t.push_back(chk(p, "chkUseSalesLocations", 0, "Use Sales Locations", P));
    t.push_back(chk(p, "chkAllowItemsWithSameName", 0, "Allow items with the same name", P));
    t.push_back(chk(p, "chkForbidDupItemsOnImport", 0, "Forbid duplicate items on import", P));
}

void addAdvanced(std::vector<PrefControl>& t) {
    const int p = pAdvanced;
    const QString g = L("grpFTPSettings");
    t.push_back(GroupBox(p, g, 503, L("FTP Settings")));
    // The server list is the window's own: switching stores the shown server and shows the other.
    t.push_back(DropDown(p, L("cbxFTPServer"), Holder::None, QString(), {item("Main"), item("Secondary")})
                    .Under(0, L("FTP Server"))
                    .InGroup(g));
    // Trimmed strips surrounding spaces from the typed server name, port, user name and password
    // before they are stored.
    t.push_back(edt(p, "edtFTPSite", F).Under(504, L("Server name")).WithConvert(Trimmed).InGroup(g));
    t.push_back(edt(p, "edtFTPPort", F).Under(505, L("Port")).Beside().WithConvert(Trimmed).InGroup(g));
    t.push_back(chk(p, "chkFTPPassive", 0, "Passive", F).Beside().InGroup(g));
    t.push_back(edt(p, "edtFTPUserName", F).Under(56, L("User name")).WithConvert(Trimmed).InGroup(g));
    t.push_back(PasswordBox(p, L("edtFTPUserPassword"), F, L("FTPUserPassword"))
                    .Under(506, L("User password"))
                    .Beside()
                    .WithConvert(Trimmed)
                    .InGroup(g));
    t.push_back(edt(p, "edtFTPRemoteFolder", F).Under(507, L("Remote folder")).InGroup(g));
    t.push_back(edt(p, "edtFTPFileName", F).Under(508, L("File name template")).InGroup(g));
    t.push_back(
        DropDown(p, L("cbxFTPReportType"), F, L("FTPReportType"), {item("Type A"), item("Type B"), item("Type C")})
            .Under(0, L("Report type"))
            .InGroup(g));
    t.push_back(Button(p, L("btnFTPTest"), 0, L("Test Connection")).Beside().InGroup(g));
    t.push_back(TextLabel(p, L("lblFTPStatus"), 0, L("--")).InGroup(g)); // shown by the test
    // rankOf gives this Settings row step 5 at place 1e6, after every FTP row.
    t.push_back(EditBox(p, L("edtSoundFileName"), S, L("KitchenBarNewItemsSound"))
                    .Under(0, L("Sound to play after printing notifications on Kitchen/Bar")));
    t.push_back(Button(p, L("btnFileOpen"), 0, L("...")).Beside());
}

void addInventory(std::vector<PrefControl>& t) {
    const int p = pInventory;
    t.push_back(chk(p, "chkUseInventoryModule", 0, "Use Inventory Module", P));
    t.push_back(
        DropDown(p, L("cbxInvMethod"), P, L("InvMethod"), {item("Weighted Average"), item("FIFO"), item("LIFO")})
            .Under(664, L("Inventory Calculation Method")));
    t.push_back(edt(p, "edtInvQtyFormat", P).Under(665, L("Qty Format")));
    t.push_back(chk(p, "chkAllowSellWithZeroQty", 801, "Allow selling items with zero on hand quantities", P));
    t.push_back(chk(p, "chkSpreadDiscount", 0, "Spread discount, freight and fee on vouchers", P));
    t.push_back(chk(p, "chkUnlimitedPropagation", 0, "Unlimited ingredients/components propagation", P));
    t.push_back(chk(p, "chkCreateNewItemsOnImport", 0, "Create new items on import", P));
    // The "cbx" prefix is cut like "chk", giving the key UsePriceLevels.
    t.push_back(chk(p, "cbxUsePriceLevels", 0, "Use Price Levels", P));
    // The items are "Regular Price" and the price levels of the database, each with its id; the form
    // fills them (PriceLevelsFn).
    PrefControl level =
        DropDown(p, L("cbxPriceLevel"), P, L("DefaultPriceLevel"), {}).Under(0, L("Default Price Level")).Indented();
    // Changing the kind after DropDown keeps its key, label and indent; the item list is left
    // empty here.
    level.kind = CtlKind::IdList;
    t.push_back(level);
    t.push_back(chk(p, "chkAutoSelectExpItems", 0, "Automatically select items with expiration dates", P));
    // Shown as a plain number and read back strictly through StrictFloat.
    t.push_back(edt(p, "edtDefaultReorderPoint", P)
                    .After(0, L("Default reorder point"))
                    .WithFill(PlainNumberText)
                    .WithConvert(StrictFloat));
}

void addEmail(std::vector<PrefControl>& t) {
    const int p = pEmail;
    t.push_back(edt(p, "edtEmailFromAddress", P).Under(667, L("From Email")));
    t.push_back(edt(p, "edtEmailFromName", P).Under(668, L("From Name")));
    t.push_back(edt(p, "edtSMTPServer", P).Under(669, L("SMTP Server")));
    t.push_back(chk(p, "chkEmailDoAuth", 670, "SMTP Server requires authentication", P));
    t.push_back(edt(p, "edtEmailUserName", P).Under(671, L("User Name")).Indented());
    t.push_back(PasswordBox(p, L("edtEmailPassword"), P, L("EmailPassword")).Under(672, L("Password")).Indented());
    t.push_back(edt(p, "edtNotifEmail", P).Under(0, L("Notifications Email")));
    t.push_back(chk(p, "chkSendEmailOnCloseOrder", 0, "Send Email on Close Order", P));
    t.push_back(chk(p, "chkSendEmailOnEndOfDay", 0, "Send Email on End of Day", P));
}

// Three text labels only; the page stores nothing, so none of its rows reach ApplyOrder.
void addHardware(std::vector<PrefControl>& t) {
    const int p = pHardware;
    t.push_back(TextLabel(p, L("lblHardwareNote"), 0, L("Note:")));
    t.push_back(TextLabel(p, L("lblHardwareBillPrinter"), 0,
                          L("Settings for bill printer, line display (pole) and cash drawer are defined in menu "
                            "Configuration \u2013 Bill Configuration.")));
    t.push_back(TextLabel(p, L("lblHardwareNotifPrinters"), 0,
                          L("Settings for kitchen and bar printers are defined in menu Configuration \u2013 "
                            "Notification Printers.")));
}

// An edit row with its kind changed to TextList; the key still comes from the name minus its first
// three characters.
PrefControl textList(int page, const char* name, Holder holder) {
    PrefControl c = edt(page, name, holder);
    c.kind = CtlKind::TextList;
    return c;
}

void addBarcodeReader(std::vector<PrefControl>& t) {
    const int p = pBarcodeReader;
    t.push_back(chk(p, "chkUseBarcodeReader", 663, "Use Barcode Reader", P));
    // The scanner names of the device list are offered when the list opens; any name may be typed.
    t.push_back(textList(p, "cbxBarcodeReaderLDN", P).Under(450, L("Logical Device Name (LDN)")));
    t.push_back(chk(p, "chkLoginEmplBarcodeCard", 0, "Login using Employee Barcode Card", P));
    t.push_back(chk(p, "chkUseBarcodeReaderForClientCards", 0, "Use Barcode Reader for Client Cards", P));
    t.push_back(chk(p, "chkPriceInBarcode", 0, "Last 6 digits of barcode have price instead of qty", P));
    t.push_back(chk(p, "chkBarcodeQtyOne", 0, "Item should be added with qty equals to 1", P).Indented());
    t.push_back(SpinBox(p, L("edtBarcodeDigitsAfterDecimal"), P, L("BarcodeDigitsAfterDecimal"), 0, 6)
                    .Under(0, L("Number of digits after decimal for qty or price in barcode")));
    t.push_back(chk(p, "chkBarcodeHasCheckDigit", 0, "Barcode has check digit", P));
    t.push_back(chk(p, "chkIs18DigitsBarcode", 0, "Is 18 digits barcode with qty and total price?", P));
    t.push_back(chk(p, "chkProcVarLenBarcodes", 0, "Process variable length barcodes", P));
    t.push_back(chk(p, "chkKeepNonFoundBarcode", 0, "Keep non-found barcode in Item Code field", P));
}

void addMSR(std::vector<PrefControl>& t) {
    const int p = pMSR;
    t.push_back(chk(p, "chkUseMSR", 676, "Use MSR", P));
    t.push_back(textList(p, "cbxMSRLDN", P).Under(450, L("Logical Device Name (LDN)")));
    t.push_back(chk(p, "chkLoginEmplSwipeCard", 0, "Login using Employee Swipe Card", P));
    t.push_back(chk(p, "chkUseMSRForClientCards", 0, "Use MSR for Client Cards", P));
}

// Like textList but with a fixed item list and a designIndex; in the speed list below, index 6 is
// "9600".
PrefControl choiceText(int page, const char* name, Holder holder, std::vector<ListItem> items, int designIndex) {
    PrefControl c = edt(page, name, holder).Items(std::move(items));
    c.kind = CtlKind::ChoiceText;
    c.designIndex = designIndex;
    return c;
}

void addCallerID(std::vector<PrefControl>& t) {
    const int p = pCallerID;
    t.push_back(chk(p, "chkUseCallerID", 877, "Use Caller ID", P));
    // The system's serial ports plus the stored name, editable: a stored name is kept as it is.
    t.push_back(textList(p, "cbxCallerIDComPort", P).Under(460, L("COM port")));
    std::vector<ListItem> speeds;
    for (const char* s : {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000",
                          "57600", "115200", "128000", "256000"})
        speeds.push_back(item(s));
    // StrictInteger stores a typed speed such as "9600" as a number and raises on text like
    // "fast".
    t.push_back(choiceText(p, "cbxCallerIDComSpeed", P, speeds, 6).Under(0, L("Speed")).WithConvert(StrictInteger));
    // Stored as text but shown by index through the caller-ID converters: "modem" selects Modem,
    // any other text the second item.
    t.push_back(
        DropDown(p, L("cbxCallerIDDevice"), P, L("CallerIDDevice"), {item("Modem"), item("Whozz Calling? unit")})
            .Under(0, L("Device"))
            .WithFill(CallerIDDeviceIndex)
            .WithConvert(CallerIDDeviceText));
    // Seven suggested commands are given as the list's items.
    PrefControl init = textList(p, "cbxCallerIDInitCmd", P)
                           .Under(0, L("Initialization Command"))
                           .Items({item("AT#CID=1"), item("AT+VCID=1"), item("AT#CID=2"), item("AT%CCID=1"),
                                   item("AT%CCID=2"), item("AT#CC1"), item("AT*ID1")});
    t.push_back(init);
}

void addCreditCards(std::vector<PrefControl>& t) {
    const int p = pCreditCards;
    t.push_back(chk(p, "chkProcessCreditCards", 785, "Process Credit Cards", P));
    t.push_back(DropDown(p, L("cbxCCGateway"), P, L("CCGateway"), {item("Authorize.Net"), item("Datacap NETePay")})
                    .Under(784, L("Credit Card Payment Gateway")));
    // The two gateway pages: the list shows the one with its index (the form hides the other).
    const QString a = L("shtAuthorizeNet");
    // Rows of each gateway carry that gateway's group name through InGroup.
    t.push_back(GroupBox(p, a, 0, L("AuthorizeNet")));
    t.push_back(edt(p, "edtCCAPILoginID", P).Under(787, L("API Login ID")).InGroup(a));
    t.push_back(edt(p, "edtCCTransKey", P).Under(788, L("Transaction Key")).InGroup(a));
    t.push_back(edt(p, "edtCCMarketType", P).Under(0, L("Market Type")).InGroup(a));
    t.push_back(chk(p, "chkCCIsTestMode", 789, "Is Test Mode", P).InGroup(a));
    t.push_back(edt(p, "edtCCPOSTtoURL", P).Under(0, L("Post to URL")).InGroup(a));
    t.push_back(chk(p, "chkReadCardsByMSR", 790, "Read Cards by MSR", P).InGroup(a));
    t.push_back(chk(p, "chkCCAllowManualEntry", 786, "Allow Manual Card Entry", P).InGroup(a));
    t.push_back(chk(p, "chkCCAcceptOffline", 0, "Accept credit cards when workstation is offline", P).InGroup(a));
    const QString n = L("shtNETePay");
    t.push_back(GroupBox(p, n, 0, L("NETePay")));
    t.push_back(edt(p, "edtCCMerchantID", P).Under(0, L("Merchant ID")).InGroup(n));
    t.push_back(edt(p, "edtCCTerminalID", P).Under(0, L("Terminal ID (only if provided by processor)")).InGroup(n));
    std::vector<ListItem> pads;
    for (const char* s : {"None", "VFI1000", "VX810", "UIC795", "IPAD100", "L5300"})
        pads.push_back(item(s));
    // Pad types as fixed choices, with designIndex 0 ("None").
    t.push_back(choiceText(p, "cbxCCPadType", P, pads, 0).Under(0, L("Pad Type")).InGroup(n));
    std::vector<ListItem> devices;
    // Device names become list items with text id 0; the choice at designIndex 0 is "PDC2".
    for (const char* s : {"PDC2",
                          "PDC",
                          "VX810XPI",
                          "UIC795",
                          "UIC795SE",
                          "UIC795SE_TSYS_VOLT",
                          "VIVO4500M",
                          "MTSURESWIPEVCOM",
                          "MTMINIMSRVCOM",
                          "MTMINIMSR",
                          "IDTMSRHID",
                          "IDTSECUREMAGHID",
                          "MTMINIMSRHID",
                          "MTSURESWIPEHID",
                          "MTIPADHID",
                          "J2650MSRVCOM",
                          "EQUINOXL5300",
                          "FECMSRHID",
                          "IBMSUREPOSMSR",
                          "FECAERMSRHID",
                          "MICROSPCWSMSR",
                          "POSXMSRHID",
                          "ANYSHOPPOSMSRHID",
                          "ELOTABLETMSR",
                          "ONTRAN",
                          "VERIFONEMX915",
                          "PIONEERSTM5MSRHID",
                          "HPRETAILJACKET",
                          "IDTSECUREDMSRHID",
                          "VX805XPI",
                          "IDINNOVATIONS_CLASSIC_MSRHID",
                          "IDINNOVATIONS_VALUE_MSRHID",
                          "VERIFONEMX850",
                          "INGENICOISC250"})
        devices.push_back(item(s));
    t.push_back(choiceText(p, "cbxCCSecureDevice", P, devices, 0).Under(0, L("Secure Device")).InGroup(n));
    // Bounds 0 to 255; by its label, 0 is used for a USB-HID device.
    t.push_back(SpinBox(p, L("edtCCCOMPort"), P, L("CCCOMPort"), 0, 255)
                    .Under(0, L("COM Port (zero if USB-HID device)"))
                    .InGroup(n));
    t.push_back(edt(p, "edtCCHostList", P).Under(0, L("List of Host Names (IPs) for NETePay servers")).InGroup(n));
    t.push_back(edt(p, "edtCCClientServerPassword", P).Under(0, L("Client-Server Password")).InGroup(n));
}

// ShowChart is held in Settings and ranks in step 2 at place 22; the other rows of the page are
// held in Prefs.
void addReports(std::vector<PrefControl>& t) {
    const int p = pReports;
    t.push_back(chk(p, "chkShowChart", 210, "Show Chart in reports", S));
    t.push_back(SpinBox(p, L("edtMidnightMinutes"), P, L("MidnightMinutes"), 0, 0)
                    .Under(0, L("Number of minutes your business is open after midnight")));
    t.push_back(chk(p, "chkWSShowPropertyName", 0, "Show Property Name", P).Under(0, L("Web reports:")));
}

void addItemCustomFields(std::vector<PrefControl>& t) {
    const int p = pItemCustomFields;
    // Nine rows, with keys ItemCField1Name to ItemCField9Name.
    for (int i = 1; i <= 9; ++i) {
        const QString name = QStringLiteral("edtItemCField%1Name").arg(i);
        t.push_back(EditBox(p, name, P, name.mid(3)).Under(0, QStringLiteral("Custom Field %1 Name").arg(i)));
    }
}

void addGiftCards(std::vector<PrefControl>& t) {
    t.push_back(chk(pGiftCards, "chkUseGiftCards", 0, "Use Gift Cards", P));
}

void addLoyaltyPrograms(std::vector<PrefControl>& t) {
    const int p = pLoyaltyPrograms;
    t.push_back(chk(p, "chkSetClientDiscountOnTurnover", 0, "Set Client Discount based on clients turnover", P));
    // The grid is an edit row with its kind changed: the stored tier text goes through
    // TurnoverCells into cells and comes back through TurnoverTiersText.
    PrefControl grid = edt(p, "grdTurnoverDiscount", P).WithFill(TurnoverCells).WithConvert(TurnoverTiersText);
    grid.kind = CtlKind::Grid;
    t.push_back(grid);
    // Add and Delete sit on the grid's line and have no key.
    t.push_back(Button(p, L("btnTurnoverDiscountAdd"), 0, L("Add")).Beside());
    t.push_back(Button(p, L("btnTurnoverDiscountDelete"), 0, L("Delete")).Beside());
    t.push_back(chk(p, "chkUseLoyaltyPointsProgram", 0, "Use loyalty points program", P));
    t.push_back(SpinBox(p, L("edtCurrToPointsRate"), P, L("CurrToPointsRate"), 1, 1000)
                    .After(0, L("Currency to loyalty points rate")));
}

void addAccounting(std::vector<PrefControl>& t) {
    const int p = pAccounting;
    // The first choice is an empty text.
    t.push_back(DropDown(p, L("cbxAccExportType"), P, L("AccExportType"),
                         {item(""), item("Velmor Tallwick"), item("QuickBooks")})
                    .Under(0, L("Export into accounting software")));
    // Each pair becomes two rows on one line: the left field with its label, then the right one
    // Beside it.
    const struct {
        const char* left;
        const char* leftLabel;
        const char* right;
        const char* rightLabel;
    } pairs[] = {
        {"edtAccountTax", "Sales tax account", "edtTaxVendorName", "Sales tax vendor name"},
        {"edtAccountTax2", "State/province tax account", "edtTax2VendorName", "State tax vendor name"},
        {"edtAccountTax3", "Tax 3 account", "edtTax3VendorName", "Tax 3 vendor name"},
        {"edtAccountTax4", "Tax 4 account", "edtTax4VendorName", "Tax4 vendor name"},
        {"edtAccountTax5", "Tax 5 account", "edtTax5VendorName", "Tax5 vendor name"},
        {"edtAccountTax6", "Tax 6 account", "edtTax6VendorName", "Tax6 vendor name"},
        {"edtAccountServiceCharge", "Service charge account", "edtAccountSales", "Sales account"},
        {"edtAccountInvAsset", "Inventory Asset account", "edtAccountCOGS", "COGS account"},
        {"edtAccountAR", "A/R account", "edtAccountAP", "A/P account"},
    };
    // Nine pairs make eighteen edit rows, keyed by their names minus "edt", e.g. AccountTax and
    // TaxVendorName.
    for (const auto& r : pairs) {
        t.push_back(edt(p, r.left, P).Under(0, L(r.leftLabel)));
        t.push_back(edt(p, r.right, P).Under(0, L(r.rightLabel)).Beside());
    }
    t.push_back(chk(p, "chkAutoCreateTransNumbers", 0, "Automatically create transaction numbers", P));
}

// rankOf moves all five hotel keys to step 7, after every other preference key.
void addHotel(std::vector<PrefControl>& t) {
    const int p = pHotel;
    // Time rows are edit rows with the kind changed; their keys are CheckOutTime and CheckInTime.
    PrefControl out = edt(p, "edtCheckOutTime", P).Under(0, L("Check Out Time:"));
    out.kind = CtlKind::Time;
    t.push_back(out);
    PrefControl in = edt(p, "edtCheckInTime", P).Under(0, L("Check In Time:"));
    in.kind = CtlKind::Time;
    t.push_back(in);
    t.push_back(chk(p, "chkUseLockSystem", 0, "Use Lock System", P));
    t.push_back(
        DropDown(p, L("cbxLockSystemConnectionType"), P, L("LockSystemConnectionType"), {item("USB"), item("proUSB")})
            .Under(0, L("Card reader connection type:")));
    t.push_back(chk(p, "chkSetRoomDirtyAfterCheckOut", 0, "Set Room as Dirty after Check Out", P));
}

// Each add function appends its page's rows; the order of calls sets the order of Controls, and
// with it the tie order in ApplyOrder.
std::vector<PrefControl> buildControls() {
    std::vector<PrefControl> t;
    // Only room reserved up front; the row count is whatever the add functions append.
    t.reserve(480);
    addGeneral(t);
    addOrder(t);
    addOrderButtons(t);
    addOrderDetails(t);
    addItemButtons(t);
    addOrders(t);
    addClients(t);
    addTakePayment(t);
    addFonts(t);
    addShifts(t);
    addEndOfDay(t);
    addItems(t);
    addAdvanced(t);
    addInventory(t);
    addEmail(t);
    addHardware(t);
    addBarcodeReader(t);
    addMSR(t);
    addCallerID(t);
    addCreditCards(t);
    addReports(t);
    addItemCustomFields(t);
    addGiftCards(t);
    addLoyaltyPrograms(t);
    addAccounting(t);
    addHotel(t);
    return t;
}

// Where OK applies a row: the step, then the place within it.
struct Rank {
    // Rows compare by step first and place second. place is a double so rows can be slotted
    // between key-table positions, as with +0.5 below.
    int step;
    double place;
    bool operator<(const Rank& o) const { return step != o.step ? step < o.step : place < o.place; }
};

// Gives the case-insensitive position of the key in the list, or -1 when absent:
// indexIn({"AutoClockIn", "AutoClockInOnLogon"}, "autoclockinonlogon") is 1.
int indexIn(std::initializer_list<const char*> names, const QString& key) {
    int i = 0;
    for (const char* n : names) {
        if (key.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return i;
        ++i;
    }
    return -1;
}

// The position of the key's entry in Preferences::KeyTable, found through FindKey and taken as a
// pointer difference; -1 when FindKey returns null.
int keyTableIndex(const QString& name) {
    const Preferences::PrefKey* key = Preferences::FindKey(name);
    return key ? int(key - Preferences::KeyTable().data()) : -1;
}

// Steps in order: 2 for listed keys held outside Prefs and the FTP holder; 3 for order-screen
// Prefs keys; 4 for shift Settings keys; 5 for FTP rows, then the remaining Settings rows; 6 for
// the rest in key-table order; 7 for the hotel keys. No row gets step 1.
Rank rankOf(const PrefControl& c) {
    const int shell = indexIn({"CloseOrderAfterPrint",
                               "PrintBillBeforeCloseOrder",
                               "PrintBillAfterCloseOrder",
                               "PrintInvoiceAfterCloseOrder",
                               "PrintNotifsAfterPrintBill",
                               "PrintNotifsBeforeCloseOrder",
                               "UseTouchScreen",
                               "UseTouchPanel",
                               "Takepayment",
                               "LogOffAfterCloseOrder",
                               "LogOffAfterPrintNotifs",
                               "ShowDeleteOrder",
                               "OnlyAdminsCanDeleteOrder",
                               "ShowRefundOrder",
                               "OnlyAdminsCanCloseOrder",
                               "ShowClosedOrders",
                               "WorkerCanSeeOwnOrders",
                               "AdminsCanSeeAllOrders",
                               "CashiersCanSeeAllOrders",
                               "ShowPropertyName",
                               "ShowPropertyLogo",
                               "ShowKitchenBarButton",
                               "ShowChart",
                               "SortItemsByName",
                               "ShowMoreForNonAdmins",
                               "HideMainMenu",
                               "UseIndividualTips",
                               "ApplyWaitressTipsRate",
                               "ItemIconHeight",
                               "ItemIconWidth"},
                              c.key);
    // E.g. UseTouchScreen, held in Settings, ranks {2, 6}; a Prefs or FTP row is never matched
    // here even when its key is in the list.
    if (c.holder != Holder::Prefs && c.holder != Holder::FtpServer && shell >= 0)
        return {2, double(shell)};
    // E.g. ShowChitNumber, a Prefs key, ranks {3, 5}.
    if (c.holder == Holder::Prefs) {
        const int orderScreen =
            indexIn({"ShowItemCodeField", "ShowDiscountField", "ShowChooseDiscount", "CanTypeDiscount",
                     "AllowCurrencyDiscounts", "ShowChitNumber", "ShowDailyTotals", "UseShortNumbers", "MaxShortNo",
                     "AwaysNewOrder", "ShowChooseWaitress"},
                    c.key);
        if (orderScreen >= 0)
            return {3, double(orderScreen)};
    }
    const int shifts =
        indexIn({"AutoClockIn", "AutoClockInOnLogon", "AutoClockOutOnLogoff", "OnlyAdminCanSeeAllShifts"}, c.key);
    if (c.holder == Holder::Settings && shifts >= 0)
        return {4, double(shifts)};
    // FTP rows keep their key-table order among themselves.
    if (c.holder == Holder::FtpServer)
        return {5, double(keyTableIndex(c.key))};
    if (c.holder == Holder::Settings) // the kitchen sound, after the upload server
        return {5, 1e6};
    // The remaining preference keys in key-table order, with three moves.
    const int hotel = indexIn(
        {"CheckOutTime", "CheckInTime", "UseLockSystem", "SetRoomDirtyAfterCheckOut", "LockSystemConnectionType"},
        c.key);
    // CheckOutTime ranks {7, 0} and LockSystemConnectionType {7, 4}, so the connection type
    // follows the other hotel keys whatever the key table says.
    if (hotel >= 0)
        return {7, double(hotel)};
    double place = keyTableIndex(c.key);
    // Tax6VendorName is placed half a step after Tax5VendorName, ahead of whatever key follows
    // that one in the table.
    if (c.key.compare(QLatin1String("Tax6VendorName"), Qt::CaseInsensitive) == 0)
        place = keyTableIndex(QStringLiteral("Tax5VendorName")) + 0.5;
    const int detailsFirst = keyTableIndex(QStringLiteral("ShowItemBtnsLeft"));
    const int detailsLast = keyTableIndex(QStringLiteral("ItemsInfoTemplate"));
    // Keys from ShowItemBtnsLeft to ItemsInfoTemplate keep their relative order, slotted just
    // after DefaultReorderPoint + 0.5. With DefaultReorderPoint at 100, the third key of the range
    // goes to 100.502. The slotted keys stay below the next table position while the range spans
    // fewer than 500 keys.
    if (place >= detailsFirst && place <= detailsLast) // the order details follow the inventory keys
        place = keyTableIndex(QStringLiteral("DefaultReorderPoint")) + 0.5 + (place - detailsFirst) / 1000.0;
    return {6, place};
}

} // namespace

// Built on the first call and kept; later calls return the same vector.
const std::vector<PrefPage>& Pages() {
    static const std::vector<PrefPage> pages = buildPages();
    return pages;
}

// Linear search by exact name, -1 when no page has it; PageIndex("shtHardware") is 15.
int PageIndex(const QString& name) {
    const auto& pages = Pages();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].name == name)
            return int(i);
    return -1;
}

const std::vector<PrefControl>& Controls() {
    static const std::vector<PrefControl> controls = buildControls();
    return controls;
}

// The name index is built once from Controls. QHash::insert replaces, so with two rows of one name
// the later one would be found.
const PrefControl* FindControl(const QString& name) {
    static const QHash<QString, const PrefControl*> byName = [] {
        QHash<QString, const PrefControl*> h;
        for (const PrefControl& c : Controls())
            h.insert(c.name, &c);
        return h;
    }();
    return byName.value(name, nullptr);
}

// Rows of one page in table order, in a fresh vector on each call; empty for a page number with no
// rows.
std::vector<const PrefControl*> ControlsOfPage(int page) {
    std::vector<const PrefControl*> out;
    for (const PrefControl& c : Controls())
        if (c.page == page)
            out.push_back(&c);
    return out;
}

// Only rows with a holder and a key take part, so labels, buttons and the window's own lists such
// as cbxFontType and cbxFTPServer are left out. stable_sort keeps table order among rows of equal
// rank, e.g. keys missing from the key table that share place -1.
const std::vector<const PrefControl*>& ApplyOrder() {
    static const std::vector<const PrefControl*> order = [] {
        std::vector<std::pair<Rank, const PrefControl*>> ranked;
        for (const PrefControl& c : Controls())
            if (c.holder != Holder::None && !c.key.isEmpty())
                ranked.push_back({rankOf(c), &c});
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<const PrefControl*> out;
        for (const auto& r : ranked)
            out.push_back(r.second);
        return out;
    }();
    return order;
}

// A row is visible when it is not hidden and its flavour set takes the given flavour.
bool VisibleIn(const PrefControl& control, int flavour) {
    return !control.hidden && InFlavour(control.flavours, flavour);
}

// Keeps the row's items whose flavour set takes the flavour, in their listed order.
std::vector<ListItem> ItemsIn(const PrefControl& control, int flavour) {
    std::vector<ListItem> out;
    for (const ListItem& i : control.items)
        if (InFlavour(i.flavours, flavour))
            out.push_back(i);
    return out;
}

} // namespace PrefsWindow
