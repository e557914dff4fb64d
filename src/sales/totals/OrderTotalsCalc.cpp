#include "sales/totals/OrderTotalsCalc.h"

#include "core/money/Money.h"
#include "core/orders/OrderLines.h"
#include "core/prefs/Prefs.h"
#include "core/services/Devices.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace Totals {

TotalsSettings TotalsSettings::FromProgram(bool isFiscalPrinter, const Services::IPOSPrinter* printer) {
    const POSUtils::ProgramSettings& ps = POSUtils::Settings();
    const std::shared_ptr<const TPrefs> prefs = Preferences::Prefs();
    TotalsSettings s;
    s.calcTax = ps.CalcTax;
    s.exemLimit = ps.ExemLimit;
    s.exemLimit[0] = 0;
    s.taxName = ps.TaxName;
    s.tipsRate = ps.TipsRate;
    s.tipsCalcMethod = ps.TipsCalcMethod;
    s.tipsExemLimit = ps.TipsExemLimit;
    s.tipsAreDiscountable = ps.TipsAreDiscountable;
    s.tipsName = ps.TipsName;
    s.useIndividualTips = ps.UseIndividualTips;
    s.applyWaitressTipsRate = ps.ApplyWaitressTipsRate;
    s.isFiscalPrinter = isFiscalPrinter;
    s.eInvoiceDriver = printer && printer->IsEInvoiceDriver();
    if (prefs) {
        s.displayItemNoteInsteadOfName = prefs->DisplayItemNoteInsteadOfName;
        s.showAltName = prefs->ShowAltName;
        s.useTickets = prefs->UseTickets;
        s.totalRoundAmount = prefs->TotalRoundAmount;
        s.totalRoundMethod = prefs->TotalRoundMethod;
        s.useLoyaltyPointsProgram = prefs->UseLoyaltyPointsProgram;
        s.currToPointsRate = prefs->CurrToPointsRate;
        s.autoSelectTable = prefs->AutoSelectTable;
    }
    return s;
}

void AddTotalInfoLine(QString& caption, const QString& name, const QString& value) {
    if (!caption.isEmpty())
        caption += QLatin1Char('\n');
    caption += name;
    const qsizetype width = kTotalInfoWidth - name.size();
    if (width <= 0)
        return;
    caption += value.size() > width ? value.left(width) : value.rightJustified(width, QLatin1Char(' '));
}

