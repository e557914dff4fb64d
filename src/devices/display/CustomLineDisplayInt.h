#pragma once
// What the pole display front (TPOSLineDisplay) needs of one connection method: the OPOS-style device
// layer (TOPOSLineDisplayInt) or a display on a serial port driven by raw command bytes
// (TCOMLineDisplayInt). The attribute is 0 normal, 1 blinking.

#include <QString>

class TCustomLineDisplayInt {
public:
    enum Attribute : int { Normal = 0, Blink = 1 };

    virtual ~TCustomLineDisplayInt() = default;
    // Makes the device usable; false (after its message) when it cannot.
    virtual bool Open() = 0;
    // Takes the device for exclusive use and enables it; false (after its message) when it cannot.
    virtual bool Claim() = 0;
    // Disables and gives the device back.
    virtual bool Release() = 0;
    virtual void ClearText() = 0;
    // At the cursor.
    virtual void DisplayText(const QString& text, int attribute) = 0;
    virtual void DisplayTextAt(int row, int column, const QString& text, int attribute) = 0;
};
