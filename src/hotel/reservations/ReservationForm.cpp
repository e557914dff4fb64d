/*
 * The reservation page. Header fields are bound to qryStayRes, the rooms grid is bound to
 * qryStayResRooms, and two button bars sit below them. SetReservation opens a reservation by id,
 * or creates one for id 0, after saving or discarding any pending header edit. UpdateControls
 * derives what can be edited and what is shown from the reservation's status and worker right 31;
 * it runs after every load, save and showing of the page. Most commands save the reservation first
 * and stop if that save fails. RegisterPages makes the page reachable by name, through the
 * reservation opener and through client target 2.
 */
#include "hotel/reservations/ReservationForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/services/ClientChooser.h"
#include "core/services/HotelPages.h"
#include "core/services/Prompt.h"
#include "core/state/LogOnState.h"
#include "core/state/ReportMail.h"
#include "core/text/Tr.h"
#include "hotel/clients/HotelClientTarget.h"
#include "hotel/picker/AvRoomsForm.h"
#include "hotel/reservations/ReservationListForm.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DBDateTimePicker.h"
#include "widgets/dbcontrols/DetailControls.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/panel/VelmorPanel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The configuration section the rooms grid loads its column layout from and saves it to.
const QString kPageLayoutSection = QStringLiteral("StayRes");
const QString kPageTitle = QStringLiteral("Reservation");

// A command button at least 100 by 40 pixels, widened to fit its caption plus 24 pixels. For
// example, a caption 130 pixels wide gives a width of 154.
TVelmorButton* addButton(QWidget* parent, QHBoxLayout* row, const char* name, int textId, const char* english) {
    TVelmorButton* b = MakeTextButton(parent, QString::fromLatin1(name), textId, QString::fromLatin1(english));
    b->setMinimumSize(std::max(100, b->fontMetrics().horizontalAdvance(b->Caption()) + 24), 40);
    row->addWidget(b);
    return b;
}

// The row layout is handed back through row so the caller can fill the bar with buttons.
TVelmorPanel* buttonBar(QWidget* parent, const char* name, QHBoxLayout** row) {
    auto* bar = new TVelmorPanel(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->SetRole(QStringLiteral("bottombuttons"));
    *row = new QHBoxLayout(bar);
    return bar;
}

} // namespace

