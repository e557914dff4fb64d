#include "backoffice/workers/Workers.h"

#include "core/choose/CheckListItems.h"
#include "core/crypto/CardHash.h"
#include "core/data/DataModule.h"
#include "core/data/FieldRules.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/services/Devices.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"

namespace Workers {

namespace {

const QString kWorkerLogin = QStringLiteral("login");

// Saves the field of the current worker at once, as the capture does not wait for Save.
bool storeWorkerField(Db::DataSet& workers, const QString& field, const QString& value) {
    if (!workers.isOpen() || workers.currentRow() < 0)
        return false;
    if (!workers.isEditing() && !workers.edit()) {
        Services::Prompt().error(QString(), workers.errorToShow());
        return false;
    }
    if (!workers.setValue(field, value)) {
        if (!workers.errorToShow().isEmpty())
            Services::Prompt().error(QString(), workers.errorToShow());
        return false;
    }
    return POSUtils::PostIfEditing(workers);
}

} // namespace

bool IsLoginChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'.' ||
           u == u'_';
}

QString FilterLogin(const QString& typed) {
    QString kept;
    kept.reserve(typed.size());
    for (QChar c : typed)
        if (IsLoginChar(c))
            kept.append(c);
    return kept;
}

Db::HookLink AttachLoginRequired(Db::DataSet& workers) {
    Db::DataSetHooks h;
    h.beforePost = [](Db::DataSet& ds) -> QString {
        const QVariant login = ds.value(kWorkerLogin);
        return login.isNull() || login.toString().isEmpty() ? FieldRules::EmptyLoginMessage() : QString();
    };
    return workers.attachHooks(std::move(h), Db::HookLayer::Window);
}

QString LastWorkerMessage() {
    return Tr(601, QStringLiteral("You are trying to delete last worker from database.\n"
                                  "You cannot do that. Try to add another worker.\n"
                                  "Then you may try to delete this worker."));
}

QString OnlyAdminDeleteMessage() {
    return Tr(602, QStringLiteral("This is the only one worker in database who is an administrator.\n"
                                  "Try to check Is Admin option for one of other workers.\n"
                                  "Then you may try to delete this worker."));
}

QString SwipeCardStoredMessage() {
    return Tr(712, QStringLiteral("Employee Swipe Card has been successfully scanned!"));
}

QString DeleteQuestion(const QString& login) {
    return Tr(166, QStringLiteral("Delete worker")) + QStringLiteral(" \"") + login + QStringLiteral("\"?");
}

QString DeleteRefusal(DataModule& dm) {
    Db::DataSet& workers = dm.qryWorkers;
    if (workers.recordCount() == 1)
        return LastWorkerMessage();
    // The same question as "select * from Worker where workerid<>:workerid and isadmin='1'".
    if (dm.IsOnlyAdmin())
        return OnlyAdminDeleteMessage();
    return {};
}

bool DeleteCurrentWorker(DataModule& dm, const std::function<bool(const QString& question)>& ask) {
    Db::DataSet& workers = dm.qryWorkers;
    if (!workers.isOpen() || workers.isEmpty() || workers.currentRow() < 0)
        return false;
    if (workers.state() == Db::DataSet::State::Insert) {
        workers.cancel();
        return true;
    }
    try {
        const QString refusal = DeleteRefusal(dm);
        if (!refusal.isEmpty()) {
            Services::Prompt().error(QString(), refusal);
            return false;
        }
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
    if (!ask || !ask(DeleteQuestion(workers.value(kWorkerLogin).toString())))
        return false;
    const QVariant id = workers.value(QStringLiteral("workerid"));
    // What was being typed into the row goes with it.
    if (workers.isEditing())
        workers.cancel();
    Db::Database& db = workers.database();
    const bool deleted = Db::RunInTransaction(db, QString(), [&] {
        const Db::Params params{{QStringLiteral("workerid"), id}};
        Db::Sql::exec(db, QStringLiteral("DELETE FROM wshift WHERE workerid = :workerid"), params);
        Db::Sql::exec(db, QStringLiteral("DELETE FROM Worker WHERE workerid = :workerid"), params);
    });
    if (!deleted)
        return false;
    try {
        workers.refresh();
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
    return true;
}

bool StoreBadge(Db::DataSet& workers, const QString& label) {
    return storeWorkerField(workers, QStringLiteral("barcode"), label);
}

bool StoreSwipeCard(Db::DataSet& workers, const Services::TMSRData& card) {
    if (!storeWorkerField(workers, QStringLiteral("msrdata"),
                          EncryptUtils::CardHash(card.Track1, card.Track2, card.Track3)))
        return false;
    Services::Prompt().information(QString(), SwipeCardStoredMessage());
    return true;
}

void BuildImportColumns(TCheckBoxListItems& items, const ImportCaptions& c) {
    const auto add = [&](const QString& caption, const char* field, bool ticked) {
        items.AddItem(caption, QLatin1String(field), ticked);
    };
    add(c.login, "login", true);
    add(c.password, "pwd", true);
    add(c.firstName, "fname", true);
    add(c.lastName, "lname", true);
    add(c.isAdmin, "isadmin", false);
    add(c.isWaitress, "iswaitress", false);
    add(c.isHostess, "ishostess", false);
    add(c.isCashier, "iscashier", false);
    add(c.street1, "street1", false);
    add(c.street2, "street2", false);
    add(c.zip, "zip", false);
    add(c.city, "city", false);
    add(c.note, "note", false);
    add(c.tipsRate, "tipsrate", false);
}

} // namespace Workers
