#pragma once
// The main window's "Reconcile Cash Drawer" and "Enter Begin Cash" as the shift questions and the
// main window call them (DBLogic::ShiftCommands()); installed at start-up.

#include "core/shifts/ShiftQuestions.h"

namespace Drawer {

class DrawerCommands : public DBLogic::IShiftCommands {
public:
    void ReconcileCashDrawer() override;
    void EnterBeginCash() override;
};

} // namespace Drawer
