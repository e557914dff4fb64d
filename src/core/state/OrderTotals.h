#pragma once
// The current order's totals: one set for the process, written by the totals calculation of the order
// on screen and read by the header save, the payment window, bill tags, the customer display and the
// fiscal drivers, which never recompute them. The discount fields are also the discount state the
// discount dialogs set before a recalculation.

#include <array>

namespace POSUtils {

struct OrderTotals {
    double OrderSubtotal = 0;
    double DiscountAmount = 0; // positive: discount; negative: surcharge
    double DiscountRate = 0; // fraction of the discountable subtotal (0.1 = 10 %); negative: surcharge
    int DiscountType = 0; // 0 percent (the rate is given), 1 amount (the amount is given)
    double OrderSubtotalAfterDiscount = 0;
    double OrderTipsBase = 0;
    double OrderTips = 0;
    double OrderTipsPercent = 0;
    std::array<double, 6> OrderTax{}; // OrderTax1 .. OrderTax6 at index 0 .. 5
    std::array<double, 6> OrderTaxable{}; // OrderTaxable1 .. OrderTaxable6
    std::array<double, 6> OrderTaxBase{}; // OrderTaxBase1 .. OrderTaxBase6
    double OrderTotalTax = 0;
    double OrderTotal = 0;
    double OrderNetTotal = 0;
    int OrderPoints = 0;

    double OrderTax1() const { return OrderTax[0]; }
    bool operator==(const OrderTotals&) const = default;
};

} // namespace POSUtils
