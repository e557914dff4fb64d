/*
 * Runs a small scripting language whose every value is a text and whose output is built by puts.
 * Run lexes the whole script into tokens, the Parser turns them into a tree of statements and
 * expressions, numbers each variable name and gathers the top-level functions, and the Machine
 * then walks the tree. Numbers exist only as text that the arithmetic built-ins parse. A parse or
 * run error throws Failure with a line and column, which Run turns into its error text. Steps,
 * nesting depth, text length and held bytes are all bounded by the limits passed to Run.
 */
#include "core/script/Script.h"

#include "core/text/Tr.h"

#include <QHash>

#include <limits>
#include <optional>
#include <memory>
#include <vector>

namespace {
namespace script_detail {

// A failure while parsing or running, with the position it belongs to.
struct Failure {
    int line;
    int column;
    QString message;
};

enum class Tok { End, Ident, Text, Number, LParen, RParen, LBrace, RBrace, Comma, Assign, Semicolon };

// Line and column are 1-based, and the column counts UTF-16 units from the start of its line.
struct Token {
    Tok kind = Tok::End;
    QString text;
    int line = 1;
    int column = 1;
};

QString Describe(const Token& t) {
    switch (t.kind) {
    case Tok::End: return Tr(5664, QStringLiteral("the end of the script"));
    // A text is cut to 20 characters so that an error message does not carry a whole template.
    case Tok::Text: return QStringLiteral("\"%1\"").arg(t.text.left(20));
    default: return QStringLiteral("\"%1\"").arg(t.text);
    }
}

// Splits the script into tokens. Blanks, line ends and "//" comments separate them.
class Lexer {
public:
    explicit Lexer(const QString& s) : m_s(s) {}

    // The list always ends with exactly one End token, which the parser relies on to stop.
    std::vector<Token> run() {
        std::vector<Token> out;
        for (;;) {
            skipSpace();
            Token t;
            t.line = m_line;
            // After "a\n  b", b sits at position 4 on a line starting at 2, giving column 3.
            t.column = m_pos - m_lineStart + 1;
            if (m_pos >= m_s.size()) {
                out.push_back(t);
                return out;
            }
            const QChar c = m_s.at(m_pos);
            if (c == u'"') {
                t.kind = Tok::Text;
                t.text = readText(t);
            } else if (c.isDigit() || (c == u'-' && m_pos + 1 < m_s.size() && m_s.at(m_pos + 1).isDigit())) {
                t.kind = Tok::Number;
                const qsizetype start = m_pos++;
                while (m_pos < m_s.size() && m_s.at(m_pos).isDigit())
                    ++m_pos;
                t.text = m_s.mid(start, m_pos - start);
            } else if (c.isLetter() || c == u'_') {
                // Keywords come out as identifiers as well; the parser tells them apart.
                t.kind = Tok::Ident;
                const qsizetype start = m_pos++;
                while (m_pos < m_s.size() && (m_s.at(m_pos).isLetterOrNumber() || m_s.at(m_pos) == u'_'))
                    ++m_pos;
                t.text = m_s.mid(start, m_pos - start);
            } else {
                static const QString kPunct = QStringLiteral("(){},=;");
                // The position in kPunct is also the position of the token kind in kinds, so both
                // lists must keep the same order.
                const qsizetype k = kPunct.indexOf(c);
                if (k < 0)
                    throw Failure{t.line, t.column,
                                  Tr(5671, QStringLiteral("unexpected %1")).arg(QStringLiteral("\"%1\"").arg(c))};
                static const Tok kinds[] = {Tok::LParen, Tok::RParen, Tok::LBrace,   Tok::RBrace,
                                            Tok::Comma,  Tok::Assign, Tok::Semicolon};
                t.kind = kinds[k];
                t.text = c;
                ++m_pos;
            }
            out.push_back(std::move(t));
        }
    }

private:
    void newLine() {
        ++m_line;
        // Called while m_pos is on the line end, so the new line starts at the character after it.
        m_lineStart = m_pos + 1;
    }

    void skipSpace() {
        while (m_pos < m_s.size()) {
            const QChar c = m_s.at(m_pos);
            if (c == u'\n') {
                newLine();
                ++m_pos;
            } else if (c.isSpace()) {
                ++m_pos;
            } else if (c == u'/' && m_pos + 1 < m_s.size() && m_s.at(m_pos + 1) == u'/') {
                // The comment stops before its line end, which the next pass of the loop then
                // counts as a new line.
                while (m_pos < m_s.size() && m_s.at(m_pos) != u'\n')
                    ++m_pos;
            } else {
                return;
            }
        }
    }

