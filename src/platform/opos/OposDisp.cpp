/*
 * Holds the shared OPOS open sequence and its messages: the device-list path (an override, else
 * the data folder), the version check, the texts for each result code, and the
 * open/claim/enable/close steps. Each Check function builds a text, shows it only when it is not
 * empty, and passes only when it is empty. CreateAndOpen and ClaimAndEnable chain those checks,
 * and OpenSequence joins them so that a caller gets either an enabled control or null after one
 * message.
 */
#include "platform/opos/OposDisp.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/services/Prompt.h"

#include <QFile>

namespace OposDisp {

namespace {

// The override lives in a function-local static that every caller in the process shares. An empty
// value means there is no override.
QString& OposDevicesFileOverride() {
    static QString path;
    return path;
}

// Every check reports through this error box, with an empty title.
void ShowOposError(const QString& text) { Services::Prompt().error(QString(), text); }

} // namespace

// A non-empty override wins over the data folder. Without a data module there is no file, and the
// empty path then reads as "no devices" downstream.
QString OposDevicesFile() {
    if (!OposDevicesFileOverride().isEmpty())
        return OposDevicesFileOverride();
    if (!HasDataModule())
        return {};
    return frmDM().DataFolder() + QStringLiteral("opos-devices.ini");
}

// Setting an empty path restores the data-folder file, because OposDevicesFile only uses a
// non-empty override.
QString SetOposDevicesFile(const QString& path) {
    QString previous = OposDevicesFileOverride();
    OposDevicesFileOverride() = path;
    return previous;
}

void ListOposDevices(const QString& deviceClass, QStringList& list) {
    // The list is cleared first, so a missing path, an unreadable file or a missing section all
    // leave it empty.
    list.clear();
    const QString path = OposDevicesFile();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The whole file is decoded into lines and parsed in memory. Nothing is written back.
    TVelmorMemIniFile ini;
    ini.SetStrings(ConfigFile::DecodeLines(file.readAll()));
    list = ini.ReadSection(deviceClass);
}

QString CcoVersionMessage(const QString& device, int version) {
    // Integer division drops the last three digits: 1014005 gives 1014 and passes, while 1008999
    // gives 1008 and gets the message.
    if (version / 1000 >= 1009)
        return {};
    return QStringLiteral("You are using very old version of OPOS Common Control Objects for ") + device +
           QStringLiteral("\nDownload and install the latest version of OPOS CCO.");
}

QString OpenMessage(const QString& device, int resultCode) {
    // Success gives an empty text, which the Check functions read as "passed". Any code without
    // its own case gets the generic text with the number.
    switch (resultCode) {
    case Opos::OPOS_SUCCESS: return {};
    case Opos::OPOS_E_NOSERVICE:
        return QStringLiteral("Could not establish a connection to the corresponding OPOS Service Object.\n"
                              "Install native OPOS drivers provided by manufacturer of ") +
               device;
    case Opos::OPOS_E_ILLEGAL:
        return device + QStringLiteral(" is already open.") +
               QStringLiteral("\nTry to close all applications using this device.");
    case Opos::OPOS_E_NOHARDWARE:
        return device + QStringLiteral(" is not connected to the system or is not powered on.");
    case Opos::OPOS_E_OFFLINE: return device + QStringLiteral(" is off-line.");
    case Opos::OPOS_E_NOEXIST:
        return QStringLiteral("Specified Logical Device Name (LDN) not found for ") + device +
               QStringLiteral("\nSpecify valid LDN for device or create new LDN using OPOS setup utility supplied "
                              "by manufacturer of this device.");
    default:
        return device + QStringLiteral(" returned an error with code ") + QString::number(resultCode) +
               QStringLiteral(" after calling Open command.");
    }
}

QString ClaimMessage(const QString& device, int resultCode) {
    QString text;
    // The cases only choose the first part of the text. Every failure then gets the same two
    // closing lines, while success returns before that.
    switch (resultCode) {
    case Opos::OPOS_SUCCESS: return {};
    case Opos::OPOS_E_CLAIMED:
        text = device + QStringLiteral(" is already exclusively used by another program.");
        break;
    case Opos::OPOS_E_ILLEGAL: text = device + QStringLiteral(" cannot be claimed for exclusive access"); break;
    case Opos::OPOS_E_TIMEOUT:
        text = device + QStringLiteral(" is already exclusively used by another program.") +
               QStringLiteral("\nThis program did not release the device after specified timeout.");
        break;
    default:
        text = device + QStringLiteral(" returned an error with code ") + QString::number(resultCode) +
               QStringLiteral(" after calling Claim command.");
        break;
    }
    return text + QStringLiteral("\nTry to close all programs using this device.") +
           QStringLiteral("\nOr restart computer if you still see this error message.");
}

QString EnabledMessage(const QString& device, bool enabled) {
    return enabled ? QString() : device + QStringLiteral(" cannot be enabled.");
}

QString CreateErrorMessage(const QString& device, const QString& error) {
    return QStringLiteral("The following error occurred during creation of ") + device + QStringLiteral(":") +
           QStringLiteral("\nError: ") + error +
           QStringLiteral("\nDownload and install the latest version of OPOS Common Control Objects (CCO).");
}

// Only builds the text; nothing here shows it, so the caller decides whether to.
QString CallMessage(const QString& device, const QString& method, int resultCode) {
    if (resultCode == Opos::OPOS_SUCCESS)
        return {};
    return device + QStringLiteral(" returned an error with code ") + QString::number(resultCode) +
           QStringLiteral(" after calling ") + method + QStringLiteral(" command.");
}

// Shows at most one message per call, and the boolean result always agrees with whether a message
// was shown.
bool CheckCcoVersion(const QString& device, int version) {
    const QString text = CcoVersionMessage(device, version);
    if (!text.isEmpty())
        ShowOposError(text);
    return text.isEmpty();
}

bool CheckOposOpen(const QString& device, int resultCode) {
    const QString text = OpenMessage(device, resultCode);
    if (!text.isEmpty())
        ShowOposError(text);
    return text.isEmpty();
}

bool CheckOposClaim(const QString& device, int resultCode) {
    const QString text = ClaimMessage(device, resultCode);
    if (!text.isEmpty())
        ShowOposError(text);
    return text.isEmpty();
}

bool CheckOposEnabled(const QString& device, bool enabled) {
    if (!enabled)
        ShowOposError(EnabledMessage(device, enabled));
    return enabled;
}

void ReportOposCreateError(const QString& device, const QString& error) {
    ShowOposError(CreateErrorMessage(device, error));
}

// Each failure shows exactly one message and returns null. A failed version check drops the
// control without closing it, while a failed Open runs CloseControl first.
std::unique_ptr<Opos::OposDevice> CreateAndOpen(Opos::DeviceClass cls, const QString& device, const QString& ldn) {
    QString error;
    std::unique_ptr<Opos::OposDevice> control = Opos::CreateOposDevice(cls, ldn, &error);
    if (!control) {
        ReportOposCreateError(device, error);
        return nullptr;
    }
    if (!CheckCcoVersion(device, control->ControlObjectVersion()))
        return nullptr; // never opened: nothing to close
    // The result code of Open goes straight into the check.
    if (!CheckOposOpen(device, control->Open(ldn))) {
        CloseControl(*control);
        return nullptr;
    }
    return control;
}

bool ClaimAndEnable(Opos::OposDevice& control, const QString& device, int claimTimeout,
                    const std::function<void(Opos::OposDevice&)>& beforeEnable) {
    // The claim is checked first, so beforeEnable never runs on a control that was not claimed.
    if (!CheckOposClaim(device, control.ClaimDevice(claimTimeout)))
        return false;
    if (beforeEnable)
        beforeEnable(control);
    // Success is judged by reading DeviceEnabled back after setting it, not by trusting the
    // setter.
    control.SetDeviceEnabled(true);
    return CheckOposEnabled(device, control.DeviceEnabled());
}

// Undoes the sequence in reverse order: disable, release the claim, then close. It is also run on
// controls that were opened but never claimed or enabled.
void CloseControl(Opos::OposDevice& control) {
    control.SetDeviceEnabled(false);
    control.ReleaseDevice();
    control.Close();
}

std::unique_ptr<Opos::OposDevice> OpenSequence(Opos::DeviceClass cls, const QString& device, const QString& ldn,
                                               int claimTimeout,
                                               const std::function<void(Opos::OposDevice&)>& beforeEnable) {
    // A null from CreateAndOpen passes straight through, its message already shown. A failed claim
    // or enable closes the control and resets it through CloseAndDrop, so the caller gets null in
    // both cases.
    std::unique_ptr<Opos::OposDevice> control = CreateAndOpen(cls, device, ldn);
    if (control && !ClaimAndEnable(*control, device, claimTimeout, beforeEnable))
        CloseAndDrop(control);
    return control;
}

} // namespace OposDisp
