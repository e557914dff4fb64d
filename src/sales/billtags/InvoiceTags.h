#pragma once
// The item and total tags of an invoice or quote template. Both work headless on an OrderSnapshot
// (its bill lines, modifiers and published totals) and change the text passed in; tags are found in
// any letter case. Every value that comes from the database or was typed by someone is HTML-escaped,
// as the invoice is always an HTML document; the row markup these passes make is not.

#include "sales/billtags/OrderSnapshot.h"

#include <QString>
#include <utility>

namespace Order {

// The amount text split at the locale decimal separator: the part before, the part after (empty when
// there is no separator).
std::pair<QString, QString> SplitAtDecimal(const QString& amount);

// Every "<items>...</items>" block (or a bare "<items>", with the default HTML row) expanded into one
// row per bill line, numbered from 1 in each block, each line followed by its modifier rows.
void ReplaceInvoiceItemTags(QString& text, const BillTags::OrderSnapshot& order);

// Subtotal, discount, taxes (2 to 6 only while switched on), tips, total in figures and words, points.
void ReplaceInvoiceTotalTags(QString& text, const BillTags::OrderSnapshot& order);

} // namespace Order