    // A text in double quotes; only \\ and \" are escapes, everything else (line ends too) is taken
    // as it stands, so template text comes out exactly as it went in.
    QString readText(const Token& at) {
        QString text;
        ++m_pos;
        // runStart marks the start of the stretch without escapes that is copied whole once an
        // escape or the closing quote is reached.
        qsizetype runStart = m_pos;
        while (m_pos < m_s.size()) {
            const QChar c = m_s.at(m_pos);
            if (c == u'"') {
                text += QStringView(m_s).mid(runStart, m_pos - runStart);
                ++m_pos;
                return text;
            }
            if (c == u'\\') {
                text += QStringView(m_s).mid(runStart, m_pos - runStart);
                // A backslash at the very end of the script gives a null character, which fails
                // the check below.
                const QChar next = m_pos + 1 < m_s.size() ? m_s.at(m_pos + 1) : QChar();
                if (next != u'\\' && next != u'"')
                    throw Failure{m_line, int(m_pos - m_lineStart + 1),
                                  Tr(5653, QStringLiteral("a backslash in a text must be followed by \\ or \""))};
                text += next;
                m_pos += 2;
                runStart = m_pos;
                continue;
            }
            if (c == u'\n')
                newLine();
            ++m_pos;
        }
        // An unclosed text is reported at the position of its opening quote.
        throw Failure{at.line, at.column, Tr(5652, QStringLiteral("the text has no closing quote"))};
    }

    const QString& m_s;
    qsizetype m_pos = 0;
    qsizetype m_lineStart = 0;
    int m_line = 1;
};

// ---- Syntax tree

enum BuiltIn { NotBuiltIn = -1, Puts, Trim, Len, Copy, Cat, Gr, Less, Sub, Div, Dec };

BuiltIn BuiltInOf(const QString& name) {
    static const QHash<QString, BuiltIn> kNames{{"puts", Puts}, {"trim", Trim}, {"len", Len},   {"copy", Copy},
                                                {"cat", Cat},   {"gr", Gr},     {"less", Less}, {"sub", Sub},
                                                {"div", Div},   {"dec", Dec}};
    // Names match with letter case respected, so "Puts" is not the built-in puts.
    return kNames.value(name, NotBuiltIn);
}

struct Expr {
    enum Kind { Literal, Variable, Call } kind;
    int line, column;
    // Resolving a built-in while parsing means no user function can take its place; program
    // rejects a function with such a name.
    BuiltIn builtIn = NotBuiltIn; // a call of a built-in, resolved while parsing
    // A name has the same number wherever it appears, whether it is a global, a parameter or a
    // local.
    int slot = -1; // variable: the number of its name
    QString text; // literal value, variable or function name
    std::vector<std::unique_ptr<Expr>> args; // call arguments
};

struct Stmt;
using Block = std::vector<std::unique_ptr<Stmt>>;

struct Stmt {
    enum Kind { Var, Set, If, While, Return, ExprStmt } kind;
    int line, column;
    QString name; // Var, Set
    int slot = -1; // the number of the name
    // Stays null for a var without "=" and for a return without a value.
    std::unique_ptr<Expr> expr; // value, condition, call, return value (may be null)
    Block body; // If (then), While
    Block otherwise; // If (else)
};

struct Function {
    QString name;
    QStringList params;
    std::vector<int> paramSlots;
    Block body;
    int line, column;
};

class Parser {
public:
    Parser(std::vector<Token> tokens, int maxDepth) : m_t(std::move(tokens)), m_maxDepth(maxDepth) {}

    // Definitions and top-level statements may come in any order; all functions are gathered
    // before anything runs, so a call may come before its definition in the text.
    Block program(QHash<QString, std::shared_ptr<Function>>& functions) {
        Block top;
        while (peek().kind != Tok::End) {
            if (peek().kind == Tok::Ident && peek().text == u"fun") {
                auto f = function();
                // A function name may be defined once and may not be the name of a built-in.
                if (functions.contains(f->name) || BuiltInOf(f->name) != NotBuiltIn)
                    throw Failure{f->line, f->column,
                                  Tr(5662, QStringLiteral("a function named %1 is already defined")).arg(f->name)};
                functions.insert(f->name, std::move(f));
            } else if (auto s = statement()) {
                top.push_back(std::move(s));
            }
        }
        return top;
    }

private:
    const Token& peek() const { return m_t[m_i]; }
    // Never moves past the final End token: at the end it keeps returning that token.
    const Token& take() { return m_t[m_i < m_t.size() - 1 ? m_i++ : m_i]; }

