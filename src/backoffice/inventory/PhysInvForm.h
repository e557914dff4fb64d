#pragma once
// The Physical Inventory page (Inventory > Physical Inventory...): the stock items of the current stock
// location with their on-hand quantity; the counted quantity is typed into "Physical Qty" (stored at
// once), Update posts the differences (StockCount::PostCounts), Print shows the visible columns as an
// HTML document. Counts are cleared each time the page is shown, on any workstation: two workstations
// counting at once clear and overwrite each other's counts.

#include "backoffice/inventory/StockCount.h"
#include "core/db/DataSet.h"

#include <QWidget>

#include <memory>

class DataModule;
class QComboBox;
class QLabel;
class TVelmorButton;
class TVelmorDBGrid;
namespace Services {
class IStockEngine;
}

class TfrmPhysInv : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmPhysInv")
public:
    explicit TfrmPhysInv(DataModule& dm, QWidget* parent = nullptr);
    ~TfrmPhysInv() override;

    static void RegisterPage();

    void btnUpdateClick();
    void btnPrintClick();
    void cbxInvCatChange();
    void grdItemsSortByColumn();
    // The list's rows as shown, for the printed document.
    QList<StockCount::CountRow> ShownRows();

    QLabel* lblInvCat;
    QComboBox* cbxInvCat;
    TVelmorButton* btnUpdate;
    TVelmorButton* btnPrint;
    TVelmorDBGrid* grdItems;
    Db::DataSet qryPhysItems;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void Reload();
    int invCatId() const;
    Services::IStockEngine& engine();

    DataModule& m_dm;
    Db::HookLink m_hooks;
    std::unique_ptr<Services::IStockEngine> m_engine;
};
