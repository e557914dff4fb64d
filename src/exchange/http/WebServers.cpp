/*
 * Builds the makers that the start-up installs for the two web servers. It also builds a renderer
 * maker: each call yields a page function with its own database connection, opened at its first
 * page.
 */
#include "exchange/http/WebServers.h"

#include "core/db/Transaction.h"
#include "core/db/driver/FbDriver.h"

#include <QAtomicInteger>

#include <memory>

namespace WebServers {

TIntServer::MakeRenderer RenderersOverConnections(const Db::Location& location, const Db::Credentials& credentials,
                                                  PageOverDatabase page) {
    return [location, credentials, page = std::move(page)]() -> TIntServer::RenderPage {
        // Shared by every maker call, so each connection gets a distinct name (report-page-0,
        // report-page-1, ...); the atomic counter allows calls from several threads.
        static QAtomicInteger<int> serial;
        auto db = std::make_shared<Db::Database>(QStringLiteral("report-page-%1").arg(serial.fetchAndAddRelaxed(1)));
        return [db, location, credentials, page](const QString& name, const QDate& forDate) {
            // True at the first page and again after a lost connection was closed below.
            if (!db->isOpen()) {
                QString error;
                if (!db->open(location, credentials, &error))
                    throw Db::SqlError(error);
                // A page only reads: a statement that would write fails.
                Db::SetReadOnlyTransactions(db->handle());
            }
            try {
                Db::Transaction transaction(*db);
                std::optional<QString> result = page(*db, name, forDate);
                transaction.commit();
                return result;
            } catch (const Db::SqlError& e) {
                // Only a lost connection is closed, which makes the next page open it again; any
                // other error keeps the connection, and every error is rethrown so that only this
                // page fails.
                if (Db::IsConnectionLostError(e.message()))
                    db->close();
                throw;
            }
        };
    };
}

void InstallWebServers(std::function<TIntServer::MakeRenderer()> renderers, TAPIServer::Hooks hooks) {
    Services::Makers().reportServer = [renderers = std::move(renderers)] {
        // Without renderers, the report server gets an empty MakeRenderer.
        return std::make_unique<TIntServer>(renderers ? renderers() : TIntServer::MakeRenderer());
    };
    Services::Makers().commandServer = [hooks = std::move(hooks)] { return std::make_unique<TAPIServer>(hooks); };
}

} // namespace WebServers