    [[noreturn]] void expected(const QString& what) const {
        throw Failure{peek().line, peek().column,
                      Tr(5651, QStringLiteral("%1 expected, but found %2")).arg(what, Describe(peek()))};
    }
    const Token& expect(Tok kind, const QString& what) {
        if (peek().kind != kind)
            expected(what);
        return take();
    }
    QString identifier() {
        // Keywords are refused here, so "var if" fails as a missing name.
        if (peek().kind != Tok::Ident || IsKeyword(peek().text))
            expected(Tr(5665, QStringLiteral("a name")));
        return take().text;
    }

public:
    // Variables are numbered while parsing, so that running looks them up by number.
    int slotCount() const { return int(m_slots.size()); }

private:
    // Numbers are given in order of first appearance: in "var a = 1 var b = a", a is 0 and b is 1.
    int slotOf(const QString& name) {
        const auto it = m_slots.constFind(name);
        if (it != m_slots.cend())
            return it.value();
        const int n = int(m_slots.size());
        m_slots.insert(name, n);
        return n;
    }

    static bool IsKeyword(const QString& w) {
        static const QStringList kWords{"var", "set", "if", "else", "while", "fun", "return"};
        return kWords.contains(w);
    }

    // Counts the nesting of blocks, expressions and else-if chains and fails before the recursion
    // goes past maxDepth, so a deeply nested script gets an error message instead of a deep stack.
    // The destructor also undoes the count when a Failure passes through.
    struct DepthGuard {
        Parser& p;
        DepthGuard(Parser& parser, const Token& at) : p(parser) {
            if (++p.m_depth > p.m_maxDepth)
                throw Failure{at.line, at.column,
                              Tr(5660, QStringLiteral("nested deeper than %1 levels")).arg(p.m_maxDepth)};
        }
        ~DepthGuard() { --p.m_depth; }
    };

    std::shared_ptr<Function> function() {
        const Token& at = take(); // fun
        auto f = std::make_shared<Function>();
        f->line = at.line;
        f->column = at.column;
        f->name = identifier();
        expect(Tok::LParen, QStringLiteral("\"(\""));
        if (peek().kind != Tok::RParen) {
            for (;;) {
                // The reference stays valid because the token vector is never changed while
                // parsing, and it keeps the position of the parameter for the error message.
                const Token& p = peek();
                const QString name = identifier();
                if (f->params.contains(name))
                    throw Failure{p.line, p.column,
                                  Tr(5666, QStringLiteral("the parameter %1 is named twice")).arg(name)};
                f->params << name;
                f->paramSlots.push_back(slotOf(name));
                if (peek().kind != Tok::Comma)
                    break;
                take();
            }
        }
        expect(Tok::RParen, QStringLiteral("\")\""));
        // A counter and not a flag, so return stays allowed inside every function body it belongs
        // to.
        ++m_inFunction;
        f->body = block();
        --m_inFunction;
        return f;
    }

    Block block() {
        const Token& open = expect(Tok::LBrace, QStringLiteral("\"{\""));
        DepthGuard guard(*this, open);
        Block b;
        while (peek().kind != Tok::RBrace) {
            if (peek().kind == Tok::End)
                expected(QStringLiteral("\"}\""));
            // A fun inside any block is refused, which keeps all definitions at the top level.
            if (peek().kind == Tok::Ident && peek().text == u"fun")
                throw Failure{peek().line, peek().column,
                              Tr(5667, QStringLiteral("functions are defined only at the top of a script"))};
            if (auto s = statement())
                b.push_back(std::move(s));
        }
        take();
        return b;
    }

