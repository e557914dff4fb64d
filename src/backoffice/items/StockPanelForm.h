#pragma once
// The stock panel of the Items page's Inventory tab (pnlInvControl): the current item's on-hand
// quantity, value and average cost at the workstation's stock location, its quantity at every stock
// location, its reorder point, and Add to Stock, Remove from Stock and Update Stock (StockAdjust).

#include <QFrame>

#include <memory>

class QLabel;
class QTableWidget;
class TVelmorButton;

namespace Db {
class DataSet;
}
namespace Services {
class IStockEngine;
}
// Declared where it lives: BackOffice::TDBEdit is an alias of it (DetailControlsForm.h), which a second
// declaration in BackOffice would clash with in one translation unit.
namespace DbControls {
class TDBEdit;
}

class TStockPanel : public QFrame {
    Q_OBJECT
public:
    // items: the page's item list; the panel shows its current row.
    explicit TStockPanel(Db::DataSet& items, QWidget* parent = nullptr);
    ~TStockPanel() override;

    // Reads the figures of the current item again.
    void Refresh();

    void btnAddStockClick();
    void btnRemoveStockClick();
    void btnUpdateStockClick();

    QLabel* lblOnhQtyValue = nullptr;
    QLabel* lblOnhCostValue = nullptr;
    QLabel* lblAvgOnhCostValue = nullptr;
    QTableWidget* grdStockLocs = nullptr;
    DbControls::TDBEdit* edtROPoint = nullptr;
    TVelmorButton* btnAddStock = nullptr;
    TVelmorButton* btnRemoveStock = nullptr;
    TVelmorButton* btnUpdateStock = nullptr;

signals:
    // A movement was recorded: the page refreshes its list.
    void StockChanged();

private:
    int currentItemId() const;
    Services::IStockEngine& engine();
    void afterCommand(bool recorded);

    Db::DataSet& m_items;
    std::unique_ptr<Services::IStockEngine> m_engine;
};
