#pragma once
// Statements the order operations run at every item, prepared once per connection and run again with
// new values: preparing costs several times what running them does. Each call reads its result and
// closes the cursor before it returns, so no caller keeps a cursor another call could close. A
// connection that was closed or opened again gets its statements prepared anew.

#include "core/db/Sql.h"

#include <functional>

namespace OrderSql {

int exec(Db::Database& db, const QString& sql, const Db::Params& params = {});
// First column of the first row; an invalid QVariant when there is no row.
QVariant value(Db::Database& db, const QString& sql, const Db::Params& params = {});
// The first row's columns; empty when there is no row.
QVariantList row(Db::Database& db, const QString& sql, const Db::Params& params = {});
// Every row's first column.
QVariantList column(Db::Database& db, const QString& sql, const Db::Params& params = {});
QVariant insertReturning(Db::Database& db, const QString& sql, const Db::Params& params, const QString& keyColumn);
// Hands every row, positioned, to read in the statement's order (the cursor closes afterwards).
void forEachRow(Db::Database& db, const QString& sql, const Db::Params& params,
                const std::function<void(const QSqlQuery&)>& read);

} // namespace OrderSql
