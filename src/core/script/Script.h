#pragma once
// The template script language: small programs that bills, tickets and mails carry between "<%" and
// "%>", run while the text is rendered. The language is described in docs/template-scripts.md.
//
// Run never throws and never crashes on any input: a syntax or run-time error gives a failed result
// whose error names the line and column, and a script that would run without end, nest calls without
// end, grow a text without bound or hold too many large texts at once is stopped by the limits below. Safe to call from any thread (each
// call has its own state).

#include <QString>

namespace Script {

struct Limits {
    qint64 maxSteps = 2'000'000; // statements and calls executed
    int maxDepth = 200; // nesting of calls, and of brackets while parsing
    qsizetype maxTextLength = 8 * 1024 * 1024; // any one text, and the whole output
    // All texts the script holds at once (variables of every call, arguments being passed, the
    // output), in bytes of their UTF-16 form; beyond it the script stops "out of memory".
    qint64 maxHeldBytes = 64 * 1024 * 1024;
};

struct Result {
    bool ok = false;
    QString output; // the texts of the puts calls in order (what was written before an error, too)
    QString error; // empty exactly when ok
};

Result Run(const QString& script, const Limits& limits = {});

} // namespace Script
