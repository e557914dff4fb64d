#pragma once
// The customer pole display: the front the sale events drive (made on first use by the device holder,
// set up from the pole settings, opened and claimed around every event, released after it). Behind it
// stands one interface object of the selected connection method:
//   ConMethod 0 "opos"  TOPOSLineDisplayInt, an OPOS-style LineDisplay device (LDN)
//   ConMethod 1 "com"   TCOMLineDisplayInt, a display on a serial port (Port, CommandSet)
// The interface is made by the first Open and handed the current settings by every Open. When the
// connection method has changed since, Open replaces it with one of the new method (the old one is
// released and closed first), so serial settings never reach an OPOS interface or the other way round.

#include "core/services/Devices.h"

#include <memory>

class TCustomLineDisplayInt;

class TPOSLineDisplay : public Services::IPOSLineDisplay {
public:
    enum Connection : int { ConOpos = 0, ConSerial = 1 };

    TPOSLineDisplay();
    ~TPOSLineDisplay() override;
    TPOSLineDisplay(const TPOSLineDisplay&) = delete;
    TPOSLineDisplay& operator=(const TPOSLineDisplay&) = delete;

    // As made: OPOS, no logical device name, port "COM1", command set 2 ("CD5220").
    int ConMethod = ConOpos;
    QString LDN;
    QString Port = QStringLiteral("COM1");
    int CommandSet = 2;

    // "com" (any letter case) selects the serial port, any other text OPOS.
    void SetConMethod(const QString& text);
    // "DSP800" -> 0, "CD5220" -> 2, any other text -> 1.
    void SetCommandGroup(const QString& text);
    static int CommandSetOf(const QString& text);

    bool available() const override { return true; }
    // The method, device name, port and command group of the pole settings.
    void Configure(const QString& method, const QString& deviceName, const QString& port,
                   const QString& commandGroup) override;
    bool Open() override;
    // The rest forward to the interface and need a prior Open (without one: nothing, false).
    bool Claim() override;
    void ClearText() override;
    void DisplayText(const QString& text, bool blink) override;
    void DisplayTextAt(int row, int column, const QString& text, bool blink) override;
    void Release() override;

    // The interface made by Open (null before), for tests.
    TCustomLineDisplayInt* Interface() const { return m_int.get(); }

private:
    std::unique_ptr<TCustomLineDisplayInt> m_int;
    int m_intMethod = ConOpos; // the method m_int serves
};
