// One till of the shared-stock harness (tst_stocktills): on a server database it makes and closes
// orders through the order screen's close flow with its stock posting and the till's background
// re-post, as a cashier would, one after the other.
//   stock_till_probe <database> <workstation> <orders> <item id>...
// Each order has one line of every item, in an order of the lines drawn afresh for each order. After
// the last close the till waits until its background re-post has nothing left (or a minute passed) and
// prints one line:
//   result closes <n> boxes <boxes shown> background <orders handed to the re-post> left <still waiting>
// A box is any message or question the cashier would have had to answer; their texts go to stderr.

#include "backoffice/inventory/InvChange.h"
#include "core/db/Database.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/posting/DueStockRepost.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/services/StatusBar.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "sales/order/CloseOrder.h"
#include "sales/order/OrderScreenLogic.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

namespace {

class CountingPrompt : public Services::IPrompt {
public:
    int boxes = 0;
    bool askOkCancel(const QString&, const QString& text) override {
        shown(text);
        return false;
    }
    void information(const QString&, const QString& text) override { shown(text); }
    void error(const QString&, const QString& text) override { shown(text); }
    void setBusy(bool) override {}
    void processEvents() override {}

private:
    void shown(const QString& text) {
        ++boxes;
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
    }
};

class CountingBar : public Services::NullStatusBar {
public:
    int notices = 0;
    void SetStatusText(const QString& text) override {
        if (!text.isEmpty())
            ++notices;
        NullStatusBar::SetStatusText(text);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: stock_till_probe <database> <workstation> <orders> <item id>...\n");
        return 2;
    }
    const int workstation = args[2].toInt();
    const int orders = args[3].toInt();
    QList<int> items;
    for (int i = 4; i < args.size(); ++i)
        items << args[i].toInt();

    auto prefs = std::make_shared<TPrefs>();
    prefs->UseInventoryModule = true;
    Preferences::SetPrefs(prefs);
    auto& settings = POSUtils::EditSettings();
    settings.Takepayment = false;
    settings.PrintBillAfterCloseOrder = false;
    settings.AskForPrintBillAfterCloseOrder = false;
    POSUtils::LogOn().WorkstationId = workstation;
    POSUtils::LogOn().StockLocationId = 1;
    Inventory::InstallStockEngine();
    CountingPrompt prompt;
    Services::SetPrompt(&prompt);
    CountingBar bar;
    Services::SetStatusBar(&bar);

    Db::Database db;
    QString error;
    if (!db.open(Db::ParseLocation(args[1]), {}, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    DBLogic::TDueStockRepost repost(db);
    DBLogic::SetDueStockRepost(&repost);
    int handedOver = 0;
    QRandomGenerator random(quint32(workstation) * 7919u);
    int closes = 0;
    for (int n = 0; n < orders; ++n) {
        int orderId = 0;
        try {
            Db::Transaction tx(db);
            orderId = Db::Sql::insertReturning(db,
                                               QStringLiteral("insert into sorder (orderno, ordertype, status, "
                                                              "persons, partscount, istaxfree, sdate) values "
                                                              "(?, 1, 0, 1, 1, '0', CURRENT_TIMESTAMP) "
                                                              "returning orderid"),
                                               {900000 + workstation * 1000 + n}, QStringLiteral("ORDERID"))
                          .toInt();
            QList<int> lines = items;
            std::shuffle(lines.begin(), lines.end(), random);
            for (int item : lines)
                Db::Sql::exec(db,
                              QStringLiteral("insert into menuitem (orderid, itemid, qty, price, status) "
                                             "values (?, ?, 1, 2.5, 1)"),
                              {orderId, item});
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
        const int waitingBefore = repost.Pending().size();
        TCloseOrder(logic, hooks).CloseOrderFlow();
        if (repost.Pending().size() > waitingBefore)
            ++handedOver;
        ++closes;
        app.processEvents(); // the re-post's timer runs between sales, as on a till
    }
    const QDeadlineTimer deadline(60000);
    while (!repost.Pending().isEmpty() && !deadline.hasExpired())
        app.processEvents(QEventLoop::WaitForMoreEvents, 100);
    std::printf("result closes %d boxes %d background %d left %d notices %d\n", closes, prompt.boxes, handedOver,
                int(repost.Pending().size()), bar.notices);
    std::fflush(stdout);
    DBLogic::SetDueStockRepost(nullptr);
    Services::SetStatusBar(nullptr);
    Services::SetPrompt(nullptr);
    return 0;
}
