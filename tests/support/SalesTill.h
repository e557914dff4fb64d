#pragma once
// The till a sales test runs on: a copy of the template database and the program-wide state the sales
// code reads, each part installed fresh for the test and given back when the till goes: log-on,
// settings, bill values, sales state and the preferences (changed through prefs, then applyPrefs).
// Build one per test function (in init) and drop it in cleanup.

#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/state/BillValues.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "support/TestDb.h"

#include <memory>

namespace TestSupport {

struct SalesTill {
    TemplateCopy copy;
    POSUtils::ScopedLogOn logOn;
    POSUtils::ScopedSettings settingsScope;
    POSUtils::ScopedBillValues billValues;
    POSUtils::ScopedSalesState sales;
    std::shared_ptr<TPrefs> prefs = std::make_shared<TPrefs>();
    std::unique_ptr<Preferences::ScopedPrefs> prefsScope;

    SalesTill() { applyPrefs(); }
    SalesTill(const SalesTill&) = delete;
    SalesTill& operator=(const SalesTill&) = delete;

    bool ok() const { return copy.ok(); }
    const QString& error() const { return copy.error(); }
    Db::Database& db() { return copy.db(); }
    const QString& path() const { return copy.path(); }
    // Installs the preferences as prefs holds them now.
    void applyPrefs() {
        prefsScope.reset();
        prefsScope = std::make_unique<Preferences::ScopedPrefs>(std::make_shared<const TPrefs>(*prefs));
    }
    // Logged on as this worker at this workstation.
    void logOnAs(int workerId, int workstationId) {
        POSUtils::LogOn().CurrentWorkerId = workerId;
        POSUtils::LogOn().WorkstationId = workstationId;
    }
    int count(const QString& sql, const Db::Params& p = {}) { return Db::Sql::value(db(), sql, p).toInt(); }
};

} // namespace TestSupport
