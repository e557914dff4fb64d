#pragma once
// The Item Modifiers page (Configuration > Menu Item Modifiers...): the modifier categories in the
// page's list and, beside them, the modifiers of the current category in their order, with Move Up and
// Move Down, the stock item each takes from stock, its quantity, barcode and button colour, and its
// price schedules. Over the data module's shared tblModCat, tblModifier and qryModPriceScheds.

#include "backoffice/common/ListPageForm.h"

#include <QColor>
#include <functional>
#include <optional>

class DataModule;
class QTabWidget;
class TDBColorPanel;
class TPriceScheduleGrid;

class TfrmItemMods : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmItemMods(DataModule& dm, QWidget* parent = nullptr);
    ~TfrmItemMods() override;

    // The colour dialog and the stock-item picker; tests replace them. An invalid colour or no item
    // is a cancel.
    using ColorAsk = std::function<QColor(QWidget* parent, const QColor& initial)>;
    static ColorAsk& AskColor();
    using ItemAsk = std::function<std::optional<int>(int kind)>;
    static ItemAsk& AskItem();

    static void RegisterPage();

    void btnModAddClick();
    void btnModDeleteClick();
    void btnModSaveClick();
    void btnMoveUpClick();
    void btnMoveDownClick();
    void btnChooseItemClick();
    void btnColorClick();

    TVelmorDBGrid* grdModifiers;
    TVelmorButton* btnModAdd;
    TVelmorButton* btnModDelete;
    TVelmorButton* btnModSave;
    TVelmorButton* btnMoveUp;
    TVelmorButton* btnMoveDown;
    QTabWidget* pgcModifier;
    QWidget* tsInventory;
    QWidget* tsPriceSchedule;
    BackOffice::TDBEdit* edtItemName;
    TVelmorButton* btnChooseItem;
    BackOffice::TDBEdit* edtQty;
    BackOffice::TDBEdit* edtBarcode;
    TDBColorPanel* pnlColor;
    TVelmorButton* btnColor;
    BackOffice::TDBCheckBox* chkUsePriceSched;
    TPriceScheduleGrid* PriceSchedules;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void updateModCommands();
    void saveLayouts();
    DataModule& m_dm;
};
