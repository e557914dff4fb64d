#pragma once
// The order screen's state and the life of its one current document (order or quote): made, loaded,
// saved, reset. No widgets: the window shows these fields and hands back what the cashier typed, so
// the whole life cycle runs headless against a database.
//
// States: empty new screen (OrderId 0, open), open document (id, open), closed document shown (id,
// not open), no document (OrderId 0 after the page was left or a foreign close).

#include "sales/totals/OrderTotalsCalc.h"
#include "core/db/DataSet.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>

namespace Db {
class Database;
class SqlError;
} // namespace Db

namespace Order {
// The trimmed text as an integer; 1 when it is not one.
int PersonsFromText(const QString& text);
// Whether a typed character may go into the persons field: digits only.
bool PersonsCharAccepted(QChar c);
// Inserts a new open document of the kind at the table (client 0 = none) inside the caller's
// transaction: its number drawn under that transaction's lock (the preset number when one is set; the
// caller clears the preset once committed), the first tag with AutoSelectTag, the worker log. Its id.
int InsertNewOrder(Db::Database& db, int orderKind, int tableId, int clientId);

// The header columns of an order as a screen read them: what its header save writes besides the totals,
// and the status and parts count it shows the order by. Another till's save between a screen's read and
// its save is seen by comparing them; the totals are left out (they follow from the lines and the header,
// and are written again from them by every save).
struct HeaderRead {
    int orderId = 0; // 0: nothing read
    QVariantList values; // in HeaderColumns() order
    bool isFor(int id) const { return id != 0 && orderId == id; }
    QVariant value(const char* column) const;
};
const QStringList& HeaderColumns();
// The order's header columns (values empty: no such order). With lock the row stays locked until the
// caller's transaction ends (a lock another till holds is waited for, up to the lock timeout).
HeaderRead ReadHeader(Db::Database& db, int orderId, bool lock = false);
// Whether the row now still has what the screen read in every column its header save writes (the due
// date and price level only where the preferences let the screen write them; the discount rate for a
// percent discount, the amount for an amount discount), and the same status and parts count.
bool HeaderStillAsRead(const HeaderRead& read, const HeaderRead& now);

// Locks the order row for a new line and checks it is still the one the screen read: open, not divided
// and at the same table. Runs inside the caller's transaction (the lock holds until it ends).
enum class LineLock { Open, Closed, Gone, Changed };
LineLock LockForNewLine(Db::Database& db, int orderId, const HeaderRead& read);
// In one transaction: LockForNewLine, then add when the order is Open (add returns the line id, -1 for
// none); a lock wait ended by another till's commit in a conflict is looked at once more. The state
// found; lineId the line added (-1 when none), error the database's message of a failure.
LineLock AddLineWhenOpen(Db::Database& db, int orderId, const HeaderRead& read, const std::function<int()>& add,
                         int* lineId, QString* error);
// True when a statement failed because another connection changed the row while it waited (not a lock
// wait that ran out its time).
bool IsConcurrentChange(const Db::SqlError& e);
} // namespace Order

// The current order's figures written with the header, filled by the totals calculation.
struct TOrderFigures {
    double OrderSubtotal = 0, OrderTips = 0, OrderTipsPercent = 0, OrderTotal = 0, OrderPoints = 0;
    std::array<double, 6> OrderTax{}; // OrderTax1..OrderTax6
    std::array<double, 6> OrderTaxable{}; // OrderTaxable1..OrderTaxable6
};

class TOrderScreenLogic {
public:
    explicit TOrderScreenLogic(Db::Database& db);
    Db::Database& database() const { return m_db; }

    // ---- The screen's fields
    int OrderId = 0;
    int aTableId = 0;
    bool blOrderOpened = true;
    int OrderKind = 1; // 1 order, 0 quote
    int OrderTypeId = 0;
    int TicketStatus = 0;
    int WaitressId = 0;
    int ClientTypeId = 0, ClientTypeNo = 0;
    int OrderDiscId = 0;
    int DiscountType = 0;
    double DiscountRate = 0; // a fraction (0.05 is 5 %)
    double DiscountAmount = 0;
    QDateTime StartTime;
    TOrderFigures Figures;
    // The last calculation's list rows, total block and order model, for the window to show.
    Totals::TotalsResult LastTotals;
    // The receipt printer, asked whether its fiscal driver is the e-invoice kind (none: it is not).
    const Services::IPOSPrinter* Printer = nullptr;

    // ---- What the window shows and collects
    QString PersonsText = QStringLiteral("1");
    QString DiscountText = QStringLiteral("0");
    QString ChitText;
    QString TableText; // the table combo's text
    QDate DueDate; // the due-date picker
    int PriceLevelId = 0; // id of the selected price level
    QString OrderLabel; // "new", or number and status
    QString ShortNoLabel;
    bool ShortNoVisible = false;
    bool ServiceTimerRunning = false;

    // ---- Data sets of the screen, on the given connection
    Db::DataSet qryCurrOrders, qryClient, qryWaitress, qryOrderType, qryClientType, qryOrderTag;

