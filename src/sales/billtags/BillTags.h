#pragma once
// The tag passes of an order's bill, invoice and quote: header tags, payment lines and blocks, the
// KSA simplified-invoice QR payload, the QR picture, and the invoice fields handed to the e-invoice
// fiscal driver. Each works on an OrderSnapshot and changes the text passed in; tags are found in any
// letter case and every occurrence is replaced.
//
// In HTML mode (print mode 2) every value that comes from the database or was typed by someone is
// HTML-escaped; the markup these passes make themselves ("<br>", the picture element) is not.

#include "core/services/Devices.h"
#include "sales/billtags/OrderSnapshot.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

namespace Db {
class Database;
}

namespace BillTags {

// "<tableno>", "<orderno>", waiter, client, dates and loyalty tags. The database answers the
// client-activity and loyalty-total look-ups (made only when their tags occur).
void ReplaceOrderTags(QString& text, const OrderSnapshot& order, Db::Database& db);

// Payment lines at the bill width, "<payments>...</payments>" blocks, "<paymentcount>",
// "<paymentnames>". With a fiscal printer each payment also goes to the fiscal driver (printer) when
// printing a bill (print mode 1) or when the driver is the e-invoice driver: call this once per fiscal
// receipt, or the payments are registered twice.
void ReplacePaymentTags(QString& text, const OrderSnapshot& order, Services::IPOSPrinter* printer);

// The five TLV fields (seller name, VAT number, time stamp, total, VAT) as bytes; a value longer than
// 255 bytes is cut at a character boundary so that its length fits the one length byte.
QByteArray KsaTlv(const QString& sellerName, const QString& vatId, const QDateTime& momentUtc, double total,
                  double vat);
// An amount of the payload: "." and the money precision, no grouping, no currency sign.
QString KsaAmount(double amount);
// Every "<qrcodeksa>" replaced by the Base64 of the TLV of this order at that moment.
void ReplaceQrCodeKsaTag(QString& text, const OrderSnapshot& order, const QDateTime& momentUtc);

// The QR symbol of the text (UTF-8, level H) with a quiet zone of 4 modules, 10 pixels per module,
// black on white, monochrome; a null image when it cannot be encoded.
QImage QrCodePicture(const QString& content);
// Replaces the first "<qrcode>...</qrcode>" by the picture element of the content's QR code, saved as
// "qrcode.jpg" in the folder (ending with a separator). Left as it is with a fiscal printer, without
// a closing tag, or when no picture could be made or saved; false then.
bool ReplaceQrCodeTag(QString& text, const QString& dataFolder, bool fiscalPrinter);

// The invoice fields of the order; the cashier is the last name of that worker.
Services::FiscalInvoiceData InvoiceData(const OrderSnapshot& order, bool normal, Db::Database& db, int workerId);
// Hands them to the printer's fiscal driver when it is the e-invoice driver.
void SetFiscalInvoiceData(const OrderSnapshot& order, bool normal, Db::Database& db, Services::IPOSPrinter* printer);

// "orderno" of the order formatted with OrderNoFormat.
QString FormatOrderNo(const QVariant& orderNo);

} // namespace BillTags

namespace Order {
// Waits ms milliseconds in steps of at most 250 ms, letting the event loop run after each step.
void WaitProcessingMessages(int ms);
} // namespace Order
