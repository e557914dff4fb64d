#pragma once
// The payment window without its widgets: the pay options, the payment rows of one order (or client
// deposit) and their totals, the amount typed and its change, and Add, Delete and OK.
//
// Every tender is all or nothing: its OrderPmnt row, its account move, its loyalty deduction and its
// gift-card debit are written in one transaction, and a failure leaves none of them. A card charge the
// gateway approved whose row then fails to post is never dropped silently: the approval is shown and
// written to the electronic journal and the program log.
//
// Settings come from the preferences and the program-wide settings at the time of each step; the
// program-wide payment figures (PaidTotal ... RemainingDue) are written to POSUtils::Sales().

#include "sales/payment/PaymentParts.h"

#include "core/db/DataSet.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace Payment {

// OrderPmnt.paidforid
inline constexpr int kPaidForOrder = 0;
inline constexpr int kPaidForTips = 1;
inline constexpr int kPaidForDeposit = 2;

// PayOption.mediatype
inline constexpr int kMediaCard = 0;
inline constexpr int kMediaCash = 1;
inline constexpr int kMediaAccount = 3;
inline constexpr int kMediaGiftCard = 4;
inline constexpr int kMediaLoyalty = 5;

inline constexpr int kModeOrder = 0;
inline constexpr int kModeDeposit = 1;

struct PayOption {
    int id = 0;
    QString name;
    int mediaType = 0;
};

// One payment row as the logic needs it.
struct PaymentRow {
    int id = 0;
    double paid = 0, change = 0, net = 0;
    int payOptionId = 0;
    int mediaType = -1; // -1: no pay option
    int paidForId = 0;
    QString authCode, transId, mediaNumber;
    bool stored = false; // holds an enciphered card kept for later processing
};

// "select * from PayOption" with the conditions that hide the client-account, loyalty and gift-card
// options where they cannot be used.
QString PayOptionsSql(int clientId, int mode, bool useClientAccounts, bool useLoyalty, bool useGiftCards);

// Whether a key typed into Amount Paid is taken: digits, the decimal separator while the text holds
// none, "-" only on a refund. (Backspace and the keys that do not type are the edit's own.)
bool AmountKeyAccepted(const QString& text, QChar key, bool refund, QChar decimalSeparator);

// A number of loyalty points as the amount of a tender: the whole number the amount is, or -1 when it
// has a fraction.
int WholePoints(double amount);

class TPaymentSession {
public:
    enum class AddResult { Added, NoOption, Refused };

    // amountDue: the order's total (ignored for a deposit). db is the program's connection (the gift-card
    // chooser writes on the same one).
    TPaymentSession(Db::Database& db, IPaymentParts& parts, int orderId, int clientId, int mode, double amountDue);
    ~TPaymentSession();
    TPaymentSession(const TPaymentSession&) = delete;
    TPaymentSession& operator=(const TPaymentSession&) = delete;

    // When rows are written ("now"); the current time unless set.
    void SetClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // Loads the pay options (the query stays open for the window's icon list: ClosePayOptionsQuery),
    // the payment rows and their totals, preselects, and proposes the amount.
    void Open();
    Db::DataSet& PayOptionsQuery() { return *m_payOptionsQuery; }
    void ClosePayOptionsQuery();
    const QList<PayOption>& PayOptions() const { return m_options; }
    // The payment rows for the grid, with pmntname, mediatype, workername and paidforname.
    Db::DataSet& Rows() { return *m_rows; }
    QList<PaymentRow> LoadRows();

    // ---- State the window shows
    int OrderId() const { return m_orderId; }
    int ClientId() const { return m_clientId; }
    int Mode() const { return m_mode; }
    bool IsDeposit() const { return m_mode != kModeOrder; }
    bool IsRefund() const { return m_isRefund; }
    double AmountDue() const { return m_amountDue; }
    int SelectedOption() const { return m_selected; }
    QString SelectedName() const { return m_selectedName; }
    int MediaType() const { return m_mediaType; }
    bool IsCash() const { return m_isCash; }
    bool ListEnabled() const { return !m_isRefund; }
    bool TipsVisible() const;
    bool TipsChecked() const { return m_tipsChecked; }
    bool MultiPaymentsShown() const { return m_multiShown; }
    bool MoreVisible() const;
    bool TotalDueVisible() const { return !IsDeposit(); }
    bool ChangeVisible() const { return m_changeVisible; }
    bool AddVisible() const { return m_addVisible; }
    bool DeleteVisible() const { return m_deleteVisible; }
    const QString& AmountText() const { return m_amountText; }
    const QString& ChangeText() const { return m_changeText; }
    double TotalNet() const;
    double RemainingDue() const;

    // ---- Actions
    void ChoosePayOption(int payOptionId);
    void SetTipsChecked(bool checked);
    void SetMultiPayments(bool shown) { m_multiShown = shown; }
    // The text of Amount Paid changed: the change follows.
    void SetAmountText(const QString& text);

    void LoadPaymentTotals();
    void UpdateTotals();
    void RefreshAmounts();

    AddResult Add();
    // Deletes the payment row with that key (of this order or deposit). True when it was deleted.
    bool Delete(int orderPmntId);
    // OK: true when the window may close with OK.
    bool Ok();
    // What Show_frmTakePayment answers after the window closed (ok: it closed with OK).
    bool Result(bool ok);
    bool ProcessStoredCardPayments();
    // Puts what Amount Paid shows on the client's account when that can be done.
    void PutRemainderOnAccount();
    void OpenCashDrawer() { m_parts.OpenCashDrawer(); }

private:
    struct Tender;
    bool ManualTips() const;
    bool TipsRow() const;
    double ParsedAmount(bool money) const;
    void RecomputeChange();
    void Message(PaymentMessage::Kind kind, int id, const QString& text);
    const PayOption* FindOption(int id) const;
    bool WriteTender(Tender& tender);
    void ReportUnrecordedCharge(double amount, const QString& authCode, const QString& transId, const QString& reason);
    int RowWorkerId();
    QDateTime RowDate();

    Db::Database& m_db;
    IPaymentParts& m_parts;
    int m_orderId;
    int m_clientId;
    int m_mode;
    double m_amountDue;
    bool m_isRefund;
    std::function<QDateTime()> m_now;
    std::unique_ptr<Db::DataSet> m_payOptionsQuery;
    // The grid's rows: the data module's shared tblOrderPmnt (with its calculated names); a data set
    // of the session's own where no data module is installed.
    std::unique_ptr<Db::DataSet> m_ownRows;
    Db::DataSet* m_rows = nullptr;
    QList<PayOption> m_options;
    int m_selected = 0;
    QString m_selectedName;
    int m_mediaType = -1;
    bool m_isCash = false;
    bool m_tipsChecked = false;
    bool m_multiShown = false;
    bool m_changeVisible = false;
    bool m_addVisible = false;
    bool m_deleteVisible = false;
    bool m_hasRows = false;
    QString m_amountText;
    QString m_changeText = QStringLiteral("0");
};

} // namespace Payment
