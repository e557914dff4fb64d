/*
 * Builds and drives the page that edits one hotel stay: a header with the guest, dates, notes,
 * status, balance and reservation, a grid of the stay's rooms with discount, price type and price
 * editors for the current room, and a bar of stay commands. The form owns a TStayLogic that holds
 * the stay and its rooms dataset. The form copies typed header values into it with TakeHeaderEdits
 * before acting, and shows results back with ShowHeader, ShowBalance and SetControls. SetControls
 * decides which commands are visible from the stay status, the user's rights and the program
 * preferences. RegisterStayPages routes the client chooser's guest and payer answers back to
 * GuestChosen and PayerChosen on the stay page.
 */
#include "hotel/stay/StayForm.h"

#include "hotel/charges/RoomCharges.h"
#include "hotel/charges/StayRoomChargesForm.h"
#include "hotel/clients/HotelClientTarget.h"
#include "hotel/data/HotelLogic.h"
#include "hotel/keycard/prorfl.h"
#include "hotel/picker/AvRoomsForm.h"
#include "hotel/stay/StaysForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/services/ClientChooser.h"
#include "core/services/HotelPages.h"
#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/state/Clock.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DBDropDownList.h"
#include "widgets/dbcontrols/DetailControls.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The key under which the grid layout is loaded and saved in the config file, kept apart from the
// page key below although both hold the same text.
const QString kStayLayout = QStringLiteral("Stay");
const QString kStayPage = QStringLiteral("Stay");
// Modes passed to the client chooser and used as handler keys on THotelClientTarget, so an answer
// reaches GuestChosen or PayerChosen; the value passed to ShowClients must match the one given to
// SetHandler.
constexpr int kGuestMode = 3;
constexpr int kPayerMode = 4;

// Labels get a text tag besides their text, so the form translator can find and retranslate them
// by id.
QLabel* stayLabel(QWidget* parent, const char* name, int textId, const QString& english) {
    auto* l = new QLabel(Tr(textId, english), parent);
    l->setObjectName(QLatin1String(name));
    agTranslator::SetTextTag(l, textId);
    return l;
}

// Read-only fields only show values taken from the logic; ClickFocus keeps them out of the Tab
// order.
QLineEdit* stayReadOnly(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

QDateTimeEdit* stayDatePicker(QWidget* parent, const char* name) {
    auto* d = new QDateTimeEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setMinimumHeight(36);
    return d;
}

} // namespace

