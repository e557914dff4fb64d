#pragma once
// The shared pieces of opening an OPOS device: the logical device names configured on this machine,
// the version check, the messages for the result codes of Open, ClaimDevice and DeviceEnabled, and
// the one open sequence every device object runs:
//   1. create the control of the class (failure: ReportOposCreateError, nothing held)
//   2. CheckCcoVersion on ControlObjectVersion (failure: the control is dropped)
//   3. Open(LDN), CheckOposOpen (failure: closed and dropped)
//   4. ClaimDevice(timeout), CheckOposClaim (failure: closed and dropped)
//   5. DeviceEnabled := true, read back, CheckOposEnabled (failure: closed and dropped)
// "Closed and dropped" is DeviceEnabled := false, ReleaseDevice, Close, and the caller holds no
// control, so its next use starts again at step 1.
//
// The messages quote the caller's device word ("Printer", "Cash Drawer", "Pole", "Barcode Scanner",
// "MSR"); they are error boxes through Services::Prompt() and are shown in English, as the devices'
// set-up tools speak it.

#include "platform/opos/OposDevices.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace OposDisp {

// The device-list file: an ini file "opos-devices.ini" in the data folder, one section per device
// class ("POSPrinter", "CashDrawer", "LineDisplay", "Scanner", "MSR", "FiscalPrinter"), one key per
// logical device name (the value is free for the backend). Empty when no data module is installed.
QString OposDevicesFile();
// Another file (tests, a shared set-up); empty: the data folder's again. Returns the previous one.
QString SetOposDevicesFile(const QString& path);

// Replaces list with the logical device names of the class, in file order; a missing file or class
// gives an empty list.
void ListOposDevices(const QString& deviceClass, QStringList& list);

// True for control objects 1.9 or later (the build part does not count).
bool CheckCcoVersion(const QString& device, int version);
// True for 0; otherwise shows the message of the code.
bool CheckOposOpen(const QString& device, int resultCode);
bool CheckOposClaim(const QString& device, int resultCode);
// Returns enabled; shows a message when false.
bool CheckOposEnabled(const QString& device, bool enabled);
// The control itself could not be created.
void ReportOposCreateError(const QString& device, const QString& error);

// The texts the checks show (empty when the check passes).
QString CcoVersionMessage(const QString& device, int version);
QString OpenMessage(const QString& device, int resultCode);
QString ClaimMessage(const QString& device, int resultCode);
QString EnabledMessage(const QString& device, bool enabled);
QString CreateErrorMessage(const QString& device, const QString& error);
// A device method other than the open sequence's answered resultCode (empty for success).
QString CallMessage(const QString& device, const QString& method, int resultCode);

// Steps 1 to 3: a created, version-checked and opened control, or null (message shown, nothing held).
std::unique_ptr<Opos::OposDevice> CreateAndOpen(Opos::DeviceClass cls, const QString& device, const QString& ldn);
// Steps 4 and 5 on an open control; beforeEnable runs between the claim and enabling. False after
// a message; the control is left as it is (the caller closes and drops it).
bool ClaimAndEnable(Opos::OposDevice& control, const QString& device, int claimTimeout,
                    const std::function<void(Opos::OposDevice&)>& beforeEnable = {});
// DeviceEnabled := false, ReleaseDevice, Close.
void CloseControl(Opos::OposDevice& control);
// The whole sequence: an enabled control, or null after one message with the control closed and dropped.
std::unique_ptr<Opos::OposDevice> OpenSequence(Opos::DeviceClass cls, const QString& device, const QString& ldn,
                                               int claimTimeout,
                                               const std::function<void(Opos::OposDevice&)>& beforeEnable = {});

// Typed forms for the six classes of OposDevices.h.
template <class T> std::unique_ptr<T> Typed(std::unique_ptr<Opos::OposDevice> control, const QString& device) {
    if (!control)
        return nullptr;
    if (auto* typed = dynamic_cast<T*>(control.get())) {
        control.release();
        return std::unique_ptr<T>(typed);
    }
    CloseControl(*control);
    ReportOposCreateError(device, Opos::WrongClassMessage(T::kClass));
    return nullptr;
}

template <class T>
std::unique_ptr<T> OpenOpos(const QString& device, const QString& ldn, int claimTimeout,
                            const std::function<void(T&)>& beforeEnable = {}) {
    std::function<void(Opos::OposDevice&)> hook;
    if (beforeEnable)
        hook = [&beforeEnable](Opos::OposDevice& control) {
            if (auto* typed = dynamic_cast<T*>(&control))
                beforeEnable(*typed);
        };
    return Typed<T>(OpenSequence(T::kClass, device, ldn, claimTimeout, hook), device);
}

template <class T> std::unique_ptr<T> CreateAndOpenOpos(const QString& device, const QString& ldn) {
    return Typed<T>(CreateAndOpen(T::kClass, device, ldn), device);
}

// Closes a held control and forgets it; nothing when none is held.
template <class T> void CloseAndDrop(std::unique_ptr<T>& control) {
    if (!control)
        return;
    CloseControl(*control);
    control.reset();
}

} // namespace OposDisp
