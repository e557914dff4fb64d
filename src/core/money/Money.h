#pragma once
// Money, tax and price arithmetic shared by the whole program: rounding to the currency's precision,
// tolerant parsing of typed amounts, formatting with the currency sign, amounts in words, default cash
// denominations and the amount of one tax. Settings come from the program-wide MoneySettings record.
// Callers on the user-interface thread; this code is built without fast-math and FMA contraction so
// that every till rounds alike.

#include "core/money/ConvertError.h"
#include "core/money/MoneySettings.h"
#include "core/money/PatternFormat.h"

#include <QString>

namespace POSUtils {

// --- Rounding -----------------------------------------------------------------------------------

// Characters after the last "." of a number format ("0.00" gives 2); 0 without ".".
int DecimalsInFormat(const QString& format);
// 10 to the power n; 1 for n <= 0.
int PowerOfTen(int n);
// Money precision := 10 to the power of the decimals of the format.
void SetMoneyPrecision(const QString& format);
int MoneyPrecision();

// Half to even at the money precision: 2.675 -> 2.68, 0.125 -> 0.12, 1.005 -> 1.00 (at 100).
double RoundMoney(double x);
// Toward zero at the money precision: -1.239 -> -1.23.
double TruncMoney(double x);

// --- Parsing (texts typed by people: the system's decimal separator) -----------------------------
// A text that holds no system separator but exactly one "." or "," followed by no more digits than
// the currency format has decimals takes that character as its decimal separator ("12.50" typed under
// a "," locale is 12.5); otherwise the other separator is dropped as thousands grouping.

// Keeps digits, "+", "-" and the decimal separator; empty or "-" gives 0; raises EConvertError when
// what is left is no number ("+", "1-2").
double ParseAmount(const QString& text);
// ParseAmount rounded to the money precision.
double ParseMoney(const QString& text);
// As ParseAmount without "+".
double ParseNumber(const QString& text);
// Keeps digits and "-"; empty or "-" gives 0; raises EConvertError otherwise when no integer.
int ParseInteger(const QString& text);
// The system's float conversion (decimal separator of the locale, optional exponent); raises EConvertError.
double TextToFloat(const QString& text);

// --- Formatting (the system's separators) --------------------------------------------------------

QString FormatAmount(double x); // CurrencyFormat
QString FormatTaxRate(double rate); // TaxRateFormat
QString FormatMoney(double x); // with CurrencySign, by CurrencyAlign and CurrencyMinusBefore
QString FormatSecondMoney(double x); // the same with SecondCurrencySign
QString AddCurrencySign(const QString& amountText);
QString FormatQty(double qty); // a fraction by InvQtyFormat; a whole quantity without decimals
QString AmountTextOrZero(const QString& text);

// Amounts in words for cheques and invoices (x >= 0). The amount is rounded to the words' own
// precision (cents, or thousandths for dinars) before it is split into whole part and fraction.
QString AmountInWordsEnglish(double x);
QString AmountInWordsSpanish(bool centsInWords, double x);

// ";"-separated bill and coin values for a country, largest first.
QString DefaultDenominations(int countryId);

// --- Taxes and prices ----------------------------------------------------------------------------

// Current-order figures a tax amount depends on (order totals of the order being computed).
struct TaxOrderFigures {
    double discountRate = 0; // order discount as a fraction of the discountable subtotal; negative: surcharge
    double orderTips = 0;
    double orderTax1 = 0; // tax 2's formulas 1 and 3 read it, so tax 1 is computed first
};

// Amount of tax number taxNo (1..6) on base. Unless the tax is off, tax number 0 or exempted (taxes 2..6
// with base <= exemLimit, limit not 0), base is written back reduced by the discount share of
// discountablePart and, with addTips and TipsAreTaxable, increased by the tips.
double CalcTaxAmount(int taxNo, bool enabled, double& base, double exemLimit, double rate, double discountablePart,
                     bool addTips, const TaxOrderFigures& order);

// price / (S / 100 + 1), S the sum of the rates of the taxes applied; not rounded.
double PriceWithoutTaxes(bool apply1, bool apply2, bool apply3, bool apply4, bool apply5, bool apply6, double price);

} // namespace POSUtils