    // A lone semicolon gives null, which callers skip. Semicolons are otherwise optional: "var a =
    // 1 var b = 2" parses as two statements.
    std::unique_ptr<Stmt> statement() {
        const Token& at = peek();
        if (at.kind == Tok::Semicolon) {
            take();
            return nullptr;
        }
        auto s = std::make_unique<Stmt>();
        s->line = at.line;
        s->column = at.column;
        if (at.kind != Tok::Ident)
            expected(Tr(5668, QStringLiteral("a statement")));
        const QString word = at.text;
        if (word == u"var" || word == u"set") {
            take();
            s->kind = word == u"var" ? Stmt::Var : Stmt::Set;
            s->name = identifier();
            s->slot = slotOf(s->name);
            // A var without "=" keeps a null value expression and is given the empty text when it
            // runs.
            if (s->kind == Stmt::Set || peek().kind == Tok::Assign) {
                expect(Tok::Assign, QStringLiteral("\"=\""));
                s->expr = expression();
            }
        } else if (word == u"if" || word == u"while") {
            take();
            s->kind = word == u"if" ? Stmt::If : Stmt::While;
            expect(Tok::LParen, QStringLiteral("\"(\""));
            s->expr = expression();
            expect(Tok::RParen, QStringLiteral("\")\""));
            s->body = block();
            if (s->kind == Stmt::If && peek().kind == Tok::Ident && peek().text == u"else") {
                take();
                if (peek().kind == Tok::Ident && peek().text == u"if") {
                    // The else-if becomes a single If statement in the else branch; the guard
                    // counts it because it has no braces of its own.
                    DepthGuard guard(*this, peek());
                    s->otherwise.push_back(statement());
                } else {
                    s->otherwise = block();
                }
            }
        } else if (word == u"return") {
            if (!m_inFunction)
                throw Failure{at.line, at.column, Tr(5663, QStringLiteral("return is allowed only inside a function"))};
            take();
            s->kind = Stmt::Return;
            // A return has no value when it is followed by ";", "}" or the end of the script.
            if (peek().kind != Tok::Semicolon && peek().kind != Tok::RBrace && peek().kind != Tok::End)
                s->expr = expression();
        } else if (word == u"else" || word == u"fun") {
            expected(Tr(5668, QStringLiteral("a statement")));
        } else {
            s->kind = Stmt::ExprStmt;
            s->expr = expression();
            // Only a call may stand alone as a statement, since a bare value would be evaluated
            // and thrown away.
            if (s->expr->kind != Expr::Call)
                throw Failure{
                    at.line, at.column,
                    Tr(5669, QStringLiteral(
                                 "a value alone does nothing: a call, var, set, if, while or return is expected"))};
        }
        return s;
    }

    // An expression is a literal, a variable or a call; there are no operators, so all arithmetic
    // and comparison go through built-ins.
    std::unique_ptr<Expr> expression() {
        const Token& at = peek();
        DepthGuard guard(*this, at);
        auto e = std::make_unique<Expr>();
        e->line = at.line;
        e->column = at.column;
        if (at.kind == Tok::Text || at.kind == Tok::Number) {
            e->kind = Expr::Literal;
            e->text = take().text;
            return e;
        }
        e->text = identifier();
        if (peek().kind != Tok::LParen) {
            e->kind = Expr::Variable;
            e->slot = slotOf(e->text);
            return e;
        }
        e->kind = Expr::Call;
        // A name that is neither a built-in nor defined is looked up only when the call runs, so a
        // missing function fails only if that call is reached.
        e->builtIn = BuiltInOf(e->text);
        take();
        if (peek().kind != Tok::RParen) {
            for (;;) {
                e->args.push_back(expression());
                if (peek().kind != Tok::Comma)
                    break;
                take();
            }
        }
        expect(Tok::RParen, QStringLiteral("\")\" or \",\""));
        return e;
    }

    std::vector<Token> m_t;
    size_t m_i = 0;
    QHash<QString, int> m_slots;
    int m_depth = 0;
    int m_inFunction = 0;
    int m_maxDepth;
};

// ---- Running

class Machine {
public:
    // The functions, limits and output are references to Run's locals, which outlive the machine.
    Machine(const QHash<QString, std::shared_ptr<Function>>& functions, int slotCount, const Script::Limits& limits,
            QString& output)
        : m_functions(functions), m_limits(limits), m_out(output), m_slots(slotCount) {}

    void runTop(const Block& block) {
        // The first scope is the global one; var statements at the top level declare into it.
        m_scopes.emplace_back(size_t(m_slots));
        execBlock(block);
    }

private:
    // A value per variable number; empty optionals are not declared in this scope.
    using Scope = std::vector<std::optional<QString>>;

