/*
 * Edits one transfer slip. The header (dates, source and target stock locations, notes) sits in
 * plain controls, and the lines sit in a grid bound to qryTSItems, where only the quantity can be
 * edited. Each show reads the slip in m_slipId through OpenSlip and creates a new slip when there
 * is none. Each hide posts a pending quantity and writes the header back. Lines are added by
 * chooser or barcode and deleted through TransferSlips calls, each followed by a reload of the
 * grid. Closing and deleting use a stock engine made on first use; only an open slip (status 0)
 * can be edited.
 */
#include "backoffice/inventory/TSlipForm.h"

#include "backoffice/inventory/InventoryPrint.h"
#include "backoffice/inventory/TSlipsForm.h"
#include "backoffice/inventory/TransferSlips.h"
#include "core/barcode/BarcodeLookup.h"
#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Database.h"
#include "core/devices/HandlerStack.h"
#include "core/prefs/Prefs.h"
#include "core/services/ItemChooser.h"
#include "core/services/Prompt.h"
#include "core/services/StockEngine.h"
#include "core/state/LogOnState.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageRegistry.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
// The config file section for the grid layout. The page id below has the same text, but it is the
// registry key.
const QString kSlipSection = QStringLiteral("TSlip");
const QString kSlipPageId = QStringLiteral("TSlip");

// Creates a command button whose caption and translation tag share one number.
TVelmorButton* slipButton(QWidget* parent, const char* name, int tag, const QString& english) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(Tr(tag, english));
    agTranslator::SetTextTag(b, tag);
    b->setMinimumSize(100, 40);
    return b;
}

QLabel* slipLabel(QWidget* parent, const char* name, int tag, const QString& english) {
    auto* l = new QLabel(Tr(tag, english), parent);
    l->setObjectName(QString::fromLatin1(name));
    agTranslator::SetTextTag(l, tag);
    return l;
}
} // namespace

void TfrmTSlip::RegisterPages(ScannerSource scanner) {
    // The scanner source is copied into the factory, so every page it creates gets the same
    // source.
    PageRegistry::RegisterPage(kSlipPageId, [scanner] { return new TfrmTSlip(frmDM(), scanner); });
    PageRegistry::RegisterPage(QStringLiteral("TransferSlips"), [] { return new TfrmTSlips(frmDM()); });
}

void TfrmTSlip::ShowSlip(int tslipId) {
    const QString caption = Tr(11300, QStringLiteral("Transfer Slip"));
    // When the registered page is a TfrmTSlip, its slip is set before OpenPage shows it.
    if (auto* page = qobject_cast<TfrmTSlip*>(PageRegistry::CreatePage(kSlipPageId, caption, 11300))) {
        // Showing it (hidden first when it is the current page) reads the slip anew.
        page->SetSlipId(tslipId);
    }
    PageRegistry::OpenPage(kSlipPageId, caption, 11300);
}

