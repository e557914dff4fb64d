/*
 * Implements the fake OPOS devices and the backend that makes them. FakeOposBackend installs a
 * creation function that builds one FakeOposDevice subclass per class; all of them share one State
 * through a shared_ptr. Every method call is written to State::calls and answered by
 * State::ResultFor, while property sets are recorded but set their own result. Each device adds
 * itself to State::live on construction and removes itself when destroyed. The Fire methods use
 * that list to find the newest scanner or reader and run its event handler.
 */
#include "platform/opos/FakeOpos.h"

namespace Opos {

namespace {

QString FakeOposArg(const QString& s) { return s; }
// Arguments become text the way the recorded calls show them: numbers in decimal, bools as "true"
// or "false", and strings as they are.
QString FakeOposArg(int v) { return QString::number(v); }
QString FakeOposArg(qint64 v) { return QString::number(v); }
QString FakeOposArg(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

template <class... Args> QString FakeOposArgs(const Args&... args) {
    // Joins the arguments with ", ", so FakeOposArgs(2, "text") gives "2, text".
    QStringList parts{FakeOposArg(args)...};
    return parts.join(QStringLiteral(", "));
}

// What every fake device does; Base is one of the six device classes.
template <class Base> class FakeOposDevice : public Base {
public:
    // Registration in live is what lets Live and the Fire methods find this device. The shared
    // State stays alive as long as any device or the backend holds it.
    explicit FakeOposDevice(std::shared_ptr<FakeOposBackend::State> state) : m_state(std::move(state)) {
        m_state->live.append(this);
    }
    ~FakeOposDevice() override { m_state->live.removeAll(this); }

    int ControlObjectVersion() const override { return m_state->version; }
    int Open(const QString& deviceName) override {
        const int rc = record("Open", FakeOposArgs(deviceName));
        // A failed Open leaves the device closed.
        m_open = rc == OPOS_SUCCESS;
        return rc;
    }
    int Close() override {
        const int rc = record("Close", QString());
        // Close clears every flag whatever result code it returns.
        m_open = m_claimed = m_enabled = m_dataEvents = false;
        return rc;
    }
    int ClaimDevice(int timeout) override {
        const int rc = record("ClaimDevice", FakeOposArgs(timeout));
        // A failing claim does not drop a claim that already succeeded.
        m_claimed = m_claimed || rc == OPOS_SUCCESS;
        return rc;
    }
    int ReleaseDevice() override {
        const int rc = record("ReleaseDevice", QString());
        m_claimed = m_enabled = false;
        return rc;
    }
    bool DeviceEnabled() const override { return m_enabled; }
    void SetDeviceEnabled(bool enabled) override {
        recordSet("DeviceEnabled", enabled);
        // Only enabling can fail, and only when enableFails is set. The request is still recorded
        // as asked, but DeviceEnabled reads back false and ResultCode gives OPOS_E_FAILURE.
        // Disabling always succeeds.
        m_enabled = enabled && !m_state->enableFails;
        m_result = enabled && m_state->enableFails ? OPOS_E_FAILURE : OPOS_SUCCESS;
    }
    bool DataEventEnabled() const override { return m_dataEvents; }
    void SetDataEventEnabled(bool enabled) override {
        recordSet("DataEventEnabled", enabled);
        m_dataEvents = enabled;
        m_result = OPOS_SUCCESS;
    }
    int ResultCode() const override { return m_result; }

    // Event delivery: only to an enabled device with data events on; they go off first.
    bool takeEvent() {
        if (!m_enabled || !m_dataEvents)
            return false;
        // Data events are switched off before the handler runs. A second event is dropped until
        // the code under test turns them on again.
        m_dataEvents = false;
        return true;
    }

protected:
    int record(const char* method, const QString& args) {
        const QString name = QString::fromLatin1(method);
        // Builds the entry from the class and method, for example "POSPrinter.CutPaper(90)". It
        // then takes the scripted result, which ResultCode reports until the next call or property
        // change.
        m_state->calls.append(ClassName(Base::kClass) + QLatin1Char('.') + name + QLatin1Char('(') + args +
                              QLatin1Char(')'));
        m_result = m_state->ResultFor(Base::kClass, name);
        return m_result;
    }
    void recordSet(const char* property, bool value) {
        m_state->calls.append(ClassName(Base::kClass) + QLatin1Char('.') + QLatin1String(property) + QLatin1Char('=') +
                              FakeOposArg(value));
    }

    std::shared_ptr<FakeOposBackend::State> m_state;
    int m_result = OPOS_SUCCESS;
    bool m_open = false, m_claimed = false, m_enabled = false, m_dataEvents = false;
};

class FakeOposPOSPrinter final : public FakeOposDevice<POSPrinter> {
public:
    using FakeOposDevice::FakeOposDevice;
    // Comes from the script, so a test chooses whether the printer offers transactions.
    bool CapTransaction() const override { return m_state->capTransaction; }
    int TransactionPrint(int station, int control) override {
        return record("TransactionPrint", FakeOposArgs(station, control));
    }
    int PrintNormal(int station, const QString& data) override {
        return record("PrintNormal", FakeOposArgs(station, data));
    }
    int CutPaper(int percentage) override { return record("CutPaper", FakeOposArgs(percentage)); }
};

class FakeOposCashDrawer final : public FakeOposDevice<CashDrawer> {
public:
    using FakeOposDevice::FakeOposDevice;
    int OpenDrawer() override { return record("OpenDrawer", QString()); }
    int WaitForDrawerClose(int beepTimeout, int beepFrequency, int beepDuration, int beepDelay) override {
        return record("WaitForDrawerClose", FakeOposArgs(beepTimeout, beepFrequency, beepDuration, beepDelay));
    }
};

class FakeOposLineDisplay final : public FakeOposDevice<LineDisplay> {
public:
    using FakeOposDevice::FakeOposDevice;
    int ClearText() override { return record("ClearText", QString()); }
    int DisplayText(const QString& data, int attribute) override {
        return record("DisplayText", FakeOposArgs(data, attribute));
    }
    int DisplayTextAt(int row, int column, const QString& data, int attribute) override {
        return record("DisplayTextAt", FakeOposArgs(row, column, data, attribute));
    }
};

class FakeOposScanner final : public FakeOposDevice<Scanner> {
public:
    using FakeOposDevice::FakeOposDevice;
    bool DecodeData() const override { return m_decode; }
    void SetDecodeData(bool decode) override {
        recordSet("DecodeData", decode);
        m_decode = decode;
    }
    // The label is held in the shared State, so every fake scanner reports the label of the last
    // FireScan.
    QString ScanDataLabel() const override { return m_state->scanLabel; }

private:
    bool m_decode = false;
};

class FakeOposMSR final : public FakeOposDevice<MSR> {
public:
    using FakeOposDevice::FakeOposDevice;
    bool DecodeData() const override { return m_decode; }
    void SetDecodeData(bool decode) override {
        recordSet("DecodeData", decode);
        m_decode = decode;
    }
    bool ParseDecodeData() const override { return m_parse; }
    void SetParseDecodeData(bool parse) override {
        recordSet("ParseDecodeData", parse);
        m_parse = parse;
    }
    // Like the scanner's label, the card is shared and holds the card of the last FireCard.
    MsrCard Card() const override { return m_state->card; }

private:
    bool m_decode = false, m_parse = false;
};

class FakeOposFiscalPrinter final : public FakeOposDevice<FiscalPrinter> {
public:
    using FakeOposDevice::FakeOposDevice;
    int BeginFiscalReceipt(bool printHeader) override {
        return record("BeginFiscalReceipt", FakeOposArgs(printHeader));
    }
    int EndFiscalReceipt(bool printHeader) override { return record("EndFiscalReceipt", FakeOposArgs(printHeader)); }
    int PrintRecItem(const QString& description, qint64 price, int quantity, int vatInfo, qint64 unitPrice,
                     const QString& unitName) override {
        return record("PrintRecItem", FakeOposArgs(description, price, quantity, vatInfo, unitPrice, unitName));
    }
    int PrintRecVoidItem(const QString& description, qint64 amount, int quantity, int adjustmentType, qint64 adjustment,
                         int vatInfo) override {
        return record("PrintRecVoidItem",
                      FakeOposArgs(description, amount, quantity, adjustmentType, adjustment, vatInfo));
    }
    int PrintRecSubtotal(qint64 amount) override { return record("PrintRecSubtotal", FakeOposArgs(amount)); }
    int PrintRecSubtotalAdjustment(int adjustmentType, const QString& description, qint64 amount) override {
        return record("PrintRecSubtotalAdjustment", FakeOposArgs(adjustmentType, description, amount));
    }
    int PrintRecTotal(qint64 total, qint64 payment, const QString& description) override {
        return record("PrintRecTotal", FakeOposArgs(total, payment, description));
    }
    int PrintRecVoid(const QString& description) override { return record("PrintRecVoid", FakeOposArgs(description)); }
    int PrintXReport() override { return record("PrintXReport", QString()); }
    int PrintZReport() override { return record("PrintZReport", QString()); }
};

std::unique_ptr<OposDevice> MakeFakeOposDevice(DeviceClass cls, const std::shared_ptr<FakeOposBackend::State>& s) {
    switch (cls) {
    case DeviceClass::POSPrinter: return std::make_unique<FakeOposPOSPrinter>(s);
    case DeviceClass::CashDrawer: return std::make_unique<FakeOposCashDrawer>(s);
    case DeviceClass::LineDisplay: return std::make_unique<FakeOposLineDisplay>(s);
    case DeviceClass::Scanner: return std::make_unique<FakeOposScanner>(s);
    case DeviceClass::MSR: return std::make_unique<FakeOposMSR>(s);
    case DeviceClass::FiscalPrinter: return std::make_unique<FakeOposFiscalPrinter>(s);
    }
    // Only reached for a value outside the six enumerators.
    return nullptr;
}

} // namespace

int FakeOposBackend::State::ResultFor(DeviceClass cls, const QString& method) const {
    // A per-class result wins over one set for any class, and success is the default. For example,
    // with SetResult("Open", 107) and SetResult(Scanner, "Open", 0), Scanner.Open gives 0 while
    // POSPrinter.Open gives 107.
    const auto specific = perClass.constFind(ClassName(cls) + QLatin1Char('.') + method);
    if (specific != perClass.constEnd())
        return *specific;
    return anyClass.value(method, OPOS_SUCCESS);
}

FakeOposBackend::FakeOposBackend() : m_state(std::make_shared<State>()) {
    // The lambda holds its own copy of the shared pointer, so the installed function never refers
    // to the backend object itself.
    std::shared_ptr<State> state = m_state;
    m_previous = SetOposBackend([state](DeviceClass cls, const QString& deviceName, QString* error) {
        // The creation is recorded before the scripted error is checked, so a failed creation
        // appears in calls too. Only a successful one counts in created.
        state->calls.append(ClassName(cls) + QStringLiteral(".Create(") + deviceName + QLatin1Char(')'));
        if (!state->createError.isEmpty()) {
            if (error)
                *error = state->createError;
            return std::unique_ptr<OposDevice>();
        }
        ++state->created;
        return MakeFakeOposDevice(cls, state);
    });
}

// Putting the previous backend back also frees this lambda. Devices already made keep the State
// through their own pointers.
FakeOposBackend::~FakeOposBackend() { SetOposBackend(std::move(m_previous)); }

OposDevice* FakeOposBackend::Live(DeviceClass cls) const {
    // Searches from the end, so the device made last of the class is found. The static_casts in
    // the Fire methods rely on the class matching here.
    for (auto it = m_state->live.crbegin(); it != m_state->live.crend(); ++it)
        if ((*it)->Class() == cls)
            return *it;
    return nullptr;
}

bool FakeOposBackend::FireScan(const QString& label) {
    auto* scanner = static_cast<FakeOposScanner*>(Live(DeviceClass::Scanner));
    if (!scanner || !scanner->takeEvent())
        return false;
    // The label is stored before the handler runs, so ScanDataLabel already returns it inside the
    // handler.
    m_state->scanLabel = label;
    if (scanner->OnDataEvent)
        scanner->OnDataEvent(0);
    return true;
}

bool FakeOposBackend::FireCard(const MsrCard& card) {
    auto* reader = static_cast<FakeOposMSR*>(Live(DeviceClass::MSR));
    if (!reader || !reader->takeEvent())
        return false;
    m_state->card = card;
    if (reader->OnDataEvent)
        reader->OnDataEvent(0);
    return true;
}

bool FakeOposBackend::FireMsrError(int resultCode, int resultCodeExtended, int errorLocus, int* errorResponse) {
    auto* reader = static_cast<FakeOposMSR*>(Live(DeviceClass::MSR));
    if (!reader || !reader->takeEvent())
        return false;
    // The handler starts from OPOS_ER_CLEAR and may change it. The final value is passed back only
    // when the caller gave a pointer. The event also needs data events on and turns them off.
    int response = OPOS_ER_CLEAR;
    if (reader->OnErrorEvent)
        reader->OnErrorEvent(resultCode, resultCodeExtended, errorLocus, response);
    if (errorResponse)
        *errorResponse = response;
    return true;
}

} // namespace Opos
