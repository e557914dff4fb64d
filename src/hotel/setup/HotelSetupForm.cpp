/*
 * Builds four set-up pages on the shared list page and registers them with a room-charges command.
 * The rooms, room types and cleaning pages share the hotel data module's rooms, room types and
 * price schedule data sets. Their show and hide handlers therefore open, refresh, post or close
 * those sets in an order that keeps the room types open while the rooms list uses them. The
 * discounts page owns its data set, with a check on the name before a post and on the percentage
 * as it is entered. RegisterPages makes the data module on first use when start-up has not made it
 * yet.
 */
#include "hotel/setup/HotelSetupForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/services/HotelDocuments.h"
#include "core/services/Prompt.h"
#include "core/state/Settings.h"
#include "core/text/ShortDate.h"
#include "core/text/Tr.h"
#include "hotel/RoomCalendarForm.h"
#include "hotel/charges/ProgressForm.h"
#include "hotel/charges/RoomCharges.h"
#include "hotel/data/HotelData.h"
#include "hotel/setup/HotelSetup.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DBDateTimePicker.h"
#include "widgets/dbcontrols/DBDropDownList.h"
#include "widgets/dbcontrols/DetailControls.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageRegistry.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QMessageBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using HotelPages::PageSpec;

// Sets the column caption of a field from the text id, with the English text passed along.
void label(Db::DataSet& ds, const char* field, int textId, const char* english) {
    ds.setDisplayLabel(QString::fromLatin1(field), Tr(textId, QString::fromLatin1(english)));
}

// The rooms page and the cleaning page both run over qryRooms, so both give it the same captions.
void labelRooms(Db::DataSet& rooms) {
    label(rooms, "code", 12000, "Code");
    label(rooms, "roomtypename", 12001, "Room Type");
    label(rooms, "lockno", 12002, "Lock No.");
    label(rooms, "iscleanname", 12025, "Cleaning Status");
}

void showList(Db::DataSet& ds) {
    // Opened afresh, so rooms and types changed elsewhere meanwhile show.
    if (ds.isOpen() && !ds.isEditing())
        ds.refresh();
    else if (!ds.isOpen())
        ds.open();
}

} // namespace

// ---- Rooms

TfrmRooms::TfrmRooms(Hotel::TfrmDMHotel& dm, QWidget* parent)
    : THotelListPage(dm.qryRooms,
                     PageSpec{QStringLiteral("frmRooms"),
                              QStringLiteral("TfrmRooms"),
                              QStringLiteral("Rooms"),
                              12034,
                              QStringLiteral("Rooms"),
                              {QStringLiteral("code"), QStringLiteral("roomtypename"), QStringLiteral("lockno")}},
                     parent),
      m_dm(dm) {
    labelRooms(dm.qryRooms);
    edtCode = AddEdit(QStringLiteral("edtCode"), QStringLiteral("code"), 12000, QStringLiteral("Code"));
    edtCode->setMaxLength(50);
    // A lookup combo on the room's roomtypeid, listing the room types by name with their ids as
    // values.
    cmbRoomType = new DbControls::TDBLookupComboBox(pnlDetail);
    cmbRoomType->setObjectName(QStringLiteral("cmbRoomType"));
    cmbRoomType->DataLink()->SetDataSource(&dm.qryRooms);
    cmbRoomType->DataLink()->SetDataField(QStringLiteral("roomtypeid"));
    cmbRoomType->SetList(dm.qryRooms.database(), HotelSetup::RoomTypesSql(), QStringLiteral("roomtypeid"),
                         QStringLiteral("name"));
    AddRow(QStringLiteral("cmbRoomType"), 12001, QStringLiteral("Room Type"), cmbRoomType);
    edtLockNo = AddEdit(QStringLiteral("edtLockNo"), QStringLiteral("lockno"), 12002, QStringLiteral("Lock No."));
    edtLockNo->setMaxLength(50);
    AddListCommands(false);
}

// The types are opened before the rooms, and the combo reloads its list, so a type added on the
// room types page can be chosen here.
void TfrmRooms::showEvent(QShowEvent* e) {
    THotelListPage::showEvent(e);
    showList(m_dm.qryRoomTypes);
    showList(m_dm.qryRooms);
    cmbRoomType->Reload();
    UpdateCommands();
}

