/*
 * Builds a 60-line bill once and times two ways of filling its tags. The plain way copies the bill
 * and runs a case-insensitive QString::replace for each tag/value pair worked out before the loop.
 * The product way calls ReplacePropertyTags, then ReplaceClientTags through a field reader, then
 * AppendEJournalTo into a temporary folder. Both benchmarks call setUpConfig first, so the
 * property values come from the same in-memory ini that whichever runs first installs. main hands
 * the pair to RunWithRatios with 2.0 as its ratio figure.
 */
#include "support/RatioMain.h"
// A 60-line bill through the business and client tag step and the journal append, against a plain
// QString::replace (case-insensitive) of the same tags by the same values in the same run. The aim is
// at most twice the plain replace.

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/journal/EJournal.h"
#include "core/templates/TemplateTags.h"

#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Only the first 20 of these lines carry tags; the other 40 are one fixed item line, so most of
// the bill is text with nothing to replace.
constexpr int kLines = 60;

// Built once as a function-local static and handed out by reference, so makeBill and the
// plain-replace set-up walk the same 28 tags in the same order.
const QStringList& propertyTags() {
    static const QStringList t{"<propertyname>",
                               "<propertyaddress>",
                               "<propertystate>",
                               "<propertyzip>",
                               "<propertycity>",
                               "<propertycountry>",
                               "<propertyphone>",
                               "<propertyfax>",
                               "<date>",
                               "<time>",
                               "<branchcode>",
                               "<propertyvatid>",
                               "<propertytaxid>",
                               "<propertywebsite>",
                               "<propertyemail>",
                               "<workstationcode>",
                               "<workstationname>",
                               "<datapath>",
                               "<server>",
                               "<workerfirstname>",
                               "<workerlastname>",
                               "<taxname>",
                               "<taxname2>",
                               "<taxname3>",
                               "<taxname4>",
                               "<taxname5>",
                               "<taxname6>",
                               "<tipsname>"};
    return t;
}

// Every tag here is "<client" plus a field name plus ">", which the plain-replace set-up relies on
// to cut the field name out of the tag.
const QStringList& clientTags() {
    static const QStringList t{"<clientfirstname>",
                               "<clientlastname>",
                               "<clientphone>",
                               "<clientfax>",
                               "<clientmobile>",
                               "<clientemail>",
                               "<clientstreet1>",
                               "<clientstreet2>",
                               "<clientcity>",
                               "<clientzip>",
                               "<clientjobtitle>",
                               "<clientcompany>",
                               "<clientnote>",
                               "<clientcode>",
                               "<clientbarcode>",
                               "<clientvatid>",
                               "<clienttaxid>",
                               "<clientwebsite>",
                               "<clientterm>",
                               "<clientbirthdate>",
                               "<clientaccountbalance>",
                               "<clientaccountlimit>",
                               "<clientauthorizedamount>",
                               "<clientcfield1>",
                               "<clientcfield2>",
                               "<clientcfield3>",
                               "<clientcfield4>",
                               "<clientcfield5>"};
    return t;
}

// The 28 property tags and then the 28 client tags make one list of 56, indexed by simple
// arithmetic on the line number.
QString makeBill() {
    QStringList all = propertyTags() + clientTags();
    QString text;
    for (int line = 0; line < kLines; ++line) {
        if (line < 20)
            text += all.at(line * 3 % all.size()) + QStringLiteral(" ") + all.at((line * 5 + 1) % all.size());
        else
            text += QStringLiteral("2 x Coffee large                    5.00");
        text += QStringLiteral("\r\n");
    }
    return text;
}

// Keyed by field name and read by the reader in the tag step. In the plain replace, any client tag
// whose field name is not a key here gets an empty string, while "<clientphone>" gets "555".
QHash<QString, QVariant> clientRow() {
    return {
        {QStringLiteral("fname"), QStringLiteral("Ann")}, {QStringLiteral("lname"), QStringLiteral("Smith")},
        {QStringLiteral("phone"), QStringLiteral("555")}, {QStringLiteral("street1"), QStringLiteral("12 Long Road")},
        {QStringLiteral("notes"), QStringLiteral("VIP")}, {QStringLiteral("accountbalance"), 10.0},
        {QStringLiteral("accountlimit"), 100.0},          {QStringLiteral("code"), QStringLiteral("C1")}};
}

// Returns at once when a config ini is already set, so the second benchmark reuses what the first
// one installed.
void setUpConfig() {
    if (POSUtils::ConfigIni())
        return;
    POSUtils::SetConfigIni(std::make_unique<TVelmorMemIniFile>());
    POSUtils::ConfigIni()->WriteString(QStringLiteral("PropSettings"), QStringLiteral("Name"),
                                       QStringLiteral("Blue Cafe"));
    POSUtils::ConfigIni()->WriteString(QStringLiteral("PropSettings"), QStringLiteral("Adr"),
                                       QStringLiteral("1 Main St"));
}

void BM_Bill_PlainReplace(benchmark::State& state) {
    setUpConfig();
    const QString tpl = makeBill();
    // The same values the tag step inserts.
    QList<std::pair<QString, QString>> values = POSUtils::PropertyTagValues();
    const auto row = clientRow();
    for (const QString& tag : clientTags())
        values.append({tag, row.value(tag.mid(7, tag.size() - 8)).toString()});
    for (auto _ : state) {
        // Each pass starts from an untouched copy of the template, because the replacements below
        // change the text in place.
        QString text = tpl;
        for (const auto& [tag, value] : values)
            text.replace(tag, value, Qt::CaseInsensitive);
        // Passing the data pointer keeps the compiler from dropping the result string as unused.
        benchmark::DoNotOptimize(text.constData());
    }
}

// The temporary folder receives the journal appends, and it is removed when the benchmark returns.
void BM_Bill_TagsAndJournal(benchmark::State& state) {
    setUpConfig();
    QTemporaryDir dir;
    const QString tpl = makeBill();
    const auto row = clientRow();
    // The reader captures row by reference, so row must outlive every call in the loop below, and
    // it does.
    const POSUtils::FieldReader reader = [&row](const QString& name) { return row.value(name); };
    // The day is fixed before the loop, so every pass hands the journal the same date.
    const QDate day = QDate::currentDate();
    for (auto _ : state) {
        QString text = tpl;
        POSUtils::ReplacePropertyTags(text);
        POSUtils::ReplaceClientTags(reader, text, 2);
        POSUtils::AppendEJournalTo(dir.path(), day, text, false, false);
        benchmark::DoNotOptimize(text.constData());
    }
}

} // namespace

// Both benchmarks are registered at namespace scope after the anonymous namespace, so they see its
// functions.
BENCHMARK(BM_Bill_PlainReplace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bill_TagsAndJournal)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // The bill path is named first and the plain replace second, which matches the aim of at most
    // twice the plain replace.
    return Bench::RunWithRatios(argc, argv, {{"BM_Bill_TagsAndJournal", "BM_Bill_PlainReplace", 2.0}});
}