    // Held texts are counted as stored, whether or not they share their characters with another, so
    // the figure never understates what the script could make the program hold.
    static qint64 Bytes(const QString& t) { return qint64(t.size()) * qint64(sizeof(QChar)); }

    void hold(qint64 bytes, int line, int column) {
        // Only growth is checked, so a release, with its negative count, never fails.
        m_held += bytes;
        if (bytes > 0 && m_held > m_limits.maxHeldBytes)
            throw Failure{line, column, Tr(7302, QStringLiteral("out of memory"))};
    }

    // Stores value in slot, counting the change.
    void store(std::optional<QString>& slot, QString value, int line, int column) {
        // The change is counted: replacing a 10-character text with a 4-character one holds 12
        // fewer bytes.
        hold(Bytes(value) - (slot ? Bytes(*slot) : 0), line, column);
        slot = std::move(value);
    }

    void step(int line, int column) {
        // Every statement, every call and every loop pass adds one step.
        if (++m_steps > m_limits.maxSteps)
            throw Failure{line, column,
                          Tr(5659, QStringLiteral("the script was stopped after %1 steps")).arg(m_limits.maxSteps)};
    }

    // Looks in the current scope first, then in the global one. A called function never sees the
    // locals of the function that called it. With only the global scope, front and back are the
    // same, so the second look is skipped.
    std::optional<QString>* findSlot(int slot) {
        auto& local = m_scopes.back()[size_t(slot)];
        if (local)
            return &local;
        if (m_scopes.size() > 1) {
            auto& global = m_scopes.front()[size_t(slot)];
            if (global)
                return &global;
        }
        return nullptr;
    }

    // The same lookup as findSlot, giving the text itself for reading.
    QString* find(int slot) {
        auto& local = m_scopes.back()[size_t(slot)];
        if (local)
            return &*local;
        if (m_scopes.size() > 1) {
            auto& global = m_scopes.front()[size_t(slot)];
            if (global)
                return &*global;
        }
        return nullptr;
    }

    // Stops at a return, which the calling function picks up.
    void execBlock(const Block& block) {
        for (const auto& s : block) {
            exec(*s);
            if (m_returning)
                return;
        }
    }

    // Only the empty text and "0" are false; "00", " 0" and "false" are all true.
    static bool Truth(const QString& v) { return !v.isEmpty() && v != u"0"; }

    void exec(const Stmt& s) {
        step(s.line, s.column);
        switch (s.kind) {
        case Stmt::Var: {
            QString value = s.expr ? eval(*s.expr) : QString();
            // var always declares in the current scope, so inside a function it hides a global of
            // the same name.
            store(m_scopes.back()[size_t(s.slot)], std::move(value), s.line, s.column);
            break;
        }
        case Stmt::Set: {
            QString value = eval(*s.expr);
            // The value is evaluated before the name is looked up, so an undeclared name fails
            // only after its value has run.
            std::optional<QString>* slot = findSlot(s.slot);
            if (!slot)
                throw Failure{s.line, s.column,
                              Tr(5654, QStringLiteral("%1 is not declared (declare it with var first)")).arg(s.name)};
            store(*slot, std::move(value), s.line, s.column);
            break;
        }
        case Stmt::If: execBlock(Truth(eval(*s.expr)) ? s.body : s.otherwise); break;
        case Stmt::While:
            while (Truth(eval(*s.expr))) {
                execBlock(s.body);
                if (m_returning)
                    break;
                // The extra step per pass makes a loop with an empty body still reach maxSteps.
                step(s.line, s.column);
            }
            break;
        case Stmt::Return:
            // The flag makes execBlock stop and while break at each level until the call that runs
            // the function clears it.
            m_returnValue = s.expr ? eval(*s.expr) : QString();
            m_returning = true;
            break;
        case Stmt::ExprStmt: eval(*s.expr); break;
        }
    }

