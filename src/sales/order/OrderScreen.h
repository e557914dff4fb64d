#pragma once
// The order screen: the cashier's main page, one instance for the run (frmOrder), holding the current
// order or quote. The window shows and collects; the life cycle is TOrderScreenLogic's.

#include "core/services/OrderScreen.h"
#include "sales/order/OrderCommands.h"
#include "sales/order/OrderModel.h"
#include "sales/order/OrderScreenLogic.h"
#include "sales/order/OrderScreenPanels.h"
#include "sales/order/ItemViews.h"

#include <QWidget>
#include <QImage>
#include <functional>
#include <optional>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QSplitter;
class TItemChoiceList;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QTreeWidget;
class TVelmorButton;
class TVelmorPanel;
namespace Db {
class Database;
}
namespace Devices {
class ScopedScanHandler;
}
namespace Services {
class IPOSScanner;
class IPOSPrinter;
} // namespace Services

// The captions that follow OrderKind (order or quote), with their text ids.
struct TOrderCaptions {
    QString newOrder, printInvoice, addToOrder, orderLabel, sheet, deleteOrder;
};
TOrderCaptions OrderCaptions(int orderKind);

class TfrmOrder : public QWidget, public Services::IOrderScreen {
    Q_OBJECT
public:
    TfrmOrder(Db::Database& db, Services::IPOSScanner* scanner, QWidget* parent = nullptr);
    ~TfrmOrder() override;

    TOrderScreenLogic& Logic() { return m_logic; }
    TOrderModel& OrderModel() { return m_orderModel; }
    bool SkipNextShow = true;
    bool AddByDigits = true;
    bool LastScanFound = false;
    int ItemsViewsType = 0, ItemCatsViewsType = 0;

    // ---- Services::IOrderScreen
    int OrderId() const override { return m_logic.OrderId; }
    void SetOrderId(int orderId) override { m_logic.OrderId = orderId; }
    int OrderKind() const override { return m_logic.OrderKind; }
    void SetOrderKind(int kind) override;
    int OrderTypeId() const override { return m_logic.OrderTypeId; }
    // Writes the order type (0: the default one) and recalculates (OrderScreenHeader.cpp).
    void SetOrderType(int orderTypeId) override;
    int TableId() const override { return m_logic.aTableId; }
    void SetTableId(int tableId) override { m_logic.aTableId = tableId; }
    bool AddToOrderEnabled() const override;
    bool RemoveItemVisible() const override;
    bool CanChangeItems() const override;
    bool OrderIsClosed() const override;
    int AddLineLocked(const std::function<int()>& add) override;
    void MakeNewOrder(int clientId) override;
    void GetOrder() override;
    void UpdateButtons() override;
    void CalcTotal() override;
    void ShowFlaggedOrders() override;
    void FocusTablesBox() override;
    void ScrollToLastLine() override;
    bool IsShown() const override { return isVisible(); }
    bool TablesBoxHasFocus() const override;
    int TicketStatus() const override { return m_logic.TicketStatus; }
    void SetTicketStatus(int status) override { m_logic.TicketStatus = status; }
    int PrintMode() const override { return m_printMode; }
    void SetPrintMode(int mode) override { m_printMode = mode; }
    void UpdateOrder() override { m_logic.UpdateOrder(); }
    bool OrderOpened() const override { return m_logic.blOrderOpened; }
    void SaveBeforeLeaving() override;

    bool UpdateAll() override;
    void ClearOrderScreen();
    // Closing and reopening (sales/order/CloseOrder): the Close Order command, the database half,
    // the order-type check and the Open Order button's handler.
    void CloseOrderFlow() override;
    bool CloseOrder(bool close);
    bool IsFCOrderType() const override;
    double NetPriceOf(int lineId) const override { return m_orderModel.NetPriceOf(lineId); }
    void btnOpenOrderClick();
    void ReopenOrderFlow() override { btnOpenOrderClick(); }
    void cbxTablesChange();
    // Whole-order commands (OrderScreenWholeOrder.cpp). RefundOrder: a new open refund order mirroring
    // the closed order becomes the current document (false, screen unchanged, when it failed).
    // TransferOrder: the current document to the table the destination-table dialog names.
    bool RefundOrder(int orderId);
    void TransferOrder();
    // Asks the destination table's code; nothing when cancelled. The destination-table dialog unless
    // replaced (tests).
    std::function<std::optional<QString>()> AskDestinationTable;
    void btnChooseTableClick();
    void OnTableChosen(const QString& code);

    // Item entry: the item-code field and scans.
    void edtItemCodeKeyDown(QKeyEvent* key);
    void OnScannerData(const QString& code);
    void edtItemCodeChange();
    bool AddByExactBarcode(const QString& code);
    bool SelectedLineId(int& id) const;
    bool SelectedModifierId(int& id) const;
    void actRemoveItemExecute();
    void grdOrderKeyPress(QKeyEvent* key);

    // Item entry: the item list, dragging onto the lines and the Add to Order command.
    void grdItemsClick();
    void grdItemsDblClick();
    void grdItemsKeyDown(QKeyEvent* key); // Enter
    void grdItemsKeyPress(QKeyEvent* key); // "1".."9"
    // Whether a drag from source may drop on the lines list (from the item list, order open).
    bool grdOrderDragOver(const QObject* source) const;
    void grdOrderDragDrop();
    void actAddToOrderExecute();

