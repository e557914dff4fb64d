#pragma once
// The order screen: the cashier's main page, one instance for the run (frmOrder), holding the current
// order or quote. The window shows and collects; the life cycle is TOrderScreenLogic's.

#include "core/services/OrderScreen.h"
#include "sales/order/OrderCommands.h"
#include "sales/order/OrderModel.h"
#include "sales/order/OrderScreenLogic.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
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
namespace Db { class Database; }
namespace Devices { class ScopedScanHandler; }
namespace Services { class IPOSScanner; class IPOSPrinter; }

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
    void SetOrderType(int orderTypeId) override { m_logic.OrderTypeId = orderTypeId; }
    int TableId() const override { return m_logic.aTableId; }
    void SetTableId(int tableId) override { m_logic.aTableId = tableId; }
    bool AddToOrderEnabled() const override;
    bool RemoveItemVisible() const override;
    bool CanChangeItems() const override;
    bool OrderIsClosed() const override;
    void MakeNewOrder(int clientId) override;
    void GetOrder() override;
    void UpdateButtons() override;
    void CalcTotal() override;
    void ShowFlaggedOrders() override;
    void FocusTablesBox() override;
    void ScrollToLastLine() override {}
    bool IsShown() const override { return isVisible(); }
    bool TablesBoxHasFocus() const override;
    int TicketStatus() const override { return m_logic.TicketStatus; }
    void SetTicketStatus(int status) override { m_logic.TicketStatus = status; }
    int PrintMode() const override { return m_printMode; }
    void SetPrintMode(int mode) override { m_printMode = mode; }
    void UpdateOrder() override { m_logic.UpdateOrder(); }
    bool OrderOpened() const override { return m_logic.blOrderOpened; }

    bool UpdateAll();
    void ClearOrderScreen();
    void cbxTablesChange();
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
    QLineEdit* edtItemCode = nullptr;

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
    void showFields();      // logic -> controls
    void collectFields();   // controls -> logic
    void syncLines();
    // After each totals calculation: the lines list, the total block and (with tickets) the order model.
    void showTotals();
    void layoutTotalBlock();
    void tmrServTimeTimer();
    // The command panels, buttons and actions; their captions by OrderKind; their part of FormShow.
    void buildCommands();
    void applyCommandCaptions();
    void showCommandPanels();

    mutable TOrderScreenLogic m_logic;
    TOrderModel m_orderModel;
    Services::IPOSScanner* m_scanner = nullptr;
    std::unique_ptr<Devices::ScopedScanHandler> m_scan;
    bool m_showing = false;
    int m_printMode = 0;   // 0 ticket, 1 bill, 2 HTML document
    QTimer* m_scanMissTimer = nullptr; // ends the red flash of a missed scan

    TVelmorPanel* pnlOrderHead = nullptr;
    QLabel* lblOrder = nullptr;
    QLabel* lblOrderNo = nullptr;
    QLabel* lblShortNo = nullptr;
    TVelmorPanel* pnlTables = nullptr;
    QLabel* lblTable = nullptr;
    QComboBox* cbxTables = nullptr;
    TVelmorButton* btnChooseTable = nullptr;
    QLabel* lblPersons = nullptr;
    QLineEdit* edtPersons = nullptr;
    TVelmorPanel* pnlChit = nullptr;
    QLineEdit* edtChit = nullptr;
    TVelmorPanel* pnlDueDate = nullptr;
    QDateEdit* dtpDueDate = nullptr;
    TVelmorPanel* pnlPriceLevel = nullptr;
    QComboBox* cbxPriceLevel = nullptr;
    QLabel* lblStartTime = nullptr;
    QLabel* lblServTime = nullptr;
    QLabel* lblWaitress = nullptr;
    QTabWidget* pgcOrder = nullptr;
    QWidget* shtOrder = nullptr;
    QWidget* shtDetails = nullptr;
    QTreeWidget* grdOrder = nullptr;
    QFrame* bvlTotalInfo = nullptr;
    QLabel* lblTotalInfo = nullptr;
    QLabel* lblTotalName = nullptr;
    QLabel* lblTotal = nullptr;
    QPlainTextEdit* mmoAddress = nullptr;
    QComboBox* cbxOrderTag = nullptr;
    TVelmorButton* btnNewOrder = nullptr;
    QTimer* tmrServTime = nullptr;

    OrderCommands::Decision m_commands;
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
    TVelmorButton* btnAddToOrder = nullptr;
};

// The one order screen of the run (nullptr before it is made).
extern TfrmOrder* frmOrder;

namespace OrderScreen {
// Registers how the main window makes the order page (at start-up, before the first show). The
// printer getter, when given, hands the screen the receipt printer the totals ask about its driver.
void RegisterOrderPage(std::function<Db::Database&()> db, std::function<Services::IPOSScanner*()> scanner,
                       std::function<const Services::IPOSPrinter*()> printer = {});
} // namespace OrderScreen
