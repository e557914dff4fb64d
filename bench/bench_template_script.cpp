/*
 * Builds one 200-line bill template with three tags on each line, with or without 20 script
 * stretches, and times it through the same tag step. The script benchmark then also runs
 * RunTemplateScript on the result. Before timing, that benchmark renders the bill once and skips
 * itself with the error when the script step fails or leaves any "<%" behind. main pairs the two
 * benchmarks for RunWithRatios with a ratio figure of 0.
 */
#include "support/RatioMain.h"
// A bill template of 200 lines holding 20 script stretches, rendered as a bill is: the tag step (one
// replace-all per tag kind) and then the template script step; against the same template without
// its script stretches through the tag step only. The aim is under 5 ms per bill.

#include "core/script/TemplateScript.h"
#include "core/text/FastStrings.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// kLines / kStretches = 10, so one stretch follows every tenth line.
constexpr int kLines = 200;
constexpr int kStretches = 20;

// A static initialised by a lambda, so the 20 tag names are built on the first call only.
const QStringList& tagNames() {
    static const QStringList names = [] {
        QStringList n{"<propertyname>",   "<orderno>", "<date>",     "<time>", "<waiter>", "<table>",
                      "<total>",          "<tax>",     "<subtotal>", "<paid>", "<change>", "<clientfirstname>",
                      "<clientlastname>", "<vatid>",   "<itemname>", "<qty>",  "<price>",  "<amount>",
                      "<discount>",       "<tip>"};
        return n;
    }();
    return names;
}

// Script stretches as bills carry them: conditions, loops drawing rules, small functions.
QString stretch(int i) {
    // i % 4 cycles through the four stretch shapes, and .arg(i) gives each stretch its own number.
    switch (i % 4) {
    case 0:
        return QStringLiteral("<% var n = %1 if (gr(n, 2)) { puts(\"Free dessert with this bill\") } else { "
                              "puts(\"Thank you\") } %>")
            .arg(i);
    case 1:
        return QStringLiteral(
            "<% var i = 40 var r = \"\" while (gr(i, 0)) { set r = cat(r, \"-\") set i = dec(i) } puts(r) %>");
    case 2:
        return QStringLiteral(
                   "<% fun pad%1(s, w) { var t = trim(s) while (less(len(t), w)) { set t = cat(t, \" \") } return t } "
                   "puts(cat(pad%1(\"Coffee \\\"large\\\"\", 24), \"2.50\")) %>")
            .arg(i);
    default: return QStringLiteral("<% var a = \"C:\\\\bills\\\\%1.txt\" puts(copy(a, 0, sub(len(a), 4))) %>").arg(i);
    }
}

QString makeTemplate(bool withScripts) {
    QString text;
    const QStringList& tags = tagNames();
    for (int line = 0; line < kLines; ++line) {
        text += QStringLiteral("%1 \"line\" %2 \\ %3   %4\r\n")
                    .arg(tags.at(line % tags.size()), tags.at((line * 7 + 3) % tags.size()),
                         QStringLiteral("Lorem ipsum dolor sit amet"), tags.at((line * 3 + 1) % tags.size()));
        if (withScripts && line % (kLines / kStretches) == 5)
            text += stretch(line / (kLines / kStretches)) + QStringLiteral("\r\n");
    }
    return text;
}

// Makes one replace-all per tag name, giving tag i the value "Value i". Both benchmarks use it, so
// the only difference between them is the script step.
void tagStep(QString& text) {
    const QStringList& tags = tagNames();
    for (int i = 0; i < tags.size(); ++i)
        FastStrings1::ReplaceAllInPlace(text, tags.at(i), QStringLiteral("Value %1").arg(i), false);
}

void BM_Bill_TagStepOnly(benchmark::State& state) {
    const QString tpl = makeTemplate(false);
    for (auto _ : state) {
        QString text = tpl;
        tagStep(text);
        benchmark::DoNotOptimize(text.constData());
    }
}

void BM_Bill_TagStepAndScripts(benchmark::State& state) {
    const QString tpl = makeTemplate(true);
    {
        QString check = tpl;
        tagStep(check);
        QString error;
        if (!POSUtils::RunTemplateScript(check, &error) || check.contains(QLatin1String("<%"))) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    for (auto _ : state) {
        QString text = tpl;
        tagStep(text);
        // The result is not checked inside the loop; the check above already proved the same input
        // renders.
        POSUtils::RunTemplateScript(text);
        benchmark::DoNotOptimize(text.constData());
    }
}

} // namespace

BENCHMARK(BM_Bill_TagStepOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bill_TagStepAndScripts)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return Bench::RunWithRatios(argc, argv, {{"BM_Bill_TagStepAndScripts", "BM_Bill_TagStepOnly", 0}});
}
