#pragma once
// The bill-printer set-up: section "frmBillConfig" of the configuration into the program-wide bill
// printer values (BillValues()) and, for a fiscal printer, the fiscal values handed to the receipt
// printer, which makes the matching driver. Called at settings load and before printing and opening
// the drawer.

#include "core/services/Devices.h"

class TVelmorMemIniFile;

namespace POSUtils {

// The fiscal values of the section (defaults: interface "OPOS", training mode on, port "COM1", empty
// passwords, address and code; the automation server's administrator password "908172"). The
// operator password is the logged-on worker's.
Services::FiscalSetup ReadFiscalSetup(const TVelmorMemIniFile& ini);

// Reads the values; with IsFiscalPrinter on hands ReadFiscalSetup to the printer (when given).
void LoadBillPrinterSettings(const TVelmorMemIniFile& ini, Services::IPOSPrinter* printer);

// The code page name as typed in "CodePage" made one iconv knows: empty means "CP1252", a number
// alone ("1256") is a Windows code page.
QString DeviceCodePageName(const QString& typed);
// Makes the section's "CodePage" (default "CP1252") the program's 8-bit code page (Codec8), which the
// pole display, the fiscal printers and the other byte devices write in. False, with the code page
// left as it was, for a name iconv does not know.
bool ApplyDeviceCodePage(const TVelmorMemIniFile& ini);

} // namespace POSUtils
