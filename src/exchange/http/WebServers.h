#pragma once
// Installs the report server and the command server as the start-up's makers of the two web servers
// (Services::Makers); the main window creates and starts each after the log-on when its switch
// ("UseWebServer", "UseAPIServer") is on.

#include "exchange/http/CommandServer.h"
#include "exchange/http/ReportServer.h"

namespace WebServers {

void InstallWebServers(TIntServer::RenderPage render, TAPIServer::Hooks hooks);

} // namespace WebServers
