/*
 * Checks how the engine fills {$name} placeholders. SetVar replaces each whole placeholder whose
 * name matches, with ASCII case ignored, in one pass over the working text. Text it inserts is not
 * searched again in that call, but placeholders left in values by earlier calls are filled later.
 * GetResult gives the working text, Template gives the unchanged template, Reset brings the
 * working text back to the template and Clear empties both.
 */
#include "reports/html/TemplateEngine.h"

#include <QtTest>

class TestTemplateEngine : public QObject {
    Q_OBJECT
private slots:
    // Each case: the template, then SetVar calls as name/value pairs in order, and the result.
    void setVar_data() {
        QTest::addColumn<QString>("tpl");
        QTest::addColumn<QStringList>("vars");
        QTest::addColumn<QString>("expected");
        auto row = [](const char* tag, const QString& tpl, const QStringList& vars, const QString& expected) {
            QTest::newRow(tag) << tpl << vars << expected;
        };
        row("one placeholder", "<td>{$name}</td>", {"name", "Tea"}, "<td>Tea</td>");
        row("every occurrence", "{$a}-{$a}-{$a}", {"a", "x"}, "x-x-x");
        row("adjacent", "{$a}{$a}", {"a", "1"}, "11");
        row("ASCII case of name and placeholder", "{$amount} {$AMOUNT} {$Amount}", {"Amount", "5"}, "5 5 5");
        // Only ASCII letters fold, so É fills {$É} but leaves {$é}.
        row("non-ASCII letters compare exactly", QString::fromUtf8("{$é}{$É}"), {QString::fromUtf8("É"), "1"},
            QString::fromUtf8("{$é}1"));
        row("braces and dollar exact", "[$title] {$title} {$title] {$title}", {"title", "T"}, "[$title] T {$title] T");
        row("only the whole name", "{$ab}{$a}{$abc}", {"a", "1"}, "{$ab}1{$abc}");
        row("unknown name changes nothing", "<p>{$x}</p>", {"y", "1"}, "<p>{$x}</p>");
        // The one placeholder becomes {$a}{$a}, and these stay because the scan goes on after the
        // inserted text.
        row("value not searched again", "{$a}", {"a", "{$a}{$a}"}, "{$a}{$a}");
        // The first call leaves {$b} {$b}, and the second call then fills both.
        row("value keeps a later placeholder", "{$a} {$b}", {"a", "{$b}", "b", "B"}, "B B");
        // Only the inner {$a} is a whole placeholder, and the outer braces stay around its value.
        row("nested braces", "{${$a}}", {"a", "1"}, "{$1}");
        // Without the closing brace nothing matches.
        row("unfinished placeholder", "x {$a", {"a", "1"}, "x {$a");
        row("at both ends", "{$a} middle {$a}", {"a", "<>"}, "<> middle <>");
        row("empty value removes", "a{$gone}b", {"gone", ""}, "ab");
        row("long value", "<{$v}>", {"v", QString(1000, QLatin1Char('z'))},
            "<" + QString(1000, QLatin1Char('z')) + ">");
        row("markup in value as given", "<td>{$v}</td>", {"v", "<b>&</b>"}, "<td><b>&</b></td>");
        // Later calls work inside the text's own buffer: growing and shrinking, several hits each.
        row("grow, then shrink", "{$a}.{$b}.{$a}.{$b}.{$c}", {"a", "AAAAAAAAAA", "b", "", "c", "Z"},
            "AAAAAAAAAA..AAAAAAAAAA..Z");
        row("shrink, then grow", "<{$a}|{$b}|{$a}|{$b}>", {"a", "1", "b", "BBBBBBBBBBBB", "x", "y"},
            "<1|BBBBBBBBBBBB|1|BBBBBBBBBBBB>");
        // zz appears nowhere, so the last call changes nothing.
        row("same length", "{$ab}{$ab}", {"ab", "12345", "zz", "q"}, "1234512345");
        row("empty template", "", {"a", "1"}, "");
        row("text shorter than placeholder", "{$", {"a", "1"}, "{$");
        // The later call also fills the {$childbody} that the title brought in, so the order of
        // SetVar calls decides which placeholders inside a value get filled.
        row("title then childbody order", "<h1>{$title}</h1>{$childbody}",
            {"title", "T {$childbody}", "childbody", "B"}, "<h1>T B</h1>B");
        row("childbody first keeps a title in it", "<h1>{$title}</h1>{$childbody}",
            {"title", "T", "childbody", "{$title}"}, "<h1>T</h1>{$title}");
    }
    void setVar() {
        QFETCH(QString, tpl);
        QFETCH(QStringList, vars);
        TTemplateEngine engine(tpl);
        // Reads names and values two at a time, and the condition stops before a name that has no
        // value.
        for (qsizetype i = 0; i + 1 < vars.size(); i += 2)
            engine.SetVar(vars.at(i), vars.at(i + 1));
        QTEST(engine.GetResult(), "expected");
        // Filling must leave the template itself unchanged.
        QCOMPARE(engine.Template(), tpl);
    }

