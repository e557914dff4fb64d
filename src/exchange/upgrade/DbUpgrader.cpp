/*
 * Runs schema upgrades one version at a time against the database it was given. UpgradeDatabase
 * walks the versions upward and calls UpgradeStep for each. UpgradeStep sends version 82 to the
 * inventory rebase, skips 78, runs the code statements of 57 to 62, and otherwise cuts the
 * version's block out of MAINSQL; each step then records its version in DbInfo. Failing statements
 * do not stop a step: ExecUpgradeSql and ExecUpgradeScript append their messages to m_errors,
 * which are shown once at the end.
 */
#include "exchange/upgrade/DbUpgrader.h"
#include "exchange/upgrade/CodeSteps.h"

#include "core/db/RunInTransaction.h"
#include "core/db/ScriptRunner.h"
#include "core/db/Sql.h"
#include "core/services/Prompt.h"
#include "core/services/StockEngine.h"
#include "core/state/LogOnState.h"
#include "core/text/Tr.h"

#include <QFile>
#include <QSqlQuery>

namespace Upgrade {

QString SupportMailAddress() { return QStringLiteral("support@velmor-counterline.example"); }

QString MainSqlText() {
    // Reads the built-in resource as Latin-1. A resource that cannot be opened gives an empty
    // text, in which no block is found.
    QFile f(QStringLiteral(":/sql/MAINSQL"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll());
}

TDbUpgrader::TDbUpgrader(Db::Database& db) : m_db(db) {}

int TDbUpgrader::ReadDbVersion() {
    QString text;
    try {
        QSqlQuery q = Db::Sql::select(m_db, QStringLiteral("SELECT * FROM DbInfo WHERE (param='version')"));
        if (q.next())
            text = q.value(QStringLiteral("val")).toString();
    } catch (const Db::SqlError& e) {
        // Database errors leave as VersionError, so callers catch a single type.
        throw VersionError(e.message());
    }
    // Example: a val of " 81, x" trims to "81, x", and the part before the comma is "81". No row
    // leaves the text empty, toInt fails, and a missing version throws too.
    text = text.trimmed();
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text = text.left(comma);
    bool ok = false;
    const int version = text.trimmed().toInt(&ok);
    if (!ok)
        throw VersionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return version;
}

bool TDbUpgrader::UpgradeDatabase(int startVersion, int targetVersion) {
    Services::IPrompt& prompt = Services::Prompt();
    prompt.setBusy(true);
    m_errors.clear();
    m_stopped = false;
    // Steps run in rising order. The first step that returns false ends the loop and marks the
    // upgrade stopped, leaving the later versions unapplied; processEvents between steps keeps the
    // window answering.
    for (int v = startVersion + 1; v <= targetVersion; ++v) {
        if (!UpgradeStep(v)) {
            m_stopped = true;
            break;
        }
        prompt.processEvents();
    }
    if (!m_errors.isEmpty()) {
        const QString text = Tr(690, QStringLiteral("Error message occurred while upgrading your DB")) +
                             QStringLiteral(":\n") + m_errors + QStringLiteral("\n\n") +
                             Tr(691, QStringLiteral("Please send this error message to")) + QLatin1Char(' ') +
                             SupportMailAddress();
        prompt.setBusy(false);
        prompt.information(QString(), text);
    }
    prompt.setBusy(false);
    return true;
}

bool TDbUpgrader::UpgradeStep(int version) {
    if (version == 82) {
        if (!RebaseInventoryCosts())
            return false;
    } else if (version == 78) {
        // nothing to run
    } else if (HasCodeStep(version)) {
        // Statements run in list order, and a failing one does not end the loop.
        for (const CodeStatement& s : CodeStepStatements(version)) {
            if (s.script)
                ExecUpgradeScript(s.sql);
            else
                ExecUpgradeSql(s.sql);
        }
    } else {
        ExecUpgradeScript(block(version));
    }
    // Versions 1 and 2 are never written into DbInfo. Every later version is recorded even when
    // some of its statements failed; their messages stay in m_errors.
    if (version > 2)
        WriteDbVersion(version);
    return true;
}

void TDbUpgrader::ExecUpgradeSql(const QString& sql) {
    try {
        Db::Sql::exec(m_db, sql);
    } catch (const Db::SqlError& e) {
        // The leading newline puts each message on its own line of the final text.
        m_errors += QLatin1Char('\n') + e.message();
    }
}

void TDbUpgrader::ExecUpgradeScript(const QString& script) {
    // m_commits decides how the runner commits the script's statements; a new database may set
    // them grouped.
    const Db::ScriptResult r = Db::RunScript(m_db, script, m_commits);
    if (!r.ok)
        m_errors += QLatin1Char('\n') + r.error;
}

void TDbUpgrader::WriteDbVersion(int version) {
    // Goes through ExecUpgradeSql, so a failed write is collected rather than thrown.
    ExecUpgradeSql(QStringLiteral("UPDATE DbInfo SET val='%1' WHERE param='version'").arg(version));
}

QString TDbUpgrader::block(int version) const {
    // A null m_mainSql means no text was set, and the resource is read. An empty but non-null text
    // set through setMainSql is used as it is and yields no blocks.
    return m_mainSql.isNull() ? GetMainSqlBlock(version) : GetMainSqlBlock(m_mainSql, version);
}

QString TDbUpgrader::GetMainSqlBlock(int version) { return GetMainSqlBlock(MainSqlText(), version); }

QString TDbUpgrader::GetMainSqlBlock(const QString& mainSql, int version) {
    // The marker must match together with its CR LF, so version 7 never finds the marker of 70:
    // "-- version_begin: 7\r\n" is not inside "-- version_begin: 70\r\n". The block runs to the
    // next "-- version_end", or to the end of the text when there is none; without a marker the
    // block is empty.
    const QString begin = QStringLiteral("-- version_begin: %1\r\n").arg(version);
    const qsizetype at = mainSql.indexOf(begin);
    if (at < 0)
        return {};
    const qsizetype from = at + begin.size();
    const qsizetype end = mainSql.indexOf(QLatin1String("-- version_end"), from);
    return end < 0 ? mainSql.mid(from) : mainSql.mid(from, end - from);
}

const char* TDbUpgrader::RebaseQuery() {
    // Gives, per stock item, the quantity and per-unit cost not covered by movements. Example:
    // ONHQTY 10 and ONHCOST 50 with one movement of qty 4 at cost 3 gives invqty 10 - 4 = 6 and
    // invcost (50 - 12) / 6, about 6.33. HAVING drops items whose remainder is 0, so the division
    // never meets a zero divisor.
    return "select item.itemid,"
           " (item.onhcost-coalesce(sum(invchange.cost*invchange.qty),0))/(item.onhqty-coalesce(sum(invchange.qty),0)) "
           "as invcost,"
           " item.onhqty-coalesce(sum(invchange.qty),0) as invqty"
           " from item left join invchange on item.itemid=invchange.itemid"
           " where item.isstockitem = '1'"
           " group by item.itemid, item.onhcost, item.onhqty"
           " having item.onhqty-coalesce(sum(invchange.qty),0)<>0"
           " order by item.itemid";
}

bool TDbUpgrader::RebaseInventoryCosts() {
    struct Opening {
        int itemId;
        double qty;
        double cost;
    };
    QList<Opening> openings;
    try {
        QSqlQuery q = Db::Sql::select(m_db, QString::fromLatin1(RebaseQuery()));
        // Column 0 is the item, column 2 the quantity and column 1 the cost; the struct takes them
        // in the order id, qty, cost.
        while (q.next())
            openings.append({q.value(0).toInt(), Db::DecimalValue(q.value(2)), Db::DecimalValue(q.value(1))});
    } catch (const Db::SqlError& e) {
        m_errors += QLatin1Char('\n') + e.message();
        // A failed query stops the upgrade before block 82 runs, so the version stays unrecorded.
        return false;
    }
    std::unique_ptr<Services::IStockEngine> engine = Services::StockEngineMaker()(m_db);
    if (!openings.isEmpty() && (!engine || !engine->available())) {
        // Only a build that never installed the engine gets here: dropping ITEM.ONHQTY without posting
        // the opening movements would lose stock, so stop.
        m_errors += QLatin1Char('\n') +
                    Tr(5003, QStringLiteral("The upgrade stopped before version 82: moving the on-hand stock of "
                                            "%1 items to stock locations needs the stock-movement engine, which "
                                            "this build does not have. The database stays at version 81."))
                        .arg(openings.size());
        return false;
    }
    ExecUpgradeScript(block(82));
    // The openings land at "Main", which block 82 creates as stock location 1; the workstation's own
    // location is back when the step ends, however it ends. All openings post together or not at all.
    POSUtils::StockLocationScope mainLocation(1);
    QString error;
    const bool posted = Db::TryInTransaction(
        m_db,
        [&] {
            for (const Opening& o : openings)
                engine->AddInvChange(o.itemId, o.qty > 0 ? 14 : 15, o.qty, 0, o.cost, QString(), QDateTime());
        },
        &error);
    // A failed posting is only added to the errors; the step still returns true and version 82 is
    // recorded.
    if (!posted)
        m_errors += QLatin1Char('\n') + error;
    return true;
}

} // namespace Upgrade
