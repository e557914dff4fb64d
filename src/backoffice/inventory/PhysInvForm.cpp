/*
 * The physical-inventory page lists the items of one inventory category, or all of them, at the
 * current stock location, with a counted quantity beside the on-hand quantity. Only the count can
 * be edited, and it is written back to ITEM as soon as its cell is left. Showing the page calls
 * StockCount::ClearCounts, rebuilds the category list and reloads the rows; hiding it closes the
 * query. Update posts the counts through a stock engine that is built on first use. Print either
 * sends every fetched row as HTML or hands them to a layout callback that the application
 * installed.
 */
#include "backoffice/inventory/PhysInvForm.h"

#include "backoffice/inventory/InventoryPrint.h"
#include "backoffice/inventory/PhysInvPrintOptsForm.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Database.h"
#include "core/prefs/Prefs.h"
#include "core/services/HtmlViewer.h"
#include "core/services/Prompt.h"
#include "core/services/StockEngine.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageRegistry.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// The config-file section that the grid's column layout is loaded from and saved to.
const QString kSection = QStringLiteral("PhysInv");

// The grid's column order. Index 3 must stay physqty, because the beige delegate is fitted to
// column 3, and index 2 (name) gets the wide column.
const QStringList& columnFields() {
    static const QStringList f{QStringLiteral("code"),     QStringLiteral("barcode"),   QStringLiteral("name"),
                               QStringLiteral("physqty"),  QStringLiteral("onhqty"),    QStringLiteral("physdiff"),
                               QStringLiteral("unitname"), QStringLiteral("avgonhcost")};
    return f;
}

// The counted quantity's cells stand out in beige (colour 14480885) except on the selected row.
class PhysQtyCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The fill comes before the base paint so that the text is drawn over the beige. A selected
    // row keeps the normal selection colour.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!(option.state & QStyle::State_Selected))
            painter->fillRect(option.rect, QColor(245, 245, 220));
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// The tag lets the translator recaption the button; callers pass the same number as the Tr id of
// the caption.
TVelmorButton* pageButton(QWidget* parent, const char* name, const QString& caption, int tag) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(caption);
    agTranslator::SetTextTag(b, tag);
    b->setFixedSize(110, 40);
    return b;
}
} // namespace

// Each call of the registered factory builds a new page on the shared data module.
void TfrmPhysInv::RegisterPage() {
    PageRegistry::RegisterPage(QStringLiteral("PhysInventory"), [] { return new TfrmPhysInv(frmDM()); });
}

