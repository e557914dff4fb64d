/*
 * Keeps one stay in memory and writes it through commands that each stand alone. Open reads the
 * stay row into m_header and opens the look-ups, the rooms dataset and the account lines. Most
 * commands first post pending grid edits through SaveRooms, because ReloadRooms closes the rooms
 * dataset and would otherwise drop them. The multi-row work then runs in one Db::TryInTransaction,
 * reports any error text through showError, and re-reads the rooms and the balance. Typed dates
 * and notes live only in m_header until SaveStay, CheckOut or CancelStay writes them.
 */
#include "hotel/stay/StayLogic.h"

#include "hotel/charges/RoomCharges.h"
#include "hotel/data/HotelLogic.h"

#include "core/accounts/ClientAccounts.h"
#include "core/accounts/FolioLines.h"
#include "core/config/ConfigFile.h"
#include "core/data/FieldRules.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/FolioDocuments.h"
#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/state/LogOnState.h"
#include "core/state/ReportMail.h"
#include "core/state/Settings.h"
#include "core/templates/ChooseTemplate.h"
#include "core/text/Tr.h"

#include <QSqlQuery>

namespace Stay {

namespace {

// The stay first, as a posting of charges takes it: two workstations working on one stay wait for each
// other instead of interleaving charges, moves and balances.
void lockStay(Db::Database& db, int stayId) {
    // The no-op update changes no value but holds the stay row's write lock until the enclosing
    // transaction ends, so it has to be the first statement in each transaction that uses it.
    Db::Sql::exec(db, QStringLiteral("update Stay set status=status where stayid=?"), {stayId});
}

// Every room charge of the stay with its account moves (payers' balances corrected).
void deleteStayCharges(Db::Database& db, int stayId) {
    // Opens no transaction of its own: callers run it inside Db::TryInTransaction, so the account
    // moves and the charge rows are removed together or not at all.
    DBLogic::DeleteRoomChargeMoves(db, stayId);
    Db::Sql::exec(db, QStringLiteral("delete from RoomCharge where stayid=?"), {stayId});
}

QString title() { return Tr(13601, QStringLiteral("Stay")); }

QString failedLead() { return Tr(13602, QStringLiteral("The stay was not changed:")); }

// An empty string means nothing to report, so callers pass the error from TryInTransaction
// unconditionally after every attempt.
void showError(const QString& error) {
    if (!error.isEmpty())
        Services::Prompt().error(title(), failedLead() + QLatin1Char('\n') + error);
}

// Used both as the rooms and account datasets' parameter name and as the StayRoom column written
// for new rows.
const QString kStay = QStringLiteral("stayid");

} // namespace

// The brace list fills StayRights in field order, so rights 32 to 36 land on checkOut,
// roomDiscount, priceType, makeDeposit and disableEditing; reordering the struct's fields would
// silently swap rights.
StayRights StayRights::FromLogOn() {
    const auto& r = POSUtils::LogOn().WorkerRights;
    return {r[32], r[33], r[34], r[35], r[36]};
}

// A snapshot: preference changes made later are seen only when this is called again.
StayPrefs StayPrefs::FromProgram() {
    const auto p = Preferences::Prefs();
    StayPrefs s;
    s.allowCheckoutWithDueBalance = p->AllowCheckoutWithDueBalance;
    s.allowChargingToRoom = p->AllowChargingToRoom;
    s.useLockSystem = p->UseLockSystem;
    s.setRoomDirtyAfterCheckOut = p->SetRoomDirtyAfterCheckOut;
    s.checkOutTime = p->CheckOutTime;
    return s;
}

// Only a checked-in stay with editing not disabled is editable. For example, a checked-in stay
// with rights.checkOut false gets every editing control but no Check Out, and any other status
// turns all of them off. setPayer, reservation and cards follow only the preferences and the
// reservation, whatever the status. manualPrice also needs priceType, so it needs the right as
// well.
StayControls ControlsFor(int status, const StayRights& rights, const StayPrefs& prefs, bool hasReservation,
                         bool manualPriceType) {
    StayControls c;
    c.editable = status == HotelLogic::StayStatus::CheckedIn && !rights.disableEditing;
    c.add = c.save = c.del = c.changeRoom = c.editable;
    c.saveStay = c.cancelStay = c.recalcCharges = c.editCharges = c.editable;
    c.setPayer = prefs.allowChargingToRoom;
    c.roomDiscount = c.editable && rights.roomDiscount;
    c.makeDeposit = c.editable && rights.makeDeposit;
    c.checkOut = c.editable && rights.checkOut;
    c.priceType = c.editable && rights.priceType;
    c.manualPrice = c.priceType && manualPriceType;
    c.reservation = hasReservation;
    c.cards = prefs.useLockSystem;
    return c;
}

// The stay runs from today at 00:00 to the next day at 00:00, with sdate taken from the database
// clock. The returned key is read from the column named STAYID.
int CreateStay(Db::Database& db, const QDate& today) {
    const QDateTime from(today, QTime(0, 0));
    return Db::Sql::insertReturning(db,
                                    QStringLiteral("insert into Stay (sdate, cidate, codate, status) "
                                                   "values (CURRENT_TIMESTAMP, ?, ?, ?) returning stayid"),
                                    {from, from.addDays(1), HotelLogic::StayStatus::CheckedIn},
                                    QStringLiteral("STAYID"))
        .toInt();
}

TStayLogic::TStayLogic(Db::Database& db)
    : qryStayRooms(db, QStringLiteral("qryStayRooms")), qryClientAccount(db, QStringLiteral("qryClientAccount")),
      qryRoomDiscounts(db, QStringLiteral("qryRoomDiscountsLookup")),
      qryRoomLookup(db, QStringLiteral("qryRoomLookup")), m_db(db) {
    // One money format, from the settings, serves the rooms' price and the account lines' amount
    // and tax1 to tax6.
    const QString money = POSUtils::Settings().PriceDisplayFormat;
    qryRoomLookup.setSql(QStringLiteral("select roomid, code from Room order by roomid"));
    qryRoomDiscounts.setSql(QStringLiteral("select * from roomdisc order by roomdiscid"));

    qryStayRooms.setSql(QStringLiteral("select * from StayRoom where stayid=:stayid order by stayroomid"));
    // Naming the table and its key lets grid edits post back to StayRoom row by row.
    qryStayRooms.setTable(QStringLiteral("StayRoom"), QStringLiteral("stayroomid"));
    qryStayRooms.addCalculatedField(QStringLiteral("nights"), QMetaType::fromType<int>());
    qryStayRooms.addCalculatedField(QStringLiteral("payerfullname"), QMetaType::fromType<QString>(), 255);
    // roomcode shows Room.code for the row's roomid out of qryRoomLookup, which is why Open
    // reopens that look-up each time, so rooms added since appear.
    qryStayRooms.addLookupField(QStringLiteral("roomcode"), QStringLiteral("roomid"), &qryRoomLookup,
                                QStringLiteral("roomid"), QStringLiteral("code"));
    qryStayRooms.setDisplayFormat(QStringLiteral("price"), money);
    {
        Db::DataSetHooks h;
        // A row inserted in the grid starts with one adult, no children and the open stay's id, so
        // it always belongs to the stay being shown.
        h.newRecord = [this](Db::DataSet& ds) {
            ds.setValue(QStringLiteral("personsadults"), 1);
            ds.setValue(QStringLiteral("personschilds"), 0);
            ds.setValue(kStay, m_header.stayId);
        };
        // nights stays null when either date is missing. payerfullname comes from m_payerNames,
        // which ReloadRooms fills before opening. A null payerid reads as 0 and finds no name,
        // leaving the column empty.
        h.calcFields = [this](Db::RowRef row) {
            const QVariant from = row.value(QStringLiteral("fromdate"));
            const QVariant to = row.value(QStringLiteral("todate"));
            row.setValue(QStringLiteral("nights"),
                         from.isNull() || to.isNull()
                             ? QVariant()
                             : QVariant(HotelDBLogic::NightsBetween(from.toDateTime(), to.toDateTime())));
            const auto payer = m_payerNames.find(row.value(QStringLiteral("payerid")).toInt());
            row.setValue(QStringLiteral("payerfullname"), payer == m_payerNames.end() ? QString() : payer->second);
        };
        // The hook links are kept in m_rules, so they live as long as the logic object.
        m_rules.push_back(qryStayRooms.attachHooks(h, Db::HookLayer::Rule));
    }
    m_rules.push_back(Folio::SetUpAccountLines(qryClientAccount));
    qryClientAccount.setDisplayFormat(QStringLiteral("amount"), money);
    for (int n = 1; n <= 6; ++n)
        qryClientAccount.setDisplayFormat(QStringLiteral("tax%1").arg(n), money);
}

TStayLogic::~TStayLogic() = default;

// Keeps m_header.stayId and fills the rest. When no row is found the whole header is reset, stayId
// included, so Open then returns false. The left join still reads a stay without a guest: clientid
// null gives 0 and the name is built from empty strings.
void TStayLogic::readHeader() {
    QSqlQuery q = Db::Sql::select(m_db,
                                  QStringLiteral("select Stay.clientid, Stay.cidate, Stay.codate, Stay.status, "
                                                 "Stay.notes, Stay.stayresid, Client.company, Client.fname, "
                                                 "Client.lname from Stay left join Client "
                                                 "on Client.clientid=Stay.clientid where Stay.stayid=?"),
                                  {m_header.stayId});
    if (!q.next()) {
        m_header = StayHeader{};
        return;
    }
    m_header.clientId = Db::FieldValue(q, 0).toInt();
    m_header.cidate = Db::FieldValue(q, 1).toDateTime();
    m_header.codate = Db::FieldValue(q, 2).toDateTime();
    m_header.status = Db::FieldValue(q, 3).toInt();
    m_header.notes = Db::FieldValue(q, 4).toString();
    m_header.stayresId = Db::FieldValue(q, 5).toInt();
    m_header.guestName = DM::ClientDisplayName(Db::FieldValue(q, 6).toString(), Db::FieldValue(q, 7).toString(),
                                               Db::FieldValue(q, 8).toString());
}

// The discounts look-up is opened once and reused, while the room look-up is reopened. Rooms and
// then the balance are read for the new id. With 0, or with an unknown id, the rooms and account
// queries run with stayid 0.
bool TStayLogic::Open(int stayId) {
    m_header = StayHeader{};
    m_header.stayId = stayId;
    if (stayId != 0)
        readHeader();
    if (!qryRoomDiscounts.isOpen())
        qryRoomDiscounts.open();
    qryRoomLookup.close();
    qryRoomLookup.open();
    ReloadRooms();
    ReloadBalance();
    return m_header.stayId != 0;
}

// The payer names must be read before the dataset reopens, because opening computes the calculated
// fields from that map. The current stay room is remembered before closing and located again
// afterwards, so a reload keeps the grid's position.
void TStayLogic::ReloadRooms() {
    m_payerNames.clear();
    {
        QSqlQuery q = Db::Sql::select(m_db,
                                      QStringLiteral("select Client.clientid, Client.company, Client.fname, "
                                                     "Client.lname from Client where Client.clientid in "
                                                     "(select payerid from StayRoom where stayid=?)"),
                                      {m_header.stayId});
        while (q.next())
            m_payerNames[Db::FieldValue(q, 0).toInt()] = DM::ClientDisplayName(
                Db::FieldValue(q, 1).toString(), Db::FieldValue(q, 2).toString(), Db::FieldValue(q, 3).toString());
    }
    const int current = CurrentStayRoomId();
    qryStayRooms.close();
    qryStayRooms.setParam(kStay, m_header.stayId);
    qryStayRooms.open();
    if (current != 0)
        qryStayRooms.locateKey(current);
}

// The balance due is the sum of all ClientAccount amounts of the stay, 0 when there are none. It
// is read separately from the account-lines dataset, which is reopened for the folio view.
void TStayLogic::ReloadBalance() {
    m_balance = Db::DecimalValue(Db::Sql::value(
        m_db, QStringLiteral("select coalesce(sum(amount), 0) from ClientAccount where stayid=?"), {m_header.stayId}));
    qryClientAccount.close();
    qryClientAccount.setParam(kStay, m_header.stayId);
    qryClientAccount.open();
}

bool TStayLogic::HasRooms() { return qryStayRooms.isOpen() && !qryStayRooms.isEmpty(); }

// A dataset that is open but has no current row reports a row index below 0, which also yields 0.
int TStayLogic::CurrentStayRoomId() const {
    return qryStayRooms.isOpen() && qryStayRooms.currentRow() >= 0
               ? qryStayRooms.value(QStringLiteral("stayroomid")).toInt()
               : 0;
}

bool TStayLogic::CheckGuest() {
    if (HasGuest())
        return true;
    Services::Prompt().information(QString(), Tr(13600, QStringLiteral("Choose a guest for the stay")));
    return false;
}

// True when nothing was pending. On refusal the dataset's message is shown once and the dataset is
// told it was shown.
bool TStayLogic::SaveRooms() {
    const bool ok = qryStayRooms.postIfEditing();
    if (!ok) {
        showError(qryStayRooms.errorToShow());
        qryStayRooms.refusalShown();
    }
    return ok;
}

// The new row gets the same defaults as a grid insert (one adult, no children) plus the default
// price type. Rooms are re-read in either outcome, but the cursor moves to the new row only when
// the insert committed.
bool TStayLogic::AddRoom(int roomId, const QDateTime& from, const QDateTime& to) {
    if (!SaveRooms())
        return false;
    int added = 0;
    QString error;
    const bool ok = Db::TryInTransaction(
        m_db,
        [&] {
            added = Db::Sql::insertReturning(m_db,
                                             QStringLiteral("insert into StayRoom (stayid, roomid, fromdate, todate, "
                                                            "personsadults, personschilds, pricetype) "
                                                            "values (?, ?, ?, ?, 1, 0, ?) returning stayroomid"),
                                             {m_header.stayId, roomId, from, to, HotelDBLogic::RoomPriceType::Default},
                                             QStringLiteral("STAYROOMID"))
                        .toInt();
        },
        &error);
    showError(error);
    ReloadRooms();
    if (ok)
        qryStayRooms.locateKey(added);
    return ok;
}

// Writes the header as typed. For example, a check-out date moved one day later becomes the end of
// every room of the stay, including rooms that ended earlier. The balance is not re-read because
// no charge changes.
bool TStayLogic::SaveStay() {
    if (!SaveRooms())
        return false;
    QString error;
    const bool ok = Db::TryInTransaction(
        m_db,
        [&] {
            lockStay(m_db, m_header.stayId);
            Db::Sql::exec(m_db, QStringLiteral("update Stay set cidate=?, codate=?, notes=? where stayid=?"),
                          {m_header.cidate, m_header.codate, m_header.notes, m_header.stayId});
            // The check-out date is every room's end.
            Db::Sql::exec(m_db, QStringLiteral("update StayRoom set todate=? where stayid=?"),
                          {m_header.codate, m_header.stayId});
        },
        &error);
    showError(error);
    ReloadRooms();
    return ok;
}

// The stayid condition keeps the delete to this stay's rooms. The charges of the whole stay go,
// not only those of the one room.
bool TStayLogic::removeCharges(bool withRoom, int stayRoomId) {
    QString error;
    const bool ok = Db::TryInTransaction(
        m_db,
        [&] {
            lockStay(m_db, m_header.stayId);
            deleteStayCharges(m_db, m_header.stayId);
            if (withRoom)
                Db::Sql::exec(m_db, QStringLiteral("delete from StayRoom where stayroomid=? and stayid=?"),
                              {stayRoomId, m_header.stayId});
        },
        &error);
    showError(error);
    return ok;
}

// Pending edits of the current row are dropped, not posted, before it is deleted. The balance is
// re-read because the removed charges took their account moves with them.
bool TStayLogic::DeleteRoom() {
    const int stayRoomId = CurrentStayRoomId();
    if (stayRoomId == 0)
        return false;
    qryStayRooms.cancel();
    const bool ok = removeCharges(true, stayRoomId);
    ReloadRooms();
    ReloadBalance();
    return ok;
}

// Example: stay room 7 on room 12 from one date to another is deleted and replaced by a new row on
// newRoomId over the same dates, and the new row becomes current. All charges of the stay are
// removed and not posted again here, so the balance falls until charges are next posted.
bool TStayLogic::ChangeRoom(int newRoomId) {
    const int stayRoomId = CurrentStayRoomId();
    if (stayRoomId == 0)
        return false;
    qryStayRooms.cancel();
    int added = 0;
    QString error;
    const bool ok = Db::TryInTransaction(
        m_db,
        [&] {
            lockStay(m_db, m_header.stayId);
            QSqlQuery q = Db::Sql::select(
                m_db, QStringLiteral("select fromdate, todate from StayRoom where stayroomid=? and stayid=?"),
                {stayRoomId, m_header.stayId});
            if (!q.next())
                return false; // gone meanwhile: the list is read again
            const QVariant from = Db::FieldValue(q, 0);
            const QVariant to = Db::FieldValue(q, 1);
            deleteStayCharges(m_db, m_header.stayId);
            Db::Sql::exec(m_db, QStringLiteral("delete from StayRoom where stayroomid=?"), {stayRoomId});
            // Only the dates go over: persons, payer, discount and price start again from the defaults.
            added =
                Db::Sql::insertReturning(m_db,
                                         QStringLiteral("insert into StayRoom (stayid, roomid, fromdate, todate, "
                                                        "personsadults, personschilds, pricetype) "
                                                        "values (?, ?, ?, ?, 1, 0, ?) returning stayroomid"),
                                         {m_header.stayId, newRoomId, from, to, HotelDBLogic::RoomPriceType::Default},
                                         QStringLiteral("STAYROOMID"))
                    .toInt();
            return true;
        },
        &error);
    showError(error);
    ReloadRooms();
    ReloadBalance();
    if (ok)
        qryStayRooms.locateKey(added);
    return ok;
}

// A failed posting is thrown as SqlError so the transaction rolls back the deletion too: the old
// charges and balances come back, and the posting's message becomes the shown error.
bool TStayLogic::RecalcCharges() {
    if (!SaveRooms())
        return false;
    QString error;
    const bool ok = Db::TryInTransaction(
        m_db,
        [&] {
            lockStay(m_db, m_header.stayId);
            deleteStayCharges(m_db, m_header.stayId);
            const HotelDBLogic::PostResult r = HotelDBLogic::PostRoomCharges(m_db, m_header.stayId);
            if (!r.ok)
                throw Db::SqlError(r.error);
        },
        &error);
    showError(error);
    ReloadBalance();
    return ok;
}

// Runs outside TryInTransaction and reports failures with its own lead text. The balance is
// re-read even after a failure.
bool TStayLogic::PostCharges() {
    if (!SaveRooms())
        return false;
    const HotelDBLogic::PostResult r = HotelDBLogic::PostRoomCharges(m_db, m_header.stayId);
    if (!r.ok)
        Services::Prompt().error(title(), Tr(12033, QStringLiteral("The room charges could not be posted:")) +
                                              QLatin1Char('\n') + r.error);
    ReloadBalance();
    return r.ok;
}

// The order matters: a guest is required, then the missing charges are posted, so the due amount
// includes them. A zero or negative (credit) balance checks out without asking.
CheckOutStep TStayLogic::CheckOut(const StayPrefs& prefs) {
    if (!CheckGuest())
        return CheckOutStep::NeedsGuest;
    if (!PostCharges())
        return CheckOutStep::Failed;
    // Compared as money: a residue below the money precision is no balance due.
    const double due = POSUtils::RoundMoney(m_balance);
    if (due > 0) {
        if (!prefs.allowCheckoutWithDueBalance) {
            Services::Prompt().error(
                QString(),
                Tr(13603, QStringLiteral("Cannot Check Out with due balance.\r\nDo Deposit and then press again "
                                         "Check Out button.")));
            return CheckOutStep::Refused;
        }
        if (!Services::AskYesNo(
                Tr(871, QStringLiteral("Confirmation")),
                Tr(13604, QStringLiteral("There is due balance %1\r\nDo you wish to check out with due balance?"))
                    .arg(POSUtils::FormatMoney(due))))
            return CheckOutStep::Declined;
    }
    bool changedElsewhere = false;
    QString error;
    const bool ok = Db::TryInTransaction(
        m_db,
        [&] {
            // Only a stay still checked in: another workstation may have checked it out or canceled it.
            // The dates and notes go as the page shows them, so the rooms end when the stay does.
            if (Db::Sql::exec(m_db,
                              QStringLiteral("update Stay set status=?, cidate=?, codate=?, notes=? "
                                             "where stayid=? and status=?"),
                              {HotelLogic::StayStatus::CheckedOut, m_header.cidate, m_header.codate, m_header.notes,
                               m_header.stayId, HotelLogic::StayStatus::CheckedIn}) != 1) {
                changedElsewhere = true;
                return false;
            }
            // Each room's end is read back from the codate just written in the same transaction.
            Db::Sql::exec(m_db,
                          QStringLiteral("update StayRoom set todate=(select codate from Stay where stayid=?) "
                                         "where stayid=?"),
                          {m_header.stayId, m_header.stayId});
            if (prefs.setRoomDirtyAfterCheckOut)
                Db::Sql::exec(m_db,
                              QStringLiteral("update room set isclean='0' where roomid in "
                                             "(select roomid from stayroom where stayid=?)"),
                              {m_header.stayId});
            return true;
        },
        &error);
    if (changedElsewhere)
        Services::Prompt().information(
            title(), Tr(13606, QStringLiteral("This stay was checked out or canceled at another workstation.")));
    showError(error);
    // Re-reading the header shows the new status, but in either outcome it also replaces typed
    // dates and notes with the stored ones.
    readHeader();
    ReloadRooms();
    return ok ? CheckOutStep::Done : CheckOutStep::Failed;
}

// The status is not tested first. The check-out date and every room's end become today at 00:00,
// the check-in date is written as typed, and the posted charges and balance are left alone.
bool TStayLogic::CancelStay(const QDate& today) {
    if (!SaveRooms())
        return false;
    const QDateTime end(today, QTime(0, 0));
    QString error;
    const bool ok = Db::TryInTransaction(
        m_db,
        [&] {
            lockStay(m_db, m_header.stayId);
            Db::Sql::exec(m_db, QStringLiteral("update Stay set cidate=?, codate=?, notes=?, status=? where stayid=?"),
                          {m_header.cidate, end, m_header.notes, HotelLogic::StayStatus::Canceled, m_header.stayId});
            Db::Sql::exec(m_db, QStringLiteral("update StayRoom set todate=? where stayid=?"), {end, m_header.stayId});
        },
        &error);
    showError(error);
    readHeader();
    ReloadRooms();
    return ok;
}

// Only the guest column is written, with no stay lock.
bool TStayLogic::SetGuest(int clientId) {
    QString error;
    const bool ok = Db::TryInTransaction(
        m_db,
        [&] {
            Db::Sql::exec(m_db, QStringLiteral("update Stay set clientid=? where stayid=?"),
                          {clientId, m_header.stayId});
        },
        &error);
    showError(error);
    if (ok) {
        // Only the guest is read again: unsaved dates and notes stay as typed.
        const StayHeader typed = m_header;
        // The re-read brings the guest's name and the stored status and reservation. The typed
        // fields are then put back over it.
        readHeader();
        m_header.cidate = typed.cidate;
        m_header.codate = typed.codate;
        m_header.notes = typed.notes;
    }
    return ok;
}

// A clientId of 0 stores NULL, clearing the payer. Rooms are re-read so the payer-name map and the
// Payer column follow.
bool TStayLogic::SetPayer(int stayRoomId, int clientId) {
    if (!SaveRooms())
        return false;
    QString error;
    const bool ok = Db::TryInTransaction(
        m_db,
        [&] {
            Db::Sql::exec(m_db, QStringLiteral("update StayRoom set payerid=? where stayroomid=? and stayid=?"),
                          {clientId == 0 ? QVariant() : QVariant(clientId), stayRoomId, m_header.stayId});
        },
        &error);
    showError(error);
    ReloadRooms();
    return ok;
}

int TStayLogic::DepositPayer(const StayPrefs& prefs) {
    int depositor = m_header.clientId;
    // A current row with a null payerid reads as 0, which keeps the guest as depositor. Without
    // rooms the question is never asked.
    const int payer = HasRooms() ? qryStayRooms.value(QStringLiteral("payerid")).toInt() : 0;
    if (prefs.allowChargingToRoom && payer != 0 &&
        Services::AskYesNo(Tr(13607, QStringLiteral("Select deposit payer")),
                           Tr(13608, QStringLiteral("Do you want to make deposit for selected room?"))))
        depositor = payer;
    return depositor;
}

// Only Db::SqlError is caught and shown; other exceptions pass to the caller. The balance is
// re-read whether or not a deposit was taken.
bool TStayLogic::MakeDeposit(const StayPrefs& prefs) {
    if (!CheckGuest())
        return false;
    const int depositor = DepositPayer(prefs);
    bool taken = false;
    try {
        taken = DBLogic::MakeDeposit(m_db, depositor, m_header.stayId);
    } catch (const Db::SqlError& e) {
        showError(e.message());
    }
    ReloadBalance();
    return taken;
}

// Charges are posted first so that the folio includes them. When no template is selected, the
// printable folio is previewed instead.
void TStayLogic::PrintFolio() {
    if (!CheckGuest() || !PostCharges())
        return;
    int templateId = 0;
    QString body;
    if (ChooseTemplate::TTemplateSelector(m_db).SelectTemplate(
            ChooseTemplate::ttFolio, Tr(13609, QStringLiteral("Choose Folio Template")), templateId, false, body)) {
        SendMail::SetReportMailSubject(QStringLiteral("Guest Folio from ") + POSUtils::GetPropertyName());
        Services::FolioDocuments().ShowTemplateFolio(m_header.stayId, m_header.clientId, body);
    } else {
        Services::FolioDocuments().PreviewFolio(m_header.stayId, m_header.clientId);
    }
}

// Empty when there are no rooms; a null lockno also gives an empty string.
QString TStayLogic::CurrentLockNumber() {
    if (!HasRooms())
        return {};
    return Db::Sql::value(m_db, QStringLiteral("select lockno from room where roomid=?"),
                          {qryStayRooms.value(QStringLiteral("roomid"))})
        .toString();
}

// Static, so the page can fill the discount look-up without reading any stay.
QString TStayLogic::RoomDiscountListSql() {
    return QStringLiteral("select roomdiscid, disc_name from roomdisc order by roomdiscid");
}

// Only acts on a checked-in stay with rooms, and checks no right itself. The cleared value stays a
// pending edit until SaveRooms, or a command that calls it, posts the row.
void TStayLogic::ClearDiscount() {
    if (m_header.status != HotelLogic::StayStatus::CheckedIn || !HasRooms())
        return;
    if (!qryStayRooms.isEditing())
        qryStayRooms.edit();
    qryStayRooms.setValue(QStringLiteral("roomdiscid"), QVariant());
}

} // namespace Stay
