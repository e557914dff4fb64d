#pragma once
// Bill and kitchen-ticket printing of the current order as the sales windows call it: the main
// window's bill printing installs itself at start-up; until then (and in tests) a null printer stands
// in that prints nothing.

namespace Services {

class IBillPrinting {
public:
    virtual ~IBillPrinting() = default;
    // Prints the bill of the order screen's current order; true only when a bill was printed.
    virtual bool PrintBill() = 0;
    // The Print Bill command (asks, saves the header, prints, and what follows a printed bill).
    virtual void PrintBillCommand() = 0;
    // The Print Notifications command: the order's new lines to the kitchen and bar printers.
    virtual void PrintNotifications() = 0;
    virtual void OpenCashDrawer() = 0;
    // The Print Bill command, telling whether a bill was printed (Print Copy keeps its copy state only
    // then). Until bill printing overrides it, the command runs and nothing counts as printed.
    virtual bool PrintBillCommandPrinted() {
        PrintBillCommand();
        return false;
    }
    // Whether a bill has a printer to go to (a bill printer is chosen, or the bill printer needs no
    // name, or a fiscal printer prints it). Until bill printing overrides it: yes.
    virtual bool BillPrinterSet() { return true; }
    // A bill that has no printer to go to: says so and offers the bill configuration window when
    // there is one to show; true when a bill printer is set afterwards. Until bill printing
    // overrides it: whether one is set.
    virtual bool ChooseBillPrinter() { return BillPrinterSet(); }
};

class NullBillPrinting : public IBillPrinting {
public:
    bool PrintBill() override { return false; }
    void PrintBillCommand() override {}
    void PrintNotifications() override {}
    void OpenCashDrawer() override {}
};

IBillPrinting& BillPrinting();
// Installs the bill printing (not owned); nullptr restores the null one. Returns the previous one.
IBillPrinting* SetBillPrinting(IBillPrinting* printing);

} // namespace Services