    QString eval(const Expr& e) {
        switch (e.kind) {
        case Expr::Literal: return e.text;
        case Expr::Variable: {
            const QString* v = find(e.slot);
            if (!v)
                throw Failure{e.line, e.column,
                              Tr(5654, QStringLiteral("%1 is not declared (declare it with var first)")).arg(e.text)};
            return *v;
        }
        case Expr::Call: break;
        }
        // Only calls count a step; reading literals and variables costs nothing.
        step(e.line, e.column);
        QStringList args;
        args.reserve(qsizetype(e.args.size()));
        qint64 argBytes = 0;
        for (const auto& a : e.args) {
            args << eval(*a);
            argBytes += Bytes(args.constLast());
            // Each argument counts as held for as long as the call runs.
            hold(Bytes(args.constLast()), e.line, e.column);
        }
        // The arguments are let go when the call returns (a failure ends the whole run).
        struct Release {
            qint64& held;
            qint64 bytes;
            // Runs when eval leaves in the normal way and lets go of the arguments' bytes whatever
            // the call returned.
            ~Release() { held -= bytes; }
        } release{m_held, argBytes};
        if (e.builtIn != NotBuiltIn)
            return builtIn(e, args);
        const auto it = m_functions.find(e.text);
        if (it == m_functions.end())
            throw Failure{e.line, e.column, Tr(5655, QStringLiteral("there is no function named %1")).arg(e.text)};
        const Function& f = *it.value();
        if (f.params.size() != args.size())
            throw Failure{e.line, e.column,
                          Tr(5656, QStringLiteral("%1 takes %2 arguments, not %3"))
                              .arg(f.name)
                              .arg(f.params.size())
                              .arg(args.size())};
        // The global scope counts too: with maxDepth 3 the scope count goes 1 to 2 to 3 to 4, so
        // three nested calls pass and the fourth fails.
        if (int(m_scopes.size()) > m_limits.maxDepth)
            throw Failure{e.line, e.column,
                          Tr(5660, QStringLiteral("nested deeper than %1 levels")).arg(m_limits.maxDepth)};
        // The new scope has room for every name number; only the parameters are filled, and the
        // rest stay undeclared until a var runs.
        Scope scope(static_cast<size_t>(m_slots));
        for (qsizetype i = 0; i < args.size(); ++i)
            store(scope[size_t(f.paramSlots[size_t(i)])], args[i], e.line, e.column);
        m_scopes.push_back(std::move(scope));
        execBlock(f.body); // a failure ends the whole run, so the scope need not be unwound
        // Before the scope goes, the bytes of all its texts are released.
        for (const auto& v : m_scopes.back())
            if (v)
                m_held -= Bytes(*v);
        m_scopes.pop_back();
        // A function that ends without return gives the empty text. Clearing the flag lets the
        // caller's block go on.
        QString result;
        if (m_returning) {
            result = std::move(m_returnValue);
            m_returnValue.clear();
            m_returning = false;
        }
        return result;
    }

    void arity(const Expr& e, const QStringList& args, int min, int max) const {
        if (args.size() < min || args.size() > max) {
            // Gives counts such as "copy takes 2-3 arguments, not 1".
            const QString count = min == max ? QString::number(min) : QStringLiteral("%1-%2").arg(min).arg(max);
            throw Failure{
                e.line, e.column,
                Tr(5656, QStringLiteral("%1 takes %2 arguments, not %3")).arg(e.text, count).arg(args.size())};
        }
    }

    qint64 number(const Expr& e, const QString& text) const {
        bool ok = false;
        // Blanks around the number are ignored, so "12 " reads as 12. "1.5", the empty text and
        // any value outside 64 bits fail.
        const qint64 v = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw Failure{e.line, e.column,
                          Tr(5657, QStringLiteral("%1 needs a whole number, not \"%2\"")).arg(e.text, text.left(40))};
        return v;
    }

    [[noreturn]] static void tooLarge(const Expr& e) {
        throw Failure{e.line, e.column, Tr(5670, QStringLiteral("%1: the number is too large")).arg(e.text)};
    }

    static QString Flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

