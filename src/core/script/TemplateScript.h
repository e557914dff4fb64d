#pragma once
// The template script step of bills, tickets and mails: the text between "<%" and "%>" (or "{%" and
// "%}" when the text has no "<%" ... "%>" pair) is script code, everything else is literal text that
// the script puts out unchanged. The bill renderer calls RunTemplateScript after its tag step.

#include <QString>

namespace POSUtils {

// Every backslash doubled, then a backslash put before every double quote: a literal text that the
// script language reads back exactly.
QString EscapeScriptText(const QString& text);

// The script that the step runs for text: puts("<literal>") for each literal part around the code
// parts, which are taken unchanged. Empty delimiters give an empty script (see HasTemplateScript).
QString BuildTemplateScript(const QString& text);

// True when text holds a delimiter pair, so that the step has something to do.
bool HasTemplateScript(const QString& text);

// Runs the step on text: without delimiters nothing happens (true). Otherwise the text is replaced by
// the script's output and true is returned; on a script error the text stays as it was, false is
// returned, the fault goes to the status bar and error (when given) names it with its position in the
// built script. Either way the "%" of values inserted by the tag routines are put back (see
// core/templates/TemplateTags.h): an inserted value never runs as script.
bool RunTemplateScript(QString& text, QString* error = nullptr);

} // namespace POSUtils
