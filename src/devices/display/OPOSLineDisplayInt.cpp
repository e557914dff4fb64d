/*
 * Drives the pole display through an OPOS-style LineDisplay control held in m_control; m_claimed
 * records whether that control is claimed and enabled. Open makes the control for m_ldn only when
 * none is held, and Claim and Release switch the claim on it. SetLDN with a new name, or a failed
 * claim, drops the control, so the next Open starts over.
 */
#include "devices/display/OPOSLineDisplayInt.h"

#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "platform/opos/OposDisp.h"

namespace {
QString oposPoleWord() { return QString::fromLatin1(TOPOSLineDisplayInt::kDeviceWord); }
} // namespace

TOPOSLineDisplayInt::~TOPOSLineDisplayInt() { OposDisp::CloseAndDrop(m_control); }

QString TOPOSLineDisplayInt::NoNameMessage() {
    return Tr(737, QStringLiteral("Logical Device Name for Pole is not specified."));
}

void TOPOSLineDisplayInt::SetLDN(const QString& ldn) {
    // The same name keeps both the control and its claim.
    if (ldn == m_ldn)
        return;
    // The held control serves the old name; the next Open opens the new one.
    OposDisp::CloseAndDrop(m_control);
    m_claimed = false;
    m_ldn = ldn;
}

bool TOPOSLineDisplayInt::Open() {
    if (m_ldn.isEmpty())
        Services::Prompt().error(QString(), NoNameMessage());
    // A held control is reused as it is. The empty-name message above is still shown on every
    // call.
    if (m_control)
        return true;
    m_control = OposDisp::CreateAndOpenOpos<Opos::LineDisplay>(oposPoleWord(), m_ldn);
    m_claimed = false;
    return m_control != nullptr;
}

bool TOPOSLineDisplayInt::Claim() {
    if (!m_control)
        return false;
    // A second claim is skipped, so the timeout is not spent again.
    if (m_claimed)
        return true;
    if (!OposDisp::ClaimAndEnable(*m_control, oposPoleWord(), kClaimTimeout)) {
        // Forgotten: the next Open starts the sequence again.
        OposDisp::CloseAndDrop(m_control);
        return false;
    }
    m_claimed = true;
    return true;
}

bool TOPOSLineDisplayInt::Release() {
    if (m_control && m_claimed) {
        m_control->SetDeviceEnabled(false);
        m_control->ReleaseDevice();
    }
    // Reset even when nothing was claimed; Release reports true in every case.
    m_claimed = false;
    return true;
}

void TOPOSLineDisplayInt::ClearText() {
    if (m_control)
        m_control->ClearText();
}

void TOPOSLineDisplayInt::DisplayText(const QString& text, int attribute) {
    // Text goes to the control whenever one is held, whether it is claimed or not.
    if (m_control)
        m_control->DisplayText(text, attribute);
}

void TOPOSLineDisplayInt::DisplayTextAt(int row, int column, const QString& text, int attribute) {
    if (m_control)
        m_control->DisplayTextAt(row, column, text, attribute);
}
