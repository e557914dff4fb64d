#pragma once
// The order screen's panels: each builds and holds its own controls (object names as the screen has
// always had them), so the window keeps only its state and the wiring between panels and logic.
// The window stays the event filter of the controls whose keys and sizes it handles.

#include "sales/order/ItemViews.h"

#include <QList>

class QAction;
class QBoxLayout;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTreeWidget;
class QWidget;
class TItemChoiceList;
class TVelmorButton;
class TVelmorPanel;
namespace Totals {
struct TotalsResult;
}
class QIcon;

// The state image of an order line (POSUtils::LineStatusImageIndex): a coloured dot; -1 none.
QIcon OrderLineStatusIcon(int imageIndex);

// The head line of the order sheet: document number, short number, start and service time, waiter.
struct TOrderHeadPanel {
    TVelmorPanel* pnlOrderHead = nullptr;
    QLabel* lblOrder = nullptr;
    QLabel* lblOrderNo = nullptr;
    QLabel* lblShortNo = nullptr;
    QLabel* lblStartTime = nullptr;
    QLabel* lblServTime = nullptr;
    QLabel* lblWaitress = nullptr;
    TVelmorButton* btnChooseWaitress = nullptr;

    void Build(QWidget* sheet, QBoxLayout* into);
};

// The header inputs in three rows (the order panel is narrow): table and persons; item code and
// chit; due date and price level. A row whose inputs are all hidden takes no room.
struct TOrderFieldsPanel {
    TVelmorPanel* pnlTables = nullptr;
    QLabel* lblTable = nullptr;
    QComboBox* cbxTables = nullptr;
    TVelmorButton* btnChooseTable = nullptr;
    QLabel* lblPersons = nullptr;
    QLineEdit* edtPersons = nullptr;
    QLineEdit* edtItemCode = nullptr;
    // The order's discount, read-only, and its chooser.
    TVelmorPanel* pnlDiscount = nullptr;
    QLineEdit* edtDiscount = nullptr;
    TVelmorButton* btnChooseDiscount = nullptr;
    TVelmorPanel* pnlChit = nullptr;
    QLineEdit* edtChit = nullptr;
    TVelmorPanel* pnlDueDate = nullptr;
    QDateEdit* dtpDueDate = nullptr;
    TVelmorPanel* pnlPriceLevel = nullptr;
    QComboBox* cbxPriceLevel = nullptr;

    // keys: the filter of the persons and item-code fields' keys.
    void Build(QWidget* sheet, QBoxLayout* into, QObject* keys);
};

// The lines list and the total block below it, placed by LayoutTotalBlock, not by a layout.
struct TOrderLinesPanel {
    QWidget* pnlLines = nullptr;
    QTreeWidget* grdOrder = nullptr;
    QFrame* bvlTotalInfo = nullptr;
    QLabel* lblTotalInfo = nullptr;
    QLabel* lblTotalName = nullptr;
    QLabel* lblTotal = nullptr;
    QMenu* popOrder = nullptr;
    int nameColumnWidth = 226; // the name column as set (it may be shown narrower)
    bool fittingNameColumn = false;

    // events: the filter of the panel's resizes and the list's keys.
    void Build(QWidget* sheet, QBoxLayout* into, QObject* events);
    // The rows and totals of a calculation, the selected row kept when it is still there.
    void ShowTotals(const Totals::TotalsResult& r);
    void LayoutTotalBlock();
    void FitLineColumns();
};

// The Details sheet: the order's client (its chooser), address and tag.
struct TOrderDetailsSheet {
    QWidget* shtDetails = nullptr;
    QGroupBox* grpClient = nullptr;
    // The client's first name, last name, phone, mobile, street 1 and 2 as the order's client row has them.
    QLabel* dbtFName = nullptr;
    QLabel* dbtLName = nullptr;
    QLabel* dbtPhone = nullptr;
    QLabel* dbtMobile = nullptr;
    QLabel* dbtStreet1 = nullptr;
    QLabel* dbtStreet2 = nullptr;
    TVelmorButton* btnChooseClient = nullptr;
    QPlainTextEdit* mmoAddress = nullptr;
    QComboBox* cbxOrderTag = nullptr;

    void Build();
};

// The item-choice panel: categories above, their items below, and the rows they show.
struct TItemsChoicePanel {
    QWidget* pnlItemsChoice = nullptr;
    QSplitter* splItemCats = nullptr;
    QWidget* pnlItemCats = nullptr;
    TVelmorPanel* pnlItemCatsHeader = nullptr;
    TVelmorButton* btnGoToTopCats = nullptr;
    TVelmorButton* btnItemCatsViews = nullptr;
    TItemChoiceList* grdItemCats = nullptr;
    QWidget* pnlItemList = nullptr;
    TVelmorPanel* pnlItemsHeader = nullptr;
    TVelmorButton* btnItemsViews = nullptr;
    TItemChoiceList* grdItems = nullptr;
    QMenu* popItemsViews = nullptr;
    QMenu* popItemCats = nullptr;
    QMenu* popItems = nullptr;

    // Categories of the shown level (with the current one), and the items shown.
    QList<Order::CategoryRow> cats;
    int catIndex = -1;
    QList<Order::ItemRow> items;

    void Build(QWidget* parent);
    // The details views' last columns take the lists' widths.
    void FitColumns();
};

// The command panels: the flagged-orders strip, the line commands beside the sheets, the bottom bar
// of order commands, and the screen's line actions the buttons carry.
struct TOrderCommandPanels {
    TVelmorPanel* pnlFlagged = nullptr;
    TVelmorPanel* pnlItemTools = nullptr;
    TVelmorPanel* pnlItemButtons = nullptr;

    QAction* actAddToOrder = nullptr;
    QAction* actChangePrice = nullptr;
    QAction* actChangeQty = nullptr;
    QAction* actRefundItem = nullptr;
    QAction* actRemoveItem = nullptr;
    QAction* actRemoveModifier = nullptr;
    QAction* actNoteItem = nullptr;
    QAction* actChooseCommission = nullptr;

    TVelmorButton* btnAddToOrder = nullptr;
    TVelmorButton* btnNewOrder = nullptr;
    TVelmorButton* btnPrintNotifications = nullptr;
    TVelmorButton* btnPrintBill = nullptr;
    TVelmorButton* btnPrintCopy = nullptr;
    TVelmorButton* btnOpenOrder = nullptr;
    TVelmorButton* btnCloseOrder = nullptr;
    TVelmorButton* btnOrderType = nullptr;
    TVelmorButton* btnClientType = nullptr;
    TVelmorButton* btnPrintInvoice = nullptr;
    TVelmorButton* btnCreateOrder = nullptr;
    TVelmorButton* btnTaxFree = nullptr;
    TVelmorButton* btnDeleteOrder = nullptr;
    TVelmorButton* btnMoreActions = nullptr;
    TVelmorButton* btnHelp = nullptr;

    void BuildFlaggedStrip(QWidget* window, QBoxLayout* into);
    void BuildLineColumn(QWidget* parent);
    void BuildBottomBar(QWidget* window, QBoxLayout* into);
    // The buttons of the line column (on the actions, made first) and of the bottom bar.
    void AddLineButtons();
    void AddBarButtons();
};
