// The template script language: what a script puts out, the errors it reports with their positions,
// the limits that stop runaway scripts, the template step around it and the VELMORSCRIPT helpers.

#include "core/script/Script.h"
#include "core/script/TemplateScript.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

class TestScript : public QObject {
    Q_OBJECT

private slots:
    void output_data();
    void output();
    void errors_data();
    void errors();
    void limitsStopRunawayScripts();
    void outputBeforeAnErrorIsKept();
    void randomScriptsNeverCrash();
    void escapeScriptText();
    void templateStep_data();
    void templateStep();
    void templateLiteralsRoundTrip();
    void templateScriptErrorLeavesTextAlone();
    void memoryBudgetForAllTexts();
    void libraryHelpers_data();
    void libraryHelpers();
};

void TestScript::output_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    // Statements may be separated by a blank or a semicolon, and every puts adds to one output
    // with nothing between the pieces.
    QTest::newRow("puts in order") << R"(puts("a") puts("b"); puts("c"))"
                                   << "abc";
    // Inside a text only a doubled backslash and a backslash before a quote are read as escapes,
    // so this source prints x\y"z; a backslash before n is an error in errors_data.
    QTest::newRow("escapes") << R"(puts("x\\y\"z"))"
                             << R"(x\y"z)";
    // A real line break may stand inside quotes and is kept as it is.
    QTest::newRow("line end inside a text") << "puts(\"a\nb\")"
                                            << "a\nb";
    QTest::newRow("var and set") << R"(var a = "1" set a = cat(a, "2", "3") puts(a))"
                                 << "123";
    // A variable declared with no value holds the empty text, so the brackets close on nothing.
    QTest::newRow("var without value") << R"(var a puts(cat("[", a, "]")))"
                                       << "[]";
    QTest::newRow("if") << R"(if (gr("3", "2")) { puts("y") } else { puts("n") })"
                        << "y";
    // Both "0" and the empty text count as false, so only the last else runs.
    QTest::newRow("else if chain") << R"(if ("0") { puts("a") } else if ("") { puts("b") } else { puts("c") })"
                                   << "c";
    // The loop prints before it decrements: i goes 3, 2, 1 and the loop stops when gr(0, 0) is
    // false.
    QTest::newRow("while and dec") << R"(var i = 3 while (gr(i, 0)) { puts(i) set i = dec(i) })"
                                   << "321";
    // f(4) calls down to f(0), which returns the empty text, and each level appends its own n on
    // the way back: 1, 12, 123, 1234.
    QTest::newRow("recursive fun")
        << R"(fun f(n) { if (less(n, 1)) { return "" } return cat(f(dec(n)), n) } puts(f(4)))"
        << "1234";
    // Functions are known for the whole script, so a call may come before the definition.
    QTest::newRow("fun defined after use") << R"(puts(twice("ab")) fun twice(s) { return cat(s, s) })"
                                           << "abab";
    // sub(i, -1) is how the loop adds one. For abcd, i reaches 2, gr(2, 1) holds and copy(s, 2, 1)
    // gives c from inside the while; for a, the loop ends at i = 1 and the function falls through
    // to none.
    QTest::newRow("return from inside a loop")
        << R"(fun first(s) { var i = 0 while (less(i, len(s))) { if (gr(i, 1)) { return copy(s, i, 1) } set i = sub(i, -1) } return "none" } puts(first("abcd")) puts(first("a")))"
        << "cnone";
    // A function without return gives the empty text; its own puts runs while the arguments of cat
    // are worked out, so in comes before <>.
    QTest::newRow("fun without return") << R"(fun f() { puts("in") } puts(cat("<", f(), ">")))"
                                        << "in<>";
    // set inside a function changes the global g: f returns xy and g afterwards is xy as well.
    QTest::newRow("globals seen and set in fun")
        << R"(var g = "x" fun f() { set g = cat(g, "y") return g } puts(f()) puts(g))"
        << "xyxy";
    // A parameter named like a global hides it; setting the parameter leaves the global outer
    // untouched.
    QTest::newRow("locals stay local")
        << R"(var v = "outer" fun f(v) { set v = "inner" return v } puts(f("p")) puts(v))"
        << "innerouter";
    // copy counts from 0 and its length is optional: (0, 2) gives ab, (2, 3) gives cde, and (1)
    // with no length gives bc, the rest of the text.
    QTest::newRow("copy from 0") << R"(puts(copy("abcdef", 0, 2)) puts(copy("abcdef", 2, 3)) puts(copy("abc", 1)))"
                                 << "abcdebc";
    // The asked range is cut to the text instead of failing: start 5 gives nothing, start -1 with
    // length 2 keeps only position 0, a, and length 99 from 1 gives bc, hence abc.
    QTest::newRow("copy out of range") << R"(puts(copy("abc", 5, 2)) puts(copy("abc", -1, 2)) puts(copy("abc", 1, 99)))"
                                       << "abc";
    // The five letters count as five, whatever their size in the UTF-8 source.
    QTest::newRow("len counts characters") << QString::fromUtf8("puts(len(\"مرحبا\"))") << "5";
    QTest::newRow("trim") << R"(puts(cat("[", trim("  a b  "), "]")))"
                          << "[a b]";
    // Numbers are whole and may be negative: 5 - 7 is -2, -7 / 2 is cut toward zero to -3, and dec
    // of the text "0" is -1. The comma texts only separate the results.
    QTest::newRow("arithmetic") << R"(puts(sub(5, 7)) puts(",") puts(div(-7, 2)) puts(",") puts(dec("0")))"
                                << "-2,-3,-1";
    // Comparisons print 1 or 0; blanks around a number are accepted, so " 10 " counts as 10.
    QTest::newRow("comparisons") << R"(puts(gr(2, 2)) puts(less(-3, 2)) puts(gr(" 10 ", 9)))"
                                 << "011";
    // // starts a comment up to the line end, but not inside quotes, so the second text prints
    // //b.
    QTest::newRow("comments") << "// a comment\nputs(\"a\") // another\nputs(\"//b\")"
                              << "a//b";
    // An empty script runs without error and prints nothing.
    QTest::newRow("empty script") << ""
                                  << "";
}

