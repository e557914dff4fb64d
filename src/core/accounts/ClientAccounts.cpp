/*
 * Keeps each client's stored balance (Client.accountbalance) in step with the ClientAccount
 * ledger: each move added or removed here changes the balance by the same amount through
 * AddClientBalance. AddClientBalance also raises the shared ClientsChanged flag. Operations
 * writing several rows open a Db::Transaction and join an outer one. Per-client sums are read into
 * a vector before any update, so the select has finished before the writes start. MakeDeposit
 * creates a deposit row, hands it to the payment window, then either closes it or deletes it
 * through DeleteDeposit, and finally offers the printout.
 */
#include "core/accounts/ClientAccounts.h"

#include "core/accounts/DepositServices.h"
#include "core/templates/ChooseTemplate.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/orders/PreparedSql.h"
#include "core/prefs/Prefs.h"
#include "core/services/YesNo.h"
#include "core/state/LogOnState.h"
#include "core/state/ReportMail.h"
#include "core/text/Tr.h"

#include <QDateTime>
#include <QSqlQuery>
#include <utility>
#include <vector>

namespace DBLogic {

namespace {
// Shared by every caller through ClientsChanged(); it is set here and cleared by whoever
// refreshes.
bool accountsClientsChanged = false;

constexpr int kDepositPaidFor = 2; // OrderPmnt.paidforid of a deposit payment
constexpr int kPaymentClosed = 1; // OrderPmnt.status
constexpr int kDepositTemplateType = 6;
const QString kPrintOnBillPrinterTag = QStringLiteral("<printonbillprinter>");
} // namespace

// Returns a reference so that callers can both read and clear the flag.
bool& ClientsChanged() { return accountsClientsChanged; }

// The ledger row and the balance change commit together. The result is the commit's outcome.
bool AddClientAccountMove(Db::Database& db, int clientId, int moveType, int moveOrderId, int stayId, double amount) {
    Db::Transaction tx(db);
    Db::Sql::exec(db,
                  QStringLiteral("insert into ClientAccount (sdate, clientid, amount, movetypeid, moveorderid, stayid) "
                                 "values (CURRENT_TIMESTAMP, ?, ?, ?, ?, ?)"),
                  {clientId, amount, moveType, moveOrderId, stayId});
    AddClientBalance(db, clientId, amount);
    return tx.commit();
}

// Runs no transaction of its own; the caller's groups it with the ledger change. A null balance
// counts as 0, so null plus 5 stores 5.
void AddClientBalance(Db::Database& db, int clientId, double amount) {
    Db::Sql::exec(db, QStringLiteral("update Client set accountbalance=coalesce(accountbalance, 0)+? where clientid=?"),
                  {amount, clientId});
    ClientsChanged() = true;
}

bool GetClientBalance(Db::Database& db, int clientId, double& balance, double& limit) {
    // Both outputs are zeroed first, so a missing client leaves 0 and 0 with the false result.
    balance = 0;
    limit = 0;
    QSqlQuery q = Db::Sql::select(
        db, QStringLiteral("select accountbalance, accountlimit from client where clientid=?"), {clientId});
    if (!q.next())
        return false;
    balance = Db::DecimalValue(q.value(0));
    limit = Db::DecimalValue(q.value(1));
    return true;
}

bool DeleteClientAccountMoves(Db::Database& db, int moveOrderId, int moveType) {
    Db::Transaction tx(db);
    std::vector<std::pair<int, double>> groups;
    {
        // Grouping by client gives one row per client. Example: client 7 with moves 10 and -4 sums
        // to 6, and 6 is taken off that client's balance. Without moves nothing changes, and the
        // delete below removes no rows.
        QSqlQuery q = Db::Sql::select(db,
                                      QStringLiteral("select clientid, sum(amount) from ClientAccount "
                                                     "where moveorderid=? and movetypeid=? group by clientid"),
                                      {moveOrderId, moveType});
        while (q.next())
            groups.emplace_back(q.value(0).toInt(), Db::DecimalValue(q.value(1)));
    }
    for (const auto& [client, sum] : groups)
        AddClientBalance(db, client, -sum);
    Db::Sql::exec(db, QStringLiteral("delete from ClientAccount where moveorderid=? and movetypeid=?"),
                  {moveOrderId, moveType});
    return tx.commit();
}

double DeleteRoomChargeMoves(Db::Database& db, int stayId, int chargeId) {
    Db::Transaction tx(db);
    // One charge by its id alone (its moves carry the stay anyway); a whole stay by the charges it has.
    const QString where = chargeId != 0 ? QStringLiteral("movetypeid=? and moveorderid=?")
                                        : QStringLiteral("movetypeid=? and stayid=? and moveorderid in "
                                                         "(select roomchargeid from RoomCharge where stayid=?)");
    const Db::Params params = chargeId != 0 ? Db::Params{AccountMoveType::RoomCharge, chargeId}
                                            : Db::Params{AccountMoveType::RoomCharge, stayId, stayId};
    std::vector<std::pair<int, double>> payers;
    {
        QSqlQuery q = Db::Sql::select(db,
                                      QStringLiteral("select clientid, sum(amount) from ClientAccount where ") + where +
                                          QStringLiteral(" group by clientid order by clientid"),
                                      params);
        while (q.next())
            payers.emplace_back(q.value(0).toInt(), Db::DecimalValue(q.value(1)));
    }
    // The sum of every payer's share, positive and negative alike, is what the function returns.
    double removed = 0;
    for (const auto& [client, sum] : payers) {
        AddClientBalance(db, client, -sum);
        removed += sum;
    }
    Db::Sql::exec(db, QStringLiteral("delete from ClientAccount where ") + where, params);
    // Alone (no caller's transaction) its own commit may fail: that is a failure like any other.
    QString error;
    // A failed commit is raised instead of returned, so the caller cannot carry on as if the
    // charges were gone.
    if (!tx.commit(&error))
        throw Db::SqlError(error);
    return removed;
}

int GetLoyaltyPoints(Db::Database& db, int clientId) {
    // A client without points gives 0 rather than null.
    return Db::Sql::value(db, QStringLiteral("select coalesce(sum(points), 0) from loyaltypoint where clientid=?"),
                          {clientId})
        .toInt();
}

void AddLoyaltyPoints(Db::Database& db, int clientId, int orderId, int points) {
    const QDateTime now = QDateTime::currentDateTime();
    // Prepared once per connection: every close of a client's order runs it.
    OrderSql::exec(db,
                   QStringLiteral("insert into loyaltypoint (clientid, orderid, points, sdate, efdate) "
                                  "values (?, ?, ?, ?, ?)"),
                   {clientId, orderId, points, now, now});
}

void DeleteLoyaltyPoints(Db::Database& db, int clientId, int orderId, int points) {
    // Only the newest matching row goes, so of two identical awards on one order, one remains.
    Db::Sql::exec(db,
                  QStringLiteral("delete from loyaltypoint where clientid=? and orderid=? and points=? "
                                 "order by loyaltypointid+0 desc rows 1"),
                  {clientId, orderId, points});
}

void ApplyTurnoverDiscount(Db::Database& db, int clientId) {
    double turnover = 0;
    double stored = 0;
    {
        // Grouping by the client's discount yields at most one row. A client without orders of
        // kind 1 yields none and keeps turnover and stored at 0.
        QSqlQuery q = Db::Sql::select(db,
                                      QStringLiteral("select sum(SOrder.total), Client.disc_perc from SOrder "
                                                     "inner join Client on SOrder.clientid=Client.clientid "
                                                     "where SOrder.clientid=? and SOrder.ordertype=1 "
                                                     "group by Client.disc_perc"),
                                      {clientId});
        if (q.next()) {
            turnover = Db::DecimalValue(q.value(0));
            stored = q.value(1).toDouble();
        }
    }
    const double percentage = Preferences::Prefs()->TurnoverDiscount.GetDiscount(turnover);
    // The update happens only when the table's percentage is positive and new. Example: a stored 3
    // becomes 5 when the turnover maps to 5. A percentage of 0 never clears a stored discount.
    if (percentage > 0 && percentage != stored) {
        Db::Sql::exec(db, QStringLiteral("update client set disc_perc=? where clientid=?"), {percentage, clientId});
        ClientsChanged() = true;
    }
}

bool MakeDeposit(Db::Database& db, int clientId, int stayId) {
    // The deposit row is written first so that the payment window can tie its payments and moves
    // to its id.
    const int depositId =
        Db::Sql::insertReturning(db,
                                 QStringLiteral("insert into CADeposit (sdate, clientid, workerid) "
                                                "values (CURRENT_TIMESTAMP, ?, ?) returning cadepositid"),
                                 {clientId, POSUtils::CurrentWorkerId()}, QStringLiteral("CADEPOSITID"))
            .toInt();
    double netTotal = 0;
    bool paid = false;
    try {
        // netTotal is filled by the window and is read only after a successful payment.
        paid = DepositPaymentWindow().TakeDepositPayment(depositId, clientId, netTotal);
    } catch (...) {
        // A deposit the window could not finish leaves nothing of it behind.
        DeleteDeposit(db, depositId);
        throw;
    }
    if (!paid) {
        DeleteDeposit(db, depositId);
        return false;
    }
    {
        Db::Transaction tx(db);
        Db::Sql::exec(db, QStringLiteral("update CADeposit set amount=? where cadepositid=?"), {netTotal, depositId});
        // The deposit's payment rows are closed together with the amount, in one transaction.
        Db::Sql::exec(db, QStringLiteral("update OrderPmnt set status=? where orderid=? and paidforid=?"),
                      {kPaymentClosed, depositId, kDepositPaidFor});
        // The payment window writes its moves without a stay; the deposit's own moves (a deleted
        // tender's opposite move included) go onto the stay together with the closing.
        if (stayId != 0)
            Db::Sql::exec(db, QStringLiteral("update ClientAccount set stayid=? where movetypeid=? and moveorderid=?"),
                          {stayId, AccountMoveType::Deposit, depositId});
        // Returns false when this commit fails. The deposit row written before the window is not
        // removed here.
        if (!tx.commit())
            return false;
    }

    int templateId = 0;
    QString body;
    // Cancelling the template choice or the print question still returns true, since the deposit
    // is already stored.
    if (!ChooseTemplate::TTemplateSelector(db).SelectTemplate(
            ChooseTemplate::ttDeposit, Tr(5902, "Choose Deposit Template"), templateId, false, body))
        return true;
    if (!Services::AskYesNo(Tr(871, "Confirmation"), Tr(5903, "Do you want to print deposit?")))
        return true;
    IDepositDocument& document = DepositDocument();
    SendMail::SetReportMailSubject(QStringLiteral("Deposit"));
    QString page = document.RenderDeposit(clientId, depositId, body);
    // A page carrying the tag is printed on the bill printer with the tag removed; any other page
    // opens as an HTML report.
    if (page.contains(kPrintOnBillPrinterTag)) {
        page.remove(kPrintOnBillPrinterTag);
        document.PrintOnBillPrinter(page);
    } else {
        document.ShowHtmlReport(page, false);
    }
    return true;
}

bool DeleteDeposit(Db::Database& db, int depositId) {
    // The payment rows and the ledger moves go in the same transaction as the deposit row.
    // DeleteClientAccountMoves joins it and takes the moves off the balance.
    Db::Transaction tx(db);
    Db::Sql::exec(db, QStringLiteral("delete from CADeposit where cadepositid=?"), {depositId});
    Db::Sql::exec(db, QStringLiteral("delete from OrderPmnt where orderid=? and paidforid=?"),
                  {depositId, kDepositPaidFor});
    DeleteClientAccountMoves(db, depositId, AccountMoveType::Deposit);
    return tx.commit();
}

} // namespace DBLogic