void TfrmRooms::hideEvent(QHideEvent* e) {
    THotelListPage::hideEvent(e);
    // Only the rooms are closed; the types stay open for the other pages that look them up.
    HotelPages::CloseList(m_dm.qryRooms);
}

// ---- Room types

TfrmRoomTypes::TfrmRoomTypes(Hotel::TfrmDMHotel& dm, QWidget* parent)
    : THotelListPage(dm.qryRoomTypes,
                     PageSpec{QStringLiteral("frmRoomTypes"),
                              QStringLiteral("TfrmRoomTypes"),
                              QStringLiteral("Room Types"),
                              12035,
                              QStringLiteral("RoomTypes"),
                              {QStringLiteral("name"), QStringLiteral("personsadult"), QStringLiteral("priceday")}},
                     parent),
      m_dm(dm) {
    Db::DataSet& types = dm.qryRoomTypes;
    label(types, "name", 12003, "Name");
    label(types, "personsadult", 12004, "Persons");
    label(types, "priceday", 12005, "Price");
    // The schedules are labelled here because only this page shows them, in its second tab.
    Db::DataSet& scheds = dm.qryPriceSchedules;
    label(scheds, "priceday", 12009, "Price per Day");
    label(scheds, "fromdate", 12015, "From Date");
    label(scheds, "todate", 12016, "To Date");
    label(scheds, "daysrange", 12017, "Days of Week");

    // The detail area is two tabs instead of a plain form.
    TopRow()->removeWidget(pnlDetail);
    pnlDetail->hide();
    pgcMain = new QTabWidget(this);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    TopRow()->addWidget(pgcMain, 1);

    tabGeneral = new QWidget(pgcMain);
    tabGeneral->setObjectName(QStringLiteral("tabGeneral"));
    auto* general = new QVBoxLayout(tabGeneral);
    auto* generalForm = new QFormLayout;
    general->addLayout(generalForm);
    pgcMain->addTab(tabGeneral, Tr(12006, QStringLiteral("General")));

    edtName =
        AddEdit(QStringLiteral("edtName"), QStringLiteral("name"), 12003, QStringLiteral("Name"), nullptr, generalForm);
    edtName->setMaxLength(50);
    edtAdultPersons = AddEdit(QStringLiteral("edtAdultPersons"), QStringLiteral("personsadult"), 12008,
                              QStringLiteral("Adult Persons"), nullptr, generalForm);
    // Adult persons accept only whole numbers from 0 to 32767.
    edtAdultPersons->setValidator(new QIntValidator(0, 32767, edtAdultPersons));
    edtPriceDay = AddEdit(QStringLiteral("edtPriceDay"), QStringLiteral("priceday"), 12009,
                          QStringLiteral("Price per Day"), nullptr, generalForm);
    edtPriceWE = new DbControls::TDBEdit(tabGeneral);
    edtPriceWE->setObjectName(QStringLiteral("edtPriceWE"));
    edtPriceWE->DataLink()->SetDataSource(&types);
    edtPriceWE->DataLink()->SetDataField(QStringLiteral("pricewe"));
    edtPriceWE->hide();
    cmbChargePeriod = new TDBDropDownList(tabGeneral);
    cmbChargePeriod->setObjectName(QStringLiteral("cmbChargePeriod"));
    // The two charge periods are the only entries, in this order, bound to rcperiodid.
    cmbChargePeriod->addItems({Tr(12011, QStringLiteral("In Check Out")), Tr(12012, QStringLiteral("Daily"))});
    cmbChargePeriod->SetDataSource(&types);
    cmbChargePeriod->SetDataField(QStringLiteral("rcperiodid"));
    AddRow(QStringLiteral("cmbChargePeriod"), 12010, QStringLiteral("Charge Period"), cmbChargePeriod, generalForm);

    grpTaxes = new QGroupBox(Tr(12013, QStringLiteral("Taxes")), tabGeneral);
    grpTaxes->setObjectName(QStringLiteral("grpTaxes"));
    agTranslator::SetTextTag(grpTaxes, 12013);
    auto* taxForm = new QFormLayout(grpTaxes);
    // Six tax boxes on applytax1 to applytax6, with a text id of 0 so the English caption is used
    // as given; ShowTaxBoxes replaces it with the configured tax name.
    for (int n = 0; n < 6; ++n)
        chkApplyTax[n] = AddCheck(QStringLiteral("chkApplyTax%1").arg(n + 1), QStringLiteral("applytax%1").arg(n + 1),
                                  0, QStringLiteral("Apply Tax %1").arg(n + 1), nullptr, taxForm);
    general->addWidget(grpTaxes);
    general->addStretch(1);

    tabPriceSchedule = new QWidget(pgcMain);
    tabPriceSchedule->setObjectName(QStringLiteral("tabPriceSchedule"));
    pgcMain->addTab(tabPriceSchedule, Tr(12007, QStringLiteral("Price Schedule")));
    auto* sched = new QVBoxLayout(tabPriceSchedule);
    grdSchedules = new TVelmorDBGrid(tabPriceSchedule);
    grdSchedules->setObjectName(QStringLiteral("grdSchedules"));
    grdSchedules->SetColumnFields({QStringLiteral("priceday"), QStringLiteral("fromdate"), QStringLiteral("todate"),
                                   QStringLiteral("daysrange")});
    grdSchedules->SetDataSet(&scheds);
    grdSchedules->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSchedules->setSelectionMode(QAbstractItemView::SingleSelection);
    // Read from the page's own "RoomTypes" section, where the list grid's layout is also kept.
    grdSchedules->LoadGridLayout(POSUtils::ConfigIni(), QStringLiteral("RoomTypes"));
    VelmorDBGrid::LinkCurrentRow(grdSchedules);
    sched->addWidget(grdSchedules, 1);
    auto* schedForm = new QFormLayout;
    sched->addLayout(schedForm);
    edtSchedPrice = AddEdit(QStringLiteral("edtSchedPrice"), QStringLiteral("priceday"), 12009,
                            QStringLiteral("Price per Day"), &scheds, schedForm);
    // Each picker is bound to the schedules and placed on the schedule form under its translated
    // label.
    auto datePicker = [&](const QString& name, const QString& field, int textId, const QString& english) {
        auto* d = new TDBDateTimePicker(tabPriceSchedule);
        d->setObjectName(name);
        d->setCalendarPopup(true);
        // A season's dates are moments: it ends at the time shown, so the time is shown and edited.
        d->setDisplayFormat(DateText::ShortDateFormat() + QStringLiteral(" HH:mm"));
        d->SetDataSource(&scheds);
        d->SetDataField(field);
        AddRow(name, textId, english, d, schedForm);
        return d;
    };
    dtpSchedFrom =
        datePicker(QStringLiteral("dtpSchedFrom"), QStringLiteral("fromdate"), 12015, QStringLiteral("From Date"));
    dtpSchedTo = datePicker(QStringLiteral("dtpSchedTo"), QStringLiteral("todate"), 12016, QStringLiteral("To Date"));
    // The week starts on Sunday: fields dsunday to dsaturday, text ids 12018 to 12024.
    static const struct {
        const char* name;
        const char* field;
        int textId;
        const char* english;
    } days[7] = {{"chkSunday", "dsunday", 12018, "Sunday"},       {"chkMonday", "dmonday", 12019, "Monday"},
                 {"chkTuesday", "dtuesday", 12020, "Tuesday"},    {"chkWednesday", "dwednesday", 12021, "Wednesday"},
                 {"chkThursday", "dthursday", 12022, "Thursday"}, {"chkFriday", "dfriday", 12023, "Friday"},
                 {"chkSaturday", "dsaturday", 12024, "Saturday"}};
    auto* dayBox = new QWidget(tabPriceSchedule);
    auto* dayRow = new QHBoxLayout(dayBox);
    dayRow->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 7; ++i) {
        chkWeekday[i] =
            HotelPages::MakeCheck(dayBox, QString::fromLatin1(days[i].name), scheds, QString::fromLatin1(days[i].field),
                                  days[i].textId, QString::fromLatin1(days[i].english));
        dayRow->addWidget(chkWeekday[i]);
    }
    // One row holds all seven boxes, added without a label so it spans the form.
    schedForm->addRow(dayBox);
    auto* schedButtons = new QHBoxLayout;
    // Unlike AddButton, these buttons go in the tab's own row, followed by a stretch added after
    // the last one.
    auto schedButton = [&](const QString& name, int textId, const QString& english) {
        TVelmorButton* b = MakeTextButton(tabPriceSchedule, name, textId, english);
        b->setFixedSize(100, 40);
        schedButtons->addWidget(b);
        return b;
    };
    btnSchedAdd = schedButton(QStringLiteral("btnSchedAdd"), 51, QStringLiteral("Add"));
    btnSchedSave = schedButton(QStringLiteral("btnSchedSave"), 41, QStringLiteral("Save"));
    btnSchedDelete = schedButton(QStringLiteral("btnSchedDelete"), 53, QStringLiteral("Delete"));
    schedButtons->addStretch(1);
    sched->addLayout(schedButtons);
    connect(btnSchedAdd, &TVelmorButton::clicked, this, [this] {
        // A schedule belongs to a saved type.
        if (!HotelPages::SaveRow(m_dm.qryRoomTypes) || m_dm.qryRoomTypes.isEmpty())
            return;
        // Reached only when the type's post did not fail and at least one type exists.
        HotelPages::AppendRow(m_dm.qryPriceSchedules);
    });
    // Save and Delete act on the schedules directly; Delete asks no question.
    connect(btnSchedSave, &TVelmorButton::clicked, this, [this] { HotelPages::SaveRow(m_dm.qryPriceSchedules); });
    connect(btnSchedDelete, &TVelmorButton::clicked, this, [this] { HotelPages::DeleteRow(m_dm.qryPriceSchedules); });
    // Both grids keep their layouts in the page's section, each under its own name.
    grdSchedules->SaveLayoutOnChange(QStringLiteral("RoomTypes"));

    AddListCommands(false);
    // Also called on every show, so a change to the tax settings shows the next time the page
    // opens.
    ShowTaxBoxes();
}

