#pragma once
// The counter devices as the core, the log-on and the sales screens see them: receipt printer, cash
// drawer, barcode scanner, magnetic-stripe (card) reader, caller-ID device and customer line display.
// Each interface is deliberately small; the device layer implements them and plugs its objects into
// the device holder (devices/DeviceHolder). Until then the null devices stand in: they open nothing,
// print nothing and report "not available".
//
// Scanner and card reader deliver their data on the user-interface thread to the one active handler;
// windows attach their handlers through core/devices/HandlerStack, never by replacing them directly.

#include <QByteArray>
#include <QString>
#include <functional>

class TVelmorMemIniFile;

// The tax description of one fiscal line.
struct TItemRec {
    qint32 VatId = 0; // the item's VAT group; 0 = none
    bool ApplyTax1 = true;
    bool ApplyTax2 = true;
    bool ApplyTax3 = true;
    bool ApplyTax4 = true;
    bool ApplyTax5 = true;
    bool ApplyTax6 = true;
    bool NonTaxable = false;
    QString CField1; // the item's custom field 1
    bool operator==(const TItemRec&) const = default;
};

namespace Services {

// One card swipe.
struct TMSRData {
    QString Track1, Track2, Track3;
    QString AccountNumber, ExpirationDate, Title, FirstName, MiddleInitial, Surname, ServiceCode, Suffix;
};

// One incoming call.
struct TCallerIDData {
    QString Phone;
    QString Name;
};

// What the bill-printer set-up hands to the receipt printer when it is a fiscal printer: the driver's
// selector name, its training mode, and what the drivers take of the rest (device name for the OPOS
// driver; port for the serial ones; administrator and operator passwords for the automation server;
// certificate password, service address and access code for the e-invoice driver).
struct FiscalSetup {
    QString Interface = QStringLiteral("OPOS");
    bool TrainingMode = true;
    QString DeviceName;
    QString Port = QStringLiteral("COM1");
    QString AdminPassword;
    QString OperatorPassword;
    QString ServerURL;
    QString ServerCAFile; // PEM certificates the service is trusted by; empty: the system's store
    QString AccessCode;
    bool operator==(const FiscalSetup&) const = default;
};

// The invoice fields the e-invoice fiscal driver needs before a receipt begins.
struct FiscalInvoiceData {
    bool Normal = true; // from the bill (false: from the invoice printing)
    bool Refund = false;
    bool TaxFree = false;
    QString ReferentNo; // the order's refno (normal) or invno
    int OrderId = 0;
    QString BuyerVatId;
    QString Cashier; // the logged-on worker's last name
    QString OrderNo; // formatted with OrderNoFormat
    bool operator==(const FiscalInvoiceData&) const = default;
};

// The receipt printer (and its fiscal driver, added by the device layer).
class IPOSPrinter {
public:
    virtual ~IPOSPrinter() = default;
    virtual bool available() const = 0;
    // Puts a finished text (bill, ticket, report) on the bill printer; false when no output succeeded.
    virtual bool Print(const QString& text) = 0;
    // Sends bytes unchanged (drawer kick); false when they did not reach the printer.
    virtual bool SendRaw(const QByteArray& bytes) = 0;
    // Whether the configured fiscal driver is the e-invoice kind.
    virtual bool IsEInvoiceDriver() const { return false; }
    // The bill-printer set-up's fiscal values (see FiscalSetup); a printer without fiscal drivers
    // ignores them.
    virtual void ApplyFiscalSetup(const FiscalSetup& setup) { (void)setup; }
    // The bill printer's own settings of the configuration (section "frmBillConfig": copies, printer
    // and type, logo, cut, font, module, port, command, margins, centring), as bills and reports
    // print with them; a printer without such settings ignores them.
    virtual void ApplyBillSettings(const TVelmorMemIniFile& ini) { (void)ini; }
    // One payment line for the fiscal driver (its Payment operation); the e-invoice driver also takes
    // the pay option's media type first. Without a fiscal driver nothing happens.
    virtual void FiscalPayment(const QString& name, double amount, int mediaType) {
        (void)name;
        (void)amount;
        (void)mediaType;
    }
    // Hands the invoice fields to the fiscal driver (only the e-invoice driver keeps them).
    virtual void SetFiscalInvoiceData(const FiscalInvoiceData& data) { (void)data; }

