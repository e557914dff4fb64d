#pragma once
// Installs the report server and the command server as the start-up's makers of the two web servers
// (Services::Makers); the main window creates and starts each after the log-on when its switch
// ("UseWebServer", "UseAPIServer") is on.

#include "core/db/Database.h"
#include "exchange/http/CommandServer.h"
#include "exchange/http/ReportServer.h"

namespace WebServers {

// A report page read through a database connection.
using PageOverDatabase =
    std::function<std::optional<QString>(Db::Database& db, const QString& name, const QDate& forDate)>;

// Render functions that each open a connection of their own to location (on the worker's thread, at
// its first page) and read every page in a read-only transaction of it. A connection found lost is
// opened again for the next page; one that cannot be opened fails the page.
TIntServer::MakeRenderer RenderersOverConnections(const Db::Location& location, const Db::Credentials& credentials,
                                                  PageOverDatabase page);

// renderers is asked when the main window makes the report server (after the log-on).
void InstallWebServers(std::function<TIntServer::MakeRenderer()> renderers, TAPIServer::Hooks hooks);

} // namespace WebServers