    void resetAndClear() {
        TTemplateEngine engine;
        QVERIFY(engine.GetResult().isEmpty());
        engine.SetTemplate(QStringLiteral("<tr><td>{$n}</td></tr>"));
        QCOMPARE(engine.GetResult(), QStringLiteral("<tr><td>{$n}</td></tr>"));
        engine.SetVar(QStringLiteral("n"), QStringLiteral("1"));
        engine.SetVar(QStringLiteral("n"), QStringLiteral("2")); // nothing left to fill
        QCOMPARE(engine.GetResult(), QStringLiteral("<tr><td>1</td></tr>"));
        // Reset restores the placeholder, and a name in a different case still fills it.
        engine.Reset();
        engine.SetVar(QStringLiteral("N"), QStringLiteral("2"));
        QCOMPARE(engine.GetResult(), QStringLiteral("<tr><td>2</td></tr>"));
        // Unlike Reset, Clear also empties the template.
        engine.Clear();
        QVERIFY(engine.GetResult().isEmpty());
        QVERIFY(engine.Template().isEmpty());
    }

    // The working text given back as a value.
    void valueIsTheWorkingText() {
        TTemplateEngine engine(QStringLiteral("[{$a}] {$b} {$c}"));
        engine.SetVar(QStringLiteral("a"), QStringLiteral("x"));
        // The value is the text as it stands, {$b} and {$c} included. Its {$b} survives because
        // values are not searched.
        engine.SetVar(QStringLiteral("b"), engine.GetResult());
        QCOMPARE(engine.GetResult(), QStringLiteral("[x] [x] {$b} {$c} {$c}"));
        // Both {$c} become the whole previous text, and the {$c} inside that text is kept.
        engine.SetVar(QStringLiteral("c"), engine.GetResult());
        QCOMPARE(engine.GetResult(), QStringLiteral("[x] [x] {$b} [x] [x] {$b} {$c} {$c} [x] [x] {$b} {$c} {$c}"));
    }

    // A row engine filled many times leaves the template alone.
    void rowsDoNotTouchTemplate() {
        const QString tpl = QStringLiteral("<tr><td>{$a}</td><td>{$b}</td></tr>");
        TTemplateEngine engine(tpl);
        QString all;
        for (int i = 0; i < 3; ++i) {
            // Without this Reset, the placeholders would already be filled after the first row,
            // and every later row would repeat 0 and 0.
            engine.Reset();
            engine.SetVar(QStringLiteral("a"), QString::number(i));
            engine.SetVar(QStringLiteral("b"), QString::number(i * 10));
            all += engine.GetResult();
        }
        QCOMPARE(all, QStringLiteral("<tr><td>0</td><td>0</td></tr><tr><td>1</td><td>10</td></tr>"
                                     "<tr><td>2</td><td>20</td></tr>"));
        QCOMPARE(engine.Template(), tpl);
    }
};

QTEST_GUILESS_MAIN(TestTemplateEngine)
#include "tst_templateengine.moc"