// Lays out three bands (header, rooms, command bar) and then connects the commands; m_logic is
// built on the given database before any widget binds to its rooms dataset.
TfrmStay::TfrmStay(Db::Database& db, QWidget* parent) : QWidget(parent), m_logic(db) {
    setObjectName(QStringLiteral("frmStay"));
    agTranslator::SetFormClass(this, QStringLiteral("TfrmStay"));
    setWindowTitle(Tr(13601, QStringLiteral("Stay")));
    agTranslator::SetTextTag(this, 13601);

    // ---- The stay.
    edtGuest = stayReadOnly(this, "edtGuest");
    btnGuest = MakeTextButton(this, QStringLiteral("btnGuest"), 0, QStringLiteral("..."));
    edtStayCode = stayReadOnly(this, "edtStayCode");
    edtStatus = stayReadOnly(this, "edtStatus");
    cidate = stayDatePicker(this, "cidate");
    codate = stayDatePicker(this, "codate");
    mmoNotes = new QPlainTextEdit(this);
    mmoNotes->setObjectName(QStringLiteral("mmoNotes"));
    mmoNotes->setMaximumHeight(70);
    edtBalanceDue = stayReadOnly(this, "edtBalanceDue");
    edtBalanceDue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pnlReservation = new QWidget(this);
    pnlReservation->setObjectName(QStringLiteral("pnlReservation"));
    edtReservation = stayReadOnly(pnlReservation, "edtReservation");
    btnReservation = MakeTextButton(pnlReservation, QStringLiteral("btnReservation"), 0, QStringLiteral("..."));
    // Both "..." buttons get the same fixed size so they line up beside their fields.
    for (TVelmorButton* b : {btnGuest, btnReservation})
        b->setFixedSize(44, 36);
    {
        auto* l = new QHBoxLayout(pnlReservation);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(stayLabel(pnlReservation, "lblReservation", 13620, QStringLiteral("Reservation")));
        l->addWidget(edtReservation, 1);
        l->addWidget(btnReservation);
    }

    // A grid of label and value pairs, six columns wide; Notes spans columns 1 to 3 and the
    // reservation panel spans columns 4 and 5 of the third row.
    auto* head = new QGridLayout;
    head->addWidget(stayLabel(this, "lblGuest", 13613, QStringLiteral("Guest")), 0, 0);
    {
        auto* g = new QHBoxLayout;
        g->addWidget(edtGuest, 1);
        g->addWidget(btnGuest);
        head->addLayout(g, 0, 1);
    }
    head->addWidget(stayLabel(this, "lblStayCode", 13614, QStringLiteral("Folio #")), 0, 2);
    head->addWidget(edtStayCode, 0, 3);
    head->addWidget(stayLabel(this, "lblStatus", 13615, QStringLiteral("Status")), 0, 4);
    head->addWidget(edtStatus, 0, 5);
    head->addWidget(stayLabel(this, "lblCheckIn", 13616, QStringLiteral("Check In")), 1, 0);
    head->addWidget(cidate, 1, 1);
    head->addWidget(stayLabel(this, "lblCheckOut", 13617, QStringLiteral("Check Out")), 1, 2);
    head->addWidget(codate, 1, 3);
    head->addWidget(stayLabel(this, "lblBalanceDue", 13619, QStringLiteral("Balance Due")), 1, 4);
    head->addWidget(edtBalanceDue, 1, 5);
    head->addWidget(stayLabel(this, "lblNotes", 13618, QStringLiteral("Notes")), 2, 0);
    head->addWidget(mmoNotes, 2, 1, 1, 3);
    head->addWidget(pnlReservation, 2, 4, 1, 2);

    // ---- The rooms.
    Db::DataSet& rooms = m_logic.qryStayRooms;
    // The order here fixes the grid column indexes used below: 3 and 4 are the dates, 6 the
    // name/note and 7 the payer, which SetControls hides; reordering this table means updating
    // those indexes too.
    const struct {
        const char* field;
        int id;
        const char* english;
    } columns[] = {{"roomcode", 13621, "Room"},          {"personsadults", 13622, "Adults"},
                   {"personschilds", 13623, "Children"}, {"fromdate", 13624, "From Date"},
                   {"todate", 13625, "To Date"},         {"nights", 13626, "Nights"},
                   {"notes", 13627, "Name/Note"},        {"payerfullname", 13628, "Payer"}};
    QStringList fields;
    for (const auto& c : columns) {
        // Each field of the rooms dataset gets a translated display label, and the same field
        // names, in the same order, become the grid's columns.
        rooms.setDisplayLabel(QString::fromLatin1(c.field), Tr(c.id, QString::fromLatin1(c.english)));
        fields << QString::fromLatin1(c.field);
    }
    grdStayRooms = new TVelmorDBGrid(this);
    grdStayRooms->setObjectName(QStringLiteral("grdStayRooms"));
    grdStayRooms->SetColumnFields(fields);
    grdStayRooms->SetDataSet(&rooms);
    grdStayRooms->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdStayRooms->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c : {3, 4})
        grdStayRooms->SetColumnWidth(c, 160);
    grdStayRooms->SetColumnWidth(6, 180);
    grdStayRooms->SetColumnWidth(7, 180);
    // The saved layout is loaded after the default widths are set, so saved widths win; later
    // changes are saved under the same key, as is the layout at destruction.
    grdStayRooms->LoadGridLayout(POSUtils::ConfigIni(), kStayLayout);
    grdStayRooms->SaveLayoutOnChange(kStayLayout);
    VelmorDBGrid::LinkCurrentRow(grdStayRooms);

    pnlRoomDiscount = new QWidget(this);
    pnlRoomDiscount->setObjectName(QStringLiteral("pnlRoomDiscount"));
    cmbRoomDiscount = new DbControls::TDBLookupComboBox(pnlRoomDiscount);
    cmbRoomDiscount->setObjectName(QStringLiteral("cmbRoomDiscount"));
    // The combo lists the room discounts by name and writes the chosen roomdiscid into the current
    // row of the rooms dataset.
    cmbRoomDiscount->SetList(db, Stay::TStayLogic::RoomDiscountListSql(), QStringLiteral("roomdiscid"),
                             QStringLiteral("disc_name"));
    cmbRoomDiscount->DataLink()->SetDataSource(&rooms);
    cmbRoomDiscount->DataLink()->SetDataField(QStringLiteral("roomdiscid"));
    btnClearDiscount =
        MakeTextButton(pnlRoomDiscount, QStringLiteral("btnClearDiscount"), 13630, QStringLiteral("Clear"));
    {
        auto* l = new QHBoxLayout(pnlRoomDiscount);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(stayLabel(pnlRoomDiscount, "lblRoomDiscount", 13629, QStringLiteral("Room Discount")));
        l->addWidget(cmbRoomDiscount, 1);
        l->addWidget(btnClearDiscount);
    }
    pnlPriceType = new QWidget(this);
    pnlPriceType->setObjectName(QStringLiteral("pnlPriceType"));
    cmbPriceType = new TDBDropDownList(pnlPriceType);
    cmbPriceType->setObjectName(QStringLiteral("cmbPriceType"));
    // The price type combo writes to the pricetype field; a change to that field makes SetControls
    // show or hide the manual price panel.
    cmbPriceType->addItems({Tr(13632, QStringLiteral("Default")), Tr(13633, QStringLiteral("Manual"))});
    cmbPriceType->SetDataSource(&rooms);
    cmbPriceType->SetDataField(QStringLiteral("pricetype"));
    {
        auto* l = new QHBoxLayout(pnlPriceType);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(stayLabel(pnlPriceType, "lblPriceType", 13631, QStringLiteral("Price Type")));
        l->addWidget(cmbPriceType, 1);
    }
    pnlPrice = new QWidget(this);
    pnlPrice->setObjectName(QStringLiteral("pnlPrice"));
    edtPrice = new DbControls::TDBEdit(pnlPrice);
    edtPrice->setObjectName(QStringLiteral("edtPrice"));
    edtPrice->SetAmount();
    edtPrice->DataLink()->SetDataSource(&rooms);
    edtPrice->DataLink()->SetDataField(QStringLiteral("price"));
    {
        auto* l = new QHBoxLayout(pnlPrice);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(stayLabel(pnlPrice, "lblPrice", 13634, QStringLiteral("Price")));
        l->addWidget(edtPrice, 1);
    }

    btnAdd = MakeTextButton(this, QStringLiteral("btnAdd"), 13635, QStringLiteral("Add"));
    btnDelete = MakeTextButton(this, QStringLiteral("btnDelete"), 13636, QStringLiteral("Delete"));
    btnSave = MakeTextButton(this, QStringLiteral("btnSave"), 13637, QStringLiteral("Save"));
    btnChangeRoom = MakeTextButton(this, QStringLiteral("btnChangeRoom"), 13638, QStringLiteral("Change Room"));
    btnSetPayer = MakeTextButton(this, QStringLiteral("btnSetPayer"), 13639, QStringLiteral("Set Payer"));
    auto* roomButtons = new QVBoxLayout;
    for (TVelmorButton* b : {btnAdd, btnDelete, btnSave, btnChangeRoom, btnSetPayer}) {
        b->setFixedSize(130, 44);
        roomButtons->addWidget(b);
    }
    roomButtons->addStretch(1);
    auto* roomDetail = new QHBoxLayout;
    roomDetail->addWidget(pnlRoomDiscount, 2);
    roomDetail->addWidget(pnlPriceType, 1);
    roomDetail->addWidget(pnlPrice, 1);
    auto* roomsColumn = new QVBoxLayout;
    roomsColumn->addWidget(grdStayRooms, 1);
    roomsColumn->addLayout(roomDetail);
    auto* roomsRow = new QHBoxLayout;
    roomsRow->addLayout(roomsColumn, 1);
    roomsRow->addLayout(roomButtons);

    // ---- The command bar.
    btnStays = MakeTextButton(this, QStringLiteral("btnStays"), 13640, QStringLiteral("Stays"));
    btnNewStay = MakeTextButton(this, QStringLiteral("btnNewStay"), 13641, QStringLiteral("New Stay"));
    btnSaveStay = MakeTextButton(this, QStringLiteral("btnSaveStay"), 13642, QStringLiteral("Save Stay"));
    btnMakeDeposit = MakeTextButton(this, QStringLiteral("btnMakeDeposit"), 13643, QStringLiteral("Make Deposit"));
    btnPrintFolio = MakeTextButton(this, QStringLiteral("btnPrintFolio"), 13644, QStringLiteral("Print Folio"));
    btnCheckOut = MakeTextButton(this, QStringLiteral("btnCheckOut"), 13645, QStringLiteral("Check Out"));
    btnCancelStay = MakeTextButton(this, QStringLiteral("btnCancelStay"), 13646, QStringLiteral("Cancel Stay"));
    btnRecalcCharges =
        MakeTextButton(this, QStringLiteral("btnRecalcCharges"), 13647, QStringLiteral("Recalc Charges"));
    btnEditCharges = MakeTextButton(this, QStringLiteral("btnEditCharges"), 13648, QStringLiteral("Edit Charges"));
    btnIssueGuestCard =
        MakeTextButton(this, QStringLiteral("btnIssueGuestCard"), 13649, QStringLiteral("Issue Guest Card"));
    btnEraseGuestCard =
        MakeTextButton(this, QStringLiteral("btnEraseGuestCard"), 13650, QStringLiteral("Erase Guest Card"));
    btnReadGuestCard =
        MakeTextButton(this, QStringLiteral("btnReadGuestCard"), 13651, QStringLiteral("Read Guest Card"));
    // Twelve commands in two rows of six: row is i / 6 and column i % 6, so i = 7 (Recalc Charges)
    // sits in row 1, column 1.
    auto* bar = new QGridLayout;
    const std::vector<TVelmorButton*> commands = {
        btnStays,      btnNewStay,       btnSaveStay,    btnMakeDeposit,    btnPrintFolio,     btnCheckOut,
        btnCancelStay, btnRecalcCharges, btnEditCharges, btnIssueGuestCard, btnEraseGuestCard, btnReadGuestCard};
    for (size_t i = 0; i < commands.size(); ++i) {
        commands[i]->setMinimumSize(110, 48);
        bar->addWidget(commands[i], int(i / 6), int(i % 6));
    }

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    page->addLayout(head);
    page->addLayout(roomsRow, 1);
    page->addLayout(bar);

    // ---- Commands.
    connect(btnGuest, &TVelmorButton::clicked, this, [this] {
        TakeHeaderEdits();
        Services::ClientChooser().ShowClients(kGuestMode, m_logic.StayId(), m_logic.Header().clientId);
    });
    // A payer needs a room and saved room edits; the current room id is kept in m_payerRoom
    // because the chooser answers later, when the grid's current row may have moved.
    connect(btnSetPayer, &TVelmorButton::clicked, this, [this] {
        if (!m_logic.HasRooms() || !m_logic.SaveRooms())
            return;
        m_payerRoom = m_logic.CurrentStayRoomId();
        Services::ClientChooser().ShowClients(kPayerMode, m_logic.StayId(),
                                              m_logic.qryStayRooms.value(QStringLiteral("payerid")).toInt());
    });
    connect(btnReservation, &TVelmorButton::clicked, this,
            [this] { Services::ShowReservation(m_logic.Header().stayresId); });
    connect(btnAdd, &TVelmorButton::clicked, this, &TfrmStay::AddClick);
    // The balance is redisplayed even with no room to delete, since a delete changes the stay's
    // charges.
    connect(btnDelete, &TVelmorButton::clicked, this, [this] {
        if (m_logic.HasRooms())
            m_logic.DeleteRoom();
        ShowBalance();
    });
    connect(btnSave, &TVelmorButton::clicked, this, [this] { m_logic.SaveRooms(); });
    connect(btnChangeRoom, &TVelmorButton::clicked, this, &TfrmStay::ChangeRoomClick);
    connect(btnClearDiscount, &TVelmorButton::clicked, this, [this] { m_logic.ClearDiscount(); });
    connect(btnStays, &TVelmorButton::clicked, this, [] { Stay::ShowStaysList(); });
    connect(btnNewStay, &TVelmorButton::clicked, this, [] { Stay::ShowStay(0); });
    connect(btnSaveStay, &TVelmorButton::clicked, this, [this] {
        TakeHeaderEdits();
        m_logic.SaveStay();
    });
    // The deposit and folio commands change or report money, so the balance field is refreshed
    // after each.
    connect(btnMakeDeposit, &TVelmorButton::clicked, this, [this] {
        m_logic.MakeDeposit(Stay::StayPrefs::FromProgram());
        ShowBalance();
    });
    connect(btnPrintFolio, &TVelmorButton::clicked, this, [this] {
        m_logic.PrintFolio();
        ShowBalance();
    });
    // Check out and cancel change the stay status, so the header is shown again and SetControls
    // recomputes which commands remain.
    connect(btnCheckOut, &TVelmorButton::clicked, this, [this] {
        TakeHeaderEdits();
        m_logic.CheckOut(Stay::StayPrefs::FromProgram());
        ShowHeader();
        SetControls();
    });
    connect(btnCancelStay, &TVelmorButton::clicked, this, [this] {
        TakeHeaderEdits();
        m_logic.CancelStay(Clock::Today());
        ShowHeader();
        SetControls();
    });
    // The guest check comes before the question; charges are recalculated only when rooms exist,
    // but the balance is redisplayed either way.
    connect(btnRecalcCharges, &TVelmorButton::clicked, this, [this] {
        if (!m_logic.CheckGuest())
            return;
        if (!Services::AskYesNo(Tr(13610, QStringLiteral("Re-calculate all charges")),
                                Tr(13611, QStringLiteral("Do you want to re-calculate all charges for all rooms?"))))
            return;
        if (m_logic.HasRooms())
            m_logic.RecalcCharges();
        ShowBalance();
    });
    // The balance is reloaded from the database after the charges call returns, since charges may
    // have been edited there.
    connect(btnEditCharges, &TVelmorButton::clicked, this, [this] {
        if (!m_logic.CheckGuest())
            return;
        StayRoomCharges::ShowRoomCharges(m_logic.StayId());
        m_logic.ReloadBalance();
        ShowBalance();
    });
    connect(btnIssueGuestCard, &TVelmorButton::clicked, this, &TfrmStay::IssueCardClick);
    // Each key card command first loads the card library and does nothing if that fails.
    connect(btnEraseGuestCard, &TVelmorButton::clicked, this, [] {
        if (prorfl::LoadKeyCardLibrary())
            prorfl::EraseKeyCard();
    });
    connect(btnReadGuestCard, &TVelmorButton::clicked, this, [] {
        if (prorfl::LoadKeyCardLibrary())
            prorfl::ShowKeyCardInfo();
    });
    // The manual price follows the price type, and every move in the grid.
    connect(&rooms, &Db::DataSet::fieldChanged, this, [this](const QString& field) {
        // Field names are compared case-insensitively, so a change reported as "PriceType" still
        // updates the controls.
        if (field.compare(QLatin1String("pricetype"), Qt::CaseInsensitive) == 0)
            SetControls();
    });
    // A move to another room row, or a reload of the rooms, can change whether the current room
    // has a manual price.
    connect(&rooms, &Db::DataSet::currentRowChanged, this, [this] { SetControls(); });
    connect(&rooms, &Db::DataSet::resetDone, this, [this] { SetControls(); });
}

