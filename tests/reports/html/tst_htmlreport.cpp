/*
 * These tests cover the base HTML report TReport. They check its defaults and how Render fills the
 * page template with style, title and body. They also check how ForDate becomes a parameterised
 * WHERE on DateField, the head lines it appends, and the day-shift helpers that read
 * MidnightMinutes from the preferences. Small subclasses override BuildBody or BuildDateWhere the
 * way real documents do. init and cleanup set the locale and reset the preferences to null around
 * every test, so no setting leaks between tests.
 */
#include "core/prefs/Prefs.h"
#include "core/text/HtmlEscape.h"
#include "reports/html/Report.h"

#include <QLocale>
#include <QtTest>

namespace {

// kStyle is the exact text a new TReport's Style must equal, and it is used to build the expected
// pages.
const QString kStyle =
    QStringLiteral("table {border: 1px solid black; background-color: gray; box-shadow: 5px 5px 3px #888888;}\n"
                   "th {padding:3px; text-align: center; background-color: #E6E6E6;}\n"
                   "td {padding:3px; text-align: center; background-color: #F6F6F6;}\n"
                   "h1 { box-shadow: 5px 5px 3px #888888;}\n");

// page builds the full page that the default template yields for a title and a body.
QString page(const QString& title, const QString& body) {
    return QStringLiteral("<html><head><style>") + kStyle + QStringLiteral("</style></head><body><h1>") + title +
           QStringLiteral("</h1>") + body + QStringLiteral("</body></html>");
}

// A document whose body is a fixed text.
class FixedBody : public TReport {
public:
    explicit FixedBody(const QString& body) : m_body(body) {}
    // The base BuildBody runs first, so whatever it writes comes before m_body.
    void BuildBody() override {
        TReport::BuildBody();
        AppendBody(m_body);
    }
    int builds = 0;

private:
    QString m_body;
};

// A table of user values, the way documents build rows.
class NamesReport : public TReport {
public:
    QStringList names;
    void BuildBody() override {
        // One template engine is reused for every row. Reset clears the previous name before
        // SetVar.
        TTemplateEngine row(QStringLiteral("<tr><td>{$name}</td></tr>"));
        AppendBody(QStringLiteral("<table>"));
        for (const QString& n : names) {
            row.Reset();
            // The value is escaped before it is substituted. A name such as {$title} is left as
            // text and is not filled with the page title.
            row.SetVar(QStringLiteral("name"), HtmlEscape(n));
            AppendBody(row.GetResult());
        }
        AppendBody(QStringLiteral("</table>"));
    }
};

// Open-orders kind: the base condition plus its own.
class OpenOrders : public TReport {
public:
    // The date condition is switched from edate to sdate for this kind of report.
    OpenOrders() { DateField = QStringLiteral("SOrder.sdate"); }
    void BuildDateWhere() override {
        TReport::BuildDateWhere();
        // The extra condition is appended after the base WHERE, which already ends in a space.
        // That is why the expected text has two spaces.
        Where += QStringLiteral(" and SOrder.edate is null and SOrder.ordertype=1 ");
    }
};

// Each call installs a fresh preferences object with only MidnightMinutes set.
void setMidnightMinutes(int minutes) {
    auto p = std::make_shared<TPrefs>();
    p->MidnightMinutes = minutes;
    Preferences::SetPrefs(p);
}

} // namespace