// Each box takes its tax name from the settings and is shown only when that tax is calculated.
// With only the first and third taxes on, boxes 1 and 3 show; with none on, the whole group is
// hidden.
void TfrmRoomTypes::ShowTaxBoxes() {
    const POSUtils::ProgramSettings& s = POSUtils::Settings();
    bool any = false;
    for (int n = 0; n < 6; ++n) {
        chkApplyTax[n]->setText(s.TaxName[n]);
        chkApplyTax[n]->setVisible(s.CalcTax[n]);
        any = any || s.CalcTax[n];
    }
    grpTaxes->setVisible(any);
}

void TfrmRoomTypes::showEvent(QShowEvent* e) {
    THotelListPage::showEvent(e);
    ShowTaxBoxes();
    showList(m_dm.qryRoomTypes);
    // The schedules are opened only when closed; unlike the types they are not refreshed.
    if (!m_dm.qryPriceSchedules.isOpen())
        m_dm.qryPriceSchedules.open();
    UpdateCommands();
}

void TfrmRoomTypes::hideEvent(QHideEvent* e) {
    THotelListPage::hideEvent(e);
    // The schedules are closed, with any pending edit posted, before the types are dealt with.
    HotelPages::CloseList(m_dm.qryPriceSchedules);
    // The rooms' list looks the type names up here: the types stay open while it is.
    if (m_dm.qryRooms.isOpen())
        HotelPages::SaveRow(m_dm.qryRoomTypes);
    else
        HotelPages::CloseList(m_dm.qryRoomTypes);
}