    // ---- A fiscal receipt run outside the bill renderer: the invoice printing has its invoice signed
    // by the e-invoice driver through these, in the driver's order (begin, lines, subtotal, payments
    // through FiscalPayment, receipt text, end). Without a fiscal driver nothing happens.
    virtual void FiscalBeginReceipt() {}
    // price is the unit price (positive for a refund line too).
    virtual void FiscalSellItem(const QString& name, const TItemRec& rec, double quantity, double price) {
        (void)name;
        (void)rec;
        (void)quantity;
        (void)price;
    }
    virtual void FiscalRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) {
        (void)name;
        (void)rec;
        (void)quantity;
        (void)price;
    }
    virtual void FiscalSubtotal() {}
    // The tax labels the driver gave the line sold last (the e-invoice driver's), else empty.
    virtual QString FiscalTaxLabels() const { return QString(); }
    // The text the e-invoice driver fills with its answer when the receipt ends (the invoice copy).
    virtual void SetFiscalReceiptText(const QString& text) { (void)text; }
    virtual QString FiscalReceiptText() const { return QString(); }
    // Ends the receipt; true when the driver signed it (it has shown its own message when not).
    virtual bool FiscalEndReceipt() { return false; }
};

// The cash drawer; the main window links it to the receipt printer.
class IPOSCashDrawer {
public:
    virtual ~IPOSCashDrawer() = default;
    virtual bool available() const = 0;
    virtual void SetPrinter(IPOSPrinter* printer) = 0;
    // Section "CashDrawer" of the configuration.
    virtual void LoadSettings(const TVelmorMemIniFile& ini) = 0;
    virtual void SaveSettings(TVelmorMemIniFile& ini) const = 0;
    // The OPOS logical device name; the drawer command sets it from the bill printer set-up.
    virtual void SetLDN(const QString& ldn) { (void)ldn; }
    // Whether a kick can be tried with the settings (shows the drawer's own message when not).
    virtual bool SettingsValid() const { return false; }
    // Opens the drawer; false when it could not be opened (the reason has been shown).
    virtual bool Kick() { return false; }
};

// What scanner and card reader share: a logical device name and switching data events on and off.
class IDataDevice {
public:
    virtual ~IDataDevice() = default;
    virtual bool available() const = 0;
    // A changed name closes an open device, stores the name and opens it again.
    virtual void SetDeviceName(const QString& name) = 0;
    virtual QString DeviceName() const = 0;
    // With a name set: opens the device if needed and switches its data events on. Without: nothing.
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    virtual bool IsEnabled() const = 0;
};

class IPOSScanner : public IDataDevice {
public:
    using ScanHandler = std::function<void(const QString& label)>;
    // The routine that receives each scanned label (empty: none).
    virtual void SetOnScan(ScanHandler handler) = 0;
    virtual ScanHandler OnScan() const = 0;
};

class IPOSMSR : public IDataDevice {
public:
    using DataHandler = std::function<void(const TMSRData& card)>;
    using ErrorHandler = std::function<void(int resultCode, int extendedCode, int locus)>;
    virtual void SetOnData(DataHandler handler) = 0;
    virtual void SetOnError(ErrorHandler handler) = 0;
    virtual DataHandler OnData() const = 0;
    virtual ErrorHandler OnError() const = 0;
};

class IPOSCallerID {
public:
    virtual ~IPOSCallerID() = default;
    virtual bool available() const = 0;
    virtual void Configure(const QString& port, int speed, bool modem, const QString& initCommand) = 0;
    virtual void SetOnCallerID(std::function<void(const TCallerIDData&)> handler) = 0;
    // Opens the port and sends the initialisation; its own messages on failure.
    virtual bool Open() = 0;
};

