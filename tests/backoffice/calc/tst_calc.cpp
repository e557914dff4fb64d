/*
 * Tests the TCalcul formula evaluator. Each run sets Formula, calls Calculate with a result
 * string, and then reads the return value, ErrorText, Failed and ResultKind. The clock is passed
 * in as a lambda that returns a fixed moment, so the date, now and time variables give the same
 * results on every run. Data tables cover results, errors, built-in functions, number conversion
 * and number formatting. Further tests check argument rewriting, variables that last from run to
 * run, bounds on runaway formulas, and that malformed input always ends in either a result or an
 * error.
 */
#include "backoffice/calc/Calc.h"

#include <QtTest>

namespace {

// The moment the built-in variables date, now and time see.
const QDateTime kNow(QDate(2024, 2, 9), QTime(13, 5, 7, 250));

// Holds the outcome of one Calculate call; kind is the calculator's ResultKind, which the results
// test expects to be 2 for a quoted text and 1 otherwise.
struct Run {
    bool ok = false;
    QString result;
    QString error;
    int kind = 0;
};

// Builds a new calculator for every formula, so variables never carry over between rows. The
// result is seeded with a marker so a test can tell whether Calculate wrote it.
Run Calc(const QString& formula) {
    TCalcul calc([] { return kNow; });
    calc.Formula = formula;
    Run run;
    run.result = QStringLiteral("<untouched>");
    run.ok = calc.Calculate(run.result);
    run.error = calc.ErrorText;
    run.kind = calc.ResultKind;
    return run;
}

} // namespace