TfrmStayRes::TfrmStayRes(Db::Database& db, QWidget* parent) : QWidget(parent), m_data(db) {
    setObjectName(QStringLiteral("frmStayRes"));
    agTranslator::SetFormClass(this, QStringLiteral("TfrmStayRes"));
    setWindowTitle(Tr(13701, QStringLiteral("Reservation")));
    agTranslator::SetTextTag(this, 13701);
    Db::DataSet& res = m_data.qryStayRes;

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    auto* columns = new QHBoxLayout(header);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    // Returns the label so a row can be hidden later, as lblStayCode is in UpdateControls.
    auto row = [header](QFormLayout* form, const char* name, int textId, const char* label, QWidget* field) {
        QLabel* l = MakeTextLabel(header, QString::fromLatin1(name), textId, QString::fromLatin1(label));
        l->setBuddy(field);
        form->addRow(l, field);
        return l;
    };
    auto edit = [header, &res](const char* name, const char* field, bool readOnly) {
        auto* e = new DbControls::TDBEdit(header);
        e->setObjectName(QString::fromLatin1(name));
        e->DataLink()->SetDataSource(&res);
        e->DataLink()->SetDataField(QString::fromLatin1(field));
        e->setReadOnly(readOnly);
        return e;
    };
    // Reservation dates show hours and minutes; the PO date shows the day only.
    auto picker = [header, &res](const char* name, const char* field, bool withTime) {
        auto* p = new TDBDateTimePicker(header);
        p->setObjectName(QString::fromLatin1(name));
        p->setCalendarPopup(true);
        p->setDisplayFormat(withTime ? QStringLiteral("yyyy-MM-dd HH:mm") : QStringLiteral("yyyy-MM-dd"));
        p->SetDataSource(&res);
        p->SetDataField(QString::fromLatin1(field));
        return p;
    };

    edtCode = edit("edtCode", "stayresid", true);
    row(left, "lblCode", 13702, "Reservation Code:", edtCode);
    edtGuest = edit("edtGuest", "clientfullname", true);
    btnGuest = MakeTextButton(header, QStringLiteral("btnGuest"), 0, QStringLiteral("..."));
    btnGuest->setFixedSize(40, 30);
    auto* guestBox = new QWidget(header);
    auto* guestRow = new QHBoxLayout(guestBox);
    guestRow->setContentsMargins(0, 0, 0, 0);
    // The guest field and its button are moved into one box so they share a single form row.
    edtGuest->setParent(guestBox);
    btnGuest->setParent(guestBox);
    guestRow->addWidget(edtGuest, 1);
    guestRow->addWidget(btnGuest);
    row(left, "lblGuest", 13703, "Guest:", guestBox);
    dtpFromDate = picker("dtpFromDate", "fromdate", true);
    row(left, "lblFromDate", 13704, "From Date:", dtpFromDate);
    dtpToDate = picker("dtpToDate", "todate", true);
    row(left, "lblToDate", 13705, "To Date:", dtpToDate);
    edtTotalNights = edit("edtTotalNights", "totaldays", true);
    row(left, "lblTotalNights", 13707, "Total Nights:", edtTotalNights);
    edtStatus = edit("edtStatus", "statuslabel", true);
    row(right, "lblStatus", 13706, "Status:", edtStatus);
    edtPONo = edit("edtPONo", "pono", false);
    row(right, "lblPONo", 13709, "PO Number:", edtPONo);
    dtpPODate = picker("dtpPODate", "podate", false);
    row(right, "lblPODate", 13710, "PO Date:", dtpPODate);
    mmoNotes = new DbControls::TDBMemo(header);
    mmoNotes->setObjectName(QStringLiteral("mmoNotes"));
    mmoNotes->DataLink()->SetDataSource(&res);
    mmoNotes->DataLink()->SetDataField(QStringLiteral("notes"));
    mmoNotes->setMaximumHeight(80);
    row(right, "lblNotes", 13708, "Notes:", mmoNotes);
    auto* stayBox = new QWidget(header);
    auto* stayRow = new QHBoxLayout(stayBox);
    stayRow->setContentsMargins(0, 0, 0, 0);
    lblStayCodeValue = new QLabel(stayBox);
    lblStayCodeValue->setObjectName(QStringLiteral("lblStayCodeValue"));
    btnStay = MakeTextButton(stayBox, QStringLiteral("btnStay"), 0, QStringLiteral("..."));
    btnStay->setFixedSize(40, 30);
    stayRow->addWidget(lblStayCodeValue, 1);
    stayRow->addWidget(btnStay);
    // The stay code row is shown only once UpdateControls finds a stay for the reservation.
    lblStayCode = row(right, "lblStayCode", 13711, "Stay Code:", stayBox);

    Db::DataSet& rooms = m_data.qryStayResRooms;
    grdRooms = new TVelmorDBGrid(this);
    grdRooms->setObjectName(QStringLiteral("grdRooms"));
    grdRooms->SetColumnFields({QStringLiteral("roomcode"), QStringLiteral("personsadults"),
                               QStringLiteral("personschilds"), QStringLiteral("fromdate"), QStringLiteral("todate"),
                               QStringLiteral("nights"), QStringLiteral("notes")});
    rooms.setDisplayLabel(QStringLiteral("roomcode"), Tr(13734, QStringLiteral("Room")));
    rooms.setDisplayLabel(QStringLiteral("personsadults"), Tr(13735, QStringLiteral("Adults")));
    rooms.setDisplayLabel(QStringLiteral("personschilds"), Tr(13736, QStringLiteral("Children")));
    rooms.setDisplayLabel(QStringLiteral("fromdate"), Tr(13728, QStringLiteral("From Date")));
    rooms.setDisplayLabel(QStringLiteral("todate"), Tr(13729, QStringLiteral("To Date")));
    rooms.setDisplayLabel(QStringLiteral("nights"), Tr(13737, QStringLiteral("Nights")));
    rooms.setDisplayLabel(QStringLiteral("notes"), Tr(13738, QStringLiteral("Name/Note")));
    // The room is chosen through Add, so its code cannot be typed into the grid.
    rooms.setFieldReadOnly(QStringLiteral("roomcode"), true);
    grdRooms->SetDataSet(&rooms);
    grdRooms->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRooms->setSelectionMode(QAbstractItemView::SingleSelection);
    // The column layout is read from the configuration file. From then on it is written back after
    // every column resize and every title menu action.
    grdRooms->LoadGridLayout(POSUtils::ConfigIni(), kPageLayoutSection);
    VelmorDBGrid::LinkCurrentRow(grdRooms);
    auto saveLayout = [this] { grdRooms->SaveGridLayout(POSUtils::ConfigIni(), kPageLayoutSection); };
    connect(grdRooms->horizontalHeader(), &QHeaderView::sectionResized, this, saveLayout);
    connect(grdRooms->TitleMenu(), &QMenu::triggered, this, saveLayout);

    QHBoxLayout* roomRow = nullptr;
    TVelmorPanel* roomBar = buttonBar(this, "pnlRoomButtons", &roomRow);
    btnAdd = addButton(roomBar, roomRow, "btnAdd", 13712, "Add");
    btnDelete = addButton(roomBar, roomRow, "btnDelete", 13713, "Delete");
    btnSave = addButton(roomBar, roomRow, "btnSave", 13714, "Save");
    roomRow->addStretch(1);

    QHBoxLayout* cmdRow = nullptr;
    TVelmorPanel* cmdBar = buttonBar(this, "pnlCommands", &cmdRow);
    btnReservations = addButton(cmdBar, cmdRow, "btnReservations", 13715, "Reservations");
    btnNewReservation = addButton(cmdBar, cmdRow, "btnNewReservation", 13716, "New Reservation");
    btnCheckIn = addButton(cmdBar, cmdRow, "btnCheckIn", 13717, "Check In");
    btnSaveReservation = addButton(cmdBar, cmdRow, "btnSaveReservation", 13718, "Save Reservation");
    btnPrint = addButton(cmdBar, cmdRow, "btnPrint", 13719, "Print Reservation");
    // Kept on the page and hidden: a reservation takes no deposit and is not canceled from here.
    btnMakeDeposit = addButton(cmdBar, cmdRow, "btnMakeDeposit", 13720, "Make Deposit");
    btnCancelReservation = addButton(cmdBar, cmdRow, "btnCancelReservation", 13721, "Cancel Reservation");
    btnMakeDeposit->setVisible(false);
    btnCancelReservation->setVisible(false);
    cmdRow->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 0);
    page->addWidget(header);
    page->addWidget(grdRooms, 1);
    page->addWidget(roomBar);
    page->addWidget(cmdBar);

    connect(btnGuest, &TVelmorButton::clicked, this, &TfrmStayRes::GuestClick);
    connect(btnStay, &TVelmorButton::clicked, this, &TfrmStayRes::StayClick);
    connect(btnAdd, &TVelmorButton::clicked, this, &TfrmStayRes::AddClick);
    connect(btnDelete, &TVelmorButton::clicked, this, &TfrmStayRes::DeleteClick);
    connect(btnSave, &TVelmorButton::clicked, this, &TfrmStayRes::SaveRoomsClick);
    // Does nothing when the registry gives no list page.
    connect(btnReservations, &TVelmorButton::clicked, this, [] {
        if (QWidget* list = PageRegistry::PageOf(QStringLiteral("StayResList")))
            POSUtils::ShowPage(list);
    });
    // Id 0 asks for a new reservation; SetReservation creates one for 0.
    connect(btnNewReservation, &TVelmorButton::clicked, this, [] { Services::ShowReservation(0); });
    connect(btnCheckIn, &TVelmorButton::clicked, this, &TfrmStayRes::CheckInClick);
    connect(btnSaveReservation, &TVelmorButton::clicked, this, [this] { SaveReservationClick(); });
    connect(btnPrint, &TVelmorButton::clicked, this, &TfrmStayRes::PrintClick);
    // No reservation is open yet, so the controls take the state for status -1.
    UpdateControls();
}

