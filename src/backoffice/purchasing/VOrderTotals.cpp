/*
 * Computes the figures of a vendor document as plain functions: the tax setup read from the
 * program settings, the per-tax purchase taxes, the rounded total, the unit cost a line posts at
 * and the header's discount conversions. CalcPurchaseTaxes sums the items into one tax base per
 * tax and passes each base to POSUtils::CalcTaxAmount. The resulting taxes then feed CalcTotal
 * through TotalInput.
 */
#include "backoffice/purchasing/VOrderTotals.h"

#include "core/money/Money.h"
#include "core/state/Settings.h"

#include <cmath>

namespace VOrders {

TaxSetup TaxSetup::FromProgram(bool netAmounts) {
    const POSUtils::ProgramSettings& ps = POSUtils::Settings();
    TaxSetup s;
    s.calcTax = ps.CalcTax;
    s.rate = ps.TaxRate;
    s.exemLimit = ps.ExemLimit;
    // Tax 1 has no exemption limit, so its slot is cleared whatever the settings hold.
    s.exemLimit[0] = 0;
    s.netAmounts = netAmounts;
    return s;
}

PurchaseTaxes CalcPurchaseTaxes(const QList<TaxItem>& items, double discount, const TaxSetup& setup) {
    PurchaseTaxes out;
    double discountable = 0;
    std::array<double, 6> base{}, discBase{};
    for (const TaxItem& item : items) {
        // Every item counts toward the subtotal, including nontaxable ones, because this runs
        // before the skip.
        out.subtotal += item.amount;
        if (item.nontaxable)
            continue;
        // Only taxable items reach this point, so a nontaxable item never adds to the discountable
        // amount.
        if (!item.nondisc)
            discountable += item.amount;
        double amount = item.amount;
        if (setup.netAmounts) {
            const auto& a = item.applyTax;
            amount = POSUtils::PriceWithoutTaxes(a[0], a[1], a[2], a[3], a[4], a[5], amount);
        }
        for (int n = 0; n < 6; ++n) {
            if (!setup.calcTax[n] || !item.applyTax[n])
                continue;
            base[n] += amount;
            if (!item.nondisc)
                discBase[n] += amount;
        }
    }
    POSUtils::TaxOrderFigures figures;
    // With a discount of 10 on a discountable amount of 200 the rate is 0.05; with nothing
    // discountable it is 0, which avoids a division by zero.
    figures.discountRate = discountable != 0 ? discount / discountable : 0.0;
    for (int n = 0; n < 6; ++n) {
        if (!setup.calcTax[n])
            continue;
        double b = base[n];
        out.tax[n] = POSUtils::CalcTaxAmount(n + 1, true, b, n == 0 ? 0.0 : setup.exemLimit[n], setup.rate[n],
                                             discBase[n], false, figures);
        // Tax 1 is stored in figures before taxes 2 to 6 are calculated, so their calls receive
        // it.
        if (n == 0)
            figures.orderTax1 = out.tax[0];
    }
    return out;
}

double CalcTotal(const TotalInput& in) {
    double taxes = 0;
    for (double t : in.tax)
        taxes += t;
    // A subtotal of 100, a discount of 10, freight of 5, a fee of 2 and taxes of 8 give 105 when
    // the taxes are not included, and 97 when they are.
    double total = in.subtotal - in.discount + in.freight + in.fee;
    if (!in.taxesIncluded)
        total += taxes;
    return POSUtils::RoundMoney(total);
}

double SpreadDiscount(double cost, double subtotal, double total, bool spread) {
    // The test !(subtotal > 0) also sends a NaN subtotal back to the plain cost. For a cost of 4,
    // a subtotal of 200 and a total of 210 the result is 4.2.
    if (!spread || !(subtotal > 0))
        return cost;
    return cost * total / subtotal;
}

bool DiscountPercentValid(double percent) { return percent >= 0 && percent < 100; }

bool DiscountAmountValid(double amount, double subtotal) { return amount >= 0 && amount <= subtotal; }

double DiscountFromPercent(double subtotal, double percent) { return POSUtils::RoundMoney(subtotal * percent / 100); }

// For an amount of 1 and a subtotal of 3: 1 x 100 / 3 x 100 = 3333.33, nearbyint gives 3333, and
// the result is 33.33.
double PercentFromDiscount(double amount, double subtotal) {
    if (subtotal == 0)
        return 0;
    // nearbyint keeps the default rounding mode: halves to even.
    return std::nearbyint(amount * 100 / subtotal * 100) / 100;
}

} // namespace VOrders
