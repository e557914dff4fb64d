#include "sales/order/CloseOrder.h"

#include "core/accounts/ClientAccounts.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/orders/OrderLines.h"
#include "core/orders/OrderNumbers.h"
#include "core/orders/PreparedSql.h"
#include "core/posting/DueStockRepost.h"
#include "core/posting/OrderPosting.h"
#include "core/prefs/Prefs.h"
#include "core/services/AskOnce.h"
#include "core/services/BillPrinting.h"
#include "core/services/PaymentWindow.h"
#include "core/services/PoleDisplay.h"
#include "core/services/Prompt.h"
#include "core/services/ReceiptMail.h"
#include "core/services/WorkerLogger.h"
#include "core/services/YesNo.h"
#include "core/state/BillValues.h"
#include "core/state/LogOnState.h"
#include "core/state/ReportMail.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "core/money/Money.h"
#include "sales/order/OrderScreenLogic.h"
#include "sales/totals/OrderTotalsLoad.h"

#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

QString cloT(const char* text) { return QString::fromLatin1(text); }

constexpr int kCloClosedOrder = 1, kCloOpenOrder = 0;
constexpr int kCloClosedLine = 8, kCloReopenedLine = 2;
constexpr int kCloClosedPayment = 1, kCloOpenPayment = 0;
constexpr int kCloRightOpenOrder = 16;

} // namespace

namespace Order {

QDateTime& OldOrderEDate() {
    static QDateTime value;
    return value;
}

namespace {

// One close or reopen of an order row and what hangs on it, run inside a transaction by Run(); what
// it learns (the old end date, the order number, a refusal) stays for the caller after the commit.
class CloseRowWrite {
public:
    CloseRowWrite(Db::Database& db, const CloseOrderInput& in, bool mayRetry)
        : m_db(db), m_in(in), m_prefs(Preferences::Prefs()), m_mayRetry(mayRetry) {}

    // Starts again from the remembered end date (a retry after another till's change).
    void Reset() {
        oldEDate = OldOrderEDate();
        forgetOld = false;
    }

    bool Run() {
        QVariant edate = QVariant(QMetaType(QMetaType::QDateTime));
        POSUtils::OrderTotals totals;
        if (m_in.close) {
            edate = CloseDate();
            if (!LockedTotals(totals))
                return false;
        }
        const QVariantList row = UpdateOrder(edate, totals);
        if (row.size() < 3)
            throw Db::SqlError(Tr(6700, cloT("The order was not found.")));
        if (!m_in.close)
            oldEDate = row[0].toDateTime();
        orderNo = row[2].toInt();
        UpdateLinesAndPayments();
        UpdateClient(row[1].toInt(), totals);
        return true;
    }

    QDateTime oldEDate = OldOrderEDate();
    bool forgetOld = false;
    int orderNo = 0;
    QString refusal; // a close the order's state does not allow (already closed, not paid in full)
    bool lockedOut = false;

private:
    QVariant CloseDate() {
        if (oldEDate.isValid() && m_prefs->KeepOldOrderEDate) {
            forgetOld = true;
            return oldEDate;
        }
        return m_in.now.isValid() ? m_in.now : QDateTime::currentDateTime();
    }

