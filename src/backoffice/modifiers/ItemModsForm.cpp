/*
 * Builds the Item Modifiers page. A list page over the category table sits above a modifier grid,
 * its command buttons and two tabs, all over the data module's shared datasets. updateModCommands
 * enables the buttons; it runs on the row, reset, insert and remove signals of both datasets and
 * after every modifier command. Add posts the category first, Move Up, Move Down and the stock
 * item go through ItemMods, and a chosen colour waits for the next save. The layouts of the three
 * grids are saved to the config file under one section whenever a modifier column is resized, and
 * again on destruction.
 */
#include "backoffice/modifiers/ItemModsForm.h"

#include "backoffice/common/GridCommandsForm.h"
#include "backoffice/common/PriceScheduleGridForm.h"
#include "backoffice/items/ChooseItem.h"
#include "backoffice/items/ChooseItemForm.h"
#include "backoffice/modifiers/ItemMods.h"
#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/money/MoneySettings.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DBColorPanel.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageRegistry.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The category list shows only the name column and offers Add, Delete and Save; its layout section
// is shared with the modifier grid and the price schedule grid.
BackOffice::ListPageSpec itemModsSpec() {
    BackOffice::ListPageSpec spec;
    spec.objectName = QStringLiteral("frmItemMods");
    spec.className = QStringLiteral("TfrmItemMods");
    spec.caption = QStringLiteral("Item Modifiers");
    spec.textId = 254;
    spec.layoutSection = QStringLiteral("ItemMods");
    spec.gridFields = {QStringLiteral("name")};
    spec.commands = {BackOffice::ListCommand::Add, BackOffice::ListCommand::Delete, BackOffice::ListCommand::Save};
    // What was typed is kept when the page is left.
    spec.saveWhenHidden = true;
    return spec;
}

} // namespace

// A function-local static, so a replacement assigned through the returned reference stays in force
// for every page until it is assigned again. The default is the standard colour dialog, which
// returns an invalid colour on cancel.
TfrmItemMods::ColorAsk& TfrmItemMods::AskColor() {
    static ColorAsk ask = [](QWidget* parent, const QColor& initial) {
        return QColorDialog::getColor(initial, parent);
    };
    return ask;
}

TfrmItemMods::ItemAsk& TfrmItemMods::AskItem() {
    // SelectItem returning false becomes std::nullopt; otherwise the chosen item id is returned.
    static ItemAsk ask = [](int kind) -> std::optional<int> {
        int itemId = 0;
        if (!ChooseItem::SelectItem(QString(), itemId, kind))
            return std::nullopt;
        return itemId;
    };
    return ask;
}

void TfrmItemMods::RegisterPage() {
    // The page is made on demand, over the global data module, under the key MenuItemModifiers.
    PageRegistry::RegisterPage(QStringLiteral("MenuItemModifiers"), [] { return new TfrmItemMods(frmDM()); });
}

