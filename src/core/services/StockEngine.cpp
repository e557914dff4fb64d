/*
 * Holds the stock-engine factory; by default each call creates a new null engine and ignores the
 * database.
 */
#include "core/services/StockEngine.h"

namespace Services {

StockEngineFactory& StockEngineMaker() {
    static StockEngineFactory factory = [](Db::Database&) -> std::unique_ptr<IStockEngine> {
        return std::make_unique<NullStockEngine>();
    };
    return factory;
}

} // namespace Services
