#pragma once
// The lists behind the address drop-downs that clients, vendors and workers share (key and NAME).

#include <QString>

namespace AddressLookups {

QString StatesSql(); // key STATEID
QString CountriesSql(); // key COUNTRYID

} // namespace AddressLookups
