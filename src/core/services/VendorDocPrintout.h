#pragma once
// The printable vendor document (purchase order, receiving or return voucher) as the back office
// reaches it without linking the reports: the document's values are handed over as plain data and the
// reports show them in their layout with a preview (print, PDF). The reports install the real one at
// start-up; until then (and in tests) the null one shows nothing.

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>

namespace Services {

struct VendorDocLine {
    QString name; // with the serial number when the line carries one
    double qty = 0;
    double cost = 0;
};

struct VendorDocPrintJob {
    QString title; // the document type's caption
    int code = 0;
    QDateTime date;
    // Vendor block.
    QString company, fname, lname, street1, street2, zip, city;
    QList<VendorDocLine> lines;
    double subtotal = 0, discPerc = 0, discount = 0, freight = 0, fee = 0, total = 0;
    std::array<double, 6> tax{};
    QString notes;
};

class IVendorDocPrintout {
public:
    virtual ~IVendorDocPrintout() = default;
    virtual bool available() const { return true; }
    // Shows the document in the preview; returns when it is closed.
    virtual void ShowVendorDocPreview(const VendorDocPrintJob& job) = 0;
};

class NullVendorDocPrintout : public IVendorDocPrintout {
public:
    bool available() const override { return false; }
    void ShowVendorDocPreview(const VendorDocPrintJob&) override {}
};

IVendorDocPrintout& VendorDocPrintout();
// Installs the printout (not owned); nullptr restores the null one. Returns the previous one.
IVendorDocPrintout* SetVendorDocPrintout(IVendorDocPrintout* printout);

} // namespace Services