    // Another till may have changed the lines since this screen last read them: with the row locked,
    // the total is the one the lines give now, and the payments must cover it. One statement locks the
    // row and returns it with its order payments, one reads the lines. False: refused, or locked out
    // by another till's change (the caller may try once more).
    bool LockedTotals(POSUtils::OrderTotals& totals) {
        Totals::LockedFigures locked;
        try {
            locked = Totals::LockAndLoadTotalsFigures(
                m_db, m_in.orderId,
                Totals::TotalsSettings::FromProgram(POSUtils::BillValues().IsFiscalPrinter, m_in.printer));
        } catch (const Db::SqlError& e) {
            if (!m_mayRetry || lockedOut || !Order::IsConcurrentChange(e))
                throw;
            lockedOut = true;
            return false;
        }
        if (!locked.found)
            throw Db::SqlError(Tr(6700, cloT("The order was not found.")));
        if (!locked.input.order.opened) {
            refusal = Tr(639, cloT("This order has already been closed on another workstation."));
            return false;
        }
        totals = Totals::CalcTotals(locked.input).totals;
        if (!m_in.paymentsRequired)
            return true;
        const double paid = locked.orderPayments;
        const double due = POSUtils::RoundMoney(totals.OrderTotal - paid);
        if (due <= 0)
            return true;
        refusal =
            Tr(7250, cloT("The payments of this order (%1) do not cover its total of %2 as it "
                          "stands now: %3 is still due. The order stays open; take the rest of the "
                          "payment and close it again."))
                .arg(POSUtils::FormatMoney(paid), POSUtils::FormatMoney(totals.OrderTotal), POSUtils::FormatMoney(due));
        return false;
    }

    // The statements are prepared once per connection; the row's old end date, client and number
    // come back from the update itself.
    QVariantList UpdateOrder(const QVariant& edate, const POSUtils::OrderTotals& t) {
        if (!m_in.close)
            return OrderSql::row(m_db,
                                 cloT("UPDATE SOrder SET status = ?, edate = ?, workstationid = ?, ticketstatus = ? "
                                      "WHERE orderid = ? "
                                      "RETURNING OLD.edate, clientid, orderno"),
                                 {kCloOpenOrder, edate, m_in.workstationId, m_in.ticketStatus, m_in.orderId});
        return OrderSql::row(
            m_db,
            cloT("UPDATE SOrder SET status = ?, edate = ?, workstationid = ?, ticketstatus = ?, subtotal = ?, "
                 "discount = ?, disc_perc = ?, disctypeid = ?, tax = ?, tax2 = ?, tax3 = ?, tax4 = ?, tax5 = ?, "
                 "tax6 = ?, taxabletotal = ?, taxabletotal2 = ?, taxabletotal3 = ?, taxabletotal4 = ?, "
                 "taxabletotal5 = ?, taxabletotal6 = ?, tips = ?, tips_perc = ?, total = ?, points = ? "
                 "WHERE orderid = ? RETURNING OLD.edate, clientid, orderno"),
            {kCloClosedOrder,
             edate,
             m_in.workstationId,
             m_in.ticketStatus,
             t.OrderSubtotal,
             t.DiscountAmount,
             t.DiscountRate * 100.0,
             t.DiscountType,
             t.OrderTax[0],
             t.OrderTax[1],
             t.OrderTax[2],
             t.OrderTax[3],
             t.OrderTax[4],
             t.OrderTax[5],
             t.OrderTaxable[0],
             t.OrderTaxable[1],
             t.OrderTaxable[2],
             t.OrderTaxable[3],
             t.OrderTaxable[4],
             t.OrderTaxable[5],
             t.OrderTips,
             t.OrderTipsPercent,
             t.OrderTotal,
             t.OrderPoints,
             m_in.orderId});
    }

    void UpdateLinesAndPayments() {
        OrderSql::exec(m_db, cloT("UPDATE MenuItem SET status = ? WHERE orderid = ?"),
                       {m_in.close ? kCloClosedLine : kCloReopenedLine, m_in.orderId});
        // Deposits (paidforid 2) keep their status.
        OrderSql::exec(m_db,
                       cloT("UPDATE OrderPmnt SET status = ? WHERE orderid = ? and (paidforid = 0 or paidforid = 1)"),
                       {m_in.close ? kCloClosedPayment : kCloOpenPayment, m_in.orderId});
        if (m_in.close && m_prefs->UseInventoryModule)
            DBLogic::MarkStockDue(m_db, m_in.orderId, POSUtils::StockLocationId());
    }

