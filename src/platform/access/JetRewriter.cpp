/*
 * Rewrites one Jet statement for the SQLite staging in three stages. Tokenize splits the text into
 * Tok values that keep their leading whitespace, RewriteJet picks the statement form from the
 * first tokens, and the form's code and Rewriter::expression mark tokens with replacement text in
 * place. Render then joins the tokens again, so untouched parts keep their spelling and spacing.
 * Money columns are known only through the JetSchema callback, whose answers decide which numbers
 * are scaled to ten-thousandths. Every refusal goes through Fail, which puts the reason and the
 * statement into one translated message.
 */
#include "platform/access/JetRewriter.h"

#include "core/text/Tr.h"

#include <QList>
#include <QSet>

namespace Access {
namespace {

// One lexical token; a rewrite sets out and replaced instead of changing text, so name() and kind
// still describe the statement as written.
struct Tok {
    enum Kind { Word, Bracketed, Param, Number, String, Punct };
    Kind kind = Word;
    QString text; // as written; for String the value, for Bracketed the name inside
    // Kept so Render can put the original spacing back between tokens.
    QString space; // whitespace before the token
    QString out; // replacement text, when set
    bool replaced = false;

    // Keyword test without regard to case; false for bracketed names, so [Order] never counts as
    // the keyword.
    bool is(const char* word) const {
        return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool punct(const char* p) const { return kind == Punct && text == QLatin1String(p); }
    bool isName() const { return kind == Word || kind == Bracketed; }
    QString name() const { return text; }
    void replace(const QString& s) {
        out = s;
        replaced = true;
    }
    // A replacement wins over the kind. Otherwise a string is written single-quoted with its
    // single quotes doubled, so the value it's becomes 'it''s' whichever quote Jet used, and a
    // bracketed name gets its brackets back.
    QString render() const {
        if (replaced)
            return out;
        switch (kind) {
        case String:
            return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
                   QLatin1Char('\'');
        case Bracketed: return QLatin1Char('[') + text + QLatin1Char(']');
        default: return text;
        }
    }
};

using Toks = QList<Tok>;

// Splits s into tokens, or stops at the first character it cannot place and returns false with the
// reason in why; toks keeps the tokens read before that point.
bool Tokenize(const QString& s, Toks* toks, QString* why) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto isIdent = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    while (i < n) {
        Tok t;
        const qsizetype ws = i;
        while (i < n && s[i].isSpace())
            ++i;
        t.space = s.mid(ws, i - ws);
        // Trailing whitespace after the last token makes no token.
        if (i >= n)
            break;
        const QChar c = s[i];
        if (c == QLatin1Char('[')) {
            // Everything up to the first ] is the name, so a bracketed name cannot itself contain
            // ].
            const qsizetype e = s.indexOf(QLatin1Char(']'), i);
            if (e < 0) {
                *why = QStringLiteral("unclosed [");
                return false;
            }
            t.kind = Tok::Bracketed;
            t.text = s.mid(i + 1, e - i - 1);
            i = e + 1;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Either quote opens a text literal; the same quote doubled inside stands for one
            // quote, so 'a''b' gives the value a'b.
            t.kind = Tok::String;
            ++i;
            for (;;) {
                if (i >= n) {
                    *why = QStringLiteral("unclosed text literal");
                    return false;
                }
                if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) {
                        t.text += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s[i++];
            }
        } else if (c == QLatin1Char(':') && i + 1 < n && isIdent(s[i + 1])) {
            // A colon followed by a letter, digit or underscore starts a named parameter whose
            // text keeps the colon; a lone colon falls through to the punctuation case and is
            // refused.
            const qsizetype b = i++;
            while (i < n && isIdent(s[i]))
                ++i;
            t.kind = Tok::Param;
            t.text = s.mid(b, i - b);
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            // Digits and dots are taken together, so 1.2.3 is one Number token; ScaleMoney refuses
            // it where it counts as money.
            const qsizetype b = i;
            while (i < n && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                ++i;
            // A letter or underscore straight after the digits, as in 2abc, is refused rather than
            // split into two tokens.
            if (i < n && isIdent(s[i])) {
                *why = QStringLiteral("number followed by \"%1\"").arg(s[i]);
                return false;
            }
            t.kind = Tok::Number;
            t.text = s.mid(b, i - b);
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype b = i;
            while (i < n && isIdent(s[i]))
                ++i;
            t.kind = Tok::Word;
            t.text = s.mid(b, i - b);
        } else {
            static const QStringList two = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
            static const QString one = QStringLiteral("(),.*/+-=<>;");
            t.kind = Tok::Punct;
            // Two-character operators are tried first so <= is not read as < followed by =.
            if (i + 1 < n && two.contains(s.mid(i, 2))) {
                t.text = s.mid(i, 2);
                i += 2;
            } else if (one.contains(c)) {
                t.text = c;
                ++i;
            } else {
                *why = QStringLiteral("\"%1\" is not known").arg(c);
                return false;
            }
        }
        toks->append(t);
    }
    return true;
}

// Joins toks[from, to); the first token's leading space is dropped so the result starts with text.
QString Render(const Toks& toks, int from, int to) {
    QString s;
    for (int i = from; i < to; ++i)
        s += (i == from ? QString() : toks[i].space) + toks[i].render();
    return s;
}

// Ten-thousandths of a decimal literal, as exact text ("2.5" -> "25000").
bool ScaleMoney(const QString& literal, QString* out) {
    const qsizetype dot = literal.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? literal : literal.left(dot);
    const QString frac = dot < 0 ? QString() : literal.mid(dot + 1);
    if (frac.size() > 4 || literal.count(QLatin1Char('.')) > 1)
        return false;
    // Example: 2.5 gives whole 2 and fraction 5, padded to 5000, digits 25000; 0.05 gives 0 and
    // 0500, digits 00500, and stripping below leaves 500.
    QString digits = whole + frac.leftJustified(4, QLatin1Char('0'));
    // At least one digit is kept, so 0 and 0.0000 give 0; a sign never reaches here, since a minus
    // is its own token.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    *out = digits;
    return true;
}

bool IsComparison(const Tok& t) {
    return t.punct("=") || t.punct("<>") || t.punct("<") || t.punct(">") || t.punct("<=") || t.punct(">=");
}

// Applies the rules shared by all statement forms to ranges of the token list it holds by
// reference, marking tokens in place.
class Rewriter {
public:
    Rewriter(const JetSchema& schema, Toks& toks) : m_schema(schema), m_t(toks) {}

