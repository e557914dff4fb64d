// The till of the kill test (tst_closekill): runs the real Close Order on an embedded database so that
// the test can kill it at any instant of the close.
//   close_kill_probe <database> <mode> <item id>...
// Makes an open order with one line of each item (committed), prints "go <order id>", closes the order
// through the order screen's close flow with its stock posting, prints "done <microseconds>".
// Mode "close" closes normally; "die-before-posting" kills itself where the stock posting would start,
// right after the close committed.

#include "backoffice/inventory/InvChange.h"
#include "core/db/Database.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "sales/order/CloseOrder.h"
#include "sales/order/OrderScreenLogic.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: close_kill_probe <database> close|die-before-posting <item id>...\n");
        return 2;
    }
    const bool dieBeforePosting = args[2] == QLatin1String("die-before-posting");
    auto prefs = std::make_shared<TPrefs>();
    prefs->UseInventoryModule = true;
    Preferences::SetPrefs(prefs);
    auto& settings = POSUtils::EditSettings();
    settings.Takepayment = false;
    settings.PrintBillAfterCloseOrder = false;
    settings.AskForPrintBillAfterCloseOrder = false;
    POSUtils::LogOn().WorkstationId = 3;
    POSUtils::LogOn().StockLocationId = 1;
    Inventory::InstallStockEngine();

    Db::Database db;
    QString error;
    // The test's own engine lets go of the file a moment after its close returns: wait for it.
    for (int attempt = 0; !db.open(Db::ParseLocation(args[1]), {}, &error); ++attempt) {
        if (attempt == 2400) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        QThread::msleep(25);
    }
    int orderId = 0;
    try {
        Db::Transaction tx(db);
        const int number = Db::Sql::value(db, QStringLiteral("select coalesce(max(orderno), 900000) + 1 from sorder "
                                                             "where orderno > 900000"))
                               .toInt();
        orderId = Db::Sql::insertReturning(db,
                                           QStringLiteral("insert into sorder (orderno, ordertype, status, persons, "
                                                          "partscount, istaxfree, sdate) values (?, 1, 0, 1, 1, '0', "
                                                          "CURRENT_TIMESTAMP) returning orderid"),
                                           {number}, QStringLiteral("ORDERID"))
                      .toInt();
        for (int i = 3; i < args.size(); ++i)
            Db::Sql::exec(db,
                          QStringLiteral("insert into menuitem (orderid, itemid, qty, price, status) "
                                         "values (?, ?, 1, 2.5, 1)"),
                          {orderId, args[i].toInt()});
        if (!tx.commit(&error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    } catch (const Db::SqlError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    TOrderScreenLogic logic(db);
    logic.OrderId = orderId;
    logic.GetOrder();
    TCloseOrder::Hooks hooks;
    hooks.tablesChange = [] {};
    hooks.refreshOrder = [] {};
    if (dieBeforePosting)
        hooks.postInventory = [](Db::Database&, int) -> bool {
            ::kill(::getpid(), SIGKILL);
            return false;
        };
    std::printf("go %d\n", orderId);
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    TCloseOrder(logic, hooks).CloseOrderFlow();
    std::printf("done %lld\n", static_cast<long long>(timer.nsecsElapsed() / 1000));
    std::fflush(stdout);
    return 0;
}
