/*
 * Supplies the rows for the plain prompts' choosers by SQL and sells a chosen gift card through
 * GiftCards at the current Clock time.
 */
#include "widgets/prompts/PromptLists.h"

#include "core/db/Sql.h"
#include "core/orders/GiftCardSale.h"
#include "core/state/Clock.h"

#include <QSqlQuery>

namespace PromptLists {

namespace {

// Each row's column 0 becomes the id and column 1 becomes the caption, read through
// Db::FieldValue.
QList<Choice> choicesOf(QSqlQuery q) {
    QList<Choice> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), Db::FieldValue(q, 1).toString()});
    return rows;
}

} // namespace

QList<Choice> WorkerChoices(Db::Database& db, int mode) {
    QString where;
    if (mode == 1)
        where = QStringLiteral(" where iswaitress='1'");
    else if (mode == 2)
        where = QStringLiteral(" where ishostess='1'");
    return choicesOf(Db::Sql::select(
        db, QStringLiteral("select workerid, trim(coalesce(fname, '') || ' ' || coalesce(lname, '')) from worker") +
                where + QStringLiteral(" order by lname")));
}

QList<Choice> UnsoldGiftCards(Db::Database& db) {
    return choicesOf(Db::Sql::select(
        db, QStringLiteral(
                "select giftcardid, code from GiftCard where soitemid is null and sdate is null order by giftcardid")));
}

bool SellChosenGiftCard(Db::Database& db, int giftCardId, int lineId) {
    return GiftCards::SellGiftCard(db, giftCardId, lineId, Clock::Now());
}

} // namespace PromptLists