// ---- Room discounts

namespace HotelPages {

QString DiscountNameMissingMessage() { return Tr(12031, QStringLiteral("Please enter the discount name.")); }

// For a discount named "Winter" this gives text 689 followed by " Winter?".
QString DeleteDiscountQuestion(const QString& name) {
    return Tr(689, QStringLiteral("Are you sure you want to delete")) + QLatin1Char(' ') + name + QLatin1Char('?');
}

} // namespace HotelPages

namespace {
// Writes go to table RoomDisc by its key roomdiscid; the rows are read by RoomDiscountsSql.
std::unique_ptr<Db::DataSet> makeRoomDiscounts(Db::Database& db) {
    auto ds = std::make_unique<Db::DataSet>(db, QStringLiteral("tblRoomDiscounts"));
    ds->setSql(HotelSetup::RoomDiscountsSql());
    ds->setTable(QStringLiteral("RoomDisc"), QStringLiteral("roomdiscid"));
    return ds;
}
} // namespace

// tblRoomDiscounts refers to the data set the page owns, which the base class holds for as long as
// the page lives.
TfrmRoomDiscounts::TfrmRoomDiscounts(Db::Database& db, QWidget* parent)
    : THotelListPage(makeRoomDiscounts(db),
                     PageSpec{QStringLiteral("frmRoomDiscounts"),
                              QStringLiteral("TfrmRoomDiscounts"),
                              QStringLiteral("RoomDiscounts"),
                              0,
                              QStringLiteral("RoomDiscounts"),
                              {QStringLiteral("disc_perc"), QStringLiteral("disc_name"), QStringLiteral("disc_note")}},
                     parent),
      tblRoomDiscounts(Data()) {
    label(tblRoomDiscounts, "disc_perc", 12027, "Discount");
    label(tblRoomDiscounts, "disc_name", 12028, "Discount name");
    label(tblRoomDiscounts, "disc_note", 12029, "Note");
    Db::DataSetHooks h;
    // A name made only of spaces counts as missing; the returned text is the refusal, and an empty
    // text lets the post go on.
    h.beforePost = [](Db::DataSet& ds) {
        return ds.value(QStringLiteral("disc_name")).toString().trimmed().isEmpty()
                   ? HotelPages::DiscountNameMissingMessage()
                   : QString();
    };
    // Only disc_perc is checked, matched case-insensitively, and a null value passes. "12.5"
    // passes, while "150" or text that is not a number is refused.
    h.validate = [](Db::DataSet&, const QString& field, const QVariant& value) {
        if (field.compare(QLatin1String("disc_perc"), Qt::CaseInsensitive) != 0 || value.isNull())
            return QString();
        bool ok = false;
        const double p = value.toDouble(&ok);
        return ok && p >= 0 && p <= 100 ? QString()
                                        : Tr(12032, QStringLiteral("The discount must be a percentage from 0 to 100."));
    };
    // The link is kept in m_hooks, so the rules stay on the data set for as long as the page
    // exists.
    m_hooks.push_back(tblRoomDiscounts.attachHooks(h));
    grdList->SetChangeColumnsVisibility(true);
    edtDiscount =
        AddEdit(QStringLiteral("edtDiscount"), QStringLiteral("disc_perc"), 12027, QStringLiteral("Discount"));
    edtDiscName =
        AddEdit(QStringLiteral("edtDiscName"), QStringLiteral("disc_name"), 12028, QStringLiteral("Discount name"));
    edtDiscName->setMaxLength(255);
    edtDiscNote = AddEdit(QStringLiteral("edtDiscNote"), QStringLiteral("disc_note"), 12029, QStringLiteral("Note"));
    edtDiscNote->setMaxLength(255);
    // Here the first button is captioned "New" rather than "Add".
    AddListCommands(true);
}

