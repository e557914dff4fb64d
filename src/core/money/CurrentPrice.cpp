/*
 * Looks up a scheduled price for an item or a modifier. One SQL text is built from the chosen
 * schedule table, the current weekday's flag column and the date and time windows, and it runs
 * with the id and two moments bound as parameters. The first row's price wins; without a row the
 * caller's price comes back unchanged.
 */
#include "core/money/CurrentPrice.h"

#include "core/db/Sql.h"

namespace POSUtils {

namespace {
QString weekdayCondition(int dayOfWeek) {
    // QDate::dayOfWeek gives 1 for Monday to 7 for Sunday, and 0 for an invalid date, which the
    // default also sends to the Sunday flag.
    switch (dayOfWeek) {
    case 1: return QStringLiteral("dmonday='1'");
    case 2: return QStringLiteral("dtuesday='1'");
    case 3: return QStringLiteral("dwednesday='1'");
    case 4: return QStringLiteral("dthursday='1'");
    case 5: return QStringLiteral("dfriday='1'");
    case 6: return QStringLiteral("dsaturday='1'");
    default: return QStringLiteral("dsunday='1'");
    }
}
} // namespace

double CurrentPrice(Db::Database& db, int id, bool isModifier, double price, const QDateTime& now) {
    QString sql = isModifier ? QStringLiteral("select * from ModPriceSched where modifierid=:itemid and ")
                             : QStringLiteral("select * from PriceSchedule where itemid=:itemid and ");
    sql += weekdayCondition(now.date().dayOfWeek());
    sql += QStringLiteral(" and (((fromdate is null) and (todate is null)) or (:nowdate Between fromdate and todate))");
    sql += QStringLiteral(" and (((fromtime is null) and (totime is null)) or (:nowtime Between fromtime and totime))");
    // Overlapping schedules: the oldest one wins, the same on every till.
    sql += isModifier ? QStringLiteral(" order by modpriceschedid") : QStringLiteral(" order by pricescheduleid");

    const QDateTime today(now.date(), QTime(0, 0));
    const QDateTime timeOfDay(QDate(1899, 12, 30), now.time());
    QSqlQuery q = Db::Sql::select(
        db, sql,
        {{QStringLiteral("itemid"), id}, {QStringLiteral("nowdate"), today}, {QStringLiteral("nowtime"), timeOfDay}});
    if (q.next())
        return Db::DecimalValue(q.value(QStringLiteral("price")));
    return price;
}

double CurrentPrice(Db::Database& db, int id, bool isModifier, double price) {
    // Uses the local clock; the other overload takes now, so a caller can price for another
    // moment.
    return CurrentPrice(db, id, isModifier, price, QDateTime::currentDateTime());
}

} // namespace POSUtils
