#pragma once
// The stay page's logic: one stay (its guest, dates, notes, status), its rooms, its balance due and
// account lines, and every command of its life. Each command that writes several rows is one
// transaction that takes the stay row first (as a posting of room charges does): removing rooms or
// charges takes the charges' account moves off the payers' stored balances in the same transaction,
// so a failure changes nothing.

#include "core/db/DataSet.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <map>
#include <vector>

namespace Stay {

// What the worker may do on the page (rights 32-36).
struct StayRights {
    bool checkOut = false; // 32
    bool roomDiscount = false; // 33
    bool priceType = false; // 34
    bool makeDeposit = false; // 35
    bool disableEditing = false; // 36
    static StayRights FromLogOn();
};

// The hotel preferences the page follows.
struct StayPrefs {
    bool allowCheckoutWithDueBalance = false;
    bool allowChargingToRoom = false;
    bool useLockSystem = false;
    bool setRoomDirtyAfterCheckOut = false;
    QTime checkOutTime{12, 0};
    static StayPrefs FromProgram();
};

// Which controls show (and take input) for a stay in a state.
struct StayControls {
    bool editable = false; // checked in and editing not disabled: guest and dates, notes, the grid
    bool add = false, save = false, del = false, changeRoom = false; // the rooms' buttons
    bool saveStay = false, cancelStay = false, recalcCharges = false, editCharges = false;
    bool setPayer = false; // and the grid's Payer column
    bool roomDiscount = false; // with Clear
    bool makeDeposit = false;
    bool checkOut = false;
    bool priceType = false;
    bool manualPrice = false;
    bool reservation = false; // the reservation panel with its "..." button
    bool cards = false; // the three key-card buttons
    bool operator==(const StayControls&) const = default;
};

StayControls ControlsFor(int status, const StayRights& rights, const StayPrefs& prefs, bool hasReservation,
                         bool manualPriceType);

// Makes and stores a new stay: checked in, from today to tomorrow, no guest. Returns its id.
int CreateStay(Db::Database& db, const QDate& today);

// The stay row as the page edits it.
struct StayHeader {
    int stayId = 0;
    int clientId = 0; // the guest, 0 none
    QString guestName;
    QDateTime cidate, codate;
    int status = 0;
    QString notes;
    int stayresId = 0; // the reservation it came from, 0 none
};

enum class CheckOutStep { Done, NeedsGuest, Refused, Declined, Failed };

class TStayLogic {
public:
    explicit TStayLogic(Db::Database& db);
    ~TStayLogic();

    Db::Database& DB() const { return m_db; }

    // Reads the stay (0: none is open), its rooms, balance and account lines. False when the stay
    // does not exist.
    bool Open(int stayId);
    int StayId() const { return m_header.stayId; }
    const StayHeader& Header() const { return m_header; }
    StayHeader& EditHeader() { return m_header; }
    bool HasGuest() const { return m_header.clientId != 0; }
    bool HasRooms();
    // The current stay room's id, 0 when there is none.
    int CurrentStayRoomId() const;
    double BalanceDue() const { return m_balance; }
    void ReloadBalance();
    void ReloadRooms();

    // ---- Commands. Each shows its own message (prompt service) and returns false when it changed
    // nothing.
    // The information "Choose a guest for the stay" when there is none; true when there is one.
    bool CheckGuest();
    // Appends the room with the dates (pending room edits posted first).
    bool AddRoom(int roomId, const QDateTime& from, const QDateTime& to);
    // Posts pending edits of the rooms (Save).
    bool SaveRooms();
    // Posts the rooms, then the stay (dates, notes), copying the check-out date into every room's end.
    bool SaveStay();
    // Removes the current stay room with every room charge of the stay and their account moves.
    bool DeleteRoom();
    // The current stay room gives way to the chosen room over the same dates (defaults otherwise).
    bool ChangeRoom(int newRoomId);
    // Deletes every charge of the stay with its moves and posts them again, in one transaction.
    bool RecalcCharges();
    // Posts the charges, tests the balance (refused or asked by the preference), checks out.
    CheckOutStep CheckOut(const StayPrefs& prefs);
    // Canceled from today; posted charges stay.
    bool CancelStay(const QDate& today);
    // Posts the stay's missing charges; the balance is read again.
    bool PostCharges();
    // The guest chosen on the Clients page (written at once; the other edits of the page are kept).
    bool SetGuest(int clientId);
    // The payer of a stay room chosen on the Clients page.
    bool SetPayer(int stayRoomId, int clientId);
    // The client a deposit is taken from: the guest, or the current room's payer when the preference
    // allows charging to rooms and the user says so.
    int DepositPayer(const StayPrefs& prefs);
    // Takes a deposit from DepositPayer for this stay (it lowers the balance due); the balance is read
    // again.
    bool MakeDeposit(const StayPrefs& prefs);
    // Posts the charges, then the folio in a chosen folio template, else the built-in printable one.
    void PrintFolio();
    // The current stay room's door-lock number (its room's lockno).
    QString CurrentLockNumber();
    // The Room Discount look-up's list: roomdiscid, disc_name.
    static QString RoomDiscountListSql();
    // Clear: the current room's discount becomes empty.
    void ClearDiscount();

    Db::DataSet qryStayRooms; // the rooms grid
    Db::DataSet qryClientAccount; // the folio's account lines
    Db::DataSet qryRoomDiscounts; // the Room Discount look-up
    Db::DataSet qryRoomLookup; // roomid -> code

private:
    bool removeCharges(bool withRoom, int stayRoomId);
    void readHeader();

    Db::Database& m_db;
    StayHeader m_header;
    double m_balance = 0;
    std::map<int, QString> m_payerNames;
    std::vector<Db::HookLink> m_rules;
};

} // namespace Stay
