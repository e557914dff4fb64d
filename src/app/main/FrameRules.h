#pragma once
// Which menus, commands and toolbar buttons of the main window are visible, and which commands may
// run. Two steps, always run together and in this order: the settings and the product flavour
// (RefreshUI), then the log-on state, worker flags and rights (ApplyRights), whose values win for an
// item both set. A command hidden by a right or a worker flag is also disabled, so its shortcut does
// nothing; one hidden only by flavour or a setting keeps working through its shortcut.

#include "core/security/Rights.h"

#include <QHash>
#include <QString>

namespace MainFrame {

struct FrameInputs {
    int flavour = 1;
    // Log-on state
    bool loggedIn = false;
    bool isAdmin = false, isCashier = false, isInvClerk = false, isPurchMan = false;
    SecRoles::Rights rights{};
    // Settings and preferences
    bool useTables = false, useGiftCards = false, useInventoryModule = false;
    bool showKitchenBarButton = true, hideMainMenu = false;
};

struct ItemState {
    bool visible = true;
    bool enabled = true;
};

// Keyed by the object names of the main window's actions, menus and toolbar buttons.
class FrameState {
public:
    ItemState item(const QString& name) const { return m_items.value(name); }
    bool visible(const QString& name) const { return m_items.value(name).visible; }
    bool enabled(const QString& name) const { return m_items.value(name).enabled; }
    void set(const QString& name, bool visible, bool enabled) { m_items.insert(name, {visible, enabled}); }
    // A rule of the settings or flavour: shown or not, never refused.
    void show(const QString& name, bool visible) { set(name, visible, true); }
    // A rule of rights or worker flags: hidden also means refused.
    void grant(const QString& name, bool allowed) { set(name, allowed, allowed); }
    const QHash<QString, ItemState>& items() const { return m_items; }

private:
    QHash<QString, ItemState> m_items;
};

FrameState Compute(const FrameInputs& in);

// The toolbar overflow: k counts the button widths by which the Log Off button lies beyond the
// window's right edge (halves rounded to even).
int OverflowSteps(int logOffLeft, int windowWidth, int buttonWidth);
// Whether each of the four yielding buttons stays shown at k: Email Sender, Shifts, Reports, Tables Plan.
struct Overflow {
    bool emailSender, shifts, reports, tablesPlan;
};
Overflow OverflowAt(int k);

} // namespace MainFrame
