/*
 * Runs the work in a Transaction scope and commits it. A false return, a thrown error or a failed
 * commit leaves the scope to roll back as it ends.
 */
#include "core/db/RunInTransaction.h"

#include "core/db/Transaction.h"
#include "core/services/Prompt.h"

namespace Db::Detail {

bool TryInTransaction(Database& db, const TransactionWork& work, QString* error) {
    QString message;
    try {
        Transaction tx(db);
        if (!work())
            return false; // the scope rolls back as it ends
        if (tx.commit(&message))
            return true;
    } catch (const SqlError& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    // A database failure without text gets a fixed message, so only a stopped work returns with
    // error untouched.
    if (message.isEmpty())
        message = QStringLiteral("The operation failed; nothing was saved.");
    if (error)
        *error = message;
    return false;
}

bool RunInTransaction(Database& db, const QString& title, const TransactionWork& work, const QString& lead) {
    QString error;
    if (TryInTransaction(db, work, &error))
        return true;
    // An empty error means the work stopped and gave its own reason, so no prompt appears.
    if (!error.isEmpty())
        Services::Prompt().error(title, lead.isEmpty() ? error : lead + QLatin1Char('\n') + error);
    return false;
}

} // namespace Db::Detail
