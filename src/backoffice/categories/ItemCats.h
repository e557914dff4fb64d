#pragma once
// The item categories of the order screen's category buttons: the page's delete question, the parent
// cleared, and the notification printers offered (restaurant and hotel lines only). No widgets.

#include "backoffice/common/ListPageLogic.h"

namespace ItemCats {

// Delete asks "Are you sure you want to delete item category "<name>"?" (Yes/No); the categories that
// name it as parent and the items in it keep their references.
void SetUpLogic(BackOffice::ListPageLogic& logic);
QString DeleteQuestion(const QString& name);
// Empties the current category's parent and posts; false (shown) when refused.
bool ClearParent(Db::DataSet& cats);
// The notification printer is chosen here only in product flavours 0, 2 and 5.
bool ShowsNotificationPrinter(int flavour);
// The printers of the drop-down by their "id - device" text.
QString NotificationPrintersSql();

// The parent drop-down's list: every category by id (key itemcatid, name).
QString ParentCategoriesSql();

} // namespace ItemCats
