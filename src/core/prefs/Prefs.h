#pragma once
// The preferences: section "Main" of the configuration as typed fields, one per key, named after the
// key (misspellings included, since stored files carry them). Every key is described once, in the key
// table (PrefKeys.h), which load and save walk and which the preferences window uses to fill and apply.
//
// The program holds one record through shared ownership (Preferences::Prefs()). A record is never
// changed once published: a reload or the preferences window installs a new one, so a reader on another
// thread (mail sending) keeps a consistent record for as long as it holds it.

#include "core/money/TurnoverDiscount.h"

#include <QString>
#include <QTime>
#include <array>
#include <memory>

class TVelmorMemIniFile;

// One upload target of the end-of-day upload.
struct TFTPServer {
    QString Site;
    QString Port = QStringLiteral("21"); // as typed; converted when used
    bool Passive = false;
    QString UserName;
    QString UserPassword;
    QString RemoteFolder;
    QString FileName; // name template with date tags
    QString KeyPrefix; // "" for the primary server, "Secondary" for the other
    int ReportType = 0; // 0 "Type A", 1 "Type B", 2 "Type C"

    bool operator==(const TFTPServer&) const = default;
};

class TPrefs {
public:
    // Every field at its key table default (no fonts, no turnover tiers; the hotel values 12:00,
    // 14:00, off, USB, on, empty): exactly what an empty configuration loads.
    TPrefs();

    // Replaces every value by the one in section "Main" (a missing key or unreadable number gives the
    // table default). A malformed turnover text keeps the tiers read before the fault and is logged.
    void Load(const TVelmorMemIniFile& ini);
    // Writes every key in table order. An absent font is not written, so a key already there stays.
    void Save(TVelmorMemIniFile& ini) const;

    bool ClientAccountsEnabled() const { return UseClientAccounts; }
    // Length of a barcode that carries a price or weight, and the count of its trailing value digits.
    int PriceBarcodeLength() const { return Is18DigitsBarcode ? 18 : 13; }
    int PriceBarcodeValueDigits() const { return Is18DigitsBarcode ? 11 : 6; }
    // 0 the primary, 1 the secondary upload server; any other index throws std::out_of_range.
    const TFTPServer& FTPServer(int index) const;
    TFTPServer& FTPServer(int index);

    // Colours are stored colour values (0x00BBGGRR; high byte 0xFF: a system colour). Fonts are kept in
    // their stored text form ("charset;colour;face;pitch;size;styles"); empty means absent, and the
    // window that uses it keeps its own font.

    // --- Order list colours and fonts
    int OrdersOpenSelFillColor{};
    int OrdersOpenNormalFillColor{};
    int OrdersClosedSelFillColor{};
    int OrdersClosedNormalFillColor{};
    int OrderFlaggedItemsColor{};
    QString OrdersOpenSelFont{};
    QString OrdersOpenNormalFont{};
    QString OrdersClosedSelFont{};
    QString OrdersClosedNormalFont{};
    QString OrderOrderedItemsFont{};
    QString OrderTotalSummaryFont{};
    QString OrderGrandTotalFont{};
    QString OrderFlaggedItemsFont{};
    QString KitchenBarItemsFont{};
    QString ChooseItemFont{};

    // --- Order screen buttons and permissions
    bool ShowItemCodeField{};
    bool ShowDiscountField{};
    bool ShowChooseDiscount{};
    bool CanTypeDiscount{};
    bool AllowCurrencyDiscounts{};
    bool ShowChitNumber{};
    bool ShowDailyTotals{};
    bool UseShortNumbers{};
    int MaxShortNo{};
    bool ShowChooseWaitress{};
    bool AwaysNewOrder{};
    bool ShowOpenCashDrawer{};
    bool OnlyAdminsOpenCashDrawer{};
    bool ShowNoteItem{};
    bool OnlyAdminsCanNoteItem{};
    bool ShowChangePrice{};
    bool OnlyAdminsCanChangePrice{};
    bool ShowChangeQty{};
    bool CPAllowNegativePrices{};
    bool ShowRefundItem{};
    bool OnlyAdminsCanRefundItem{};
    bool ShowRemoveItem{};
    bool OnlyAdminsCanRemoveItem{};
    bool RemoveAllItemsOnePress{};
    bool CanRemoveNotifiedItems{};
    bool ShowRemoveModifier{};
    bool OnlyAdminsCanRemoveModifier{};
    bool ShowFlaggedOrders{};
    bool UseTables{};
    bool UseWebServer{};
    bool UseAPIServer{};
    bool ShowHelpButtons{};
    bool AllowCheckoutWithDueBalance{};
    bool AllowChargingToRoom{};
    bool UseWorkerLogging{};
    QString WorkerLogggingEvents{};
    bool AutoCalcTaxesOnPurchases{};
    bool UseTickets{};
    int WindowAfterCloseOrder{};
    bool UseSalesLocations{};
    bool AllowItemsWithSameName{};
    bool ForbidDupItemsOnImport{};

