#pragma once
// The hotel set-up pages: Rooms, Room Types (with the seasonal price schedules), Room Discounts and
// Room Cleaning, each a page of the main window made on first use and kept; and the "Calculate Daily
// Room Charges" command.

#include "hotel/setup/HotelListPageForm.h"

#include <array>
#include <memory>

class QTabWidget;
class QGroupBox;
class TDBDateTimePicker;

namespace Hotel {
class TfrmDMHotel;
}

class TfrmRooms : public HotelPages::THotelListPage {
    Q_OBJECT
public:
    explicit TfrmRooms(Hotel::TfrmDMHotel& dm, QWidget* parent = nullptr);

    DbControls::TDBEdit* edtCode = nullptr;
    DbControls::TDBLookupComboBox* cmbRoomType = nullptr;
    DbControls::TDBEdit* edtLockNo = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    Hotel::TfrmDMHotel& m_dm;
};

class TfrmRoomTypes : public HotelPages::THotelListPage {
    Q_OBJECT
public:
    explicit TfrmRoomTypes(Hotel::TfrmDMHotel& dm, QWidget* parent = nullptr);

    QTabWidget* pgcMain = nullptr;
    QWidget* tabGeneral = nullptr;
    QWidget* tabPriceSchedule = nullptr;
    DbControls::TDBEdit* edtName = nullptr;
    DbControls::TDBEdit* edtAdultPersons = nullptr;
    DbControls::TDBEdit* edtPriceDay = nullptr;
    DbControls::TDBEdit* edtPriceWE = nullptr; // kept on the page, hidden
    TDBDropDownList* cmbChargePeriod = nullptr;
    QGroupBox* grpTaxes = nullptr;
    std::array<DbControls::TDBCheckBox*, 6> chkApplyTax{};
    TVelmorDBGrid* grdSchedules = nullptr;
    DbControls::TDBEdit* edtSchedPrice = nullptr;
    TDBDateTimePicker* dtpSchedFrom = nullptr;
    TDBDateTimePicker* dtpSchedTo = nullptr;
    std::array<DbControls::TDBCheckBox*, 7> chkWeekday{}; // Sunday first
    TVelmorButton* btnSchedAdd = nullptr;
    TVelmorButton* btnSchedSave = nullptr;
    TVelmorButton* btnSchedDelete = nullptr;

    // The tax boxes follow the property settings: shown for the taxes switched on, with their names.
    void ShowTaxBoxes();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    Hotel::TfrmDMHotel& m_dm;
};

class TfrmRoomDiscounts : public HotelPages::THotelListPage {
    Q_OBJECT
public:
    explicit TfrmRoomDiscounts(Db::Database& db, QWidget* parent = nullptr);
    ~TfrmRoomDiscounts() override;

    Db::DataSet& tblRoomDiscounts;
    DbControls::TDBEdit* edtDiscount = nullptr;
    DbControls::TDBEdit* edtDiscName = nullptr;
    DbControls::TDBEdit* edtDiscNote = nullptr;

    // The question before a delete; replaced by tests. The default asks Yes/No.
    std::function<bool(const QString& question)> confirm;

protected:
    void DeleteClick() override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    std::vector<Db::HookLink> m_hooks;
};

class TfrmRoomCleaning : public HotelPages::THotelListPage {
    Q_OBJECT
public:
    explicit TfrmRoomCleaning(Hotel::TfrmDMHotel& dm, QWidget* parent = nullptr);

    DbControls::TDBCheckBox* chkIsClean = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    Hotel::TfrmDMHotel& m_dm;
};

namespace HotelPages {

// Registers the five pages ("Rooms", "RoomTypes", "RoomDiscounts", "RoomCleaning", "RoomCalendar") and
// the command "CalcRoomCharges" of the main window.
void RegisterPages();

// The refusal of a room discount without a name.
QString DiscountNameMissingMessage();
// The question before a room discount is deleted.
QString DeleteDiscountQuestion(const QString& name);

} // namespace HotelPages
