#pragma once
// The restaurant tables (table RTable) as the Tables page and its code dialog change them, without any
// widget: adding a table under a code no other table has, giving a table a new code, deleting one.
// Orders keep the table id they were taken for.

#include <QString>
#include <QVariant>

namespace Db {
class Database;
}

namespace Tables {

enum class AddResult { Added, Duplicate, Failed };

// Inserts a table with the code unless a table already has exactly that code (Duplicate: nothing is
// written). Failed: the database's message has been shown. The new id goes to *tableId.
AddResult AddTable(Db::Database& db, const QString& code, QVariant* tableId = nullptr);

// Gives the table its new code when it differs from the old one; another table with the same code is
// not looked for. True when the row was written; false without a change or on a shown failure.
bool RenameTable(Db::Database& db, const QVariant& tableId, const QString& oldCode, const QString& newCode);

// Deletes the table by its id; false on a shown failure.
bool DeleteTable(Db::Database& db, const QVariant& tableId);

// "Delete table" + " " + the code in double quotes + "?".
QString DeleteQuestion(const QString& code);

// The texts of the code dialog, which come from the language files only: the captions of renaming
// (127) and adding (128), and the message on a code that exists already (129).
QString RenameCaption();
QString AddCaption();
QString DuplicateCodeMessage();

} // namespace Tables
