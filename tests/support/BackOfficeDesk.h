#pragma once
// The desk a back-office test runs on, the twin of SalesTill: a copy of the template database opened by
// the program's data module, an empty configuration file, the preferences (changed through prefs, then
// applyPrefs) and a log-on of nobody, or of the administrator after logOnAsAdmin. Each part is
// installed fresh and given back when the desk goes: build one per test function (in init, or on the
// stack) and drop it in cleanup.

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "support/TestDb.h"

#include <memory>

namespace TestSupport {

struct BackOfficeDesk {
    TemplateCopy copy;
    ScopedConfigIni ini;
    DataModule dm;
    ScopedDataModule dataModule{dm};
    POSUtils::ScopedLogOn logOn;
    std::shared_ptr<TPrefs> prefs = std::make_shared<TPrefs>();
    std::unique_ptr<Preferences::ScopedPrefs> prefsScope;

    BackOfficeDesk() {
        if (!copy.ok())
            m_error = copy.error();
        else
            m_ok = dm.Connect(Db::ParseLocation(copy.path()), &m_error);
        applyPrefs();
    }
    BackOfficeDesk(const BackOfficeDesk&) = delete;
    BackOfficeDesk& operator=(const BackOfficeDesk&) = delete;

    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }
    // The data module's connection (the one the pages use).
    Db::Database& db() { return dm.co(); }
    const QString& path() const { return copy.path(); }
    // Installs the preferences as prefs holds them now.
    void applyPrefs() {
        prefsScope.reset();
        prefsScope = std::make_unique<Preferences::ScopedPrefs>(std::make_shared<const TPrefs>(*prefs));
    }
    // Logged on as the template's administrator.
    void logOnAsAdmin() {
        POSUtils::LogOn().CurrentWorkerId =
            count(QStringLiteral("select min(workerid) from worker where isadmin = '1'"));
        POSUtils::LogOn().IsAdmin = true;
        POSUtils::LogOn().LoggedIn = true;
    }
    int count(const QString& sql, const Db::Params& p = {}) { return Db::Sql::value(db(), sql, p).toInt(); }

private:
    bool m_ok = false;
    QString m_error;
};

} // namespace TestSupport
