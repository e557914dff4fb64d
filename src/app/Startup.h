#pragma once
// The program's start: the program folder, the single-instance guard, the product flavour, then the
// data module, the main window (with the log-on) and what exists only after a successful log-on.

#include "core/services/Subsystems.h"

#include <memory>

class DataModule;
class TfrmMain;
class QApplication;
namespace Services {
class IDataModuleHotel;
class IReportsData;
}

namespace Kelta {

struct AppForms {
    std::unique_ptr<DataModule> dataModule;
    std::unique_ptr<TfrmMain> mainWindow;
    std::unique_ptr<Services::IDataModuleHotel> hotelData;
    std::unique_ptr<Services::IReportsData> reportsData;   // only after a successful log-on
    bool loggedIn = false;
};

// Creates the data module, makes the workstation's first database when there is none, creates the
// main window (which runs the log-on). forms.loggedIn false: the program ends (the main window has
// already written what it must).
void CreateAppForms(AppForms& forms);

// The whole program entry; returns the exit code.
int Run(QApplication& app);

} // namespace Kelta