    // ---- Hooks the window (or a test) sets
    std::function<void()> onCalcTotal; // after the figures were recomputed
    std::function<void()> onUpdateButtons;
    std::function<void()> onShowDiscount;
    std::function<void()> onShowFlagged;
    std::function<bool()> personsEnabled; // the screen still shows the document as open
    std::function<void()> onFocusTables;
    // After the screen reloaded its order because another till had saved it meanwhile.
    std::function<void()> onReloaded;

    // ---- Operations
    // Inserts a new open document for the current table (client 0 = none), number drawn in the same
    // transaction, and makes it current. False (nothing written, a message shown) when it failed.
    bool MakeNewOrder(int clientId);
    // Makes a committed new document the current one (the preset number is used up).
    void TakeNewOrder(int orderId);
    void ClearOrderScreen();
    // Loads OrderId, or the table's newest open document of this kind (at table 0 only one this
    // workstation made); an empty screen when none.
    void GetOrder();
    // Saves an open document's header; false (after one message, screen values kept) when it failed.
    bool UpdateAll();
    // The header save alone; false with the database's text in error. The save writes only over the
    // header this screen last read, and the totals are recomputed from the lines and that header under the
    // row's lock. When another till saved the order meanwhile nothing is written: the screen reloads it,
    // says so once and error stays empty.
    bool UpdateOrder(QString* error = nullptr);
    // Runs add (which inserts or raises a line of the current order and returns its id, -1 for none) in one
    // transaction with the order row locked, when the order is still open, undivided and at the table this
    // screen read. Otherwise nothing is added: a closed or removed order is said with its message and the
    // screen moves on, a divided or moved one is reloaded and said so. The line id, -1 when none was added.
    int AddLineLocked(const std::function<int()>& add);
    // The header as this screen last read it (for the current order when isFor(OrderId)).
    const Order::HeaderRead& HeaderAsRead() const { return m_read; }
    // Columns this screen wrote on its own (single-column commands): read again, so its next save does not
    // take its own write for another till's.
    void RereadHeaderColumns(const QStringList& columns);
    // A header command's one column (a name of HeaderColumns()) written at once on the current order, when
    // the row still has the value this screen read there; otherwise nothing is written, the order is
    // reloaded and that said (false). True without a current order (nothing to write).
    bool WriteHeaderColumn(const QString& column, const QVariant& value);
    // The one message of a save or an addition refused because another till changed the order.
    static QString ChangedElsewhereMessage();
    void RefreshMajorTables();
    // Writes the address and tag being edited on the Details sheet, when the row still has the ones this
    // screen read; otherwise the edits are dropped, the order reloaded and that said. False when nothing
    // was written.
    bool PostDetails();
    // True when there is no document, or it was closed on another workstation meanwhile (message 639
    // once, then the screen moves on to the table's open document).
    bool OrderIsClosed();
    // Totals of the current document: zero until the totals calculation is wired in.
    double CalcTotal();
    bool CanChangeItems();

    int TableIdByCode(const QString& code);

    // ---- Whole-order operations (database work in WholeOrderOps)
    // A new open refund order mirroring the closed order becomes the current document. False when it
    // failed: a message was shown, nothing was written and the screen is as it was.
    bool RefundOrder(int orderId);
    // The current document to the table of code (trimmed): merged into the open document of the same
    // kind standing there when the cashier agrees, else moved; then the table change. False when
    // nothing moved (no document, unknown or same table, failed save, merge or move: a message shown).
    bool TransferOrder(const QString& code);

    // ---- Look-ups the window's commands need
    // Whether the current document has a line (the database asked; false without a document).
    bool HasLinesStored() const;
    // Writes the ticket status of an order.
    void SaveTicketStatus(int orderId, int status);
    // A sale item whose bar code is exactly code (in the workstation's sales location): its id and
    // price; false when there is none.
    bool SaleItemByBarcode(const QString& code, int& itemId, double& price) const;
    // The quantity and the item of a line of the current document (0 when it is not one of its lines).
    double LineQty(int lineId) const;
    int LineItemId(int lineId) const;
    // Table combo text changed; false when the save that had to come first failed (nothing moved).
    bool TablesChanged();
    void GetTableId();

    // The select of qryCurrOrders without a condition.
    static QString CurrOrdersSelect();

private:
    // newestOnly: the select reads its first row only (FIRST 1).
    void setCurrCondition(const QString& where, const QList<std::pair<QString, QVariant>>& params,
                          bool newestOnly = false);
    void reopenDetails();
    void showStartTime();
    void readHeader();
    // Loads the order again after another till changed it (or the table's open order when it is gone) and
    // says so.
    void reloadChangedOrder();
    // The totals of the current order from the database with the screen's header, into the screen.
    void takeTotals(Totals::TotalsResult r);
    Totals::TotalsInput totalsInput();

    Db::Database& m_db;
    QString m_currWhere; // the last condition of qryCurrOrders
    QList<std::pair<QString, QVariant>> m_currParams;
    Order::HeaderRead m_read; // what the header save compares with
};
