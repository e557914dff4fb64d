/*
 * Edits a TPOSCashDrawer's connection fields in place while remembering their values at opening,
 * so a refused OK can put back the fields held before it and Cancel can put back everything, LDN
 * included.
 */
#include "devices/drawer/CashDrawerOptsLogic.h"

#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "devices/drawer/POSCashDrawer.h"
#include "devices/serial/SerialLink.h"

// m_before is initialised from Current(), which reads m_drawer; this relies on m_drawer being
// declared before m_before. The old LDN is kept before the body overwrites it.
TCashDrawerOptsLogic::TCashDrawerOptsLogic(TPOSCashDrawer& drawer, const QString& ldn)
    : m_drawer(drawer), m_before(Current()), m_ldnBefore(drawer.LDN) {
    m_drawer.LDN = ldn;
}

TCashDrawerOptsLogic::Choice TCashDrawerOptsLogic::Current() const {
    return Choice{m_drawer.ConMethod, m_drawer.CommandText, m_drawer.CommandFormat, m_drawer.ComPort};
}

void TCashDrawerOptsLogic::Put(const Choice& choice) {
    m_drawer.ConMethod = choice.ConMethod;
    m_drawer.CommandText = choice.CommandText;
    m_drawer.CommandFormat = choice.CommandFormat;
    m_drawer.ComPort = choice.ComPort;
}

QString TCashDrawerOptsLogic::InvalidMessage() {
    return Tr(456, QStringLiteral("Error in Cash Drawer setup. Please correct Params."));
}

bool TCashDrawerOptsLogic::Ok(const Choice& choice) {
    const Choice held = Current();
    Put(choice);
    if (!m_drawer.SettingsValid()) {
        // Only the OPOS check is silent; a command that does not convert has shown the syntax message.
        if (choice.ConMethod == TPOSCashDrawer::ConOpos)
            Services::Prompt().error(QString(), InvalidMessage());
        Put(held);
        return false;
    }
    // A port or device opened for the old settings would keep serving them: the next kick opens anew.
    if (!(choice == m_before) || m_drawer.LDN != m_ldnBefore) {
        if (m_drawer.Serial())
            m_drawer.Serial()->Close();
        m_drawer.CloseDevice();
    }
    return true;
}

void TCashDrawerOptsLogic::Cancel() {
    Put(m_before);
    m_drawer.LDN = m_ldnBefore;
}

// Maps a CommandFormat to its list position: FormatHex 0 gives 1, FormatAnsi 2 gives 2, FormatDec
// and unknown values give 0 (Decimal).
int TCashDrawerOptsLogic::FormatIndex(int commandFormat) {
    switch (commandFormat) {
    case TPOSCashDrawer::FormatHex: return 1;
    case TPOSCashDrawer::FormatAnsi: return 2;
    default: return 0;
    }
}

int TCashDrawerOptsLogic::FormatAt(int index) {
    switch (index) {
    case 1: return TPOSCashDrawer::FormatHex;
    case 2: return TPOSCashDrawer::FormatAnsi;
    default: return TPOSCashDrawer::FormatDec;
    }
}

bool TCashDrawerOptsLogic::CommandShown(int conMethod) { return conMethod != TPOSCashDrawer::ConOpos; }

bool TCashDrawerOptsLogic::PortShown(int conMethod) { return conMethod == TPOSCashDrawer::ConSerial; }
