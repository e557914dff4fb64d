#pragma once
// Numbers as text by pattern, with the separators as parameters so that stored texts (always ".")
// and money shown to people (the shop's separators) share one formatter.

#include <QString>

namespace NumberFormat {

// Pattern letters: "0" a digit that is always written, "#" a digit written only when significant,
// "." the decimal point (the first one counts), "," anywhere: group the integer digits by three.
// Other characters, and text in single or double quotes, are copied as they stand. Up to three
// sections separated by ";" format positive, negative (written without a minus sign) and zero
// values; a value that rounds to zero is written without a minus sign. Rounding is half away from
// zero on the value's 18 significant digits. An empty pattern gives FormatGeneral.
QString FormatNumber(double value, const QString& pattern, const QString& decimalSeparator = QStringLiteral("."),
                     const QString& thousandSeparator = QStringLiteral(","));

// General format: 15 significant digits, trailing zeros dropped; fixed notation unless the value
// has more than 15 integer digits or is below 0.0001, then scientific ("1E20", "1.5E-7").
QString FormatGeneral(double value, const QString& decimalSeparator = QStringLiteral("."));

} // namespace NumberFormat
