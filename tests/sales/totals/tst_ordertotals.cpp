/*
 * Checks the order totals calculation against figures worked out by hand, along with its other
 * outputs. Each entry of the case table changes a shared starting input and money settings, runs
 * CalcTotals once, and compares only the figures it names: exactly where a figure is a cent
 * figure, within 1e-9 otherwise. Further slots check the rows of the lines list, the per-line net
 * prices handed to the model under ticket numbering, the padding of the total info lines, and how
 * the settings are read from the program's records and from the printer. Money settings are
 * installed through scoped objects that last only as long as each slot.
 */
#include "sales/totals/OrderTotalsCalc.h"

#include "core/money/MoneySettings.h"
#include "core/prefs/Prefs.h"
#include "core/services/Devices.h"
#include "core/state/Settings.h"

#include <QtTest>

#include <functional>
#include <optional>

using namespace Totals;

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

// Builds a line with every tax applied and a name made from its id. The quantity defaults to 1 and
// the status to 0; the refund and icon cases pass other statuses.
LineInput Line(int id, double price, double qty = 1, int status = 0) {
    LineInput l;
    l.menuItemId = id;
    l.name = S("Item ") + QString::number(id);
    l.price = price;
    l.qty = qty;
    l.status = status;
    l.applyTax.fill(true);
    return l;
}

// Every figure a case checks; a field left unset is not checked. Worked out by hand from the rules
// (per-part division and rounding, discount share, exemption, included taxes, tips, total step).
struct Expect {
    // Each optional stays empty unless a case sets it, and CheckFigure and CheckExact then skip
    // it.
    std::optional<double> lineSum, subtotal, discountAmount, discountRate, afterDiscount, tipsBase, tips, tipsPercent,
        totalTax, total, netTotal;
    std::optional<int> points;
    bool totalExact = false; // the total went through the total step: a cent figure exactly
    // Indexed 0 to 5 for taxes 1 to 6, and compared by figures() with OrderTax, OrderTaxable and
    // OrderTaxBase.
    std::array<std::optional<double>, 6> tax{}, taxable{}, taxBase{};
    std::optional<QStringList> block; // "name=value" of each total-block line
};

// One table row: the setup lambda edits the input and the money settings before they are
// installed, and the expectation lists the figures to compare.
struct Case {
    const char* name;
    // Starts from: tax 1 on at 10 %, everything else off, cents, sign "$ " before the amount.
    std::function<void(TotalsInput&, POSUtils::MoneySettings&)> setup;
    Expect expect;
};

// Lets a case fill only the fields it checks inside a lambda, so every other field stays empty.
Expect E(std::function<void(Expect&)> f) {
    Expect e;
    f(e);
    return e;
}

