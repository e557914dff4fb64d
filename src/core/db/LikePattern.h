#pragma once
// Text typed by a user and matched with LIKE: "%" and "_" must match themselves. Use as
//   ... LIKE :p ESCAPE '\'   with p bound to "%" + EscapeLike(text) + "%".
#include <QString>

namespace Db {

QString EscapeLike(const QString& text);

} // namespace Db
