/*
 * The Items back-office page: a list of items with a find bar, import and export commands, and a
 * tabbed detail panel whose controls edit the current row of the data module's item query. Two
 * detail data sets, the item's components and its sales locations, follow that query as their
 * master and fill name and cost columns through hooks. The constructor builds every widget once.
 * showEvent reloads the list and lookups, shows or hides tabs and fields from settings,
 * preferences and the logged-on user's roles, and starts barcode scanning. hideEvent posts pending
 * edits and closes the detail data sets. File dialogs go through replaceable static function
 * objects, and RegisterPage adds the page to the page registry.
 */
#include "backoffice/items/ItemsForm.h"

#include "backoffice/common/DetailControlsForm.h"
#include "backoffice/common/IconFiles.h"
#include "backoffice/common/PriceScheduleGridForm.h"
#include "backoffice/items/ChooseItem.h"
#include "backoffice/items/ChooseItemForm.h"
#include "backoffice/items/DataImport.h"
#include "backoffice/items/DataImportForm.h"
#include "backoffice/items/ItemsPage.h"
#include "backoffice/items/StockPanelForm.h"
#include "core/choose/CheckListItems.h"
#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/devices/HandlerStack.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DBDropDownList.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/panel/VelmorPanel.h"
#include "widgets/richedit/RichEditNav.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QScrollArea>
#include <QShortcut>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

using BackOffice::TDBCheckBox;
using BackOffice::TDBEdit;
using BackOffice::TDBLookupComboBox;

namespace {

// Page spec for the list base class. The layout section "Items" is also used to load and save the
// component, sales-location and price-schedule grid layouts, so all grids share one config
// section.
BackOffice::ListPageSpec itemsSpec() {
    BackOffice::ListPageSpec s;
    s.objectName = QStringLiteral("frmItems");
    s.className = QStringLiteral("TfrmItems");
    s.caption = QStringLiteral("Items");
    s.layoutSection = QStringLiteral("Items");
    s.gridFields = {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("price"), QStringLiteral("catname"),
                    QStringLiteral("note")};
    s.commands = {BackOffice::ListCommand::Add, BackOffice::ListCommand::Edit, BackOffice::ListCommand::Save,
                  BackOffice::ListCommand::Delete};
    s.closeWhenHidden = true;
    return s;
}

// Column name for the zero-based tax index. Only the first tax column has no number: 0 gives
// "applytax", 1 gives "applytax2", 5 gives "applytax6".
QString taxField(int n) { return n == 0 ? QStringLiteral("applytax") : QStringLiteral("applytax%1").arg(n + 1); }

// Text button with a fixed height of 32 and the given width, 90 unless stated; the text id and
// English text go to MakeTextButton unchanged.
TVelmorButton* smallButton(QWidget* parent, const char* name, int textId, const char* english, int width = 90) {
    TVelmorButton* b = MakeTextButton(parent, QLatin1String(name), textId, QLatin1String(english));
    b->setFixedSize(width, 32);
    return b;
}

// Returns the name of custom field n from the preferences; n must be 0 to 8 (0 gives
// ItemCField1Name, 8 gives ItemCField9Name), and any other value indexes past the nine-entry
// table.
QString prefsCFieldName(const TPrefs& p, int n) {
    const QString* names[9] = {&p.ItemCField1Name, &p.ItemCField2Name, &p.ItemCField3Name,
                               &p.ItemCField4Name, &p.ItemCField5Name, &p.ItemCField6Name,
                               &p.ItemCField7Name, &p.ItemCField8Name, &p.ItemCField9Name};
    return *names[n];
}

} // namespace