// Built once on the first call and then shared. figures_data numbers the rows by their position
// here, so figures() finds the same case by that index.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"no lines, percent discount",
         [](TotalsInput& in, auto&) {
             // A 10 % discount on nothing keeps every figure at zero, and the block shows no
             // discount line, only the subtotal and the first tax.
             in.discount = {0, 0.1, 0};
         },
         E([](Expect& e) {
             e.lineSum = 0;
             e.subtotal = 0;
             e.discountAmount = 0;
             e.tax[0] = 0;
             e.total = 0;
             e.netTotal = 0;
             e.block = QStringList{S("SubTotal=$ 0.00"), S("Sales tax=$ 0.00")};
         })},
        {"no lines, amount discount 5.00",
         [](TotalsInput& in, auto&) {
             // Read as an amount discount, so the 0.3 rate is not used. The rate shown is 0, since
             // there is no subtotal to divide by, and the total goes to -5.00.
             in.discount = {1, 0.3, 5};
         },
         E([](Expect& e) {
             e.subtotal = 0;
             e.discountRate = 0;
             e.discountAmount = 5;
             e.afterDiscount = -5;
             e.total = -5;
             e.block = QStringList{S("SubTotal=$ 0.00"), S("Discount=$ 5.00"), S("Sales tax=$ 0.00")};
         })},
        {"divided in 3: sums and taxable divided and rounded before the tax",
         [](TotalsInput& in, auto&) {
             // Worked: 6.00 + 2 x 2.00 = 10.00, and a third of that is 3.333, rounded to 3.33
             // before the tax. 10 % of 3.33 is 0.333, rounded to 0.33, so the total is 3.66.
             in.order.partsCount = 3;
             in.lines = {Line(1, 6.00), Line(2, 2.00, 2)};
         },
         E([](Expect& e) {
             e.lineSum = 3.33;
             e.subtotal = 3.33;
             e.taxable[0] = 3.33;
             e.tax[0] = 0.33;
             e.total = 3.66;
             e.netTotal = 3.33;
             e.taxBase[0] = 3.33;
         })},
        {"parts count 0 counts as 1",
         [](TotalsInput& in, auto&) {
             // A zero parts count must not divide, so the full 10.00 is the subtotal and 11.00 the
             // total with 10 % tax.
             in.order.partsCount = 0;
             in.lines = {Line(1, 10)};
         },
         E([](Expect& e) {
             e.subtotal = 10;
             e.tax[0] = 1;
             e.total = 11;
         })},
        {"parts count 256 read as a byte is 0, counts as 1",
         [](TotalsInput& in, auto&) {
             // The total of 11.00 shows that no division took place after the wrap to 0.
             in.order.partsCount = 256;
             in.lines = {Line(1, 10)};
         },
         E([](Expect& e) {
             e.subtotal = 10;
             e.total = 11;
         })},
        {"order type without tax 2: zero, but the line still shows",
         [](TotalsInput& in, auto& m) {
             // With the table chooser on, the order type's tax switches apply. Its second switch
             // is off, so tax 2 is 0 with a zero taxable amount, yet its line stays in the block;
             // tax 1 is 2.00 on 20.00.
             in.settings.calcTax[1] = true;
             m.taxRate[1] = 5;
             in.settings.autoSelectTable = true;
             in.order.orderTypeId = 4;
             in.orderType = OrderTypeInput{{true, false, true, true, true, true}, true};
             in.lines = {Line(1, 20)};
         },
         E([](Expect& e) {
             e.tax[0] = 2;
             e.tax[1] = 0;
             e.taxable[1] = 0;
             e.total = 22;
             e.block = QStringList{S("SubTotal=$ 20.00"), S("Sales tax=$ 2.00"), S("State tax=$ 0.00")};
         })},
        {"order type switches ignored without table chooser or client type",
         [](TotalsInput& in, auto& m) {
             // The same order type without autoSelectTable: its switches are not applied, so tax 2
             // is 5 % of 20.00 = 1.00 and the total is 20 + 2 + 1 = 23.
             in.settings.calcTax[1] = true;
             m.taxRate[1] = 5;
             in.order.orderTypeId = 4;
             in.orderType = OrderTypeInput{{true, false, true, true, true, true}, true};
             in.lines = {Line(1, 20)};
         },
         E([](Expect& e) {
             e.tax[1] = 1;
             e.total = 23;
         })},
        {"non-discountable item outside the 10 % discount and its tax share",
         [](TotalsInput& in, auto&) {
             // Worked: the 10 % discount comes only from the 30.00 item, which is 3.00. The
             // remaining 47.00 is taxed at 10 %, 4.70, giving 51.70.
             LineInput nd = Line(2, 20);
             nd.nonDisc = true;
             in.lines = {Line(1, 30), nd};
             in.discount = {0, 0.1, 0};
         },
         E([](Expect& e) {
             e.subtotal = 50;
             e.discountAmount = 3;
             e.afterDiscount = 47;
             e.taxable[0] = 47;
             e.tax[0] = 4.7;
             e.total = 51.7;
             e.netTotal = 47;
         })},
        {"amount discount 5.00 of 50.00 gives rate 0.1",
         [](TotalsInput& in, auto&) {
             // 25.00 x 2 = 50.00. The fixed 5.00 shows as a rate of 5 / 50 = 0.1, and the
             // remaining 45.00 is taxed to 4.50.
             in.lines = {Line(1, 25, 2)};
             in.discount = {1, 0, 5};
         },
         E([](Expect& e) {
             e.discountRate = 0.1;
             e.discountAmount = 5;
             e.taxable[0] = 45;
             e.tax[0] = 4.5;
             e.total = 49.5;
         })},
        {"surcharge 2.00 grows the taxable amount",
         [](TotalsInput& in, auto&) {
             in.lines = {Line(1, 20)};
             // A negative amount discount is a surcharge: its rate is -2 / 20 = -0.1 and 22.00 is
             // taxed. The block names it Surcharge with a positive figure.
             in.discount = {1, 0, -2};
         },
         E([](Expect& e) {
             e.discountRate = -0.1;
             e.afterDiscount = 22;
             e.taxable[0] = 22;
             e.tax[0] = 2.2;
             e.total = 24.2;
             e.block = QStringList{S("SubTotal=$ 20.00"), S("Surcharge=$ 2.00"), S("Sales tax=$ 2.20")};
         })},
        {"tax 2 under its exemption limit keeps its undiscounted taxable",
         [](TotalsInput& in, auto& m) {
             // 80.00 is under tax 2's limit of 100, so tax 2 is 0 but records the undiscounted
             // 80.00 as its taxable amount and base. Tax 1 is taken on 80 - 8 = 72.00, which is
             // 7.20.
             in.settings.calcTax[1] = true;
             m.taxRate[1] = 5;
             in.settings.exemLimit[1] = 100;
             in.lines = {Line(1, 80)};
             in.discount = {0, 0.1, 0};
         },
         E([](Expect& e) {
             e.discountAmount = 8;
             e.tax[0] = 7.2;
             e.taxable[0] = 72;
             e.tax[1] = 0;
             e.taxable[1] = 80;
             e.taxBase[1] = 80;
             e.total = 79.2;
         })},
        {"tax 2 over its exemption limit",
         [](TotalsInput& in, auto& m) {
             in.settings.calcTax[1] = true;
             m.taxRate[1] = 5;
             in.settings.exemLimit[1] = 100;
             // 100.40 is over the limit, so tax 2 applies: 5 % is 5.02 and tax 1 is 10.04,
             // together 15.06 on top of 100.40.
             in.lines = {Line(1, 100.4)};
         },
         E([](Expect& e) {
             e.tax[0] = 10.04;
             e.tax[1] = 5.02;
             e.totalTax = 15.06;
             e.total = 115.46;
         })},
        {"taxes included, rate 10, 110.00",
         [](TotalsInput& in, auto& m) {
             // The price already holds the tax: 110 / 1.10 = 100 is the base and 10 the tax, and
             // the total stays 110.
             m.taxesAreIncluded = true;
             in.lines = {Line(1, 110)};
         },
         E([](Expect& e) {
             e.tax[0] = 10;
             e.taxBase[0] = 100;
             e.taxable[0] = 110;
             e.total = 110;
             e.netTotal = 100;
         })},
        {"taxes included on subtotal, rate 10, 110.00",
         [](TotalsInput& in, auto& m) {
             // Here the rate is taken straight from the subtotal: 10 % of 110 is 11, which leaves
             // a base of 99.
             m.taxesAreIncluded = true;
             m.includedOnSubtotal = true;
             in.lines = {Line(1, 110)};
         },
         E([](Expect& e) {
             e.tax[0] = 11;
             e.taxBase[0] = 99;
             e.total = 110;
             e.netTotal = 99;
         })},
        {"tax 2 formula 1: (subtotal + tax 1) x rate 2",
         [](TotalsInput& in, auto& m) {
             // Tax 2 is taken on the subtotal plus tax 1: (100 + 10) x 5 % = 5.50.
             in.settings.calcTax[1] = true;
             m.taxRate[1] = 5;
             m.taxFormula2 = 1;
             in.lines = {Line(1, 100)};
         },
         E([](Expect& e) {
             e.tax[0] = 10;
             e.tax[1] = 5.5;
             e.total = 115.5;
         })},
        {"tax 2 formula 2: flat",
         [](TotalsInput& in, auto& m) {
             // Tax 2 is the rate itself taken as an amount, 1.50, whatever the subtotal.
             in.settings.calcTax[1] = true;
             m.taxRate[1] = 1.5;
             m.taxFormula2 = 2;
             in.lines = {Line(1, 100)};
         },
         E([](Expect& e) {
             e.tax[1] = 1.5;
             e.total = 111.5;
         })},
        {"tax 2 formula 3: tax 1 x rate 2",
         [](TotalsInput& in, auto& m) {
             // Tax 2 is a share of tax 1: 10.00 x 5 % = 0.50.
             in.settings.calcTax[1] = true;
             m.taxRate[1] = 5;
             m.taxFormula2 = 3;
             in.lines = {Line(1, 100)};
         },
         E([](Expect& e) {
             e.tax[1] = 0.5;
             e.total = 110.5;
         })},
        {"tax 2 formula 4: the subtotal itself",
         [](TotalsInput& in, auto& m) {
             // Tax 2 equals the subtotal, 100, so the total is 100 + 10 + 100 = 210.
             in.settings.calcTax[1] = true;
             m.taxRate[1] = 5;
             m.taxFormula2 = 4;
             in.lines = {Line(1, 100)};
         },
         E([](Expect& e) {
             e.tax[1] = 100;
             e.total = 210;
         })},
        {"total step 0.05 nearest: 12.37 to 12.35",
         [](TotalsInput& in, auto& m) {
             // Tax is off, so the total is the line alone. 12.37 lies 0.02 from 12.35 and 0.03
             // from 12.40, so it goes down, while the net total keeps 12.37.
             m.taxRate[0] = 0;
             in.settings.calcTax[0] = false;
             in.settings.totalRoundAmount = 0.05;
             in.lines = {Line(1, 12.37)};
         },
         E([](Expect& e) {
             e.total = 12.35;
             e.totalExact = true;
             e.netTotal = 12.37;
         })},
        {"total step 0.05 toward zero: 12.39 to 12.35",
         [](TotalsInput& in, auto& m) {
             // Method 1 drops to the step below, so 12.39 becomes 12.35 where nearest would give
             // 12.40.
             m.taxRate[0] = 0;
             in.settings.calcTax[0] = false;
             in.settings.totalRoundAmount = 0.05;
             in.settings.totalRoundMethod = 1;
             in.lines = {Line(1, 12.39)};
         },
         E([](Expect& e) {
             e.total = 12.35;
             e.totalExact = true;
         })},
        {"total step 0.05 toward zero: 12.35 already on the step stays",
         [](TotalsInput& in, auto& m) {
             // A total that already sits on a step must not drop a further step.
             m.taxRate[0] = 0;
             in.settings.calcTax[0] = false;
             in.settings.totalRoundAmount = 0.05;
             in.settings.totalRoundMethod = 1;
             in.lines = {Line(1, 12.35)};
         },
         E([](Expect& e) {
             e.total = 12.35;
             e.totalExact = true;
         })},
        {"total step 0.05 nearest: 12.35 stays, stored as the cent figure",
         [](TotalsInput& in, auto& m) {
             // With totalExact set, the result must be the cent figure 12.35 exactly, not a value
             // a rounding error away.
             m.taxRate[0] = 0;
             in.settings.calcTax[0] = false;
             in.settings.totalRoundAmount = 0.05;
             in.lines = {Line(1, 12.35)};
         },
         E([](Expect& e) {
             e.total = 12.35;
             e.totalExact = true;
         })},
        {"loyalty points: 25.00 at 10 gives 2 (half to even)",
         [](TotalsInput& in, auto& m) {
             // 25.00 at 10 per point is 2.5, which rounds half to even down to 2.
             m.taxRate[0] = 0;
             in.settings.calcTax[0] = false;
             in.settings.useLoyaltyPointsProgram = true;
             in.settings.currToPointsRate = 10;
             in.order.hasClient = true;
             in.lines = {Line(1, 25)};
         },
         E([](Expect& e) { e.points = 2; })},
        {"loyalty points: 35.00 at 10 gives 4",
         [](TotalsInput& in, auto& m) {
             // The rate is left as the settings give it, and the case expects 4 points for 35.00.
             m.taxRate[0] = 0;
             in.settings.calcTax[0] = false;
             in.settings.useLoyaltyPointsProgram = true;
             in.order.hasClient = true;
             in.lines = {Line(1, 35)};
         },
         E([](Expect& e) { e.points = 4; })},
        {"loyalty points: none without a client",
         [](TotalsInput& in, auto&) {
             // The order has no client, so the case expects 0 points even with the program on.
             in.settings.useLoyaltyPointsProgram = true;
             in.lines = {Line(1, 35)};
         },
         E([](Expect& e) { e.points = 0; })},
        {"tips as payments: 3.00 on 30.00 shows 10 %",
         [](TotalsInput& in, auto&) {
             // The tips come from payments: 3.00 over the 30.00 base shows as 10 %. The block line
             // takes the name set here instead of Service charge.
             in.settings.tipsCalcMethod = 1;
             in.settings.tipsName = S("Tips");
             in.tipsPaymentsSum = 3;
             in.lines = {Line(1, 30)};
         },
         E([](Expect& e) {
             e.tips = 3;
             e.tipsPercent = 10;
             e.tipsBase = 30;
             e.tax[0] = 3;
             e.total = 33;
             e.netTotal = 30;
             e.block = QStringList{S("SubTotal=$ 30.00"), S("Sales tax=$ 3.00"), S("Tips=$ 3.00")};
         })},
        {"tips percentage 15 %, taxable tips",
         [](TotalsInput& in, auto& m) {
             // 15 % of 20.00 is 3.00. As taxable tips they join the 10 % base of 23.00, giving
             // 2.30 tax and a total of 20 + 3 + 2.3 = 25.30.
             in.settings.tipsRate = 15;
             m.tipsAreTaxable = true;
             in.lines = {Line(1, 20)};
         },
         E([](Expect& e) {
             e.tips = 3;
             e.taxable[0] = 23;
             e.tax[0] = 2.3;
             e.totalTax = 2.3;
             e.total = 25.3;
         })},
        {"tips percentage on the undiscounted subtotal",
         [](TotalsInput& in, auto&) {
             // The tips stay on the 40.00 before the 25 % discount, 4.00, while the tax is 10 % of
             // the 30.00 left; the total is 30 + 3 + 4 = 37.
             in.settings.tipsRate = 10;
             in.settings.tipsAreDiscountable = false;
             in.lines = {Line(1, 40)};
             in.discount = {0, 0.25, 0};
         },
         E([](Expect& e) {
             e.discountAmount = 10;
             e.tipsBase = 40;
             e.tips = 4;
             e.tax[0] = 3;
             e.total = 37;
         })},
        {"tips: waitress rate",
         [](TotalsInput& in, auto&) {
             // With individual tips and a waitress on the order, her 12.5 % wins over both the 99
             // % rate and the worker's 10 %. 40 x 12.5 % = 5, so the total is 40 + 4 + 5 = 49.
             in.settings.useIndividualTips = true;
             in.settings.applyWaitressTipsRate = true;
             in.settings.tipsRate = 99;
             in.order.waitressId = 7;
             in.waitressTipsRate = 12.5;
             in.workerTipsRate = 10;
             in.lines = {Line(1, 40)};
         },
         E([](Expect& e) {
             e.tipsPercent = 12.5;
             e.tips = 5;
             e.total = 49;
         })},
        {"tips: worker rate without a waitress",
         [](TotalsInput& in, auto&) {
             // There is no waitress id, so the worker's 10 % applies: 4.00 in tips and a total of
             // 48.
             in.settings.useIndividualTips = true;
             in.settings.applyWaitressTipsRate = true;
             in.waitressTipsRate = 12.5;
             in.workerTipsRate = 10;
             in.lines = {Line(1, 40)};
         },
         E([](Expect& e) {
             e.tipsPercent = 10;
             e.tips = 4;
             e.total = 48;
         })},
        {"tips under their exemption limit",
         [](TotalsInput& in, auto&) {
             // 40.00 is under the tips limit of 50, so the percent still shows 15 but no tips are
             // added.
             in.settings.tipsRate = 15;
             in.settings.tipsExemLimit = 50;
             in.lines = {Line(1, 40)};
         },
         E([](Expect& e) {
             e.tipsPercent = 15;
             e.tips = 0;
             e.total = 44;
         })},
        {"order type without tips",
         [](TotalsInput& in, auto&) {
             // The order type is passed with false after its tax switches, so there are no tips
             // and no tips line in the block, though the 15 % rate is set.
             in.settings.tipsRate = 15;
             in.order.orderTypeId = 2;
             in.orderType = OrderTypeInput{{true, true, true, true, true, true}, false};
             in.lines = {Line(1, 40)};
         },
         E([](Expect& e) {
             e.tipsPercent = 0;
             e.tips = 0;
             e.total = 44;
             e.block = QStringList{S("SubTotal=$ 40.00"), S("Sales tax=$ 4.00")};
         })},
        {"refunded line lowers every sum",
         [](TotalsInput& in, auto&) {
             // The lines have statuses 1 and 4. The -5.00 line takes 20.00 down to 15.00, and the
             // tax follows at 1.50.
             in.lines = {Line(1, 20, 1, 1), Line(2, -5, 1, 4)};
         },
         E([](Expect& e) {
             e.subtotal = 15;
             e.taxable[0] = 15;
             e.tax[0] = 1.5;
             e.total = 16.5;
         })},
        {"tax-free order",
         [](TotalsInput& in, auto&) {
             // On a tax-free order there is no taxable amount and no tax, so the total is the
             // 20.00 subtotal.
             in.order.isTaxFree = true;
             in.lines = {Line(1, 20)};
         },
         E([](Expect& e) {
             e.taxable[0] = 0;
             e.tax[0] = 0;
             e.total = 20;
         })},
        {"modifiers take their line's flags",
         [](TotalsInput& in, auto&) {
             // Worked: line a is 3 x 2 = 6 plus Milk 0.5 x 2 and Sugar 0.2, 7.20 in all, and line
             // b is 10 plus its 1.00 Box, 11.00, for a subtotal of 18.20. Only a is discounted, 50
             // % = 3.60, and only a's remaining 3.60 is taxed, 0.36.
             LineInput a = Line(1, 3, 2);
             a.modifiers = {{11, S("Milk"), 0.5, 2}, {12, S("Sugar"), 0.2, 1}};
             LineInput b = Line(2, 10);
             b.nonDisc = true;
             b.nonTaxable = true;
             b.modifiers = {{13, S("Box"), 1, 1}};
             in.lines = {a, b};
             in.discount = {0, 0.5, 0};
         },
         E([](Expect& e) {
             e.subtotal = 18.2;
             e.discountAmount = 3.6;
             e.afterDiscount = 14.6;
             e.taxable[0] = 3.6;
             e.tax[0] = 0.36;
             e.total = 14.96;
         })},
        {"half to even on the subtotal: 2.675 to 2.68", [](TotalsInput& in, auto&) { in.lines = {Line(1, 2.675)}; },
         E([](Expect& e) {
             // 2.675 sits halfway and goes to the even 2.68. The tax of 0.268 rounds to 0.27, so
             // the total is 2.95.
             e.subtotal = 2.68;
             e.tax[0] = 0.27;
             e.total = 2.95;
         })},
        {"half to even on the subtotal: 1.005 to 1.00", [](TotalsInput& in, auto&) { in.lines = {Line(1, 1.005)}; },
         E([](Expect& e) {
             // 1.005 goes down to the even 1.00, so the tax is 0.10 and the total 1.10.
             e.subtotal = 1;
             e.tax[0] = 0.1;
             e.total = 1.1;
         })},
        {"fiscal e-invoice driver: taxable amounts net of taxes",
         [](TotalsInput& in, auto&) {
             // The e-invoice driver reports taxable amounts net of the tax, 110 / 1.1 = 100. The
             // tax is taken on that net figure, 10.00, and added to the 110.00.
             in.settings.isFiscalPrinter = true;
             in.settings.eInvoiceDriver = true;
             in.lines = {Line(1, 110)};
         },
         E([](Expect& e) {
             e.taxable[0] = 100;
             e.tax[0] = 10;
             e.total = 120;
         })},
        {"fiscal printer of another kind: taxable amounts as they are",
         [](TotalsInput& in, auto&) {
             // Without the e-invoice driver the 110.00 is taxable as it stands, giving 11.00 tax
             // and a 121.00 total.
             in.settings.isFiscalPrinter = true;
             in.lines = {Line(1, 110)};
         },
         E([](Expect& e) {
             e.taxable[0] = 110;
             e.tax[0] = 11;
             e.total = 121;
         })},
        {"closed order: stored figures, raw taxable sums, no division",
         [](TotalsInput& in, auto&) {
             // A closed order keeps its stored figures. The net total is 20 - 2 = 18, the stored
             // 10 % reads as a rate of 0.1, and the total tax is 1.8 + 0.5 + 0.1 = 2.4. The
             // taxable sum is the raw 20.00 although partsCount is 2, and the tax base stays 0.
             in.order.opened = false;
             in.order.partsCount = 2;
             in.order.subtotal = 20;
             in.order.discount = 2;
             in.order.discPerc = 10;
             in.order.discTypeId = 0;
             in.order.tax = {1.8, 0.5, 0, 0, 0, 0.1};
             in.order.tips = 1;
             in.order.tipsPerc = 5;
             in.order.total = 21.4;
             in.order.points = 2;
             in.discount = {1, 0.5, 9}; // what the screen held before: replaced by the stored figures
             in.lines = {Line(1, 20)};
         },
         E([](Expect& e) {
             e.lineSum = 20;
             e.subtotal = 20;
             e.discountAmount = 2;
             e.discountRate = 0.1;
             e.tax[0] = 1.8;
             e.tax[1] = 0.5;
             e.tax[5] = 0.1;
             e.totalTax = 2.4;
             e.tips = 1;
             e.tipsPercent = 5;
             e.total = 21.4;
             e.netTotal = 18;
             e.points = 2;
             e.taxable[0] = 20;
             e.taxBase[0] = 0;
         })},
    };
    return cases;
}

