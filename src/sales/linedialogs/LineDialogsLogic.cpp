/*
 * Holds the rules the line dialogs share, without any windows: key filtering, quantity checks,
 * weight-barcode pricing, order-number parsing, and the SQL read and write of a refunded line.
 * Conversion errors are caught and turned into false or an empty optional, and WriteRefund turns
 * an SQL error into its message, so the dialogs only have to test return values.
 */
#include "sales/linedialogs/LineDialogsLogic.h"

#include "core/barcode/BarcodeLookup.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"

#include <QLocale>

namespace LineDialogsLogic {

namespace {
QString L(const char* text) { return QString::fromLatin1(text); }

// QLocale returns the separator as a string; anything longer than one character falls back to '.'.
QChar decimalSeparator() {
    const QString sep = QLocale().decimalPoint();
    return sep.size() == 1 ? sep[0] : QLatin1Char('.');
}
} // namespace

bool KeyPasses(const QString& keptText, QChar key, const KeyRule& rule) {
    // Backspace and other control characters pass so that editing keeps working.
    if (!key.isPrint())
        return true;
    // Only ASCII digits pass, because QChar::isDigit also accepts digits from other scripts.
    if (key.unicode() < 128 && key.isDigit())
        return true;
    // keptText has the selection removed already: with "1.5" and ".5" selected, the kept text is
    // "1", so a typed separator passes.
    if (rule.decimalSeparator && key == decimalSeparator())
        return !keptText.contains(key);
    if (rule.minus && key == QLatin1Char('-'))
        return !keptText.contains(key);
    return false;
}

bool QtyTextCloses(const QString& text) {
    try {
        // Empty or unconvertible text raises EConvertError, which is caught here and means the box
        // cannot close.
        return POSUtils::TextToFloat(text) > 0;
    } catch (const POSUtils::EConvertError&) {
        return false;
    }
}

// This has no catch; callers use it only on text that QtyTextCloses accepted.
double QtyFromText(const QString& text) { return POSUtils::TextToFloat(text); }

std::optional<double> WeightBarcodePrice(const QString& text, double unitPrice) {
    const QString code = text.trimmed();
    // Only a trimmed text of 13 or more characters is taken as a barcode; a short text such as
    // "12.50" stays a typed price.
    if (code.size() <= 12)
        return std::nullopt;
    try {
        // The value read from the barcode is multiplied by the unit price and passed through
        // TruncMoney; a barcode whose value cannot be read gives nothing.
        return POSUtils::TruncMoney(DBLogic::PriceFromBarcode(code) * unitPrice);
    } catch (const POSUtils::EConvertError&) {
        return std::nullopt;
    }
}

std::optional<int> ParseOrderNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Signs, inner spaces and non-ASCII digits are all rejected here; toInt below still fails when
    // the number is too large for an int.
    for (QChar c : t)
        if (c.unicode() >= 128 || !c.isDigit())
            return std::nullopt;
    bool ok = false;
    const int id = t.toInt(&ok);
    // "0" and "000" give no order id.
    if (!ok || id <= 0)
        return std::nullopt;
    return id;
}

std::optional<RefundLine> LoadRefundLine(Db::Database& db, int lineId) {
    QSqlQuery q = Db::Sql::select(db,
                                  L("select MenuItem.*,Item.name, Item.serialized, Item.hasexpdate from MenuItem, "
                                    "Item where MenuItem.menuitemid=:menuitemid and MenuItem.itemid=Item.itemid"),
                                  {{L("menuitemid"), lineId}});
    // No row comes back when the line id does not exist or its item row is missing from the join.
    if (!q.next())
        return std::nullopt;
    RefundLine line;
    line.lineId = lineId;
    line.orderId = Db::FieldValue(q, L("ORDERID")).toInt();
    line.itemId = Db::FieldValue(q, L("ITEMID")).toInt();
    line.itemName = Db::FieldValue(q, L("NAME")).toString();
    line.serialized = DM::GetFlag(Db::FieldValue(q, L("SERIALIZED")));
    line.hasExpDate = DM::GetFlag(Db::FieldValue(q, L("HASEXPDATE")));
    line.qty = Db::FieldValue(q, L("QTY")).toDouble();
    line.price = Db::DecimalValue(Db::FieldValue(q, L("PRICE")));
    line.refundOrderId = Db::FieldValue(q, L("REFUNDORDERID")).toInt();
    line.refundLineId = Db::FieldValue(q, L("REFUNDMENUITEMID")).toInt();
    line.refundReason = Db::FieldValue(q, L("REFUNDREASON")).toString();
    return line;
}

QString WriteRefund(Db::Database& db, int lineId, const RefundEntry& entry) {
    // The update is built in pieces: each optional column adds its own "name=:param, " so that
    // status=4 always ends the list and the commas line up.
    QString sql = L("update MenuItem set refundorderid=:refundorderid,");
    Db::Params params;
    params.add(L("refundorderid"), entry.refundOrderId);
    if (entry.refundLineId != 0) {
        sql += L(" refundmenuitemid=:refundmenuitemid,");
        params.add(L("refundmenuitemid"), entry.refundLineId);
    }
    sql += L(" price=:price, refundreason=:refundreason, qty=:qty, ");
    // The amount is stored negated: an entered 12.50 is written as -12.50.
    params.add(L("price"), -entry.amount);
    params.add(L("refundreason"), entry.reason);
    params.add(L("qty"), entry.qty);
    // The number and date the refund took back go on the line, so its stock posting returns that unit.
    if (!entry.serialNo.isEmpty()) {
        sql += L("serialn=:serialn, ");
        params.add(L("serialn"), entry.serialNo);
    }
    if (entry.expiryDate.isValid()) {
        sql += L("expdate=:expdate, ");
        params.add(L("expdate"), entry.expiryDate);
    }
    // Every write sets status 4, whichever optional columns were included.
    sql += L(" status=4 where menuitemid=:menuitemid");
    params.add(L("menuitemid"), lineId);
    try {
        Db::Sql::exec(db, sql, params);
    } catch (const Db::SqlError& e) {
        // The SQL error text is returned as the failure; an empty text returned below means the
        // update ran.
        return e.message();
    }
    return QString();
}

QString ChooseMenuItemSql() {
    // The menuitemid parameter is the line to leave out, which is why it is compared with <>
    // instead of =.
    return L("select MenuItem.menuitemid, MenuItem.qty, MenuItem.price, Item.name from MenuItem, Item "
             "where MenuItem.itemid=Item.itemid and MenuItem.orderid=:orderid and MenuItem.itemid=:itemid "
             "and MenuItem.menuitemid<>:menuitemid order by MenuItem.menuitemid");
}

} // namespace LineDialogsLogic
