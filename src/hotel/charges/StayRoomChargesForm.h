#pragma once
// "Room Charges": a stay's posted room charges by posting time (Room, Charge Date, From Date, To Date,
// total), from which a wrong charge is removed. Delete removes the current charge at once, with its
// account move and the payer's balance, whichever button then closes the dialog. The grid layout is
// kept in section "StayRoomCharges".

#include "hotel/charges/StayRoomCharges.h"

#include <QDialog>

#include <functional>

class TVelmorButton;
class TVelmorDBGrid;

class TfrmStayRoomCharges : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmStayRoomCharges")
public:
    TfrmStayRoomCharges(Db::Database& db, int stayId, QWidget* parent = nullptr);
    ~TfrmStayRoomCharges() override;

    StayRoomCharges::TStayRoomChargesLogic& Logic() { return m_logic; }

    TVelmorDBGrid* grdCharges;
    TVelmorButton* btnDelete;
    TVelmorButton* btnOK;
    TVelmorButton* btnCancel;

private:
    void UpdateButtons();
    StayRoomCharges::TStayRoomChargesLogic m_logic;
};

namespace StayRoomCharges {

// Shows the stay's room charges; true when closed with OK. Deletions stay whichever way it closes.
bool ShowRoomCharges(int stayId);

// The dialog as ShowRoomCharges runs it (exec); replaced by tests, which answer for the user.
using Runner = std::function<int(TfrmStayRoomCharges& dialog)>;
Runner SetRunner(Runner runner);

} // namespace StayRoomCharges