// The open-file asker is a function-local static, created on the first call and shared by every
// page. The reference lets tests assign a replacement. The default opens in no particular
// directory and, like QFileDialog, returns an empty string when cancelled.
TfrmItems::FileAsk& TfrmItems::OpenFileAsk() {
    static FileAsk ask = [](QWidget* parent, const QString& caption, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
    return ask;
}

// The save-file counterpart of OpenFileAsk, with the same sharing and replacement rules; callers
// treat an empty result as cancel.
TfrmItems::FileAsk& TfrmItems::SaveFileAsk() {
    static FileAsk ask = [](QWidget* parent, const QString& caption, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
    };
    return ask;
}

// The base list page is built over dm.qryItems. The two detail data sets are created on the data
// module's connection before their SQL, tables and hooks are set below.
TfrmItems::TfrmItems(DataModule& dm, ScannerSource scanner, QWidget* parent)
    : BackOffice::TListPage(dm.qryItems, itemsSpec(), parent), tblItemComps(dm.co(), QStringLiteral("tblItemComps")),
      tblItemSalesLocs(dm.co(), QStringLiteral("tblItemSalesLocs")), m_dm(dm), m_scanner(std::move(scanner)) {
    setWindowTitle(QStringLiteral("Items"));
    // Sets the display labels of the fields shown by the list and detail grids, so headers read
    // "Code", "Category" and so on instead of column names.
    const auto label = [](Db::DataSet& ds, const char* field, const QString& text) {
        ds.setDisplayLabel(QLatin1String(field), text);
    };
    label(dm.qryItems, "code", QStringLiteral("Code"));
    label(dm.qryItems, "name", QStringLiteral("Name"));
    label(dm.qryItems, "price", QStringLiteral("Price"));
    label(dm.qryItems, "catname", QStringLiteral("Category"));
    label(dm.qryItems, "note", QStringLiteral("Note"));
    label(tblItemComps, "compname", QStringLiteral("Name"));
    label(tblItemComps, "qty", QStringLiteral("Qty"));
    label(tblItemComps, "unitname", QStringLiteral("Unit"));
    label(tblItemComps, "cost", QStringLiteral("Cost"));
    label(tblItemSalesLocs, "saleslocname", QStringLiteral("Sales Location"));
    grdList->setObjectName(QStringLiteral("grdItems"));
    // The list is for choosing and sorting rows only; values are edited in the detail panel
    // controls.
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdList->LoadGridLayout(POSUtils::ConfigIni(), Spec().layoutSection);
    // Clicking a column to sort reloads through ReloadList, which passes the grid's current ORDER
    // BY clause to the query.
    connect(grdList, &TVelmorDBGrid::OnSortByColumn, this, &TfrmItems::ReloadList);
    // Insert adds and Delete deletes while the list has the focus (in an edit box they edit text).
    auto* insertKey = new QShortcut(QKeySequence(Qt::Key_Insert), grdList, nullptr, nullptr, Qt::WidgetShortcut);
    connect(insertKey, &QShortcut::activated, this, &TfrmItems::NewClick);
    auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), grdList, nullptr, nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &TfrmItems::DeleteClick);
    // The list logic's own delete asks a yes/no question built from the item's name, the same
    // question DeleteClick asks.
    Logic().SetDeleteQuestion(BackOffice::DeleteQuestion::YesNo, [](Db::DataSet& ds) {
        return ItemsPage::DeleteQuestion(ds.text(QStringLiteral("name")));
    });

    // Components of the current item, with the component's name, unit and cost.
    tblItemComps.setSql(ItemsPage::ComponentsSql());
    // Names the table and key column for the component rows; the calculated fields added next are
    // not read from the SQL but filled by the calcFields hook.
    tblItemComps.setTable(QStringLiteral("ItemComp"), QStringLiteral("itemcompid"));
    tblItemComps.addCalculatedField(QStringLiteral("compname"), QMetaType::fromType<QString>());
    tblItemComps.addCalculatedField(QStringLiteral("unitname"), QMetaType::fromType<QString>());
    tblItemComps.addCalculatedField(QStringLiteral("cost"), QMetaType::fromType<double>());
    tblItemComps.setDisplayFormat(QStringLiteral("cost"), POSUtils::Settings().CurrencyFormat);
    // With the item query as master, the component rows follow the current item.
    tblItemComps.setMaster(&dm.qryItems);
    Db::DataSetHooks comps;
    // A new component row starts with quantity 1 and the current item's key, so it belongs to the
    // item being shown.
    comps.newRecord = [&dm](Db::DataSet& ds) {
        ds.setValue(QStringLiteral("qty"), 1.0);
        ds.setValue(QStringLiteral("itemid"), dm.qryItems.keyValue());
    };
    // Runs per component row: the name and unit come from the component id, and the cost from the
    // id and the row's qty. A row with no component id gets cost 0 without a cost lookup.
    comps.calcFields = [](Db::RowRef row) {
        Db::Database& db = row.dataSet().database();
        const QVariant comp = row.value(QStringLiteral("compitemid"));
        const ItemsPage::ComponentNames names = ItemsPage::ComponentNamesOf(db, comp);
        row.setValue(QStringLiteral("compname"), names.name);
        row.setValue(QStringLiteral("unitname"), names.unit);
        row.setValue(QStringLiteral("cost"),
                     comp.isNull()
                         ? 0.0
                         : ItemsPage::ComponentCost(db, comp.toInt(), row.value(QStringLiteral("qty")).toDouble()));
    };
    // The link returned by attachHooks is kept in m_links for the life of the page, together with
    // the sales-location link below.
    m_links.push_back(tblItemComps.attachHooks(comps));

    // The item's sales locations, by name.
    tblItemSalesLocs.setSql(ItemsPage::SalesLocationsSql());
    // Unlike the component table, a third name is passed here along with the table and key column.
    tblItemSalesLocs.setTable(QStringLiteral("itemsalesloc"), QStringLiteral("itemsaleslocid"),
                              QStringLiteral("GEN_ITEMSALESLOC_ID"));
    tblItemSalesLocs.addCalculatedField(QStringLiteral("saleslocname"), QMetaType::fromType<QString>());
    tblItemSalesLocs.setMaster(&dm.qryItems);
    Db::DataSetHooks locs;
    // A new sales-location row gets the current item's key, like a new component row.
    locs.newRecord = [&dm](Db::DataSet& ds) { ds.setValue(QStringLiteral("itemid"), dm.qryItems.keyValue()); };
    // Each row's location name is looked up from its saleslocid.
    locs.calcFields = [](Db::RowRef row) {
        row.setValue(QStringLiteral("saleslocname"),
                     ItemsPage::SalesLocationName(row.dataSet().database(), row.value(QStringLiteral("saleslocid"))));
    };
    m_links.push_back(tblItemSalesLocs.attachHooks(locs));

    // Find bar above the list.
    auto* findBar = new QWidget(this);
    findBar->setObjectName(QStringLiteral("pnlFind"));
    auto* findRow = new QHBoxLayout(findBar);
    findRow->setContentsMargins(0, 0, 0, 0);
    cbxFindText = new QComboBox(findBar);
    cbxFindText->setObjectName(QStringLiteral("cbxFindText"));
    cbxFindText->setEditable(true);
    // Typed text is not added to the history by the combo itself; btnFindClick adds it only when a
    // find is run.
    cbxFindText->setInsertPolicy(QComboBox::NoInsert);
    cbxFindText->setMinimumWidth(260);
    btnFind = smallButton(findBar, "btnFind", 257, "Find Now");
    btnClear = smallButton(findBar, "btnClear", 258, "Clear");
    findRow->addWidget(cbxFindText);
    findRow->addWidget(btnFind);
    findRow->addWidget(btnClear);
    findRow->addStretch(1);
    connect(btnFind, &TVelmorButton::clicked, this, &TfrmItems::btnFindClick);
    connect(btnClear, &TVelmorButton::clicked, this, &TfrmItems::btnClearClick);
    // Pressing Enter in the find box runs the same find as the button.
    connect(cbxFindText->lineEdit(), &QLineEdit::returnPressed, this, &TfrmItems::btnFindClick);
    // The find bar goes above everything else only when the page layout is a vertical box;
    // otherwise it stays a child widget with no layout.
    if (auto* page = qobject_cast<QVBoxLayout*>(layout()))
        page->insertWidget(0, findBar);

    // The import and export commands are added to the list page's command buttons, next to Add,
    // Edit, Save and Delete.
    btnImport = AddCommandButton(QStringLiteral("btnImport"), 429, QStringLiteral("Import items ..."));
    btnExport = AddCommandButton(QStringLiteral("btnExport"), 0, QStringLiteral("Export items ..."));
    btnImport->setFixedWidth(130);
    btnExport->setFixedWidth(130);
    connect(btnImport, &TVelmorButton::clicked, this, &TfrmItems::btnImportClick);
    connect(btnExport, &TVelmorButton::clicked, this, &TfrmItems::btnExportClick);

    // The tab widget must exist before the builders run, since each builder parents its page to
    // pgcItem. buildInventory must also run before the StockChanged connection below, because it
    // creates pnlInvControl.
    pgcItem = new QTabWidget(pnlDetail);
    pgcItem->setObjectName(QStringLiteral("pgcItem"));
    tsGeneral = buildGeneral();
    tsCustom = buildCustom();
    tsRecipe = buildRecipe();
    tsInventory = buildInventory();
    tsIngredients = buildIngredients();
    // The price schedule grid works on the data module's price schedule query and saves its layout
    // under the same section as the other grids.
    PriceSchedules = new TPriceScheduleGrid(dm.qryPriceSchedules, Spec().layoutSection, pgcItem);
    tsPriceSchedule = new QWidget(pgcItem);
    tsPriceSchedule->setObjectName(QStringLiteral("tsPriceSchedule"));
    {
        auto* v = new QVBoxLayout(tsPriceSchedule);
        auto* use = new TDBCheckBox(tsPriceSchedule);
        use->setObjectName(QStringLiteral("chkUsePriceSched"));
        use->setText(QStringLiteral("Use Price Schedule"));
        // usepricesched is a column of the item itself, so this check box binds to the item query
        // like the other detail controls.
        bindField(use, QStringLiteral("usepricesched"));
        v->addWidget(use);
        v->addWidget(PriceSchedules, 1);
    }
    tsSalesLocations = buildSalesLocations();
    // applyVisibility finds tabs by their widget through indexOf, so the tab order can change
    // without breaking it.
    pgcItem->addTab(tsGeneral, Tr(205, "General"));
    pgcItem->addTab(tsCustom, QStringLiteral("Custom"));
    pgcItem->addTab(tsRecipe, Tr(424, "Recipe"));
    pgcItem->addTab(tsInventory, Tr(566, "Inventory"));
    pgcItem->addTab(tsIngredients, Tr(688, "Ingredients"));
    pgcItem->addTab(tsPriceSchedule, Tr(616, "Price Schedule"));
    pgcItem->addTab(tsSalesLocations, QStringLiteral("Sales Locations"));
    // The tabs are added to the detail panel only when its layout is a form layout.
    if (auto* form = qobject_cast<QFormLayout*>(pnlDetail->layout()))
        form->addRow(pgcItem);
    pnlDetail->show();
    pnlDetail->setMinimumWidth(560);

    // The icon is redrawn whenever the current item, the whole result, or a row's values change.
    connect(&dm.qryItems, &Db::DataSet::currentRowChanged, this, &TfrmItems::showIcon);
    connect(&dm.qryItems, &Db::DataSet::resetDone, this, &TfrmItems::showIcon);
    connect(&dm.qryItems, &Db::DataSet::rowChanged, this, &TfrmItems::showIcon);
    // The total cost follows the component rows when they are reloaded, edited or removed.
    connect(&tblItemComps, &Db::DataSet::resetDone, this, &TfrmItems::updateTotalCost);
    connect(&tblItemComps, &Db::DataSet::rowChanged, this, &TfrmItems::updateTotalCost);
    connect(&tblItemComps, &Db::DataSet::rowsRemoved, this, &TfrmItems::updateTotalCost);
    // A stock change in the panel refreshes the item query so the page shows the stored values;
    // SQL errors are shown and the page stays open.
    connect(pnlInvControl, &TStockPanel::StockChanged, this, [this] {
        try {
            m_dm.qryItems.refresh();
        } catch (const Db::SqlError& e) {
            Services::Prompt().error(QString(), e.message());
        }
    });
    // Every column resize on the list saves all grid layouts at once, so widths survive without an
    // explicit save.
    connect(grdList->horizontalHeader(), &QHeaderView::sectionResized, this, &TfrmItems::saveLayouts);
    agTranslator::TranslateFormIfActive(this);
}

