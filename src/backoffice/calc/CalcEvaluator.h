#pragma once
// The calculator's tree walker (inside the calculator library only): each node yields its value as a
// text. Operators, variables, sets and patterns are in Calc.cpp, the built-in functions in
// CalcFunctions.cpp.

#include "backoffice/calc/Calc.h"

#include <QHash>

#include <functional>
#include <vector>

class TCalcEvaluator {
public:
    explicit TCalcEvaluator(TCalcul& calc) : c(calc) {}
    QString Evaluate(TCalcNode* node);

private:
    QString EvaluateNode(TCalcNode* node);
    QString EvaluateName(TCalcNode* node);
    QString EvaluateIn(TCalcNode* node);
    QString EvaluatePattern(TCalcNode* node);
    QString EvaluateCompare(TCalcNode* node);
    QString EvaluateFunction(TCalcNode* node);
    struct UnaryCall {
        TCalcEvaluator& self;
        const QString& arg;
        int code;
        TCalcNode* node;
    };
    using UnaryFunction = std::function<QString(const UnaryCall&)>;
    static const QHash<int, UnaryFunction>& UnaryFunctions();
    QString EvaluateEval(const QString& arg, TCalcNode* node);
    QString EvaluateFunctionWithParams(TCalcNode* node);
    QString CallFunctionWithParams(int code, const std::vector<QString>& args);
    // Runs a formula in a new calculator that gets a copy of the variables; the value comes back without
    // its quotes, kind and success beside it. Nothing of the nested run reaches this one's variables.
    QString RunNested(const QString& formula, quint8& kind, bool& ok);
    int FindVariable(const QString& name) const;
    void StoreVariable(const QString& name, const QString& value);

    TCalcul& c;
};

namespace CalcFunctions {

// The function code of a lower-case name ending in "(", or 0.
int CodeOf(const QString& lowerName);
// 1 number, 2 text, 0 when the evaluation decides (variables, "eval(") or the node keeps its kind.
quint8 KindOf(int code);
bool IsFunction(int code);
// The least number of arguments of a function taking several (codes 60 to 74).
int MinimumArguments(int code);

// Whole-text match of a pattern with "*", "?" and "[...]" groups (ranges, "!" negation), letters A to Z
// without regard to case. Raises ECalcError for an unclosed group.
bool MatchesMask(const QString& text, const QString& mask);
// Wraps a text at the break characters (quoted runs are never cut), inserting the break text.
QString WrapText(const QString& line, const QString& breakText, const QString& breakChars, int maxCol);
// One real value formatted by a format text (%f, %e, %g, %n, %m with width and precision); raises
// ECalcError for an invalid format.
QString FormatValue(const QString& format, double value);

} // namespace CalcFunctions

namespace calc_limits {
// Bounds that keep any input from exhausting the stack, the memory or the time of the till.
constexpr int kMaxParseNesting = 200;
constexpr int kMaxEvalDepth = 1000;
constexpr int kMaxNestedRuns = 32;
constexpr qint64 kRunBudget = 400000;
constexpr qsizetype kMaxText = 1 << 20;
} // namespace calc_limits
