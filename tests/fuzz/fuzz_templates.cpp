// Bill, ticket and mail templates: brace tags, tags filled with awkward values, tag lines deleted,
// word wrap, then the template script step over the result. The first byte picks the output mode and
// the wrap width; the rest is the template.
#include "FuzzSupport.h"

#include "core/script/TemplateScript.h"
#include "core/templates/TemplateTags.h"

#include <QDate>

namespace {

// Values that look like script, quotes and percent signs: they must come out as typed.
const POSUtils::TagValues& Values() {
    static const POSUtils::TagValues values{
        {QStringLiteral("<propertyname>"), QStringLiteral("Ann's <% puts(\"x\") %> 50%")},
        {QStringLiteral("<workstation>"), QStringLiteral("{% %} \\\" %>")},
        {QStringLiteral("<empty>"), QString()},
    };
    return values;
}

QVariant ClientField(const QString& field) {
    if (field == QLatin1String("birthdate"))
        return QDate(1990, 2, 28);
    if (field == QLatin1String("accountbalance"))
        return QStringLiteral("12.5000");
    if (field == QLatin1String("accountlimit"))
        return QVariant();
    return field + QStringLiteral(" 100% <%= %> \"q\" \\ line\r\nnext");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::EnsureApp();
    if (size == 0)
        return 0;
    const int mode = data[0] % 3;
    const int width = data[0] / 3 % 64;
    QString text = Fuzz::Text(data + 1, size - 1);
    POSUtils::ConvertBraceTags(text);
    POSUtils::ReplaceTags(text, Values());
    POSUtils::ReplaceClientTags(ClientField, text, mode);
    POSUtils::DeleteTagLine(text, QStringLiteral("<deleteline>"));
    POSUtils::WrapBillText(text, width);
    POSUtils::CenterText(text, width);
    QString error;
    const bool ok = POSUtils::RunTemplateScript(text, &error);
    Fuzz::Check(ok == error.isEmpty());
    return 0;
}