    // --- Order screen layout and order details
    bool ShowItemBtnsLeft{};
    bool ShowItemsCats{};
    bool ShowItemsCatsLeft{};
    bool ShowChooseItemQty{};
    bool ClearItemQty{};
    bool AskForItemNote{};
    bool DisplayItemNoteInsteadOfName{};
    bool ShowAltName{};
    QString InvoiceCustomSummary{};
    bool UseInvoiceTemplate{};
    bool AutoPrintInvoice{};
    bool AutoResetOrderNo{};
    int OrderNoResetPeriod{};
    QString OrderNoFormat{};
    double TotalRoundAmount{};
    int TotalRoundMethod{};
    bool AutoSearchItem{};
    bool SearchItemName{};
    bool AutoSelectTable{};
    bool AutoSelectTag{};
    bool AutoSelectOrderType{};
    QString ItemsInfoTemplate{};

    // --- Upload servers: see FTPServer()

    // --- Inventory and items
    bool UseInventoryModule{};
    int InvMethod{};
    QString InvQtyFormat{};
    bool AllowSellWithZeroQty{};
    bool SpreadDiscount{};
    bool UnlimitedPropagation{};
    bool CreateNewItemsOnImport{};
    bool UsePriceLevels{};
    int DefaultPriceLevel{};
    bool AutoSelectExpItems{};
    double DefaultReorderPoint{};

    // --- E-mail
    QString EmailFromName{};
    QString EmailFromAddress{};
    QString SMTPServer{};
    bool EmailDoAuth{};
    QString EmailUserName{};
    QString EmailPassword{};
    QString NotifEmail{};
    bool SendEmailOnCloseOrder{};
    bool SendEmailOnEndOfDay{};

    // --- Counter devices
    bool UseBarcodeReader{};
    QString BarcodeReaderLDN{};
    bool LoginEmplBarcodeCard{};
    bool UseBarcodeReaderForClientCards{};
    bool PriceInBarcode{};
    int BarcodeDigitsAfterDecimal{};
    bool BarcodeHasCheckDigit{};
    bool BarcodeQtyOne{};
    bool Is18DigitsBarcode{};
    bool ProcVarLenBarcodes{};
    bool KeepNonFoundBarcode{};
    bool UseMSR{};
    QString MSRLDN{};
    bool LoginEmplSwipeCard{};
    bool UseMSRForClientCards{};
    bool UseCallerID{};
    QString CallerIDComPort{};
    int CallerIDComSpeed{};
    QString CallerIDDevice{};
    QString CallerIDInitCmd{};

    // --- Till, shifts and bills
    int TillLocation{};
    bool TillStartServer{};
    bool ShowListOfOrders{};
    bool XZOutShowOrderTypesForPayMeth{};
    bool XZOutShowDepositsForPayMeth{};
    int ZOutPrintMode{};
    bool LoginByPasswordOnly{};
    bool PrintBillsForCashOrders{};
    bool AskForPrintBill{};
    bool GroupSameItems{};
    bool UseDueDates{};
    bool KeepOldOrderEDate{};

    // --- Order screen buttons (second group)
    bool ShowNewOrderButton{};
    bool ShowOrderTypeButton{};
    bool ShowClientTypeButton{};
    bool ShowTaxFreeButton{};
    bool ShowPrintBillButton{};
    bool ShowPrintInvoiceButton{};
    bool ShowDocProduced{};

    // --- Clients
    QString ClientTypeOrderNoFormat{};
    bool UseClientAccounts{};
    bool UseAccountLimits{};
    int DefaultCAccountLimit{};
    QString ClientCField1Name{};
    QString ClientCField2Name{};
    QString ClientCField3Name{};
    QString ClientCField4Name{};
    QString ClientCField5Name{};

