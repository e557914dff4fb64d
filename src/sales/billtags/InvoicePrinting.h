#pragma once
// Printing the current order as an invoice, or the current quote as a quote, on A4: either the
// built-in layout in a preview (Services::InvoicePrintout) or, with UseInvoiceTemplate, an invoice or
// quote template filled with the order's tags and shown as an HTML document (Services::HtmlViewer).
// The steps are headless over an OrderSnapshot; PrintInvoice drives them for the order screen.

#include "core/services/Devices.h"
#include "core/services/InvoicePrintout.h"
#include "sales/billtags/OrderSnapshot.h"

#include <QDateTime>
#include <QString>

namespace Db {
class Database;
}

namespace Order {

// The values of the built-in layout: client block, order number and date, notes, bill lines with
// their modifiers (indented), totals.
Services::InvoicePrintJob InvoiceJob(const BillTags::OrderSnapshot& order, bool quote);

// "Invoice #" or "Quote #" + the formatted order number + " from " + the business name.
QString InvoiceMailSubject(bool quote, const QVariant& orderNo);

struct InvoiceSources {
    Db::Database* db = nullptr;
    QString dataFolder; // for the QR picture, with the closing separator
    QDateTime nowUtc; // the moment of the KSA QR payload
    Services::IPOSPrinter* printer = nullptr; // the receipt printer with its fiscal driver, or none
};

enum class InvoiceFill {
    Filled,
    ScriptFailed, // the template script failed; the text is left as filled
    Refused, // the e-invoice driver did not sign the invoice (it has shown why): print nothing
};

// Fills an invoice or quote template in this order: brace tags, property tags, client and order tags,
// (invoice with the e-invoice driver) the invoice fields and the begin of its receipt, item tags with
// the invoice's lines on that receipt, total tags, the QR tags, (invoices only) the payment lines at
// the bill configuration's width, (e-invoice) the filled text handed to the driver and its receipt
// ended, the driver's receipt text taken back, and the template script. The bill width (BillValues) is
// put back afterwards, and the order's values are HTML-escaped throughout. A quote, and an invoice on
// any other fiscal driver, sends nothing to the driver: no receipt is open for it.
InvoiceFill FillInvoiceTemplate(QString& text, BillTags::OrderSnapshot& order, bool quote,
                                const InvoiceSources& sources);

// The order screen's Print Invoice: saves an open order's header, then shows the preview, or (with
// UseInvoiceTemplate) lets the user pick a template, fills it and shows the document, printing it at
// once with AutoPrintInvoice. The screen's print mode is left as it was. printer: the receipt printer
// whose e-invoice driver signs invoices (none: nothing is signed).
void PrintInvoice(Db::Database& db, const QString& dataFolder, Services::IPOSPrinter* printer = nullptr);

} // namespace Order
