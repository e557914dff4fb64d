#pragma once
// Fills a report layout before it is previewed or printed: the business logo and name, the address
// block, the produced-with line, the number formats of amount and quantity fields, the tax captions.
// Each routine looks objects up by name and skips a name the layout does not contain.
// User-interface thread.

#include "reports/engine/ReportLayout.h"

namespace RepUtils {

// The logo file (when set and present) into "mHotelLogo"; the business name into "mHotelName".
void FillPropertyLogo(ReportEngine::Layout& layout);
// The address block with the property tags replaced into "mmoPropertyInfo".
void FillPropertyInfo(ReportEngine::Layout& layout);
// "mmoDocProduced": shown per the setting ShowDocProduced, with the produced-with line.
void FillDocProduced(ReportEngine::Layout& layout);
// The "%w.df" display format derived from a number format such as "0.00" or "#,##0.00".
QString DisplayFormatOf(const QString& numberFormat);
// Every numeric text object with a "%...f" format gets the system decimal separator; in mode 0 those
// without a tag, in mode 1 those tagged "invqty", get the format derived from numberFormat.
void ApplyNumberFormat(const QString& numberFormat, int mode, ReportEngine::Layout& layout);
// The money format (CurrencyFormat), mode 0.
void ApplyMoneyFormat(ReportEngine::Layout& layout);
// The quantity format (InvQtyFormat), mode 1.
void ApplyQtyFormat(ReportEngine::Layout& layout);
// "lblTaxN" gets the name of tax N; "lblTaxN", "mmoTaxN" and, with totals, "mmoTotalTaxN" are shown
// exactly when tax N is enabled.
void FillTaxLabels(ReportEngine::Layout& layout, bool withTotals);

} // namespace RepUtils
