#pragma once
// The customer pole display over the OPOS-style device layer (connection method "opos"): made on
// first use by the device holder, configured, opened and claimed around every sale event, released
// after it. The display's own serial drivers (other connection methods) are not built in yet: such a
// display does not open, which keeps the events silent.

#include "core/services/Devices.h"

#include <memory>

namespace Opos {
class LineDisplay;
}

class TPOSLineDisplay : public Services::IPOSLineDisplay {
public:
    TPOSLineDisplay();
    ~TPOSLineDisplay() override;
    TPOSLineDisplay(const TPOSLineDisplay&) = delete;
    TPOSLineDisplay& operator=(const TPOSLineDisplay&) = delete;

    // As made: OPOS, no logical device name, port "COM1", the "DM-D210" command set.
    QString ConMethod = QStringLiteral("opos");
    QString DeviceName;
    QString Port = QStringLiteral("COM1");
    QString CommandGroup = QStringLiteral("DM-D210");

    bool available() const override { return true; }
    void Configure(const QString& method, const QString& deviceName, const QString& port,
                   const QString& commandGroup) override;
    // Makes the control for the device name and opens it; false when it cannot.
    bool Open() override;
    // Claims and enables the opened control; false when it cannot.
    bool Claim() override;
    void ClearText() override;
    void DisplayText(const QString& text, bool blink) override;
    void DisplayTextAt(int row, int column, const QString& text, bool blink) override;
    // Releases and closes the control.
    void Release() override;

private:
    std::unique_ptr<Opos::LineDisplay> m_control;
    bool m_claimed = false;
};
