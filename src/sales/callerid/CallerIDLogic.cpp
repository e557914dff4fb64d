/*
 * Holds the caller-ID logic without widgets. FindClient matches a number against the client
 * table's phone and mobile columns. NewOrder saves the order on screen, then, inside one
 * transaction, makes a minimal client when needed, starts the order and links the client to it. It
 * finally reloads the screen's order whether or not the transaction went through.
 */
#include "sales/callerid/CallerIDLogic.h"

#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/services/OrderScreen.h"
#include "core/text/Tr.h"

#include <QSqlQuery>

namespace CallerIDNotif {

namespace {
QString cid(const char* text) { return QString::fromLatin1(text); }
} // namespace

TCallerClient FindClient(Db::Database& db, const QString& phone) {
    TCallerClient found;
    // A withheld number matches nothing: clients without a phone are not the caller.
    if (phone.isEmpty())
        return found;
    // Ordering by clientid makes the lowest id win when several clients share the number.
    QSqlQuery q = Db::Sql::select(db,
                                  cid("select clientid, fname, lname from client where phone=:phone or "
                                      "mobile=:mobile order by clientid"),
                                  {{cid("phone"), phone}, {cid("mobile"), phone}});
    if (!q.next()) {
        found.name = Tr(10503, cid("Unknown client"));
        return found;
    }
    found.clientId = Db::FieldValue(q, 0).toInt();
    found.name = Db::FieldValue(q, 1).toString() + cid(" ") + Db::FieldValue(q, 2).toString();
    return found;
}

bool NewOrder(Db::Database& db, Services::IOrderScreen& screen, const Services::TCallerIDData& call,
              const TCallerClient& found, const std::function<void()>& showOrderScreen) {
    if (!screen.UpdateAll())
        return false;
    if (showOrderScreen)
        showOrderScreen();
    const int shownBefore = screen.OrderId();
    int newOrder = 0;
    const bool done = Db::RunInTransaction(db, QString(), [&] {
        int clientId = found.clientId;
        // A known client is reused. An unknown caller with a number gets a new client named after
        // the caller-ID name, or the number itself when no name came.
        if (clientId == 0 && !call.Phone.isEmpty())
            clientId = Db::Sql::insertReturning(
                           db, cid("insert into Client (lname, phone) values (:lname,:phone) returning clientid"),
                           {{cid("lname"), call.Name.isEmpty() ? call.Phone : call.Name}, {cid("phone"), call.Phone}},
                           cid("CLIENTID"))
                           .toInt();
        screen.MakeNewOrder(0);
        newOrder = screen.OrderId();
        // The order id stays 0 or unchanged when MakeNewOrder failed; returning false leaves the
        // transaction undone, client insert included.
        if (newOrder == 0 || newOrder == shownBefore)
            return false; // the order screen said why
        if (clientId != 0)
            Db::Sql::exec(db, cid("update SOrder set clientid=:clientid where orderid=:orderid"),
                          {{cid("clientid"), clientId}, {cid("orderid"), newOrder}});
        return true;
    });
    // An order the screen started inside the undone transaction is gone: it is not kept on screen.
    if (!done && newOrder != 0 && newOrder != shownBefore)
        screen.SetOrderId(0);
    // Reloads whatever order the screen now holds, also after a failure, so the screen matches the
    // database.
    screen.GetOrder();
    return done;
}

} // namespace CallerIDNotif