class TestCalc : public QObject {
    Q_OBJECT
private slots:
    // Rows such as format "%n" giving "1,234,567.89" expect English grouping and separators, so
    // the default locale is fixed before any test runs.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Formulas and their results; a text result comes back in double quotes.
    void results_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("result");
        const auto row = [](const char* formula, const char* result) {
            QTest::newRow(formula) << QString::fromUtf8(formula) << QString::fromUtf8(result);
        };
        // Operators, their one level and the sign of a term.
        row("1+1=2", "1");
        row("(1+1)=2", "1");
        row("2*3+4", "10");
        row("2+3*4", "14");
        row("10-4-3", "3");
        // The minus written against the digit makes the base -2, so (-2)^2 = 4. In the next row
        // the space makes the sign cover the whole power: -(2^2) = -4.
        row("-2^2", "4");
        row("- 2^2", "-4");
        row("2 * (-3)", "-6");
        // Powers group from the left: (2^3)^2 = 8^2 = 64, not 2^9 = 512.
        row("2^3^2", "64");
        row("2^(3)", "8");
        // Results are rounded to twelve decimals, so the square root of 2 ends after twelve
        // digits.
        row("2^0.5", "1.414213562373");
        row("1 + 2 # rest", "3");
        row("5;", "5");
        row("5 ;  ", "5");
        row("1+-2", "-1");
        row("{1}+2", "3");
        // Numbers through text.
        row("0.1+0.2", "0.3");
        row("1/3", "0.333333333333");
        // The literal on its own comes back as written, "1e20". Once it takes part in arithmetic,
        // the result is formatted with all 21 digits.
        row("1e20", "1e20");
        row("1e20*1", "100000000000000000000");
        // Dividing by zero with "/" or "div" gives 0, while "mod 0" fails in the error table.
        row("7/0", "0");
        row("7 div 0", "0");
        // "div" truncates toward zero (-7 div 2 = -3), and "mod" keeps the sign of the dividend
        // (-7 mod 3 = -1). 2.9999999 counts as 3 before the division, matching ToInt's result for
        // that text.
        row("7 div 2", "3");
        row("-7 div 2", "-3");
        row("-7 mod 3", "-1");
        row("2.9999999 div 1", "3");
        // A quoted number with a comma converts with the comma as the decimal point: 1.5 * 2 = 3.
        row("\"1,5\" * 2", "3");
        // Comparisons: "=" compares texts, the others numbers, else texts by collation.
        row("2=2.0", "0");
        row("2<>2.0", "1");
        row("2<2.0", "0");
        row("2<=2.0", "1");
        row("10>9", "1");
        row("\"b\" < \"c\"", "1");
        row("\"b\" >= \"c\"", "0");
        // Text equality is case-sensitive.
        row("\"a\"=\"A\"", "0");
        // Logic, short-circuited on the right side.
        row("1 and 2", "1");
        row("1 and 0", "0");
        // y is unknown (it fails on its own in the error table), so these rows pass only because
        // the right side is not evaluated once the left side decides the result.
        row("0 and y", "0");
        row("1 or y", "1");
        row("0 or 0", "0");
        // Concatenation and texts.
        row("\"a\" | \"b\"", "\"ab\"");
        row("\"a\" || \"b\"", "\"ab\"");
        // Concatenation turns numbers into text: 1 | 2 gives the quoted "12".
        row("1 | 2", "\"12\"");
        // A doubled quote inside a literal stands for one quote. The result keeps the single inner
        // quotes inside its outer pair.
        row("\"say \"\"hi\"\"\"", "\"say \"hi\"\"");
        row("\"\"", "\"\"");
        // Variables and assignments.
        row("x:=3; x * x", "9");
        row("x:=5; x * 2", "10");
        row("x:=\"ab\"; upper(x)", "\"AB\"");
        row("x:=1; x:=x+1; x", "2");
        // The kind of a ";" sequence is the guess from the formula: a double quote anywhere makes it text.
        row("x:=\"a;b\"; length(x)", "\"3\"");
        row("x:=\"a;b\"; 1; length(x)", "\"3\"");
        // Single quotes delimit a variable name that contains a blank.
        row("'my var':=4; 'my var'+1", "5");
        row("existvar(\"date\")", "1");
        row("existvar(\"nothing\")", "0");
        // The freevar call removes x, so existvar reports 0, and the result is a text because the
        // formula holds double quotes.
        row("x:=1; freevar(\"x\"); existvar(\"x\")", "\"0\"");
        // The built-in variables.
        row("date", "\"2024/02/09\"");
        // With the fixed clock, date is "2024/02/09", and now adds the time down to milliseconds.
        row("now", "\"2024/02/09 13:05:07.250\"");
        row("time", "\"13:05:07.250\"");
        row("year(date)", "2024");
        row("hour(now)", "13");
        // Sets.
        row("2 in [1, 2, 3]", "1");
        row("4 in [1, 2, 3]", "0");
        // Set membership matches 2.0 against 2, unlike "=", which compares the texts.
        row("2.0 in [1,2]", "1");
        row("2.00 in [1.00,2.00]", "1");
        row("\"b\" in [\"a\", \"b\"]", "1");
        row("\"ab\" in [\"ab\",\"cd\"]", "1");
        row("(1 in [1,2] ) and (3 in [3,4] )", "1");
        // Without the parentheses the same words give 0, so the operators do not group as the
        // parenthesised row does.
        row("1 in [1,2] and 3 in [3,4]", "0");
        row("x:=[1,2]; 2 in x", "1");
        // Patterns.
        // A pattern match keeps the guessed kind of the formula, so with string literals it is a text.
        row("\"Abc\" like \"a%\"", "\"1\"");
        row("\"abc\" like \"a_c\"", "\"1\"");
        row("\"abc\" like \"a_\"", "\"0\"");
        // In "wildcard", "?" matches one character and "*" matches any run, the empty text
        // included. "[a-c]" is a class and "[!a-c]" its complement, and case is ignored, as "B"
        // shows.
        row("\"abc\" wildcard \"?b*\"", "\"1\"");
        row("\"abc\" wildcard \"*\"", "\"1\"");
        row("\"\" wildcard \"*\"", "\"1\"");
        row("\"b1\" wildcard \"[a-c][0-9]\"", "\"1\"");
        row("\"d1\" wildcard \"[!a-c]?\"", "\"1\"");
        row("\"B\" wildcard \"[a-c]\"", "\"1\"");
        // Adding 0 turns the match into the number 1 instead of a text.
        row("x:=\"abc\"; (x wildcard \"a*\") + 0", "1");
        // The subject has no "b", so this many-star pattern can never match; the row needs it to
        // answer "0" and finish.
        row("\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\" wildcard \"*a*a*a*a*a*a*a*a*a*a*a*b\"", "\"0\"");
        // Calls with several arguments are rewritten argument by argument.
        row("copy(\"abcdef\", 1+1, 3)", "\"bcd\"");
        // The comma inside the string is not taken as an argument separator, so the copy starts at
        // the comma.
        row("copy(\"a,b\", 2, 2)", "\",b\"");
        row("length(copy(\"abcdef\", 2, 3)) + pos(\"c\", copy(\"abcdef\", 2, 3))", "5");
        // A call can supply an argument; copy("4", 1, 1) gives the text "4", which then serves as
        // the count.
        row("copy(\"abcdef\", pos(\"c\", \"abc\"), copy(\"4\", 1, 1))", "\"cdef\"");
        row("sumval(1, maxval(2, 5), minval(3, 4))", "9");
        row("1 + 1 ;", "2");
        // Nested formulas.
        row("eval(\"1+2\")", "3");
        row("eval(\"[2*3]\")", "6");
        row("eval(\"upper(\"\"ab\"\")\")", "\"AB\"");
        row("x:=2; eval(\"x*5\")", "\"10\"");
        row("eval(\"2*5\")", "10");
        // "y" is unknown, so the nested run fails and hands an empty value to the outer run, which
        // still succeeds.
        row("eval(\"y\")", "");
    }
    void results() {
        QFETCH(QString, formula);
        QFETCH(QString, result);
        const Run run = Calc(formula);
        QVERIFY2(run.ok, qPrintable(run.error));
        QCOMPARE(run.result, result);
        // The kind follows the result's form: 2 when the result starts with a double quote,
        // otherwise 1.
        QCOMPARE(run.kind, result.startsWith(QLatin1Char('"')) ? 2 : 1);
    }

    // Failing formulas: the first error of the run is kept and the result is left untouched.
    void errors_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("error");
        const auto row = [](const char* formula, const char* error) {
            QTest::newRow(formula) << QString::fromUtf8(formula) << QString::fromUtf8(error);
        };
        row("(1+2", "Invalid formula (..)");
        row("1+2)", "Invalid formula (..)");
        // An empty formula fails with the same message as a missing operand.
        row("", "? operand ");
        row("a, b", "Invalid formula (..)");
        // A sign straight after an operator needs parentheses: "2 * (-3)" works in the results
        // table.
        row("2 * -3", "? operand ");
        // A parenthesised exponent with an operator inside fails, while "2^(3)" in the results
        // table succeeds.
        row("2^(1+1)", "invalid formule");
        row("^2", "invalid formule");
        row("2^+", "Invalid values");
        // With blanks around ":=", the name is not assigned and is looked up as an unknown
        // variable.
        row("x := 3", "Unknown variable:x");
        row("y", "Unknown variable:y");
        row("foo(1)", "Invalid function foo(...)");
        // The closing bracket right before ")" fails here, while the results table has a blank
        // between them and succeeds.
        row("(2 in [1,2])", "Invalid set parameter [..]");
        row("2 in 3", "Invalid parameter for operation in [..]");
        row("\"abc", "String value end error");
        // A point followed directly by an exponent is rejected, though "5." on its own converts.
        row("1.e5", "Wrong number in 1.e5");
        row("2e+", "Wrong number in 2e+");
        row("'abc", "Invalid varaible name 'abc");
        row("2 x", "Invalid expression");
        row("\"a\" + 1", "Error, convert to numeric value:a");
        // Domain and range failures carry no text of their own and end in the generic message that
        // SetError gives for an empty text.
        row("7 mod 0", "invalid formule");
        row("sqrt(-1)", "invalid formule");
        row("ln(0)", "invalid formule");
        row("arcsin(2)", "invalid formule");
        row("ctg(0)", "invalid formule");
        row("cth(0)", "invalid formule");
        row("0^(-1)", "invalid formule");
        row("2^-1", "Invalid values");
        row("x:=2; -x^2", "? operand ");
        row("(-8)^0.5", "invalid formule");
        row("10^400", "invalid formule");
        row("exp(1000)", "invalid formule");
        row("copy(\"abc\")", "Not enough params");
        row("replace(\"abc\", \"a\")", "Not enough params");
        row("copy(\"abc\", 1, 2, 3, 4, 5)", "invalid formule");
        row("upper(\"a\", \"b\")", "invalid formule");
        row("(1, 2)", "invalid formule");
        row("\"a\" wildcard \"[a\"", "invalid formule");
        row("format(\"%d\", 1)", "invalid formule");
        row("format(\"%f %f\", 1)", "invalid formule");
        row("format(\"%f\", \"x\")", "invalid formule");
        row("year(\"10000/1/1\")", "invalid formule");
        row("stamptodatestr(99999999)", "invalid formule");
        // 1e30 is beyond the integer range that "div" works in, so it fails instead of truncating.
        row("1e30 div 1", "invalid formule");
    }
    void errors() {
        QFETCH(QString, formula);
        QFETCH(QString, error);
        TCalcul calc([] { return kNow; });
        calc.Formula = formula;
        QString result = QStringLiteral("<untouched>");
        // On failure Calculate returns false, sets Failed and keeps the marker in the result.
        QVERIFY(!calc.Calculate(result));
        QVERIFY(calc.Failed);
        QCOMPARE(calc.ErrorText, error);
        QCOMPARE(result, QStringLiteral("<untouched>"));
    }

    // The built-in functions, one row per rule.
    void functions_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("result");
        const auto row = [](const char* formula, const char* result) {
            QTest::newRow(formula) << QString::fromUtf8(formula) << QString::fromUtf8(result);
        };
        row("ctg(1)", "0.642092615934");
        // Values as small as 5e-8 count as zero for sign, while 2e-7 already gives a sign.
        row("sign(0.000000005)", "0");
        row("sign(-0.00000005)", "0");
        row("sign(-0.0000002)", "-1");
        row("sign(0.00000002)", "1");
        row("abs(-2.5)", "2.5");
        row("cos(0)", "1");
        row("sin(0)", "0");
        row("tg(0)", "0");
        row("sqrt(16)", "4");
        row("ln(exp(2))", "2");
        row("arcsin(1)", "1.570796326795");
        row("arccos(1)", "0");
        row("arctg(1)", "0.785398163397");
        row("arcctg(0)", "1.570796326795");
        row("sh(0)", "0");
        row("ch(0)", "1");
        row("th(0)", "0");
        row("heaviside(0)", "1");
        row("h(-1)", "0");
        // round sends halves to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
        row("round(2.5)", "2");
        row("round(3.5)", "4");
        row("round(-2.5)", "-2");
        // trunc cuts toward zero, and frac keeps the sign: -2.5 has fraction -0.5.
        row("trunc(-2.7)", "-2");
        row("frac(-2.5)", "-0.5");
        row("not(1)", "0");
        // 0.5 counts as false here, while 5 counts as true.
        row("not(0.5)", "1");
        row("logic(5)", "1");
        row("logic(0.5)", "0");
        row("numeric(\" 1 234,5\")", "1234.5");
        row("string(12)", "\"12\"");
        row("length(\"abc\")", "3");
        row("trim(\"  ab  \")", "\"ab\"");
        row("trimleft(\"  ab  \")", "\"ab  \"");
        row("trimright(\"  ab  \")", "\"  ab\"");
        row("char(65)", "\"A\"");
        // Code 321 gives the same character as 65, since 321 - 256 = 65.
        row("char(321)", "\"A\"");
        row("ascii(\"A\")", "65");
        // An empty text has no code, so the run succeeds with an empty result.
        row("ascii(\"\")", "");
        row("upper(\"ab\")", "\"AB\"");
        row("lower(\"AB\")", "\"ab\"");
        row("copy(\"abcdef\", 2, 3)", "\"bcd\"");
        row("copy(\"abcdef\", 2)", "\"bcdef\"");
        // Positions start at 1; a start of 0 acts as 1, and a start past the end gives an empty
        // text.
        row("copy(\"abcdef\", 0, 2)", "\"ab\"");
        row("copy(\"abcdef\", 7, 2)", "\"\"");
        row("copy(\"abcdef\", 2, 0)", "\"\"");
        // copyto takes an inclusive end: positions 2 to 4 of "abcdef" are "bcd". A negative start
        // begins at the first character, and an end before the start gives nothing.
        row("copyto(\"abcdef\", 2, 4)", "\"bcd\"");
        row("copyto(\"abcdef\", -1, 2)", "\"abcd\"");
        row("copyto(\"abcdef\", 4, 2)", "\"\"");
        row("delete(\"abcdef\", 2, 3)", "\"aef\"");
        // A start of 0 deletes nothing, and without a count everything from the start on is
        // removed.
        row("delete(\"abcdef\", 0, 3)", "\"abcdef\"");
        row("delete(\"abcdef\", 3)", "\"ab\"");
        row("pos(\"cd\", \"abcdef\")", "3");
        row("pos(\"x\", \"abcdef\")", "0");
        // pos gives 0 both when the text is missing and when the searched text is empty.
        row("pos(\"\", \"abcdef\")", "0");
        // By default every match is replaced regardless of case. With a fifth argument 0 only
        // lower-case "a" is replaced, and a fourth argument 0 stops after the first match.
        row("replace(\"aAa\", \"a\", \"x\")", "\"xxx\"");
        row("replace(\"aAa\", \"a\", \"x\", 1, 0)", "\"xAx\"");
        row("replace(\"aAa\", \"a\", \"x\", 0)", "\"xAa\"");
        row("replace(\"abc\", \"\", \"x\")", "\"abc\"");
        // The insert position is clamped: past the end appends, and 0 prepends.
        row("insert(\"abc\", \"XY\", 10)", "\"abcXY\"");
        row("insert(\"abc\", \"XY\", 0)", "\"XYabc\"");
        row("insert(\"abc\", \"XY\", 2)", "\"aXYbc\"");
        row("insert(\"\", \"XY\", 5)", "\"XY\"");
        row("iff(1, \"yes\", \"no\")", "\"yes\"");
        // 2 does not pick the first branch, while 0.9999999 does.
        row("iff(2, \"yes\", \"no\")", "\"no\"");
        row("iff(0.9999999, \"yes\", \"no\")", "\"yes\"");
        row("maxval(3, 7, 5)", "7");
        row("minval(3, 7, 5)", "3");
        row("sumval(3, 7, 5)", "15");
        row("avgval(1, 2)", "1.5");
        row("maxval(4)", "4");
        row("numbase(255, 16)", "\"FF\"");
        // Base 1 gives the binary digits of 5.
        row("numbase(5, 1)", "\"101\"");
        row("numbase(0, 2)", "\"0\"");
        row("numbase(-10, 10)", "\"-10\"");
        row("basenum(\"ff\", 16)", "255");
        row("basenum(\"0\", 16)", "");
        // basenum yields nothing for "0" or for an invalid digit such as "G". Base 99 reads "12"
        // as 1*16 + 2 = 18.
        row("basenum(\"12\", 99)", "18");
        row("basenum(\"1G\", 16)", "");
        // 2024/02/12 is a Monday and counts as 1; Sunday the 18th counts as 7.
        row("weekday(\"2024/02/12\")", "1");
        row("weekday(\"2024/02/18\")", "7");
        row("weekday(2024/02/12)", "1");
        row("month(\"2024/02/12\")", "2");
        row("day(\"2024/02/12\")", "12");
        row("minute(\"2024/02/12 10:45:30\")", "45");
        row("sec(\"10:45:30\")", "30");
        // February 2024 is a leap month, so its last day is 29.
        row("lastday(strtostamp(\"2024/02/10\"))", "29");
        // The stamp counts 1899/12/31 as day 1, and 18:00 adds 0.75 of a day, giving 1.75.
        row("strtostamp(\"1899/12/31 18:00\")", "1.75");
        row("stamptodatestr(1.75)", "\"1899/12/31\"");
        row("stamptotimestr(1.75)", "\"18:00:00.000\"");
        row("stamptostr(1.75)", "\"1899/12/31 18:00:00.000\"");
        row("wraptext(\"aaa bbb ccc\", 5, \" \", \"|\")", "\"aaa |bbb |ccc\"");
        // A quoted part is kept whole even when it is longer than the width.
        row("wraptext(\"aaa 'b c d e' f\", 3, \" \", \"|\")", "\"aaa |'b c d e' |f\"");
        row("wraptext(\"short\", 10, \" \", \"|\")", "\"short\"");
        row("format(\"%.2f\", \"3.14159\")", "\"3.14\"");
        row("format(\"%8.1f|\", \"2.25\")", "\"     2.3|\"");
        row("format(\"%-6.1f|\", \"2\")", "\"2.0   |\"");
        row("format(\"%n\", \"1234567.891\")", "\"1,234,567.89\"");
        row("format(\"%e\", \"1000\")", "\"1.00000000000000E+003\"");
        row("format(\"%g\", \"0.5\")", "\"0.5\"");
        // "%0:f" refers to the first argument each time, and "f" without a precision gives two
        // decimals.
        row("format(\"%0:f %0:f\", \"1\")", "\"1.00 1.00\"");
        row("format(\"100%%\", \"1\")", "\"100%\"");
    }
    void functions() {
        QFETCH(QString, formula);
        QFETCH(QString, result);
        const Run run = Calc(formula);
        QVERIFY2(run.ok, qPrintable(run.error));
        QCOMPARE(run.result, result);
    }

    void numberConversions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("integer");
        QTest::newRow("plain") << "12" << true << 12.0 << 12;
        QTest::newRow("blanks and comma") << " 1,5 " << true << 1.5 << 1;
        QTest::newRow("no digits before the point") << ".5" << true << 0.5 << 0;
        QTest::newRow("no digits after the point") << "5." << true << 5.0 << 5;
        QTest::newRow("exponent") << "-2.5E+2" << true << -250.0 << -250;
        QTest::newRow("just below a whole") << "2.9999999" << true << 2.9999999 << 3;
        QTest::newRow("half below zero") << "-2.5" << true << -2.5 << -2;
        QTest::newRow("plus sign") << "+3" << true << 3.0 << 3;
        QTest::newRow("tiny") << "1e-400" << true << 0.0 << 0;
        // 4294967297 is 2^32 + 1, and ToInt keeps its low 32 bits, which gives 1.
        QTest::newRow("beyond 32 bits keeps the low bits") << "4294967297" << true << 4294967297.0 << 1;
        QTest::newRow("empty") << "" << false << 0.0 << 0;
        QTest::newRow("point only") << "." << false << 0.0 << 0;
        QTest::newRow("letters") << "12a" << false << 0.0 << 0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0 << 0;
        QTest::newRow("exponent without digits") << "1e" << false << 0.0 << 0;
        QTest::newRow("infinity") << "inf" << false << 0.0 << 0;
        QTest::newRow("overflow") << "1e999" << false << 0.0 << 0;
        QTest::newRow("hexadecimal") << "0x10" << false << 0.0 << 0;
    }
    void numberConversions() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, number);
        QFETCH(int, integer);
        TCalcul calc;
        QCOMPARE(calc.ToNumber(text), number);
        // Failed and ErrorText report whether ToNumber rejected the text, and the message ends
        // with the text itself.
        QCOMPARE(calc.Failed, !ok);
        if (!ok)
            QCOMPARE(calc.ErrorText, QStringLiteral("Error, convert to numeric value:") + text);
        // A separate calculator keeps ToInt apart from the error state that ToNumber may have left
        // on the first one.
        TCalcul fresh;
        QCOMPARE(fresh.ToInt(text), integer);
    }

    void formatNumber_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("sum") << 0.1 + 0.2 << "0.3";
        QTest::newRow("third") << 1.0 / 3 << "0.333333333333";
        QTest::newRow("large") << 1e20 << "100000000000000000000";
        QTest::newRow("negative") << -2.5 << "-2.5";
        // -1e-13 rounds to zero at twelve decimals and is written without a sign.
        QTest::newRow("below the twelfth decimal") << -1e-13 << "0";
        QTest::newRow("ten") << 10.0 << "10";
    }
    void formatNumber() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(TCalcul::FormatNumber(value), text);
    }

    // Rewriting: every argument of a call with several arguments gets its own parentheses (seen in the
    // message of a bad number, which quotes the rewritten formula); commas in strings are left alone.
    void wrapArguments() {
        QCOMPARE(Calc(QStringLiteral("copy(\"x,y\", 1+1, 2)")).result, QStringLiteral("\",y\""));
        // The message quotes the rewritten formula, so each argument's own parentheses show,
        // leading blanks included.
        QCOMPARE(Calc(QStringLiteral("copy(\"abcdef\", 2.,1)")).error,
                 QStringLiteral("Wrong number in copy((\"abcdef\"),( 2.),(1))"));
        QCOMPARE(Calc(QStringLiteral("copy(a, copy(b, c), 1.)")).error,
                 QStringLiteral("Wrong number in copy((a),( copy((b),( c))),( 1.))"));
    }

    // Variables live from run to run of one calculator; date, now and time are written again each run.
    void variablesSurviveRuns() {
        QDateTime now = kNow;
        TCalcul calc([&now] { return now; });
        QString result;
        calc.Formula = QStringLiteral("x:=41");
        QVERIFY(calc.Calculate(result));
        calc.Formula = QStringLiteral("x+1");
        QVERIFY(calc.Calculate(result));
        QCOMPARE(result, QStringLiteral("42"));
        // One day later, the next run must see the new date.
        now = now.addDays(1);
        calc.Formula = QStringLiteral("date");
        QVERIFY(calc.Calculate(result));
        QCOMPARE(result, QStringLiteral("\"2024/02/10\""));
        // date is rewritten rather than appended, so exactly one "date=" line stays in Variables.
        QCOMPARE(calc.Variables.filter(QStringLiteral("date="), Qt::CaseInsensitive).size(), 1);
    }

    void setVariables() {
        TCalcul calc([] { return kNow; });
        // Lines may end in CRLF or LF and values may have a leading blank. Names are matched
        // regardless of case, so "B" is read back as "b".
        calc.SetVariables(QStringLiteral("a=2\r\nB=\"text\"\nc= 3\n"));
        QCOMPARE(calc.Variables.size(), 3);
        QString result;
        calc.Formula = QStringLiteral("a*c");
        QVERIFY(calc.Calculate(result));
        QCOMPARE(result, QStringLiteral("6"));
        calc.Formula = QStringLiteral("b");
        QVERIFY(calc.Calculate(result));
        QCOMPARE(result, QStringLiteral("\"text\""));
        QCOMPARE(calc.ResultKind, quint8(2));
        // The leading minus of a term covers the power: -(a^2).
        calc.Formula = QStringLiteral("-a^2");
        QVERIFY(calc.Calculate(result));
        QCOMPARE(result, QStringLiteral("-4"));
        // A nested run gets a copy: its assignments stay inside it.
        calc.Formula = QStringLiteral("eval(\"a:=7; a\") + a");
        QVERIFY(calc.Calculate(result));
        QCOMPARE(result, QStringLiteral("9"));
    }

    void isQuoted() {
        QVERIFY(TCalcul::IsQuoted(QStringLiteral(" \"a\" ")));
        // Surrounding blanks are ignored, and a lone quote counts because it both starts and ends
        // the text.
        QVERIFY(TCalcul::IsQuoted(QStringLiteral("\"")));
        QVERIFY(!TCalcul::IsQuoted(QStringLiteral("")));
        QVERIFY(!TCalcul::IsQuoted(QStringLiteral("\"a")));
    }

    void firstErrorIsKept() {
        TCalcul calc;
        calc.SetError(QStringLiteral("first"));
        // Once an error is set, later ones are ignored until a new run starts.
        calc.SetError(QStringLiteral("second"));
        QCOMPARE(calc.ErrorText, QStringLiteral("first"));
        TCalcul empty;
        empty.SetError(QString());
        QCOMPARE(empty.ErrorText, QStringLiteral("invalid formule"));
        // A new run starts clean.
        calc.Formula = QStringLiteral("1");
        QString result;
        QVERIFY(calc.Calculate(result));
        QVERIFY(!calc.Failed);
        QVERIFY(calc.ErrorText.isEmpty());
    }

    // Formulas that call themselves, nest deeply or grow their texts without end stop with an error
    // instead of exhausting the stack, the memory or the time.
    void boundedRuns_data() {
        QTest::addColumn<QString>("formula");
        // Each evaluation of x evaluates x again, so the run has to stop at a depth bound.
        QTest::newRow("self-evaluating variable") << "x:=\"eval(x)\"; eval(x)";
        QTest::newRow("doubling self-evaluation") << "x:=\"eval(x)+eval(x)\"; eval(x)";
        QTest::newRow("deep parentheses")
            << QString(100000, QLatin1Char('(')) + QLatin1Char('1') + QString(100000, QLatin1Char(')'));
        QString chain = QStringLiteral("1");
        for (int i = 0; i < 20000; ++i)
            chain += QStringLiteral("+1");
        QTest::newRow("long chain") << chain;
        // Each replace puts the whole x in place of every "a": 1000 characters become 1000 * 1000
        // = 1,000,000 after the first step. Six steps would grow far beyond any memory bound.
        QString growing = QStringLiteral("x:=\"") + QString(1000, QLatin1Char('a')) + QStringLiteral("\"");
        for (int i = 0; i < 6; ++i)
            growing += QStringLiteral("; x:=replace(x, \"a\", x)");
        QTest::newRow("growing text") << growing + QStringLiteral("; length(x)");
        QTest::newRow("wide format") << "format(\"%99999999.2f\", \"1\")";
    }
    void boundedRuns() {
        QFETCH(QString, formula);
        const Run run = Calc(formula);
        // A nested run that fails gives an empty value to the outer one, which may go on; the
        // outermost run fails when its own work is beyond bounds.
        if (run.ok)
            QVERIFY(run.result.size() < 100);
        else
            QVERIFY(!run.error.isEmpty());
    }

    // No input crashes the parser: a table of malformed formulas, each either a result or an error.
    void malformedFormulas() {
        const char* const formulas[] = {
            "(",
            ")",
            "((",
            "))",
            "()",
            "(,)",
            ",",
            ",,,",
            "1,",
            ",1",
            "f(,)",
            "copy(,,,)",
            "copy(1,,2)",
            "[",
            "]",
            "[]",
            "[,]",
            "1 in [",
            "1 in []",
            "1 in [ ]",
            "\"",
            "\"\"\"",
            "'",
            "''",
            "'a'(",
            "x:=",
            "x:=;",
            ":=",
            "x:=(",
            "x:=\"",
            ";",
            ";;;",
            "^",
            "^^",
            "2^",
            "2^(",
            "2^(3",
            "1e",
            "1.",
            "-",
            "--1",
            "+",
            "+-+1",
            "|",
            "||||",
            "a|",
            "=",
            "<>",
            "<=>",
            "and",
            "in",
            "like",
            "wildcard",
            "mod mod",
            "div(",
            "copy(",
            "copy((",
            "eval(",
            "eval(\"\")",
            "eval(\"(\")",
            "eval(\"[\")",
            "iff(1,2",
            "maxval()",
            "sumval(,)",
            "format(\"%\", 1)",
            "format(\"%*f\", 1)",
            "format(\"%1:f\", 1)",
            "format(\"%.f\", 1)",
            "wraptext(\"a b\", -5, \"\", \"\")",
            "wraptext(\"a\", 0, \" \", \" \")",
            "numbase(-2147483648, 2)",
            "basenum(\"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\", 16)",
            "-2147483648 mod -1",
            "-2147483648 div -1",
            "char(-1)",
            "lastday(-2147483648)",
            "stamptostr(-1e300)",
            "hour(\"99999999999:0\")",
            "year(\"-1:0\")",
            "\x01\x02",
            "\xc3\xa9",
            "{",
            "}",
            "{{}}",
            "@",
            "a.b.c",
            "_",
            "a(",
            "h(",
            "1 2 3",
            "\"a\" \"b\"",
            "x x",
            "@@x",
            "x:=1; @@x",
            "freevar(\"date\"); date",
            "copy(\"a\", 1, 1, 1, 1, 1, 1)",
            "(1 in [1]) in [1]",
        };
        // For each malformed formula, success must have written the result with no error text, and
        // failure must leave the marker with an error text set.
        for (const char* f : formulas) {
            const Run run = Calc(QString::fromUtf8(f));
            if (run.ok)
                QVERIFY2(run.result != QStringLiteral("<untouched>") && run.error.isEmpty(), f);
            else
                QVERIFY2(!run.error.isEmpty() && run.result == QStringLiteral("<untouched>"), f);
        }
    }
};

QTEST_MAIN(TestCalc)
#include "tst_calc.moc"
