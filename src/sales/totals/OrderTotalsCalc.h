#pragma once
// The totals of one order: subtotal, discount or surcharge, tips, six taxes, total, net total and
// loyalty points, plus what the order screen shows of them (list rows, total block) and the net unit
// prices of the order model. Plain arithmetic over the inputs given: no widgets, no database. The
// money helpers' own settings (precision, formats, tax rates, included taxes, tax-2 formula, taxable
// tips) come from the program-wide money record, as for every other money figure.
//
// Rounding happens only at the fixed points below (per-part sums, discount, tips, each tax, the total
// step); everything else is plain double arithmetic, built without FMA contraction or fast-math.

#include "core/state/OrderTotals.h"
#include "sales/order/OrderModel.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace Services {
class IPOSPrinter;
}

namespace Totals {

struct ModifierInput {
    int menuModId = 0;
    QString name;
    double price = 0;
    double qty = 0;
};

struct LineInput {
    int menuItemId = 0;
    QString name;
    QString altName;
    std::optional<QString> notes; // none: the column is null
    double price = 0;
    double qty = 0;
    int status = 0;
    // Item flags; a line's modifiers take them too.
    bool nonDisc = false;
    bool nonTaxable = false;
    std::array<bool, 6> applyTax{};
    std::vector<ModifierInput> modifiers; // in menumodid order
};

// The order row's fields the calculation reads.
struct OrderRowInput {
    bool opened = true; // open for editing (status 0, or a new empty order)
    bool isTaxFree = false;
    int partsCount = 1; // as stored; below 1 (0, null) counts as 1
    bool hasClient = false; // clientid not null
    int orderTypeId = 0;
    int waitressId = 0;
    // Stored totals, shown as they are for an order that is not open.
    double subtotal = 0;
    double discount = 0;
    double discPerc = 0;
    int discTypeId = 0;
    std::array<double, 6> tax{};
    double tips = 0;
    double tipsPerc = 0;
    double total = 0;
    int points = 0;
};

struct OrderTypeInput {
    std::array<bool, 6> calcTax{}; // calctax .. calctax6 = "1"
    bool chargeTips = false; // chargetips = "1"
};

// The settings of the calculation (besides the money record's).
struct TotalsSettings {
    std::array<bool, 6> calcTax{};
    std::array<double, 6> exemLimit{}; // index 0 unused: tax 1 has no exemption limit
    std::array<QString, 6> taxName;
    double tipsRate = 0;
    int tipsCalcMethod = 0; // 0 percentage; any other: tips taken as payments
    double tipsExemLimit = 0;
    bool tipsAreDiscountable = true;
    QString tipsName;
    bool useIndividualTips = false;
    bool applyWaitressTipsRate = false;
    bool isFiscalPrinter = false;
    bool eInvoiceDriver = false; // the receipt printer's fiscal driver is the e-invoice kind
    bool displayItemNoteInsteadOfName = false;
    bool showAltName = false;
    bool useTickets = false;
    double totalRoundAmount = 0;
    int totalRoundMethod = 0; // 0 nearest (halves to even); other: toward zero
    bool useLoyaltyPointsProgram = false;
    int currToPointsRate = 10;
    bool autoSelectTable = false;

    // From the program-wide settings and the preferences; the fiscal printer switch of the bill set-up
    // and the receipt printer (whose fiscal driver may be the e-invoice kind) come from the caller,
    // who holds the devices.
    static TotalsSettings FromProgram(bool isFiscalPrinter = false, const Services::IPOSPrinter* printer = nullptr);
};

struct DiscountState {
    int type = 0; // 0 percent, 1 amount
    double rate = 0;
    double amount = 0;
};

struct TotalsInput {
    std::vector<LineInput> lines; // in menuitemid order
    OrderRowInput order;
    std::optional<OrderTypeInput> orderType; // none: no order type row
    bool clientTypeExists = false;
    std::optional<double> waitressTipsRate; // none: no waitress row
    double workerTipsRate = 0; // the logged-on worker's
    double tipsPaymentsSum = 0; // net of the order's tips payments
    DiscountState discount;
    TotalsSettings settings;
};

// One row of the order screen's lines list.
struct ListRow {
    QString caption;
    QString price;
    QString qty;
    QString amount;
    int imageIndex = -1; // status icon; -1 none (modifier rows and unknown statuses)
    int rowId = 0; // menuitemid of a line, menumodid of a modifier
    bool isModifier = false;
};

struct TotalBlockLine {
    QString name;
    QString value;
};

struct TotalsResult {
    POSUtils::OrderTotals totals;
    double lineSum = 0; // what the order screen's CalcTotal returns
    std::vector<ListRow> rows;
    std::vector<TotalBlockLine> totalBlock; // SubTotal, Discount or Surcharge, taxes, tips
    QString totalInfoCaption; // the total block's lines joined by AddTotalInfoLine
    QString totalCaption; // the amount due, with the currency sign
    TOrderModel model; // filled only with UseTickets
};

inline constexpr int kModifierIndent = 3;
inline constexpr int kTotalInfoWidth = 42;

// Appends a line to the total block's caption: a line feed first unless it is empty, the name, then
// the value padded on the left with blanks to 42 minus the name's length (cut when longer).
void AddTotalInfoLine(QString& caption, const QString& name, const QString& value);

// Runs the calculation. Throws nothing of its own.
TotalsResult CalcTotals(const TotalsInput& input);

} // namespace Totals
