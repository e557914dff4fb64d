#pragma once
// The front desk's page of one stay: the guest, dates, notes and balance due, the rooms grid (layout
// kept in section "Stay") with the room's discount and price type, and the commands of the stay's
// life along the bottom. Made on first use by Stay::ShowStay and kept; the logic is TStayLogic.

#include "hotel/stay/StayLogic.h"

#include <QWidget>

#include <vector>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TDBDropDownList;
class TVelmorButton;
class TVelmorDBGrid;
namespace DbControls {
class TDBEdit;
class TDBLookupComboBox;
} // namespace DbControls

class TfrmStay : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmStay")
public:
    explicit TfrmStay(Db::Database& db, QWidget* parent = nullptr);
    ~TfrmStay() override;

    Stay::TStayLogic& Logic() { return m_logic; }
    // Shows the stay (0 makes and stores a new one). Pending room edits are posted first; when that is
    // refused the page stays on its stay.
    bool SetStay(int stayId);
    // The Clients page's choices (modes 3 and 4).
    void GuestChosen(int stayId, int clientId);
    void PayerChosen(int stayId, int clientId);
    // Sets every control by the stay's state, the rights and the preferences.
    void SetControls();

    QLineEdit* edtGuest;
    TVelmorButton* btnGuest;
    QLineEdit* edtStayCode;
    QLineEdit* edtStatus;
    QDateTimeEdit* cidate;
    QDateTimeEdit* codate;
    QPlainTextEdit* mmoNotes;
    QLineEdit* edtBalanceDue;
    QWidget* pnlReservation;
    QLineEdit* edtReservation;
    TVelmorButton* btnReservation;
    TVelmorDBGrid* grdStayRooms;
    QWidget* pnlRoomDiscount;
    DbControls::TDBLookupComboBox* cmbRoomDiscount;
    TVelmorButton* btnClearDiscount;
    QWidget* pnlPriceType;
    TDBDropDownList* cmbPriceType;
    QWidget* pnlPrice;
    DbControls::TDBEdit* edtPrice;
    TVelmorButton* btnAdd;
    TVelmorButton* btnDelete;
    TVelmorButton* btnSave;
    TVelmorButton* btnChangeRoom;
    TVelmorButton* btnSetPayer;
    TVelmorButton* btnStays;
    TVelmorButton* btnNewStay;
    TVelmorButton* btnSaveStay;
    TVelmorButton* btnMakeDeposit;
    TVelmorButton* btnPrintFolio;
    TVelmorButton* btnCheckOut;
    TVelmorButton* btnCancelStay;
    TVelmorButton* btnRecalcCharges;
    TVelmorButton* btnEditCharges;
    TVelmorButton* btnIssueGuestCard;
    TVelmorButton* btnEraseGuestCard;
    TVelmorButton* btnReadGuestCard;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void ShowHeader();
    void ShowBalance();
    void TakeHeaderEdits();
    void AddClick();
    void ChangeRoomClick();
    void IssueCardClick();

    Stay::TStayLogic m_logic;
    int m_payerRoom = 0; // the stay room Set Payer was pressed for
    bool m_loading = false;
};

namespace Stay {

// Makes the page on first use (page id "Stay"), sets its stay and shows it.
void ShowStay(int stayId);
// Installs the opener of Services::ShowStay, the Clients page's modes 3 and 4 and the page "Stays".
void RegisterStayPages();

} // namespace Stay
