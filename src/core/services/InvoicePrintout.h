#pragma once
// The built-in invoice layout as the order screen reaches it without linking the reports: the order's
// values are handed over as plain data and the reports show them in their A4 invoice layout with a
// preview (print, PDF). The reports install the real one at start-up; until then (and in tests) the
// null one shows nothing.

#include "core/state/OrderTotals.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace Services {

struct InvoiceLine {
    QString name; // a modifier's name comes indented by five blanks
    double qty = 0;
    double price = 0;
};

struct InvoicePrintJob {
    bool quote = false; // titled "Quote" instead of "Invoice"
    // Client block.
    QString company, fname, lname, street1, street2, zip, city;
    QString orderNo; // formatted by OrderNoFormat
    QDateTime date;
    QString notes; // the order's address field, under "Instructions/Notes"
    double discountPercent = 0; // the order's disc_perc
    QList<InvoiceLine> lines;
    POSUtils::OrderTotals totals;
};

class IInvoicePrintout {
public:
    virtual ~IInvoicePrintout() = default;
    virtual bool available() const { return true; }
    // Shows the invoice or quote in the preview; returns when it is closed.
    virtual void ShowInvoicePreview(const InvoicePrintJob& job) = 0;
};

class NullInvoicePrintout : public IInvoicePrintout {
public:
    bool available() const override { return false; }
    void ShowInvoicePreview(const InvoicePrintJob&) override {}
};

IInvoicePrintout& InvoicePrintout();
// Installs the printout (not owned); nullptr restores the null one. Returns the previous one.
IInvoicePrintout* SetInvoicePrintout(IInvoicePrintout* printout);

} // namespace Services