    // The shared rules over toks[from, to): literals, qualifiers, functions, division, money.
    bool expression(int from, int to, const QString& table, QString* why) {
        // A word directly before ( must be one of these; besides the aggregates the set holds
        // keywords that can precede a parenthesis, such as IN, EXISTS and VALUES, so any other
        // call is refused.
        static const QSet<QString> functions = {
            QStringLiteral("count"),  QStringLiteral("sum"), QStringLiteral("min"),    QStringLiteral("max"),
            QStringLiteral("avg"),    QStringLiteral("in"),  QStringLiteral("exists"), QStringLiteral("and"),
            QStringLiteral("or"),     QStringLiteral("not"), QStringLiteral("where"),  QStringLiteral("select"),
            QStringLiteral("values"), QStringLiteral("on")};
        for (int i = from; i < to; ++i) {
            Tok& t = m_t[i];
            // Dots on either side tell a qualifier or a qualified column from a bare word.
            const bool dotAfter = i + 1 < to && m_t[i + 1].punct(".");
            const bool dotBefore = i > from && m_t[i - 1].punct(".");
            // Only a true/false that is neither qualified nor a qualifier becomes a number.
            if (t.kind == Tok::Word && !dotBefore && (t.is("true") || t.is("false")) && !dotAfter) {
                t.replace(t.is("true") ? QStringLiteral("1") : QStringLiteral("0"));
            } else if (t.kind == Tok::Word && dotAfter && (t.is("order") || t.is("table"))) {
                t.replace(QLatin1Char('[') + t.text + QLatin1Char(']'));
            } else if (t.kind == Tok::Word && i + 1 < to && m_t[i + 1].punct("(") &&
                       !functions.contains(t.text.toLower())) {
                *why = QStringLiteral("the function %1 is not known").arg(t.text);
                return false;
            } else if (t.punct("/")) {
                // SQLite divides two integers as integers (7/2 gives 3); multiplying the left side
                // by 1.0 first gives 3.5.
                t.replace(QStringLiteral("*1.0/"));
            } else if (t.punct(";") && i != to - 1) {
                *why = QStringLiteral("more than one statement");
                return false;
            } else if (t.punct(";")) {
                // The one trailing semicolon is dropped; an earlier one was refused above.
                t.replace(QString());
            }
        }
        // column <op> [-]number, the column holding money: the number in ten-thousandths.
        for (int i = from; i + 2 < to; ++i) {
            // Looks for name, comparison, optional minus, number; the = of an UPDATE assignment
            // matches too, so it scales assigned numbers as well.
            if (!m_t[i].isName() || !IsComparison(m_t[i + 1]))
                continue;
            int num = i + 2;
            // The minus is stepped over and left as it is; only the digits are scaled, so -2.5
            // becomes -25000.
            if (m_t[num].punct("-") && num + 1 < to)
                ++num;
            if (m_t[num].kind != Tok::Number)
                continue;
            // A qualified column uses the name before the dot, otherwise the statement's table;
            // for tbl.Price > 1 the lookup is tbl and Price.
            const QString qualifier = i >= from + 2 && m_t[i - 1].punct(".") ? m_t[i - 2].name() : table;
            if (!isMoney(qualifier, m_t[i].name()))
                continue;
            QString scaled;
            if (!ScaleMoney(m_t[num].text, &scaled)) {
                *why = QStringLiteral("the money value %1 has more than four decimals").arg(m_t[num].text);
                return false;
            }
            m_t[num].replace(scaled);
        }
        return true;
    }