    // The item-choice panel: categories above, their items below, each in one of four views
    // (0 icons, 1 list, 2 details, 3 buttons).
    void LoadCategories(int parentId);
    void LoadItems();
    // A button face of the icon size in a colour (the items' buttons take the current category's),
    // and a caption drawn word-wrapped and centred on it (bold on the categories' buttons).
    QImage MakeButtonBitmap(ColorRef color) const;
    void DrawButtonCaption(QImage& bitmap, const QString& text, bool bold = false) const;
    QString ItemCaption(const Order::ItemRow& row) const;
    int GetItemsViewsType() const { return ItemsViewsType; }
    void SetItemsViewsType(int viewType);
    int GetItemCatsViewsType() const { return ItemCatsViewsType; }
    void SetItemCatsViewsType(int viewType);
    // The view menus' choices: stored program-wide, then the list is filled again.
    void mniItemsViewsClick(int viewType);
    void mniItemCatsViewsClick(int viewType);
    void btnItemsViewsClick();
    void btnItemCatsViewsClick();
    void grdItemCatsClick();
    void btnGoToTopCatsClick();
    QString grdItemsInfoTip(int row) const;
    QString grdItemCatsInfoTip(int row) const;
    void FormResize();
    // The invoice layout's variables this screen gives ("SOItemsQty" of the bill line's quantity).
    std::optional<QString> frxInvoiceGetValue(const QString& name, double lineQty) const {
        return Order::InvoiceValue(name, lineQty);
    }
    int CurrentCategoryId() const;

    // The header commands (OrderScreenHeader.cpp): order type, client type, tax free, waitress, client,
    // discount and price level. Each does nothing while the header may not be changed.
    void btnOrderTypeClick();
    void btnClientTypeClick();
    void btnTaxFreeClick();
    void btnChooseWaitressClick();
    void btnChooseClientClick();
    void btnChooseDiscountClick();
    bool ChooseDiscount();
    void ShowDiscount();
    void cbxPriceLevelChange();

    // Commands and the flagged strip (OrderScreenCommands.cpp).
    const OrderCommands::Decision& Commands() const { return m_commands; }
    // The inputs of the command decision as the screen stands (withLastOrder: also ask the database
    // whether the document is the newest order, when that can matter).
    OrderCommands::Inputs CommandInputs(bool withLastOrder) const;
    bool IsLastOrder() const;
    bool HasLines() const;
    void btnNewOrderClick();
    void btnDeleteOrderClick();
    void btnPrintCopyClick();
    void btnCreateOrderClick();
    void btnHelpClick();
    void btnMoreActionsClick();
    void actChooseCommissionExecute();
    void actRefundItemExecute();
    void actNoteItemExecute();
    void actChangePriceExecute();
    void actChangeQtyExecute();
    void actRemoveModifierExecute();
    void SetFlaggedPanelText(const QString& text) override;
    QString FlaggedPanelText() const;
    void RefreshFlaggedOrders();
    void pnlFlaggedDblClick();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FormShow();
    void FormHide();
    void buildLayout();
    void buildItemsChoice();
    void placePanels();
    void wireOrderPanel();
    void wireItemEntryCommands();
    void saveLayout();
    bool itemChoiceShown() const;
    void showFields(); // logic -> controls
    void collectFields(); // controls -> logic
    void syncLines();
    // After each totals calculation: the lines list, the total block and (with tickets) the order model.
    void showTotals();
    void tmrServTimeTimer();
    // The command panels, buttons and actions; their captions by OrderKind; their part of FormShow.
    void buildCommands();
    void applyCommandCaptions();
    void showCommandPanels();
    // The header commands' controls: wired once, shown by the preferences, filled from the logic.
    void wireHeaderCommands();
    void showHeaderPanels();
    void showHeaderFields();
    bool headerCommandAllowed(const OrderCommands::Command* command = nullptr) const;

    mutable TOrderScreenLogic m_logic;
    TOrderModel m_orderModel;
    Services::IPOSScanner* m_scanner = nullptr;
    std::unique_ptr<Devices::ScopedScanHandler> m_scan;
    bool m_showing = false;
    int m_printMode = 0; // 0 ticket, 1 bill, 2 HTML document
    QTimer* m_scanMissTimer = nullptr; // ends the red flash of a missed scan

    bool m_orderListPlaced = false;

    // The window's own frame: the splitter between the order and the item choice, the order panel
    // and its sheets; the rest belongs to the panels.
    QSplitter* splOrderList = nullptr;
    TVelmorPanel* pnlOrderList = nullptr;
    QTabWidget* pgcOrder = nullptr;
    QWidget* shtOrder = nullptr;
    QTimer* tmrServTime = nullptr;
    OrderCommands::Decision m_commands;

    TOrderHeadPanel m_head;
    TOrderFieldsPanel m_fields;
    TOrderLinesPanel m_lines;
    TOrderDetailsSheet m_details;
    TItemsChoicePanel m_choice;
    TOrderCommandPanels m_cmds;
};

class QAbstractItemView;
namespace Order {
// Scrolls the lines list to its end (after a line was added).
void ScrollOrderListToEnd(QAbstractItemView* lines);
} // namespace Order

// The one order screen of the run (nullptr before it is made).
extern TfrmOrder* frmOrder;

namespace OrderScreen {
// Registers how the main window makes the order page (at start-up, before the first show). The
// printer getter, when given, hands the screen the receipt printer the totals ask about its driver.
void RegisterOrderPage(std::function<Db::Database&()> db, std::function<Services::IPOSScanner*()> scanner,
                       std::function<const Services::IPOSPrinter*()> printer = {});
} // namespace OrderScreen
