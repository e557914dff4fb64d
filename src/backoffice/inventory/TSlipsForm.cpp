/*
 * Builds the Transfer Slips list page over the data module's qryTSlips: a grid of six labelled
 * columns whose layout is loaded from and saved to the TSlips config section, with Show, New and
 * Delete buttons beside it. Each show reopens the slips and the stock location lookup and tries to
 * return to the slip that was current; each hide closes the slips. Show and New hand the slip id
 * to TfrmTSlip::ShowSlip. Delete goes through TransferSlips::DeleteSlip with a stock engine made
 * on first use, then reloads. The enabled state of Show and Delete is set at each reload.
 */
#include "backoffice/inventory/TSlipsForm.h"

#include "backoffice/inventory/TSlipForm.h"
#include "backoffice/inventory/TransferSlips.h"
#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Database.h"
#include "core/services/Prompt.h"
#include "core/services/StockEngine.h"
#include "core/services/YesNo.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

namespace {
const QString kSlipsSection = QStringLiteral("TSlips");

// Every command button gets a caption translated by its tag, the same tag recorded on the button
// for the translator, and a 100x40 minimum size.
TVelmorButton* slipsButton(QWidget* parent, const char* name, int tag, const QString& english) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(Tr(tag, english));
    agTranslator::SetTextTag(b, tag);
    b->setMinimumSize(100, 40);
    return b;
}
} // namespace

TfrmTSlips::TfrmTSlips(DataModule& dm, QWidget* parent) : QWidget(parent), m_dm(dm) {
    setObjectName(QStringLiteral("frmTSlips"));
    setWindowTitle(Tr(11301, QStringLiteral("Transfer Slips")));
    Db::DataSet& slips = dm.qryTSlips;
    // Field names and their display labels, in grid column order. The widths set below count on
    // this order: columns 2 and 3 are the two dates, and 4 and 5 are the location names.
    const struct {
        const char* field;
        const char* label;
    } labels[] = {{"tslipid", "Code"},
                  {"statusname", "Status"},
                  {"sdate", "Date"},
                  {"etadate", "ETA"},
                  {"fromstocklocname", "From Stock Location"},
                  {"tostocklocname", "To Stock Location"}};
    QStringList fields;
    for (const auto& l : labels) {
        slips.setDisplayLabel(QString::fromLatin1(l.field), QString::fromLatin1(l.label));
        fields << QString::fromLatin1(l.field);
    }

    grdTSlips = new TVelmorDBGrid(this);
    grdTSlips->setObjectName(QStringLiteral("grdTSlips"));
    grdTSlips->SetColumnFields(fields);
    grdTSlips->SetDataSet(&slips);
    grdTSlips->SetChangeColumnsVisibility(true);
    grdTSlips->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTSlips->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTSlips->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VelmorDBGrid::LinkCurrentRow(grdTSlips);
    grdTSlips->SetColumnWidth(2, 140);
    grdTSlips->SetColumnWidth(3, 140);
    grdTSlips->SetColumnWidth(4, 180);
    grdTSlips->SetColumnWidth(5, 180);
    // The widths above are only defaults, because a layout stored under TSlips is loaded after
    // them and can replace them.
    grdTSlips->LoadGridLayout(POSUtils::ConfigIni(), kSlipsSection);

    btnShow = slipsButton(this, "btnShow", 653, QStringLiteral("Show"));
    btnNew = slipsButton(this, "btnNew", 267, QStringLiteral("New"));
    btnDelete = slipsButton(this, "btnDelete", 53, QStringLiteral("Delete"));
    auto* commands = new QVBoxLayout;
    for (TVelmorButton* b : {btnShow, btnNew, btnDelete})
        commands->addWidget(b);
    commands->addStretch(1);
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->addWidget(grdTSlips, 1);
    page->addLayout(commands);

    connect(btnShow, &TVelmorButton::clicked, this, &TfrmTSlips::btnShowClick);
    connect(btnNew, &TVelmorButton::clicked, this, &TfrmTSlips::btnNewClick);
    connect(btnDelete, &TVelmorButton::clicked, this, &TfrmTSlips::btnDeleteClick);
    // A double click or Enter on a row (activated: emitted once for either).
    connect(grdTSlips, &QAbstractItemView::activated, this, &TfrmTSlips::btnShowClick);
    grdTSlips->SaveLayoutOnChange(kSlipsSection);
}

TfrmTSlips::~TfrmTSlips() = default;

// The engine is made on the first call and kept for the page's life, so it is created only if a
// Delete actually runs.
Services::IStockEngine& TfrmTSlips::engine() {
    if (!m_engine)
        m_engine = Services::StockEngineMaker()(m_dm.co());
    return *m_engine;
}

void TfrmTSlips::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Reload();
}

// Closing the slips here means the next show reopens them from scratch through Reload.
void TfrmTSlips::hideEvent(QHideEvent* e) {
    m_dm.qryTSlips.close();
    QWidget::hideEvent(e);
}

// The current slip's key is taken before the close. The lookup is refreshed when it is already
// open and opened otherwise, before the slips reopen and pick up changes made on the slip page.
// The key is then located again when it was valid, which is not the case when the set was closed.
void TfrmTSlips::Reload() {
    Db::DataSet& slips = m_dm.qryTSlips;
    const QVariant keep = slips.isOpen() ? slips.keyValue() : QVariant();
    if (m_dm.qryStockLocLookup.isOpen())
        m_dm.qryStockLocLookup.refresh();
    else
        m_dm.qryStockLocLookup.open();
    slips.close();
    slips.open();
    if (keep.isValid())
        slips.locateKey(keep);
    updateCommands();
}

// Show and Delete both need a current row, so a closed or empty set disables both.
void TfrmTSlips::updateCommands() {
    const bool any = m_dm.qryTSlips.isOpen() && m_dm.qryTSlips.currentRow() >= 0;
    btnShow->setEnabled(any);
    btnDelete->setEnabled(any);
}

void TfrmTSlips::btnShowClick() {
    Db::DataSet& slips = m_dm.qryTSlips;
    if (!slips.isOpen() || slips.currentRow() < 0)
        return;
    TfrmTSlip::ShowSlip(slips.keyValue().toInt());
}

void TfrmTSlips::btnNewClick() { TfrmTSlip::ShowSlip(0); }

// The key is read while the row is still current, before the question and before the close. Reload
// runs whatever the outcome. Only Failed shows a message; Nothing, for a slip that is already
// gone, passes silently.
void TfrmTSlips::btnDeleteClick() {
    Db::DataSet& slips = m_dm.qryTSlips;
    if (!slips.isOpen() || slips.currentRow() < 0)
        return;
    const int slip = slips.keyValue().toInt();
    if (!Services::AskYesNo(QString(), Tr(654, QStringLiteral("Are you sure you want to delete it?"))))
        return;
    slips.close();
    QString error;
    if (TransferSlips::DeleteSlip(m_dm.co(), engine(), slip, &error) == TransferSlips::Outcome::Failed)
        Services::Prompt().error(QString(), error);
    Reload();
}