// Compares within 1e-9 and skips an empty expectation; it serves rates, bases and totals not
// forced onto a step. The message prints 17 significant digits, so a near miss shows where it
// differs.
void CheckFigure(const char* what, const std::optional<double>& expected, double actual) {
    if (!expected)
        return;
    // Rounded figures must be the cent figures exactly; unrounded ones (rates, bases) to 1e-9.
    if (std::abs(actual - *expected) > 1e-9)
        QFAIL(qPrintable(QString::fromLatin1("%1: expected %2, got %3")
                             .arg(QLatin1String(what))
                             .arg(*expected, 0, 'g', 17)
                             .arg(actual, 0, 'g', 17)));
}

// Demands exact equality with the expected double, so a cent figure one rounding error off fails.
void CheckExact(const char* what, const std::optional<double>& expected, double actual) {
    if (expected && actual != *expected)
        QFAIL(qPrintable(QString::fromLatin1("%1: expected exactly %2, got %3")
                             .arg(QLatin1String(what))
                             .arg(*expected, 0, 'g', 17)
                             .arg(actual, 0, 'g', 17)));
}

// A printer that reports itself available and accepts every print and raw send. Only its e-invoice
// answer is chosen, for settingsFromProgram.
class FakeTotalsPrinter : public Services::IPOSPrinter {
public:
    explicit FakeTotalsPrinter(bool eInvoice) : m_eInvoice(eInvoice) {}
    bool available() const override { return true; }
    bool Print(const QString&) override { return true; }
    bool SendRaw(const QByteArray&) override { return true; }
    bool IsEInvoiceDriver() const override { return m_eInvoice; }

private:
    bool m_eInvoice;
};

} // namespace

