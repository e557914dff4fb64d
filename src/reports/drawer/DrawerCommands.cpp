/*
 * Forwards the two shift commands to MediaTotals and BeginCash; EnterBeginCash's result is
 * dropped.
 */
#include "reports/drawer/DrawerCommands.h"

#include "reports/drawer/BeginCash.h"
#include "reports/drawer/MediaTotals.h"

namespace Drawer {

void DrawerCommands::ReconcileCashDrawer() { MediaTotals::ReconcileDrawer(); }
void DrawerCommands::EnterBeginCash() { BeginCash::EnterBeginCash(); }

} // namespace Drawer