// Data() is the category dataset tblModCat. Labels and the "0.00" price format are set on the
// datasets themselves, so they apply to every control over them.
TfrmItemMods::TfrmItemMods(DataModule& dm, QWidget* parent)
    : TListPage(dm.tblModCat, itemModsSpec(), parent), m_dm(dm) {
    Data().setDisplayLabel(QStringLiteral("name"), Tr(9603, QStringLiteral("Name")));
    Db::DataSet& mods = dm.tblModifier;
    mods.setDisplayLabel(QStringLiteral("name"), Tr(9603, QStringLiteral("Name")));
    mods.setDisplayLabel(QStringLiteral("price"), Tr(9604, QStringLiteral("Price")));
    mods.setDisplayFormat(QStringLiteral("price"), QStringLiteral("0.00"));

    auto* area = new QWidget(pnlDetail);
    area->setObjectName(QStringLiteral("pnlModifiers"));
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);

    grdModifiers = new TVelmorDBGrid(area);
    grdModifiers->setObjectName(QStringLiteral("grdModifiers"));
    // Only name and price are grid columns; the other modifier fields are edited in the tabs
    // below.
    grdModifiers->SetColumnFields({QStringLiteral("name"), QStringLiteral("price")});
    grdModifiers->SetDataSet(&mods);
    grdModifiers->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdModifiers->setSelectionMode(QAbstractItemView::SingleSelection);
    grdModifiers->LoadGridLayout(POSUtils::ConfigIni(), Spec().layoutSection);
    column->addWidget(grdModifiers, 1);
    VelmorDBGrid::LinkCurrentRow(grdModifiers);
    // Buttons track both datasets: a change of category or modifier, a reload, or a row added or
    // removed re-runs updateModCommands.
    connect(&mods, &Db::DataSet::currentRowChanged, this, &TfrmItemMods::updateModCommands);
    connect(&mods, &Db::DataSet::resetDone, this, &TfrmItemMods::updateModCommands);
    connect(&mods, &Db::DataSet::rowsInserted, this, &TfrmItemMods::updateModCommands);
    connect(&mods, &Db::DataSet::rowsRemoved, this, &TfrmItemMods::updateModCommands);
    connect(&Data(), &Db::DataSet::currentRowChanged, this, &TfrmItemMods::updateModCommands);
    connect(&Data(), &Db::DataSet::resetDone, this, &TfrmItemMods::updateModCommands);

    auto* buttons = new QHBoxLayout;
    // Makes one 90 by 36 button with a translated caption and appends it to the button row, in
    // call order.
    const auto button = [area, buttons](const char* name, int textId, const char* english) {
        TVelmorButton* b = MakeTextButton(area, QLatin1String(name), textId, QLatin1String(english));
        b->setFixedSize(90, 36);
        buttons->addWidget(b);
        return b;
    };
    btnModAdd = button("btnModAdd", 51, "Add");
    btnModDelete = button("btnModDelete", 53, "Delete");
    btnModSave = button("btnModSave", 41, "Save");
    btnMoveUp = button("btnMoveUp", 9600, "Move Up");
    btnMoveDown = button("btnMoveDown", 9601, "Move Down");
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(btnModAdd, &TVelmorButton::clicked, this, &TfrmItemMods::btnModAddClick);
    connect(btnModDelete, &TVelmorButton::clicked, this, &TfrmItemMods::btnModDeleteClick);
    connect(btnModSave, &TVelmorButton::clicked, this, &TfrmItemMods::btnModSaveClick);
    connect(btnMoveUp, &TVelmorButton::clicked, this, &TfrmItemMods::btnMoveUpClick);
    connect(btnMoveDown, &TVelmorButton::clicked, this, &TfrmItemMods::btnMoveDownClick);

    // Attaches a data control to a field of the modifier dataset.
    const auto bind = [&mods](TDataControlLink* link, const char* field) {
        link->SetDataSource(&mods);
        link->SetDataField(QLatin1String(field));
    };
    pgcModifier = new QTabWidget(area);
    pgcModifier->setObjectName(QStringLiteral("pgcModifier"));
    tsInventory = new QWidget(pgcModifier);
    tsInventory->setObjectName(QStringLiteral("tsInventory"));
    {
        auto* form = new QFormLayout(tsInventory);
        edtItemName = new BackOffice::TDBEdit(tsInventory);
        edtItemName->setObjectName(QStringLiteral("edtItemName"));
        // Read-only because the stock item changes only through the "..." button, which saves it
        // at once.
        edtItemName->setReadOnly(true);
        bind(edtItemName->DataLink(), "itemname");
        btnChooseItem = MakeTextButton(tsInventory, QStringLiteral("btnChooseItem"), 0, QStringLiteral("..."));
        btnChooseItem->setFixedSize(40, 28);
        form->addRow(MakeTextLabel(tsInventory, QStringLiteral("lblItemCode"), 615, QStringLiteral("Item Code")),
                     BackOffice::FieldWithButtons(tsInventory, edtItemName, {btnChooseItem}));
        edtQty = new BackOffice::TDBEdit(tsInventory);
        edtQty->setObjectName(QStringLiteral("edtQty"));
        bind(edtQty->DataLink(), "qty");
        form->addRow(MakeTextLabel(tsInventory, QStringLiteral("lblQty"), 546, QStringLiteral("Qty")), edtQty);
        edtBarcode = new BackOffice::TDBEdit(tsInventory);
        edtBarcode->setObjectName(QStringLiteral("edtBarcode"));
        bind(edtBarcode->DataLink(), "barcode");
        form->addRow(MakeTextLabel(tsInventory, QStringLiteral("lblBarcode"), 722, QStringLiteral("Barcode:")),
                     edtBarcode);
        // Shows btcolor; btnColor changes it through the colour dialog.
        pnlColor = new TDBColorPanel(tsInventory);
        pnlColor->setObjectName(QStringLiteral("pnlColor"));
        pnlColor->setMinimumHeight(28);
        pnlColor->SetDataSource(&mods);
        pnlColor->SetDataField(QStringLiteral("btcolor"));
        btnColor = MakeTextButton(tsInventory, QStringLiteral("btnColor"), 0, QStringLiteral("..."));
        btnColor->setFixedSize(40, 28);
        form->addRow(MakeTextLabel(tsInventory, QStringLiteral("lblColor"), 435, QStringLiteral("Color:")),
                     BackOffice::FieldWithButtons(tsInventory, pnlColor, {btnColor}));
        connect(btnChooseItem, &TVelmorButton::clicked, this, &TfrmItemMods::btnChooseItemClick);
        connect(btnColor, &TVelmorButton::clicked, this, &TfrmItemMods::btnColorClick);
    }
    tsPriceSchedule = new QWidget(pgcModifier);
    tsPriceSchedule->setObjectName(QStringLiteral("tsPriceSchedule"));
    {
        auto* v = new QVBoxLayout(tsPriceSchedule);
        chkUsePriceSched = new BackOffice::TDBCheckBox(tsPriceSchedule);
        chkUsePriceSched->setObjectName(QStringLiteral("chkUsePriceSched"));
        chkUsePriceSched->setText(Tr(9602, QStringLiteral("Use Price Schedule")));
        agTranslator::SetTextTag(chkUsePriceSched, 9602);
        bind(chkUsePriceSched->DataLink(), "usepricesched");
        // The schedule grid shows qryModPriceScheds and saves its layout under the page's section.
        PriceSchedules = new TPriceScheduleGrid(dm.qryModPriceScheds, Spec().layoutSection, tsPriceSchedule);
        v->addWidget(chkUsePriceSched);
        v->addWidget(PriceSchedules, 1);
    }
    pgcModifier->addTab(tsInventory, Tr(566, QStringLiteral("Inventory")));
    pgcModifier->addTab(tsPriceSchedule, Tr(616, QStringLiteral("Price Schedule")));
    column->addWidget(pgcModifier, 2);
    // A schedule belongs to a stored modifier: a new one is written before its schedules are shown.
    connect(pgcModifier, &QTabWidget::currentChanged, this, [this, &mods](int index) {
        if (pgcModifier->widget(index) == tsPriceSchedule)
            POSUtils::PostIfEditing(mods);
    });

    // The modifier area becomes a full-width row only when the detail panel's layout is a form
    // layout.
    if (auto* form = qobject_cast<QFormLayout*>(pnlDetail->layout()))
        form->addRow(area);
    pnlDetail->show();
    pnlDetail->setMinimumWidth(520);

    // Insert and Delete in the modifier grid run Add and Delete; Move Up and Move Down are
    // attached without a key.
    BackOffice::AddGridCommands(grdModifiers, {{btnModAdd, QKeySequence(Qt::Key_Insert)},
                                               {btnModDelete, QKeySequence(Qt::Key_Delete)},
                                               {btnMoveUp, QKeySequence()},
                                               {btnMoveDown, QKeySequence()}});
    // Enter in either list stores its row; leaving the category list stores the category.
    BackOffice::PostOnEnter(grdList, [this] {
        if (Data().isEditing())
            SaveClick();
    });
    BackOffice::PostOnLeave(grdList, [this] {
        if (Data().isEditing())
            SaveClick();
    });
    BackOffice::PostOnEnter(grdModifiers, [this] {
        if (m_dm.tblModifier.isEditing())
            btnModSaveClick();
    });
    // Resizing a modifier column saves all three layouts at once, not only when the page closes.
    connect(grdModifiers->horizontalHeader(), &QHeaderView::sectionResized, this, &TfrmItemMods::saveLayouts);
    updateModCommands();
    agTranslator::TranslateFormIfActive(this);
}