    void UpdateClient(int clientId, const POSUtils::OrderTotals& totals) {
        if (clientId == 0)
            return;
        if (m_in.close && m_prefs->UseLoyaltyPointsProgram) {
            // A close after a reopen replaces what the earlier close earned instead of crediting it
            // twice; points redeemed by payments (negative rows) stay.
            OrderSql::exec(m_db, cloT("delete from loyaltypoint where clientid = ? and orderid = ? and points > 0"),
                           {clientId, m_in.orderId});
            DBLogic::AddLoyaltyPoints(m_db, clientId, m_in.orderId, totals.OrderPoints);
        }
        if (m_prefs->SetClientDiscountOnTurnover)
            DBLogic::ApplyTurnoverDiscount(m_db, clientId);
    }

    Db::Database& m_db;
    const CloseOrderInput& m_in;
    decltype(Preferences::Prefs()) m_prefs;
    const bool m_mayRetry;
};

} // namespace

bool CloseOrderRow(Db::Database& db, const CloseOrderInput& in, QString* error) {
    // Another till's change of the order (a line added under the order's lock) committed while this close
    // waited for the row ends the wait in a conflict: the close is looked at once more, with that change.
    CloseRowWrite write(db, in, db.transactionDepth() == 0);
    const auto work = [&] { return write.Run(); };
    bool written = Db::TryInTransaction(db, work, error);
    if (!written && write.lockedOut && write.refusal.isEmpty()) {
        write.Reset();
        written = Db::TryInTransaction(db, work, error);
    }
    if (!written) {
        if (error && !write.refusal.isEmpty())
            *error = write.refusal;
        return false;
    }
    // Only what was committed changes the remembered end date.
    if (!in.close)
        OldOrderEDate() = write.oldEDate;
    else if (write.forgetOld)
        OldOrderEDate() = QDateTime();
    if (in.close)
        Services::WorkerLogger().LogEvent(4, cloT("Closed order # ") + QString::number(write.orderNo));
    return true;
}

} // namespace Order

TCloseOrder::TCloseOrder(TOrderScreenLogic& logic, Hooks hooks) : m_logic(logic), m_hooks(std::move(hooks)) {}

bool TCloseOrder::IsFCOrderType() {
    if (!Preferences::Prefs()->UseTickets)
        return false;
    const QVariant code =
        Db::Sql::value(m_logic.database(), cloT("select code from ordertype where ordertypeid=:ordertypeid"),
                       {{cloT("ordertypeid"), m_logic.OrderTypeId}});
    const QString text = code.isNull() ? QString() : code.toString();
    return text == cloT("f") || text == cloT("c");
}

bool TCloseOrder::CloseOrder(bool close) {
    Order::CloseOrderInput in;
    in.orderId = m_logic.OrderId;
    in.close = close;
    in.ticketStatus = m_logic.TicketStatus;
    in.workstationId = POSUtils::LogOn().WorkstationId;
    in.paymentsRequired = POSUtils::Settings().Takepayment;
    in.printer = m_logic.Printer;
    QString error;
    if (!Order::CloseOrderRow(m_logic.database(), in, &error)) {
        Services::Prompt().error(QString(), (close ? Tr(6701, cloT("The order could not be closed."))
                                                   : Tr(6702, cloT("The order could not be reopened."))) +
                                                cloT("\n") + error);
        return false;
    }
    m_logic.blOrderOpened = !close;
    // Its own write: the screen's next save does not take it for another till's.
    m_logic.RereadHeaderColumns(
        {cloT("status"), cloT("ticketstatus"), cloT("disctypeid"), cloT("disc_perc"), cloT("discount")});
    return true;
}

bool TCloseOrder::clientRequired(double total) {
    const auto prefs = Preferences::Prefs();
    return (prefs->RequireClientChoosingForTotal && std::fabs(total) >= prefs->RequireMinTotal) ||
           (prefs->RequireClientChoosingForRefunds && total < 0) || (prefs->UseTickets && IsFCOrderType());
}

