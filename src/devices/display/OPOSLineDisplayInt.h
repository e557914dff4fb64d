#pragma once
// The pole display as an OPOS-style LineDisplay device (device word "Pole"). The control is opened on
// the first Open and kept between events: each event claims and enables it, and Release disables and
// releases it without closing. A failed claim closes and forgets the control, so the next Open runs
// the open sequence again; so does another device name.

#include "devices/display/CustomLineDisplayInt.h"

#include <memory>

namespace Opos {
class LineDisplay;
}

class TOPOSLineDisplayInt : public TCustomLineDisplayInt {
public:
    static constexpr const char* kDeviceWord = "Pole";
    static constexpr int kClaimTimeout = 1000; // ms

    TOPOSLineDisplayInt() = default;
    ~TOPOSLineDisplayInt() override;
    TOPOSLineDisplayInt(const TOPOSLineDisplayInt&) = delete;
    TOPOSLineDisplayInt& operator=(const TOPOSLineDisplayInt&) = delete;

    QString LDN() const { return m_ldn; }
    // A held control of another name is closed and forgotten.
    void SetLDN(const QString& ldn);

    // An empty name shows message 737 first and goes on (the open then reports the name as unknown).
    bool Open() override;
    bool Claim() override;
    bool Release() override;
    void ClearText() override;
    void DisplayText(const QString& text, int attribute) override;
    void DisplayTextAt(int row, int column, const QString& text, int attribute) override;

    // The held control, for tests.
    Opos::LineDisplay* Control() const { return m_control.get(); }

    static QString NoNameMessage();

private:
    std::unique_ptr<Opos::LineDisplay> m_control;
    QString m_ldn;
    bool m_claimed = false;
};
