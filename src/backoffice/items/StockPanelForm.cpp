/*
 * Shows stock figures for the current row of a shared item dataset and runs three stock commands
 * on that item. The constructor builds the figure labels, a location grid, a reorder-point editor
 * bound to the dataset's ropoint field and the buttons. It connects the dataset's row, reset and
 * state signals to Refresh, which reads the figures through StockAdjust. Each click takes the
 * current item id and runs a StockAdjust::StockCommands call with a stock engine that is created
 * on first use. afterCommand then emits StockChanged if a movement was recorded, and refreshes.
 */
#include "backoffice/items/StockPanelForm.h"

#include "backoffice/common/DetailControlsForm.h"
#include "backoffice/items/ChooseInvChangeForm.h"
#include "backoffice/items/StockAdjust.h"
#include "core/db/DataSet.h"
#include "core/money/Money.h"
#include "core/services/Prompt.h"
#include "core/services/StockEngine.h"
#include "core/state/LogOnState.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/TextLabel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

// items is held by reference, so the dataset must outlive the panel; the panel reads only its
// current row and binds the reorder-point editor to it.
TStockPanel::TStockPanel(Db::DataSet& items, QWidget* parent) : QFrame(parent), m_items(items) {
    setObjectName(QStringLiteral("pnlInvControl"));
    setFrameShape(QFrame::StyledPanel);
    lblOnhQtyValue = new QLabel(this);
    lblOnhQtyValue->setObjectName(QStringLiteral("lblOnhQtyValue"));
    lblOnhCostValue = new QLabel(this);
    lblOnhCostValue->setObjectName(QStringLiteral("lblOnhCostValue"));
    lblAvgOnhCostValue = new QLabel(this);
    lblAvgOnhCostValue->setObjectName(QStringLiteral("lblAvgOnhCostValue"));
    edtROPoint = new BackOffice::TDBEdit(this);
    edtROPoint->setObjectName(QStringLiteral("edtROPoint"));
    edtROPoint->DataLink()->SetDataSource(&m_items);
    edtROPoint->DataLink()->SetDataField(QStringLiteral("ropoint"));
    // Starts with no rows; each Refresh sets the row count to the number of locations read, and
    // the grid is display only.
    grdStockLocs = new QTableWidget(0, 2, this);
    grdStockLocs->setObjectName(QStringLiteral("grdStockLocs"));
    grdStockLocs->setHorizontalHeaderLabels({Tr(8208, "Stock Location"), Tr(8209, "On hand qty")});
    grdStockLocs->horizontalHeader()->setStretchLastSection(true);
    grdStockLocs->verticalHeader()->hide();
    grdStockLocs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdStockLocs->setMaximumHeight(140);

    auto* form = new QFormLayout;
    form->addRow(MakeTextLabel(this, QStringLiteral("lblOnhQty"), 0, QStringLiteral("On hand qty:")), lblOnhQtyValue);
    form->addRow(MakeTextLabel(this, QStringLiteral("lblOnhCost"), 0, QStringLiteral("Total on hand cost:")),
                 lblOnhCostValue);
    form->addRow(MakeTextLabel(this, QStringLiteral("lblAvgOnhCost"), 0, QStringLiteral("Average on hand cost:")),
                 lblAvgOnhCostValue);
    form->addRow(MakeTextLabel(this, QStringLiteral("lblStockLocs"), 0, QStringLiteral("Stock Locations:")),
                 grdStockLocs);
    form->addRow(MakeTextLabel(this, QStringLiteral("lblROPoint"), 0, QStringLiteral("Reorder point:")), edtROPoint);

    btnAddStock = MakeTextButton(this, QStringLiteral("btnAddStock"), 0, QStringLiteral("Add to Stock"));
    btnRemoveStock = MakeTextButton(this, QStringLiteral("btnRemoveStock"), 0, QStringLiteral("Remove from Stock"));
    btnUpdateStock = MakeTextButton(this, QStringLiteral("btnUpdateStock"), 0, QStringLiteral("Update Stock"));
    auto* buttons = new QHBoxLayout;
    for (TVelmorButton* b : {btnAddStock, btnRemoveStock, btnUpdateStock}) {
        b->setFixedSize(130, 36);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    connect(btnAddStock, &TVelmorButton::clicked, this, &TStockPanel::btnAddStockClick);
    connect(btnRemoveStock, &TVelmorButton::clicked, this, &TStockPanel::btnRemoveStockClick);
    connect(btnUpdateStock, &TVelmorButton::clicked, this, &TStockPanel::btnUpdateStockClick);

    auto* page = new QVBoxLayout(this);
    page->addLayout(form);
    page->addLayout(buttons);
    page->addStretch(1);

    // Moving to another item, reloading the list and a change of edit state all re-read the
    // figures and re-enable or disable the buttons.
    connect(&m_items, &Db::DataSet::currentRowChanged, this, &TStockPanel::Refresh);
    connect(&m_items, &Db::DataSet::resetDone, this, &TStockPanel::Refresh);
    // A new item has its key once it is posted.
    connect(&m_items, &Db::DataSet::stateChanged, this, &TStockPanel::Refresh);
}

TStockPanel::~TStockPanel() = default;

// Returns 0 when the dataset is closed or has no current row, and callers treat 0 as no item; a
// key that does not convert to an integer also gives 0 through QVariant::toInt.
int TStockPanel::currentItemId() const {
    if (!m_items.isOpen() || m_items.currentRow() < 0)
        return 0;
    return m_items.keyValue().toInt();
}

// Created from the dataset's database on the first stock command and then kept, so every later
// command uses the same engine; the unique_ptr destroys it with the panel.
Services::IStockEngine& TStockPanel::engine() {
    if (!m_engine)
        m_engine = Services::StockEngineMaker()(m_items.database());
    return *m_engine;
}

// With no item, or when reading fails, the default figures and an empty location list are shown,
// so the previous item's values never remain.
void TStockPanel::Refresh() {
    const int itemId = currentItemId();
    StockAdjust::OnHandFigures f;
    QList<std::pair<QString, double>> locations;
    if (itemId > 0) {
        try {
            // The on-hand figures are for the workstation's stock location, while
            // LocationQuantities gives the quantity at each location.
            f = StockAdjust::ReadOnHand(m_items.database(), itemId, POSUtils::StockLocationId());
            locations = StockAdjust::LocationQuantities(m_items.database(), itemId);
        } catch (const Db::SqlError& e) {
            Services::Prompt().error(QString(), e.message());
        }
    }
    lblOnhQtyValue->setText(POSUtils::FormatQty(f.qty));
    lblOnhCostValue->setText(POSUtils::FormatAmount(f.cost));
    // The average stays blank whenever the figures report none.
    lblAvgOnhCostValue->setText(f.hasAverage() ? POSUtils::FormatAmount(f.average()) : QString());
    // Resizing drops the previous item's surplus rows; setItem replaces the cells of the rows
    // kept.
    grdStockLocs->setRowCount(static_cast<int>(locations.size()));
    for (int r = 0; r < locations.size(); ++r) {
        grdStockLocs->setItem(r, 0, new QTableWidgetItem(locations[r].first));
        auto* qty = new QTableWidgetItem(POSUtils::FormatQty(locations[r].second));
        qty->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdStockLocs->setItem(r, 1, qty);
    }
    // Same test as for the figures: buttons are enabled only for a positive item id.
    const bool item = itemId > 0;
    for (TVelmorButton* b : {btnAddStock, btnRemoveStock, btnUpdateStock})
        b->setEnabled(item);
}

// The panel refreshes either way, but only a recorded movement tells the page to reload its list.
void TStockPanel::afterCommand(bool recorded) {
    if (recorded)
        emit StockChanged();
    Refresh();
}

// Does nothing without a current item; otherwise the command asks its questions through
// ChooseInvChange::Asker and its result goes to afterCommand.
void TStockPanel::btnAddStockClick() {
    if (const int id = currentItemId())
        afterCommand(StockAdjust::StockCommands(m_items.database(), engine()).AddStock(id, ChooseInvChange::Asker()));
}

void TStockPanel::btnRemoveStockClick() {
    if (const int id = currentItemId())
        afterCommand(
            StockAdjust::StockCommands(m_items.database(), engine()).RemoveStock(id, ChooseInvChange::Asker()));
}

void TStockPanel::btnUpdateStockClick() {
    if (const int id = currentItemId())
        afterCommand(
            StockAdjust::StockCommands(m_items.database(), engine()).UpdateStock(id, ChooseInvChange::Asker()));
}