class TestOrderTotals : public QObject {
    Q_OBJECT

private slots:
    // The C locale formats figures with a dot and no group separators, which is how the expected
    // texts are written.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    // Adds one row per case, named after it and carrying only its index into Cases().
    void figures_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < static_cast<int>(Cases().size()); ++i)
            QTest::newRow(Cases()[i].name) << i;
    }
    // The base input has tax 1 at 10 % and switched on, names for all six taxes, and Service
    // charge as the tips name. The case's setup edits this input and the money settings before
    // anything is calculated.
    void figures() {
        QFETCH(int, index);
        const Case& c = Cases()[index];
        POSUtils::MoneySettings m;
        m.taxRate[0] = 10;
        TotalsInput in;
        in.settings.calcTax[0] = true;
        in.settings.taxName = {S("Sales tax"), S("State tax"), S("PST"), S("Liquor tax"), S("Tax"), S("Tax")};
        in.settings.tipsName = S("Service charge");
        c.setup(in, m);
        // Installed only after setup, so the case's money changes are in force for CalcTotals.
        POSUtils::ScopedMoneySettings scope(m);
        const TotalsResult r = CalcTotals(in);
        const POSUtils::OrderTotals& t = r.totals;
        const Expect& e = c.expect;

        CheckExact("line sum", e.lineSum, r.lineSum);
        CheckExact("subtotal", e.subtotal, t.OrderSubtotal);
        CheckExact("discount amount", e.discountAmount, t.DiscountAmount);
        CheckFigure("discount rate", e.discountRate, t.DiscountRate);
        CheckFigure("after discount", e.afterDiscount, t.OrderSubtotalAfterDiscount);
        CheckFigure("tips base", e.tipsBase, t.OrderTipsBase);
        CheckExact("tips", e.tips, t.OrderTips);
        CheckFigure("tips percent", e.tipsPercent, t.OrderTipsPercent);
        CheckFigure("total tax", e.totalTax, t.OrderTotalTax);
        // A total that went through the total step must be an exact cent figure; other totals are
        // compared within 1e-9.
        if (e.totalExact)
            CheckExact("total", e.total, t.OrderTotal);
        else
            CheckFigure("total", e.total, t.OrderTotal);
        CheckFigure("net total", e.netTotal, t.OrderNetTotal);
        // Points are compared only when the case names a number, and 0 counts as named.
        if (e.points)
            QCOMPARE(t.OrderPoints, *e.points);
        for (int i = 0; i < 6; ++i) {
            CheckExact(qPrintable(QString::fromLatin1("tax %1").arg(i + 1)), e.tax[i], t.OrderTax[i]);
            CheckFigure(qPrintable(QString::fromLatin1("taxable %1").arg(i + 1)), e.taxable[i], t.OrderTaxable[i]);
            CheckFigure(qPrintable(QString::fromLatin1("tax base %1").arg(i + 1)), e.taxBase[i], t.OrderTaxBase[i]);
        }
        // Each block line is joined as name=value, so the lines, their order and which of them
        // appear are all compared at once.
        if (e.block) {
            QStringList block;
            for (const TotalBlockLine& l : r.totalBlock)
                block << l.name + S("=") + l.value;
            QCOMPARE(block, *e.block);
        }
        // The amount due shows what the total holds.
        QCOMPARE(r.totalCaption, S("$ ") + QString::number(t.OrderTotal, 'f', 2));
    }

    // The lines list: captions, texts, icons and row ids, modifiers right under their line.
    void listRows() {
        // Default money settings. Coffee's 3 x 2 shows as 6.00. The Milk modifier comes right
        // after its line, indented three spaces, with an amount of 0.5 x 2 = 1.00 and its own id
        // as row id.
        POSUtils::ScopedMoneySettings scope(POSUtils::MoneySettings{});
        TotalsInput in;
        LineInput a = Line(5, 3, 2, 1);
        a.name = S("Coffee");
        a.altName = S("Kaffee");
        a.modifiers = {{51, S("Milk"), 0.5, 2}};
        // A status 4 line shows -4.50 and no icon, a status 1 line shows icon 1, and a status 8
        // line with quantity 2.5 shows three decimals and icon 3.
        LineInput b = Line(6, -4.5, 1, 4);
        b.name = S("Cake");
        b.notes = S("no cream");
        LineInput c = Line(7, 1, 2.5, 8);
        in.lines = {a, b, c};

        TotalsResult r = CalcTotals(in);
        QCOMPARE(static_cast<int>(r.rows.size()), 4);
        QCOMPARE(r.rows[0].caption, S("Coffee"));
        QCOMPARE(r.rows[0].price, S("3.00"));
        QCOMPARE(r.rows[0].qty, S("2"));
        QCOMPARE(r.rows[0].amount, S("6.00"));
        QCOMPARE(r.rows[0].imageIndex, 1);
        QCOMPARE(r.rows[0].rowId, 5);
        QCOMPARE(r.rows[1].caption, S("   Milk"));
        QCOMPARE(r.rows[1].amount, S("1.00"));
        QCOMPARE(r.rows[1].rowId, 51);
        QVERIFY(r.rows[1].isModifier);
        QCOMPARE(r.rows[1].imageIndex, -1);
        QCOMPARE(r.rows[2].caption, S("Cake"));
        QCOMPARE(r.rows[2].amount, S("-4.50"));
        QCOMPARE(r.rows[2].imageIndex, -1); // refunded: no icon
        QCOMPARE(r.rows[3].qty, S("2.500"));
        QCOMPARE(r.rows[3].imageIndex, 3);

        // With alternative names on, the caption joins both names with a single backslash. With
        // notes shown instead of names, the Cake row shows its note.
        in.settings.showAltName = true;
        in.settings.displayItemNoteInsteadOfName = true;
        r = CalcTotals(in);
        QCOMPARE(r.rows[0].caption, S("Coffee\\Kaffee"));
        QCOMPARE(r.rows[2].caption, S("no cream"));
    }

    // With ticket numbering the model gets each taxed line's net unit price; untaxed lines get none.
    void orderModel() {
        POSUtils::MoneySettings m;
        // Tax 1 is at 10 % and tax 2 at 5 %, both switched on; the third line is non-taxable.
        m.taxRate = {10, 5, 0, 0, 0, 0};
        POSUtils::ScopedMoneySettings scope(m);
        TotalsInput in;
        in.settings.calcTax = {true, true, false, false, false, false};
        LineInput free = Line(3, 4);
        free.nonTaxable = true;
        LineInput half = Line(2, 11, 3);
        half.applyTax = {true, false, false, false, false, false};
        in.lines = {Line(1, 11), half, free};
        // Without ticket numbering the model gets no lines.
        QCOMPARE(CalcTotals(in).model.Count(), 0);

        // Net prices are 11 - 1.10 - 0.55 = 9.35 for the line with both taxes and 11 - 1.10 = 9.90
        // for the line with tax 1 only. The non-taxable line is left out, so the count is 2 and
        // NetPriceOf gives 0 for it.
        in.settings.useTickets = true;
        const TotalsResult r = CalcTotals(in);
        QCOMPARE(r.model.Count(), 2);
        QCOMPARE(r.model.NetPriceOf(1), 11 - 1.1 - 0.55);
        QCOMPARE(r.model.NetPriceOf(2), 11 - 1.1);
        QCOMPARE(r.model.NetPriceOf(3), 0.0);
    }

    // Each line is padded to 42 characters: SubTotal (8) + 27 spaces + "$ 12.00" (7), then Tax (3)
    // + 38 spaces + 1 on a new line after a newline. A 40-character name leaves room for only two
    // characters, so the value 12345 is cut to 12.
    void totalInfoLine() {
        QString caption;
        AddTotalInfoLine(caption, S("SubTotal"), S("$ 12.00"));
        QCOMPARE(caption, S("SubTotal") + QString(34 - 7, QLatin1Char(' ')) + S("$ 12.00"));
        AddTotalInfoLine(caption, S("Tax"), S("1"));
        QCOMPARE(caption.section(QLatin1Char('\n'), 1), S("Tax") + QString(38, QLatin1Char(' ')) + S("1"));
        QString narrow;
        AddTotalInfoLine(narrow, QString(40, QLatin1Char('n')), S("12345"));
        QCOMPARE(narrow, QString(40, QLatin1Char('n')) + S("12"));
        QCOMPARE(narrow.size(), 42);
    }

    // The settings come from the program's records; the e-invoice question goes to the printer.
    void settingsFromProgram() {
        // The settings and preferences are scoped, so these edits are undone when the slot ends.
        POSUtils::ScopedSettings settings;
        POSUtils::EditSettings().CalcTax[2] = true;
        POSUtils::EditSettings().ExemLimit[0] = 7;
        POSUtils::EditSettings().TipsName = S("Tip");
        auto prefs = std::make_shared<TPrefs>();
        prefs->TotalRoundAmount = 0.05;
        prefs->UseTickets = true;
        Preferences::ScopedPrefs scopedPrefs(prefs);

        FakeTotalsPrinter eInvoice(true), other(false);
        // FromProgram copies the tax switch, tips name, total step and tickets, and
        // isFiscalPrinter follows the first argument. eInvoiceDriver is the printer's answer, and
        // it comes out false for the other printer and for no fiscal printer with a null one.
        TotalsSettings s = TotalsSettings::FromProgram(true, &eInvoice);
        QVERIFY(s.calcTax[2]);
        QCOMPARE(s.exemLimit[0], 0.0);
        QCOMPARE(s.tipsName, S("Tip"));
        QCOMPARE(s.totalRoundAmount, 0.05);
        QVERIFY(s.useTickets);
        QVERIFY(s.isFiscalPrinter);
        QVERIFY(s.eInvoiceDriver);
        QVERIFY(!TotalsSettings::FromProgram(true, &other).eInvoiceDriver);
        QVERIFY(!TotalsSettings::FromProgram(false, nullptr).eInvoiceDriver);
    }
};

// Runs with a core application only, as nothing here opens a window.
QTEST_GUILESS_MAIN(TestOrderTotals)
#include "tst_ordertotals.moc"