    bool isMoney(const QString& table, const QString& column) const {
        // No table or no callback means no money column, so nothing is scaled.
        return !table.isEmpty() && m_schema.isMoney && m_schema.isMoney(table, column);
    }

private:
    const JetSchema& m_schema;
    Toks& m_t;
};

// Top-level ranges of toks[from, to) separated by commas.
QList<QPair<int, int>> SplitTopLevel(const Toks& t, int from, int to) {
    // Tracks parenthesis depth so commas inside a call or subquery do not split; the last range is
    // always appended, so an empty range gives one empty part.
    QList<QPair<int, int>> parts;
    int depth = 0, start = from;
    for (int i = from; i < to; ++i) {
        if (t[i].punct("("))
            ++depth;
        else if (t[i].punct(")"))
            --depth;
        else if (depth == 0 && t[i].punct(",")) {
            parts.append({start, i});
            start = i + 1;
        }
    }
    parts.append({start, to});
    return parts;
}

// Index of the ) that closes the ( at open, or -1 when the list ends first; open must point at a
// (.
int Matching(const Toks& t, int open) {
    int depth = 0;
    for (int i = open; i < t.size(); ++i) {
        if (t[i].punct("("))
            ++depth;
        else if (t[i].punct(")") && --depth == 0)
            return i;
    }
    return -1;
}

int EndWithoutSemicolon(const Toks& t) {
    // End index that leaves out one trailing semicolon, so each form can check its exact token
    // count.
    return !t.isEmpty() && t.last().punct(";") ? int(t.size()) - 1 : int(t.size());
}

// One column definition "name type[(n)] [NULL|NOT NULL] [PRIMARY KEY] [UNIQUE]".
bool ColumnDefinition(const Toks& t, int from, int to, bool adding, QString* out, QString* why) {
    // A name and a type word are the least a definition needs.
    if (to - from < 2 || !t[from].isName() || t[from + 1].kind != Tok::Word) {
        *why = QStringLiteral("column definition \"%1\" is not known").arg(Render(t, from, to));
        return false;
    }
    const QString type = t[from + 1].text;
    int i = from + 2, size = 0;
    if (i < to && t[i].punct("(")) {
        if (i + 2 >= to || t[i + 1].kind != Tok::Number || !t[i + 2].punct(")")) {
            *why = QStringLiteral("the size of column %1 is not known").arg(t[from].name());
            return false;
        }
        // Only a single number in parentheses is taken as the size, so VARCHAR(50) gives 50;
        // StagingType uses it only for CHAR and VARCHAR.
        size = t[i + 1].text.toInt();
        i += 3;
    }
    bool notNull = false, primary = false, unique = false;
    for (; i < to; ++i) {
        // Two-word options consume their second token; a bare NULL is accepted and changes
        // nothing.
        if (t[i].is("not") && i + 1 < to && t[i + 1].is("null")) {
            notNull = true;
            ++i;
        } else if (t[i].is("null")) {
        } else if (t[i].is("primary") && i + 1 < to && t[i + 1].is("key")) {
            primary = true;
            ++i;
        } else if (t[i].is("unique")) {
            unique = true;
        } else {
            *why = QStringLiteral("\"%1\" in the definition of column %2 is not known").arg(t[i].text, t[from].name());
            return false;
        }
    }
    // Unknown type words come back empty and are refused here.
    QString staging = StagingType(type, size, primary);
    if (staging.isEmpty()) {
        *why = QStringLiteral("the Jet type %1 is not known").arg(type);
        return false;
    }
    const bool isBit = staging.startsWith(QLatin1String("BIT"));
    // NOT NULL is left off BIT types, which carry it already, off primary keys, and off ADD
    // COLUMN, where SQLite refuses NOT NULL without a non-null default.
    if (notNull && !isBit && !primary && !adding)
        staging += QStringLiteral(" NOT NULL");
    // SQLite refuses to add a UNIQUE column, so UNIQUE is kept only when the table is created.
    if (unique && !adding)
        staging += QStringLiteral(" UNIQUE");
    *out = t[from].render() + QLatin1Char(' ') + staging;
    return true;
}

// Always returns false, so callers can return Fail(...); the statement is simplified to one line
// inside the message.
bool Fail(QString* error, const QString& jet, const QString& why) {
    *error = Tr(13006, QStringLiteral("The statement cannot be run on the copy of the Access database (%1): %2"))
                 .arg(why, jet.simplified());
    return false;
}

} // namespace

QString StagingType(const QString& jetType, int size, bool primaryKey) {
    const QString t = jetType.toLower();
    // The size is written only into CHAR and VARCHAR; other types ignore it.
    const QString sized = size > 0 ? QStringLiteral("(%1)").arg(size) : QString();
    // With a primary key this becomes INTEGER PRIMARY KEY, which SQLite makes the row id and
    // numbers by itself.
    if (t == QLatin1String("counter") || t == QLatin1String("autoincrement"))
        return primaryKey ? QStringLiteral("INTEGER PRIMARY KEY") : QStringLiteral("INTEGER");
    // Bit types return before the primary-key suffix below, and unknown words return empty.
    QString base;
    if (t == QLatin1String("integer") || t == QLatin1String("int") || t == QLatin1String("long") ||
        t == QLatin1String("smallint") || t == QLatin1String("short"))
        base = QStringLiteral("INTEGER");
    else if (t == QLatin1String("bit") || t == QLatin1String("yesno") || t == QLatin1String("logical"))
        return QStringLiteral("BIT NOT NULL DEFAULT 0");
    else if (t == QLatin1String("byte") || t == QLatin1String("tinyint"))
        base = QStringLiteral("BYTE");
    else if (t == QLatin1String("money") || t == QLatin1String("currency"))
        base = QStringLiteral("MONEY");
    else if (t == QLatin1String("real") || t == QLatin1String("single"))
        base = QStringLiteral("REAL");
    else if (t == QLatin1String("float") || t == QLatin1String("double"))
        base = QStringLiteral("DOUBLE");
    else if (t == QLatin1String("smalldatetime") || t == QLatin1String("datetime") || t == QLatin1String("date"))
        base = QStringLiteral("DATETIME");
    else if (t == QLatin1String("char") || t == QLatin1String("varchar") || t == QLatin1String("text"))
        // Jet compares text without regard to trailing blanks (fixed-length CHAR values are padded).
        base = (t == QLatin1String("char") ? QStringLiteral("CHAR") : QStringLiteral("VARCHAR")) + sized +
               QStringLiteral(" COLLATE RTRIM");
    else if (t == QLatin1String("memo") || t == QLatin1String("longtext"))
        base = QStringLiteral("TEXT");
    else if (t == QLatin1String("image") || t == QLatin1String("longbinary") || t == QLatin1String("oleobject"))
        base = QStringLiteral("BLOB");
    else
        return {};
    // Example: ("varchar", 50, true) gives VARCHAR(50) COLLATE RTRIM PRIMARY KEY.
    if (primaryKey)
        base += QStringLiteral(" PRIMARY KEY");
    return base;
}

bool RewriteJet(const QString& jet, const JetSchema& schema, RewrittenStatement* out, QString* error) {
    *out = RewrittenStatement();
    // out was reset above, so on any refusal it holds an empty statement that is not a noOp.
    Toks t;
    QString why;
    if (!Tokenize(jet, &t, &why))
        return Fail(error, jet, why);
    // Every known form starts with two keyword tokens.
    if (t.size() < 2)
        return Fail(error, jet, QStringLiteral("statement too short"));
    Rewriter rw(schema, t);
    const int end = EndWithoutSemicolon(t);
    auto unknown = [&] { return Fail(error, jet, QStringLiteral("statement form not known")); };

    // The closing parenthesis must come last; each comma-separated definition is checked and
    // rebuilt, so a table-level constraint is refused by ColumnDefinition.
    if (t[0].is("create") && t[1].is("table")) {
        if (end < 5 || !t[2].isName() || !t[3].punct("(") || Matching(t, 3) != end - 1)
            return unknown();
        QStringList cols;
        for (const auto& [a, b] : SplitTopLevel(t, 4, end - 1)) {
            QString col;
            if (!ColumnDefinition(t, a, b, false, &col, &why))
                return Fail(error, jet, why);
            cols.append(col);
        }
        out->sql = QStringLiteral("CREATE TABLE %1 (%2)").arg(t[2].render(), cols.join(QStringLiteral(", ")));
        out->changesSchema = true;
        return true;
    }
    // Index statements are accepted without looking past their first words and produce no SQL.
    if ((t[0].is("create") && (t[1].is("index") || (t[1].is("unique") && t.size() > 2 && t[2].is("index")))) ||
        (t[0].is("drop") && t[1].is("index"))) {
        out->noOp = true;
        return true;
    }
    if (t[0].is("create") && t[1].is("view")) {
        if (end < 5 || !t[2].isName() || !t[3].is("as") || !t[4].is("select"))
            return unknown();
        // The range runs to t.size() so a semicolon in the middle is refused, while the rendered
        // text stops at end.
        if (!rw.expression(4, int(t.size()), QString(), &why))
            return Fail(error, jet, why);
        out->sql = QStringLiteral("CREATE VIEW %1 AS %2").arg(t[2].render(), Render(t, 4, end));
        out->changesSchema = true;
        return true;
    }
    if (t[0].is("drop") && t[1].is("table")) {
        // Exactly DROP TABLE name, with at most a trailing semicolon.
        if (end != 3 || !t[2].isName())
            return unknown();
        out->sql = QStringLiteral("DROP TABLE %1").arg(t[2].render());
        out->changesSchema = true;
        return true;
    }
    if (t[0].is("alter") && t[1].is("table")) {
        if (end < 5 || !t[2].isName())
            return unknown();
        const QString table = t[2].render();
        int i = 4;
        // COLUMN is optional after ADD but required after DROP.
        const bool hasColumnWord = end > 4 && t[4].is("column");
        if (t[3].is("add")) {
            i = hasColumnWord ? 5 : 4;
            QString col;
            if (!ColumnDefinition(t, i, end, true, &col, &why))
                return Fail(error, jet, why);
            out->sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, col);
            out->changesSchema = true;
            return true;
        }
        // ALTER COLUMN and DROP CONSTRAINT end as noOp whatever follows them.
        if (t[3].is("alter") || (t[3].is("drop") && t[4].is("constraint"))) {
            out->noOp = true; // types, sizes, nullability and constraints are not the staging's business
            return true;
        }
        // DROP COLUMN name must be the whole statement: six tokens without the semicolon.
        if (t[3].is("drop") && hasColumnWord && end == 6 && t[5].isName()) {
            out->sql = QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, t[5].render());
            out->changesSchema = true;
            return true;
        }
        return unknown();
    }
    if (t[0].is("insert") && t[1].is("into")) {
        if (end < 6 || !t[2].isName() || !t[3].punct("("))
            return unknown();
        // The column list's closing parenthesis; after it VALUES ( ... ) must close exactly at the
        // end.
        const int colsEnd = Matching(t, 3);
        if (colsEnd < 0 || colsEnd + 2 >= end || !t[colsEnd + 1].is("values") || !t[colsEnd + 2].punct("(") ||
            Matching(t, colsEnd + 2) != end - 1)
            return unknown();
        const auto names = SplitTopLevel(t, 4, colsEnd);
        const auto values = SplitTopLevel(t, colsEnd + 3, end - 1);
        // Columns pair with values by position, so (A, B) VALUES (1) is refused.
        if (names.size() != values.size())
            return Fail(error, jet, QStringLiteral("%1 columns, %2 values").arg(names.size()).arg(values.size()));
        const QString table = t[2].name();
        for (int k = 0; k < names.size(); ++k) {
            const auto [na, nb] = names[k];
            auto [va, vb] = values[k];
            // Each column entry must be one name; a qualified one is refused.
            if (nb - na != 1 || !t[na].isName())
                return unknown();
            if (!rw.expression(va, vb, table, &why))
                return Fail(error, jet, why);
            // A value that is only a number, or a minus and a number, going into a money column is
            // scaled, so 12.34 becomes 123400; other expressions stay as written.
            if (vb - va >= 1 && t[vb - 1].kind == Tok::Number && (vb - va == 1 || (vb - va == 2 && t[va].punct("-"))) &&
                rw.isMoney(table, t[na].name())) {
                QString scaled;
                if (!ScaleMoney(t[vb - 1].text, &scaled))
                    return Fail(error, jet, QStringLiteral("money value with more than four decimals"));
                t[vb - 1].replace(scaled);
            }
        }
        out->sql = Render(t, 0, end);
        return true;
    }
    if (t[0].is("update")) {
        if (end < 4 || !t[1].isName() || !t[2].is("set"))
            return unknown();
        const QString table = t[1].name();
        // The first WHERE outside parentheses ends the assignments; a WHERE inside a subquery is
        // skipped by the depth count.
        int whereAt = end, depth = 0;
        for (int i = 3; i < end; ++i) {
            if (t[i].punct("("))
                ++depth;
            else if (t[i].punct(")"))
                --depth;
            else if (depth == 0 && t[i].is("where")) {
                whereAt = i;
                break;
            }
        }
        // SET and WHERE are rewritten together, so Price = 5 for a money column becomes Price =
        // 50000 through the comparison rule, as does WHERE Price > 5.
        if (!rw.expression(3, end, table, &why))
            return Fail(error, jet, why);
        for (const auto& [a, b] : SplitTopLevel(t, 3, whereAt)) {
            // eq points at the assignment's =; for a qualified target a . b = it is two tokens
            // further on.
            int eq = a + 1;
            if (eq < b && t[eq].punct("."))
                eq += 2; // qualified target
            if (eq >= b || !t[a].isName() || !t[eq].punct("=") || eq + 1 >= b)
                return Fail(error, jet, QStringLiteral("assignment \"%1\" not known").arg(Render(t, a, b)));
            const QString target = t[eq - 1].name();
            const int len = b - eq - 1;
            // One token, or a minus and a number, counts as simple and is left as it is.
            const bool simple = len == 1 || (len == 2 && t[eq + 1].punct("-") && t[eq + 2].kind == Tok::Number);
            // Any other value for a money column is wrapped: Price = Price * 1.1 becomes Price =
            // CAST(ROUND(Price * 1.1) AS INTEGER).
            if (!simple && rw.isMoney(table, target)) {
                // Money keeps whole ten-thousandths, as the currency type does.
                t[eq + 1].replace(QStringLiteral("CAST(ROUND(") + t[eq + 1].render());
                t[b - 1].replace(t[b - 1].render() + QStringLiteral(") AS INTEGER)"));
            }
        }
        out->sql = Render(t, 0, end);
        return true;
    }
    // The name after the first FROM is the default qualifier for unqualified money comparisons, so
    // DELETE FROM T WHERE Amount = 2.5 compares with 25000 when Amount is money in T.
    if (t[0].is("select") || (t[0].is("delete") && t[1].is("from"))) {
        QString table;
        for (int i = 0; i + 1 < end; ++i)
            if (t[i].is("from") && t[i + 1].isName()) {
                table = t[i + 1].name();
                break;
            }
        if (!rw.expression(0, int(t.size()), table, &why))
            return Fail(error, jet, why);
        out->sql = Render(t, 0, end);
        return true;
    }
    return unknown();
}

} // namespace Access