TfrmTSlip::TfrmTSlip(DataModule& dm, ScannerSource scanner, QWidget* parent)
    : QWidget(parent), qryTSItems(dm.co(), QStringLiteral("qryTSItems")), m_dm(dm), m_scanner(std::move(scanner)) {
    setObjectName(QStringLiteral("frmTSlip"));
    setWindowTitle(Tr(11300, QStringLiteral("Transfer Slip")));

    // Only the quantity is written back; name and unit come with the line for showing.
    qryTSItems.setSql(TransferSlips::LinesSql());
    qryTSItems.setTable(QStringLiteral("TSITEM"), QStringLiteral("TSITEMID"));
    qryTSItems.setDisplayLabel(QStringLiteral("name"), QStringLiteral("Name"));
    qryTSItems.setDisplayLabel(QStringLiteral("qty"), QStringLiteral("Qty"));
    qryTSItems.setDisplayLabel(QStringLiteral("unitname"), QStringLiteral("Unit"));

    lblCode = new QLabel(this);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    dtpDate = new QDateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpETA = new QDateEdit(this);
    dtpETA->setObjectName(QStringLiteral("dtpETA"));
    for (QDateEdit* d : {dtpDate, dtpETA}) {
        d->setCalendarPopup(true);
        d->setMinimumHeight(32);
    }
    cbxFromStockLoc = new QComboBox(this);
    cbxFromStockLoc->setObjectName(QStringLiteral("cbxFromStockLoc"));
    cbxToStockLoc = new QComboBox(this);
    cbxToStockLoc->setObjectName(QStringLiteral("cbxToStockLoc"));
    for (QComboBox* c : {cbxFromStockLoc, cbxToStockLoc}) {
        c->setMinimumWidth(200);
        c->setMinimumHeight(32);
    }
    memNotes = new QPlainTextEdit(this);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setMaximumHeight(70);
    memNotes->setTabChangesFocus(true);

    auto* header = new QFormLayout;
    header->addRow(slipLabel(this, "lblCodeCaption", 11303, QStringLiteral("Code:")), lblCode);
    header->addRow(slipLabel(this, "lblDate", 11304, QStringLiteral("Date:")), dtpDate);
    header->addRow(slipLabel(this, "lblETA", 11305, QStringLiteral("ETA:")), dtpETA);
    header->addRow(slipLabel(this, "lblFromStockLoc", 11306, QStringLiteral("From Stock Location:")), cbxFromStockLoc);
    header->addRow(slipLabel(this, "lblToStockLoc", 11307, QStringLiteral("To Stock Location:")), cbxToStockLoc);
    header->addRow(slipLabel(this, "lblNotes", 597, QStringLiteral("Instructions/Notes")), memNotes);

    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setMinimumHeight(36);
    btnAdd = slipButton(this, "btnAdd", 405, QStringLiteral("Add"));
    btnDeleteLine = slipButton(this, "btnDeleteLine", 406, QStringLiteral("Delete line"));
    auto* lineBar = new QHBoxLayout;
    lineBar->addWidget(edSearch, 1);
    lineBar->addWidget(btnAdd);
    lineBar->addWidget(btnDeleteLine);

    grdLines = new TVelmorDBGrid(this);
    grdLines->setObjectName(QStringLiteral("grdLines"));
    grdLines->SetColumnFields({QStringLiteral("name"), QStringLiteral("qty"), QStringLiteral("unitname")});
    grdLines->SetDataSet(&qryTSItems);
    grdLines->SetChangeColumnsVisibility(true);
    grdLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLines->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLines->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    VelmorDBGrid::LinkCurrentRow(grdLines);
    grdLines->SetColumnWidth(0, 300);
    // The saved layout of the "TSlip" section is loaded after the default width is set.
    // SaveLayoutOnChange at the end writes later changes back to the same section.
    grdLines->LoadGridLayout(POSUtils::ConfigIni(), kSlipSection);

    btnNew = slipButton(this, "btnNew", 267, QStringLiteral("New"));
    btnClose = slipButton(this, "btnClose", 383, QStringLiteral("Close"));
    btnDelete = slipButton(this, "btnDelete", 53, QStringLiteral("Delete"));
    btnPrint = slipButton(this, "btnPrint", 643, QStringLiteral("Print"));
    btnTSlips = slipButton(this, "btnTSlips", 11301, QStringLiteral("Transfer Slips"));
    auto* commands = new QVBoxLayout;
    for (TVelmorButton* b : {btnNew, btnClose, btnDelete, btnPrint, btnTSlips})
        commands->addWidget(b);
    commands->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addLayout(header);
    left->addLayout(lineBar);
    left->addWidget(grdLines, 1);
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->addLayout(left, 1);
    page->addLayout(commands);

    connect(btnAdd, &TVelmorButton::clicked, this, &TfrmTSlip::btnAddClick);
    // Enter in the search box does what Add does.
    connect(edSearch, &QLineEdit::returnPressed, this, &TfrmTSlip::btnAddClick);
    connect(btnDeleteLine, &TVelmorButton::clicked, this, &TfrmTSlip::btnDeleteLineClick);
    connect(btnNew, &TVelmorButton::clicked, this, &TfrmTSlip::btnNewClick);
    connect(btnClose, &TVelmorButton::clicked, this, &TfrmTSlip::btnCloseClick);
    connect(btnDelete, &TVelmorButton::clicked, this, &TfrmTSlip::btnDeleteClick);
    connect(btnPrint, &TVelmorButton::clicked, this, &TfrmTSlip::btnPrintClick);
    connect(btnTSlips, &TVelmorButton::clicked, this, &TfrmTSlip::btnTSlipsClick);
    // A typed quantity is stored as soon as its cell is left.
    connect(grdLines->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        if (!qryTSItems.postIfEditing())
            Services::Prompt().error(QString(), qryTSItems.lastError());
    });
    grdLines->SaveLayoutOnChange(kSlipSection);
}