// Saves layouts while the grids still exist, drops the field watcher set up in showEvent, and
// releases the scan handler before the members it refers to are destroyed.
TfrmItems::~TfrmItems() {
    saveLayouts();
    disconnect(m_stockFlagLink);
    m_scan.reset();
}

// All grids write to one section; a grid not yet built is skipped, and the price schedules save
// through their own SaveLayout.
void TfrmItems::saveLayouts() {
    TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    for (TVelmorDBGrid* g : {grdList, grdComps, grdSalesLocs})
        if (g)
            g->SaveGridLayout(ini, Spec().layoutSection);
    if (PriceSchedules)
        PriceSchedules->SaveLayout();
}

// Binds a detail control to a field of the item query. The data link is found by trying each
// supported control type. Drop-down lists are bound directly, since they are not reached through a
// data link here. A control of any other type is left unbound without an error.
void TfrmItems::bindField(QObject* control, const QString& field) {
    TDataControlLink* link = nullptr;
    if (auto* e = qobject_cast<TDBEdit*>(control))
        link = e->DataLink();
    else if (auto* c = qobject_cast<TDBCheckBox*>(control))
        link = c->DataLink();
    else if (auto* l = qobject_cast<TDBLookupComboBox*>(control))
        link = l->DataLink();
    else if (auto* r = qobject_cast<TDBRichEdit*>(control))
        link = r->DataLink();
    if (link) {
        link->SetDataSource(&m_dm.qryItems);
        link->SetDataField(field);
    } else if (auto* d = qobject_cast<TDBDropDownList*>(control)) {
        d->SetDataSource(&m_dm.qryItems);
        d->SetDataField(field);
    }
}

