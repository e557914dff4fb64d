#pragma once
// The placeholder filler of every HTML document. A placeholder is "{$" + name + "}"; SetVar puts a
// value in place of every placeholder of that name in the working text, names compared without
// regard to the case of ASCII letters ({$amount} is filled by the name "Amount"; other characters,
// the braces and "$" included, must match exactly). Text put in by SetVar is never searched again,
// so a value that itself holds a placeholder stays as it is. A name that does not occur changes
// nothing. Values go in as given: callers escape database and user values (HtmlEscape) first.
//
// A row engine is used as Reset, SetVar for each column, GetResult, for every row.

#include <QString>

class TTemplateEngine {
public:
    // Empty template and working text.
    TTemplateEngine() = default;
    // The template set and the working text reset to it.
    explicit TTemplateEngine(const QString& templateText);

    // template := text, then Reset.
    void SetTemplate(const QString& templateText);
    // Template and working text empty.
    void Clear();
    // Working text := template (the template's buffer is shared until the first SetVar).
    void Reset();
    void SetVar(const QString& name, const QString& value);
    // The working text: the template with the placeholders replaced so far.
    const QString& GetResult() const { return m_text; }
    const QString& Template() const { return m_template; }

private:
    QString m_text;
    QString m_template;
};