// Saves the rooms grid layout once more, in case it was not saved through the on-change hook.
TfrmStay::~TfrmStay() { grdStayRooms->SaveGridLayout(POSUtils::ConfigIni(), kStayLayout); }

// Returns false, leaving the current stay shown, when its room edits cannot be saved or the new
// stay fails to open; a stayId of 0 creates a new stay dated today and opens that.
bool TfrmStay::SetStay(int stayId) {
    // Room edits of the stay shown so far are posted, or the page stays where it is.
    if (m_logic.StayId() != 0 && !m_logic.SaveRooms())
        return false;
    try {
        const int id = stayId != 0 ? stayId : Stay::CreateStay(m_logic.DB(), Clock::Today());
        // m_loading silences SetControls while Open fires dataset signals over a half-loaded
        // header; it is cleared on both the success and the SqlError path, and the controls are
        // set once after loading.
        m_loading = true;
        m_logic.Open(id);
        m_loading = false;
    } catch (const Db::SqlError& e) {
        m_loading = false;
        Services::Prompt().error(QString(), e.message());
        return false;
    }
    ShowHeader();
    SetControls();
    return true;
}

// A stay or reservation id of 0 shows as an empty field rather than "0"; the status text comes
// from HotelLogic for the numeric status.
void TfrmStay::ShowHeader() {
    const Stay::StayHeader& h = m_logic.Header();
    edtGuest->setText(h.guestName);
    edtStayCode->setText(h.stayId != 0 ? QString::number(h.stayId) : QString());
    edtStatus->setText(HotelLogic::StayStatusText(h.status));
    cidate->setDateTime(h.cidate);
    codate->setDateTime(h.codate);
    mmoNotes->setPlainText(h.notes);
    edtReservation->setText(h.stayresId != 0 ? QString::number(h.stayresId) : QString());
    ShowBalance();
}