// The order's client when the order has the one it needs (with a VAT ID where one is required); else
// nullopt, after a message and the client chooser.
std::optional<int> TCloseOrder::RequiredClient(double total) {
    const auto prefs = Preferences::Prefs();
    QSqlQuery client = Db::Sql::select(
        m_logic.database(),
        cloT("select SOrder.clientid, Client.vatid from SOrder left join Client on Client.clientid = SOrder.clientid "
             "where SOrder.orderid=:orderid"),
        {{cloT("orderid"), m_logic.OrderId}});
    const bool hasRow = client.next();
    const int clientId = hasRow ? client.value(0).toInt() : 0;
    const QString vatId = hasRow ? Db::FieldValue(client, 1).toString().trimmed() : QString();
    if (!clientRequired(total))
        return clientId;
    QString missing;
    if (clientId == 0)
        missing = Tr(942, cloT("It is required to choose client for this order."));
    else if (prefs->RequireVATID && vatId.isEmpty())
        missing = Tr(943, cloT("It is required to enter VAT ID for client."));
    if (missing.isEmpty())
        return clientId;
    Services::Prompt().warning(QString(), missing);
    if (m_hooks.chooseClient)
        m_hooks.chooseClient();
    return std::nullopt;
}

// The payment window, when the till takes payments; false when it was left without paying.
bool TCloseOrder::TakePayment(int clientId) {
    if (!POSUtils::Settings().Takepayment)
        return true;
    POSUtils::ShowPoleMessage(cloT("OnShowPaymentWindow"), {});
    if (!Services::PaymentWindow().Show_frmTakePayment(m_logic.OrderId, clientId, 0))
        return false;
    if (m_hooks.refreshOrder)
        m_hooks.refreshOrder();
    else
        POSUtils::RefreshOrder();
    POSUtils::ShowPoleMessage(cloT("OnClosePaymentWindow"), {});
    return true;
}

// The bill after the close, where one is printed. False: the order stays open (the bill failed, or
// the cashier would not close without one); withoutBill tells a close the cashier allowed without one.
bool TCloseOrder::PrintClosingBill(bool fiscal, bool& withoutBill) {
    withoutBill = false;
    if (!POSUtils::Settings().PrintBillAfterCloseOrder && !fiscal)
        return true;
    // Without a bill printer the bill configuration is offered first (when there is one to show).
    if (!fiscal && !Services::BillPrinting().BillPrinterSet() && !Services::BillPrinting().ChooseBillPrinter()) {
        // A paid order must not stay open for good because the till has no bill printer.
        withoutBill = Services::AskYesNo(
            Tr(73, cloT("Close Order")),
            Tr(7252, cloT("No printer is chosen for printing bills, so the bill of this order cannot be printed.\n"
                          "Do you want to close the order without a bill?")));
        return withoutBill;
    }
    return Services::BillPrinting().PrintBill();
}

// The sale is paid and stays closed; stock that could not be posted stays due (the close committed its
// marker) and is posted again later: in the background when other tills held it, else at the next
// log-on, after a message and a record of why.
void TCloseOrder::PostClosedStock(int orderId) {
    Db::Database& db = m_logic.database();
    QString stockError;
    bool metAnotherTill = false;
    try {
        const bool posted = m_hooks.postInventory ? m_hooks.postInventory(db, orderId) : [&] {
            // False from the posting: nothing was due any more (another workstation took it).
            DBLogic::PostDueOrderInventory(db, orderId);
            return true;
        }();
        if (!posted)
            stockError = Tr(6703, cloT("The stock movements were not written."));
    } catch (const Db::SqlError& e) {
        stockError = e.message();
        metAnotherTill = DBLogic::PostingMetAnotherTill(e);
    } catch (const std::exception& e) {
        stockError = QString::fromLocal8Bit(e.what());
    }
    if (stockError.isEmpty())
        return;
    int orderNo = 0;
    try {
        orderNo = DBLogic::GetOrderNo(db, orderId);
    } catch (const Db::SqlError&) {}
    if (metAnotherTill) {
        // Other tills held the stock the whole time the posting tried: it goes through later by
        // itself, and the cashier is not stopped by a box for it.
        DBLogic::RepostInBackground(db, orderId, orderNo, stockError);
        return;
    }
    DBLogic::RecordDueStockFailure(db, orderId, orderNo, stockError);
    Services::Prompt().error(QString(), Tr(6704, cloT("The stock of order # %1 could not be posted:")).arg(orderNo) +
                                            cloT("\n") + stockError);
}

