/*
 * Runs the administrator's service commands against the database, each behind Allowed and a Yes/No
 * question through IServiceUi. Renumber, CleanUp and RebuildStockBalance do their writes inside
 * Db::TryInTransaction, so an error rolls the whole command back and is shown as a message; the
 * first two share svcRunInTransaction, which also announces success. PresetOrderNo writes no
 * database rows and only changes the log-on state.
 */
#include "app/service/ServiceCommands.h"

#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/services/Backup.h"
#include "core/state/LogOnState.h"
#include "core/stock/StockBalance.h"
#include "core/text/Tr.h"

#include <functional>
#include <vector>

namespace ServiceCmds {

namespace {
const QString kSvcDone = QStringLiteral("Done! Close the program and start it again.");
QString svcErrorText(const QString& message) {
    return QStringLiteral("Error in code execution:") + QLatin1Char('\n') + message;
}

// Runs the work in one transaction: all of it or nothing, the failure shown, success announced.
bool svcRunInTransaction(Db::Database& db, IServiceUi& ui, const std::function<void()>& work) {
    QString error;
    // The error text is filled only when the work fails and is shown under the fixed heading from
    // svcErrorText.
    if (!Db::TryInTransaction(db, work, &error)) {
        ui.Error(svcErrorText(error));
        return false;
    }
    ui.Information(kSvcDone);
    return true;
}
} // namespace

bool Allowed() {
    const auto& s = POSUtils::LogOn();
    // Both flags are needed: a logged-on worker who is not an administrator is refused.
    return s.LoggedIn && s.IsAdmin;
}

bool Renumber(Db::Database& db, IServiceUi& ui, const RenumberContext& context) {
    if (!Allowed())
        return false;
    if (!ui.Ask(QStringLiteral("Do you want to do order renumbering?")))
        return false;
    // 0 takes every order from the first order id on.
    int startId = 0;
    if (context.orderListVisible &&
        ui.Ask(QStringLiteral("Do you want to start renumbering from currently selected order?")))
        startId = context.selectedOrderId;
    // next is the number the coming order should get; 0 means the first order keeps its number and
    // the rest follow on from it.
    int next = ui.Ask(QStringLiteral("Do you want to start the first order number with 1?")) ? 1 : 0;

    ui.SetStatus(QStringLiteral("backup of database and configuration files... "));
    // Renumbering cannot be undone: without a complete backup it does not start.
    Services::IBackup& backup = Services::Backup();
    if (!backup.available()) {
        ui.SetStatus(QString());
        ui.Error(Services::BackupNotAvailableText());
        return false;
    }
    if (!backup.BackupData(false)) {
        ui.SetStatus(QString());
        return false;
    }

    // One transaction: other tills never see half a renumbering, and a failure leaves every number.
    return svcRunInTransaction(db, ui, [&] {
        std::vector<std::pair<int, int>> rows; // order id, number
        QSqlQuery q = Db::Sql::select(
            db, QStringLiteral("select orderid, orderno from sorder where orderid >= ? order by orderid"), {startId});
        while (q.next())
            rows.emplace_back(Db::FieldValue(q, 0).toInt(), Db::FieldValue(q, 1).toInt());
        // Every row is read and the query finished before the first update, so no update runs
        // while the select still has rows to deliver.
        q.finish();
        for (const auto& [orderId, orderNo] : rows) {
            int number = orderNo;
            // Orders already holding the wanted number are not written. With next 0 and numbers
            // 10, 12, 13 the first keeps 10, then 12 becomes 11 and 13 becomes 12; with next 1
            // they become 1, 2, 3.
            if (next != 0 && next != number) {
                Db::Sql::exec(db, QStringLiteral("update sorder set orderno = ? where orderid = ?"), {next, orderId});
                number = next;
            }
            // The status shows every order checked, written or not.
            ui.SetStatus(QStringLiteral("checked order ") + QString::number(number));
            ui.ProcessEvents();
            next = number + 1;
        }
    });
}

void PresetOrderNo(IServiceUi& ui) {
    if (!Allowed())
        return;
    QString text;
    // An empty answer counts as Cancel; a text of spaces gets past this test and fails the
    // conversion below.
    if (!ui.InputText(QStringLiteral("Order number change"), QStringLiteral("Order number for next order"), &text) ||
        text.isEmpty())
        return;
    bool ok = false;
    // Spaces around the number are ignored: " 42 " presets 42.
    const int number = text.trimmed().toInt(&ok);
    if (!ok) {
        ui.Error(Tr(6350, QStringLiteral("\"%1\" is not a valid integer value")).arg(text));
        return;
    }
    // Only the in-memory log-on state changes; no database row is written.
    POSUtils::LogOn().PresetOrderNo = number;
}

const QStringList& CleanUpTables() {
    static const QStringList tables = {
        QStringLiteral("cadeposit"), QStringLiteral("clientaccount"), QStringLiteral("invcover"),
        QStringLiteral("invchange"), QStringLiteral("invupdate"),     QStringLiteral("menumod"),
        QStringLiteral("menuitem"),  QStringLiteral("orderpmnt"),     QStringLiteral("roomcharge"),
        QStringLiteral("sorder"),    QStringLiteral("stayresroom"),   QStringLiteral("stayres"),
        QStringLiteral("stayroom"),  QStringLiteral("stay"),          QStringLiteral("voitem"),
        QStringLiteral("vorder"),    QStringLiteral("zmediacount"),   QStringLiteral("zdrawer"),
        QStringLiteral("zsite"),
    };
    return tables;
}

bool CleanUp(Db::Database& db, IServiceUi& ui) {
    if (!Allowed())
        return false;
    if (!ui.Ask(QStringLiteral("Do you want to cleanup database?") + QLatin1Char('\n') +
                QStringLiteral("It cannot be undone. Backup using menu Help - Backup before doing it")))
        return false;
    return svcRunInTransaction(db, ui, [&] {
        // The movements go in bulk: their balance is emptied with them, not row by row.
        const bool balance = Stock::StockBalanceKept(db);
        // Upkeep is suspended only where a balance is kept, and the rebuild after the deletes runs
        // in the same transaction as them.
        if (balance)
            Stock::SuspendBalanceUpkeep(db);
        // The table names come from the fixed list above, never from the user.
        for (const QString& table : CleanUpTables())
            Db::Sql::exec(db, QStringLiteral("delete from ") + table);
        if (balance)
            Stock::RebuildStockBalance(db);
    });
}

bool RebuildStockBalance(Db::Database& db, IServiceUi& ui) {
    if (!Allowed())
        return false;
    if (!ui.Ask(Tr(7500, QStringLiteral("Do you want to rebuild the stock on hand of every item from its stock "
                                        "movements?"))))
        return false;
    QString error;
    const bool rebuilt = Db::TryInTransaction(
        db,
        [&] {
            // Other tills wait for the rebuild instead of moving stock it would not count.
            if (!Stock::StockBalanceKept(db))
                throw Db::SqlError(Tr(7501, QStringLiteral("This database keeps no stock on hand to rebuild.")));
            Stock::RebuildStockBalance(db);
        },
        &error);
    if (!rebuilt) {
        ui.Error(Tr(7502, QStringLiteral("The stock on hand was not rebuilt:")) + QLatin1Char('\n') + error);
        return false;
    }
    ui.Information(Tr(7503, QStringLiteral("The stock on hand was rebuilt from the stock movements.")));
    return true;
}

} // namespace ServiceCmds
