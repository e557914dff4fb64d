#pragma once
// Numbers written by a pattern of "0" (digit), "#" (optional digit), "." (decimal point) and ","
// (thousands grouping), with the separators the caller gives. An empty pattern gives the general
// format: up to 15 significant digits, no grouping, scientific form ("1E20") for very large or
// very small values. Up to three ";"-separated sections: positive, negative (written without its
// minus), zero.
//
// This is the money code's own small formatter; it is kept behind this one function so that it can
// be handed over to the shared number formatter without touching its callers.

#include <QString>

namespace POSUtils {

QString FormatWithPattern(double value, const QString& pattern, const QString& decimalSep, const QString& thousandSep);

} // namespace POSUtils