void TfrmStay::ShowBalance() { edtBalanceDue->setText(POSUtils::FormatMoney(m_logic.BalanceDue())); }

// Only the dates and notes are copied back; the guest, status and balance change only through
// calls on the logic.
void TfrmStay::TakeHeaderEdits() {
    Stay::StayHeader& h = m_logic.EditHeader();
    h.cidate = cidate->dateTime();
    h.codate = codate->dateTime();
    h.notes = mmoNotes->toPlainText();
}

// manual is true only when the stay has rooms and the current row's pricetype equals
// RoomPriceType::Manual; with no rooms the field is not read. The reservation flag needs both a
// reservation id and the right to show reservations.
void TfrmStay::SetControls() {
    if (m_loading)
        return;
    const bool manual = m_logic.HasRooms() && m_logic.qryStayRooms.value(QStringLiteral("pricetype")).toInt() ==
                                                  HotelDBLogic::RoomPriceType::Manual;
    const Stay::StayControls c =
        Stay::ControlsFor(m_logic.Header().status, Stay::StayRights::FromLogOn(), Stay::StayPrefs::FromProgram(),
                          m_logic.Header().stayresId != 0 && Services::CanShowReservation(), manual);
    // c.editable governs header editing and grid edit triggers, while the other flags below only
    // show or hide widgets.
    btnGuest->setEnabled(c.editable);
    cidate->setEnabled(c.editable);
    codate->setEnabled(c.editable);
    mmoNotes->setReadOnly(!c.editable);
    grdStayRooms->setEditTriggers(c.editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                   QAbstractItemView::AnyKeyPressed
                                             : QAbstractItemView::NoEditTriggers);
    const std::pair<QWidget*, bool> shown[] = {
        {btnAdd, c.add},
        {btnSave, c.save},
        {btnDelete, c.del},
        {btnChangeRoom, c.changeRoom},
        {btnSaveStay, c.saveStay},
        {btnCancelStay, c.cancelStay},
        {btnRecalcCharges, c.recalcCharges},
        {btnEditCharges, c.editCharges},
        {btnSetPayer, c.setPayer},
        {pnlRoomDiscount, c.roomDiscount},
        {btnMakeDeposit, c.makeDeposit},
        {btnCheckOut, c.checkOut},
        {pnlPriceType, c.priceType},
        {pnlPrice, c.manualPrice},
        {pnlReservation, c.reservation},
        {btnIssueGuestCard, c.cards},
        {btnEraseGuestCard, c.cards},
        {btnReadGuestCard, c.cards},
    };
    // Hiding the panels hides their label and editor together; the payer column follows the same
    // flag as the Set Payer button.
    for (const auto& [w, on] : shown)
        w->setVisible(on);
    grdStayRooms->SetColumnVisible(7, c.setPayer);
}