TfrmTSlip::~TfrmTSlip() = default;

Services::IStockEngine& TfrmTSlip::engine() {
    // Made on first use by the registered maker for the company database, and kept for the page's
    // lifetime; only Close and Delete use it.
    if (!m_engine)
        m_engine = Services::StockEngineMaker()(m_dm.co());
    return *m_engine;
}

void TfrmTSlip::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Reading the slip on every show picks up changes made from the list or another workstation
    // while the page was hidden.
    OpenSlip();
    // The barcode handler exists only while the page is shown, and only when the reader preference
    // is on and the source returns a scanner; hideEvent releases it first.
    if (Preferences::Prefs()->UseBarcodeReader && m_scanner)
        if (Services::IPOSScanner* scanner = m_scanner())
            m_scan =
                std::make_unique<Devices::ScopedScanHandler>(*scanner, [this](const QString& code) { onScan(code); });
}

void TfrmTSlip::hideEvent(QHideEvent* e) {
    // The order matters. Scans stop first, then a typed quantity is posted and the header stored
    // while the controls still hold the slip. Only then is the grid's dataset closed.
    m_scan.reset();
    qryTSItems.postIfEditing();
    StoreHeader();
    qryTSItems.close();
    QWidget::hideEvent(e);
}

void TfrmTSlip::fillLocations() {
    // The shared lookup is refreshed when it is already open, so newly added locations appear.
    Db::DataSet& locs = m_dm.qryStockLocLookup;
    if (locs.isOpen())
        locs.refresh();
    else
        locs.open();
    for (QComboBox* c : {cbxFromStockLoc, cbxToStockLoc}) {
        c->clear();
        // Both combo boxes get the same list. Each entry's data is the stock location id, which
        // OpenSlip looks up with findData and StoreHeader reads back.
        locs.fetchAll();
        for (int row = 0; row < locs.fetchedCount(); ++row) {
            const Db::RowRef r(locs, row);
            c->addItem(r.value(QStringLiteral("name")).toString(), r.value(QStringLiteral("stocklocid")).toInt());
        }
    }
}

void TfrmTSlip::OpenSlip() {
    try {
        if (m_slipId == 0)
            m_slipId = TransferSlips::NewSlip(m_dm.co(), POSUtils::StockLocationId());
        fillLocations();
        TransferSlips::SlipHeader h = TransferSlips::ReadSlip(m_dm.co(), m_slipId);
        if (h.tslipId == 0) { // deleted meanwhile (from the list or another workstation): a new one
            m_slipId = TransferSlips::NewSlip(m_dm.co(), POSUtils::StockLocationId());
            h = TransferSlips::ReadSlip(m_dm.co(), m_slipId);
        }
        m_status = h.status;
        // m_shownId is set only after a successful read. After a failed read, StoreHeader
        // therefore refuses to write the controls over a different slip.
        m_shownId = m_slipId;
        lblCode->setText(h.tslipId ? QString::number(h.tslipId) : QString());
        dtpDate->setDate(h.sdate.date());
        dtpETA->setDate(h.etadate.date());
        // An id missing from the list gives index -1, which leaves the combo box with no
        // selection.
        cbxFromStockLoc->setCurrentIndex(cbxFromStockLoc->findData(h.fromStockLocId));
        cbxToStockLoc->setCurrentIndex(cbxToStockLoc->findData(h.toStockLocId));
        memNotes->setPlainText(h.notes);
    } catch (const Db::SqlError& err) {
        Services::Prompt().error(QString(), err.message());
    }
    // Lines are reloaded and editability is set even when reading the header failed.
    reloadLines();
    // Status 0 is the only editable state; any other status locks the header, the line controls
    // and the grid.
    setEditable(m_slipId != 0 && m_status == 0);
}

