/*
 * Runs one payment window for an order or a deposit. It lists the allowed pay options and shows
 * the order's rows, and it turns a typed amount into a payment row, charging a card, gift card,
 * loyalty points or the client's account through IPaymentParts and the database. Open must come
 * first: it loads the options and rows, fills the totals and preselects an option. Add, Delete and
 * Ok each reload the shared sales state (PaidTotal, NetTotal, RemainingDue) and the amount and
 * change texts. Each row is written in one transaction with its side effects, and Ok charges any
 * offline-stored card rows before checking that nothing remains due.
 */
#include "sales/payment/PaymentSession.h"

#include "core/accounts/ClientAccounts.h"
#include "core/data/DataModule.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/journal/EJournal.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/PoleDisplay.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "sales/cards/ProcessCard.h"
#include "sales/giftcards/GiftCardStore.h"

#include <QLoggingCategory>
#include <QSqlQuery>

#include <cmath>
#include <stdexcept>

// Critical log lines for card charges that were approved but could not be saved go to this
// category.
Q_LOGGING_CATEGORY(lcPayment, "velmor.payment")

namespace Payment {

namespace {

// The rows of the grid, in the data module's tblOrderPmnt: its field rules add the pay option's name
// and media type, the worker's login and what the row pays for.
const char* const kSharedRowsSql =
    "select * from OrderPmnt where orderid=:orderid and (paidforid=:paidforid %1) order by orderpmntid";

// The same rows and names for a session without the data module.
const char* const kPaymentRowsSql =
    "select p.orderpmntid, p.orderid, p.paid, p.change, p.net, p.payoptionid, p.workerid, p.edate,\n"
    "  p.medianumber, p.workstationid, p.paidforid, p.authcode, p.transid, p.status,\n"
    "  o.name as pmntname, coalesce(o.mediatype, 0) as mediatype, w.login as workername,\n"
    "  cast(case p.paidforid when 1 then 'Tips' when 2 then 'Deposit' else 'Order' end as varchar(10)) as paidforname\n"
    "from OrderPmnt p\n"
    "  left join PayOption o on o.payoptionid = p.payoptionid\n"
    "  left join Worker w on w.workerid = p.workerid\n"
    "where p.orderid = :orderid and (p.paidforid = :paidforid%1)\n"
    "order by p.orderpmntid";

// True for only three product flavours. TipsVisible needs this as well as manual tips.
bool paymentIsFlavourWithTips() {
    const int flavour = POSUtils::ProductFlavour();
    return flavour == 0 || flavour == 2 || flavour == 5;
}

// The loyalty points a row took, as its deduction counted them.
int paymentRowPoints(double net) { return static_cast<int>(std::nearbyint(net)); }

} // namespace

// Builds the pay-options query by excluding media types. Type 3 is excluded unless there is a
// client (id of at least 1), client accounts are on and the mode is an order. Type 5 is excluded
// unless there is a client and loyalty is on, and type 4 unless gift cards are on. Example: client
// 0 with gift cards on gives "select * from PayOption where mediatype<>3 and mediatype<>5".
QString PayOptionsSql(int clientId, int mode, bool useClientAccounts, bool useLoyalty, bool useGiftCards) {
    QString sql = QStringLiteral("select * from PayOption");
    QStringList conditions;
    if (clientId < 1 || !useClientAccounts || mode != kModeOrder)
        conditions << QStringLiteral("mediatype<>3");
    if (clientId < 1 || !useLoyalty)
        conditions << QStringLiteral("mediatype<>5");
    if (!useGiftCards)
        conditions << QStringLiteral("mediatype<>4");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    return sql;
}

// Filters a key typed into the amount box. Digits always pass, the decimal separator passes only
// while the text has none, and a minus sign passes only on a refund; every other key is refused.
// Example: with text "12.5" and separator '.', another '.' is refused.
bool AmountKeyAccepted(const QString& text, QChar key, bool refund, QChar decimalSeparator) {
    if (key.unicode() >= u'0' && key.unicode() <= u'9')
        return true;
    if (key == decimalSeparator)
        return !text.contains(decimalSeparator);
    if (key == u'-')
        return refund;
    return false;
}

int WholePoints(double amount) {
    if (!std::isfinite(amount) || std::abs(amount) > 2.0e9)
        return -1;
    const double whole = std::nearbyint(amount);
    // Amounts are rounded to the money precision: a fraction shows at least one unit of it.
    if (std::abs(amount - whole) > 0.5 / POSUtils::MoneyPrecision())
        return -1;
    return static_cast<int>(whole);
}

// One payment as Add builds it and WriteTender stores it; net is paid minus change. mediaInfo is
// filled only for a card accepted offline, to be charged later.
struct TPaymentSession::Tender {
    double paid = 0, change = 0, net = 0;
    int payOptionId = 0;
    int mediaType = 0;
    int paidForId = kPaidForOrder;
    QString authCode, transId, mediaNumber, mediaInfo;
    bool approved = false; // the gateway charged the card
};

// Any mode other than order becomes deposit. A deposit has no amount due, so it can never be a
// refund, and a negative amount due makes the session a refund. Rows live in the data module's
// tblOrderPmnt when there is one; otherwise they live in a dataset the session owns, and m_rows
// points at whichever is used.
TPaymentSession::TPaymentSession(Db::Database& db, IPaymentParts& parts, int orderId, int clientId, int mode,
                                 double amountDue)
    : m_db(db), m_parts(parts), m_orderId(orderId), m_clientId(clientId),
      m_mode(mode == kModeOrder ? kModeOrder : kModeDeposit), m_amountDue(mode == kModeOrder ? amountDue : 0),
      m_isRefund(m_amountDue < 0),
      m_payOptionsQuery(std::make_unique<Db::DataSet>(db, QStringLiteral("qryPaymentMethods"))),
      m_ownRows(HasDataModule() ? nullptr : std::make_unique<Db::DataSet>(db, QStringLiteral("tblOrderPmnt"))),
      m_rows(HasDataModule() ? &frmDM().tblOrderPmnt : m_ownRows.get()) {}

TPaymentSession::~TPaymentSession() = default;

// Tips are entered as their own rows only for an order whose settings calculate tips with method
// 1.
bool TPaymentSession::ManualTips() const {
    const auto& settings = POSUtils::Settings();
    return m_mode == kModeOrder && settings.CalcTips && settings.TipsCalcMethod == 1;
}

bool TPaymentSession::TipsVisible() const { return ManualTips() && paymentIsFlavourWithTips(); }

// True when the next row added pays for tips. SetTipsChecked keeps the box unchecked whenever tips
// are not visible.
bool TPaymentSession::TipsRow() const { return ManualTips() && m_tipsChecked; }

bool TPaymentSession::MoreVisible() const {
    const auto prefs = Preferences::Prefs();
    return prefs->ShowMoreButton && !m_isRefund && !prefs->AlwaysMultiPayments;
}

// Both read the shared sales state that UpdateTotals fills, so they hold what the last refresh
// loaded.
double TPaymentSession::TotalNet() const { return POSUtils::Sales().NetTotal; }
double TPaymentSession::RemainingDue() const { return POSUtils::Sales().RemainingDue; }

void TPaymentSession::Message(PaymentMessage::Kind kind, int id, const QString& text) {
    m_parts.ShowMessage(PaymentMessage{kind, id, text});
}

// The pointer points into m_options and is valid only until Open clears and refills that list.
const PayOption* TPaymentSession::FindOption(int id) const {
    for (const PayOption& option : m_options)
        if (option.id == id)
            return &option;
    return nullptr;
}

// Must run before Add, Delete or Ok: it fills m_options, rebinds the row query to this order and
// computes the totals and texts.
void TPaymentSession::Open() {
    const auto prefs = Preferences::Prefs();
    m_payOptionsQuery->setSql(PayOptionsSql(m_clientId, m_mode, prefs->UseClientAccounts,
                                            prefs->UseLoyaltyPointsProgram, prefs->UseGiftCards));
    m_payOptionsQuery->open();
    m_options.clear();
    m_payOptionsQuery->fetchAll();
    for (int row = 0; row < m_payOptionsQuery->fetchedCount(); ++row) {
        PayOption option;
        const int idColumn = m_payOptionsQuery->fieldIndex(QStringLiteral("payoptionid"));
        const int nameColumn = m_payOptionsQuery->fieldIndex(QStringLiteral("name"));
        const int mediaColumn = m_payOptionsQuery->fieldIndex(QStringLiteral("mediatype"));
        option.id = m_payOptionsQuery->valueAt(row, idColumn).toInt();
        option.name = m_payOptionsQuery->valueAt(row, nameColumn).toString();
        option.mediaType = m_payOptionsQuery->valueAt(row, mediaColumn).toInt();
        m_options << option;
    }

    int preselect = 0;
    // With auto-choose or on a refund, the first cash option is preselected, falling back to the
    // first option of all. Otherwise preselect stays 0, and ChoosePayOption finds no option unless
    // one has id 0.
    if (prefs->AutoChooseDefPmntMethod || m_isRefund) {
        for (const PayOption& option : m_options)
            if (option.mediaType == kMediaCash) {
                preselect = option.id;
                break;
            }
        if (preselect == 0 && !m_options.isEmpty())
            preselect = m_options.first().id;
    }

    const bool tips = ManualTips();
    // An owned dataset gets the joined query. The shared tblOrderPmnt gets the plain one and takes
    // its names from the lookups, so those are reopened or refreshed unless they are being edited.
    if (m_ownRows) {
        m_rows->setSql(
            QString::fromUtf8(kPaymentRowsSql).arg(tips ? QStringLiteral(" or p.paidforid = :paidforid2") : QString()));
    } else {
        // The shared dataset is closed before its query is replaced.
        m_rows->close();
        m_rows->setSql(
            QString::fromUtf8(kSharedRowsSql).arg(tips ? QStringLiteral(" or paidforid=:paidforid2") : QString()));
        // The names come from the pay options and the worker list: read afresh for this window.
        for (Db::DataSet* lookup : {&frmDM().qryPMeths, &frmDM().qryWorkerList})
            if (!lookup->isEditing())
                lookup->isOpen() ? void(lookup->refresh()) : lookup->open();
    }
    m_rows->setParam(QStringLiteral("orderid"), m_orderId);
    // A deposit window lists deposit rows only; an order window lists order rows, plus tips rows
    // when paidforid2 is bound.
    m_rows->setParam(QStringLiteral("paidforid"), IsDeposit() ? kPaidForDeposit : kPaidForOrder);
    if (tips)
        m_rows->setParam(QStringLiteral("paidforid2"), kPaidForTips);
    const QString format = POSUtils::Settings().CurrencyFormat;
    m_rows->open();
    for (const char* field : {"paid", "change", "net"})
        m_rows->setDisplayFormat(QLatin1String(field), format);

    m_hasRows = !m_rows->isEmpty();
    // The multi-payment grid shows when rows exist or always-multi is on, but never on a refund.
    // Ok uses this flag to decide whether to add the typed amount itself.
    m_multiShown = (m_hasRows || prefs->AlwaysMultiPayments) && !m_isRefund;
    // Refreshing comes before choosing, because ChoosePayOption computes change from the
    // RemainingDue that the refresh loads.
    RefreshAmounts();
    ChoosePayOption(preselect);
}

void TPaymentSession::ClosePayOptionsQuery() { m_payOptionsQuery->close(); }

// Reads the rows with plain SQL for Delete and ProcessStoredCardPayments. The third parameter
// widens the filter to tips rows only for a manual-tips order; otherwise it repeats the second.
// The last column is 1 only when mediainfo is non-empty, which marks a card accepted offline and
// not yet charged.
QList<PaymentRow> TPaymentSession::LoadRows() {
    QList<PaymentRow> rows;
    const bool tips = ManualTips();
    QSqlQuery q = Db::Sql::select(
        m_db,
        QStringLiteral("select p.orderpmntid, p.paid, p.change, p.net, p.payoptionid, o.mediatype, p.paidforid, "
                       "p.authcode, p.transid, p.medianumber, "
                       "case when p.mediainfo is null then 0 when char_length(p.mediainfo) = 0 then 0 else 1 end "
                       "from OrderPmnt p left join PayOption o on o.payoptionid = p.payoptionid "
                       "where p.orderid = ? and (p.paidforid = ? or p.paidforid = ?) order by p.orderpmntid"),
        {m_orderId, IsDeposit() ? kPaidForDeposit : kPaidForOrder,
         IsDeposit() ? kPaidForDeposit : (tips ? kPaidForTips : kPaidForOrder)});
    while (q.next()) {
        PaymentRow row;
        row.id = q.value(0).toInt();
        row.paid = Db::DecimalValue(q.value(1));
        row.change = Db::DecimalValue(q.value(2));
        row.net = Db::DecimalValue(q.value(3));
        row.payOptionId = q.value(4).toInt();
        // -1 marks a row whose pay option no longer exists, because the left join then gives null.
        row.mediaType = q.value(5).isNull() ? -1 : q.value(5).toInt();
        row.paidForId = q.value(6).toInt();
        // Trimmed, so a code made only of blanks counts as empty in Delete's check.
        row.authCode = Db::FieldValue(q, 7).toString().trimmed();
        row.transId = Db::FieldValue(q, 8).toString();
        row.mediaNumber = Db::FieldValue(q, 9).toString();
        row.stored = q.value(10).toInt() != 0;
        rows << row;
    }
    return rows;
}

// ---- Totals

void TPaymentSession::LoadPaymentTotals() {
    // Reopening rereads rows that another till may have written since the window opened.
    m_rows->close();
    m_rows->open();
    m_hasRows = !m_rows->isEmpty();
    POSUtils::SalesState& s = POSUtils::Sales();
    // Zeroed first, so an order without rows ends with zero totals.
    s.PaidTotal = s.ChangeTotal = s.NetTotal = 0;
    if (!m_hasRows)
        return;
    // Sums only the window's main kind of row (order or deposit), so tips rows never reduce the
    // amount due.
    QSqlQuery q = Db::Sql::select(m_db,
                                  QStringLiteral("select sum(paid) as PaidTotal, sum(net) as NetTotal, "
                                                 "sum(change) as ChangeTotal from OrderPmnt "
                                                 "where orderid=? and paidforid=?"),
                                  {m_orderId, IsDeposit() ? kPaidForDeposit : kPaidForOrder});
    if (q.next()) {
        s.PaidTotal = Db::DecimalValue(q.value(0));
        s.NetTotal = Db::DecimalValue(q.value(1));
        s.ChangeTotal = Db::DecimalValue(q.value(2));
    }
}

void TPaymentSession::UpdateTotals() {
    LoadPaymentTotals();
    POSUtils::SalesState& s = POSUtils::Sales();
    if (!IsDeposit())
        s.RemainingDue = POSUtils::RoundMoney(m_amountDue - s.NetTotal);
    m_addVisible = IsDeposit() || s.RemainingDue > 0 || m_tipsChecked;
    m_deleteVisible = m_hasRows;
}

// The amount box is cleared for a deposit, or when the prefs say to clear it (only for cash if
// ClearAmountPaidCash is set). Otherwise it is prefilled with the remaining due. Example: a refund
// with -15.00 remaining shows 15.00.
void TPaymentSession::RefreshAmounts() {
    UpdateTotals();
    const auto prefs = Preferences::Prefs();
    if (IsDeposit() || (prefs->ClearAmountPaid && (!prefs->ClearAmountPaidCash || m_isCash)))
        m_amountText.clear();
    else // a refund offers the amount still to return, as a sale offers the amount due
        m_amountText = POSUtils::FormatAmount(m_isRefund ? std::abs(POSUtils::Sales().RemainingDue)
                                                         : POSUtils::Sales().RemainingDue);
    RecomputeChange();
}

// money picks ParseMoney, otherwise ParseAmount. Add uses the money parse, so text that will not
// parse reaches Add as 0 and is refused without a message.
double TPaymentSession::ParsedAmount(bool money) const {
    try {
        return money ? POSUtils::ParseMoney(m_amountText) : POSUtils::ParseAmount(m_amountText);
    } catch (const std::exception&) {
        return 0; // a text that is no number counts 0
    }
}

// Example: typing 50 against a due of 42.50 shows change 7.50, and typing 40 shows 0.
void TPaymentSession::RecomputeChange() {
    // A refund pays money out: there is never change on it.
    if (m_isCash && !IsDeposit() && !m_isRefund) {
        const double change = ParsedAmount(false) - POSUtils::Sales().RemainingDue;
        m_changeText = change > 0 ? POSUtils::FormatAmount(change) : QStringLiteral("0");
    } else {
        m_changeText = QStringLiteral("0");
    }
}

void TPaymentSession::SetAmountText(const QString& text) {
    // Every edit of the amount recomputes the change shown beside it.
    m_amountText = text;
    RecomputeChange();
}

// ---- Choosing

void TPaymentSession::ChoosePayOption(int payOptionId) {
    // An id not among the loaded options leaves the current choice unchanged.
    const PayOption* option = FindOption(payOptionId);
    if (!option)
        return;
    m_selected = option->id;
    m_selectedName = option->name;
    m_mediaType = option->mediaType;
    m_isCash = m_mediaType == kMediaCash;
    // Change shows only for cash on an order row that is not for tips.
    m_changeVisible = m_isCash && !IsDeposit() && !m_tipsChecked;
    RecomputeChange();
    // Clearing the amount can depend on whether the option is cash, so the amount is refreshed
    // after the choice changes.
    if (Preferences::Prefs()->ClearAmountPaidCash)
        RefreshAmounts();
}

void TPaymentSession::SetTipsChecked(bool checked) {
    // Checking is refused unless tips are visible. Choosing the option again recomputes whether
    // change shows, since it depends on the box.
    m_tipsChecked = checked && TipsVisible();
    RefreshAmounts();
    ChoosePayOption(m_selected);
}

// ---- Add

TPaymentSession::AddResult TPaymentSession::Add() {
    // Fresh totals first, so the due checks below count rows that other tills wrote.
    UpdateTotals();
    const PayOption* option = FindOption(m_selected);
    if (!option) {
        Message(PaymentMessage::Information, 523, Tr(523, QStringLiteral("Select payment method.")));
        return AddResult::NoOption;
    }
    double amount = ParsedAmount(true);
    // Money goes out on a refund, whichever sign was typed.
    if (m_isRefund)
        amount = -std::abs(amount);
    // A zero amount, including text that did not parse, is refused without a message.
    if (amount == 0)
        return AddResult::Refused;
    if (amount < 0 && !m_isRefund) {
        Message(PaymentMessage::Error, 6610, Tr(6610, QStringLiteral("The amount paid cannot be negative.")));
        return AddResult::Refused;
    }
    const bool tipsRow = TipsRow();
    const double due = POSUtils::Sales().RemainingDue;
    if (!IsDeposit()) {
        // On an order, a row is refused once nothing is due, unless it is a refund or a tips row.
        if (due == 0 && !m_isRefund && !tipsRow) {
            Message(PaymentMessage::Error, 798,
                    Tr(798, QStringLiteral("Cannot add a payment because remaining amount due is already zero.")));
            return AddResult::Refused;
        }
        // Only cash may exceed the due, because the excess becomes change. Example: a card for 60
        // against a due of 50 is refused, and the amount box is reset.
        if (!m_isCash && amount > due && !tipsRow) {
            Message(PaymentMessage::Error, 524,
                    Tr(524, QStringLiteral("Amount paid cannot be greater than amount due for this payment method.")));
            RefreshAmounts();
            return AddResult::Refused;
        }
    }

    Tender tender;
    tender.payOptionId = option->id;
    tender.mediaType = option->mediaType;
    tender.paid = amount;
    // Example: cash 50 against a due of 42.50 gives change 7.50 and net 42.50. Tips, deposits and
    // refunds keep change at 0, so net equals paid.
    if (m_isCash && !IsDeposit() && !m_tipsChecked && !m_isRefund)
        tender.change = POSUtils::RoundMoney(std::max(0.0, amount - due));
    tender.net = POSUtils::RoundMoney(tender.paid - tender.change);
    // A deposit row pays for the deposit; otherwise the row pays for tips when tips are checked,
    // or else for the order.
    tender.paidForId = IsDeposit() ? kPaidForDeposit : (tipsRow ? kPaidForTips : kPaidForOrder);

    const auto prefs = Preferences::Prefs();
    if (option->mediaType == kMediaCard && prefs->ProcessCreditCards) {
        POSUtils::TCardTransData& card = POSUtils::CardTransData();
        // Cleared first, so no earlier card's data reaches this charge.
        ProcessCard::ClearCardData();
        card.Amount = amount;
        card.InvoiceNo = m_orderId;
        // The terminal gateway (1) reads the card itself.
        if (prefs->CCGateway != 1) {
            bool haveCard = false;
            // The card is read by MSR when that is set, otherwise typed in if manual entry is
            // allowed. With neither, haveCard stays false and the tender is refused.
            if (prefs->ReadCardsByMSR)
                haveCard = m_parts.ReadCardData();
            else if (prefs->CCAllowManualEntry)
                haveCard = m_parts.AskCardData();
            if (!haveCard) {
                ProcessCard::ClearCardData();
                return AddResult::Refused;
            }
        }
        // On approval the row keeps the approval code, the transaction id and only the masked card
        // number.
        if (m_parts.ProcessCardPayment()) {
            tender.approved = true;
            tender.authCode = card.AuthCode;
            tender.transId = card.TransId;
            tender.mediaNumber = ProcessCard::MaskCardNumber(card.AccountNumber);
        } else if (prefs->CCAcceptOffline && !m_parts.IsInternetConnected()) {
            tender.mediaInfo = ProcessCard::EncodeCardData();
        } else {
            ProcessCard::ClearCardData();
            return AddResult::Refused;
        }
        // The card's data does not outlive its tender.
        ProcessCard::ClearCardData();
    }

    // The card data is already cleared here. If an approved charge cannot be written, WriteTender
    // reports it.
    if (!WriteTender(tender))
        return AddResult::Refused;

    POSUtils::SalesState& s = POSUtils::Sales();
    // The last tender's amounts are left in the sales state for the rest of the program.
    s.LastPaid = tender.paid;
    s.LastChange = tender.change;
    s.LastNet = tender.net;
    RefreshAmounts();
    POSUtils::ShowPoleMessage(QStringLiteral("OnAddPayment"), {});
    return AddResult::Added;
}

int TPaymentSession::RowWorkerId() {
    // With TillStartServer on an order, the row belongs to the worker stored on the order if there
    // is one; otherwise it belongs to the current worker.
    if (Preferences::Prefs()->TillStartServer && !IsDeposit()) {
        const QVariant worker =
            Db::Sql::value(m_db, QStringLiteral("select workerid from SOrder where orderid=?"), {m_orderId});
        if (worker.isValid() && !worker.isNull())
            return worker.toInt();
    }
    return POSUtils::CurrentWorkerId();
}

QDateTime TPaymentSession::RowDate() {
    const QDateTime old = POSUtils::Sales().OldOrderEDate;
    // An order can keep its old date when KeepOldOrderEDate is on. Otherwise the row takes m_now
    // when it is set, or else the system clock.
    if (!IsDeposit() && Preferences::Prefs()->KeepOldOrderEDate && old.isValid())
        return old;
    return m_now ? m_now() : QDateTime::currentDateTime();
}

// The tender's row with everything that goes with it, in one transaction. False (with the reason
// shown) when nothing was written.
bool TPaymentSession::WriteTender(Tender& tender) {
    const auto prefs = Preferences::Prefs();
    QString reason;
    // The checks in this lambda run in one transaction with the insert, so a refusal or exception
    // leaves none of the debits below behind. After it, an empty reason is taken to mean the
    // lambda stopped on its own and already showed why.
    const bool written = Db::TryInTransaction(
        m_db,
        [&] {
            if (tender.mediaType == kMediaGiftCard) {
                // The chooser can take a different amount from the one typed. The row records what
                // was taken as both paid and net, with no change, and stores the card's code as
                // its media number.
                double taken = tender.paid;
                int giftCardId = 0;
                // The chooser's debit joins this transaction: it stays only together with the row.
                if (!m_parts.PayWithGiftCard(m_db, taken, giftCardId))
                    return false;
                tender.paid = tender.net = POSUtils::RoundMoney(taken);
                tender.change = 0;
                tender.mediaNumber =
                    Db::Sql::value(m_db, QStringLiteral("select code from giftcard where giftcardid=?"), {giftCardId})
                        .toString();
            }
            // The account moves for a deposit with a client, and for an account payment, but only
            // while client accounts are on.
            const bool accountMove =
                m_clientId > 0 && prefs->UseClientAccounts && (IsDeposit() || tender.mediaType == kMediaAccount);
            if (accountMove || tender.mediaType == kMediaLoyalty) {
                // Two tills charging one client wait for each other here.
                Db::Sql::value(m_db, QStringLiteral("select clientid from Client where clientid=? with lock"),
                               {m_clientId});
            }
            if (tender.mediaType == kMediaLoyalty) {
                // Example: 120.00 paid in points takes 120 points, while 12.50 is refused as not
                // whole.
                const int points = WholePoints(tender.paid);
                if (points < 0) {
                    Message(PaymentMessage::Error, 6600,
                            Tr(6600, QStringLiteral("A payment in loyalty points must be a whole number of points.")));
                    return false;
                }
                if (DBLogic::GetLoyaltyPoints(m_db, m_clientId) < points) {
                    Message(
                        PaymentMessage::Error, 917,
                        Tr(917, QStringLiteral("Amount paid is greater than total loyalty points for this client.")));
                    return false;
                }
                DBLogic::AddLoyaltyPoints(m_db, m_clientId, m_orderId, -points);
            }
            if (accountMove) {
                double balance = 0;
                double limit = 0;
                // A client that is gone throws, which rolls back the gift-card or points debit
                // taken in the same transaction.
                if (!DBLogic::GetClientBalance(m_db, m_clientId, balance, limit))
                    throw std::runtime_error(
                        Tr(6613, QStringLiteral("The client of this payment no longer exists.")).toStdString());
                // A deposit enters the account negated and a payment as it is. Example: with the
                // account limits check on, a balance of 80 and a limit of 100 refuse a 30 payment,
                // because 110 > 100.
                const double signedAmount = IsDeposit() ? -tender.net : tender.net;
                if (prefs->UseAccountLimits && !IsDeposit() &&
                    POSUtils::RoundMoney(balance + signedAmount) > POSUtils::RoundMoney(limit)) {
                    Message(PaymentMessage::Error, 794,
                            Tr(794, QStringLiteral("This payment overdraws client's account limit.")));
                    return false;
                }
                // A payment window takes no stay: its moves point at none.
                DBLogic::AddClientAccountMove(m_db, m_clientId, m_mode, m_orderId, 0, signedAmount);
            }
            // Empty strings are stored as NULL. LoadRows' stored flag and Delete's coalesce both
            // treat NULL as empty.
            const auto text = [](const QString& value) { return value.isEmpty() ? QVariant() : QVariant(value); };
            Db::Sql::insertReturning(
                m_db,
                QStringLiteral("insert into OrderPmnt (orderid, paid, change, net, payoptionid, workerid, edate, "
                               "workstationid, status, paidforid, authcode, transid, medianumber, mediainfo) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?) returning orderpmntid"),
                {m_orderId, tender.paid, tender.change, tender.net, tender.payOptionId, RowWorkerId(), RowDate(),
                 POSUtils::WorkstationId(), tender.paidForId, text(tender.authCode), text(tender.transId),
                 text(tender.mediaNumber), text(tender.mediaInfo)},
                QStringLiteral("ORDERPMNTID"));
            return true;
        },
        &reason);
    // Either the row was written, or the lambda already showed its own refusal.
    if (written || reason.isEmpty()) // stopped with its own message
        return written;
    // A card that was charged but has no row is reported with its codes, so it can be recorded by
    // hand.
    if (tender.approved)
        ReportUnrecordedCharge(tender.paid, tender.authCode, tender.transId, reason);
    else
        Message(PaymentMessage::Error, 6601,
                Tr(6601, QStringLiteral("The payment was not saved; nothing of it was written.")) + u'\n' + reason);
    return false;
}

// Shows the charge to the user, logs it as critical and appends it to the electronic journal. The
// charge then stays traceable even though no row holds it.
void TPaymentSession::ReportUnrecordedCharge(double amount, const QString& authCode, const QString& transId,
                                             const QString& reason) {
    const QString text =
        Tr(6602, QStringLiteral("The card was charged %1, but the payment could not be saved. Approval code: %2, "
                                "transaction id: %3. Record this payment by hand."))
            .arg(POSUtils::FormatMoney(amount), authCode, transId) +
        u'\n' + reason;
    Message(PaymentMessage::Error, 6602, text);
    const QString line = Tr(6612, QStringLiteral("Card payment approved but not recorded: order %1, amount %2, "
                                                 "approval code %3, transaction id %4"))
                             .arg(QString::number(m_orderId), POSUtils::FormatAmount(amount), authCode, transId);
    qCCritical(lcPayment).noquote() << line << "-" << reason;
    POSUtils::AppendEJournal(line + QStringLiteral("\r\n"), false, false);
}

// ---- Delete

bool TPaymentSession::Delete(int orderPmntId) {
    // Rereads the rows from the database, so the decision uses their current state rather than the
    // grid's.
    PaymentRow row;
    bool found = false;
    for (const PaymentRow& r : LoadRows())
        if (r.id == orderPmntId) {
            row = r;
            found = true;
        }
    if (!found)
        return false;
    // An approved card row is never deleted here. The delete statement repeats this check in SQL
    // for a row approved after this reread.
    if (!row.authCode.isEmpty()) {
        Message(PaymentMessage::Information, 6603,
                Tr(6603,
                   QStringLiteral("This card payment was approved by the card processor and cannot be deleted here.")));
        return false;
    }
    const auto prefs = Preferences::Prefs();
    QString reason;
    bool gone = false; // another till deleted it meanwhile
    const bool deleted = Db::TryInTransaction(
        m_db,
        [&] {
            // Writes the opposite of the move Add made: a deposit's row adds +net back and an
            // account payment's row adds -net.
            if (m_clientId > 0 && prefs->UseClientAccounts && (IsDeposit() || row.mediaType == kMediaAccount)) {
                // An opposite move, so that the client's moves still add up to the balance.
                DBLogic::AddClientAccountMove(m_db, m_clientId, m_mode, m_orderId, 0, IsDeposit() ? row.net : -row.net);
            }
            if (m_clientId > 0 && row.mediaType == kMediaLoyalty)
                DBLogic::DeleteLoyaltyPoints(m_db, m_clientId, m_orderId, -paymentRowPoints(row.net));
            // A gift-card row gives its net back to the card by code. If that fails, the row stays
            // and nothing is changed.
            if (row.mediaType == kMediaGiftCard && !row.mediaNumber.isEmpty() &&
                !GiftCards::ReturnToGiftCard(m_db, row.mediaNumber, row.net)) {
                Message(PaymentMessage::Error, 6611,
                        Tr(6611, QStringLiteral("The gift card %1 of this payment cannot be given its amount back; "
                                                "the payment was not deleted."))
                            .arg(row.mediaNumber));
                return false;
            }
            // Deleting anything other than exactly one row means another till removed it or it
            // gained an approval code. gone then rolls back the moves above.
            gone = Db::Sql::exec(
                       m_db,
                       QStringLiteral(
                           "delete from OrderPmnt where orderpmntid=? and orderid=? and coalesce(authcode, '')=''"),
                       {orderPmntId, m_orderId}) != 1;
            return !gone;
        },
        &reason);
    // A row that vanished meanwhile still refreshes the window but returns false, with no error
    // shown.
    if (deleted || gone) {
        RefreshAmounts();
        return deleted;
    }
    if (reason.isEmpty()) // stopped with its own message
        return false;
    Message(PaymentMessage::Error, 6604,
            Tr(6604, QStringLiteral("The payment was not deleted; nothing was changed.")) + u'\n' + reason);
    RefreshAmounts();
    return false;
}

// ---- OK

void TPaymentSession::PutRemainderOnAccount() {
    // Only a client's account can owe the rest: without one the order would close unpaid.
    if (m_clientId < 1 || !Preferences::Prefs()->UseClientAccounts || IsDeposit())
        return;
    // Takes the account option with the lowest id, and uses it only if this window offers it.
    const QVariant option =
        Db::Sql::value(m_db, QStringLiteral("select payoptionid from PayOption where mediatype=? order by payoptionid"),
                       {kMediaAccount});
    if (!option.isValid() || option.isNull() || !FindOption(option.toInt()))
        return;
    ChoosePayOption(option.toInt());
    // Add pays the amount now in the amount box with the account option; Add's own checks still
    // apply.
    Add();
}

bool TPaymentSession::Ok() {
    UpdateTotals();
    // A single-payment window (no grid, no rows) adds the typed amount itself. Otherwise auto
    // put-to-account may settle what is left.
    if (m_selected != 0 && !m_multiShown && !m_hasRows)
        Add();
    else if (Preferences::Prefs()->AutoPutToClientAccount && !IsDeposit())
        PutRemainderOnAccount();
    // Every offline card row must be charged before any order or deposit can close.
    if (!ProcessStoredCardPayments()) {
        Message(PaymentMessage::Error, 6607,
                Tr(6607, QStringLiteral("Cannot close order: there is unprocessed credit card payment.")));
        return false;
    }
    if (IsDeposit())
        return true;
    UpdateTotals();
    // RemainingDue is rounded by UpdateTotals, so the exact compare with 0 holds once paid matches
    // due.
    if (POSUtils::Sales().RemainingDue == 0)
        return true;
    Message(PaymentMessage::Error, 525,
            Tr(525, QStringLiteral("Cannot close order: amount paid does not match to amount due.")));
    return false;
}

bool TPaymentSession::Result(bool ok) {
    // Accepts an order with nothing or less than nothing left due. On success the totals are
    // reloaded into the sales state, and in every case the rows are closed.
    const bool result = ok && (IsDeposit() || POSUtils::Sales().RemainingDue <= 0);
    if (result)
        LoadPaymentTotals();
    m_rows->close();
    return result;
}

bool TPaymentSession::ProcessStoredCardPayments() {
    // Without offline acceptance no card row can be stored, so nothing needs charging.
    if (!Preferences::Prefs()->CCAcceptOffline)
        return true;
    // Each stored row needs a connection and the user's yes. A no, unreadable data, a decline or a
    // failed update stops at that row and returns false, which Ok reports as unprocessed.
    for (const PaymentRow& row : LoadRows()) {
        if (!row.stored)
            continue;
        if (!m_parts.IsInternetConnected())
            return false;
        if (!m_parts.AskYesNo(Tr(871, QStringLiteral("Confirmation")),
                              Tr(6608, QStringLiteral("There is unprocessed credit card payment for this order.")) +
                                  u'\n' + Tr(6609, QStringLiteral("Do you want to process it right now?"))))
            return false;
        const QString stored =
            Db::Sql::value(m_db, QStringLiteral("select mediainfo from OrderPmnt where orderpmntid=?"), {row.id})
                .toString();
        // A card that cannot be read or is declined is reported once; asking again would change nothing.
        if (!ProcessCard::DecodeCardData(stored)) {
            ProcessCard::ClearCardData();
            Message(PaymentMessage::Error, 6605,
                    Tr(6605, QStringLiteral("The stored card data of the payment of %1 cannot be read."))
                        .arg(POSUtils::FormatMoney(row.net)));
            return false;
        }
        POSUtils::TCardTransData& card = POSUtils::CardTransData();
        card.Amount = row.net;
        card.InvoiceNo = m_orderId;
        if (!m_parts.ProcessCardPayment()) {
            ProcessCard::ClearCardData();
            Message(PaymentMessage::Error, 6606,
                    Tr(6606, QStringLiteral("The stored card payment of %1 was not approved by the card processor."))
                        .arg(POSUtils::FormatMoney(row.net)));
            return false;
        }
        // Copied before the card data is cleared, since clearing empties CardTransData.
        const QString authCode = card.AuthCode;
        const QString transId = card.TransId;
        const QString mediaNumber = ProcessCard::MaskCardNumber(card.AccountNumber);
        ProcessCard::ClearCardData();
        QString reason;
        const bool recorded = Db::TryInTransaction(
            m_db,
            [&] {
                // A charged row drops its stored card data and takes the approval code, the
                // transaction id and the masked number.
                const int changed = Db::Sql::exec(
                    m_db,
                    QStringLiteral("update OrderPmnt set mediainfo=null, authcode=?, transid=?, medianumber=? "
                                   "where orderpmntid=?"),
                    {authCode, transId, mediaNumber.isEmpty() ? QVariant() : QVariant(mediaNumber), row.id});
                // The reason is set here, so a vanished row is reported as an unrecorded charge
                // instead of being taken for a silent refusal.
                if (changed != 1)
                    reason = Tr(6614, QStringLiteral("The payment row is gone."));
                return changed == 1;
            },
            &reason);
        if (recorded)
            continue;
        ReportUnrecordedCharge(row.net, authCode, transId, reason);
        return false;
    }
    // Refreshed only after every stored row has been charged and recorded.
    RefreshAmounts();
    return true;
}

} // namespace Payment