class TestHtmlReport : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void cleanup() {
        QLocale::setDefault(QLocale::c());
        Preferences::SetPrefs(nullptr);
    }

    void defaults() {
        TReport r;
        QVERIFY(r.Title.isEmpty());
        QCOMPARE(r.Style, kStyle);
        QVERIFY(r.Body.isEmpty());
        QVERIFY(r.Where.isEmpty());
        QCOMPARE(r.DateField, QStringLiteral("SOrder.edate"));
        // The default ForDate is 30 December 1899 at midnight.
        QCOMPARE(r.ForDate, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        QVERIFY(r.ShowDateForm);
        QCOMPARE(r.PageEngine.Template(), QStringLiteral("<html><head><style>{$style}</style></head><body><h1>{$title}"
                                                         "</h1>{$childbody}</body></html>"));
    }

    void render_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty body") << "Sales"
                                    << "" << page("Sales", "");
        QTest::newRow("body") << "Sales"
                              << "<p>x</p>" << page("Sales", "<p>x</p>");
        // The title is substituted before the body, so a {$childbody} in the title is filled. The
        // next row shows that placeholders inside the body are not filled.
        QTest::newRow("title swallows childbody") << "A {$childbody}"
                                                  << "<p>B</p>" << page("A <p>B</p>", "<p>B</p>");
        QTest::newRow("body keeps title placeholder")
            << "T"
            << "<p>{$title} {$style}</p>" << page("T", "<p>{$title} {$style}</p>");
        // Placeholder names match in any case, so {$CHILDBODY} in the title takes the body b.
        QTest::newRow("title in any case") << "{$CHILDBODY}"
                                           << "b" << page("b", "b");
    }
    void render() {
        QFETCH(QString, title);
        QFETCH(QString, body);
        FixedBody r(body);
        r.Title = title;
        QTEST(r.Render(), "expected");
    }

    // A second Render returns the page from the first, even after Title changes.
    void secondRenderReturnsFirstPage() {
        FixedBody r(QStringLiteral("<p>1</p>"));
        r.Title = QStringLiteral("One");
        const QString first = r.Render();
        r.Title = QStringLiteral("Two");
        QCOMPARE(r.Render(), first);
    }

    void setPageTemplate() {
        FixedBody r(QStringLiteral("<b>body</b>"));
        r.Title = QStringLiteral("T");
        // {$Title} is matched regardless of case, and an unknown {$other} is left as it is.
        r.SetPageTemplate(QStringLiteral("<div>{$Title}|{$childbody}|{$other}</div>"));
        QCOMPARE(r.Render(), QStringLiteral("<div>T|<b>body</b>|{$other}</div>"));
    }

    void rowsAreEscaped() {
        NamesReport r;
        r.names = {QStringLiteral("Fish & Chips"), QStringLiteral("<script>x</script>"), QStringLiteral("{$title}")};
        r.Title = QStringLiteral("T");
        QCOMPARE(r.Render(), page("T", "<table><tr><td>Fish &amp; Chips</td></tr><tr><td>&lt;script&gt;x&lt;/script&gt;"
                                       "</td></tr><tr><td>{$title}</td></tr></table>"));
    }

    // The calendar day of ForDate as a range of the field bound as parameters (the rows it takes are
    // proven against the old text in tst_periodsql).
    void buildDateWhere() {
        TReport r;
        // 23:59 is still on the 5th. The day's bounds are bound as :dayfrom and :dayto in
        // WhereParams.
        r.ForDate = QDateTime(QDate(2024, 3, 5), QTime(23, 59));
        r.BuildDateWhere();
        QCOMPARE(r.Where, QStringLiteral(" where SOrder.edate >= :dayfrom and SOrder.edate < :dayto "));
        QVERIFY(!r.WhereParams.isEmpty());
    }

    void openOrdersWhere() {
        OpenOrders r;
        r.ForDate = QDateTime(QDate(2024, 3, 5), QTime(8, 0));
        // The call goes through a TReport reference, and the override still adds its condition.
        TReport& base = r;
        base.BuildDateWhere();
        QCOMPARE(r.Where, QStringLiteral(" where SOrder.sdate >= :dayfrom and SOrder.sdate < :dayto  and SOrder.edate "
                                         "is null and SOrder.ordertype=1 "));
    }

    void headLines() {
        TReport r;
        r.ForDate = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        r.AppendDateForm();
        r.AppendForDateLine();
        r.AppendPeriodLine(QStringLiteral("Period: between <a> & <b>"));
        // The date form and the For line show the locale's short date. The period text is escaped,
        // but the date form's markup is not.
        QCOMPARE(r.Body, QStringLiteral("<form method=\"post\" action=\"\">Date: <input name=\"ForDate\" size=\"20\" "
                                        "type=\"text\" value=\"3/5/2024\"> <input value=\"Set\" type=\"submit\"></form>"
                                        "<p>For 3/5/2024</p><p>Period: between &lt;a&gt; &amp; &lt;b&gt;</p>"));
        TReport hidden;
        // With ShowDateForm off, AppendDateForm adds nothing.
        hidden.ShowDateForm = false;
        hidden.AppendDateForm();
        QVERIFY(hidden.Body.isEmpty());
    }

    void headLinesFollowLocale() {
        // This overrides the en_US set by init, and cleanup restores the C locale.
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        TReport r;
        r.ForDate = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        r.AppendForDateLine();
        QCOMPARE(r.Body, QStringLiteral("<p>For 05.03.2024</p>"));
    }

    void dayShift_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QDateTime>("shifted");
        // At 01:30 on the 6th, a shift of 120 minutes gives 23:30 on the 5th. A shift of -30 gives
        // 02:00 on the 6th. The SQL uses the negated minutes, and 0 leaves the field bare.
        const QDateTime at(QDate(2024, 3, 6), QTime(1, 30));
        QTest::newRow("off") << 0 << "SOrder.edate" << at;
        QTest::newRow("two hours back") << 120 << "dateadd(-120 MINUTE to SOrder.edate)"
                                        << QDateTime(QDate(2024, 3, 5), QTime(23, 30));
        QTest::newRow("negative shifts forward")
            << -30 << "dateadd(30 MINUTE to SOrder.edate)" << QDateTime(QDate(2024, 3, 6), QTime(2, 0));
    }
    void dayShift() {
        QFETCH(int, minutes);
        setMidnightMinutes(minutes);
        QTEST(Reports::DayShiftSql(QStringLiteral("SOrder.edate")), "sql");
        QTEST(Reports::DayShiftDate(QDateTime(QDate(2024, 3, 6), QTime(1, 30))), "shifted");
    }

    // The setting is read on every call, not kept from the first.
    void dayShiftReadsPrefsEachCall() {
        // Changing the setting between calls changes the SQL, so no earlier value is cached.
        setMidnightMinutes(60);
        QCOMPARE(Reports::DayShiftSql(QStringLiteral("c")), QStringLiteral("dateadd(-60 MINUTE to c)"));
        setMidnightMinutes(0);
        QCOMPARE(Reports::DayShiftSql(QStringLiteral("c")), QStringLiteral("c"));
    }
};

QTEST_GUILESS_MAIN(TestHtmlReport)
#include "tst_htmlreport.moc"
