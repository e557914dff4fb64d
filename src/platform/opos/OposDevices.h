#pragma once
// The counter devices of the OPOS family as the program sees them: one abstract class per device
// class with the members the device objects call, shaped like the OPOS controls (result codes,
// Open / ClaimDevice / DeviceEnabled / ReleaseDevice / Close, data and error events). A backend makes
// the device of a class; Linux has no OPOS controls, so until a backend is installed every creation
// fails with a "not available on this system" error. Tests install the FakeOposBackend
// (FakeOpos.h), which records every call in order.
//
// Everything here runs on the user-interface thread; events arrive there too.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace Opos {

// Result codes of the OPOS calls.
enum ResultCode : int {
    OPOS_SUCCESS = 0,
    OPOS_E_CLOSED = 101,
    OPOS_E_CLAIMED = 102,
    OPOS_E_NOTCLAIMED = 103,
    OPOS_E_NOSERVICE = 104,
    OPOS_E_DISABLED = 105,
    OPOS_E_ILLEGAL = 106,
    OPOS_E_NOHARDWARE = 107,
    OPOS_E_OFFLINE = 108,
    OPOS_E_NOEXIST = 109,
    OPOS_E_EXISTS = 110,
    OPOS_E_FAILURE = 111,
    OPOS_E_TIMEOUT = 112,
    OPOS_E_BUSY = 113,
    OPOS_E_EXTENDED = 114,
};

// Printer stations and transaction controls.
constexpr int PTR_S_RECEIPT = 2;
constexpr int PTR_TP_TRANSACTION = 11;
constexpr int PTR_TP_NORMAL = 12;
// Line display text attributes.
constexpr int DISP_DT_NORMAL = 0;
constexpr int DISP_DT_BLINK = 1;
// Fiscal adjustment type of an amount discount.
constexpr int FPTR_AT_AMOUNT_DISCOUNT = 1;
// Error responses of an error event.
constexpr int OPOS_ER_RETRY = 11;
constexpr int OPOS_ER_CLEAR = 12;

enum class DeviceClass { POSPrinter, CashDrawer, LineDisplay, Scanner, MSR, FiscalPrinter };

// "POSPrinter", "CashDrawer", "LineDisplay", "Scanner", "MSR", "FiscalPrinter".
QString ClassName(DeviceClass cls);
std::optional<DeviceClass> ClassFromName(const QString& name);

// What every device class has.
class OposDevice {
public:
    virtual ~OposDevice() = default;
    virtual DeviceClass Class() const = 0;

    // major * 1000000 + minor * 1000 + build.
    virtual int ControlObjectVersion() const = 0;
    virtual int Open(const QString& deviceName) = 0;
    virtual int Close() = 0;
    virtual int ClaimDevice(int timeout) = 0;
    virtual int ReleaseDevice() = 0;
    virtual bool DeviceEnabled() const = 0;
    virtual void SetDeviceEnabled(bool enabled) = 0;
    virtual bool DataEventEnabled() const = 0;
    virtual void SetDataEventEnabled(bool enabled) = 0;
    // The result of the last call or property change.
    virtual int ResultCode() const = 0;

    // Data event (scanner, reader): DataEventEnabled is already off again when it is called.
    std::function<void(int status)> OnDataEvent;
    // Error event (reader): errorResponse may be changed by the handler.
    std::function<void(int resultCode, int resultCodeExtended, int errorLocus, int& errorResponse)> OnErrorEvent;
};

class POSPrinter : public OposDevice {
public:
    static constexpr DeviceClass kClass = DeviceClass::POSPrinter;
    DeviceClass Class() const override { return kClass; }
    virtual bool CapTransaction() const = 0;
    virtual int TransactionPrint(int station, int control) = 0;
    virtual int PrintNormal(int station, const QString& data) = 0;
    virtual int CutPaper(int percentage) = 0;
};

class CashDrawer : public OposDevice {
public:
    static constexpr DeviceClass kClass = DeviceClass::CashDrawer;
    DeviceClass Class() const override { return kClass; }
    virtual int OpenDrawer() = 0;
    // Returns only once the drawer is closed again; beeps after beepTimeout ms open. A device that
    // cannot report the drawer's state (and every fake) returns at once, so nothing waits forever.
    virtual int WaitForDrawerClose(int beepTimeout, int beepFrequency, int beepDuration, int beepDelay) = 0;
};