// A row passes only when the run succeeds, prints exactly the expected text and leaves the error
// empty; if the run fails, its error is shown.
void TestScript::output() {
    QFETCH(QString, script);
    QFETCH(QString, expected);
    const Script::Result r = Script::Run(script);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.output, expected);
    QVERIFY(r.error.isEmpty());
}

// Each row gives a piece of the message and a line-and-column position counted from 1; both must
// occur in the error. Positions point at the start of the offending token, call or statement, or
// just past the last character when the script ends too soon.
void TestScript::errors_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("message");
    QTest::newRow("unclosed text") << "puts(\"a\")\n  puts(\"abc"
                                   << "line 2, column 8"
                                   << "no closing quote";
    // Column 8 is the backslash of the escape that is not known.
    QTest::newRow("unknown escape") << R"(puts("a\n"))"
                                    << "line 1, column 8"
                                    << "backslash";
    QTest::newRow("assignment without set") << "x = 1"
                                            << "line 1, column 1"
                                            << "a value alone";
    // The position is that of the name y itself, column 6 after puts(.
    QTest::newRow("undeclared variable") << "puts(\"a\")\nputs(y)"
                                         << "line 2, column 6"
                                         << "y is not declared";
    QTest::newRow("set of undeclared") << "set q = 1"
                                       << "line 1, column 1"
                                       << "q is not declared";
    QTest::newRow("unknown function") << "nofun()"
                                      << "line 1, column 1"
                                      << "no function named nofun";
    // Errors raised while a call runs point at the call, div at column 6 here, not at the argument
    // that caused them.
    QTest::newRow("division by zero") << "puts(div(1, 0))"
                                      << "line 1, column 6"
                                      << "division by zero";
    QTest::newRow("not a number") << R"(puts(gr("a", 1)))"
                                  << "line 1, column 6"
                                  << "gr needs a whole number";
    // This is the smallest value a 64-bit signed whole number holds, so subtracting 1 from it has
    // no room left.
    QTest::newRow("number too large") << R"(puts(sub("-9223372036854775808", 1)))"
                                      << "line 1, column 6"
                                      << "too large";
    QTest::newRow("argument count of fun") << "fun f(a) { return a }\nf()"
                                           << "line 2, column 1"
                                           << "f takes 1 arguments, not 0";
    QTest::newRow("argument count of built-in") << "puts(len())"
                                                << "line 1, column 6"
                                                << "len takes 1";
    // return is accepted only inside a function body, neither at the top level nor in a top-level
    // if block as in the next row.
    QTest::newRow("return at top") << R"(return "1")"
                                   << "line 1, column 1"
                                   << "only inside a function";
    QTest::newRow("return in a top-level block") << "if (\"1\") {\n return \"x\" }"
                                                 << "line 2, column 2"
                                                 << "only inside a function";
    // A second definition of a name, or one that takes a built-in's name as in the next row, is
    // refused at that second fun.
    QTest::newRow("fun defined twice") << "fun f() {}\nfun f() {}"
                                       << "line 2, column 1"
                                       << "already defined";
    QTest::newRow("built-in redefined") << "fun puts(a) {}"
                                        << "line 1, column 1"
                                        << "already defined";
    // The if line is 20 characters long, so column 21 is just past its end, where the closing
    // brace was due; the next row likewise points at column 9 after puts("a".
    QTest::newRow("missing brace") << "if (\"1\") { puts(\"a\")"
                                   << "line 1, column 21"
                                   << "\"}\" expected";
    QTest::newRow("missing parenthesis") << R"(puts("a")"
                                         << "line 1, column 9"
                                         << "expected";
    QTest::newRow("stray character") << "puts(\"a\") @"
                                     << "line 1, column 11"
                                     << "unexpected \"@\"";
    // Keywords cannot be names: the error points at while, column 5.
    QTest::newRow("keyword as name") << "var while = 1"
                                     << "line 1, column 5"
                                     << "a name expected";
    // fun is accepted only at the top level; column 12 is the fun inside the block.
    QTest::newRow("fun inside a block") << "if (\"1\") { fun g() {} }"
                                        << "line 1, column 12"
                                        << "only at the top";
}

