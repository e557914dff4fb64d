#pragma once
// The Items page (Configuration > Menu Items...): the catalogue list with a find box, and tabs that edit
// the current item of the data module's shared qryItems: General (fields, taxes, icon), Custom, Recipe,
// Inventory (with the stock panel), Ingredients (components and their cost), Price Schedule and Sales
// Locations. Items are imported from delimited text and exported as a tab-separated list.
// The work without widgets is ItemsPage, StockAdjust and IconFiles.

#include "backoffice/common/ListPageForm.h"
#include "core/db/DataSet.h"

#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QTabWidget;
class TDBDropDownList;
class TDBRichEdit;
class TPriceScheduleGrid;
class TRichEditNav;
class TStockPanel;
class TVelmorButton;
class TVelmorDBGrid;
class DataModule;

namespace Devices {
class ScopedScanHandler;
}
namespace Services {
class IPOSScanner;
}

class TfrmItems : public BackOffice::TListPage {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmItems")
public:
    // scanner: the counter's scanner while the program runs (nullptr: none).
    using ScannerSource = std::function<Services::IPOSScanner*()>;
    explicit TfrmItems(DataModule& dm, ScannerSource scanner = {}, QWidget* parent = nullptr);
    ~TfrmItems() override;

    // The open-file and save-file questions; tests replace them. An empty name is a cancel.
    using FileAsk = std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;
    static FileAsk& OpenFileAsk();
    static FileAsk& SaveFileAsk();

    // Commands
    void NewClick() override; // Add: a new item stored at once and left in edit
    void DeleteClick() override;
    void btnFindClick();
    void btnClearClick();
    void btnImportClick();
    void btnExportClick();
    void btnLoadIconClick();
    void btnSaveIconClick();
    void btnClearIconClick();
    void btnSaveAllIconsClick();
    void btnCompAddClick();
    void btnCompDeleteClick();
    void btnCompSaveClick();
    void btnSalesLocAddClick();
    void btnSalesLocSaveClick();
    void btnSalesLocDeleteClick();
    void ReloadList();
    const QString& FindText() const { return m_findText; }

    QComboBox* cbxFindText = nullptr;
    TVelmorButton* btnFind = nullptr;
    TVelmorButton* btnClear = nullptr;
    TVelmorButton* btnImport = nullptr;
    TVelmorButton* btnExport = nullptr;
    QTabWidget* pgcItem = nullptr;
    QWidget* tsGeneral = nullptr;
    QWidget* tsCustom = nullptr;
    QWidget* tsRecipe = nullptr;
    QWidget* tsInventory = nullptr;
    QWidget* tsIngredients = nullptr;
    QWidget* tsPriceSchedule = nullptr;
    QWidget* tsSalesLocations = nullptr;
    QList<QWidget*> chkApplyTax; // taxes 1 to 6
    QWidget* chkFlagged = nullptr;
    QWidget* chkSerialized = nullptr;
    QList<QWidget*> edtCFields; // 1 to 9
    QList<QLabel*> lblCFields;
    QLabel* imgIcon = nullptr;
    TVelmorButton* btnLoadIcon = nullptr;
    TVelmorButton* btnSaveIcon = nullptr;
    TVelmorButton* btnClearIcon = nullptr;
    TVelmorButton* btnSaveAllIcons = nullptr;
    TRichEditNav* RichEditNav = nullptr;
    TDBRichEdit* redRecipe = nullptr;
    TStockPanel* pnlInvControl = nullptr;
    TVelmorDBGrid* grdComps = nullptr;
    QLabel* lblTotalCostValue = nullptr;
    TVelmorButton* btnCompAdd = nullptr;
    TVelmorButton* btnCompDelete = nullptr;
    TVelmorButton* btnCompSave = nullptr;
    TPriceScheduleGrid* PriceSchedules = nullptr;
    TVelmorDBGrid* grdSalesLocs = nullptr;
    TVelmorButton* btnSalesLocAdd = nullptr;
    TVelmorButton* btnSalesLocSave = nullptr;
    TVelmorButton* btnSalesLocDelete = nullptr;

    Db::DataSet tblItemComps;
    Db::DataSet tblItemSalesLocs;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGeneral();
    QWidget* buildCustom();
    QWidget* buildRecipe();
    QWidget* buildInventory();
    QWidget* buildIngredients();
    QWidget* buildSalesLocations();
    void bindField(QObject* control, const QString& field);
    void applyVisibility();
    void showIcon();
    void updateTotalCost();
    void clearKeyField(const QString& field);
    void onScan(const QString& code);
    void saveLayouts();

    DataModule& m_dm;
    ScannerSource m_scanner;
    std::unique_ptr<Devices::ScopedScanHandler> m_scan;
    std::vector<Db::HookLink> m_links;
    QMetaObject::Connection m_stockFlagLink;
    QString m_findText;
    QList<class BackOffice::TDBLookupComboBox*> m_lookups;
};

namespace ItemsPageForm {
// Registers the page under "MenuItems" (Configuration > Menu Items...).
void RegisterPage(TfrmItems::ScannerSource scanner);
} // namespace ItemsPageForm