class LineDisplay : public OposDevice {
public:
    static constexpr DeviceClass kClass = DeviceClass::LineDisplay;
    DeviceClass Class() const override { return kClass; }
    virtual int ClearText() = 0;
    virtual int DisplayText(const QString& data, int attribute) = 0;
    virtual int DisplayTextAt(int row, int column, const QString& data, int attribute) = 0;
};

class Scanner : public OposDevice {
public:
    static constexpr DeviceClass kClass = DeviceClass::Scanner;
    DeviceClass Class() const override { return kClass; }
    virtual bool DecodeData() const = 0;
    virtual void SetDecodeData(bool decode) = 0;
    // The decoded label of the last data event.
    virtual QString ScanDataLabel() const = 0;
};

// The properties of one read card, as the reader holds them after a data event.
struct MsrCard {
    QString Track1Data, Track2Data, Track3Data;
    QString AccountNumber, ExpirationDate, Title, FirstName, MiddleInitial, Surname, ServiceCode, Suffix;
};

class MSR : public OposDevice {
public:
    static constexpr DeviceClass kClass = DeviceClass::MSR;
    DeviceClass Class() const override { return kClass; }
    virtual bool DecodeData() const = 0;
    virtual void SetDecodeData(bool decode) = 0;
    virtual bool ParseDecodeData() const = 0;
    virtual void SetParseDecodeData(bool parse) = 0;
    // The eleven card properties of the last data event.
    virtual MsrCard Card() const = 0;
};

// Amounts are currency values: 64-bit integers in units of 1/10000.
class FiscalPrinter : public OposDevice {
public:
    static constexpr DeviceClass kClass = DeviceClass::FiscalPrinter;
    DeviceClass Class() const override { return kClass; }
    virtual int BeginFiscalReceipt(bool printHeader) = 0;
    virtual int EndFiscalReceipt(bool printHeader) = 0;
    virtual int PrintRecItem(const QString& description, qint64 price, int quantity, int vatInfo, qint64 unitPrice,
                             const QString& unitName) = 0;
    virtual int PrintRecVoidItem(const QString& description, qint64 amount, int quantity, int adjustmentType,
                                 qint64 adjustment, int vatInfo) = 0;
    virtual int PrintRecSubtotal(qint64 amount) = 0;
    virtual int PrintRecSubtotalAdjustment(int adjustmentType, const QString& description, qint64 amount) = 0;
    virtual int PrintRecTotal(qint64 total, qint64 payment, const QString& description) = 0;
    // Cancels the fiscal receipt under way.
    virtual int PrintRecVoid(const QString& description) = 0;
    virtual int PrintXReport() = 0;
    virtual int PrintZReport() = 0;
};

// Makes the device of a class for a logical device name (not yet opened); null with error when the
// control cannot be created.
using OposBackend =
    std::function<std::unique_ptr<OposDevice>(DeviceClass cls, const QString& deviceName, QString* error)>;

// Installs backend (nullptr: none, every creation fails) and returns the previous one.
OposBackend SetOposBackend(OposBackend backend);

// Through the installed backend. Without one: null, error says OPOS is not available on this system.
std::unique_ptr<OposDevice> CreateOposDevice(DeviceClass cls, const QString& deviceName, QString* error);

// The error of a backend that made a control of another class than asked.
QString WrongClassMessage(DeviceClass cls);

// The same, typed: T is one of the six classes above.
template <class T> std::unique_ptr<T> CreateOpos(const QString& deviceName, QString* error) {
    std::unique_ptr<OposDevice> device = CreateOposDevice(T::kClass, deviceName, error);
    if (!device)
        return nullptr;
    if (auto* typed = dynamic_cast<T*>(device.get())) {
        device.release();
        return std::unique_ptr<T>(typed);
    }
    if (error)
        *error = WrongClassMessage(T::kClass);
    return nullptr;
}

} // namespace Opos
