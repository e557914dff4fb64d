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

} // namespace POSUtils
