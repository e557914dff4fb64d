#pragma once
// The Split Order window: the source order's lines on the left, the new order's on the right, four
// move buttons between them and OK below. The moves and the end of the split are TSplitOrderLogic's.
// Registered as the main window's "SplitOrder" command, and "DivideOrder" opens the kept Divide Order
// window (DivideOrderForm.h).

#include "sales/split/SplitOrderLogic.h"

#include <QDialog>
#include <functional>

class TVelmorButton;
class TVelmorDBGrid;
class QWidget;
namespace Services {
class IPOSPrinter;
}

class TfrmSplitOrder : public QDialog {
    Q_OBJECT
public:
    TfrmSplitOrder(SplitOrder::TSplitOrderLogic& logic, QWidget* parent = nullptr);
    ~TfrmSplitOrder() override;

    TVelmorDBGrid* grdOriginal = nullptr;
    TVelmorDBGrid* grdNew = nullptr;
    QWidget* pnlButtons = nullptr;
    TVelmorButton* btnCopyOneRight = nullptr; // ">"
    TVelmorButton* btnCopyAllRight = nullptr; // ">>"
    TVelmorButton* btnCopyOneLeft = nullptr; // "<"
    TVelmorButton* btnCopyAllLeft = nullptr; // "<<"
    TVelmorButton* btnOK = nullptr;

    // Shows the lists the logic has opened.
    void FormCreate();
    void btnCopyOneRightClick();
    void btnCopyAllRightClick();
    void btnCopyOneLeftClick();
    void btnCopyAllLeftClick();
    void FormResize();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The line id of the grid's chosen row, 0 when none.
    static int chosenLine(const TVelmorDBGrid* grid);
    void moved(TVelmorDBGrid* from, int row);

    SplitOrder::TSplitOrderLogic& m_logic;
};

namespace SplitOrder {

// Runs the whole split of one order on the order screen's connection: the new order is made through
// the order screen, the window is shown, then the empty new order is deleted, the totals of both
// orders saved and the source order loaded again on the screen. False when the split could not
// start (no new order); the settings are the totals' for the header save.
bool ShowSplitOrder(int orderId, const Totals::TotalsSettings& settings);

// The main window's "SplitOrder" (the order on screen saved first; a failed save stops it) and
// "DivideOrder" commands. printer gives the receipt printer whose fiscal driver the totals ask about.
void RegisterCommands(std::function<const Services::IPOSPrinter*()> printer);

} // namespace SplitOrder