// m_data is destroyed before the QWidget base deletes the child grid, so the grid is detached from
// qryStayResRooms first.
TfrmStayRes::~TfrmStayRes() { grdRooms->SetDataSet(nullptr); }

bool TfrmStayRes::SetReservation(int reservationId) {
    try {
        // A pending edit of the previous reservation is saved. When that save fails the edit is
        // discarded so the next open can go ahead.
        if (m_data.qryStayRes.isEditing() && !StayRes::SaveReservation(m_data))
            m_data.qryStayRes.cancel();
        int id = reservationId;
        if (id == 0)
            id = StayRes::NewReservation(m_data.db());
        // The id is kept even when the open fails, so CheckInClick can reload the same
        // reservation.
        m_reservationId = id;
        if (!m_data.Open(id)) {
            UpdateControls();
            Services::Prompt().error(kPageTitle, Tr(13740, QStringLiteral("The reservation could not be found.")));
            return false;
        }
        // A newly created reservation opens in edit mode, ready for its fields to be filled in.
        if (reservationId == 0)
            m_data.qryStayRes.edit();
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(kPageTitle, e.message());
        return false;
    }
    UpdateControls();
    return true;
}

void TfrmStayRes::UpdateControls() {
    // A closed or empty query counts as no reservation, which gives status -1.
    const bool open = m_data.qryStayRes.isOpen() && !m_data.qryStayRes.isEmpty();
    const StayRes::ControlState s =
        StayRes::ControlsFor(open ? m_data.Status() : -1, POSUtils::LogOn().WorkerRights[31]);
    for (QWidget* w : {static_cast<QWidget*>(btnGuest), static_cast<QWidget*>(dtpFromDate),
                       static_cast<QWidget*>(dtpToDate), static_cast<QWidget*>(dtpPODate)})
        w->setEnabled(s.editable);
    edtPONo->setReadOnly(!s.editable);
    mmoNotes->setReadOnly(!s.editable);
    grdRooms->setEditTriggers(s.editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                               QAbstractItemView::AnyKeyPressed
                                         : QAbstractItemView::NoEditTriggers);
    // When the page is not editable, the whole room button bar is hidden along with the room
    // buttons and Save Reservation.
    for (TVelmorButton* b : {btnAdd, btnDelete, btnSave, btnSaveReservation})
        b->setVisible(s.editable);
    btnAdd->parentWidget()->setVisible(s.editable);
    btnCheckIn->setVisible(s.checkInShown);
    const int stayId = s.stayShown ? m_data.StayId() : 0;
    lblStayCode->setVisible(s.stayShown);
    lblStayCodeValue->setVisible(s.stayShown);
    // A stay id of 0 shows an empty value rather than "0".
    lblStayCodeValue->setText(stayId ? QString::number(stayId) : QString());
    btnStay->setVisible(s.stayShown);
    // Printing needs a reservation to be loaded.
    btnPrint->setEnabled(open);
}