// Layouts are saved once more when the page is destroyed.
TfrmItemMods::~TfrmItemMods() { saveLayouts(); }

void TfrmItemMods::saveLayouts() {
    SaveLayout();
    grdModifiers->SaveGridLayout(POSUtils::ConfigIni(), Spec().layoutSection);
    PriceSchedules->SaveLayout();
}

void TfrmItemMods::showEvent(QShowEvent* e) {
    // Set on every show, so a changed quantity format in the money settings takes effect the next
    // time the page appears.
    m_dm.tblModifier.setDisplayFormat(QStringLiteral("qty"), POSUtils::CurrentMoneySettings().invQtyFormat);
    // The categories first: the modifiers follow the current category, the schedules the current modifier.
    TListPage::showEvent(e);
    try {
        // Only closed datasets are opened, so an open one keeps its rows and position. A database
        // error is shown, and the page is still shown.
        for (Db::DataSet* ds : {&m_dm.tblModifier, &m_dm.qryModPriceScheds})
            if (!ds->isOpen())
                ds->open();
    } catch (const Db::SqlError& error) {
        Services::Prompt().error(QString(), error.message());
    }
    // Each show starts on the Inventory tab, so the post on switching to the schedule tab runs
    // only when that tab is picked.
    pgcModifier->setCurrentWidget(tsInventory);
    updateModCommands();
}

