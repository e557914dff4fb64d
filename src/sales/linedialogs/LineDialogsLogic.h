#pragma once
// The rules of the line dialogs (quantity, price, refund of a line, choice of a line) without windows:
// which keys a box takes, when the quantity may close, the value of a weight barcode scanned into the
// price box, and the reads and writes of the refund dialog.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace Db {
class Database;
}

namespace LineDialogsLogic {

// What a box of these dialogs lets through.
struct KeyRule {
    bool decimalSeparator = false; // the locale's decimal separator, once
    bool minus = false; // "-", once
};

// Whether a typed character goes into a box holding text (the part the key would not replace):
// digits always, the locale's decimal separator and "-" as the rule allows and not already there.
// Control characters (backspace and the like) always pass; every other printable character is dropped.
bool KeyPasses(const QString& keptText, QChar key, const KeyRule& rule);

// The quantity box may close only when its text reads as a number above 0 by the plain float
// conversion (empty, "0", "0.0" and a lone separator cannot).
bool QtyTextCloses(const QString& text);
// The quantity of a box that may close.
double QtyFromText(const QString& text);

// A text typed or scanned into the price box taken as a weight barcode: when its trimmed form is
// longer than 12 characters and its value part is a number, that value times the item's unit price,
// truncated to the money precision; otherwise nothing (the text stays as typed).
std::optional<double> WeightBarcodePrice(const QString& text, double unitPrice);

// The Order Number of the refund dialog as an order id: a whole number above 0, else nothing.
std::optional<int> ParseOrderNumber(const QString& text);

// One line as the refund dialog opens it.
struct RefundLine {
    int lineId = 0;
    int orderId = 0;
    int itemId = 0;
    QString itemName;
    bool serialized = false;
    bool hasExpDate = false;
    double qty = 0;
    double price = 0;
    int refundOrderId = 0; // 0: not set
    int refundLineId = 0; // 0: not set
    QString refundReason;
};
std::optional<RefundLine> LoadRefundLine(Db::Database& db, int lineId);

// What the refund dialog writes on its line (status 4, the price negative).
struct RefundEntry {
    int refundOrderId = 0;
    int refundLineId = 0; // 0: the column is left as it is
    double amount = 0; // the refunded price, written as -amount
    QString reason;
    double qty = 0;
    QString serialNo; // empty: the column is left as it is
    QDateTime expiryDate; // invalid: the column is left as it is
};
// Writes the refund on the line; the database's message when the update failed (nothing written),
// else an empty text.
QString WriteRefund(Db::Database& db, int lineId, const RefundEntry& entry);

// The select of the line chooser: the lines of an order with an item, but one line, in line order
// (parameters orderid, itemid, menuitemid).
QString ChooseMenuItemSql();

} // namespace LineDialogsLogic