// The controls are refreshed even when the save fails, since the status may have changed with a
// successful save.
bool TfrmStayRes::SaveReservationClick() {
    const bool ok = StayRes::SaveReservation(m_data);
    UpdateControls();
    return ok;
}

void TfrmStayRes::SaveRoomsClick() {
    Db::DataSet& rooms = m_data.qryStayResRooms;
    // A failed post shows a box only when the dataset has an error text to show.
    if (!rooms.postIfEditing() && !rooms.errorToShow().isEmpty())
        Services::Prompt().error(kPageTitle, rooms.errorToShow());
}

void TfrmStayRes::AddClick() {
    // The reservation is saved first, so the dates read next are the saved ones.
    if (!SaveReservationClick())
        return;
    const QDateTime from = TDBDateTimePicker::FieldDateTime(m_data.qryStayRes.value(QStringLiteral("fromdate")));
    const QDateTime to = TDBDateTimePicker::FieldDateTime(m_data.qryStayRes.value(QStringLiteral("todate")));
    int roomId = 0;
    // Every room free for the dates, clean or not: it is cleaned before the guest arrives.
    if (AvRooms::SelectRoom(roomId, false, from, to))
        StayRes::AddReservedRoom(m_data, roomId, from, to);
}

void TfrmStayRes::DeleteClick() {
    if (!SaveReservationClick())
        return;
    StayRes::DeleteReservedRoom(m_data);
}