// The customer pole display. Set up, then opened and claimed around every event, released after it.
class IPOSLineDisplay {
public:
    virtual ~IPOSLineDisplay() = default;
    virtual bool available() const = 0;
    // Connection method ("opos", ...), logical device name, serial port and command set.
    virtual void Configure(const QString& method, const QString& deviceName, const QString& port,
                           const QString& commandGroup) {
        (void)method;
        (void)deviceName;
        (void)port;
        (void)commandGroup;
    }
    virtual bool Open() { return false; }
    virtual bool Claim() { return false; }
    virtual void ClearText() {}
    // At the cursor.
    virtual void DisplayText(const QString& text, bool blink) {
        (void)text;
        (void)blink;
    }
    virtual void DisplayTextAt(int row, int column, const QString& text, bool blink) {
        (void)row;
        (void)column;
        (void)text;
        (void)blink;
    }
    virtual void Release() {}
};

// ---- Null devices

class NullPOSPrinter : public IPOSPrinter {
public:
    bool available() const override { return false; }
    bool Print(const QString&) override { return false; }
    bool SendRaw(const QByteArray&) override { return false; }
};

class NullPOSCashDrawer : public IPOSCashDrawer {
public:
    bool available() const override { return false; }
    void SetPrinter(IPOSPrinter* printer) override { m_printer = printer; }
    IPOSPrinter* Printer() const { return m_printer; }
    void LoadSettings(const TVelmorMemIniFile&) override {}
    void SaveSettings(TVelmorMemIniFile&) const override {}

private:
    IPOSPrinter* m_printer = nullptr;
};

// Keeps the name, the handler and the enabled state as a real device would, reads nothing.
class NullPOSScanner : public IPOSScanner {
public:
    bool available() const override { return false; }
    void SetDeviceName(const QString& name) override { m_name = name; }
    QString DeviceName() const override { return m_name; }
    void Enable() override { m_enabled = !m_name.isEmpty(); }
    void Disable() override { m_enabled = false; }
    bool IsEnabled() const override { return m_enabled; }
    void SetOnScan(ScanHandler handler) override { m_handler = std::move(handler); }
    ScanHandler OnScan() const override { return m_handler; }

protected:
    QString m_name;
    bool m_enabled = false;
    ScanHandler m_handler;
};

class NullPOSMSR : public IPOSMSR {
public:
    bool available() const override { return false; }
    void SetDeviceName(const QString& name) override { m_name = name; }
    QString DeviceName() const override { return m_name; }
    void Enable() override { m_enabled = !m_name.isEmpty(); }
    void Disable() override { m_enabled = false; }
    bool IsEnabled() const override { return m_enabled; }
    void SetOnData(DataHandler handler) override { m_data = std::move(handler); }
    void SetOnError(ErrorHandler handler) override { m_error = std::move(handler); }
    DataHandler OnData() const override { return m_data; }
    ErrorHandler OnError() const override { return m_error; }

protected:
    QString m_name;
    bool m_enabled = false;
    DataHandler m_data;
    ErrorHandler m_error;
};

class NullPOSCallerID : public IPOSCallerID {
public:
    bool available() const override { return false; }
    void Configure(const QString& port, int speed, bool modem, const QString& initCommand) override {
        Port = port;
        Speed = speed;
        Modem = modem;
        InitCommand = initCommand;
    }
    void SetOnCallerID(std::function<void(const TCallerIDData&)> handler) override { m_handler = std::move(handler); }
    bool Open() override { return false; }
    QString Port = QStringLiteral("COM1");
    int Speed = 9600;
    bool Modem = false;
    QString InitCommand = QStringLiteral("AT#CID=1");

protected:
    std::function<void(const TCallerIDData&)> m_handler;
};

class NullPOSLineDisplay : public IPOSLineDisplay {
public:
    bool available() const override { return false; }
};

} // namespace Services