TfrmPhysInv::TfrmPhysInv(DataModule& dm, QWidget* parent)
    : QWidget(parent), qryPhysItems(dm.co(), QStringLiteral("qryPhysItems")), m_dm(dm) {
    setObjectName(QStringLiteral("frmPhysInv"));
    setWindowTitle(Tr(591, QStringLiteral("Physical Inventory")));

    // Only the counted quantity is written back, and only it changes.
    qryPhysItems.setTable(QStringLiteral("ITEM"), QStringLiteral("ITEMID"));
    qryPhysItems.addCalculatedField(QStringLiteral("physdiff"), QMetaType(QMetaType::Double));
    qryPhysItems.addCalculatedField(QStringLiteral("avgonhcost"), QMetaType(QMetaType::Double));
    qryPhysItems.addLookupField(QStringLiteral("unitname"), QStringLiteral("itemid"), &dm.qryInvUnitLookup,
                                QStringLiteral("itemid"), QStringLiteral("name"));
    Db::DataSetHooks hooks;
    // A difference needs both quantities: counted 12 and on hand 10 give 2, and a missing count
    // gives null. The average cost is onhcost divided by onhqty: 50 over 10 gives 5. An on-hand
    // quantity of zero, a negative one or a null one gives null, so nothing is ever divided by
    // zero.
    hooks.calcFields = [](Db::RowRef r) {
        const QVariant phys = r.value(QStringLiteral("physqty")), onh = r.value(QStringLiteral("onhqty"));
        r.setValue(QStringLiteral("physdiff"),
                   !phys.isNull() && !onh.isNull() ? QVariant(phys.toDouble() - onh.toDouble()) : QVariant());
        const QVariant cost = r.value(QStringLiteral("onhcost"));
        r.setValue(QStringLiteral("avgonhcost"), !onh.isNull() && onh.toDouble() > 0 && !cost.isNull()
                                                     ? QVariant(cost.toDouble() / onh.toDouble())
                                                     : QVariant());
    };
    // The attachment is kept in m_hooks for the page's lifetime.
    m_hooks = qryPhysItems.attachHooks(hooks, Db::HookLayer::Window);
    const struct {
        const char* field;
        const char* label;
    } labels[] = {
        {"code", "Code"},          {"barcode", "Barcode"},     {"name", "Name"},     {"physqty", "Physical Qty"},
        {"onhqty", "On Hand Qty"}, {"physdiff", "Difference"}, {"unitname", "Unit"}, {"avgonhcost", "Average Cost"}};
    for (const auto& l : labels)
        qryPhysItems.setDisplayLabel(QString::fromLatin1(l.field), QString::fromLatin1(l.label));

    lblInvCat = new QLabel(Tr(10900, QStringLiteral("Inventory category:")), this);
    lblInvCat->setObjectName(QStringLiteral("lblInvCat"));
    cbxInvCat = new QComboBox(this);
    cbxInvCat->setObjectName(QStringLiteral("cbxInvCat"));
    cbxInvCat->setMinimumWidth(220);
    btnUpdate = pageButton(this, "btnUpdate", Tr(655, QStringLiteral("Update")), 655);
    btnPrint = pageButton(this, "btnPrint", Tr(643, QStringLiteral("Print")), 643);
    auto* top = new QHBoxLayout;
    top->addWidget(lblInvCat);
    top->addWidget(cbxInvCat);
    top->addStretch(1);
    top->addWidget(btnUpdate);
    top->addWidget(btnPrint);

    grdItems = new TVelmorDBGrid(this);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    grdItems->SetColumnFields(columnFields());
    grdItems->SetDataSet(&qryPhysItems);
    grdItems->SetChangeColumnsVisibility(true);
    grdItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItems->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key press starts editing, so a count can be typed straight into the selected cell.
    grdItems->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    VelmorDBGrid::LinkCurrentRow(grdItems);
    // Column 3 is physqty in columnFields().
    grdItems->setItemDelegateForColumn(3, new PhysQtyCellDelegate(grdItems));
    grdItems->SetColumnWidth(2, 260);
    // The saved layout is applied first; saving on change is switched on only at the end of the
    // constructor.
    grdItems->LoadGridLayout(POSUtils::ConfigIni(), kSection);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->addLayout(top);
    page->addWidget(grdItems, 1);

    connect(btnUpdate, &TVelmorButton::clicked, this, &TfrmPhysInv::btnUpdateClick);
    connect(btnPrint, &TVelmorButton::clicked, this, &TfrmPhysInv::btnPrintClick);
    // activated fires only on a user's choice, so rebuilding the list in showEvent does not
    // reload. showEvent reloads once by itself.
    connect(cbxInvCat, qOverload<int>(&QComboBox::activated), this, [this] { cbxInvCatChange(); });
    connect(grdItems, &TVelmorDBGrid::OnSortByColumn, this, &TfrmPhysInv::grdItemsSortByColumn);
    // A typed count is stored as soon as its cell is left.
    connect(grdItems->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // A count that cannot be stored is reported, and the edit is not retried.
        if (!qryPhysItems.postIfEditing())
            Services::Prompt().error(QString(), qryPhysItems.lastError());
    });
    grdItems->SaveLayoutOnChange(kSection);
}

TfrmPhysInv::~TfrmPhysInv() = default;

// The engine comes from whatever StockEngineMaker() holds at the first Update. It runs on the
// page's own connection and is kept for the page's lifetime.
Services::IStockEngine& TfrmPhysInv::engine() {
    if (!m_engine)
        m_engine = Services::StockEngineMaker()(m_dm.co());
    return *m_engine;
}

// The "All categories" entry carries 0, and an empty list also reads as 0.
int TfrmPhysInv::invCatId() const { return cbxInvCat->currentData().toInt(); }

void TfrmPhysInv::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The quantities in the preference's format, the average cost in the currency's.
    if (const auto prefs = Preferences::Prefs()) {
        for (const char* f : {"physqty", "onhqty", "physdiff"})
            if (!prefs->InvQtyFormat.isEmpty())
                qryPhysItems.setDisplayFormat(QString::fromLatin1(f), prefs->InvQtyFormat);
    }
    if (!POSUtils::Settings().CurrencyFormat.isEmpty())
        qryPhysItems.setDisplayFormat(QStringLiteral("avgonhcost"), POSUtils::Settings().CurrencyFormat);
    try {
        // A failure here or while reading the categories is reported, but the page still loads its
        // rows.
        StockCount::ClearCounts(m_dm.co());
        cbxInvCat->clear();
        cbxInvCat->addItem(Tr(10901, QStringLiteral("All categories")), 0);
        for (const auto& [id, name] : StockCount::Categories(m_dm.co()))
            cbxInvCat->addItem(name, id);
    } catch (const Db::SqlError& err) {
        Services::Prompt().error(QString(), err.message());
    }
    // unitname is a lookup into this query, so it must be open before the rows are opened.
    if (!m_dm.qryInvUnitLookup.isOpen())
        m_dm.qryInvUnitLookup.open();
    Reload();
}

// The rows are dropped while the page is hidden; showEvent reopens them through Reload.
void TfrmPhysInv::hideEvent(QHideEvent* e) {
    qryPhysItems.close();
    QWidget::hideEvent(e);
}

