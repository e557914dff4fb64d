/*
 * The front of the pole display: it keeps the settings and forwards every call to one
 * TCustomLineDisplayInt. Open makes or replaces that interface to match ConMethod and copies Port
 * and CommandSet, or LDN, into it. Settings changed after an Open therefore reach the device only
 * at the next Open. The other calls do nothing while no interface exists.
 */
#include "devices/display/POSLineDisplay.h"

#include "devices/display/COMLineDisplayInt.h"
#include "devices/display/OPOSLineDisplayInt.h"

namespace {
// Maps the flag to the interface's attribute: true gives 1 (Blink), false gives 0 (Normal).
int poleAttribute(bool blink) { return blink ? TCustomLineDisplayInt::Blink : TCustomLineDisplayInt::Normal; }
} // namespace

TPOSLineDisplay::TPOSLineDisplay() = default;

TPOSLineDisplay::~TPOSLineDisplay() = default;

void TPOSLineDisplay::SetConMethod(const QString& text) {
    // Only "com" in some letter case selects serial; " com" or "COM1" both select OPOS.
    ConMethod = text.compare(QLatin1String("com"), Qt::CaseInsensitive) == 0 ? ConSerial : ConOpos;
}

int TPOSLineDisplay::CommandSetOf(const QString& text) {
    // Matching is case-sensitive: "dsp800" falls through to 1, the DMD210 set.
    if (text == QLatin1String("DSP800"))
        return TCOMLineDisplayInt::SetDSP800;
    if (text == QLatin1String("CD5220"))
        return TCOMLineDisplayInt::SetCD5220;
    return TCOMLineDisplayInt::SetDMD210;
}

void TPOSLineDisplay::SetCommandGroup(const QString& text) { CommandSet = CommandSetOf(text); }

void TPOSLineDisplay::Configure(const QString& method, const QString& deviceName, const QString& port,
                                const QString& commandGroup) {
    SetConMethod(method);
    LDN = deviceName;
    Port = port;
    SetCommandGroup(commandGroup);
}

bool TPOSLineDisplay::Open() {
    // Comparing against m_intMethod rather than the previous ConMethod catches method changes made
    // in any way, including direct writes to the field.
    if (m_int && m_intMethod != ConMethod)
        m_int.reset(); // its destruction releases and closes the device of the old method
    if (!m_int) {
        if (ConMethod == ConSerial)
            m_int = std::make_unique<TCOMLineDisplayInt>();
        else
            m_int = std::make_unique<TOPOSLineDisplayInt>();
        m_intMethod = ConMethod;
    }
    // The dynamic type decides which settings are copied. An OPOS interface given a different LDN
    // drops its control here, so the Open below opens the new name.
    if (auto* serial = dynamic_cast<TCOMLineDisplayInt*>(m_int.get())) {
        serial->Port = Port;
        serial->CommandSet = CommandSet;
    } else if (auto* opos = dynamic_cast<TOPOSLineDisplayInt*>(m_int.get())) {
        opos->SetLDN(LDN);
    }
    return m_int->Open();
}

// False without an interface, so a Claim before any Open fails quietly.
bool TPOSLineDisplay::Claim() { return m_int && m_int->Claim(); }

void TPOSLineDisplay::ClearText() {
    if (m_int)
        m_int->ClearText();
}

void TPOSLineDisplay::DisplayText(const QString& text, bool blink) {
    if (m_int)
        m_int->DisplayText(text, poleAttribute(blink));
}

void TPOSLineDisplay::DisplayTextAt(int row, int column, const QString& text, bool blink) {
    if (m_int)
        m_int->DisplayTextAt(row, column, text, poleAttribute(blink));
}

void TPOSLineDisplay::Release() {
    // Release of the interface reports a result, but it is not passed on.
    if (m_int)
        m_int->Release();
}
