#pragma once
// Which sales and stock location this workstation works with for the rest of the run, without any
// widget: the location lists and the rule of the current-locations dialog's Choose.

#include "core/db/Database.h"

#include <QList>
#include <QString>
#include <optional>

namespace CurrentLocations {

struct Location {
    int id = 0;
    QString name;
};

// "select * from salesloc order by name" / "select * from stockloc order by name", led by
// "All sales locations" / "All stock locations" with id 0 when withAll is set.
QList<Location> SalesLocations(Db::Database& db, bool withAll);
QList<Location> StockLocations(Db::Database& db, bool withAll);

// Choose: a selected sales location becomes the running one, a selected stock location likewise (an
// unselected list keeps its running location); the status bar then shows the worker and both
// selected names, an unselected list giving an empty name.
void ApplyChoice(const std::optional<Location>& sales, const std::optional<Location>& stock);

} // namespace CurrentLocations
