#pragma once
// What the Payment Methods page does besides showing the shared pay-method list (frmDM().qryPMeths),
// without any widget: the names of the media types, the media-type list of table MediaT, the refusal
// of a method without a name, and the delete question.

#include "core/db/DataSet.h"

#include <QList>
#include <QString>
#include <utility>

namespace PayMethods {

// PayOption.mediatype: 0 "Card", 1 "Cash", 2 "Check", 3 "Account", 4 "Gift Card", 5 "Loyalty Points";
// any other number shows "Card". The names are not stored.
QString MediaTypeName(int mediaType);

// The media types of table MediaT in their order, each with its name; throws Db::SqlError when the
// database fails.
QList<std::pair<int, QString>> MediaTypes(Db::Database& db);

// A method without a name is refused when it is saved (the name is marked required on the page).
[[nodiscard]] Db::HookLink AttachNameRequired(Db::DataSet& payMethods);
QString NameRequiredMessage();

// "Delete payment method" + " " + the name in double quotes + "?".
QString DeleteQuestion(const QString& name);

} // namespace PayMethods
