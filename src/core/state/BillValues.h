#pragma once
// The bill printer's program-wide values: written by the bill-printer set-up (LoadBillPrinterSettings),
// read by bill printing, the cash drawer and the order screen; and the receipt line width that the
// bill renderer sets when it renders. User-interface thread only.

#include <QString>

namespace POSUtils {

struct BillPrinterValues {
    QString BillPrinterName;
    int PrinterType = 1;
    bool UseCashDrawer = false;
    QString CashDrawerLDN;
    bool IsFiscalPrinter = false;
    int BillCharsCount = 38; // receipt line width in characters
};

BillPrinterValues& BillValues();

// A fresh record for a scope (tests), the previous one back at scope end.
class ScopedBillValues {
public:
    ScopedBillValues() : m_saved(BillValues()) { BillValues() = BillPrinterValues{}; }
    ~ScopedBillValues() { BillValues() = m_saved; }
    ScopedBillValues(const ScopedBillValues&) = delete;
    ScopedBillValues& operator=(const ScopedBillValues&) = delete;

private:
    BillPrinterValues m_saved;
};

} // namespace POSUtils
