#pragma once
// The bill page printed through a report layout, as the receipt printer reaches it without linking the
// reports: a text block under an optional picture, on a system printer. The reports install the real
// one at start-up; until then (and in tests of the devices) the null one is not available and the
// receipt printer draws the page itself.

#include <QFont>
#include <QString>

namespace Services {

struct BillPageJob {
    QString text; // the finished bill, lines ended by CR, LF or CR LF
    QFont font;
    QString logoFile; // empty: no picture (the caller checks ShowLogo and that the file exists)
    bool stretchLogo = false; // the picture across the page width, else at its own size
    int copies = 1;
    QString printerName; // the system printer (CUPS queue)
    QString title; // the print job's name
};

class IBillPage {
public:
    virtual ~IBillPage() = default;
    virtual bool available() const { return true; }
    // True once the printing system took the job; false with error set otherwise.
    virtual bool PrintBillPage(const BillPageJob& job, QString* error) = 0;
};

class NullBillPage : public IBillPage {
public:
    bool available() const override { return false; }
    bool PrintBillPage(const BillPageJob&, QString*) override { return false; }
};

IBillPage& BillPage();
// Installs the bill page (not owned); nullptr restores the null one. Returns the previous one.
IBillPage* SetBillPage(IBillPage* page);

} // namespace Services
