#pragma once
// Amounts of dinars and fils (a thousandth of a dinar) in Arabic words, for the bill tag "<totalar>"
// and the order screen's Arabic total. Pure functions on Unicode text; a bill written as 8-bit text
// converts the result with Codec8 in code page "CP1256".

#include <QString>

namespace ArabicUtils {

// The unit word of 1 to 9; empty for any other value.
QString UnitWordArabic(int n);

// A whole number of 0 to 9999 in words (0 gives an empty text). A number outside that range is
// written in digits, so that no digit is ever dropped.
QString NumberInWordsArabic(int n);

// The amount in words: the dinars, the dinar word with a blank on both sides, then the joiner and the
// fils with the fils word. The fils are the fraction times 1000 rounded half to even; fils that round
// to 1000 carry one dinar. 10,000 dinars or more are written in digits before the dinar word. A
// negative amount is the words of its absolute value after the word for minus and a blank. An amount
// that rounds to no dinar and no fils, and a value that is not a number, give an empty text.
QString AmountInWordsArabic(double amount);

} // namespace ArabicUtils
