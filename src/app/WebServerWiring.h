#pragma once
// The web servers wired to this program: the report server shows the sales pages, each read on a
// worker thread through a connection of its own to the program's database (the hotel pages are not
// built: their paths answer that they are not available);
// the command server works the main window's order list, the order page and its Print Notifications.

#include "exchange/http/CommandServer.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class TfrmMain;

namespace Db {
class Database;
}

namespace AppWeb {

// The page of a report server report ("index", "salesbyitem", ...) for the date; no value for a
// report this build does not have (the hotel pages outside the hotel lines).
std::optional<QString> RenderReportPage(Db::Database& db, const QString& name, const QDate& forDate);

// What the command server does with an order, on the main window that mainWindow gives at the time.
TAPIServer::Hooks CommandHooks(std::function<TfrmMain*()> mainWindow);

// Makes these the servers the main window creates after the log-on.
void InstallWebServers(std::function<TfrmMain*()> mainWindow);

} // namespace AppWeb