// The error is only searched for both pieces, so the wording around them may change.
void TestScript::errors() {
    QFETCH(QString, script);
    QFETCH(QString, position);
    QFETCH(QString, message);
    const Script::Result r = Script::Run(script);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(position), qPrintable(r.error));
    QVERIFY2(r.error.contains(message), qPrintable(r.error));
}

// Under the default limits each case must stop with an error naming the limit it hit.
void TestScript::limitsStopRunawayScripts() {
    struct Case {
        const char* name;
        QString script;
        const char* message;
    };
    // In the flood case s reaches 26 × 8^4 = 106,496 characters before the loop, so each round
    // puts a large block and the expected stop is the size limit; the 100,000 repeated openings
    // test nesting depth and never close.
    const QList<Case> cases{
        {"endless loop", R"(while ("1") { })", "stopped after"},
        {"endless loop of calls", R"(fun f() { return "1" } while (f()) { })", "stopped after"},
        {"endless recursion", R"(fun f() { return f() } f())", "nested deeper"},
        {"text doubling", R"(var s = "ab" while ("1") { set s = cat(s, s) })", "grew beyond"},
        {"output flood",
         R"(var s = "abcdefghijklmnopqrstuvwxyz" set s = cat(s, s, s, s, s, s, s, s) set s = cat(s, s, s, s, s, s, s, s)
                            set s = cat(s, s, s, s, s, s, s, s) set s = cat(s, s, s, s, s, s, s, s) while ("1") { puts(s) })",
         "grew beyond"},
        {"deep brackets", QStringLiteral("puts(").repeated(100000), "nested deeper"},
        {"deep blocks", QStringLiteral("if (\"1\") {").repeated(100000), "nested deeper"},
    };
    // How soon a runaway stops is measured in bench_waits.
    for (const Case& c : cases) {
        const Script::Result r = Script::Run(c.script);
        QVERIFY2(!r.ok, c.name);
        QVERIFY2(r.error.contains(QLatin1String(c.message)), qPrintable(QStringLiteral("%1: %2").arg(c.name, r.error)));
    }
    // A limit of its own is honoured.
    Script::Limits small;
    // With maxSteps at 30, twenty rounds of the loop go over while two rounds stay within, so
    // steps are counted as they run, not per statement written.
    small.maxSteps = 30;
    QVERIFY(!Script::Run(R"(var i = 20 while (gr(i, 0)) { set i = dec(i) })", small).ok);
    QVERIFY(Script::Run(R"(var i = 2 while (gr(i, 0)) { set i = dec(i) })", small).ok);
}

// puts("before") has already written when puts(missing) fails; the failed run still returns that
// output and never reaches after.
void TestScript::outputBeforeAnErrorIsKept() {
    const Script::Result r = Script::Run(R"(puts("before") puts(missing) puts("after"))");
    QVERIFY(!r.ok);
    QCOMPARE(r.output, QStringLiteral("before"));
}

