/*
 * Wires the program to the web servers. A report page is looked up by name, first among the sales
 * pages and then the hotel pages, and is rendered for a date. InstallWebServers hands over a
 * factory that reads the database location and credentials only when it runs.
 */
#include "app/WebServerWiring.h"

#include "app/main/MainWindow.h"
#include "core/data/DataModule.h"
#include "exchange/http/WebServers.h"
#include "reports/html/hotel/HotelLists.h"
#include "reports/html/sales/SalesReports.h"
#include "widgets/page/PageModel.h"

#include <QApplication>

namespace AppWeb {

std::optional<QString> RenderReportPage(Db::Database& db, const QString& name, const QDate& forDate) {
    std::unique_ptr<TReport> page = SalesPages::Create(name, db);
    // Tried only when the sales pages know no page by that name.
    if (!page)
        page = HotelPages::Create(name, db); // null outside the hotel lines
    if (!page)
        return std::nullopt;
    // The report starts at midnight of the given date.
    page->ForDate = QDateTime(forDate, QTime(0, 0));
    return page->Render();
}

TAPIServer::Hooks CommandHooks(std::function<TfrmMain*()> mainWindow) {
    TAPIServer::Hooks hooks;
    hooks.database = []() -> Db::Database* { return &frmDM().co(); };
    // showOrders and printNotifications ask for the main window at each call, and do nothing when
    // it gives none.
    hooks.showOrders = [mainWindow] {
        if (TfrmMain* main = mainWindow())
            main->RunCommand(QStringLiteral("actOrders"));
    };
    hooks.showOrder = [](int orderId, int kind, int tableId) { POSUtils::ShowOrder(orderId, kind, tableId); };
    hooks.printNotifications = [mainWindow] {
        if (TfrmMain* main = mainWindow())
            main->RunCommand(QStringLiteral("actPrintNotifications"));
    };
    // True while any modal widget is open.
    hooks.busy = [] { return QApplication::activeModalWidget() != nullptr; };
    return hooks;
}

void InstallWebServers(std::function<TfrmMain*()> mainWindow) {
    WebServers::InstallWebServers(
        [] {
            // The pages read through connections of their own to the database the program is on.
            Db::Location location;
            Db::Credentials credentials;
            if (HasDataModule()) {
                location = frmDM().co().location();
                credentials = frmDM().co().credentials();
            }
            return WebServers::RenderersOverConnections(location, credentials, &RenderReportPage);
        },
        CommandHooks(std::move(mainWindow)));
}

} // namespace AppWeb