// Room edits are saved when the page is hidden; when the save fails the pending edit is cancelled,
// so no half-edited row is left open.
void TfrmStay::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A room edit is kept when the desk moves to another page.
    if (m_logic.StayId() != 0 && !m_logic.SaveRooms())
        m_logic.qryStayRooms.cancel();
}

// Header edits are taken first so the room picker and the new room use the dates now on screen,
// not the last saved ones; nothing is added if the picker is cancelled.
void TfrmStay::AddClick() {
    TakeHeaderEdits();
    int roomId = 0;
    const Stay::StayHeader& h = m_logic.Header();
    if (AvRooms::SelectRoom(roomId, true, h.cidate, h.codate))
        m_logic.AddRoom(roomId, h.cidate, h.codate);
}

// Room edits must be saved first; the picker is offered the current room's own from and to dates,
// not the stay's dates.
void TfrmStay::ChangeRoomClick() {
    if (!m_logic.HasRooms() || !m_logic.SaveRooms())
        return;
    Db::DataSet& rooms = m_logic.qryStayRooms;
    int roomId = 0;
    if (AvRooms::SelectRoom(roomId, true, rooms.value(QStringLiteral("fromdate")).toDateTime(),
                            rooms.value(QStringLiteral("todate")).toDateTime()))
        m_logic.ChangeRoom(roomId);
    ShowBalance();
}