void TfrmItemMods::updateModCommands() {
    Db::DataSet& mods = m_dm.tblModifier;
    // Add needs a current category and an open modifier dataset. Delete, the moves, and the item
    // and colour buttons need a current modifier. Save is never disabled here.
    const bool category = Data().isOpen() && Data().currentRow() >= 0;
    const bool row = mods.isOpen() && mods.currentRow() >= 0;
    btnModAdd->setEnabled(category && mods.isOpen());
    for (TVelmorButton* b : {btnModDelete, btnMoveUp, btnMoveDown, btnChooseItem, btnColor})
        b->setEnabled(row);
}

// Does nothing without a current category or while the modifier dataset is closed.
void TfrmItemMods::btnModAddClick() {
    Db::DataSet& mods = m_dm.tblModifier;
    if (!Data().isOpen() || Data().currentRow() < 0 || !mods.isOpen())
        return;
    // A new category gets its number only when stored, and its modifiers need it.
    if (!POSUtils::PostIfEditing(Data()))
        return;
    // A refused append is shown only when the dataset gives a message; focus goes to the grid
    // either way.
    if (!mods.append() && !mods.errorToShow().isEmpty())
        Services::Prompt().error(QString(), mods.errorToShow());
    grdModifiers->setFocus();
    updateModCommands();
}

void TfrmItemMods::btnModDeleteClick() {
    Db::DataSet& mods = m_dm.tblModifier;
    if (!mods.isOpen() || mods.currentRow() < 0)
        return;
    // A refused delete is shown only when the dataset gives a message; the buttons are updated
    // either way.
    if (!mods.remove() && !mods.errorToShow().isEmpty())
        Services::Prompt().error(QString(), mods.errorToShow());
    updateModCommands();
}

void TfrmItemMods::btnModSaveClick() {
    // Writes only a pending edit; without one nothing happens.
    POSUtils::PostIfEditing(m_dm.tblModifier);
    updateModCommands();
}

void TfrmItemMods::btnMoveUpClick() {
    // The move may change the current row, so the buttons are recomputed whatever the outcome.
    ItemMods::MoveUp(m_dm.tblModifier);
    updateModCommands();
}

void TfrmItemMods::btnMoveDownClick() {
    ItemMods::MoveDown(m_dm.tblModifier);
    updateModCommands();
}

void TfrmItemMods::btnChooseItemClick() {
    Db::DataSet& mods = m_dm.tblModifier;
    if (!mods.isOpen() || mods.currentRow() < 0)
        return;
    // Only stock items are offered. A cancel leaves the modifier unchanged; a choice is written
    // and saved at once.
    const std::optional<int> item = AskItem()(ChooseItem::StockItems);
    if (item)
        ItemMods::SetStockItem(mods, *item);
}

void TfrmItemMods::btnColorClick() {
    Db::DataSet& mods = m_dm.tblModifier;
    if (!mods.isOpen() || mods.currentRow() < 0)
        return;
    // Starts from the stored colour, or from the new-modifier default for a row without one.
    const QColor chosen = AskColor()(this, ItemMods::CurrentColor(mods).toQColor());
    if (!chosen.isValid())
        return;
    // Stored with the next save (Save, Enter in the list).
    pnlColor->SetColorValue(ColorRef::fromQColor(chosen));
}
