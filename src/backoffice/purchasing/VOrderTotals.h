#pragma once
// The figures of a vendor document without any widget or database: the purchase taxes from the lines
// summed per item, the total, the discount rules of the header and the cost a closed voucher posts per
// line. The document page and the document logic are views over these; tests drive them with tables.

#include <QList>

#include <array>

namespace VOrders {

// The document kinds (VOrder.ordertype).
enum VOrderDocType { PurchaseOrder = 0, ReceivingVoucher = 1, ReturnVoucher = 2 };

// One item of a document: its lines summed (qty x cost) with the item's tax flags.
struct TaxItem {
    double amount = 0;
    bool nondisc = false;
    bool nontaxable = false;
    std::array<bool, 6> applyTax{};
};

// What the taxes depend on besides the lines: which taxes are calculated, their rates and the
// exemption limits of taxes 2 to 6 (index 0 unused), and whether amounts are first reduced to their net
// value (the bill printer is a fiscal printer with the e-invoice driver).
struct TaxSetup {
    std::array<bool, 6> calcTax{};
    std::array<double, 6> rate{};
    std::array<double, 6> exemLimit{};
    bool netAmounts = false;
    // From the program's settings; the caller says whether the net reduction applies.
    static TaxSetup FromProgram(bool netAmounts);
};

struct PurchaseTaxes {
    double subtotal = 0; // S: the items' amounts
    std::array<double, 6> tax{}; // 0 for a tax that is not calculated
};

// The purchase taxes of the items with the document's discount amount. The discount is taken off each
// discountable tax base in the ratio discount / discountable amount (0 when nothing is discountable).
PurchaseTaxes CalcPurchaseTaxes(const QList<TaxItem>& items, double discount, const TaxSetup& setup);

struct TotalInput {
    double subtotal = 0;
    double discount = 0;
    double freight = 0;
    double fee = 0;
    std::array<double, 6> tax{};
    bool taxesIncluded = false; // prices include the taxes: they are not added
};
// S - D + T + freight + fee, T left out when the taxes are included; rounded to the money precision.
double CalcTotal(const TotalInput& in);

// The unit cost a line posts at: with the spread on and a subtotal above 0 the line's cost carries its
// share of discount, freight, fee and added taxes (cost x total / subtotal); otherwise the cost itself.
double SpreadDiscount(double cost, double subtotal, double total, bool spread);

// ---- Discount rules of the header (text 644 when refused)

// 0 <= percent < 100.
bool DiscountPercentValid(double percent);
// 0 <= amount <= subtotal.
bool DiscountAmountValid(double amount, double subtotal);
// The amount of a percent: RoundMoney(subtotal x percent / 100).
double DiscountFromPercent(double subtotal, double percent);
// The percent of an amount, rounded to two decimals half to even; 0 for a subtotal of 0.
double PercentFromDiscount(double amount, double subtotal);

} // namespace VOrders