    // --- Payment window
    bool ClearAmountPaid{};
    bool ClearAmountPaidCash{};
    bool AlwaysMultiPayments{};
    bool AutoChooseDefPmntMethod{};
    bool AutoPutToClientAccount{};
    bool ShowMoreButton{};
    bool RequireClientChoosingForTotal{};
    double RequireMinTotal{};
    bool RequireVATID{};
    bool RequireClientChoosingForRefunds{};

    // --- End of day
    bool ShowBackupDataOption{};
    bool ShowUploadSalesDataOption{};
    bool CreateEJournal{};
    bool CreateTwoEJournals{};
    QString BackupFolder{};
    QString BackupFileName{};
    bool UseLeftAlignZOut{};

    // --- Card processing
    bool ProcessCreditCards{};
    int CCGateway{};
    bool ReadCardsByMSR{};
    bool CCAllowManualEntry{};
    bool CCAcceptOffline{};
    QString CCAPILoginID{};
    QString CCTransKey{};
    QString CCMarketType{};
    bool CCIsTestMode{};
    QString CCPOSTtoURL{};
    QString CCMerchantID{};
    QString CCTerminalID{};
    QString CCPadType{};
    QString CCSecureDevice{};
    int CCCOMPort{};
    QString CCHostList{};
    QString CCClientServerPassword{};

    // --- Reports
    int MidnightMinutes{};
    bool WSShowPropertyName{};

    // --- Item custom fields
    QString ItemCField1Name{};
    QString ItemCField2Name{};
    QString ItemCField3Name{};
    QString ItemCField4Name{};
    QString ItemCField5Name{};
    QString ItemCField6Name{};
    QString ItemCField7Name{};
    QString ItemCField8Name{};
    QString ItemCField9Name{};

    // --- Gift cards, loyalty and turnover discounts
    bool UseGiftCards{};
    bool SetClientDiscountOnTurnover{};
    TTurnoverDiscount TurnoverDiscount{};
    bool UseLoyaltyPointsProgram{};
    int CurrToPointsRate{};

    // --- Accounting export
    int AccExportType{};
    QString AccountTax{};
    QString AccountTax2{};
    QString AccountTax3{};
    QString AccountTax4{};
    QString AccountTax5{};
    QString AccountTax6{};
    QString TaxVendorName{};
    QString Tax2VendorName{};
    QString Tax3VendorName{};
    QString Tax4VendorName{};
    QString Tax5VendorName{};
    QString AccountServiceCharge{};
    QString AccountSales{};
    QString AccountInvAsset{};
    QString AccountCOGS{};
    QString AccountAR{};
    QString AccountAP{};
    bool AutoCreateTransNumbers{};

    // --- Hotel values of the run. Kept under keys of their own in section "Main" (named as the fields)
    // so that what the preferences window sets survives a restart; a missing key gives the constructor
    // value (12:00, 14:00, off, USB, on, empty).
    QTime CheckOutTime{};
    QTime CheckInTime{};
    bool UseLockSystem{};
    int LockSystemConnectionType{}; // 0 USB, 1 proUSB
    bool SetRoomDirtyAfterCheckOut{};
    QString Tax6VendorName{}; // vendor name of tax 6 for the accounting export

private:
    std::array<TFTPServer, 2> m_servers;
};

namespace Preferences {

// The program's preferences; never null (before the first load: the defaults of an empty configuration).
// Any thread may call it; what it returns stays valid and unchanged while held.
std::shared_ptr<const TPrefs> Prefs();

// Publishes a whole new record (the preferences window: copy, change, publish). nullptr installs the
// defaults. User-interface thread.
void SetPrefs(std::shared_ptr<const TPrefs> prefs);

// Makes a new record from the configuration, publishes it and returns it (start-up, another
// configuration chosen at log-on). A record held elsewhere keeps its values.
std::shared_ptr<const TPrefs> LoadPrefs(const TVelmorMemIniFile& ini);

// Writes the current record into the configuration (shut-down, before the file is written).
void SavePrefs(TVelmorMemIniFile& ini);

// Publishes a record for a scope (tests) and puts the previous one back at its end.
class ScopedPrefs {
public:
    explicit ScopedPrefs(std::shared_ptr<const TPrefs> prefs = std::make_shared<const TPrefs>()) : m_previous(Prefs()) {
        SetPrefs(std::move(prefs));
    }
    ~ScopedPrefs() { SetPrefs(std::move(m_previous)); }
    ScopedPrefs(const ScopedPrefs&) = delete;
    ScopedPrefs& operator=(const ScopedPrefs&) = delete;

private:
    std::shared_ptr<const TPrefs> m_previous;
};

} // namespace Preferences
