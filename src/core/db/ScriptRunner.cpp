/*
 * Splits SQL script text into statements and runs them on a Database. SplitScript scans character
 * by character and skips quotes and comments, so only the current terminator ends a statement; its
 * finish step swallows SET TERM, COMMIT and SET AUTODDL. RunStatements either executes statement
 * by statement through runEach, or lets GroupedRun batch neighbouring definitions, or neighbouring
 * data statements, in one Transaction. GroupedRun falls back to runEach when a shared statement or
 * commit fails. Both paths fill one ScriptResult and stop at the first failure.
 */
#include "core/db/ScriptRunner.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"

#include <QRegularExpression>
#include <QSet>

#include <optional>
#include <utility>

namespace Db {

namespace {
// The statement without comments, to recognise the client-side commands.
QString stripComments(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('-') && i + 1 < s.size() && s[i + 1] == QLatin1Char('-')) {
            while (i < s.size() && s[i] != QLatin1Char('\n'))
                ++i;
            out += QLatin1Char(' ');
        } else if (s[i] == QLatin1Char('/') && i + 1 < s.size() && s[i + 1] == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment runs to the end; otherwise i lands on the closing '/' and
            // the loop's ++i steps past it.
            i = end < 0 ? s.size() : end + 1;
            out += QLatin1Char(' ');
        } else {
            out += s[i];
        }
    }
    return out.trimmed();
}
} // namespace

QStringList SplitScript(const QString& script) {
    // Matched against the comment-free statement with its terminator already cut off: "SET TERM ^
    // ;" arrives as "SET TERM ^", and "^" becomes the new terminator.
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression clientOnly(QStringLiteral("^(COMMIT(\\s+WORK)?|SET\\s+AUTODDL(\\s+\\w+)?)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString term = QStringLiteral(";");
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = script.size();

    // Closes the text between start and end; the kept statement still holds its inner comments,
    // and only leading "--" lines are cut.
    auto finish = [&](qsizetype end) {
        QString raw = script.mid(start, end - start).trimmed();
        // Comment lines before a statement are not part of it.
        while (raw.startsWith(QLatin1String("--"))) {
            const qsizetype eol = raw.indexOf(QLatin1Char('\n'));
            raw = eol < 0 ? QString() : raw.mid(eol + 1).trimmed();
        }
        const QString bare = stripComments(raw);
        if (!bare.isEmpty()) {
            // After the terminator becomes "^", semicolons inside a procedure body are plain text
            // and the body ends only at "^".
            const auto m = setTerm.match(bare);
            if (m.hasMatch())
                term = m.captured(1);
            else if (!clientOnly.match(bare).hasMatch())
                statements << raw;
        }
    };

    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quotes are doubled inside; the scan simply finds the next quote of the same kind.
            const qsizetype end = script.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the script into the last statement.
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        // Compares term.size() characters at i, so a terminator such as "!!" is recognised only as
        // a whole.
        if (script.mid(i, term.size()) == term) {
            finish(i);
            i += term.size();
            start = i;
            continue;
        }
        ++i;
    }
    // Text after the last terminator still forms a statement, so a script without a final ";"
    // loses nothing.
    finish(n);
    return statements;
}

namespace {

// Executes in order and adds one to executed per success; the first SqlError records message and
// statement, then stops.
bool runEach(Database& db, const QStringList& statements, ScriptResult& result) {
    for (const QString& statement : statements) {
        try {
            Sql::exec(db, statement);
            ++result.executed;
        } catch (const SqlError& e) {
            result.ok = false;
            result.error = e.message();
            result.failedStatement = statement;
            return false;
        }
    }
    return true;
}

// Statements that read or write rows; everything else defines (or grants, or sets a generator).
bool isDataStatement(const QString& statement) {
    static const QRegularExpression data(QStringLiteral("^(INSERT|UPDATE|DELETE|MERGE|SELECT|WITH|EXECUTE)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return data.match(stripComments(statement)).hasMatch();
}

// The table a statement creates or alters, upper-cased; empty for other statements.
QString tableChanged(const QString& statement) {
    // The name's quotes are not captured: ALTER TABLE "Items" gives ITEMS.
    static const QRegularExpression table(QStringLiteral("^(?:CREATE|RECREATE|ALTER)\\s+TABLE\\s+\"?(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = table.match(stripComments(statement));
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// Holds at most one open Transaction plus the statements executed in it but not yet committed;
// m_data tells whether it carries data statements or definitions.
class GroupedRun {
public:
    GroupedRun(Database& db, ScriptResult& result) : m_db(db), m_result(result) {}

    bool run(const QStringList& statements) {
        for (const QString& statement : statements) {
            const bool data = isDataStatement(statement);
            // Two changes of one table in a transaction would have the engine number the new columns
            // in an order of its own at the commit: a table changes once per transaction.
            const QString table = tableChanged(statement);
            // A switch between definition and data, or a second change of an already changed
            // table, commits the open transaction first.
            if (m_tx && (data != m_data || (!table.isEmpty() && m_tables.contains(table))) && !commit())
                return false;
            if (!m_tx) {
                try {
                    m_tx.emplace(m_db);
                } catch (const SqlError& e) {
                    return fail(e, statement);
                }
                m_data = data;
            }
            try {
                Sql::exec(m_db, statement);
                m_pending << statement;
                if (!table.isEmpty())
                    m_tables.insert(table);
                continue;
            } catch (const SqlError& e) {
                // A failure as the transaction's first statement has nothing before it to commit,
                // so the error is final.
                if (m_pending.isEmpty()) {
                    m_tx.reset();
                    return fail(e, statement);
                }
            }
            // The failed statement left nothing behind; it may need what the statements before it made.
            if (!commit())
                return false;
            // Runs alone, outside any transaction, so its error is the one EachStatement would
            // report.
            if (!runEach(m_db, {statement}, m_result))
                return false;
        }
        return commit();
    }

private:
    bool fail(const SqlError& e, const QString& statement) {
        m_result.ok = false;
        m_result.error = e.message();
        m_result.failedStatement = statement;
        return false;
    }

    // Commits and forgets the changed tables; if the commit fails, the pending statements run
    // again one by one so the failure is traced to its own statement.
    bool commit() {
        if (!m_tx)
            return true;
        const bool committed = m_tx->commit();
        m_tx.reset();
        m_tables.clear();
        const QStringList pending = std::exchange(m_pending, {});
        if (committed) {
            // Statements count only once committed, so executed never includes rolled-back work.
            m_result.executed += pending.size();
            return true;
        }
        return runEach(m_db, pending, m_result);
    }

    Database& m_db;
    ScriptResult& m_result;
    std::optional<Transaction> m_tx;
    bool m_data = false;
    QStringList m_pending;
    QSet<QString> m_tables; // created or altered by the pending statements
};

} // namespace

ScriptResult RunStatements(Database& db, const QStringList& statements, ScriptCommits commits) {
    ScriptResult result;
    // With a transaction scope already open, statements run one by one inside it instead of being
    // grouped.
    if (commits == ScriptCommits::EachStatement || db.transactionDepth() > 0)
        runEach(db, statements, result);
    else
        GroupedRun(db, result).run(statements);
    return result;
}

ScriptResult RunScript(Database& db, const QString& script, ScriptCommits commits) {
    return RunStatements(db, SplitScript(script), commits);
}

} // namespace Db
