#pragma once
// The item and total tags of an invoice or quote template. Both work headless on an OrderSnapshot
// (its bill lines, modifiers and published totals) and change the text passed in; tags are found in
// any letter case. Every value that comes from the database or was typed by someone is HTML-escaped,
// as the invoice is always an HTML document; the row markup these passes make is not.

#include "core/services/Devices.h"
#include "sales/billtags/OrderSnapshot.h"

#include <QString>
#include <QStringList>
#include <utility>

namespace Order {

// The amount text split at the locale decimal separator: the part before, the part after (empty when
// there is no separator).
std::pair<QString, QString> SplitAtDecimal(const QString& amount);

// Every "<items>...</items>" block (or a bare "<items>", with the default HTML row) expanded into one
// row per bill line, numbered from 1 in each block, each line followed by its modifier rows.
// taxLabels[i] is what the e-invoice driver answered for line i ("<itemtaxlabels>"); none: empty.
void ReplaceInvoiceItemTags(QString& text, const BillTags::OrderSnapshot& order, const QStringList& taxLabels = {});

// The fiscal record of a bill line: its VAT group, tax N where tax N is switched on and the item
// carries it, the non-taxable flag and custom field 1.
TItemRec InvoiceFiscalRecord(const BillTags::BillLine& line);

// One line to the fiscal driver: a sale for a price of 0 or more, else a refund of the absolute price.
void SendInvoiceFiscalLine(Services::IPOSPrinter& printer, const QString& name, const TItemRec& rec, double quantity,
                           double price);

// The invoice's lines on the driver's receipt, once per invoice whatever the template holds: each bill
// line followed by its priced modifiers (a negative one as a refund, so that the signed total equals
// the invoice's), then, with withTipsAndSubtotal, the tips line (when there are tips) and the subtotal
// step. Returns the driver's tax labels of each bill line as "<itemtaxlabels>" shows them (double
// quotes removed, "," written ", ").
QStringList SendInvoiceFiscalLines(const BillTags::OrderSnapshot& order, Services::IPOSPrinter& printer,
                                   bool withTipsAndSubtotal);

// Subtotal, discount, taxes (2 to 6 only while switched on), tips, total in figures and words, points.
void ReplaceInvoiceTotalTags(QString& text, const BillTags::OrderSnapshot& order);

} // namespace Order