namespace {

// The sums of one pass over the lines (before the per-part division).
struct TotalsSums {
    double lineSum = 0;
    double discountable = 0;
    std::array<double, 6> taxable{};
    std::array<double, 6> discTaxable{};
};

QString TotalsLineCaption(const LineInput& line, const TotalsSettings& s) {
    if (s.displayItemNoteInsteadOfName && line.notes)
        return *line.notes;
    if (s.showAltName && !line.altName.isEmpty())
        return line.name + QLatin1Char('\\') + line.altName;
    return line.name;
}

// The parts count as the divide dialog stores it (an unsigned byte); below 1 it counts as 1, so a row
// holding 0 or null never divides the sums by zero.
int TotalsPartsCount(int stored) {
    const int p = static_cast<unsigned char>(stored);
    return p < 1 ? 1 : p;
}

// A quotient on the rounding step stays on it: q is first rounded to 9 decimals, so 12.35 / 0.05
// (246.99999999999997 in doubles) counts as 247 steps, not 246.
double TotalsRoundToStep(double total, double step, int method) {
    double q = total / step;
    q = std::nearbyint(q * 1e9) / 1e9;
    const double n = method == 0 ? std::nearbyint(q) : std::trunc(q);
    return POSUtils::RoundMoney(n * step);
}

// Texts of the list within one calculation: orders repeat the same prices, quantities and modifiers,
// and the pattern formatting costs far more than the arithmetic. Keyed by the value's bits, so a text
// is exactly what the helper gives for that very value.
class TotalsTextCache {
public:
    const QString& amount(double v) { return lookup(m_amount, v, &POSUtils::FormatAmount); }
    const QString& qty(double v) { return lookup(m_qty, v, &POSUtils::FormatQty); }

private:
    using Map = std::unordered_map<std::uint64_t, QString>;
    static const QString& lookup(Map& map, double v, QString (*format)(double)) {
        const auto [it, added] = map.try_emplace(std::bit_cast<std::uint64_t>(v));
        if (added)
            it->second = format(v);
        return it->second;
    }
    Map m_amount, m_qty;
};

// The order type's tax switches: its own only with a table chooser or a client type.
std::array<bool, 6> OrderTypeTaxSwitches(const TotalsInput& in) {
    const TotalsSettings& s = in.settings;
    std::array<bool, 6> f;
    f.fill(true);
    if (in.order.orderTypeId != 0 && (s.autoSelectTable || in.clientTypeExists)) {
        for (int i = 0; i < 6; ++i)
            f[i] = in.orderType && in.orderType->calcTax[i];
    }
    return f;
}

// Net unit price of a ticket line: the unit price less each tax that applies to it on its own (no
// discount, no tips, no exemption limit; tax 2's formulas see this price's own tax 1).
double NetUnitPrice(double price, const std::array<bool, 6>& applies) {
    POSUtils::TaxOrderFigures unit;
    double taxes = 0;
    for (int i = 0; i < 6; ++i) {
        double u = price;
        const double ti = POSUtils::CalcTaxAmount(i + 1, applies[i], u, 0, POSUtils::CurrentMoneySettings().taxRate[i],
                                                  0, false, unit);
        if (i == 0)
            unit.orderTax1 = ti;
        taxes += ti;
    }
    return price - taxes;
}

// Lines step: the list rows, the undivided sums and (with tickets) the net unit prices.
TotalsSums SumLines(const TotalsInput& in, const std::array<bool, 6>& f, TotalsResult& r) {
    const TotalsSettings& s = in.settings;
    const bool taxFree = in.order.isTaxFree;
    TotalsSums sums;
    TotalsTextCache texts;
    r.rows.reserve(in.lines.size() * 3);

    for (const LineInput& line : in.lines) {
        std::array<bool, 6> applies;
        for (int i = 0; i < 6; ++i)
            applies[i] = s.calcTax[i] && f[i] && line.applyTax[i];
        const auto accumulateTaxable = [&](double x) {
            if (s.isFiscalPrinter && s.eInvoiceDriver)
                x = POSUtils::PriceWithoutTaxes(applies[0], applies[1], applies[2], applies[3], applies[4], applies[5],
                                                x);
            for (int i = 0; i < 6; ++i) {
                if (!applies[i])
                    continue;
                sums.taxable[i] += x;
                if (!line.nonDisc)
                    sums.discTaxable[i] += x;
            }
        };

        const double a = line.price * line.qty;
        r.rows.push_back({TotalsLineCaption(line, s), texts.amount(line.price), texts.qty(line.qty), texts.amount(a),
                          POSUtils::LineStatusImageIndex(line.status), line.menuItemId, false});

        for (const ModifierInput& mod : line.modifiers) {
            const double m = mod.price * mod.qty;
            r.rows.push_back({QString(kModifierIndent, QLatin1Char(' ')) + mod.name, texts.amount(mod.price),
                              texts.qty(mod.qty), texts.amount(m), -1, mod.menuModId, true});
            sums.lineSum += m;
            if (!line.nonDisc)
                sums.discountable += m;
            if (!line.nonTaxable && !taxFree)
                accumulateTaxable(m);
        }

        sums.lineSum += a;
        if (!line.nonDisc)
            sums.discountable += a;
        if (line.nonTaxable || taxFree)
            continue;
        accumulateTaxable(a);

        if (s.useTickets)
            r.model.Add(line.menuItemId, NetUnitPrice(line.price, applies));
    }
    return sums;
}

// Discount step: the sums divided among the parts, then the discount or its rate.
void ApplyDiscount(POSUtils::OrderTotals& t, TotalsSums& sums, int parts) {
    using POSUtils::RoundMoney;
    t.OrderSubtotal = RoundMoney(sums.lineSum / parts);
    sums.lineSum = t.OrderSubtotal;
    sums.discountable = RoundMoney(sums.discountable / parts);
    for (int i = 0; i < 6; ++i) {
        sums.discTaxable[i] = RoundMoney(sums.discTaxable[i] / parts);
        sums.taxable[i] = RoundMoney(sums.taxable[i] / parts);
    }

    if (t.DiscountType == 0)
        t.DiscountAmount = RoundMoney(t.DiscountRate * sums.discountable);
    else
        t.DiscountRate = sums.discountable != 0 ? t.DiscountAmount / sums.discountable : 0;

    t.OrderSubtotalAfterDiscount = t.OrderSubtotal - t.DiscountAmount;
}

// Tips step: a percentage of the base, or the tips taken as payments.
void ApplyTips(POSUtils::OrderTotals& t, const TotalsInput& in) {
    const TotalsSettings& s = in.settings;
    t.OrderTipsBase = s.tipsAreDiscountable ? t.OrderSubtotalAfterDiscount : t.OrderSubtotal;
    if (s.tipsCalcMethod != 0) {
        t.OrderTips = in.tipsPaymentsSum;
        t.OrderTipsPercent = t.OrderTipsBase != 0 ? 100 * t.OrderTips / t.OrderTipsBase : 0;
        return;
    }
    if (in.orderType && !in.orderType->chargeTips) {
        t.OrderTipsPercent = 0;
        t.OrderTips = 0;
        return;
    }
    if (s.useIndividualTips)
        t.OrderTipsPercent =
            s.applyWaitressTipsRate && in.order.waitressId != 0 ? in.waitressTipsRate.value_or(0) : in.workerTipsRate;
    else
        t.OrderTipsPercent = s.tipsRate;
    t.OrderTips = t.OrderTipsBase > s.tipsExemLimit || s.tipsExemLimit == 0
                      ? POSUtils::RoundMoney(t.OrderTipsBase * t.OrderTipsPercent / 100)
                      : 0;
}

// Taxes step: tax 2 may read tax 1, so in order, each call seeing the taxes before it.
void ApplyTaxes(POSUtils::OrderTotals& t, const TotalsSums& sums, const TotalsSettings& s, const std::array<bool, 6>& f,
                const POSUtils::MoneySettings& money) {
    POSUtils::TaxOrderFigures figures{t.DiscountRate, t.OrderTips, 0};
    for (int i = 0; i < 6; ++i) {
        t.OrderTaxable[i] = sums.taxable[i];
        t.OrderTax[i] =
            POSUtils::CalcTaxAmount(i + 1, s.calcTax[i] && f[i], t.OrderTaxable[i], i == 0 ? 0 : s.exemLimit[i],
                                    money.taxRate[i], sums.discTaxable[i], true, figures);
        if (i == 0)
            figures.orderTax1 = t.OrderTax[0];
    }
    for (int i = 0; i < 6; ++i)
        t.OrderTaxBase[i] = money.taxesAreIncluded ? t.OrderTaxable[i] - t.OrderTax[i] : t.OrderTaxable[i];
    t.OrderTotalTax = t.OrderTax[0] + t.OrderTax[1] + t.OrderTax[2] + t.OrderTax[3] + t.OrderTax[4] + t.OrderTax[5];
}

// Total step: taxes and percentage tips added (or inside the prices), the rounding step, the points.
void FinishTotal(POSUtils::OrderTotals& t, const TotalsInput& in, const POSUtils::MoneySettings& money) {
    const TotalsSettings& s = in.settings;
    double added = t.OrderTotalTax;
    if (s.tipsCalcMethod == 0)
        added += t.OrderTips;
    t.OrderTotal = t.OrderSubtotalAfterDiscount;
    if (!money.taxesAreIncluded) {
        t.OrderNetTotal = t.OrderSubtotalAfterDiscount;
        t.OrderTotal += added;
    } else {
        t.OrderNetTotal = t.OrderSubtotalAfterDiscount - added;
    }

    if (s.totalRoundAmount != 0)
        t.OrderTotal = TotalsRoundToStep(t.OrderTotal, s.totalRoundAmount, s.totalRoundMethod);

    if (s.useLoyaltyPointsProgram && in.order.hasClient && s.currToPointsRate > 0)
        t.OrderPoints = static_cast<int>(std::nearbyint(t.OrderTotal / s.currToPointsRate));
}

// An order that is not open: the stored figures, undivided raw taxable sums, no tax bases.
void StoredTotals(POSUtils::OrderTotals& t, const TotalsInput& in, const TotalsSums& sums) {
    const OrderRowInput& o = in.order;
    t.OrderSubtotal = o.subtotal;
    t.DiscountAmount = o.discount;
    if (t.DiscountAmount != 0) {
        t.DiscountRate = o.discPerc / 100;
        t.DiscountType = o.discTypeId;
    } else {
        t.DiscountRate = 0;
        t.DiscountType = 0;
    }
    t.OrderTax = o.tax;
    t.OrderTips = o.tips;
    t.OrderTipsPercent = o.tipsPerc;
    t.OrderTotal = o.total;
    t.OrderPoints = o.points;
    t.OrderTaxable = sums.taxable;
    t.OrderTotalTax = t.OrderTax[0] + t.OrderTax[1] + t.OrderTax[2] + t.OrderTax[3] + t.OrderTax[4] + t.OrderTax[5];
    double added = t.OrderTotalTax;
    if (in.settings.tipsCalcMethod == 0)
        added += t.OrderTips;
    t.OrderNetTotal = t.OrderTotal - added;
}

// Total block: every tax switched on shows, whatever the order type's switches.
void FillTotalBlock(TotalsResult& r, const TotalsSettings& s) {
    const POSUtils::OrderTotals& t = r.totals;
    const auto add = [&](const QString& name, double value) {
        r.totalBlock.push_back({name, POSUtils::FormatMoney(value)});
        AddTotalInfoLine(r.totalInfoCaption, name, r.totalBlock.back().value);
    };
    add(Tr(71, QStringLiteral("SubTotal")), t.OrderSubtotal);
    if (t.DiscountAmount != 0) {
        if (t.DiscountAmount > 0)
            add(Tr(217, QStringLiteral("Discount")), t.DiscountAmount);
        else
            add(Tr(927, QStringLiteral("Surcharge")), -t.DiscountAmount);
    }
    for (int i = 0; i < 6; ++i)
        if (s.calcTax[i])
            add(s.taxName[i], t.OrderTax[i]);
    if (t.OrderTipsPercent != 0)
        add(s.tipsName, t.OrderTips);
    r.totalCaption = POSUtils::FormatMoney(t.OrderTotal);
}

} // namespace

TotalsResult CalcTotals(const TotalsInput& in) {
    TotalsResult r;
    POSUtils::OrderTotals& t = r.totals;
    t.DiscountType = in.discount.type;
    t.DiscountRate = in.discount.rate;
    t.DiscountAmount = in.discount.amount;

    const std::array<bool, 6> f = OrderTypeTaxSwitches(in);
    TotalsSums sums = SumLines(in, f, r);
    if (in.order.opened) {
        const POSUtils::MoneySettings& money = POSUtils::CurrentMoneySettings();
        ApplyDiscount(t, sums, in.lines.empty() ? 1 : TotalsPartsCount(in.order.partsCount));
        ApplyTips(t, in);
        ApplyTaxes(t, sums, in.settings, f, money);
        FinishTotal(t, in, money);
    } else {
        StoredTotals(t, in, sums);
    }
    r.lineSum = sums.lineSum;
    FillTotalBlock(r, in.settings);
    return r;
}

} // namespace Totals
