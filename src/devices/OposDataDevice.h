#pragma once
// What the scanner and the card reader share over their OPOS-style control: the logical device name,
// opening through the open sequence on the first Enable, enabling and disabling, and switching data
// events back on after a handler ran, only while the same control is still held and enabled (the
// handler may have disabled, closed or renamed the device).

#include "platform/opos/OposDisp.h"

#include <QString>
#include <memory>

template <class Iface, class Control> class OposDataDevice : public Iface {
public:
    OposDataDevice(QString deviceWord, int claimTimeout)
        : m_deviceWord(std::move(deviceWord)), m_claimTimeout(claimTimeout) {}
    ~OposDataDevice() override { Close(); }
    OposDataDevice(const OposDataDevice&) = delete;
    OposDataDevice& operator=(const OposDataDevice&) = delete;

    bool available() const override { return true; }

    void SetDeviceName(const QString& name) override {
        if (name == m_ldn)
            return;
        const bool wasOpen = IsOpen();
        Close();
        m_ldn = name;
        // Without a name there is nothing to open.
        if (wasOpen && !m_ldn.isEmpty())
            Open();
    }
    QString DeviceName() const override { return m_ldn; }

    void Enable() override {
        if (m_ldn.isEmpty())
            return;
        if (!m_control && !Open())
            return; // the open sequence has shown its message and holds nothing
        m_control->SetDeviceEnabled(true);
        m_control->SetDataEventEnabled(true);
    }
    void Disable() override {
        if (!m_control || m_ldn.isEmpty())
            return;
        m_control->SetDataEventEnabled(false);
        m_control->SetDeviceEnabled(false);
    }
    bool IsEnabled() const override { return m_control && m_control->DataEventEnabled(); }

    // The open sequence when no control is held; false after its message (nothing held then).
    bool Open() {
        if (m_control)
            return true;
        m_control =
            OposDisp::OpenOpos<Control>(m_deviceWord, m_ldn, m_claimTimeout, [this](Control& c) { bindEvents(c); });
        if (!m_control)
            return false;
        ++m_opened;
        afterOpen(*m_control);
        return true;
    }
    // Disables, releases and closes a held control and forgets it.
    void Close() { OposDisp::CloseAndDrop(m_control); }
    bool IsOpen() const { return m_control != nullptr; }

protected:
    // Binds the control's events between the claim and enabling it.
    virtual void bindEvents(Control& control) = 0;
    // Settings made once the control is enabled.
    virtual void afterOpen(Control& control) = 0;

    // Runs a handler for an event of the held control, then re-arms data events if still wanted.
    template <class Call> void deliver(Call&& call) {
        const quint64 opened = m_opened;
        call();
        if (m_control && m_opened == opened && m_control->DeviceEnabled())
            m_control->SetDataEventEnabled(true);
    }

    std::unique_ptr<Control> m_control;

private:
    QString m_deviceWord;
    int m_claimTimeout;
    QString m_ldn;
    quint64 m_opened = 0; // counts opens, so an event knows whether its control is still the held one
};