void TfrmTSlip::reloadLines() {
    qryTSItems.close();
    // The quantity format is applied only when the preference holds one. The dataset was closed
    // first, so the format and the parameter take effect on the open below.
    if (const auto prefs = Preferences::Prefs(); prefs && !prefs->InvQtyFormat.isEmpty())
        qryTSItems.setDisplayFormat(QStringLiteral("qty"), prefs->InvQtyFormat);
    qryTSItems.setParam(QStringLiteral("tslipid"), m_slipId);
    qryTSItems.open();
    // Only qty stays writable; the other fields are for showing or are keys.
    for (const char* f : {"name", "unitname", "tsitemid", "tslipid", "itemid"})
        qryTSItems.setFieldReadOnly(QString::fromLatin1(f), true);
}

void TfrmTSlip::setEditable(bool open) {
    // New, Delete, Print and Transfer Slips stay usable on a closed slip; Close is hidden rather
    // than disabled.
    btnClose->setVisible(open);
    for (QWidget* w : std::initializer_list<QWidget*>{dtpDate, dtpETA, cbxFromStockLoc, cbxToStockLoc, edSearch, btnAdd,
                                                      btnDeleteLine})
        w->setEnabled(open);
    memNotes->setReadOnly(!open);
    qryTSItems.setReadOnly(!open);
}

bool TfrmTSlip::StoreHeader() {
    // The controls hold the slip last opened, which may no longer be the one the page was set to.
    if (m_slipId == 0 || m_shownId != m_slipId || m_status != 0)
        return true;
    TransferSlips::SlipHeader h;
    h.tslipId = m_slipId;
    // Dates are stored at midnight; no time of day is kept.
    h.sdate = QDateTime(dtpDate->date(), QTime(0, 0));
    h.etadate = QDateTime(dtpETA->date(), QTime(0, 0));
    h.fromStockLocId = cbxFromStockLoc->currentData().toInt();
    h.toStockLocId = cbxToStockLoc->currentData().toInt();
    h.notes = memNotes->toPlainText();
    try {
        TransferSlips::StoreHeader(m_dm.co(), h);
    } catch (const Db::SqlError& err) {
        Services::Prompt().error(QString(), err.message());
        return false;
    }
    return true;
}

void TfrmTSlip::AddLine(int itemId) {
    if (m_slipId == 0 || m_status != 0 || itemId <= 0)
        return;
    // A quantity still being typed is posted first, because the reload below would drop it.
    if (!qryTSItems.postIfEditing()) {
        Services::Prompt().error(QString(), qryTSItems.lastError());
        return;
    }
    // Stays 0 when the insert throws. The grid is still reloaded, but no row is located.
    int line = 0;
    try {
        line = TransferSlips::AddLine(m_dm.co(), m_slipId, itemId);
    } catch (const Db::SqlError& err) {
        Services::Prompt().error(QString(), err.message());
    }
    reloadLines();
    if (line)
        qryTSItems.locateKey(line);
}

void TfrmTSlip::btnAddClick() {
    if (m_slipId == 0 || m_status != 0)
        return;
    // When no item is chosen, nothing is added and the search text stays.
    if (const std::optional<int> item = Services::ItemChooser().SelectItem(edSearch->text(), 1)) {
        edSearch->clear();
        AddLine(*item);
    }
}