// Token soup and cut-off scripts: every one ends with a result, none crashes or hangs.
void TestScript::randomScriptsNeverCrash() {
    // Lone quotes, backslashes, @ and keywords let the parser meet unclosed texts, bad escapes and
    // misplaced statements.
    const QStringList pieces{"puts", "(",    ")",     "{",   "}",      ",",   "=",    ";",  "var",   "set",
                             "if",   "else", "while", "fun", "return", "x",   "y",    "f",  "\"a\"", "\"\\\"",
                             "\"",   "1",    "-2",    "0",   "cat",    "len", "copy", "gr", "less",  "sub",
                             "div",  "dec",  "trim",  " ",   "\n",     "//",  "@",    "\\"};
    // A well-formed script whose prefixes, from empty to whole, are tried in every third round.
    const QString valid = QStringLiteral(
        R"(fun f(x) { var y = 0 while (less(y, x)) { set y = sub(y, -1) if (gr(y, 3)) { return cat("n", y) } } return f(dec(x)) } puts(f(2)) puts(len(copy("abc", 1))))");
    // A fixed seed makes every run produce the same 3000 scripts, so a failure can be repeated.
    QRandomGenerator rng(127);
    Script::Limits limits;
    // A low step budget keeps scripts that loop or recurse from running long.
    limits.maxSteps = 20000;
    for (int n = 0; n < 3000; ++n) {
        QString script;
        if (n % 3 == 0) {
            script = valid.left(rng.bounded(valid.size() + 1)); // cut anywhere
        } else {
            // Between 1 and 59 random pieces, each followed by a blank.
            for (int k = rng.bounded(1, 60); k > 0; --k)
                script += pieces.at(rng.bounded(pieces.size())) + u' ';
        }
        const Script::Result r = Script::Run(script, limits);
        // Success and an empty error must go together, and a failure must start with the common
        // prefix.
        QVERIFY(r.ok == r.error.isEmpty());
        if (!r.ok)
            QVERIFY2(r.error.startsWith(QLatin1String("Script error at line ")), qPrintable(r.error));
    }
}

// A backslash goes before each backslash and each quote: a\"b becomes a\\\"b, two backslashes
// become four, and text with neither is unchanged.
void TestScript::escapeScriptText() {
    QCOMPARE(POSUtils::EscapeScriptText(QStringLiteral(R"(a\"b)")), QStringLiteral(R"(a\\\"b)"));
    QCOMPARE(POSUtils::EscapeScriptText(QStringLiteral(R"(\\)")), QStringLiteral(R"(\\\\)"));
    QCOMPARE(POSUtils::EscapeScriptText(QStringLiteral("plain")), QStringLiteral("plain"));
}

// Text outside the delimiters stays as written, each code part is replaced by what it prints, and
// all code parts of one text run as one script.
void TestScript::templateStep_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no delimiters") << R"(Total "5" \ <b>)"
                                   << R"(Total "5" \ <b>)";
    // The blanks around the code part stay, as do quotes and backslashes in the literal text.
    QTest::newRow("angle delimiters") << "Hello <% puts(\"X\") %> \"q\" \\ end"
                                      << "Hello X \"q\" \\ end";
    QTest::newRow("brace delimiters") << "A{% puts(cat(\"B\", \"C\")) %}D"
                                      << "ABCD";
    // When <% occurs, the angle pair is used and {%x%} is left as literal text.
    QTest::newRow("angle pair wins over braces") << "{%x%}<% puts(\"1\") %>"
                                                 << "{%x%}1";
    // An opening <% with no closing delimiter anywhere leaves the text unchanged, unlike the row
    // below, where an earlier pair is closed.
    QTest::newRow("only an opening delimiter") << "a <% b"
                                               << "a <% b";
    // The var declared in the first part is seen by the second, so n=2.
    QTest::newRow("code at both ends") << "<% var n = 2 %>n=<% puts(n) %>"
                                       << "n=2";
    QTest::newRow("comment in code") << "a<% // note %>b"
                                     << "ab";
    // After a closed pair, a last <% with no closing %> runs to the end of the text.
    QTest::newRow("last code runs to the end") << "a<% puts(\"b\") %>c<% puts(\"d\")"
                                               << "abcd";
    // Literal text between code parts repeats with the loop around it: * comes out once per round,
    // three times, then . once.
    QTest::newRow("loop over lines") << "<% var i = 3 while (gr(i, 0)) { %>*<% set i = dec(i) } %>."
                                     << "***.";
}