TfrmRoomDiscounts::~TfrmRoomDiscounts() = default;

// Asks before deleting, through confirm when it is set and a Yes/No box otherwise. An empty data
// set returns before any question is asked, so unlike DeleteRow this path never drops a lone new
// row.
void TfrmRoomDiscounts::DeleteClick() {
    Db::DataSet& ds = tblRoomDiscounts;
    if (!ds.isOpen() || ds.isEmpty())
        return;
    const QString question = HotelPages::DeleteDiscountQuestion(ds.value(QStringLiteral("disc_name")).toString());
    const bool yes = confirm ? confirm(question)
                             : QMessageBox::question(this, QString(), question, QMessageBox::Yes | QMessageBox::No) ==
                                   QMessageBox::Yes;
    if (yes)
        HotelPages::DeleteRow(ds);
    UpdateCommands();
}

void TfrmRoomDiscounts::showEvent(QShowEvent* e) {
    THotelListPage::showEvent(e);
    showList(tblRoomDiscounts);
    UpdateCommands();
}

void TfrmRoomDiscounts::hideEvent(QHideEvent* e) {
    THotelListPage::hideEvent(e);
    // The page owns its data set, so hiding only posts a pending edit and leaves the set open.
    HotelPages::SaveRow(tblRoomDiscounts);
}

