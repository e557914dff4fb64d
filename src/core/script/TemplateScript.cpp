#include "core/script/TemplateScript.h"

#include "core/script/Script.h"
#include "core/services/StatusBar.h"
#include "core/templates/TemplateTags.h"

namespace {
namespace templatescript_detail {

struct Delimiters {
    QString open, close;
};

// "<%" ... "%>" when the text holds both, else "{%" ... "%}" when it holds both, else none.
bool Choose(const QString& text, Delimiters& d) {
    if (text.contains(QLatin1String("<%")) && text.contains(QLatin1String("%>"))) {
        d = {QStringLiteral("<%"), QStringLiteral("%>")};
        return true;
    }
    if (text.contains(QLatin1String("{%")) && text.contains(QLatin1String("%}"))) {
        d = {QStringLiteral("{%"), QStringLiteral("%}")};
        return true;
    }
    return false;
}

} // namespace templatescript_detail
} // namespace

namespace POSUtils {

QString EscapeScriptText(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'"')
            out += QLatin1String("\\\"");
        else
            out += c;
    }
    return out;
}

bool HasTemplateScript(const QString& text) {
    templatescript_detail::Delimiters d;
    return templatescript_detail::Choose(text, d);
}

QString BuildTemplateScript(const QString& text) {
    templatescript_detail::Delimiters d;
    if (!templatescript_detail::Choose(text, d))
        return QString();
    QString script;
    script.reserve(text.size() + text.size() / 8);
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype open = text.indexOf(d.open, pos);
        if (open < 0)
            open = text.size();
        // Every literal part, even an empty one, becomes one puts call, as the step has always built it.
        script += QLatin1String("puts(\"");
        script += EscapeScriptText(text.mid(pos, open - pos));
        script += QLatin1String("\")\n");
        pos = open + d.open.size();
        if (pos >= text.size())
            break;
        qsizetype close = text.indexOf(d.close, pos);
        if (close < 0)
            close = text.size();
        script += QStringView(text).mid(pos, close - pos);
        script += u'\n';
        pos = close + d.close.size();
    }
    return script;
}

bool RunTemplateScript(QString& text, QString* error) {
    // Values the tags inserted carry their "%" as a marker, so their delimiters are never code; the
    // marker turns back into "%" whatever the step does.
    if (!HasTemplateScript(text)) {
        RestoreInsertedText(text);
        return true;
    }
    Script::Result r = Script::Run(BuildTemplateScript(text));
    if (!r.ok) {
        // The bill keeps its text rather than coming out empty; the fault goes to the status bar.
        RestoreInsertedText(text);
        SetStatusText(r.error);
        if (error)
            *error = r.error;
        return false;
    }
    text = std::move(r.output);
    RestoreInsertedText(text);
    return true;
}

} // namespace POSUtils
