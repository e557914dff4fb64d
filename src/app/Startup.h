#pragma once
// The program's start: the program folder, the single-instance guard, the product line, then the
// data module, the main window (with the log-on) and what exists only after a successful log-on.

#include "core/services/Subsystems.h"

#include <memory>

class DataModule;
class TfrmMain;
namespace Bill {
class ScopedBillPrinting;
}
class QApplication;
namespace Services {
class IDataModuleHotel;
class IReportsData;
} // namespace Services

namespace MainParts {

struct AppForms {
    std::unique_ptr<DataModule> dataModule;
    std::unique_ptr<TfrmMain> mainWindow;
    std::unique_ptr<Services::IDataModuleHotel> hotelData;
    std::unique_ptr<Services::IReportsData> reportsData; // only after a successful log-on
    bool loggedIn = false;
    std::unique_ptr<Bill::ScopedBillPrinting> billPrinting; // the main window's bill printing
    ~AppForms();
};

// Creates the data module, makes the workstation's first database when there is none, creates the
// main window (which runs the log-on). forms.loggedIn false: the program ends (the main window has
// already written what it must).
void CreateAppForms(AppForms& forms);

// Registers the main window's "End of Day" command (runs Services::EndOfDay()) and its toolbar
// button's command (shows the end-of-day toolbar) by their registry ids.
void RegisterEndOfDayCommands();
// Registers the order screen's Transfer Order command and the order list's "RefundOrder" (arg: the
// closed order's id; the new refund order becomes the order screen's document, which the caller then
// shows as the current page).
void RegisterWholeOrderCommands();
// The end-of-day toolbar under the main window's "End of Day" button, its buttons running the main
// window's Enter Begin Cash, Reconcile Cash Drawer and End of Day commands.
void ShowMainEndOfDayToolbar(TfrmMain* main);

// The product line this run serves (0, 1, 2, 3 or 5), set before any window or data module exists:
// the flavour every feature asks POSUtils::ProductFlavour() for, and the title naming the line. The
// program entry passes the line the build was configured for; tests pass the line they exercise.
void SetProductFlavour(int flavour);

// The whole program entry; returns the exit code.
int Run(QApplication& app);

} // namespace MainParts
