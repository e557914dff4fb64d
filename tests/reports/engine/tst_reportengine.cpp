// The band engine without output: binding, expressions, pagination, groups across pages, bands that
// close up over hidden lines, and number display.
#include "core/state/Settings.h"
#include "reports/engine/RepUtils.h"
#include "reports/engine/Report.h"

#include <QSqlDatabase>
#include <QtTest>

using namespace ReportEngine;

namespace {

// 100 rows in groups of 30 ("A", "B", "C", "D" with 10): amount = row number.
ListRowSource* Rows(int count, int perGroup) {
    // Group letters come from (i - 1) / perGroup. With 30 per group, rows 1..30 give 'A', 31..60
    // 'B', 61..90 'C' and 91..100 'D'. Each row holds group, name and amount in the column order
    // named below. The caller owns the returned source.
    QVector<QVector<QVariant>> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({QString(QChar('A' + (i - 1) / perGroup)), QStringLiteral("item %1").arg(i), double(i)});
    return new ListRowSource({"grp", "Name", "amount"}, rows);
}

// A4 with 10 mm margins: 277 mm of paint height.
Layout Ledger() {
    // Every band except the 20 mm title is 10 mm, which keeps the page arithmetic in the
    // pagination test in whole bands. The group header and footer both key on grp.
    return LayoutBuilder("ledger")
        .AddBand(BandKind::ReportTitle, 20)
        .Text("mRepName", {0, 0, 100, 10}, "Ledger")
        .AddBand(BandKind::PageHeader, 10)
        .Text("mHead", {0, 0, 100, 10}, "Ledger head")
        .AddBand(BandKind::GroupHeader, 10, "gh", "grp")
        .Text("mGroup", {0, 0, 100, 10}, "Group [grp]")
        .AddBand(BandKind::MasterData, 10, "data")
        .Text("mName", {0, 0, 60, 10}, "[Name]")
        .Text("mAmount", {60, 0, 30, 10}, "[amount]")
        .Numeric("%1.2f")
        .AddBand(BandKind::GroupFooter, 10, "gf", "grp")
        .Text("mGroupSum", {0, 0, 100, 10}, "Total [grp]: [SUM(amount)]")
        .Numeric("%1.2f")
        .AddBand(BandKind::Summary, 10)
        .Text("mGrand", {0, 0, 100, 10}, "Grand [SUM(amount)] of [COUNT()]")
        .Numeric("%1.0f")
        .AddBand(BandKind::PageFooter, 10)
        .Text("mPage", {0, 0, 100, 10}, "Page [PAGE#] of [TOTALPAGES#]")
        .Build();
}

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    void paginationAndGroupsAcrossPages() {
        std::unique_ptr<ListRowSource> rows(Rows(100, 30));
        Report report(Ledger());
        report.BindMain(rows.get());
        QVERIFY2(report.Prepare(), qPrintable(report.error()));
        const PreparedReport& p = report.Prepared();
        // Body per page: 277 - 10 (header) - 10 (footer) = 257 mm; the title takes 20 on page 1.
        // 100 data + 4 group headers + 4 footers + summary = 109 bands of 10 mm: 23 on page 1, 25 after.
        QCOMPARE(p.PageCount(), 5);
        for (int page = 0; page < p.PageCount(); ++page) {
            const QStringList texts = p.PageTexts(page);
            // On page 1 the title comes before the page header, which still appears; later pages
            // open with the header.
            QCOMPARE(texts.first(), page == 0 ? QStringLiteral("Ledger") : QStringLiteral("Ledger head"));
            QVERIFY(texts.contains("Ledger head"));
            QCOMPARE(texts.last(), QStringLiteral("Page %1 of 5").arg(page + 1));
            // Nothing runs into the page footer.
            for (const PlacedBand& b : p.pages[page].bands)
                QVERIFY(b.top + b.height <= 277.0 + 1e-6);
        }
        QStringList all;
        for (int page = 0; page < p.PageCount(); ++page)
            all += p.PageTexts(page);
        // Group A (1..30) breaks across pages 1 and 2; its footer still sums the whole group.
        QVERIFY(all.contains("Total A: 465.00"));
        QVERIFY(all.contains("Total B: 1365.00"));
        QVERIFY(all.contains("Total C: 2265.00"));
        QVERIFY(all.contains("Total D: 955.00"));
        QCOMPARE(all.last(), QStringLiteral("Page 5 of 5"));
        QVERIFY(all.contains("Grand 5050 of 100"));
        // Each group's header comes right before its first row.
        QCOMPARE(all.at(all.indexOf("Group B") + 1), QStringLiteral("item 31"));
        // Group A's rows run over onto page 2 (23 bands fit on page 1).
        QCOMPARE(p.PageTexts(1).at(1), QStringLiteral("item 23"));
    }

