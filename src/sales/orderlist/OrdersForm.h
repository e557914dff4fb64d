#pragma once
// The order list page (View > Orders... and Quotes...): the orders or quotes of SOrder over the data
// module's qryOrders, filtered by status and period and searched, with Show, Delete, Delete Orders...,
// Refund, Transfer to Worker and New Order. Made once through the page registry (id "Orders") and
// kept for the run; the SQL, label and operations are OrderListLogic's.

#include "core/data/FieldRules.h"
#include "core/services/MainPages.h"

#include <QWidget>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QToolButton;
class TRVComboBox;
class TVelmorButton;
class TVelmorDBGrid;

namespace OrderList {
// The registry id of the page ("Orders") and of the refund command the Refund button runs.
inline const char* const kOrdersPageId = "Orders";
inline const char* const kRefundOrderCommandId = "RefundOrder";
void RegisterOrdersPage();
} // namespace OrderList

class TfrmOrders : public QWidget, public Services::IOrderListPage, public FieldRules::IOrderListCommands {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmOrders")
public:
    explicit TfrmOrders(QWidget* parent = nullptr);
    ~TfrmOrders() override;

    // ---- Services::IOrderListPage
    void SetOrderKind(int kind) override;
    void RefreshList() override;
    int CurrentOrderId() const override;
    // ---- FieldRules::IOrderListCommands
    void SetShowOrderEnabled(bool enabled) override;

    int OrderKind() const { return m_orderKind; }
    const QString& SearchText() const { return m_searchText; }
    QString FilterText() const;

    void btnShowOrderClick();
    void btnDeleteOrderClick();
    void btnDeleteOrdersClick();
    void btnRefundOrderClick();
    void btnTransferToWokerClick();
    void btnNewOrderClick();
    void btnFindClick();
    void btnClearClick();
    void lblFilterClick();
    void mniServiceChangeDateClick();
    void SetPeriod(int period);

    QLabel* lblFilter = nullptr;
    QToolButton* btnFilter = nullptr;
    QLabel* lblSearch = nullptr;
    TRVComboBox* cbxFindText = nullptr;
    TVelmorButton* btnFind = nullptr;
    TVelmorButton* btnClear = nullptr;
    TVelmorDBGrid* grdOrders = nullptr;
    TVelmorButton* btnShowOrder = nullptr;
    TVelmorButton* btnDeleteOrder = nullptr;
    TVelmorButton* btnDeleteOrders = nullptr;
    TVelmorButton* btnRefundOrder = nullptr;
    TVelmorButton* btnTransferToWoker = nullptr;
    TVelmorButton* btnNewOrder = nullptr;

    QMenu* pmFilter = nullptr;
    QAction* mniOpenOrders = nullptr;
    QAction* mniClosedOrders = nullptr;
    QAction* mniZCounterOrders = nullptr;
    QAction* mniZStoreOrders = nullptr;
    QAction* mniStatusSeparator = nullptr;
    QAction* mniPeriods[7] = {};
    QActionGroup* grpPeriods = nullptr;

    QMenu* pmOrders = nullptr;
    QAction* mniShowOrder = nullptr;
    QAction* mniDeleteOrder = nullptr;
    QAction* mniDeleteOrders = nullptr;
    QAction* mniRefundOrder = nullptr;
    QAction* mniTransferToWoker = nullptr;
    QAction* mniNewOrder = nullptr;
    QAction* mniServiceChangeDate = nullptr; // Ctrl+Alt+E on the grid; not in the menu

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyKind();
    void applyVisibility();
    void applyFonts();
    void saveSwitches() const;
    void selectRow(int row);
    bool hasRow() const;

    int m_orderKind = 1;
    QString m_searchText;
    QString m_filterText;
};
