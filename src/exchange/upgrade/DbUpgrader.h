#pragma once
// Brings a database from its recorded schema version to the program's, one version at a time.
// Versions 57 to 62 and 82 are code; every other version is a block of the MAINSQL script.

#include "core/db/Database.h"
#include "core/db/ScriptRunner.h"

#include <QString>
#include <stdexcept>

namespace Upgrade {

inline constexpr int kSchemaVersion = 113;

// The version text of DbInfo is missing or not a number.
class VersionError : public std::runtime_error {
public:
    explicit VersionError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The whole MAINSQL resource, CR LF kept.
QString MainSqlText();

class TDbUpgrader {
public:
    explicit TDbUpgrader(Db::Database& db);

    // "SELECT * FROM DbInfo WHERE (param='version')": trims val, keeps the part before the first ",".
    int ReadDbVersion();
    // Applies versions start+1 .. target in rising order, then shows the collected errors once.
    bool UpgradeDatabase(int startVersion, int targetVersion);
    // Applies one version and records it; false only when the version could not run at all
    // (the upgrade then stops and the version stays unrecorded).
    bool UpgradeStep(int version);
    void ExecUpgradeSql(const QString& sql);
    void ExecUpgradeScript(const QString& script);
    void WriteDbVersion(int version);
    static QString GetMainSqlBlock(int version);
    static QString GetMainSqlBlock(const QString& mainSql, int version);
    bool RebaseInventoryCosts();

    // How the scripts of the versions commit (a new database groups them, see Db::ScriptCommits).
    void setScriptCommits(Db::ScriptCommits commits) { m_commits = commits; }

    // Replaces the built-in MAINSQL for this upgrader (tests run their own blocks).
    void setMainSql(const QString& text) { m_mainSql = text; }

    const QString& errorText() const { return m_errors; }
    // Whether the last upgrade stopped before the target (a version that could not run).
    bool stopped() const { return m_stopped; }

    // The rebase query of version 82: on-hand stock not explained by movements. An item without any
    // movement takes part with its whole quantity (its movement sums count as 0), so that dropping
    // ITEM.ONHQTY loses no stock.
    static const char* RebaseQuery();

private:
    Db::Database& m_db;
    QString block(int version) const;

    QString m_errors;
    QString m_mainSql;
    bool m_stopped = false;
    Db::ScriptCommits m_commits = Db::ScriptCommits::EachStatement;
};

// The support address named in the message that lists upgrade errors.
QString SupportMailAddress();

} // namespace Upgrade
