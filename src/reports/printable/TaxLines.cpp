/*
 * Maps a tax number to its main-row field names and builds or fills the six tax lines. AddTaxLines
 * places the name, tax and taxable cells. FillTaxLines then takes names and visibility from the
 * tax labels and adds the currency sign to the amounts.
 */
#include "reports/printable/TaxLines.h"

#include "core/money/Money.h"
#include "reports/engine/RepUtils.h"

namespace Reports::Printable {

using namespace ReportEngine;

// Tax 1 is stored as "TaxTips", and the rest follow the pattern; for example, n = 3 gives "Tax3".
QString TaxField(int n) { return n == 1 ? QStringLiteral("TaxTips") : QStringLiteral("Tax%1").arg(n); }

QString TaxableField(int n) {
    return n == 1 ? QStringLiteral("TaxableTotal") : QStringLiteral("TaxableTotal%1").arg(n);
}

void AddTaxLines(LayoutBuilder& b, double top, double nameWidth, double amountWidth) {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (int n = 1; n <= 6; ++n) {
        const double y = top + (n - 1) * kTaxLineHeight;
        b.Text(QStringLiteral("lblTax%1").arg(n), {0, y, nameWidth, kTaxLineHeight}, QString())
            .Text(QStringLiteral("mmoTax%1").arg(n), {nameWidth, y, amountWidth, kTaxLineHeight},
                  QLatin1Char('[') + TaxField(n) + QLatin1Char(']'), right)
            .Numeric(QStringLiteral("%1.2f"))
            .Text(QStringLiteral("mmoTaxable%1").arg(n), {nameWidth + amountWidth, y, amountWidth, kTaxLineHeight},
                  QLatin1Char('[') + TaxableField(n) + QLatin1Char(']'), right)
            .Numeric(QStringLiteral("%1.2f"));
    }
}

void FillTaxLines(Layout& layout) {
    RepUtils::FillTaxLabels(layout, false);
    for (int n = 1; n <= 6; ++n) {
        const ReportObject* label = layout.FindObject(QStringLiteral("lblTax%1").arg(n));
        // The taxable cell follows the visibility FillTaxLabels gave the tax's label, and is
        // hidden when no such label exists.
        layout.SetVisible(QStringLiteral("mmoTaxable%1").arg(n), label && label->visible);
        layout.SetText(QStringLiteral("mmoTax%1").arg(n),
                       POSUtils::AddCurrencySign(QLatin1Char('[') + TaxField(n) + QLatin1Char(']')));
        layout.SetText(QStringLiteral("mmoTaxable%1").arg(n),
                       POSUtils::AddCurrencySign(QLatin1Char('[') + TaxableField(n) + QLatin1Char(']')));
    }
}

} // namespace Reports::Printable