    QString builtIn(const Expr& e, const QStringList& a) {
        switch (e.builtIn) {
        case Puts:
            arity(e, a, 1, 1);
            // The limit is checked against the whole output so far, not only the new piece.
            if (m_out.size() + a[0].size() > m_limits.maxTextLength)
                throw Failure{e.line, e.column,
                              Tr(5661, QStringLiteral("a text grew beyond %1 characters")).arg(m_limits.maxTextLength)};
            // Output is counted as held and never released during the run.
            hold(Bytes(a[0]), e.line, e.column);
            m_out += a[0];
            return QString();
        case Trim: arity(e, a, 1, 1); return a[0].trimmed();
        case Len: arity(e, a, 1, 1); return QString::number(a[0].size());
        case Copy: {
            arity(e, a, 2, 3);
            qint64 start = number(e, a[1]);
            qint64 count = a.size() == 3 ? number(e, a[2]) : a[0].size();
            // The start is 0-based. A negative start shortens the count: copy("abcdef", -2, 4)
            // becomes start 0, count 2, giving "ab".
            if (start < 0) {
                count += start;
                start = 0;
            }
            if (start >= a[0].size() || count <= 0)
                return QString();
            // Without a count the whole length is used, and mid stops at the end: copy("abcdef",
            // 4) gives "ef".
            return a[0].mid(qsizetype(start), qsizetype(std::min<qint64>(count, a[0].size())));
        }
        case Cat: {
            arity(e, a, 1, 1000);
            qsizetype total = 0;
            for (const QString& s : a)
                total += s.size();
            // The total length is checked before the join, so a text too long is never built.
            if (total > m_limits.maxTextLength)
                throw Failure{e.line, e.column,
                              Tr(5661, QStringLiteral("a text grew beyond %1 characters")).arg(m_limits.maxTextLength)};
            // The new text is counted before it is made.
            if (m_held + total * qint64(sizeof(QChar)) > m_limits.maxHeldBytes)
                throw Failure{e.line, e.column, Tr(7302, QStringLiteral("out of memory"))};
            return a.size() == 1 ? a[0] : a.join(QString());
        }
        case Gr:
        case Less:
        case Sub:
        case Div: {
            arity(e, a, 2, 2);
            const qint64 x = number(e, a[0]);
            const qint64 y = number(e, a[1]);
            // Comparisons give "1" or "0", which Truth reads as true and false.
            if (e.builtIn == Gr)
                return Flag(x > y);
            if (e.builtIn == Less)
                return Flag(x < y);
            qint64 r = 0;
            if (e.builtIn == Sub) {
                // The difference of any two 64-bit values is checked, so sub of the smallest value
                // and 1 fails instead of wrapping.
                if (__builtin_sub_overflow(x, y, &r))
                    tooLarge(e);
                return QString::number(r);
            }
            if (y == 0)
                throw Failure{e.line, e.column, Tr(5658, QStringLiteral("division by zero"))};
            if (y == -1 && x == std::numeric_limits<qint64>::min())
                tooLarge(e);
            // Division truncates toward zero: div(-7, 2) gives "-3".
            return QString::number(x / y);
        }
        case Dec: {
            arity(e, a, 1, 1);
            qint64 r = 0;
            // dec gives its number less one, with the same overflow check as sub.
            if (__builtin_sub_overflow(number(e, a[0]), qint64(1), &r))
                tooLarge(e);
            return QString::number(r);
        }
        case NotBuiltIn: break;
        }
        return QString();
    }

    const QHash<QString, std::shared_ptr<Function>>& m_functions;
    const Script::Limits& m_limits;
    QString& m_out;
    int m_slots;
    // The front is the global scope and the back is the scope of the function now running.
    std::vector<Scope> m_scopes;
    qint64 m_steps = 0;
    qint64 m_held = 0; // bytes of the texts held (see Bytes)
    bool m_returning = false;
    QString m_returnValue;
};

} // namespace script_detail
} // namespace

namespace Script {

// The machine writes into result.output directly, so whatever puts wrote before a failure stays in
// the result while ok stays false.
Result Run(const QString& script, const Limits& limits) {
    using namespace script_detail;
    Result result;
    try {
        QHash<QString, std::shared_ptr<Function>> functions;
        // The whole script is lexed and parsed before anything runs, so a syntax error anywhere
        // stops the script before its first statement runs.
        Parser parser(Lexer(script).run(), limits.maxDepth);
        const Block top = parser.program(functions);
        Machine(functions, parser.slotCount(), limits, result.output).runTop(top);
        result.ok = true;
    } catch (const Failure& f) {
        result.error =
            Tr(5650, QStringLiteral("Script error at line %1, column %2: %3")).arg(f.line).arg(f.column).arg(f.message);
    } catch (const std::bad_alloc&) {
        result.error = Tr(5650, QStringLiteral("Script error at line %1, column %2: %3"))
                           .arg(0)
                           .arg(0)
                           .arg(Tr(7302, QStringLiteral("out of memory")));
    }
    return result;
}

} // namespace Script
