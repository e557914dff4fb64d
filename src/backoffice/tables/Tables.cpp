/*
 * Changes the RTable rows through Db::Sql statements, with no widget involved. Adding does the
 * code look-up and the insert inside one transaction. Renaming and deleting catch SqlError and
 * show its message. The remaining functions build the dialog and question texts from Tr.
 */
#include "backoffice/tables/Tables.h"

#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"

namespace Tables {

// Duplicate must be tested before added. A found code makes the lambda return false, so added is
// false as well, and the order decides which result the caller sees.
AddResult AddTable(Db::Database& db, const QString& code, QVariant* tableId) {
    bool duplicate = false;
    QVariant id;
    // The look-up and the insert together, so nothing is left of a failed add.
    const bool added = Db::RunInTransaction(db, QString(), [&] {
        const Db::Params byCode{{QStringLiteral("code"), code}};
        if (Db::Sql::value(db, QStringLiteral("select first 1 tableid from RTable where code=:code"), byCode)
                .isValid()) {
            duplicate = true;
            return false;
        }
        id = Db::Sql::insertReturning(db, QStringLiteral("insert into RTable (code) values (:code) returning tableid"),
                                      byCode, QStringLiteral("TABLEID"));
        return true;
    });
    if (duplicate)
        return AddResult::Duplicate;
    if (!added)
        return AddResult::Failed;
    // The new id is written only on Added; on Duplicate or Failed *tableId is left as it was.
    if (tableId)
        *tableId = id;
    return AddResult::Added;
}

bool RenameTable(Db::Database& db, const QVariant& tableId, const QString& oldCode, const QString& newCode) {
    // An unchanged code returns false without touching the database, so the caller can tell
    // "nothing saved" apart from a save.
    if (newCode == oldCode)
        return false;
    try {
        Db::Sql::exec(db, QStringLiteral("update RTable set code=:code where tableid=:tableid"),
                      {{QStringLiteral("code"), newCode}, {QStringLiteral("tableid"), tableId}});
        return true;
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
}

bool DeleteTable(Db::Database& db, const QVariant& tableId) {
    try {
        Db::Sql::exec(db, QStringLiteral("delete from RTable where tableid=:tableid"),
                      {{QStringLiteral("tableid"), tableId}});
        return true;
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
}

QString DeleteQuestion(const QString& code) {
    // For the code "5" this gives: Delete table "5"?
    return Tr(681, QStringLiteral("Delete table")) + QStringLiteral(" \"") + code + QStringLiteral("\"?");
}

// Unlike other texts here, these three are passed an empty fallback instead of English text.
QString RenameCaption() { return Tr(127, QString()); }
QString AddCaption() { return Tr(128, QString()); }
QString DuplicateCodeMessage() { return Tr(129, QString()); }

} // namespace Tables
