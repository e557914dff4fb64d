#pragma once
// The one factory of fiscal drivers, by the stored selector name (setting "FiscPrinterInterface" of
// section "frmBillConfig"), compared exactly:
//   "OPOS"      OPOS fiscal printer        "SlpFp"     automation fiscal server
//   "KubeFP"    serial, text commands      "QPrintFP"  serial, framed with CRC-16
//   "SUP-80FP"  serial, framed with a sum  "FPrint"    command file and fiscal program
//   "FijiSDC"   e-invoice signing service
// Each driver registers its maker under its name. A name outside the table gets the null driver and
// one translated message naming it, so that a mistyped setting prints plain bills instead of failing;
// a name of the table whose driver is not built in gets the null driver without a message.

#include "devices/fiscal/POSFiscPrinter.h"

#include <QStringList>

#include <functional>
#include <memory>

// Does nothing; the bill renderer treats its bills as non-fiscal.
class TNullFiscPrinter final : public TPOSFiscPrinter {
public:
    bool IsNullDriver() const override { return true; }
};

namespace FiscalDrivers {

using Maker = std::function<std::unique_ptr<TPOSFiscPrinter>()>;

// The selector names of the table above, in that order.
QStringList SelectorNames();
bool IsKnownSelector(const QString& name);

// Installs the maker of a selector of the table (nullptr removes it) and returns the previous one;
// false (and nothing installed) for a name outside the table.
bool RegisterDriver(const QString& name, Maker maker, Maker* previous = nullptr);

// A new driver for the name; never null (see above for the null driver and its message).
std::unique_ptr<TPOSFiscPrinter> CreateFiscalDriver(const QString& name);

// The message shown for a name outside the table.
QString UnknownInterfaceMessage(const QString& name);

// Installs a maker for a scope (tests) and puts the previous one back at its end.
class ScopedDriver {
public:
    ScopedDriver(const QString& name, Maker maker) : m_name(name) {
        RegisterDriver(name, std::move(maker), &m_previous);
    }
    ~ScopedDriver() { RegisterDriver(m_name, std::move(m_previous)); }
    ScopedDriver(const ScopedDriver&) = delete;
    ScopedDriver& operator=(const ScopedDriver&) = delete;

private:
    QString m_name;
    Maker m_previous;
};

} // namespace FiscalDrivers