void TfrmTSlip::onScan(const QString& code) {
    if (m_slipId == 0 || m_status != 0)
        return;
    int itemId = 0;
    double qty = 0, price = 0;
    try {
        // Only the item id is used; the quantity and price read from the code are ignored, so each
        // scan adds one line through AddLine.
        if (DBLogic::FindItemByBarcode(m_dm.co(), code, itemId, qty, price))
            AddLine(itemId);
    } catch (const Db::SqlError& err) {
        Services::Prompt().error(QString(), err.message());
    } catch (const std::exception&) {
        // A code whose value part is not a number names no item here.
    }
}

void TfrmTSlip::btnDeleteLineClick() {
    if (m_status != 0 || !qryTSItems.isOpen() || qryTSItems.currentRow() < 0)
        return;
    // The key is read from the current row before cancel drops any unsaved edit, so that edit is
    // not posted onto a line about to be deleted.
    const int line = qryTSItems.keyValue().toInt();
    qryTSItems.cancel();
    try {
        TransferSlips::DeleteLine(m_dm.co(), line);
    } catch (const Db::SqlError& err) {
        Services::Prompt().error(QString(), err.message());
    }
    reloadLines();
}

void TfrmTSlip::btnNewClick() {
    if (!qryTSItems.postIfEditing())
        Services::Prompt().error(QString(), qryTSItems.lastError());
    StoreHeader();
    // Clearing the id makes OpenSlip create a fresh slip; the previous header was stored just
    // before.
    m_slipId = 0;
    OpenSlip();
}

void TfrmTSlip::btnCloseClick() {
    if (m_slipId == 0 || m_status != 0)
        return;
    if (!qryTSItems.postIfEditing()) {
        Services::Prompt().error(QString(), qryTSItems.lastError());
        return;
    }
    // The header is taken from the controls, as StoreHeader does, and given to CloseSlip together
    // with the slip id.
    TransferSlips::SlipHeader h;
    h.tslipId = m_slipId;
    h.sdate = QDateTime(dtpDate->date(), QTime(0, 0));
    h.etadate = QDateTime(dtpETA->date(), QTime(0, 0));
    h.fromStockLocId = cbxFromStockLoc->currentData().toInt();
    h.toStockLocId = cbxToStockLoc->currentData().toInt();
    h.notes = memNotes->toPlainText();
    QString error;
    if (TransferSlips::CloseSlip(m_dm.co(), engine(), m_slipId, &h, &error) == TransferSlips::Outcome::Failed)
        Services::Prompt().error(QString(), error);
    // The slip is reopened whatever the outcome. This shows the new status and locks the controls
    // once the slip is closed.
    OpenSlip();
}

void TfrmTSlip::btnDeleteClick() {
    if (m_slipId == 0)
        return;
    if (!Services::Prompt().askOkCancel(
            QString(), Tr(11302, QStringLiteral("Are you sure you want to delete this transfer slip?"))))
        return;
    // A pending edit is dropped, not posted, because its slip is being deleted.
    qryTSItems.cancel();
    QString error;
    if (TransferSlips::DeleteSlip(m_dm.co(), engine(), m_slipId, &error) == TransferSlips::Outcome::Failed) {
        Services::Prompt().error(QString(), error);
        return;
    }
    // The page remembers no deleted slip: opened again it starts a new one.
    m_slipId = 0;
    // With the id at 0, a later hide stores no header for the deleted slip. Status 1 makes
    // AddLine, onScan and Close do nothing until OpenSlip reads again.
    m_status = 1;
    qryTSItems.close();
    btnTSlipsClick();
}

void TfrmTSlip::btnPrintClick() {
    if (m_slipId == 0)
        return;
    // Posting first lets the printout include a quantity still being typed. A failed post is
    // reported, but printing goes on.
    if (!qryTSItems.postIfEditing())
        Services::Prompt().error(QString(), qryTSItems.lastError());
    // When no print hook is installed, nothing is printed.
    if (const auto& print = InventoryPrint::TransferSlipPrint())
        print(m_slipId);
}

void TfrmTSlip::btnTSlipsClick() {
    // Opens the slip list page registered in RegisterPages.
    PageRegistry::OpenPage(QStringLiteral("TransferSlips"), Tr(11301, QStringLiteral("Transfer Slips")), 11301);
}
