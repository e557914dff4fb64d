#include "core/db/ScriptRunner.h"
#include "core/db/Sql.h"

#include <QRegularExpression>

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
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression clientOnly(QStringLiteral("^(COMMIT(\\s+WORK)?|SET\\s+AUTODDL(\\s+\\w+)?)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString term = QStringLiteral(";");
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = script.size();

    auto finish = [&](qsizetype end) {
        QString raw = script.mid(start, end - start).trimmed();
        // Comment lines before a statement are not part of it.
        while (raw.startsWith(QLatin1String("--"))) {
            const qsizetype eol = raw.indexOf(QLatin1Char('\n'));
            raw = eol < 0 ? QString() : raw.mid(eol + 1).trimmed();
        }
        const QString bare = stripComments(raw);
        if (!bare.isEmpty()) {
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
        if (script.mid(i, term.size()) == term) {
            finish(i);
            i += term.size();
            start = i;
            continue;
        }
        ++i;
    }
    finish(n);
    return statements;
}

ScriptResult RunScript(Database& db, const QString& script) {
    ScriptResult result;
    for (const QString& statement : SplitScript(script)) {
        try {
            Sql::exec(db, statement);
            ++result.executed;
        } catch (const SqlError& e) {
            result.ok = false;
            result.error = e.message();
            result.failedStatement = statement;
            break;
        }
    }
    return result;
}

} // namespace Db
