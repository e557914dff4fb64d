#pragma once
// X/Z-out reports put out: the report built (XZOutBuilder) is shown in the preview, printed on the
// receipt printer (asked, always or never by the print mode), appended to the electronic journal,
// exported as an IIF general journal (property close) and kept as the end-of-day mail body. Also the
// till location every drawer operation sets first, and printing a ready text on the bill printer.
// User-interface thread.

#include "core/shifts/ShiftQuestions.h"
#include "reports/xzout/ReportScope.h"

#include <QString>

#include <functional>

namespace Db {
class Database;
}
namespace Services {
class IPOSPrinter;
}

namespace XZOutReports {

// ---- Till location: "workerid" with the logged-on worker when the preference TillLocation is not
// 0, else "workstationid" with this workstation. Set by SetTillLocation only.
void SetTillLocation();
QString TillLocField();
int TillLocId();
DBLogic::TillLocation TillLocation();

// ---- Reports. Print mode 0 asks, 1 prints, anything else does not print; the copy flag only fills
// the template's "<printcopy>". Always true (failures are shown).
bool BuildXZOutReport(int kind, int printMode, bool copy);
bool BuildXZOutReport(Db::Database& db, int kind, int printMode, bool copy);
// Kind 0 (kind 1) with the preference ZOutPrintMode, not as a copy.
bool PrintZOutDrawer();
bool PrintZOutDrawer(Db::Database& db);
bool PrintZOutSite();
bool PrintZOutSite(Db::Database& db);

// ---- Printing a ready text
// Loads the bill printer settings into the receipt printer; with preview shows the text as the
// printer's page would hold it.
void SetupBillPrinter(const QString& text, bool preview);
// Prints the text on the receipt printer; true.
bool PrintReportText(const QString& text);
// SetupBillPrinter without preview, then PrintReportText.
void PrintOnBillPrinter(const QString& text);

// ---- Where the output goes. The application installs the receipt printer; preview and file
// chooser default to dialogs, tests replace them.
struct OutputHooks {
    std::function<Services::IPOSPrinter*()> printer; // null: no printer
    std::function<void(const QString& title, const QString& text)> preview;
    // The IIF file to write; empty when cancelled.
    std::function<QString()> chooseIifFile;
};
OutputHooks& Output();

} // namespace XZOutReports