void TCloseOrder::CloseOrderFlow() {
    if (m_logic.OrderIsClosed())
        return;
    const auto prefs = Preferences::Prefs();
    // A shop without order types is not asked for one (the chooser would open on an empty list).
    if (prefs->ShowOrderTypeButton && m_logic.OrderTypeId == 0 && m_hooks.chooseOrderType &&
        DBLogic::DefaultOrderTypeId(m_logic.database()) != 0)
        m_hooks.chooseOrderType();
    if (prefs->ShowClientTypeButton && m_logic.ClientTypeId == 0 && m_hooks.chooseClientType)
        m_hooks.chooseClientType();

    const int orderId = m_logic.OrderId;
    auto& sales = POSUtils::Sales();
    const std::optional<int> clientId = RequiredClient(sales.OrderTotal);
    if (!clientId)
        return;

    // The amount due is the one the order's lines give now, whatever this screen last showed (another
    // till may have added to the order meanwhile).
    try {
        m_logic.CalcTotal();
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(),
                                 Tr(6701, cloT("The order could not be closed.")) + cloT("\n") + e.message());
        return;
    }
    // What the bill shows when no payment window is used.
    sales.PaidTotal = sales.OrderTotal;
    sales.ChangeTotal = 0;
    const bool fiscal = POSUtils::BillValues().IsFiscalPrinter;
    if (POSUtils::Settings().PrintBillBeforeCloseOrder && !fiscal)
        Services::BillPrinting().PrintBill();
    if (!TakePayment(*clientId))
        return;

    // Closing after a failed header save would store a closed order with stale totals.
    if (!(m_hooks.updateAll ? m_hooks.updateAll() : m_logic.UpdateAll()))
        return;
    if (!fiscal)
        Tip::AskOnce(Tip::Question::PrintBillAfterCloseOrder);
    bool withoutBill = false;
    const bool ok = PrintClosingBill(fiscal, withoutBill);
    if (POSUtils::Settings().PrintInvoiceAfterCloseOrder && m_hooks.printInvoice)
        m_hooks.printInvoice();
    if (ok) {
        // A close that did not commit leaves the order open on screen, where the cashier can see it.
        if (!CloseOrder(true))
            return;
        if (withoutBill)
            Services::Prompt().information(
                QString(), Tr(7253, cloT("The order was closed without a bill.\nThe bill printer is chosen in main "
                                         "menu - Configuration - Bill Configuration...")));
        PostClosedStock(orderId);
        if (prefs->SendEmailOnCloseOrder)
            Services::ReceiptMail().SendReceiptMail(cloT("Order # ") + QString::number(orderId),
                                                    SendMail::ReportMailBody());
    }
    if (m_hooks.tablesChange)
        m_hooks.tablesChange();
    else
        m_logic.TablesChanged();
}

void TCloseOrder::OpenOrder() {
    const auto& logOn = POSUtils::LogOn();
    // The command is offered for a document that is not open, to a cashier with the right.
    if (m_logic.OrderId == 0 || m_logic.blOrderOpened || m_logic.OrderKind != 1 || !logOn.IsCashier ||
        !logOn.WorkerRights[kCloRightOpenOrder])
        return;
    if (!CloseOrder(false))
        return;
    m_logic.RefreshMajorTables();
    m_logic.GetOrder();
    if (m_logic.onUpdateButtons)
        m_logic.onUpdateButtons();
}
