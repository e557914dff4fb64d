#pragma once
// The engine's plan of a statement ("PLAN ..."), prepared through the client library in a transaction
// of its own and dropped again; for checks that a query takes the index it was written for.

#include "core/db/Database.h"

#include <QString>

namespace Db {

// The plan, simplified to one line; "no transaction", "prepare failed" or "no plan" when there is none.
// The statement takes "?" parameters (none are bound).
QString StatementPlan(Database& db, const QString& sql);

} // namespace Db
