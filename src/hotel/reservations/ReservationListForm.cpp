/*
 * Builds the reservations list page: a search row, a read-only grid over one data set, and Add,
 * Show and Delete buttons. Find Now and Clear set the search text and call RefreshList, which
 * rebuilds the data set's select through StayRes with the grid's current sort and then returns to
 * the reservation that was current. Show, a double click and Enter on a row open the current
 * reservation through Services::ShowReservation, and Add opens it with id 0. Show and Delete are
 * enabled only while the list has rows, and this is checked again after every reset and row
 * removal.
 */
#include "hotel/reservations/ReservationListForm.h"

#include "core/config/ConfigFile.h"
#include "core/services/HotelPages.h"
#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/text/Tr.h"
#include "hotel/reservations/StayRes.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/RVComboBox.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/panel/VelmorPanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

namespace {
// The config section under which the grid's layout is saved and loaded.
const QString kListLayoutSection = QStringLiteral("StayResList");
const QString kListTitle = QStringLiteral("Reservations");
} // namespace

TfrmStayResList::TfrmStayResList(Db::Database& db, QWidget* parent)
    : QWidget(parent), m_list(db, QStringLiteral("qryStayResList")) {
    setObjectName(QStringLiteral("frmStayResList"));
    agTranslator::SetFormClass(this, QStringLiteral("TfrmStayResList"));
    // The title reuses the menu text without its trailing dots.
    setWindowTitle(Tr(821, QStringLiteral("Reservations...")).remove(QStringLiteral("...")));
    agTranslator::SetTextTag(this, 13715);

    // The list starts from the base select; RebuildList later replaces its WHERE line and appends
    // the ORDER BY.
    m_list.setSql(StayRes::ListSql());
    m_list.setReadOnly(true);
    // Adds the calculated totaldays, statuslabel and clientfullname fields; the returned link is
    // kept in m_rules alongside the data set.
    m_rules = StayRes::DeclareReservationFields(m_list);
    m_list.setOpenFetch(64);
    m_list.setDisplayLabel(QStringLiteral("stayresid"), Tr(13725, QStringLiteral("Reservation Code")));
    m_list.setDisplayLabel(QStringLiteral("statuslabel"), Tr(13726, QStringLiteral("Status")));
    m_list.setDisplayLabel(QStringLiteral("clientfullname"), Tr(13727, QStringLiteral("Client")));
    m_list.setDisplayLabel(QStringLiteral("fromdate"), Tr(13728, QStringLiteral("From Date")));
    m_list.setDisplayLabel(QStringLiteral("todate"), Tr(13729, QStringLiteral("To Date")));
    m_list.setDisplayLabel(QStringLiteral("totaldays"), Tr(13730, QStringLiteral("Total Nights")));
    m_list.setDisplayLabel(QStringLiteral("roomcode"), Tr(13731, QStringLiteral("Rooms")));
    m_list.setDisplayLabel(QStringLiteral("pono"), Tr(13732, QStringLiteral("PO Number")));
    m_list.setDisplayLabel(QStringLiteral("podate"), Tr(13733, QStringLiteral("PO Date")));

    auto* searchBar = new QWidget(this);
    searchBar->setObjectName(QStringLiteral("pnlSearch"));
    auto* searchRow = new QHBoxLayout(searchBar);
    cmbSearch = new TRVComboBox(searchBar);
    cmbSearch->setObjectName(QStringLiteral("cmbSearch"));
    cmbSearch->setMinimumWidth(260);
    QLabel* lblSearch = MakeTextLabel(searchBar, QStringLiteral("lblSearch"), 13739, QStringLiteral("Search:"));
    lblSearch->setBuddy(cmbSearch);
    btnFindNow = MakeTextButton(searchBar, QStringLiteral("btnFindNow"), 13722, QStringLiteral("Find Now"));
    btnClear = MakeTextButton(searchBar, QStringLiteral("btnClear"), 13723, QStringLiteral("Clear"));
    for (TVelmorButton* b : {btnFindNow, btnClear})
        b->setMinimumSize(100, 40);
    searchRow->addWidget(lblSearch);
    searchRow->addWidget(cmbSearch, 1);
    searchRow->addWidget(btnFindNow);
    searchRow->addWidget(btnClear);

    grdList = new TVelmorDBGrid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    // The order of these fields fixes the column indexes used below: 0 is the code, 2 the client
    // and 6 the rooms.
    grdList->SetColumnFields({QStringLiteral("stayresid"), QStringLiteral("statuslabel"),
                              QStringLiteral("clientfullname"), QStringLiteral("fromdate"), QStringLiteral("todate"),
                              QStringLiteral("totaldays"), QStringLiteral("roomcode"), QStringLiteral("pono"),
                              QStringLiteral("podate")});
    grdList->SetDataSet(&m_list);
    grdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdList->SetChangeColumnsVisibility(true);
    grdList->SetColumnWidth(0, 130);
    grdList->SetColumnWidth(2, 180);
    grdList->SetColumnWidth(6, 160);
    // Loading after the default widths lets a saved layout override them.
    grdList->LoadGridLayout(POSUtils::ConfigIni(), kListLayoutSection);
    VelmorDBGrid::LinkCurrentRow(grdList);
    auto saveLayout = [this] { grdList->SaveGridLayout(POSUtils::ConfigIni(), kListLayoutSection); };
    connect(grdList->horizontalHeader(), &QHeaderView::sectionResized, this, saveLayout);
    connect(grdList->TitleMenu(), &QMenu::triggered, this, saveLayout);
    // Every resize, title-menu choice and sort change saves the layout at once; a sort change also
    // rereads the list, because the order comes from SQL and not from the grid.
    connect(grdList, &TVelmorDBGrid::OnSortByColumn, this, [this, saveLayout] {
        saveLayout();
        RefreshList();
    });
    connect(grdList, &QAbstractItemView::doubleClicked, this, [this] { ShowClick(); });

    auto* bar = new TVelmorPanel(this);
    bar->setObjectName(QStringLiteral("pnlButtons"));
    bar->SetRole(QStringLiteral("bottombuttons"));
    auto* buttons = new QHBoxLayout(bar);
    btnAdd = MakeTextButton(bar, QStringLiteral("btnAdd"), 13712, QStringLiteral("Add"));
    btnShow = MakeTextButton(bar, QStringLiteral("btnShow"), 13724, QStringLiteral("Show"));
    btnDelete = MakeTextButton(bar, QStringLiteral("btnDelete"), 13713, QStringLiteral("Delete"));
    for (TVelmorButton* b : {btnAdd, btnShow, btnDelete}) {
        b->setMinimumSize(100, 40);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 0);
    page->addWidget(searchBar);
    page->addWidget(grdList, 1);
    page->addWidget(bar);

    connect(btnFindNow, &TVelmorButton::clicked, this, &TfrmStayResList::FindNowClick);
    connect(btnClear, &TVelmorButton::clicked, this, &TfrmStayResList::ClearClick);
    connect(btnAdd, &TVelmorButton::clicked, this, &TfrmStayResList::AddClick);
    connect(btnShow, &TVelmorButton::clicked, this, &TfrmStayResList::ShowClick);
    connect(btnDelete, &TVelmorButton::clicked, this, &TfrmStayResList::DeleteClick);
    // Show and Delete follow whether the data set has rows after every reopen and removal.
    connect(&m_list, &Db::DataSet::resetDone, this, &TfrmStayResList::UpdateCommands);
    connect(&m_list, &Db::DataSet::rowsRemoved, this, &TfrmStayResList::UpdateCommands);
    // Enter in the search box or on Find Now searches.
    cmbSearch->installEventFilter(this);
    // An editable combo's key presses reach its line edit, so that is filtered too; lineEdit() may
    // be null, hence the check.
    if (cmbSearch->lineEdit())
        cmbSearch->lineEdit()->installEventFilter(this);
    btnFindNow->installEventFilter(this);
    // Enter on a row opens it, as a double click does.
    grdList->installEventFilter(this);
    // Sets the buttons for the list as it stands before the first show.
    UpdateCommands();
}