// The General tab is a four-column grid of label and control pairs, two pairs per row. The first
// pair of a row goes to column 0 and the second to column 2, and only the second advances row; for
// example, Name goes to (0,0) and (0,1), Code to (0,2) and (0,3), and then row becomes 1.
QWidget* TfrmItems::buildGeneral() {
    auto* page = new QWidget(pgcItem);
    page->setObjectName(QStringLiteral("tsGeneral"));
    auto* grid = new QGridLayout(page);
    int row = 0;
    const auto label = [&](const char* name, int textId, const char* english) {
        return MakeTextLabel(page, QLatin1String(name), textId, QLatin1String(english));
    };
    const auto edit = [&](const char* name, const char* field) {
        auto* e = new TDBEdit(page);
        e->setObjectName(QLatin1String(name));
        bindField(e, QLatin1String(field));
        return e;
    };
    const auto addPair = [&](int r, int c, QLabel* l, QWidget* w) {
        grid->addWidget(l, r, c);
        grid->addWidget(w, r, c + 1);
    };
    addPair(row, 0, label("lblName", 0, "Name:"), edit("edtName", "name"));
    addPair(row++, 2, label("lblCode", 0, "Code:"), edit("edtCode", "code"));
    addPair(row, 0, label("lblAltName", 0, "Alternative name:"), edit("edtAltName", "altname"));
    addPair(row++, 2, label("lblBarcode", 0, "Barcode:"), edit("edtBarcode", "barcode"));
    // Same as edit, with the edit switched to amount mode for the two price fields.
    const auto amount = [&](const char* name, const char* field) {
        TDBEdit* e = edit(name, field);
        e->SetAmount();
        return e;
    };
    addPair(row, 0, label("lblPrice", 0, "Price:"), amount("edtPrice", "price"));
    addPair(row++, 2, label("lblSCPrice", 0, "Second currency price:"), amount("edtSCPrice", "scprice"));
    addPair(row, 0, label("lblVatId", 0, "VAT ID:"), edit("edtVatId", "vatid"));
    addPair(row++, 2, label("lblComRate", 0, "Commission rate:"), edit("edtComRate", "comrate"));
    grid->addWidget(label("lblNote", 0, "Note:"), row, 0);
    // The note edit spans columns 1 to 3, taking the whole row after its label.
    grid->addWidget(edit("edtNote", "note"), row++, 1, 1, 3);

    auto* status = new TDBDropDownList(page);
    status->setObjectName(QStringLiteral("cbxStatus"));
    status->addItems({Tr(193, "available"), Tr(194, "inaccessible")});
    bindField(status, QStringLiteral("status"));
    auto* itemType = new TDBDropDownList(page);
    itemType->setObjectName(QStringLiteral("cbxItemType"));
    itemType->addItems({QStringLiteral("Ordinal Item"), QStringLiteral("Gift Card")});
    bindField(itemType, QStringLiteral("itemtype"));
    addPair(row, 0, label("lblStatus", 0, "Status:"), status);
    addPair(row++, 2, label("lblItemType", 0, "Item type:"), itemType);
    auto* barcodeType = new TDBDropDownList(page);
    barcodeType->setObjectName(QStringLiteral("cbxBarcodeType"));
    barcodeType->addItems({QStringLiteral("Normal"), QStringLiteral("Price-based"), QStringLiteral("Weight-based")});
    bindField(barcodeType, QStringLiteral("barcodetype"));
    auto* category = new TDBLookupComboBox(page);
    category->setObjectName(QStringLiteral("cbxItemCat"));
    category->SetList(m_dm.co(), ItemsPage::CategoriesSql(), QStringLiteral("itemcatid"), QStringLiteral("name"));
    bindField(category, QStringLiteral("itemcatid"));
    // Lookup combos are gathered in m_lookups so showEvent can reload their lists each time the
    // page is shown.
    m_lookups << category;
    addPair(row, 0, label("lblCategory", 0, "Category:"), category);
    addPair(row++, 2, label("lblBarcodeType", 0, "Barcode type:"), barcodeType);
    auto* modCat = new TDBLookupComboBox(page);
    modCat->setObjectName(QStringLiteral("cbxModCat"));
    modCat->SetList(m_dm.co(), ItemsPage::ModifierCategoriesSql(), QStringLiteral("modcatid"), QStringLiteral("name"));
    bindField(modCat, QStringLiteral("modcatid"));
    m_lookups << modCat;
    auto* modCatBox = new QWidget(page);
    auto* modCatRow = new QHBoxLayout(modCatBox);
    modCatRow->setContentsMargins(0, 0, 0, 0);
    modCatRow->addWidget(modCat, 1);
    TVelmorButton* clearModCat = smallButton(modCatBox, "btnClearModCat", 258, "Clear", 60);
    modCatRow->addWidget(clearModCat);
    // Clear sets modcatid to null and posts at once; see clearKeyField.
    connect(clearModCat, &TVelmorButton::clicked, this, [this] { clearKeyField(QStringLiteral("modcatid")); });
    addPair(row++, 0, label("lblModCat", 0, "Modifier Category:"), modCatBox);

    // Flags: two columns of check boxes.
    auto* flags = new QGridLayout;
    // Counts the check boxes added so far. Box f goes to row f/2, column f%2; for example, the
    // sixth box (f = 5) lands at row 2, column 1.
    int f = 0;
    const auto check = [&](const char* name, const char* field, const QString& caption) {
        auto* c = new TDBCheckBox(page);
        c->setObjectName(QLatin1String(name));
        c->setText(caption);
        bindField(c, QLatin1String(field));
        flags->addWidget(c, f / 2, f % 2);
        ++f;
        return c;
    };
    // Only chkFlagged is kept from this group, apart from the tax boxes, because applyVisibility
    // shows or hides it.
    chkFlagged = check("chkFlagged", "flagged", QStringLiteral("Flagged"));
    check("chkChooseHostess", "choosehostess", QStringLiteral("Choose hostess"));
    check("chkAskForPrice", "askforprice", QStringLiteral("Ask for price"));
    check("chkNonDisc", "nondisc", QStringLiteral("Non-discountable"));
    check("chkNonTaxable", "nontaxable", QStringLiteral("Non-Taxable"));
    // Six tax boxes, chkApplyTax1 to chkApplyTax6, bound to applytax and applytax2 to applytax6.
    // They are kept in order in chkApplyTax so applyVisibility can match each one to tax index n.
    for (int n = 0; n < 6; ++n)
        chkApplyTax << check(qPrintable(QStringLiteral("chkApplyTax%1").arg(n + 1)), qPrintable(taxField(n)),
                             QStringLiteral("Apply Tax %1").arg(n + 1));
    // The flags span columns 0 to 2 of the row after the last pair, and the icon column sits in
    // column 3 of the same row.
    grid->addLayout(flags, row, 0, 1, 3, Qt::AlignTop);

    // The icon with its commands.
    auto* iconBox = new QVBoxLayout;
    imgIcon = new QLabel(page);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setFixedSize(80, 80);
    imgIcon->setFrameShape(QFrame::Box);
    imgIcon->setAlignment(Qt::AlignCenter);
    // The page filters the icon's events so a double-click loads a picture; see eventFilter.
    imgIcon->installEventFilter(this);
    btnLoadIcon = smallButton(page, "btnLoadIcon", 0, "Load...", 80);
    btnSaveIcon = smallButton(page, "btnSaveIcon", 0, "Save...", 80);
    btnClearIcon = smallButton(page, "btnClearIcon", 258, "Clear", 80);
    btnSaveAllIcons = smallButton(page, "btnSaveAllIcons", 0, "Save all", 80);
    iconBox->addWidget(imgIcon);
    for (TVelmorButton* b : {btnLoadIcon, btnSaveIcon, btnClearIcon, btnSaveAllIcons})
        iconBox->addWidget(b);
    iconBox->addStretch(1);
    grid->addLayout(iconBox, row, 3);
    connect(btnLoadIcon, &TVelmorButton::clicked, this, &TfrmItems::btnLoadIconClick);
    connect(btnSaveIcon, &TVelmorButton::clicked, this, &TfrmItems::btnSaveIconClick);
    connect(btnClearIcon, &TVelmorButton::clicked, this, &TfrmItems::btnClearIconClick);
    connect(btnSaveAllIcons, &TVelmorButton::clicked, this, &TfrmItems::btnSaveAllIconsClick);
    // Stretching the row below keeps all content at the top of the tab.
    grid->setRowStretch(row + 1, 1);
    return page;
}