void TfrmStayRes::GuestClick() {
    if (!SaveReservationClick())
        return;
    // Client target 2 is the handler RegisterPages sets: it stores the chosen client as this
    // reservation's guest and shows the reservation again.
    Services::ClientChooser().ShowClients(2, m_data.ReservationId(),
                                          m_data.qryStayRes.value(QStringLiteral("clientid")).toInt());
}

void TfrmStayRes::PrintClick() {
    // Unlike the other commands, printing saves only when there is a pending edit.
    if (m_data.qryStayRes.isEditing() && !SaveReservationClick())
        return;
    if (!StayRes::HasPrintout()) {
        Services::Prompt().information(
            kPageTitle, Tr(13741, QStringLiteral("The reservation printout is not available in this version.")));
        return;
    }
    // The mail subject is set before printing, so a report sent by mail carries this property's
    // reservation subject.
    SendMail::SetReportMailSubject(StayRes::MailSubject(POSUtils::GetPropertyName()));
    StayRes::PrintReservation(m_data.qryStayRes.value(QStringLiteral("clientid")).toInt(), m_data.ReservationId());
}

void TfrmStayRes::CheckInClick() {
    if (!SaveReservationClick())
        return;
    // Unsaved room rows are posted before the check-in reads them from the database.
    if (m_data.qryStayResRooms.isEditing())
        SaveRoomsClick();
    const StayRes::CheckInResult r = StayRes::CheckIn(m_data.db(), m_data.ReservationId());
    if (!r.ok) {
        Services::Prompt().error(kPageTitle, r.refusal);
        return;
    }
    // Reloading shows the reservation's new status and its stay before the stay page opens.
    SetReservation(m_reservationId);
    Services::ShowStay(r.stayId);
}

void TfrmStayRes::StayClick() {
    // Only a reservation that has a stay (a non-zero stay id) opens one.
    if (const int stayId = m_data.StayId())
        Services::ShowStay(stayId);
}

void TfrmStayRes::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The controls are refreshed on every showing, since the reservation may have changed while
    // the page was hidden.
    UpdateControls();
}

void TfrmStayRes::hideEvent(QHideEvent* event) {
    // A change not yet saved is kept.
    if (m_data.qryStayRes.isEditing())
        StayRes::SaveReservation(m_data);
    // The save result is not checked here, and the stay lookup is closed on every hide.
    m_data.qryStayLookup.close();
    QWidget::hideEvent(event);
}

namespace StayResPages {

void RegisterPages() {
    // Both pages are built over the program's shared database and created only on request.
    PageRegistry::RegisterPage(QStringLiteral("StayResList"), [] { return new TfrmStayResList(frmDM().co()); });
    PageRegistry::RegisterPage(QStringLiteral("StayRes"), [] { return new TfrmStayRes(frmDM().co()); });
    Services::SetReservationOpener([](int reservationId) {
        // The page is created with the "Reservation" title and text id 13701. Anything other than
        // a TfrmStayRes is ignored.
        QWidget* page = PageRegistry::CreatePage(QStringLiteral("StayRes"), kPageTitle, 13701);
        auto* form = qobject_cast<TfrmStayRes*>(page);
        if (!form)
            return;
        form->SetReservation(reservationId);
        POSUtils::ShowPage(form);
    });
    Hotel::THotelClientTarget::Instance().SetHandler(2, [](int reservationId, int clientId) {
        try {
            // A database error is shown, and the reservation is shown again whether the guest was
            // set or not.
            StayRes::SetReservationGuest(frmDM().co(), reservationId, clientId);
        } catch (const Db::SqlError& e) {
            Services::Prompt().error(kPageTitle, e.message());
        }
        Services::ShowReservation(reservationId);
    });
}

} // namespace StayResPages
