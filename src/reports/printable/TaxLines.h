#pragma once
// The tax lines of the printable tax reports: one line per tax, its name ("lblTaxN"), the tax sum
// ("mmoTaxN") and the taxable sum ("mmoTaxableN"). Only enabled taxes print; the band stretches, so the
// lines of disabled taxes give their rows up and the next lines move up without gaps.

#include "reports/engine/ReportLayout.h"

#include <QString>

namespace Reports::Printable {

inline constexpr double kTaxLineHeight = 5.5;

// The main-row fields of tax n (1 to 6): "TaxTips" / "Tax2".. and "TaxableTotal" / "TaxableTotal2"..
QString TaxField(int n);
QString TaxableField(int n);

// The six lines from top down in the band added last (which must stretch); name, tax and taxable
// columns of the given widths.
void AddTaxLines(ReportEngine::LayoutBuilder& b, double top, double nameWidth, double amountWidth);
// Names and visibility from the tax settings; the amounts with the currency sign.
void FillTaxLines(ReportEngine::Layout& layout);

} // namespace Reports::Printable