// Nine edits bound to cfield1 to cfield9, each limited to 512 characters. Their edits and labels
// go into edtCFields and lblCFields at indexes 0 to 8, which applyVisibility relies on.
QWidget* TfrmItems::buildCustom() {
    auto* page = new QWidget(pgcItem);
    page->setObjectName(QStringLiteral("tsCustom"));
    auto* form = new QFormLayout(page);
    for (int n = 1; n <= 9; ++n) {
        auto* e = new TDBEdit(page);
        e->setObjectName(QStringLiteral("edtCField%1").arg(n));
        e->setMaxLength(512);
        bindField(e, QStringLiteral("cfield%1").arg(n));
        QLabel* l = MakeTextLabel(page, QStringLiteral("lblCField%1").arg(n), 0, QStringLiteral("Field %1:").arg(n));
        form->addRow(l, e);
        edtCFields << e;
        lblCFields << l;
    }
    return page;
}

// The recipe is a rich edit bound to the item's recipe field, with a navigation bar tied to it
// above.
QWidget* TfrmItems::buildRecipe() {
    auto* page = new QWidget(pgcItem);
    page->setObjectName(QStringLiteral("tsRecipe"));
    auto* v = new QVBoxLayout(page);
    RichEditNav = new TRichEditNav(page);
    redRecipe = new TDBRichEdit(page);
    redRecipe->setObjectName(QStringLiteral("redRecipe"));
    bindField(redRecipe, QStringLiteral("recipe"));
    RichEditNav->SetRichEdit(redRecipe);
    v->addWidget(RichEditNav);
    v->addWidget(redRecipe, 1);
    return page;
}

// The Inventory tab has two key lookups with Clear buttons, six flag boxes laid out two per row,
// and the stock panel for the current item.
QWidget* TfrmItems::buildInventory() {
    auto* page = new QWidget(pgcItem);
    page->setObjectName(QStringLiteral("tsInventory"));
    auto* v = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    const auto keyBox = [&](const char* name, const char* clearName, const QString& sql, const char* key,
                            const char* field) {
        auto* c = new TDBLookupComboBox(page);
        c->setObjectName(QLatin1String(name));
        c->SetList(m_dm.co(), sql, QLatin1String(key), QStringLiteral("name"));
        bindField(c, QLatin1String(field));
        m_lookups << c;
        auto* box = new QWidget(page);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(c, 1);
        TVelmorButton* clear = smallButton(box, clearName, 258, "Clear", 60);
        row->addWidget(clear);
        // The field name is copied into a QString because the click lambda runs long after keyBox
        // has returned.
        const QString f = QLatin1String(field);
        connect(clear, &TVelmorButton::clicked, this, [this, f] { clearKeyField(f); });
        return box;
    };
    form->addRow(MakeTextLabel(page, QStringLiteral("lblInvCat"), 0, QStringLiteral("Inventory category:")),
                 keyBox("cbxInvCat", "btnClearInvCat", ItemsPage::InvCategoriesSql(), "invcatid", "invcatid"));
    form->addRow(MakeTextLabel(page, QStringLiteral("lblInvUnit"), 0, QStringLiteral("Inventory unit:")),
                 keyBox("cbxInvUnit", "btnClearInvUnit", ItemsPage::InvUnitsSql(), "invunitid", "invunitid"));
    v->addLayout(form);
    auto* flags = new QGridLayout;
    int f = 0;
    const auto check = [&](const char* name, const char* field, const char* caption) {
        auto* c = new TDBCheckBox(page);
        c->setObjectName(QLatin1String(name));
        c->setText(QLatin1String(caption));
        bindField(c, QLatin1String(field));
        flags->addWidget(c, f / 2, f % 2);
        ++f;
        return c;
    };
    check("chkIsSaleItem", "issaleitem", "Is Sale Item");
    check("chkIsStockItem", "isstockitem", "Is Stock Item");
    check("chkIsPurchaseItem", "ispurchaseitem", "Is Purchase Item");
    check("chkReturnToStock", "returntostock", "Return to Stock on Refund");
    chkSerialized = check("chkSerialized", "serialized", "Serialized");
    check("chkHasExpDate", "hasexpdate", "Has Expiration Date");
    v->addLayout(flags);
    // pnlInvControl is created here, and showEvent shows or hides it when isstockitem changes.
    pnlInvControl = new TStockPanel(m_dm.qryItems, page);
    v->addWidget(pnlInvControl, 1);
    return page;
}