// ---- Room cleaning

TfrmRoomCleaning::TfrmRoomCleaning(Hotel::TfrmDMHotel& dm, QWidget* parent)
    : THotelListPage(dm.qryRooms,
                     PageSpec{QStringLiteral("frmRoomCleaning"),
                              QStringLiteral("TfrmRoomCleaning"),
                              QStringLiteral("Room Cleaning"),
                              12036,
                              QStringLiteral("RoomCleaning"),
                              {QStringLiteral("code"), QStringLiteral("roomtypename"), QStringLiteral("iscleanname")}},
                     parent),
      m_dm(dm) {
    labelRooms(dm.qryRooms);
    // The grid cannot be edited in place; the clean state changes only through the check box.
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    chkIsClean = AddCheck(QStringLiteral("chkIsClean"), QStringLiteral("isclean"), 12026, QStringLiteral("Is Clean"));
    chkIsClean->setMinimumHeight(40);
}

void TfrmRoomCleaning::showEvent(QShowEvent* e) {
    THotelListPage::showEvent(e);
    showList(m_dm.qryRoomTypes);
    // The rooms are closed, with any pending edit posted, and opened again, so clean states
    // changed elsewhere show.
    HotelPages::CloseList(m_dm.qryRooms);
    m_dm.qryRooms.open();
    UpdateCommands();
}

void TfrmRoomCleaning::hideEvent(QHideEvent* e) {
    THotelListPage::hideEvent(e);
    // A ticked box is kept when the page closes, not only when the list moves on.
    HotelPages::CloseList(m_dm.qryRooms);
}

// ---- Registration

namespace HotelPages {

void RegisterPages() {
    // Every page created after the first call uses the same data module, the one DMHotel returns.
    auto dm = []() -> Hotel::TfrmDMHotel& {
        if (!Hotel::DMHotel()) {
            // Made at start-up; a page asked for before that gets one that lives for the run.
            static Hotel::TfrmDMHotel* late = new Hotel::TfrmDMHotel(frmDM().co(), &frmDM());
            (void)late;
        }
        return *Hotel::DMHotel();
    };
    PageRegistry::RegisterPage(QStringLiteral("Rooms"), [dm] { return new TfrmRooms(dm()); });
    PageRegistry::RegisterPage(QStringLiteral("RoomTypes"), [dm] { return new TfrmRoomTypes(dm()); });
    // The discounts page works on the main connection and does not need the hotel data module.
    PageRegistry::RegisterPage(QStringLiteral("RoomDiscounts"), [] { return new TfrmRoomDiscounts(frmDM().co()); });
    PageRegistry::RegisterPage(QStringLiteral("RoomCleaning"), [dm] { return new TfrmRoomCleaning(dm()); });
    // The calendar document with its links to the reservations and stays of the nights.
    RoomCalendarPage::Register(
        [](const QDate& first) { return Services::RoomCalendarPage(frmDM().co(), first, true); });
    PageRegistry::RegisterCommand(QStringLiteral("CalcRoomCharges"), [](int) {
        // The progress window is hidden before any error is shown, and the command returns whether
        // the posting succeeded.
        Prog::ShowProgress(Tr(1509, QStringLiteral("Calculating daily room charges. Please wait...")));
        const HotelDBLogic::PostResult r = HotelDBLogic::PostDailyRoomCharges(frmDM().co());
        Prog::HideProgress();
        if (!r.ok)
            Services::Prompt().error(QString(), Tr(12033, QStringLiteral("The room charges could not be posted:")) +
                                                    QLatin1Char('\n') + r.error);
        return r.ok;
    });
}

} // namespace HotelPages
