/*
 * Pure helpers behind the item-category page: the delete prompt text, clearing the current row's
 * parent, and the SQL for the parent and notification-printer lookups.
 */
#include "backoffice/categories/ItemCats.h"

#include "core/services/Prompt.h"
#include "core/text/Tr.h"

namespace ItemCats {

QString DeleteQuestion(const QString& name) {
    // The name is trimmed so that surrounding blanks do not appear inside the quotes.
    return Tr(182, QStringLiteral("Are you sure you want to delete item category")) + QStringLiteral(" \"") +
           name.trimmed() + QStringLiteral("\"?");
}

void SetUpLogic(BackOffice::ListPageLogic& logic) {
    logic.SetDeleteQuestion(BackOffice::DeleteQuestion::YesNo,
                            [](Db::DataSet& d) { return DeleteQuestion(d.value(QStringLiteral("name")).toString()); });
}

bool ClearParent(Db::DataSet& cats) {
    if (!cats.isOpen() || cats.currentRow() < 0)
        return false;
    // An edit already in progress is reused; if edit() itself fails, false is returned without a
    // message.
    if (!cats.isEditing() && !cats.edit())
        return false;
    // A null QVariant writes NULL; on failure the error is shown and the edit cancelled, so the
    // row is not left in edit mode.
    if (!cats.setValue(QStringLiteral("PARENTICID"), QVariant()) || !cats.post()) {
        Services::Prompt().error(QString(), cats.lastError());
        cats.cancel();
        return false;
    }
    return true;
}

bool ShowsNotificationPrinter(int flavour) { return flavour == 0 || flavour == 2 || flavour == 5; }

QString NotificationPrintersSql() {
    return QStringLiteral("select nprinterid, cast(nprinterid as varchar(11)) || ' - ' || coalesce(ldn, '') as idldn "
                          "from NPrinter order by nprinterid");
}

QString ParentCategoriesSql() { return QStringLiteral("select * from ItemCat order by itemcatid"); }

} // namespace ItemCats