    void bandThatDoesNotFitMovesToNextPage() {
        // A 250 mm band after a 20 mm title fits (257 mm body), a second one does not.
        Layout layout = LayoutBuilder("tall")
                            .AddBand(BandKind::ReportTitle, 20)
                            .Text("t", {0, 0, 10, 10}, "title")
                            .AddBand(BandKind::MasterData, 250)
                            .Text("n", {0, 0, 10, 10}, "[Name]")
                            .Build();
        std::unique_ptr<ListRowSource> rows(Rows(2, 10));
        Report report(layout);
        report.BindMain(rows.get());
        QVERIFY(report.Prepare());
        QCOMPARE(report.Prepared().PageCount(), 2);
        // Page 2 holds only the second row, since the title prints on page 1 alone.
        QCOMPARE(report.Prepared().PageTexts(1), QStringList{"item 2"});
        // The moved band starts at the very top of page 2, because no page header takes space
        // above it.
        QCOMPARE(report.Prepared().pages[1].bands[0].top, 0.0);
    }

    // With no rows, the group header, data and group footer bands print nothing, while title, page
    // header, summary and footer still do. SUM and COUNT both give 0, which %1.0f shows as "0".
    void emptyResultPrintsHeadingsAndZeroSums() {
        std::unique_ptr<ListRowSource> rows(Rows(0, 10));
        Report report(Ledger());
        report.BindMain(rows.get());
        QVERIFY(report.Prepare());
        QCOMPARE(report.Prepared().PageCount(), 1);
        QCOMPARE(report.Prepared().PageTexts(0), (QStringList{"Ledger", "Ledger head", "Grand 0 of 0", "Page 1 of 1"}));
    }

    // The catalogue's RepField variable, a value callback asked before the field, and missing names.
    void variablesCallbacksAndMissingObjects() {
        Layout layout = LayoutBuilder("vars")
                            .AddBand(BandKind::MasterData, 10)
                            .Text("m1", {0, 0, 50, 10}, "[RepField]")
                            .Text("m2", {50, 0, 50, 10}, "[Qty] / [Name]")
                            .Variable("RepField", "<frDBDataSet.\"Date\">")
                            .Build();
        // Setters given an unknown object name report false instead of creating the object.
        QVERIFY(!layout.SetText("nothing", "x"));
        QVERIFY(!layout.SetVisible("nothing", false));
        QVERIFY(!layout.LoadPicture("nothing", "/no/such.png"));
        ListRowSource rows({"Date", "Name", "Qty"}, {{QDate(2026, 3, 1), "one", 5}, {QDate(2026, 3, 2), "two", 6}});
        Report report(layout);
        report.BindMain(&rows);
        // The callback answers Qty with "cb" before the row's own 5 is used. For Name it returns
        // nullopt, so the field value "one" is printed.
        report.SetValueCallback([](const QString& name) -> std::optional<QVariant> {
            if (name == "Qty")
                return QVariant(QStringLiteral("cb"));
            return std::nullopt;
        });
        QVERIFY(report.Prepare());
        // The date is expected in the default locale's short form, computed the same way the
        // engine would show it, so the test holds under any locale.
        const QString date = QLocale().toString(QDate(2026, 3, 1), QLocale::ShortFormat);
        // mid(0, 2) keeps only the first row's two texts.
        QCOMPARE(report.Prepared().PageTexts(0).mid(0, 2), (QStringList{date, "cb / one"}));
    }

