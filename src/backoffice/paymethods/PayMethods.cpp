/*
 * Holds the pay-method helpers that need no widget: media-type names, the MediaT list, the rule
 * that refuses a method without a name, and the delete question.
 */
#include "backoffice/paymethods/PayMethods.h"

#include "core/db/Sql.h"
#include "core/text/Tr.h"

namespace PayMethods {

// Case 0 and any number outside 1 to 5 fall through to "Card". For example, 7 gives "Card".
QString MediaTypeName(int mediaType) {
    switch (mediaType) {
    case 1: return Tr(8349, QStringLiteral("Cash"));
    case 2: return Tr(8350, QStringLiteral("Check"));
    case 3: return Tr(8351, QStringLiteral("Account"));
    case 4: return Tr(8352, QStringLiteral("Gift Card"));
    case 5: return Tr(8353, QStringLiteral("Loyalty Points"));
    default: return Tr(8348, QStringLiteral("Card"));
    }
}

QList<std::pair<int, QString>> MediaTypes(Db::Database& db) {
    QList<std::pair<int, QString>> list;
    // The list keeps the order of MediaT's ids rather than sorting by name, and a media type that
    // appears twice is listed twice.
    QSqlQuery q = Db::Sql::select(db, QStringLiteral("select mediatype from MediaT order by mediatid"));
    while (q.next()) {
        const int type = q.value(0).toInt();
        list.append({type, MediaTypeName(type)});
    }
    return list;
}

QString NameRequiredMessage() { return Tr(8354, QStringLiteral("Please enter the name of the payment method.")); }

Db::HookLink AttachNameRequired(Db::DataSet& payMethods) {
    Db::DataSetHooks h;
    // A name made only of spaces counts as empty. The hook returns the message in that case and an
    // empty string when the name is present.
    h.beforePost = [](Db::DataSet& ds) -> QString {
        return ds.value(QStringLiteral("name")).toString().trimmed().isEmpty() ? NameRequiredMessage() : QString();
    };
    return payMethods.attachHooks(std::move(h), Db::HookLayer::Window);
}

QString DeleteQuestion(const QString& name) {
    // For the name Visa this gives: Delete payment method "Visa"?
    return Tr(83, QStringLiteral("Delete payment method")) + QStringLiteral(" \"") + name + QStringLiteral("\"?");
}

} // namespace PayMethods