// RunTemplateScript rewrites text in place and returns true on success; on failure error receives
// the message.
void TestScript::templateStep() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QString error;
    QVERIFY2(POSUtils::RunTemplateScript(text, &error), qPrintable(error));
    QCOMPARE(text, expected);
}

// Literal template text of any kind comes out exactly as it went in.
void TestScript::templateLiteralsRoundTrip() {
    // Quotes, backslashes, line ends, tabs, delimiter characters, non-ASCII letters and both
    // halves of a surrogate pair, which random picks may also leave unpaired.
    const QString alphabet = QString::fromUtf8("ab \\\"\n\r\t%<>{}()/;,=éمر€") + QChar(0xd83d) + QChar(0xde00);
    QRandomGenerator rng(125);
    for (int n = 0; n < 300; ++n) {
        QString a, b;
        // Each random part is 0 to 39 characters long.
        for (int k = rng.bounded(40); k > 0; --k)
            a += alphabet.at(rng.bounded(alphabet.size()));
        for (int k = rng.bounded(40); k > 0; --k)
            b += alphabet.at(rng.bounded(alphabet.size()));
        // Keep the random parts from forming delimiters of their own.
        for (QString* s : {&a, &b}) {
            s->replace(QLatin1String("<%"), QLatin1String("<"));
            s->replace(QLatin1String("%>"), QLatin1String(">"));
        }
        // The code part in the middle prints |; since the template contains <%, any brace pairs in
        // the random parts stay literal.
        QString text = a + QStringLiteral("<% puts(\"|\") %>") + b;
        QString error;
        QVERIFY2(POSUtils::RunTemplateScript(text, &error), qPrintable(error));
        QCOMPARE(text, a + u'|' + b);
    }
}

void TestScript::templateScriptErrorLeavesTextAlone() {
    // A failing script must leave the template untouched and report the undeclared name.
    const QString original = QStringLiteral("Bill <% puts(nothing) %> end");
    QString text = original;
    QString error;
    QVERIFY(!POSUtils::RunTemplateScript(text, &error));
    QCOMPARE(text, original);
    QVERIFY2(error.contains(QLatin1String("nothing is not declared")), qPrintable(error));
}

// Within every other limit, texts of 8 MB each held side by side stop at the budget for all texts
// held at once (64 MB): "out of memory" at the statement that went over, and the template step leaves
// the bill as it was. Below the budget the same script runs.
void TestScript::memoryBudgetForAllTexts() {
    // Builds a script that doubles a until it is 8 MB, adds copies texts b1 to bN, each a with its
    // number appended, and prints the length of b1.
    const auto script = [](int copies) {
        // 16 characters doubled 18 times: 4 M characters, 8 MB.
        QString s = QStringLiteral("var a = \"0123456789abcdef\" var i = 0\n"
                                   "while (less(i, 18)) { set a = cat(a, a) set i = sub(i, -1) }\n");
        for (int n = 1; n <= copies; ++n)
            s += QStringLiteral("var b%1 = cat(a, \"%1\")\n").arg(n);
        return s + QStringLiteral("puts(len(b1))");
    };
    // Five copies fit: len(b1) is 16 × 2^18 = 4,194,304 characters plus the one digit appended.
    const Script::Result fits = Script::Run(script(5));
    QVERIFY2(fits.ok, qPrintable(fits.error));
    QCOMPARE(fits.output, QStringLiteral("4194305"));

    const Script::Result over = Script::Run(script(9));
    QVERIFY(!over.ok);
    // a, five copies, the argument and the new text would make 8 texts of 8 MB: the sixth copy stops.
    QCOMPARE(over.error, QStringLiteral("Script error at line 8, column 10: out of memory"));

    // Held in the calls' parameters and the arguments on their way, and in the output, alike.
    Script::Limits small;
    // With a 1000-byte budget three nested calls fit but sixty do not, because each level holds
    // its own t, ten characters longer than the one before, along with the argument being passed
    // on.
    small.maxHeldBytes = 1000;
    const Script::Result deep =
        Script::Run(R"(fun f(n, t) { if (gr(n, 0)) { f(dec(n), cat(t, "0123456789")) } } f(60, ""))", small);
    QVERIFY(!deep.ok);
    QVERIFY2(deep.error.endsWith(QLatin1String("out of memory")), qPrintable(deep.error));
    QVERIFY(Script::Run(R"(fun f(n, t) { if (gr(n, 0)) { f(dec(n), cat(t, "0123456789")) } } f(3, ""))", small).ok);
    // Sixty puts of ten characters make 600 characters, 1200 bytes at two per character, so the
    // output alone goes over.
    QVERIFY(!Script::Run(R"(var i = 0 while (less(i, 60)) { puts("0123456789") set i = sub(i, -1) })", small).ok);
    // Texts let go are no longer counted.
    QVERIFY(
        Script::Run(R"(var i = 0 var t = "" while (less(i, 60)) { set t = cat("0123456789", i) set i = sub(i, -1) })",
                    small)
            .ok);

    // The over-budget script as a template's only code part must fail and leave the bill
    // unchanged.
    const QString bill = QStringLiteral("Total 5\n<%\n") + script(9) + QStringLiteral("\n%>\nThank you");
    QString text = bill;
    QString error;
    QVERIFY(!POSUtils::RunTemplateScript(text, &error));
    QCOMPARE(text, bill);
    QVERIFY2(error.startsWith(QLatin1String("Script error at line")) && error.endsWith(QLatin1String("out of memory")),
             qPrintable(error));
}

