/*
 * Gives the SQL for the state and country lists, both ordered by name.
 */
#include "backoffice/common/AddressLookups.h"

namespace AddressLookups {

QString StatesSql() { return QStringLiteral("select * from State order by name"); }

QString CountriesSql() { return QStringLiteral("select * from Country order by name"); }

} // namespace AddressLookups
