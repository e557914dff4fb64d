#pragma once
// The expression calculator: evaluates a formula written as plain text and returns its value as text.
// The formula is rewritten so that every argument of a call with several arguments stands in its own
// parentheses, read into tokens, parsed by recursive descent into a tree and evaluated from the leaves
// up. Every value is a text; numbers are read and written again at each operator. Errors are recorded
// (the first of a run wins), never shown, and never raised to the caller.
//
// Only Qt Core: the caller hands in its clock for the built-in variables date, now and time.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Token codes; the same numbers are the codes of the tree's nodes. 11 to 75 (but 31) and 196 to 198
// are the built-in functions (CalcFunctions.cpp).
enum CalcTokenCode : int {
    ctEnd = 0,
    ctOpen = 1,
    ctClose = 2,
    ctPlus = 3,
    ctMinus = 4,
    ctTimes = 5,
    ctDivide = 6,
    ctNumber = 7,
    ctString = 8,
    ctName = 9,
    ctNegate = 10,
    ctPower = 31,
    ctDiv = 200,
    ctMod = 201,
    ctConcat = 202,
    ctIn = 203,
    ctAnd = 210,
    ctOr = 211,
    ctEqual = 220,
    ctLess = 221,
    ctLessEqual = 222,
    ctGreater = 223,
    ctGreaterEqual = 224,
    ctNotEqual = 225,
    ctLike = 230,
    ctWildcard = 231,
    ctComma = 250,
    ctSemicolon = 251,
};

struct TCalcNode {
    int Index = 0;
    int Code = ctEnd;
    QString Text;
    TCalcNode* Left = nullptr;
    TCalcNode* Right = nullptr;
    quint8 Kind = 0; // 0 unknown, 1 number, 2 text
};

class TCalcul {
public:
    using NowFunction = std::function<QDateTime()>;

    // `now` gives the moment of the built-in variables; empty means the system clock.
    explicit TCalcul(NowFunction now = {});
    ~TCalcul();
    TCalcul(const TCalcul&) = delete;
    TCalcul& operator=(const TCalcul&) = delete;

    // Evaluates Formula. True on success: result receives the value (a text value in double quotes)
    // and ResultKind its kind. False on failure: result is left untouched and ErrorText holds the
    // first message of the run.
    bool Calculate(QString& result);

    // Replaces the variables by the lines of the text (CR LF or LF).
    void SetVariables(const QString& text);
    // True when the trimmed text is not empty and starts and ends with a double quote.
    static bool IsQuoted(const QString& text);
    // Records the first error of a run ("invalid formule" for an empty message).
    void SetError(const QString& message);

    // Value texts and numbers: every operator and function reads and writes through these.
    double ToNumber(const QString& text);
    int ToInt(const QString& text);
    static QString FormatNumber(double value);

    QString Formula = QStringLiteral("0");
    QStringList Variables; // "name=value"; a text value keeps its double quotes
    quint8 ResultKind = 1; // 1 number, 2 text
    bool Failed = false;
    QString ErrorText;

    int ItemCount() const { return m_itemCount; }

private:
    friend class TCalcEvaluator;

    static QString WrapArguments(const QString& formula);
    void Prepare();
    void FreeTree();
    TCalcNode* NewNode(int code, const QString& text = {});

    void ReadToken();
    void SkipBlanks();
    void ReadString();
    int ReadOperator();
    int ReadSet();
    int ReadName();
    int ClassifyName();
    void ReadNumber();
    TCalcNode* ParseExpression();
    TCalcNode* ParseTerm();
    TCalcNode* ParseFactor();
    void SetBuiltInVariable(const QString& name, const QString& value);

    NowFunction m_now;
    int m_depth = 0; // open parentheses while parsing
    int m_nesting = 0; // recursion of the parser, bounded so no input exhausts the stack
    int m_prevToken = ctEnd;
    int m_lastToken = ctEnd;
    QString m_tokenText;
    QString m_text; // the formula as rewritten for reading
    qsizetype m_position = 0; // 0-based index of the next character to read
    TCalcNode* m_root = nullptr;
    std::vector<std::unique_ptr<TCalcNode>> m_items; // slot 0 unused; node n in slot n
    int m_itemCount = 0;
};

namespace uCalcul {

// Digits of a number in a base of 2 to 16 ("numbase("), and the number of such digits ("basenum(": -1
// for a character that is no digit).
QString IntToBase(qint64 number, int base);
double BaseToInt(const QString& digits, int base);

} // namespace uCalcul
