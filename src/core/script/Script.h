#pragma once
// The template script language: small programs that bills, tickets and mails carry between "<%" and
// "%>", run while the text is rendered. The language is described in the README (developer section).
//
// Run never throws and never crashes on any input: a syntax or run-time error gives a failed result
// whose error names the line and column, and a script that would run without end, nest calls without
// end or grow a text without bound is stopped by the limits below. Safe to call from any thread (each
// call has its own state).

#include <QString>

namespace Script {

struct Limits {
    qint64 maxSteps = 2'000'000;            // statements and calls executed
    int maxDepth = 200;                     // nesting of calls, and of brackets while parsing
    qsizetype maxTextLength = 8 * 1024 * 1024;  // any one text, and the whole output
};

struct Result {
    bool ok = false;
    QString output;     // the texts of the puts calls in order (what was written before an error, too)
    QString error;      // empty exactly when ok

};

Result Run(const QString& script, const Limits& limits = {});

} // namespace Script
