#include "exchange/http/WebServers.h"

namespace WebServers {

void InstallWebServers(TIntServer::RenderPage render, TAPIServer::Hooks hooks) {
    Services::Makers().reportServer = [render = std::move(render)] { return std::make_unique<TIntServer>(render); };
    Services::Makers().commandServer = [hooks = std::move(hooks)] { return std::make_unique<TAPIServer>(hooks); };
}

} // namespace WebServers