    // The detail set runs again for each master row with its parameter taken from the master field.
    void detailRequeriedPerMasterRow() {
        // A named in-memory SQLite connection. The vendor Empty has no orders, which covers the
        // case of a master row with no detail rows.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "engine");
        db.setDatabaseName(":memory:");
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("create table vendor (vendorid int, name text)"));
        QVERIFY(q.exec("create table vorder (vendorid int, code text, total double)"));
        QVERIFY(q.exec("insert into vendor values (1, 'North'), (2, 'South'), (3, 'Empty')"));
        QVERIFY(q.exec("insert into vorder values (1, 'R1', 10), (2, 'R2', 20), (1, 'R3', 5.5)"));
        {
            QSqlQuery main(db);
            // The main query keeps vendorid as a column so that the detail's :vendorid parameter
            // can be filled from it for each master row.
            main.prepare("select name as Name, vendorid from vendor order by vendorid");
            QSqlQuery detail(db);
            detail.prepare("select code, total from vorder where vendorid = :vendorid order by code");
            SqlRowSource mainRows(std::move(main)), detailRows(std::move(detail));
            // The group header and footer key on vendorid, so each vendor forms its own group. The
            // header has no objects and prints no text, and the footer sums only that vendor's
            // detail totals.
            Layout layout = LayoutBuilder("vendors")
                                .AddBand(BandKind::GroupHeader, 5, "gh", "vendorid")
                                .AddBand(BandKind::MasterData, 5)
                                .Text("v", {0, 0, 50, 5}, "[Name]")
                                .AddBand(BandKind::DetailData, 5)
                                .Text("d", {0, 0, 50, 5}, "[Details.\"code\"] [total]")
                                .Numeric("%1.2f")
                                .AddBand(BandKind::GroupFooter, 5, "gf", "vendorid")
                                .Text("s", {0, 0, 50, 5}, "Grand Total [SUM(Details.total)]")
                                .Numeric("%1.2f")
                                .Build();
            Report report(layout);
            report.BindMain(&mainRows);
            report.BindDetail(&detailRows);
            QVERIFY2(report.Prepare(), qPrintable(report.error()));
            // North gets R1 and R3 in code order, summing to 15.50. South gets R2. Empty prints
            // its name and a 0.00 total without any detail lines.
            QCOMPARE(report.Prepared().PageTexts(0),
                     (QStringList{"North", "R1 10.00", "R3 5.50", "Grand Total 15.50", "South", "R2 20.00",
                                  "Grand Total 20.00", "Empty", "Grand Total 0.00"}));
        }
        // Closing only after the block has ended means both queries and row sources are gone
        // before the connection closes.
        db.close();
    }

    // Lines of disabled taxes give up their rows: the lines below move up without gaps.
    void hiddenLinesMoveUp() {
        // The Stretch band lays out three 10 mm tax lines at 0, 10 and 20. Objects are indexed in
        // creation order: lblTax1 is 0, mmoTax1 1, lblTax2 2, mmoTax2 3 and lblTax3 4.
        LayoutBuilder b("taxes");
        b.AddBand(BandKind::MasterData, 30).Stretch();
        for (int n = 1; n <= 3; ++n)
            b.Text(QStringLiteral("lblTax%1").arg(n), {0, 10.0 * (n - 1), 40, 10}, QStringLiteral("tax %1").arg(n))
                .Text(QStringLiteral("mmoTax%1").arg(n), {40, 10.0 * (n - 1), 30, 10}, "[amount]");
        b.AddBand(BandKind::MasterData, 10).Text("after", {0, 0, 10, 10}, "after");
        Layout layout = b.Build();
        layout.SetVisible("lblTax2", false);
        layout.SetVisible("mmoTax2", false);
        ListRowSource rows({"amount"}, {{1.5}});
        Report report(layout);
        report.BindMain(&rows);
        QVERIFY(report.Prepare());
        const PlacedBand& band = report.Prepared().pages[0].bands[0];
        QCOMPARE(band.height, 20.0);
        QCOMPARE(band.shift.value(4), -10.0f); // lblTax3 directly below lblTax1
        QCOMPARE(band.shift.value(0), 0.0f);
        // The next band starts right where the shrunken one ends.
        QCOMPARE(report.Prepared().pages[0].bands[1].top, 20.0);
        // Hidden objects add no text. The amounts print 1.5 as it is, since no numeric format was
        // set.
        QCOMPARE(report.Prepared().PageTexts(0), (QStringList{"tax 1", "1.5", "tax 3", "1.5", "after"}));
    }

    // A memo longer than its box grows the band and pushes what lies below down.
    void memoGrowsBand() {
        // A 10 mm Stretch band holds a 5 mm memo with six lines and an object directly under it.
        Layout layout = LayoutBuilder("memo")
                            .AddBand(BandKind::MasterData, 10)
                            .Stretch()
                            .Memo("mMain", {0, 0, 60, 5}, "[text]")
                            .Text("below", {0, 5, 60, 5}, "below")
                            .Build();
        ListRowSource rows({"text"}, {{QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix")}});
        Report report(layout);
        report.BindMain(&rows);
        QVERIFY(report.Prepare());
        const PlacedBand& band = report.Prepared().pages[0].bands[0];
        // Six lines cannot fit in the 5 mm box, so the band ends up well above its designed 10 mm.
        QVERIFY2(band.height > 20, qPrintable(QString::number(band.height)));
        QVERIFY(band.grow.value(0) > 10);
        // The object below (index 1) is pushed down by exactly the memo's growth (index 0).
        QCOMPARE(band.shift.value(1), band.grow.value(0));
    }

    // The number formats of the layout helpers: width from the integer part, decimals from the rest.
    void helperNumberFormats() {
        // The expected width is the length of the integer part, and the precision is the count of
        // digits after the point. "#,##0" has five characters, giving %5.2f, while "0" and the
        // empty string both give %1.0f.
        QCOMPARE(RepUtils::DisplayFormatOf("0.00"), QStringLiteral("%1.2f"));
        QCOMPARE(RepUtils::DisplayFormatOf("#,##0.00"), QStringLiteral("%5.2f"));
        QCOMPARE(RepUtils::DisplayFormatOf("0.000"), QStringLiteral("%1.3f"));
        QCOMPARE(RepUtils::DisplayFormatOf("0"), QStringLiteral("%1.0f"));
        QCOMPARE(RepUtils::DisplayFormatOf(""), QStringLiteral("%1.0f"));

        // The German default locale is in force while the formats are applied, so the ','
        // separator is taken from it. It is reset to C afterwards so later tests see the C locale
        // again.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Layout layout = LayoutBuilder("formats")
                            .AddBand(BandKind::MasterData, 5)
                            .Text("amount", {0, 0, 5, 5}, "[a]")
                            .Numeric("%2.2f")
                            .Text("qty", {0, 0, 5, 5}, "[a]")
                            .Numeric("%2.2f", "invqty")
                            .Text("percent", {0, 0, 5, 5}, "[a]")
                            .Numeric("%1.1f", "percent")
                            .Text("general", {0, 0, 5, 5}, "[a]")
                            .Numeric("%g")
                            .Text("plain", {0, 0, 5, 5}, "[a]")
                            .Build();
        // The call with 0 rewrites the amount object (format set without a role) to %1.0f. The
        // call with 1 rewrites the invqty object to %1.3f. percent keeps %1.1f but takes the ','
        // separator.
        RepUtils::ApplyNumberFormat("0", 0, layout);
        RepUtils::ApplyNumberFormat("0.000", 1, layout);
        QLocale::setDefault(QLocale::c());
        auto f = [&](const char* name) { return layout.FindObject(name)->format; };
        QCOMPARE(f("amount").format, QStringLiteral("%1.0f"));
        QCOMPARE(f("qty").format, QStringLiteral("%1.3f"));
        QCOMPARE(f("percent").format, QStringLiteral("%1.1f"));
        QCOMPARE(f("percent").decimalSeparator, QStringLiteral(","));
        // The %g object keeps both its format and the '.' separator, and an object without Numeric
        // has kind Other.
        QCOMPARE(f("general").format, QStringLiteral("%g"));
        QCOMPARE(f("general").decimalSeparator, QStringLiteral("."));
        QCOMPARE(f("plain").kind, DisplayFormat::Other);
        // 2.5 through %1.3f with ',' gives "2,500".
        QCOMPARE(FormatValue(2.5, f("qty")), QStringLiteral("2,500"));
    }

    // Tax 4 disabled: its caption, amount and total are hidden, the other captions get their names;
    // a logo file that does not exist leaves the designed picture.
    void helperTaxesAndLogo() {
        POSUtils::ProgramSettings s;
        // CalcTax is false at indexes 3 and 5, which disables taxes 4 and 6. TaxName[3] still
        // names tax 4's caption, even though that caption is then hidden.
        s.CalcTax = {true, true, true, false, true, false};
        s.TaxName[3] = "Liquor";
        s.PropertyName = "Harbour Deli";
        s.PropertyLogoPath = "/no/such/logo.png";
        POSUtils::ScopedSettings scope(s);
        LayoutBuilder b("taxes");
        // A 60 mm summary band. Tax row n lies at 10 n, so rows 1..6 span 10..70.
        b.AddBand(BandKind::Summary, 60).Stretch();
        QImage designed(4, 4, QImage::Format_RGB32);
        designed.fill(Qt::blue);
        b.Picture("mHotelLogo", {0, 0, 10, 10}, designed).Text("mHotelName", {10, 0, 40, 10}, "");
        for (int n = 1; n <= 6; ++n)
            b.Text(QStringLiteral("lblTax%1").arg(n), {0, 10.0 * n, 40, 10}, "")
                .Text(QStringLiteral("mmoTax%1").arg(n), {40, 10.0 * n, 20, 10}, "x")
                .Text(QStringLiteral("mmoTotalTax%1").arg(n), {60, 10.0 * n, 20, 10}, "t");
        Layout layout = b.Build();
        RepUtils::FillTaxLabels(layout, true);
        RepUtils::FillPropertyLogo(layout);
        for (const char* name : {"lblTax4", "mmoTax4", "mmoTotalTax4", "lblTax6"})
            QVERIFY2(!layout.FindObject(name)->visible, name);
        QVERIFY(layout.FindObject("lblTax5")->visible && layout.FindObject("mmoTotalTax5")->visible);
        QCOMPARE(layout.FindObject("lblTax2")->text, QStringLiteral("State tax"));
        QCOMPARE(layout.FindObject("lblTax4")->text, QStringLiteral("Liquor"));
        QCOMPARE(layout.FindObject("mHotelName")->text, QStringLiteral("Harbour Deli"));
        // The logo path does not exist, so the designed blue picture is kept unchanged.
        QCOMPARE(layout.FindObject("mHotelLogo")->picture, designed);

        ListRowSource rows({"a"}, {{1}});
        Report report(layout);
        report.BindMain(&rows);
        QVERIFY(report.Prepare());
        // Tax 5 moves up into tax 4's row; the band loses the two hidden rows (4 and 6).
        const PlacedBand& band = report.Prepared().pages[0].bands[0];
        // Two objects (logo and name) come first, then three per tax row. lblTax5 follows rows
        // 1..4, giving 2 + 3 * 4 = 14.
        const int lbl5 = 2 + 3 * 4;
        QCOMPARE(band.shift.value(lbl5), -10.0f);
        // Tax 5, designed at 50..60, moves up 10 into 40..50, and 50 is where the band now ends.
        QCOMPARE(band.height, 50.0);
    }

    // The kind is stored as an int and cast back in numberDisplay. Rows with 0 show the value
    // unformatted, as "other kind" does.
    void numberDisplay_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("shown");
        QTest::newRow("money") << QVariant(1234.5) << 1 << "%1.2f"
                               << "."
                               << "1234.50";
        QTest::newRow("comma") << QVariant(2.25) << 1 << "%1.3f"
                               << ","
                               << "2,250";
        // Width 5 pads "3.00" to five characters with a leading space.
        QTest::newRow("width") << QVariant(3.0) << 1 << "%5.2f"
                               << "."
                               << " 3.00";
        // %1.0f rounds 2.25 to "2".
        QTest::newRow("none") << QVariant(2.25) << 1 << "%1.0f"
                              << "."
                              << "2";
        QTest::newRow("g") << QVariant(0.5) << 1 << "%g"
                           << ","
                           << "0,5";
        // Text after the conversion is kept as written.
        QTest::newRow("suffix") << QVariant(12.5) << 1 << "%1.1f pct"
                                << "."
                                << "12.5 pct";
        // An integer variant is still formatted as a floating value.
        QTest::newRow("integer") << QVariant(7) << 1 << "%1.2f"
                                 << "."
                                 << "7.00";
        QTest::newRow("other kind") << QVariant(2.5) << 0 << "%1.2f"
                                    << "."
                                    << "2.5";
        // A value that is not a number is shown as its own text.
        QTest::newRow("not a number") << QVariant("abc") << 1 << "%1.2f"
                                      << "."
                                      << "abc";
        // A format with %s and %n is not applied; the value is shown as its plain text "1".
        QTest::newRow("unsafe") << QVariant(1.0) << 1 << "%s%n"
                                << "."
                                << "1";
        // A null value shows as an empty string.
        QTest::newRow("null") << QVariant() << 1 << "%1.2f"
                              << "."
                              << "";
    }
    void numberDisplay() {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(QString, format);
        QFETCH(QString, separator);
        QFETCH(QString, shown);
        // The DisplayFormat is built directly, without a layout, so only FormatValue is tested
        // here.
        DisplayFormat f;
        f.kind = DisplayFormat::Kind(kind);
        f.format = format;
        f.decimalSeparator = separator;
        QCOMPARE(FormatValue(value, f), shown);
    }
};

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