// Each row calls one library helper: al, ar and ac trim blanks first, then pad or cut to the
// width, counted in characters.
void TestScript::libraryHelpers_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("expected");
    QTest::newRow("al pads") << R"(al("  ab ", 5))"
                             << "ab   ";
    // Text longer than the width is cut and keeps its start.
    QTest::newRow("al cuts") << R"(al("abcdef", 3))"
                             << "abc";
    QTest::newRow("al exact") << R"(al("abc", 3))"
                              << "abc";
    QTest::newRow("al zero width") << R"(al("abc", 0))"
                                   << "";
    QTest::newRow("ar pads") << R"(ar(" ab", 5))"
                             << "   ab";
    // ar also keeps the start when it cuts, not the end.
    QTest::newRow("ar cuts") << R"(ar("abcdef", 4))"
                             << "abcd";
    QTest::newRow("ac even") << R"(ac("ab", 6))"
                             << "  ab  ";
    // " ab " trims to ab; the three blanks left over split one before and two after.
    QTest::newRow("ac odd blank on the right") << R"(ac(" ab ", 5))"
                                               << " ab  ";
    QTest::newRow("ac cuts") << R"(ac("abcdef", 2))"
                             << "ab";
    QTest::newRow("ac empty") << R"(ac("", 3))"
                              << "   ";
    // Five letters in width 7 leave two blanks.
    QTest::newRow("non-ASCII width") << QString::fromUtf8(R"(ar("مرحبا", 7))") << QString::fromUtf8("  مرحبا");
    // hr repeats its text the given number of times; zero or a negative count gives the empty
    // text.
    QTest::newRow("hr") << R"(hr("ab", 3))"
                        << "ababab";
    QTest::newRow("hr zero") << R"(hr("ab", 0))"
                             << "";
    QTest::newRow("hr negative") << R"(hr("ab", -2))"
                                 << "";
    // Checked through len, so the 1000 dashes need not be written out.
    QTest::newRow("hr long") << R"(len(hr("-", 1000)))"
                             << "1000";
    QTest::newRow("hr odd") << R"(hr("xy", 13))" << QStringLiteral("xy").repeated(13);
    // A bill line: the name left-aligned in 10 and the price right-aligned in 6.
    QTest::newRow("bill line") << R"(cat(al("Coffee", 10), ar("2.50", 6)))"
                               << "Coffee      2.50";
}

// The library's source goes before each call so its helpers are defined; the file must open or the
// row fails.
void TestScript::libraryHelpers() {
    QFETCH(QString, call);
    QFETCH(QString, expected);
    QFile file(QStringLiteral(VELMOR_SCRIPT_LIBRARY));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString library = QString::fromUtf8(file.readAll());
    const Script::Result r = Script::Run(library + QStringLiteral("\nputs(%1)").arg(call));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.output, expected);
}

QTEST_GUILESS_MAIN(TestScript)
#include "tst_script.moc"