// Detaches the grid from m_list first, because the member data set is destroyed before QWidget
// deletes the grid as a child.
TfrmStayResList::~TfrmStayResList() { grdList->SetDataSet(nullptr); }

// Enter on the grid opens the row; on the search box, its line edit or Find Now it searches.
// Returning true consumes the key so it does not also reach the focused widget.
bool TfrmStayResList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == grdList)
                ShowClick();
            else
                FindNowClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmStayResList::RefreshList() {
    // Remembers the current reservation's id so the cursor can return to it after the rebuild; a
    // closed list has none.
    const QVariant keep = m_list.isOpen() ? m_list.value(QStringLiteral("stayresid")) : QVariant();
    try {
        StayRes::RebuildList(m_list, m_searchText,
                             StayRes::OrderByClause(grdList->ColumnFields(), grdList->SortFieldName(),
                                                    grdList->SortFieldOrder() == VelmorDBGrid::sfoDesc));
        // A missing or null id, as on an empty list, is not searched for.
        if (keep.isValid() && !keep.isNull())
            m_list.locate(QStringLiteral("stayresid"), keep);
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(kListTitle, e.message());
    }
    UpdateCommands();
}

void TfrmStayResList::FindNowClick() {
    // Only a non-empty search is added to the combo's history; an empty one lists every
    // reservation.
    m_searchText = cmbSearch->currentText().trimmed();
    if (!m_searchText.isEmpty())
        cmbSearch->AddValue(m_searchText);
    RefreshList();
}

void TfrmStayResList::ClearClick() {
    m_searchText.clear();
    cmbSearch->setEditText(QString());
    RefreshList();
}

// Does nothing without a current row; otherwise the reservation page opens the row's id.
void TfrmStayResList::ShowClick() {
    if (!m_list.isOpen() || m_list.isEmpty())
        return;
    Services::ShowReservation(m_list.value(QStringLiteral("stayresid")).toInt());
}

// Id 0 makes the reservation page store a new active reservation first.
void TfrmStayResList::AddClick() { Services::ShowReservation(0); }

// Deletes the current row's reservation and its booked rooms in one transaction; a database error
// is shown, and the list is reread in either case.
void TfrmStayResList::DeleteClick() {
    if (!Services::AskYesNo(kListTitle, QStringLiteral("Are you sure you want to delete this reservation?")))
        return;
    if (!m_list.isOpen() || m_list.isEmpty())
        return;
    try {
        StayRes::DeleteReservation(m_list.database(), m_list.value(QStringLiteral("stayresid")).toInt());
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(kListTitle, e.message());
    }
    RefreshList();
}

void TfrmStayResList::UpdateCommands() {
    const bool rows = m_list.isOpen() && !m_list.isEmpty();
    btnShow->setEnabled(rows);
    btnDelete->setEnabled(rows);
}

// Each show rebuilds the list, so changes made on the reservation page appear on return; hiding
// closes it again.
void TfrmStayResList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    RefreshList();
}

void TfrmStayResList::hideEvent(QHideEvent* event) {
    m_list.close();
    QWidget::hideEvent(event);
}