// With no rooms the user is told to add one and no card is issued; the card is for the current
// room's lock, ending at its to date combined with the check-out time preference.
void TfrmStay::IssueCardClick() {
    if (!m_logic.HasRooms()) {
        Services::Prompt().information(QString(), Tr(13612, QStringLiteral("Please add rooms to stay")));
        return;
    }
    if (!prorfl::LoadKeyCardLibrary())
        return;
    Db::DataSet& rooms = m_logic.qryStayRooms;
    const QString lockNo = m_logic.CurrentLockNumber();
    prorfl::IssueGuestCard(lockNo, prorfl::GuestCardEndTime(rooms.value(QStringLiteral("todate")).toDateTime(),
                                                            Stay::StayPrefs::FromProgram().checkOutTime));
}

// When the answer belongs to a stay other than the one shown, that stay is loaded first; the guest
// name field is updated only when SetGuest accepts the client.
void TfrmStay::GuestChosen(int stayId, int clientId) {
    if (stayId != m_logic.StayId())
        SetStay(stayId);
    TakeHeaderEdits();
    if (m_logic.SetGuest(clientId))
        edtGuest->setText(m_logic.Header().guestName);
}

// The answer is dropped when it is for another stay or when no payer room was remembered
// (m_payerRoom 0).
void TfrmStay::PayerChosen(int stayId, int clientId) {
    if (stayId == m_logic.StayId() && m_payerRoom != 0)
        m_logic.SetPayer(m_payerRoom, clientId);
}

