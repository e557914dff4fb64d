#pragma once
// The reservation page: one reservation's guest, dates, purchase order and booked rooms, with its
// printout and Check In. Made on first use and kept; ShowReservation sets the reservation it shows
// (0 stores a new one first). Only an active reservation can be changed.

#include "hotel/reservations/StayRes.h"

#include <QWidget>

class QLabel;
class TVelmorButton;
class TVelmorDBGrid;
class TDBDateTimePicker;
namespace DbControls {
class TDBEdit;
class TDBMemo;
} // namespace DbControls

class TfrmStayRes : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmStayRes")
public:
    explicit TfrmStayRes(Db::Database& db, QWidget* parent = nullptr);
    ~TfrmStayRes() override;

    // Opens the reservation (0: stores a new active one and puts it into edit mode); false when it
    // cannot be opened (shown).
    bool SetReservation(int reservationId);
    StayRes::TStayResData& Data() { return m_data; }
    // Shows and enables the controls for the reservation's state and the worker's rights.
    void UpdateControls();

    // The commands, as their buttons run them.
    bool SaveReservationClick();
    void SaveRoomsClick();
    void AddClick();
    void DeleteClick();
    void GuestClick();
    void PrintClick();
    void CheckInClick();
    void StayClick();

    DbControls::TDBEdit* edtCode;
    DbControls::TDBEdit* edtGuest;
    TVelmorButton* btnGuest;
    TDBDateTimePicker* dtpFromDate;
    TDBDateTimePicker* dtpToDate;
    DbControls::TDBEdit* edtStatus;
    DbControls::TDBEdit* edtTotalNights;
    DbControls::TDBMemo* mmoNotes;
    DbControls::TDBEdit* edtPONo;
    TDBDateTimePicker* dtpPODate;
    QLabel* lblStayCode;
    QLabel* lblStayCodeValue;
    TVelmorButton* btnStay;
    TVelmorDBGrid* grdRooms;
    TVelmorButton* btnAdd;
    TVelmorButton* btnDelete;
    TVelmorButton* btnSave;
    TVelmorButton* btnReservations;
    TVelmorButton* btnNewReservation;
    TVelmorButton* btnCheckIn;
    TVelmorButton* btnSaveReservation;
    TVelmorButton* btnPrint;
    TVelmorButton* btnMakeDeposit;
    TVelmorButton* btnCancelReservation;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    StayRes::TStayResData m_data;
    int m_reservationId = 0;
};

namespace StayResPages {

// Registers the list page "StayResList" and the reservation page, installs the reservation opener
// and the Clients page's choose handler of mode 2 (the guest of a reservation).
void RegisterPages();

} // namespace StayResPages
