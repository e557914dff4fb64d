#pragma once
// A scriptable OPOS backend for tests: it makes a recording device of every class, answers each call
// with the result code the test set (0 when none), reports the control-object version it is told,
// and delivers data and error events on request. Every call of every device it made is recorded in
// order as text:
//   "Scanner.Create(SC1)"                        the control was made for a logical device name
//   "Scanner.Open(SC1)", "Scanner.ClaimDevice(1000)", "Scanner.ReleaseDevice()", "Scanner.Close()"
//   "Scanner.DeviceEnabled=true"                 a property set (reads are not recorded)
//   "POSPrinter.PrintNormal(2, text)"            arguments joined by ", "
// The backend installs itself on construction and puts the previous backend back when it goes;
// devices it made stay usable (and keep recording) after that.

#include "platform/opos/OposDevices.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>

namespace Opos {

class FakeOposBackend {
public:
    struct State {
        // ---- Script
        int version = 1014001; // ControlObjectVersion: 1.14.1
        QString createError; // not empty: every creation fails with this error
        bool enableFails = false; // DeviceEnabled reads back false after being set true
        bool capTransaction = false;
        // Result code of a method ("Open", "ClaimDevice", "PrintNormal", ...) for every class or one.
        void SetResult(const QString& method, int code) { anyClass.insert(method, code); }
        void SetResult(DeviceClass cls, const QString& method, int code) {
            perClass.insert(ClassName(cls) + QLatin1Char('.') + method, code);
        }
        void ClearResults() {
            anyClass.clear();
            perClass.clear();
        }
        int ResultFor(DeviceClass cls, const QString& method) const;

        // ---- Record
        QStringList calls;
        int created = 0;

        // ---- Live devices and event payloads (internal to the fake devices)
        QList<OposDevice*> live;
        QString scanLabel;
        MsrCard card;

    private:
        QHash<QString, int> anyClass, perClass;
    };

    FakeOposBackend();
    ~FakeOposBackend();
    FakeOposBackend(const FakeOposBackend&) = delete;
    FakeOposBackend& operator=(const FakeOposBackend&) = delete;

    State* operator->() { return m_state.get(); }
    State& state() { return *m_state; }

    // The newest live device of a class, or null.
    OposDevice* Live(DeviceClass cls) const;
    // A scanned label / read card / reader error reaches the newest scanner or reader when it is
    // enabled with data events on; OPOS switches data events off before the handler runs. False when
    // no device took it (the event is dropped).
    bool FireScan(const QString& label);
    bool FireCard(const MsrCard& card);
    bool FireMsrError(int resultCode, int resultCodeExtended, int errorLocus, int* errorResponse = nullptr);

private:
    std::shared_ptr<State> m_state;
    OposBackend m_previous;
};

} // namespace Opos
