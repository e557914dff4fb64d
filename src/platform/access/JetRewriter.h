#pragma once
// Turns a Jet SQL statement of the Access upgrade into one the SQLite staging copy runs the same
// way. Only the forms the upgrade uses are known; anything else is refused with a message, never
// passed on blindly. What changes:
// - Jet types: COUNTER (PRIMARY KEY) -> INTEGER (PRIMARY KEY), bit -> BIT NOT NULL DEFAULT 0 (a
//   Yes/No reads false until set), byte -> BYTE, money -> MONEY (integer ten-thousandths), real ->
//   REAL, smalldatetime -> DATETIME (ISO text), MEMO -> TEXT, image -> BLOB, CHAR/VARCHAR kept;
// - "text" literals -> 'text', true/false -> 1/0, an unbracketed Order./Table. qualifier bracketed;
// - a numeric literal compared with or assigned to a money column is scaled to ten-thousandths, an
//   expression assigned to one is rounded to whole ten-thousandths, and "/" divides as Jet does
//   (never a whole-number division);
// - ADD COLUMN ... NOT NULL: existing rows are null until the step's next UPDATE (Jet fills bit
//   columns with false, which the bit default does);
// - ALTER COLUMN, DROP CONSTRAINT, CREATE INDEX, DROP INDEX: nothing on the staging (Jet index names
//   are per table, SQLite's per database; the staging needs no indexes to run the steps).

#include <QString>

#include <functional>

namespace Access {

struct JetSchema {
    // Whether table.column holds money (table as written, brackets removed).
    std::function<bool(const QString& table, const QString& column)> isMoney;
};

struct RewrittenStatement {
    QString sql; // empty when noOp
    bool noOp = false; // a statement the staging has nothing to do for
    bool changesSchema = false;
};

bool RewriteJet(const QString& jet, const JetSchema& schema, RewrittenStatement* out, QString* error);

// The staging's column type for an Access column type word ("COUNTER", "bit", "char", ...) with its
// size (0 none); empty for a type the staging does not know.
QString StagingType(const QString& jetType, int size, bool primaryKey);

} // namespace Access