namespace Stay {

namespace {
// Returns null when the registry gives no page or a page that is not a TfrmStay; callers check for
// that.
TfrmStay* stayPage() {
    return qobject_cast<TfrmStay*>(PageRegistry::CreatePage(kStayPage, QStringLiteral("Stay"), 13601));
}
} // namespace

// The page is brought forward only after SetStay succeeds, so a failed load or save keeps the desk
// where it was.
void ShowStay(int stayId) {
    TfrmStay* page = stayPage();
    if (page && page->SetStay(stayId))
        POSUtils::ShowPage(page);
}

// Registers the stay page factory on the data module's database, lets other code open a stay by
// id, and installs the guest and payer handlers, each of which fetches the stay page, passes on
// the answer and shows the page.
void RegisterStayPages() {
    PageRegistry::RegisterPage(kStayPage, [] { return new TfrmStay(frmDM().co()); });
    Services::SetStayOpener([](int stayId) { ShowStay(stayId); });
    Hotel::THotelClientTarget& target = Hotel::THotelClientTarget::Instance();
    target.SetHandler(kGuestMode, [](int stayId, int clientId) {
        if (TfrmStay* page = stayPage()) {
            page->GuestChosen(stayId, clientId);
            POSUtils::ShowPage(page);
        }
    });
    target.SetHandler(kPayerMode, [](int stayId, int clientId) {
        if (TfrmStay* page = stayPage()) {
            page->PayerChosen(stayId, clientId);
            POSUtils::ShowPage(page);
        }
    });
    RegisterStaysList();
}

} // namespace Stay
