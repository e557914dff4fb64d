#pragma once
// Unit costs at the exactness of INVCHANGE.COST (decimal(18,4)): whole ten-thousandths in a 64-bit
// integer. Costs are read from the database's decimal text without a float round trip and written
// back as decimal text, rounded half to even at 4 places.

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <string_view>

namespace Inventory {

using CostUnits = qint64;
inline constexpr CostUnits kCostScale = 10000;

// Reads a decimal text ("12.3456", "-0.0001", "5", "1.5e-3"); more than 4 decimals round half to even.
// False when the text is no number or lies outside the range of decimal(18,4).
bool ParseCostText(std::string_view text, CostUnits* units);

// A stored cost: the decimal text the layer delivers in high precision, or a number; null reads as 0.
CostUnits CostUnitsOf(const QVariant& value);

// A double rounded half to even at 4 places. The double is taken as the shortest decimal that reads
// back as it, so 1.00005 is a half and goes to 1.0000, 2.00015 to 2.0002. Values beyond decimal(18,4)
// are clamped to its limits and NaN reads as 0: callers check their input first (CostInRange).
CostUnits RoundCost(double value);
bool CostInRange(double value);

// numerator / divisor, both in cost units times whatever the quantity is, rounded half to even to
// whole units. The divisor must not be 0.
CostUnits RoundCostQuotient(long double numerator, long double divisor);

// "12.3456", "-0.0001", "3.0000": the exact text bound for a decimal(18,4) column.
QString CostText(CostUnits units);
double CostDouble(CostUnits units);

} // namespace Inventory