void TfrmPhysInv::Reload() {
    qryPhysItems.close();
    const QString sort = grdItems->SortFieldName();
    // Descending order is asked for only when the grid's sort field equals, in lower case, the
    // column StockCount sorts on. For example, "Name" that maps to "name" can sort descending; a
    // field that maps elsewhere sorts ascending.
    qryPhysItems.setSql(StockCount::ListSql(invCatId(), sort,
                                            !StockCount::EffectiveSortColumn(sort).compare(sort.toLower()) &&
                                                grdItems->SortFieldOrder() == VelmorDBGrid::sfoDesc));
    qryPhysItems.setParam(QStringLiteral("stocklocid"), POSUtils::StockLocationId());
    // invcatid is bound only for a real category; 0 lists every category.
    if (invCatId() > 0)
        qryPhysItems.setParam(QStringLiteral("invcatid"), invCatId());
    qryPhysItems.open();
    // Everything but physqty is made read-only after each open, so only the count can be typed.
    for (const char* f : {"code", "name", "onhqty", "physdiff", "avgonhcost", "barcode", "unitname"})
        qryPhysItems.setFieldReadOnly(QString::fromLatin1(f), true);
}

void TfrmPhysInv::cbxInvCatChange() { Reload(); }
void TfrmPhysInv::grdItemsSortByColumn() { Reload(); }

void TfrmPhysInv::btnUpdateClick() {
    // A count still being edited is posted first, so Update never misses the last typed value.
    if (!qryPhysItems.postIfEditing()) {
        Services::Prompt().error(QString(), qryPhysItems.lastError());
        return;
    }
    QString error;
    // A negative header id means the posting failed, with its message in error. The rows are
    // reloaded in both cases, so the current on-hand figures are shown.
    const int header = StockCount::PostCounts(m_dm.co(), engine(), POSUtils::StockLocationId(), invCatId(),
                                              POSUtils::CurrentWorkerId(), &error);
    if (header < 0)
        Services::Prompt().error(QString(), error);
    Reload();
}

// All rows are fetched, not only those scrolled into view, so the printout covers the whole list.
// The current row is remembered and restored afterwards.
QList<StockCount::CountRow> TfrmPhysInv::ShownRows() {
    QList<StockCount::CountRow> rows;
    if (!qryPhysItems.isOpen())
        return rows;
    const int keep = qryPhysItems.currentRow();
    qryPhysItems.fetchAll();
    for (int i = 0; i < qryPhysItems.fetchedCount(); ++i) {
        const Db::RowRef r(qryPhysItems, i);
        StockCount::CountRow c;
        c.code = r.value(QStringLiteral("code")).toString();
        c.barcode = r.value(QStringLiteral("barcode")).toString();
        c.name = r.value(QStringLiteral("name")).toString();
        c.unitName = r.value(QStringLiteral("unitname")).toString();
        c.physQty = r.value(QStringLiteral("physqty"));
        c.onhQty = r.value(QStringLiteral("onhqty"));
        c.physDiff = r.value(QStringLiteral("physdiff"));
        c.avgOnhCost = r.value(QStringLiteral("avgonhcost"));
        rows.append(c);
    }
    if (keep >= 0)
        qryPhysItems.moveTo(keep);
    return rows;
}

void TfrmPhysInv::btnPrintClick() {
    if (!qryPhysItems.postIfEditing()) {
        Services::Prompt().error(QString(), qryPhysItems.lastError());
        return;
    }
    int choice = 0;
    if (!PhysInvPrintOpts::ChoosePrintLayout(choice))
        return;
    const QList<StockCount::CountRow> rows = ShownRows();
    // The last choice prints the visible grid columns as HTML. An installed callback gets only the
    // table body; without one, a full page goes to the built-in viewer.
    if (choice == PhysInvPrintOpts::kChoices - 1) {
        bool visible[StockCount::kCountColumns];
        for (int c = 0; c < StockCount::kCountColumns; ++c)
            visible[c] = grdItems->ColumnVisible(c);
        if (const auto& html = InventoryPrint::PhysInvHtmlPrint())
            html(StockCount::BuildBody(rows, visible));
        else
            Services::HtmlViewer().ShowHtml(StockCount::BuildPage(rows, visible));
        return;
    }
    // Every other choice needs the installed layout callback; without it Print does nothing.
    const auto& layout = InventoryPrint::PhysInvLayoutPrint();
    if (!layout)
        return;
    QString name = Tr(862, QStringLiteral("Physical Inventory"));
    // With a category chosen, the report name gains its caption, for example "Physical Inventory:
    // Drinks".
    if (invCatId() > 0)
        name += QStringLiteral(": ") + cbxInvCat->currentText();
    layout(choice, StockCount::LayoutFields(), StockCount::LayoutRows(rows), name);
}
