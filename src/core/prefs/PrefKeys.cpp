/*
 * Describes each preference kept in the main section of the ini file as a key: its name, kind,
 * default and a pointer to the member that holds it, either in TPrefs or in one of the upload
 * servers. buildTable fills the table once, KeyTable keeps it for the run and FindKey indexes it
 * by lowercased name. Value and SetValue reach the member through std::visit on that pointer, so
 * one pair of functions serves members of any type. ReadKey takes values from the ini file by the
 * key's kind and stores them through SetValue; WriteKey reads the member through Value and writes
 * it back by the same kind.
 */
#include "core/prefs/PrefKeys.h"

#include "core/config/VelmorMemIniFile.h"
#include "core/money/ConvertError.h"

#include <QHash>
#include <QtDebug>
#include <type_traits>

namespace Preferences {

namespace {

// Merges several lambdas into one visitor whose call operators are all of theirs, so std::visit
// picks the lambda matching the pointer type held; the deduction guide below lets Overloaded{...}
// be written without template arguments.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

PrefKey boolean(const char* name, bool TPrefs::*m, bool def) {
    // Latin-1 is enough because every name passed to these helpers is plain ASCII.
    return {QString::fromLatin1(name), PrefKind::Bool, def, m};
}
// The key carries no minimum or maximum, so any integer the file yields is stored as it is.
PrefKey integer(const char* name, int TPrefs::*m, int def) {
    return {QString::fromLatin1(name), PrefKind::Integer, def, m};
}
// Colours are int members like integers and are read and written the same way; only the kind tells
// them apart.
PrefKey colour(const char* name, int TPrefs::*m, int def) {
    return {QString::fromLatin1(name), PrefKind::Colour, def, m};
}
PrefKey real(const char* name, double TPrefs::*m, double def) {
    return {QString::fromLatin1(name), PrefKind::Real, def, m};
}
// Text defaults are Latin-1 C strings turned into QString once, when the table is built.
PrefKey text(const char* name, QString TPrefs::*m, const char* def) {
    return {QString::fromLatin1(name), PrefKind::Text, QString::fromLatin1(def), m};
}
// Fonts and tiers get an empty text as default; ReadKey does not use it and reads them with an
// empty fallback instead.
PrefKey font(const char* name, QString TPrefs::*m) { return {QString::fromLatin1(name), PrefKind::Font, QString(), m}; }
PrefKey tiers(const char* name, TTurnoverDiscount TPrefs::*m) {
    return {QString::fromLatin1(name), PrefKind::Tiers, QString(), m};
}
// Sets runOnly on an already built key; ReadKey and WriteKey here treat such keys like any other.
PrefKey hotel(PrefKey key) {
    key.runOnly = true;
    return key;
}
PrefKey timeOfDay(const char* name, QTime TPrefs::*m, QTime def) {
    return {QString::fromLatin1(name), PrefKind::Time, def, m};
}

// The eight keys of one upload server, named with its prefix ("Secondary" + "FTPSite").
void addServerKeys(std::vector<PrefKey>& t, int server) {
    // Server 0 has no prefix and any other server gets Secondary, so the loop over 0 and 1 yields
    // FTPSite and SecondaryFTPSite, and so on for all eight names.
    const QString prefix = server == 0 ? QString() : QStringLiteral("Secondary");
    // The lambda captures the prefix, so each name is built as prefix plus base name.
    auto add = [&](const char* name, PrefKind kind, QVariant def, PrefMember m) {
        // The server index goes into the key so that Value and SetValue address
        // prefs.FTPServer(key.server) instead of a TPrefs member.
        t.push_back({prefix + QLatin1String(name), kind, std::move(def), m, server});
    };
    add("FTPSite", PrefKind::Text, QString(), &TFTPServer::Site);
    // The port is a text key, so it is read and written as a string, not as an integer.
    add("FTPPort", PrefKind::Text, QStringLiteral("21"), &TFTPServer::Port);
    add("FTPPassive", PrefKind::Bool, false, &TFTPServer::Passive);
    add("FTPUserName", PrefKind::Text, QString(), &TFTPServer::UserName);
    add("FTPUserPassword", PrefKind::Text, QString(), &TFTPServer::UserPassword);
    add("FTPRemoteFolder", PrefKind::Text, QString(), &TFTPServer::RemoteFolder);
    // The angle-bracket fields stay as written; nothing in this file expands them.
    add("FTPFileName", PrefKind::Text, QStringLiteral("<yyyy><mm><dd>.csv"), &TFTPServer::FileName);
    add("FTPReportType", PrefKind::Integer, 0, &TFTPServer::ReportType);
}

// Entries sit in the order they are pushed, grouped by the comments below; FindKey's index depends
// on that order only when two names collide.
std::vector<PrefKey> buildTable() {
    std::vector<PrefKey> t;
    // 240 only presizes the vector; more keys simply make it grow, and since the table is never
    // changed after this function returns, the pointers FindKey takes stay valid.
    t.reserve(240);
    // Order list colours and fonts
    t.push_back(colour("OrdersOpenSelFillColor", &TPrefs::OrdersOpenSelFillColor, 0));
    t.push_back(colour("OrdersOpenNormalFillColor", &TPrefs::OrdersOpenNormalFillColor, -16777211));
    t.push_back(colour("OrdersClosedSelFillColor", &TPrefs::OrdersClosedSelFillColor, 0));
    t.push_back(colour("OrdersClosedNormalFillColor", &TPrefs::OrdersClosedNormalFillColor, -16777201));
    t.push_back(colour("OrderFlaggedItemsColor", &TPrefs::OrderFlaggedItemsColor, -16777201));
    t.push_back(font("OrdersOpenSelFont", &TPrefs::OrdersOpenSelFont));
    t.push_back(font("OrdersOpenNormalFont", &TPrefs::OrdersOpenNormalFont));
    t.push_back(font("OrdersClosedSelFont", &TPrefs::OrdersClosedSelFont));
    t.push_back(font("OrdersClosedNormalFont", &TPrefs::OrdersClosedNormalFont));
    t.push_back(font("OrderOrderedItemsFont", &TPrefs::OrderOrderedItemsFont));
    t.push_back(font("OrderTotalSummaryFont", &TPrefs::OrderTotalSummaryFont));
    t.push_back(font("OrderGrandTotalFont", &TPrefs::OrderGrandTotalFont));
    t.push_back(font("OrderFlaggedItemsFont", &TPrefs::OrderFlaggedItemsFont));
    t.push_back(font("KitchenBarItemsFont", &TPrefs::KitchenBarItemsFont));
    t.push_back(font("ChooseItemFont", &TPrefs::ChooseItemFont));

    // Order screen buttons and permissions
    t.push_back(boolean("ShowItemCodeField", &TPrefs::ShowItemCodeField, true));
    t.push_back(boolean("ShowDiscountField", &TPrefs::ShowDiscountField, true));
    t.push_back(boolean("ShowChooseDiscount", &TPrefs::ShowChooseDiscount, true));
    t.push_back(boolean("CanTypeDiscount", &TPrefs::CanTypeDiscount, true));
    t.push_back(boolean("AllowCurrencyDiscounts", &TPrefs::AllowCurrencyDiscounts, true));
    t.push_back(boolean("ShowChitNumber", &TPrefs::ShowChitNumber, false));
    t.push_back(boolean("ShowDailyTotals", &TPrefs::ShowDailyTotals, false));
    t.push_back(boolean("UseShortNumbers", &TPrefs::UseShortNumbers, false));
    t.push_back(integer("MaxShortNo", &TPrefs::MaxShortNo, 100));
    t.push_back(boolean("ShowChooseWaitress", &TPrefs::ShowChooseWaitress, false));
    t.push_back(boolean("AwaysNewOrder", &TPrefs::AwaysNewOrder, false));
    t.push_back(boolean("ShowOpenCashDrawer", &TPrefs::ShowOpenCashDrawer, true));
    t.push_back(boolean("OnlyAdminsOpenCashDrawer", &TPrefs::OnlyAdminsOpenCashDrawer, false));
    t.push_back(boolean("ShowNoteItem", &TPrefs::ShowNoteItem, true));
    t.push_back(boolean("OnlyAdminsCanNoteItem", &TPrefs::OnlyAdminsCanNoteItem, true));
    t.push_back(boolean("ShowChangePrice", &TPrefs::ShowChangePrice, true));
    t.push_back(boolean("OnlyAdminsCanChangePrice", &TPrefs::OnlyAdminsCanChangePrice, true));
    t.push_back(boolean("ShowChangeQty", &TPrefs::ShowChangeQty, true));
    t.push_back(boolean("CPAllowNegativePrices", &TPrefs::CPAllowNegativePrices, false));
    t.push_back(boolean("ShowRefundItem", &TPrefs::ShowRefundItem, true));
    t.push_back(boolean("OnlyAdminsCanRefundItem", &TPrefs::OnlyAdminsCanRefundItem, true));
    t.push_back(boolean("ShowRemoveItem", &TPrefs::ShowRemoveItem, true));
    t.push_back(boolean("OnlyAdminsCanRemoveItem", &TPrefs::OnlyAdminsCanRemoveItem, true));
    t.push_back(boolean("RemoveAllItemsOnePress", &TPrefs::RemoveAllItemsOnePress, false));
    t.push_back(boolean("CanRemoveNotifiedItems", &TPrefs::CanRemoveNotifiedItems, true));
    t.push_back(boolean("ShowRemoveModifier", &TPrefs::ShowRemoveModifier, true));
    t.push_back(boolean("OnlyAdminsCanRemoveModifier", &TPrefs::OnlyAdminsCanRemoveModifier, true));
    t.push_back(boolean("ShowFlaggedOrders", &TPrefs::ShowFlaggedOrders, false));
    t.push_back(boolean("UseTables", &TPrefs::UseTables, true));
    t.push_back(boolean("UseWebServer", &TPrefs::UseWebServer, false));
    t.push_back(boolean("UseAPIServer", &TPrefs::UseAPIServer, false));
    t.push_back(boolean("ShowHelpButtons", &TPrefs::ShowHelpButtons, true));
    t.push_back(boolean("AllowCheckoutWithDueBalance", &TPrefs::AllowCheckoutWithDueBalance, false));
    t.push_back(boolean("AllowChargingToRoom", &TPrefs::AllowChargingToRoom, false));
    t.push_back(boolean("UseWorkerLogging", &TPrefs::UseWorkerLogging, false));
    t.push_back(text("WorkerLogggingEvents", &TPrefs::WorkerLogggingEvents, ""));
    t.push_back(boolean("AutoCalcTaxesOnPurchases", &TPrefs::AutoCalcTaxesOnPurchases, false));
    t.push_back(boolean("UseTickets", &TPrefs::UseTickets, false));
    t.push_back(integer("WindowAfterCloseOrder", &TPrefs::WindowAfterCloseOrder, 0));
    t.push_back(boolean("UseSalesLocations", &TPrefs::UseSalesLocations, false));
    t.push_back(boolean("AllowItemsWithSameName", &TPrefs::AllowItemsWithSameName, true));
    t.push_back(boolean("ForbidDupItemsOnImport", &TPrefs::ForbidDupItemsOnImport, false));

    // Order screen layout and order details
    t.push_back(boolean("ShowItemBtnsLeft", &TPrefs::ShowItemBtnsLeft, false));
    t.push_back(boolean("ShowItemsCats", &TPrefs::ShowItemsCats, true));
    t.push_back(boolean("ShowItemsCatsLeft", &TPrefs::ShowItemsCatsLeft, false));
    t.push_back(boolean("ShowChooseItemQty", &TPrefs::ShowChooseItemQty, false));
    t.push_back(boolean("ClearItemQty", &TPrefs::ClearItemQty, false));
    t.push_back(boolean("AskForItemNote", &TPrefs::AskForItemNote, false));
    t.push_back(boolean("DisplayItemNoteInsteadOfName", &TPrefs::DisplayItemNoteInsteadOfName, false));
    t.push_back(boolean("ShowAltName", &TPrefs::ShowAltName, false));
    t.push_back(text("InvoiceCustomSummary", &TPrefs::InvoiceCustomSummary, ""));
    t.push_back(boolean("UseInvoiceTemplate", &TPrefs::UseInvoiceTemplate, false));
    t.push_back(boolean("AutoPrintInvoice", &TPrefs::AutoPrintInvoice, false));
    t.push_back(boolean("AutoResetOrderNo", &TPrefs::AutoResetOrderNo, false));
    t.push_back(integer("OrderNoResetPeriod", &TPrefs::OrderNoResetPeriod, 0));
    t.push_back(text("OrderNoFormat", &TPrefs::OrderNoFormat, "0"));
    t.push_back(real("TotalRoundAmount", &TPrefs::TotalRoundAmount, 0.0));
    t.push_back(integer("TotalRoundMethod", &TPrefs::TotalRoundMethod, 0));
    t.push_back(boolean("AutoSearchItem", &TPrefs::AutoSearchItem, false));
    t.push_back(boolean("SearchItemName", &TPrefs::SearchItemName, false));
    t.push_back(boolean("AutoSelectTable", &TPrefs::AutoSelectTable, true));
    t.push_back(boolean("AutoSelectTag", &TPrefs::AutoSelectTag, false));
    t.push_back(boolean("AutoSelectOrderType", &TPrefs::AutoSelectOrderType, false));
    t.push_back(text("ItemsInfoTemplate", &TPrefs::ItemsInfoTemplate, ""));

    // Upload servers
    for (int server = 0; server < 2; ++server)
        addServerKeys(t, server);

    // Inventory and items
    t.push_back(boolean("UseInventoryModule", &TPrefs::UseInventoryModule, true));
    t.push_back(integer("InvMethod", &TPrefs::InvMethod, 0));
    // Format strings such as this one are stored as text; this file does not apply them.
    t.push_back(text("InvQtyFormat", &TPrefs::InvQtyFormat, "0.000"));
    t.push_back(boolean("AllowSellWithZeroQty", &TPrefs::AllowSellWithZeroQty, true));
    t.push_back(boolean("SpreadDiscount", &TPrefs::SpreadDiscount, true));
    t.push_back(boolean("UnlimitedPropagation", &TPrefs::UnlimitedPropagation, false));
    t.push_back(boolean("CreateNewItemsOnImport", &TPrefs::CreateNewItemsOnImport, false));
    t.push_back(boolean("UsePriceLevels", &TPrefs::UsePriceLevels, false));
    t.push_back(integer("DefaultPriceLevel", &TPrefs::DefaultPriceLevel, 0));
    t.push_back(boolean("AutoSelectExpItems", &TPrefs::AutoSelectExpItems, false));
    t.push_back(real("DefaultReorderPoint", &TPrefs::DefaultReorderPoint, 0.0));

    // E-mail
    t.push_back(text("EmailFromName", &TPrefs::EmailFromName, "<propertyname>"));
    t.push_back(text("EmailFromAddress", &TPrefs::EmailFromAddress, ""));
    t.push_back(text("SMTPServer", &TPrefs::SMTPServer, ""));
    t.push_back(boolean("EmailDoAuth", &TPrefs::EmailDoAuth, false));
    t.push_back(text("EmailUserName", &TPrefs::EmailUserName, ""));
    t.push_back(text("EmailPassword", &TPrefs::EmailPassword, ""));
    t.push_back(text("NotifEmail", &TPrefs::NotifEmail, ""));
    t.push_back(boolean("SendEmailOnCloseOrder", &TPrefs::SendEmailOnCloseOrder, false));
    t.push_back(boolean("SendEmailOnEndOfDay", &TPrefs::SendEmailOnEndOfDay, false));

    // Counter devices
    t.push_back(boolean("UseBarcodeReader", &TPrefs::UseBarcodeReader, false));
    t.push_back(text("BarcodeReaderLDN", &TPrefs::BarcodeReaderLDN, ""));
    t.push_back(boolean("LoginEmplBarcodeCard", &TPrefs::LoginEmplBarcodeCard, false));
    t.push_back(boolean("UseBarcodeReaderForClientCards", &TPrefs::UseBarcodeReaderForClientCards, false));
    t.push_back(boolean("PriceInBarcode", &TPrefs::PriceInBarcode, false));
    t.push_back(integer("BarcodeDigitsAfterDecimal", &TPrefs::BarcodeDigitsAfterDecimal, 4));
    t.push_back(boolean("BarcodeHasCheckDigit", &TPrefs::BarcodeHasCheckDigit, false));
    t.push_back(boolean("BarcodeQtyOne", &TPrefs::BarcodeQtyOne, false));
    t.push_back(boolean("Is18DigitsBarcode", &TPrefs::Is18DigitsBarcode, false));
    t.push_back(boolean("ProcVarLenBarcodes", &TPrefs::ProcVarLenBarcodes, false));
    t.push_back(boolean("KeepNonFoundBarcode", &TPrefs::KeepNonFoundBarcode, false));
    t.push_back(boolean("UseMSR", &TPrefs::UseMSR, false));
    t.push_back(text("MSRLDN", &TPrefs::MSRLDN, ""));
    t.push_back(boolean("LoginEmplSwipeCard", &TPrefs::LoginEmplSwipeCard, false));
    t.push_back(boolean("UseMSRForClientCards", &TPrefs::UseMSRForClientCards, false));
    t.push_back(boolean("UseCallerID", &TPrefs::UseCallerID, false));
    // Serial settings default to COM1 at 9600; the port is a text key while the speed is an
    // integer key.
    t.push_back(text("CallerIDComPort", &TPrefs::CallerIDComPort, "COM1"));
    t.push_back(integer("CallerIDComSpeed", &TPrefs::CallerIDComSpeed, 9600));
    t.push_back(text("CallerIDDevice", &TPrefs::CallerIDDevice, "modem"));
    t.push_back(text("CallerIDInitCmd", &TPrefs::CallerIDInitCmd, "AT#CID=1"));

    // Till, shifts and bills
    t.push_back(integer("TillLocation", &TPrefs::TillLocation, 0));
    t.push_back(boolean("TillStartServer", &TPrefs::TillStartServer, false));
    t.push_back(boolean("ShowListOfOrders", &TPrefs::ShowListOfOrders, false));
    t.push_back(boolean("XZOutShowOrderTypesForPayMeth", &TPrefs::XZOutShowOrderTypesForPayMeth, false));
    t.push_back(boolean("XZOutShowDepositsForPayMeth", &TPrefs::XZOutShowDepositsForPayMeth, false));
    t.push_back(integer("ZOutPrintMode", &TPrefs::ZOutPrintMode, 0));
    t.push_back(boolean("LoginByPasswordOnly", &TPrefs::LoginByPasswordOnly, false));
    t.push_back(boolean("PrintBillsForCashOrders", &TPrefs::PrintBillsForCashOrders, false));
    t.push_back(boolean("AskForPrintBill", &TPrefs::AskForPrintBill, false));
    t.push_back(boolean("GroupSameItems", &TPrefs::GroupSameItems, true));
    t.push_back(boolean("UseDueDates", &TPrefs::UseDueDates, false));
    t.push_back(boolean("KeepOldOrderEDate", &TPrefs::KeepOldOrderEDate, false));

    // Order screen buttons (second group)
    t.push_back(boolean("ShowNewOrderButton", &TPrefs::ShowNewOrderButton, true));
    t.push_back(boolean("ShowOrderTypeButton", &TPrefs::ShowOrderTypeButton, true));
    t.push_back(boolean("ShowClientTypeButton", &TPrefs::ShowClientTypeButton, false));
    t.push_back(boolean("ShowTaxFreeButton", &TPrefs::ShowTaxFreeButton, true));
    t.push_back(boolean("ShowPrintBillButton", &TPrefs::ShowPrintBillButton, true));
    t.push_back(boolean("ShowPrintInvoiceButton", &TPrefs::ShowPrintInvoiceButton, true));
    t.push_back(boolean("ShowDocProduced", &TPrefs::ShowDocProduced, true));

    // Clients
    t.push_back(text("ClientTypeOrderNoFormat", &TPrefs::ClientTypeOrderNoFormat, "0"));
    t.push_back(boolean("UseClientAccounts", &TPrefs::UseClientAccounts, true));
    t.push_back(boolean("UseAccountLimits", &TPrefs::UseAccountLimits, true));
    t.push_back(integer("DefaultCAccountLimit", &TPrefs::DefaultCAccountLimit, 0));
    t.push_back(text("ClientCField1Name", &TPrefs::ClientCField1Name, ""));
    t.push_back(text("ClientCField2Name", &TPrefs::ClientCField2Name, ""));
    t.push_back(text("ClientCField3Name", &TPrefs::ClientCField3Name, ""));
    t.push_back(text("ClientCField4Name", &TPrefs::ClientCField4Name, ""));
    t.push_back(text("ClientCField5Name", &TPrefs::ClientCField5Name, ""));

    // Payment window
    t.push_back(boolean("ClearAmountPaid", &TPrefs::ClearAmountPaid, false));
    t.push_back(boolean("ClearAmountPaidCash", &TPrefs::ClearAmountPaidCash, false));
    t.push_back(boolean("AlwaysMultiPayments", &TPrefs::AlwaysMultiPayments, false));
    t.push_back(boolean("AutoChooseDefPmntMethod", &TPrefs::AutoChooseDefPmntMethod, true));
    t.push_back(boolean("AutoPutToClientAccount", &TPrefs::AutoPutToClientAccount, false));
    t.push_back(boolean("ShowMoreButton", &TPrefs::ShowMoreButton, true));
    t.push_back(boolean("RequireClientChoosingForTotal", &TPrefs::RequireClientChoosingForTotal, false));
    t.push_back(real("RequireMinTotal", &TPrefs::RequireMinTotal, 0.0));
    t.push_back(boolean("RequireVATID", &TPrefs::RequireVATID, false));
    t.push_back(boolean("RequireClientChoosingForRefunds", &TPrefs::RequireClientChoosingForRefunds, false));

    // End of day
    t.push_back(boolean("ShowBackupDataOption", &TPrefs::ShowBackupDataOption, true));
    t.push_back(boolean("ShowUploadSalesDataOption", &TPrefs::ShowUploadSalesDataOption, false));
    t.push_back(boolean("CreateEJournal", &TPrefs::CreateEJournal, false));
    t.push_back(boolean("CreateTwoEJournals", &TPrefs::CreateTwoEJournals, false));
    t.push_back(text("BackupFolder", &TPrefs::BackupFolder, ""));
    t.push_back(text("BackupFileName", &TPrefs::BackupFileName, "backup<yyyy><mm><dd>-<hh><nn>.zip"));
    t.push_back(boolean("UseLeftAlignZOut", &TPrefs::UseLeftAlignZOut, false));

    // Card processing
    t.push_back(boolean("ProcessCreditCards", &TPrefs::ProcessCreditCards, false));
    t.push_back(integer("CCGateway", &TPrefs::CCGateway, 0));
    t.push_back(boolean("ReadCardsByMSR", &TPrefs::ReadCardsByMSR, true));
    t.push_back(boolean("CCAllowManualEntry", &TPrefs::CCAllowManualEntry, true));
    t.push_back(boolean("CCAcceptOffline", &TPrefs::CCAcceptOffline, false));
    t.push_back(text("CCAPILoginID", &TPrefs::CCAPILoginID, ""));
    t.push_back(text("CCTransKey", &TPrefs::CCTransKey, ""));
    t.push_back(text("CCMarketType", &TPrefs::CCMarketType, "2"));
    t.push_back(boolean("CCIsTestMode", &TPrefs::CCIsTestMode, true));
    t.push_back(text("CCPOSTtoURL", &TPrefs::CCPOSTtoURL, "https://api.authorize.net/xml/v1/request.api"));
    t.push_back(text("CCMerchantID", &TPrefs::CCMerchantID, ""));
    t.push_back(text("CCTerminalID", &TPrefs::CCTerminalID, ""));
    t.push_back(text("CCPadType", &TPrefs::CCPadType, "None"));
    t.push_back(text("CCSecureDevice", &TPrefs::CCSecureDevice, "PDC2"));
    t.push_back(integer("CCCOMPort", &TPrefs::CCCOMPort, 0));
    t.push_back(text("CCHostList", &TPrefs::CCHostList, ""));
    t.push_back(text("CCClientServerPassword", &TPrefs::CCClientServerPassword, ""));

    // Reports
    t.push_back(integer("MidnightMinutes", &TPrefs::MidnightMinutes, 0));
    t.push_back(boolean("WSShowPropertyName", &TPrefs::WSShowPropertyName, false));

    // Item custom fields
    t.push_back(text("ItemCField1Name", &TPrefs::ItemCField1Name, ""));
    t.push_back(text("ItemCField2Name", &TPrefs::ItemCField2Name, ""));
    t.push_back(text("ItemCField3Name", &TPrefs::ItemCField3Name, ""));
    t.push_back(text("ItemCField4Name", &TPrefs::ItemCField4Name, ""));
    t.push_back(text("ItemCField5Name", &TPrefs::ItemCField5Name, ""));
    t.push_back(text("ItemCField6Name", &TPrefs::ItemCField6Name, ""));
    t.push_back(text("ItemCField7Name", &TPrefs::ItemCField7Name, ""));
    t.push_back(text("ItemCField8Name", &TPrefs::ItemCField8Name, ""));
    t.push_back(text("ItemCField9Name", &TPrefs::ItemCField9Name, ""));

    // Gift cards, loyalty and turnover discounts
    t.push_back(boolean("UseGiftCards", &TPrefs::UseGiftCards, true));
    t.push_back(boolean("SetClientDiscountOnTurnover", &TPrefs::SetClientDiscountOnTurnover, false));
    // The tiers are one text value in the file, produced by SaveToText and parsed by LoadFromText.
    t.push_back(tiers("TurnoverDiscount", &TPrefs::TurnoverDiscount));
    t.push_back(boolean("UseLoyaltyPointsProgram", &TPrefs::UseLoyaltyPointsProgram, false));
    t.push_back(integer("CurrToPointsRate", &TPrefs::CurrToPointsRate, 10));

    // Accounting export
    t.push_back(integer("AccExportType", &TPrefs::AccExportType, 0));
    t.push_back(text("AccountTax", &TPrefs::AccountTax, ""));
    t.push_back(text("AccountTax2", &TPrefs::AccountTax2, ""));
    t.push_back(text("AccountTax3", &TPrefs::AccountTax3, ""));
    t.push_back(text("AccountTax4", &TPrefs::AccountTax4, ""));
    t.push_back(text("AccountTax5", &TPrefs::AccountTax5, ""));
    t.push_back(text("AccountTax6", &TPrefs::AccountTax6, ""));
    t.push_back(text("TaxVendorName", &TPrefs::TaxVendorName, ""));
    t.push_back(text("Tax2VendorName", &TPrefs::Tax2VendorName, ""));
    t.push_back(text("Tax3VendorName", &TPrefs::Tax3VendorName, ""));
    t.push_back(text("Tax4VendorName", &TPrefs::Tax4VendorName, ""));
    t.push_back(text("Tax5VendorName", &TPrefs::Tax5VendorName, ""));
    t.push_back(text("AccountServiceCharge", &TPrefs::AccountServiceCharge, ""));
    t.push_back(text("AccountSales", &TPrefs::AccountSales, ""));
    t.push_back(text("AccountInvAsset", &TPrefs::AccountInvAsset, ""));
    t.push_back(text("AccountCOGS", &TPrefs::AccountCOGS, ""));
    t.push_back(text("AccountAR", &TPrefs::AccountAR, ""));
    t.push_back(text("AccountAP", &TPrefs::AccountAP, ""));
    t.push_back(boolean("AutoCreateTransNumbers", &TPrefs::AutoCreateTransNumbers, true));

    // Hotel values of the run
    t.push_back(hotel(timeOfDay("CheckOutTime", &TPrefs::CheckOutTime, QTime(12, 0))));
    t.push_back(hotel(timeOfDay("CheckInTime", &TPrefs::CheckInTime, QTime(14, 0))));
    t.push_back(hotel(boolean("UseLockSystem", &TPrefs::UseLockSystem, false)));
    t.push_back(hotel(integer("LockSystemConnectionType", &TPrefs::LockSystemConnectionType, 0)));
    t.push_back(hotel(boolean("SetRoomDirtyAfterCheckOut", &TPrefs::SetRoomDirtyAfterCheckOut, true)));
    // Among the vendor names only this one is marked runOnly; Tax2 to Tax5 VendorName above are
    // ordinary keys.
    t.push_back(hotel(text("Tax6VendorName", &TPrefs::Tax6VendorName, "")));
    // Built once; KeyTable holds the result as a static for the rest of the run.
    return t;
}

// One static format shared by writing and by the first attempt at reading, so a time written
// without seconds reads back on the first try.
const QString& timeFormat() {
    static const QString f = QStringLiteral("HH:mm");
    return f;
}

// Seconds are written only when nonzero: 12:00:00 becomes "12:00" and 12:00:30 becomes "12:00:30";
// milliseconds are dropped either way.
QString timeToText(QTime t) { return t.toString(t.second() != 0 ? QStringLiteral("HH:mm:ss") : timeFormat()); }

// Tries HH:mm, then HH:mm:ss, then H:mm so that "9:30" is accepted too; text matching none gives
// an invalid QTime, which ReadKey replaces with the key's default.
QTime textToTime(const QString& text) {
    // Spaces around the value would make every format fail, so they are cut first.
    const QString s = text.trimmed();
    QTime t = QTime::fromString(s, timeFormat());
    if (!t.isValid())
        t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(s, QStringLiteral("H:mm"));
    return t;
}

// The turnover tiers of a stored text; a malformed number counts as 0 (see LoadFromText), so the
// tiers never stop the start-up.
void loadTiers(TTurnoverDiscount& tiers, const QString& text) {
    tiers.Clear();
    tiers.LoadFromText(text);
}

} // namespace

const std::vector<PrefKey>& KeyTable() {
    // Built on the first call and never changed afterwards; C++ runs the initialisation of a
    // function-local static once even with several threads.
    static const std::vector<PrefKey> table = buildTable();
    return table;
}

const PrefKey* FindKey(const QString& name) {
    // Names are lowercased on both sides, so "ftpsite" finds FTPSite; if two names differ only in
    // case, insert keeps the later key.
    static const QHash<QString, const PrefKey*> byName = [] {
        QHash<QString, const PrefKey*> h;
        for (const PrefKey& k : KeyTable())
            h.insert(k.name.toLower(), &k);
        return h;
    }();
    // An unknown name gives nullptr, which callers have to check before use.
    return byName.value(name.toLower(), nullptr);
}

QVariant Value(const TPrefs& prefs, const PrefKey& key) {
    // The tiers lambda takes an exact pointer type and, being no template, wins over the generic
    // TPrefs lambda for that member; tiers thus come back as text, other TPrefs members as a
    // QVariant of their own type, and server members from the server at key.server.
    return std::visit(
        Overloaded{
            [&](TTurnoverDiscount TPrefs::*m) -> QVariant { return (prefs.*m).SaveToText(); },
            [&](auto TPrefs::*m) -> QVariant { return QVariant::fromValue(prefs.*m); },
            [&](auto TFTPServer::*m) -> QVariant { return QVariant::fromValue(prefs.FTPServer(key.server).*m); },
        },
        key.member);
}

// The same three cases as Value in reverse; the QVariant is converted to the member's type, and a
// value that cannot convert yields that type's default-constructed value, such as false, 0 or an
// empty string.
void SetValue(TPrefs& prefs, const PrefKey& key, const QVariant& value) {
    std::visit(Overloaded{
                   [&](TTurnoverDiscount TPrefs::*m) {
                       // Emptied before the text is loaded, as loadTiers does, so SetValue and
                       // ReadKey give the same tiers for the same text.
                       TTurnoverDiscount& tiers = prefs.*m;
                       tiers.Clear();
                       tiers.LoadFromText(value.toString());
                   },
                   [&](auto TPrefs::*m) {
                       using T = std::remove_reference_t<decltype(prefs.*m)>;
                       // T is the member's own type, such as bool, int, double, QString or QTime,
                       // so value<T> converts the variant to exactly what the member holds.
                       prefs.*m = value.value<T>();
                   },
                   [&](auto TFTPServer::*m) {
                       // FTPServer returns a reference here, so the write lands in the chosen
                       // server, 0 or 1 in this table.
                       TFTPServer& server = prefs.FTPServer(key.server);
                       using T = std::remove_reference_t<decltype(server.*m)>;
                       server.*m = value.value<T>();
                   },
               },
               key.member);
}

// Bool, Integer, Colour, Real and Text keys pass their default as the fallback, so a missing entry
// gives the default rather than keeping the member's previous value. The switch goes by kind, not
// by member type, so a key's kind and member have to agree as the helpers above pair them.
void ReadKey(TPrefs& prefs, const PrefKey& key, const TVelmorMemIniFile& ini) {
    const QString& s = MainSection;
    switch (key.kind) {
    case PrefKind::Bool: SetValue(prefs, key, ini.ReadBool(s, key.name, key.defaultValue.toBool())); break;
    case PrefKind::Integer:
    case PrefKind::Colour: SetValue(prefs, key, ini.ReadInteger(s, key.name, key.defaultValue.toInt())); break;
    case PrefKind::Real: SetValue(prefs, key, ini.ReadFloat(s, key.name, key.defaultValue.toDouble())); break;
    case PrefKind::Text: SetValue(prefs, key, ini.ReadString(s, key.name, key.defaultValue.toString())); break;
    case PrefKind::Font:
        // Missing and empty alike leave the font absent.
        SetValue(prefs, key, ini.ReadString(s, key.name, QString()));
        break;
    case PrefKind::Tiers:
        // std::get names the tiers pointer type, which tiers() always stores for this kind; any
        // other type there would throw std::bad_variant_access.
        loadTiers(prefs.*std::get<TTurnoverDiscount TPrefs::*>(key.member), ini.ReadString(s, key.name, QString()));
        break;
    case PrefKind::Time: {
        // The time is read as text with an empty fallback, because a QTime default cannot be
        // passed to ReadString; missing, empty or unparsable text all leave t invalid.
        const QTime t = textToTime(ini.ReadString(s, key.name, QString()));
        // An invalid time falls back to the key's default, for example 12:00 for CheckOutTime.
        SetValue(prefs, key, t.isValid() ? t : key.defaultValue.toTime());
        break;
    }
    }
}

void WriteKey(const TPrefs& prefs, const PrefKey& key, TVelmorMemIniFile& ini) {
    const QString& s = MainSection;
    // Taking the value through Value first means tiers are already text and server fields come
    // from the server at key.server.
    const QVariant v = Value(prefs, key);
    switch (key.kind) {
    case PrefKind::Bool: ini.WriteBool(s, key.name, v.toBool()); break;
    case PrefKind::Integer:
    case PrefKind::Colour: ini.WriteInteger(s, key.name, v.toInt()); break;
    case PrefKind::Real: ini.WriteFloat(s, key.name, v.toDouble()); break;
    case PrefKind::Text:
    // Tiers share the text write because Value has already turned them into SaveToText's string.
    case PrefKind::Tiers: ini.WriteString(s, key.name, v.toString()); break;
    case PrefKind::Font:
        // An absent font leaves whatever the file holds for it.
        if (!v.toString().isEmpty())
            ini.WriteString(s, key.name, v.toString());
        break;
    // Written with timeToText, so it reads back through the first or second format textToTime
    // tries.
    case PrefKind::Time: ini.WriteString(s, key.name, timeToText(v.toTime())); break;
    }
}

} // namespace Preferences