QWidget* TfrmItems::buildIngredients() {
    auto* page = new QWidget(pgcItem);
    page->setObjectName(QStringLiteral("tsIngredients"));
    auto* v = new QVBoxLayout(page);
    // Component quantities use the inventory quantity format rather than the money format.
    tblItemComps.setDisplayFormat(QStringLiteral("qty"), POSUtils::CurrentMoneySettings().invQtyFormat);
    grdComps = new TVelmorDBGrid(page);
    grdComps->setObjectName(QStringLiteral("grdComps"));
    grdComps->SetColumnFields(
        {QStringLiteral("compname"), QStringLiteral("qty"), QStringLiteral("unitname"), QStringLiteral("cost")});
    grdComps->SetDataSet(&tblItemComps);
    grdComps->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdComps->setSelectionMode(QAbstractItemView::SingleSelection);
    grdComps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdComps->LoadGridLayout(POSUtils::ConfigIni(), Spec().layoutSection);
    VelmorDBGrid::LinkCurrentRow(grdComps);
    v->addWidget(grdComps, 1);
    auto* qtyRow = new QHBoxLayout;
    // The quantity edit is bound to the component data set, not the item query, so bindField is
    // not used here.
    auto* qty = new TDBEdit(page);
    qty->setObjectName(QStringLiteral("edtCompQty"));
    qty->DataLink()->SetDataSource(&tblItemComps);
    qty->DataLink()->SetDataField(QStringLiteral("qty"));
    qtyRow->addWidget(MakeTextLabel(page, QStringLiteral("lblCompQty"), 0, QStringLiteral("Qty:")));
    qtyRow->addWidget(qty);
    qtyRow->addStretch(1);
    qtyRow->addWidget(MakeTextLabel(page, QStringLiteral("lblTotalCost"), 0, QStringLiteral("Total cost:")));
    lblTotalCostValue = new QLabel(page);
    lblTotalCostValue->setObjectName(QStringLiteral("lblTotalCostValue"));
    qtyRow->addWidget(lblTotalCostValue);
    v->addLayout(qtyRow);
    auto* buttons = new QHBoxLayout;
    btnCompAdd = smallButton(page, "btnCompAdd", 51, "Add");
    btnCompDelete = smallButton(page, "btnCompDelete", 53, "Delete");
    btnCompSave = smallButton(page, "btnCompSave", 41, "Save");
    // The buttons are laid out as Add, Save, Delete, which differs from the order they were
    // created in.
    for (TVelmorButton* b : {btnCompAdd, btnCompSave, btnCompDelete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    v->addLayout(buttons);
    connect(btnCompAdd, &TVelmorButton::clicked, this, &TfrmItems::btnCompAddClick);
    connect(btnCompDelete, &TVelmorButton::clicked, this, &TfrmItems::btnCompDeleteClick);
    connect(btnCompSave, &TVelmorButton::clicked, this, &TfrmItems::btnCompSaveClick);
    return page;
}

// The Sales Locations tab: a grid of the item's locations and a lookup bound to saleslocid of the
// current location row, with Add, Save and Delete.
QWidget* TfrmItems::buildSalesLocations() {
    auto* page = new QWidget(pgcItem);
    page->setObjectName(QStringLiteral("tsSalesLocations"));
    auto* v = new QVBoxLayout(page);
    grdSalesLocs = new TVelmorDBGrid(page);
    grdSalesLocs->setObjectName(QStringLiteral("grdSalesLocs"));
    grdSalesLocs->SetColumnFields({QStringLiteral("saleslocname")});
    grdSalesLocs->SetDataSet(&tblItemSalesLocs);
    grdSalesLocs->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSalesLocs->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSalesLocs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSalesLocs->LoadGridLayout(POSUtils::ConfigIni(), Spec().layoutSection);
    VelmorDBGrid::LinkCurrentRow(grdSalesLocs);
    v->addWidget(grdSalesLocs, 1);
    auto* pick = new TDBLookupComboBox(page);
    pick->setObjectName(QStringLiteral("cbxSalesLoc"));
    pick->SetList(m_dm.co(), ItemsPage::AllSalesLocationsSql(), QStringLiteral("saleslocid"), QStringLiteral("name"));
    pick->DataLink()->SetDataSource(&tblItemSalesLocs);
    pick->DataLink()->SetDataField(QStringLiteral("saleslocid"));
    m_lookups << pick;
    auto* form = new QFormLayout;
    form->addRow(MakeTextLabel(page, QStringLiteral("lblSalesLoc"), 0, QStringLiteral("Sales Location:")), pick);
    v->addLayout(form);
    auto* buttons = new QHBoxLayout;
    btnSalesLocAdd = smallButton(page, "btnSalesLocAdd", 51, "Add");
    btnSalesLocSave = smallButton(page, "btnSalesLocSave", 41, "Save");
    btnSalesLocDelete = smallButton(page, "btnSalesLocDelete", 53, "Delete");
    for (TVelmorButton* b : {btnSalesLocAdd, btnSalesLocSave, btnSalesLocDelete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    v->addLayout(buttons);
    connect(btnSalesLocAdd, &TVelmorButton::clicked, this, &TfrmItems::btnSalesLocAddClick);
    connect(btnSalesLocSave, &TVelmorButton::clicked, this, &TfrmItems::btnSalesLocSaveClick);
    connect(btnSalesLocDelete, &TVelmorButton::clicked, this, &TfrmItems::btnSalesLocDeleteClick);
    return page;
}

// ---- Showing and hiding

void TfrmItems::applyVisibility() {
    // Each tax box is shown only when that tax is calculated, and then takes the tax's configured
    // name as its caption.
    const auto& settings = POSUtils::Settings();
    for (int n = 0; n < 6; ++n) {
        auto* box = static_cast<TDBCheckBox*>(chkApplyTax[n]);
        box->setVisible(settings.CalcTax[n]);
        if (settings.CalcTax[n])
            box->setText(settings.TaxName[n]);
    }
    const int flavour = POSUtils::ProductFlavour();
    chkFlagged->setVisible(flavour == 0);
    chkSerialized->setVisible(flavour == 1 || flavour == 3);
    const auto& logOn = POSUtils::LogOn();
    // The Inventory tab is shown only to an admin, an inventory clerk or a purchase manager.
    pgcItem->setTabVisible(pgcItem->indexOf(tsInventory), logOn.IsAdmin || logOn.IsInvClerk || logOn.IsPurchMan);
    const auto prefs = Preferences::Prefs();
    bool anyCustom = false;
    // A custom field is shown only when its preference name is not empty, and that name replaces
    // its "Field n:" label. The Custom tab is hidden when all nine names are empty.
    for (int n = 0; n < 9; ++n) {
        const QString name = prefsCFieldName(*prefs, n);
        const bool shown = !name.isEmpty();
        edtCFields[n]->setVisible(shown);
        lblCFields[n]->setVisible(shown);
        if (shown)
            lblCFields[n]->setText(name);
        anyCustom = anyCustom || shown;
    }
    pgcItem->setTabVisible(pgcItem->indexOf(tsCustom), anyCustom);
    // The Sales Locations tab follows the UseSalesLocations preference.
    pgcItem->setTabVisible(pgcItem->indexOf(tsSalesLocations), prefs->UseSalesLocations);
}

void TfrmItems::showEvent(QShowEvent* e) {
    // The list page's own show would open the list with the data module's select: the page builds its own.
    QWidget::showEvent(e);
    // The previous watcher is disconnected before a new one is connected, so repeated shows never
    // stack handlers. The field name is compared without case.
    Db::DataSet& items = m_dm.qryItems;
    // The stock panel follows the flag, whoever changes it, while the page is shown.
    disconnect(m_stockFlagLink);
    m_stockFlagLink = connect(&items, &Db::DataSet::fieldChanged, this, [this, &items](const QString& field) {
        if (field.compare(QLatin1String("isstockitem"), Qt::CaseInsensitive) == 0)
            pnlInvControl->setVisible(DM::GetFlag(items.value(field)));
    });
    // The cost format is set again on every show, so it picks up the currency format in force at
    // that moment.
    tblItemComps.setDisplayFormat(QStringLiteral("cost"), POSUtils::Settings().CurrencyFormat);
    // The order item category query is opened once if it is closed. A failure is shown, but the
    // page still finishes showing.
    try {
        if (!m_dm.qryOrderItemCats.isOpen())
            m_dm.qryOrderItemCats.open();
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
    for (TDBLookupComboBox* c : m_lookups)
        c->Reload();
    pgcItem->setCurrentIndex(0);
    // When no sort column has been chosen, the list sorts by code.
    if (grdList->SortFieldName().isEmpty())
        grdList->SetSortFieldName(QStringLiteral("code"));
    // The list is reloaded before applyVisibility, so the detail data sets are open when tabs are
    // shown.
    ReloadList();
    applyVisibility();
    const auto prefs = Preferences::Prefs();
    // Scanning starts only when the barcode reader preference is on, a scanner source was given,
    // and that source returns a scanner. The scoped handler is released in hideEvent and the
    // destructor.
    if (prefs->UseBarcodeReader && m_scanner) {
        if (Services::IPOSScanner* scanner = m_scanner())
            m_scan =
                std::make_unique<Devices::ScopedScanHandler>(*scanner, [this](const QString& code) { onScan(code); });
    }
    UpdateCommands();
}

// Stops scanning and drops the field watcher first. It then clears the find text so the next show
// lists all items, posts pending component and location edits before closing them, and posts price
// schedule edits before the base class hides, closing that query afterwards.
void TfrmItems::hideEvent(QHideEvent* e) {
    m_scan.reset();
    disconnect(m_stockFlagLink);
    m_findText.clear();
    cbxFindText->setEditText(QString());
    for (Db::DataSet* ds : {&tblItemComps, &tblItemSalesLocs})
        if (ds->isEditing())
            POSUtils::PostIfEditing(*ds);
    tblItemComps.close();
    tblItemSalesLocs.close();
    POSUtils::PostIfEditing(m_dm.qryPriceSchedules);
    // The list page closes the list (posting a pending edit first, so nothing typed is lost).
    BackOffice::TListPage::hideEvent(e);
    m_dm.qryPriceSchedules.close();
}

// After each resize, the list's first column is set back to 60 pixels.
void TfrmItems::resizeEvent(QResizeEvent* e) {
    BackOffice::TListPage::resizeEvent(e);
    grdList->SetColumnWidth(0, 60);
}

// A double-click on the icon loads a picture and is consumed; all other events go to the list
// page.
bool TfrmItems::eventFilter(QObject* watched, QEvent* event) {
    if (watched == imgIcon && event->type() == QEvent::MouseButtonDblClick) {
        btnLoadIconClick();
        return true;
    }
    return BackOffice::TListPage::eventFilter(watched, event);
}

// Writes a scanned code into the current item's barcode, putting the item into edit first if
// needed. The value is not posted here. Nothing happens when there is no current row. An error is
// shown only when the data set reports one.
void TfrmItems::onScan(const QString& code) {
    Db::DataSet& items = m_dm.qryItems;
    if (!items.isOpen() || items.currentRow() < 0)
        return;
    if (!items.isEditing() && !items.edit()) {
        if (!items.errorToShow().isEmpty())
            Services::Prompt().error(QString(), items.errorToShow());
        return;
    }
    if (!items.setValue(QStringLiteral("barcode"), code) && !items.errorToShow().isEmpty())
        Services::Prompt().error(QString(), items.errorToShow());
}

// ---- The list

void TfrmItems::ReloadList() {
    // Reloads the items with the find text and the grid's ORDER BY clause, and opens any detail
    // data set that is not open. SQL errors are shown, and the commands are updated either way.
    Db::DataSet& items = m_dm.qryItems;
    try {
        ItemsPage::Reload(items, m_findText, grdList->GetOrderByClause());
        for (Db::DataSet* detail : {&m_dm.qryPriceSchedules, &tblItemComps, &tblItemSalesLocs})
            if (!detail->isOpen())
                detail->open();
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
    // The current row is selected in the grid again only when it falls within the model's rows.
    if (items.currentRow() >= 0 && grdList->model() && items.currentRow() < grdList->model()->rowCount())
        grdList->selectRow(items.currentRow());
    UpdateCommands();
}

void TfrmItems::btnFindClick() {
    // The trimmed text becomes the find text. A non-empty text not yet in the history is inserted
    // at the top; for example, "  cola " is stored and shown as "cola".
    m_findText = cbxFindText->currentText().trimmed();
    if (!m_findText.isEmpty() && cbxFindText->findText(m_findText) < 0)
        cbxFindText->insertItem(0, m_findText);
    cbxFindText->setEditText(m_findText);
    ReloadList();
}

// Clears the find text and the box, then reloads the list without a filter text.
void TfrmItems::btnClearClick() {
    m_findText.clear();
    cbxFindText->setEditText(QString());
    ReloadList();
}

// Opens the list first if needed and posts any pending item edit. If that post fails, no new item
// is made.
void TfrmItems::NewClick() {
    Db::DataSet& items = m_dm.qryItems;
    if (!items.isOpen())
        ReloadList();
    if (btnDelete)
        btnDelete->setEnabled(true);
    if (!POSUtils::PostIfEditing(items))
        return;
    // A new item is stored at once with the data module's defaults and stays in edit for its name.
    if (!items.insert() || !items.post()) {
        if (!items.errorToShow().isEmpty())
            Services::Prompt().error(QString(), items.errorToShow());
        if (items.isEditing())
            items.cancel();
        UpdateCommands();
        return;
    }
    // After the row is stored, it goes back into edit, and the General tab with the name field
    // gets the focus.
    items.edit();
    pgcItem->setCurrentWidget(tsGeneral);
    if (QWidget* name = tsGeneral->findChild<QWidget*>(QStringLiteral("edtName")))
        name->setFocus();
    UpdateCommands();
}

// Needs a current item and a yes/no confirmation naming it; ItemsPage::DeleteItem does the delete.
void TfrmItems::DeleteClick() {
    Db::DataSet& items = m_dm.qryItems;
    if (!items.isOpen() || items.currentRow() < 0)
        return;
    if (!Confirm(ItemsPage::DeleteQuestion(items.text(QStringLiteral("name"))), BackOffice::DeleteQuestion::YesNo))
        return;
    ItemsPage::DeleteItem(items);
    UpdateCommands();
}

// ---- Import and export

void TfrmItems::btnImportClick() {
    // The column list is built fresh on each click. The list is reloaded only when ImportData
    // reports a successful import.
    TCheckBoxListItems columns;
    DataImport::BuildItemColumns(columns);
    if (DataImport::ImportData(QStringLiteral("Item"), columns))
        ReloadList();
}

void TfrmItems::btnExportClick() {
    // Exports to a tab-delimited file. ".txt" is added only when the name has no suffix: "items"
    // becomes "items.txt", while "items.csv" is kept as it is.
    QString file = SaveFileAsk()(this, QString(), QStringLiteral("Text (Tab delimited) (*.txt)"));
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".txt");
    QString error;
    if (!ItemsPage::ExportItems(m_dm.co(), file, &error))
        Services::Prompt().error(QString(), error);
}

// ---- Icons

void TfrmItems::showIcon() {
    // Draws the current item's stored picture. With no current row, or data that cannot be
    // decoded, the pixmap stays empty and the label is cleared.
    Db::DataSet& items = m_dm.qryItems;
    QPixmap picture;
    if (items.isOpen() && items.currentRow() >= 0)
        picture.loadFromData(items.value(QStringLiteral("largeicon")).toByteArray());
    imgIcon->setPixmap(picture);
}

// Needs a current item. The chosen picture file is loaded into the largeicon field, and the label
// is redrawn.
void TfrmItems::btnLoadIconClick() {
    Db::DataSet& items = m_dm.qryItems;
    if (!items.isOpen() || items.currentRow() < 0)
        return;
    const QString file = OpenFileAsk()(
        this, QString(), QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.gif *.png *.ico);;All files (*)"));
    if (file.isEmpty())
        return;
    IconFiles::LoadIcon(items, QStringLiteral("largeicon"), file);
    showIcon();
}

void TfrmItems::btnSaveIconClick() {
    Db::DataSet& items = m_dm.qryItems;
    // Saving needs a current item with a non-null icon. ".bmp" is added only when the chosen name
    // has no suffix.
    if (!items.isOpen() || items.currentRow() < 0 || items.isNull(QStringLiteral("largeicon")))
        return;
    QString file = SaveFileAsk()(this, QString(), QStringLiteral("Bitmaps (*.bmp)"));
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".bmp");
    QString error;
    if (!IconFiles::SaveAsBitmap(items.value(QStringLiteral("largeicon")).toByteArray(), file, &error))
        Services::Prompt().error(QString(), error);
}

// Clears largeicon of the current item and redraws the now empty picture.
void TfrmItems::btnClearIconClick() {
    IconFiles::ClearIcon(m_dm.qryItems, QStringLiteral("largeicon"));
    showIcon();
}

// The folder is fetched first. The list is then reloaded, with the current find text, before the
// item query is passed to SaveAllIcons. Only a successful save reports the folder.
void TfrmItems::btnSaveAllIconsClick() {
    const QString folder = IconFiles::IconsFolder();
    ReloadList();
    QString error;
    int saved = 0;
    if (!IconFiles::SaveAllIcons(m_dm.qryItems, QStringLiteral("name"), QStringLiteral("largeicon"), folder, &saved,
                                 &error)) {
        Services::Prompt().error(QString(), error);
        return;
    }
    Services::Prompt().information(QString(), Tr(738, "All icons have been successfully saved to the folder") +
                                                  QStringLiteral(":\n") + folder);
}

// Sets a key field of the current item to null, entering edit if needed, and posts at once. It
// does nothing when there is no current row or edit cannot start.
void TfrmItems::clearKeyField(const QString& field) {
    Db::DataSet& items = m_dm.qryItems;
    if (!items.isOpen() || items.currentRow() < 0)
        return;
    if (!items.isEditing() && !items.edit())
        return;
    items.setValue(field, QVariant());
    POSUtils::PostIfEditing(items);
}

// ---- Components

void TfrmItems::updateTotalCost() {
    // Fetches every component row so rows not yet fetched count too, then sums the cost column.
    // Without that column or an open table the total is 0; for example, costs 2.5 and 1.25 show as
    // 3.75 in money format.
    double total = 0;
    if (tblItemComps.isOpen()) {
        const int cost = tblItemComps.fieldIndex(QStringLiteral("cost"));
        tblItemComps.fetchAll();
        for (int r = 0; r < tblItemComps.fetchedCount() && cost >= 0; ++r)
            total += tblItemComps.valueAt(r, cost).toDouble();
    }
    lblTotalCostValue->setText(POSUtils::FormatMoney(total));
}

// Needs a current item. The user picks a stock item, and any pending component edit is posted
// first. After a successful add, the component table is closed and reopened so the new row
// appears.
void TfrmItems::btnCompAddClick() {
    Db::DataSet& items = m_dm.qryItems;
    if (!items.isOpen() || items.currentRow() < 0)
        return;
    int itemId = 0;
    if (!ChooseItem::SelectItem(QString(), itemId, ChooseItem::StockItems))
        return;
    if (!POSUtils::PostIfEditing(tblItemComps))
        return;
    if (ItemsPage::AddComponent(items, itemId)) {
        tblItemComps.close();
        tblItemComps.open();
    }
}

// Asks for a yes/no confirmation naming the component, deletes it for the current item, and
// updates the total cost at once.
void TfrmItems::btnCompDeleteClick() {
    if (!tblItemComps.isOpen() || tblItemComps.currentRow() < 0)
        return;
    const QString question = Tr(689, "Are you sure you want to delete") +
                             QStringLiteral(" %1?").arg(tblItemComps.text(QStringLiteral("compname")));
    if (!Confirm(question, BackOffice::DeleteQuestion::YesNo))
        return;
    ItemsPage::DeleteComponent(m_dm.qryItems, tblItemComps);
    updateTotalCost();
}

// Posts a pending component edit, then recalculates the total so a changed quantity shows in the
// cost.
void TfrmItems::btnCompSaveClick() {
    POSUtils::PostIfEditing(tblItemComps);
    updateTotalCost();
}

// ---- Sales locations

void TfrmItems::btnSalesLocAddClick() {
    // Needs an open location table and a current item. The new row gets the item's key from the
    // newRecord hook, and an append error is shown only when one is reported.
    if (!tblItemSalesLocs.isOpen() || m_dm.qryItems.currentRow() < 0)
        return;
    if (!tblItemSalesLocs.append() && !tblItemSalesLocs.errorToShow().isEmpty())
        Services::Prompt().error(QString(), tblItemSalesLocs.errorToShow());
}

// Posts a pending sales-location edit, if any.
void TfrmItems::btnSalesLocSaveClick() { POSUtils::PostIfEditing(tblItemSalesLocs); }

// Needs a current location row. It is removed without confirmation, and an error is shown only
// when one is reported.
void TfrmItems::btnSalesLocDeleteClick() {
    if (!tblItemSalesLocs.isOpen() || tblItemSalesLocs.currentRow() < 0)
        return;
    if (!tblItemSalesLocs.remove() && !tblItemSalesLocs.errorToShow().isEmpty())
        Services::Prompt().error(QString(), tblItemSalesLocs.errorToShow());
}

namespace ItemsPageForm {

// Registers "MenuItems" with a factory that builds a new page over the data module on each call,
// passing along a copy of the scanner source.
void RegisterPage(TfrmItems::ScannerSource scanner) {
    PageRegistry::RegisterPage(QStringLiteral("MenuItems"), [scanner] { return new TfrmItems(frmDM(), scanner); });
}

} // namespace ItemsPageForm
