// The three upload file formats over the sales of one end-of-day close, and the remote file name.

#include "reports/upload/UploadFormats.h"
#include "support/TestDb.h"
#include "UploadFixture.h"

#include <QtTest>

class TestUploadFormats : public QObject {
    Q_OBJECT
private slots:
    // Each test builds its own database copy and fixture, so the close ids and order numbers start
    // fresh every time.
    void csvHasHeaderRowsAndNoFinalLineEnd() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        UploadFixture f(t.db());
        const QString csv = UploadReport::SalesCsv(t.db(), f.site);
        const QString header =
            QStringLiteral("\"menuitem_number\",\"menuitem_name\",\"Price\",\"SumOfsales_qty\",\"SumOfsales_total\"");
        // Rows are separated by CR LF, and the header row quotes every field name.
        QVERIFY(csv.startsWith(header + QStringLiteral("\r\n")));
        // The last row has no line end, so splitting on CR LF leaves no empty last entry and the
        // row count below is exact.
        QVERIFY(!csv.endsWith(QLatin1Char('\n')) && !csv.endsWith(QLatin1Char('\r')));
        QStringList rows = csv.split(QStringLiteral("\r\n"));
        QCOMPARE(rows.takeFirst(), header);
        for (const QString& row : rows)
            QVERIFY2(!row.contains(QLatin1Char('\n')) && !row.contains(QLatin1Char('\r')), qPrintable(row));
        // Ordered by code; the two coffee orders of different totals give a row each; the refund is left
        // out; the quotes inside a name are doubled.
        QCOMPARE(rows.size(), 4);
        // A row holds the code, the quoted name, the price, the summed quantity and the summed
        // total; prices and totals have two decimals.
        QCOMPARE(rows[2], QStringLiteral("200,\"Tea \"\"Earl\"\" Grey\",4.00,1,4.00"));
        QCOMPARE(rows[3], QStringLiteral("300,\"Cr\u00e8me cake\",5.00,1,5.00"));
        // The two coffee rows share code and price, so their order among themselves is not fixed;
        // sorting makes the comparison independent of it.
        QStringList coffee = rows.mid(0, 2);
        coffee.sort();
        QCOMPARE(coffee, (QStringList{QStringLiteral("100,\"Coffee\",2.50,2,5.00"),
                                      QStringLiteral("100,\"Coffee\",2.50,3,7.50")}));

        // A close with no sales gives the header alone, again without a line end.
        QCOMPARE(UploadReport::SalesCsv(t.db(), f.emptySite), header);
    }

    void summaryLines() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        UploadFixture f(t.db());
        const QString branch = QStringLiteral("BR1");
        const QString ws = QStringLiteral("WS7");
        // 21.50 is the sum of the three sales, 10.00 + 7.50 + 4.00, and -5.00 is the refund's
        // total.
        QCOMPARE(UploadReport::SummaryLine(t.db(), f.site, branch, ws), QStringLiteral("TDSR,BR1,WS7,$ 21.50,$ -5.00"));
        QCOMPARE(UploadReport::SummaryLine(t.db(), f.emptySite, branch, ws),
                 QStringLiteral("TDSR,BR1,WS7,$ 0.00,$ 0.00"));
        // Type 2 gives the same summary line; for the other close it shows only that close's 99.00
        // and no refund.
        QCOMPARE(UploadReport::UploadText(t.db(), 2, f.otherSite, branch, ws),
                 QStringLiteral("TDSR,BR1,WS7,$ 99.00,$ 0.00"));

        // The second row keeps its default count and total, which print as 0 and $ 0.00.
        QList<XZOutReports::ItemSalesRow> items(2);
        items[0].Code = QStringLiteral("100");
        items[0].ItemsCount = 5;
        items[0].Total = 12.5;
        items[1].Code = QStringLiteral("300");
        const QString line = UploadReport::SummaryItemsLine(t.db(), f.site, branch, ws, items);
        // After the two sums, each item adds its code, count and total in list order; an empty
        // list leaves just the two sums.
        QCOMPARE(line, QStringLiteral("TDSRP,BR1,WS7,$ 21.50,$ -5.00,100,5,$ 12.50,300,0,$ 0.00"));
        QCOMPARE(UploadReport::SummaryItemsLine(t.db(), f.emptySite, branch, ws, {}),
                 QStringLiteral("TDSRP,BR1,WS7,$ 0.00,$ 0.00"));

        // Type 1 reads the close's item sales itself: three fields per item, one line; the refunded cake
        // counts 0 and the orders of the other close are not there.
        QCOMPARE(UploadReport::UploadText(t.db(), 1, f.site, branch, ws),
                 QStringLiteral("TDSRP,BR1,WS7,$ 21.50,$ -5.00,100,5,$ 12.50,200,1,$ 4.00,300,0,$ 0.00"));
        // Types other than 1 and 2 are the CSV.
        QCOMPARE(UploadReport::UploadText(t.db(), 7, f.site, branch, ws), UploadReport::SalesCsv(t.db(), f.site));
    }

    void remoteFileName_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::newRow("folder with slash") << "/in/"
                                           << "<yyyy><mm><dd>.csv"
                                           << "/in/20240307.csv";
        // The folder goes in front of the pattern as it is, with no separator added, so a folder
        // without a trailing slash runs into the file name.
        QTest::newRow("folder runs into the date") << "/in"
                                                   << "<yyyy><mm><dd>.csv"
                                                   << "/in20240307.csv";
        QTest::newRow("no folder") << ""
                                   << "<yyyy><mm><dd>.csv"
                                   << "20240307.csv";
        // Tags are replaced in the folder as well; the hour and minute of 14:05:09 give 1405, and
        // the seconds are not used.
        QTest::newRow("tags in the folder") << "day<dd>/"
                                            << "sales-<hh><nn>.txt"
                                            << "day07/sales-1405.txt";
    }
    void remoteFileName() {
        QFETCH(QString, folder);
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        TFTPServer server;
        server.RemoteFolder = folder;
        server.FileName = pattern;
        QCOMPARE(UploadReport::RemoteFileName(server, QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9))), name);
    }
};

QTEST_GUILESS_MAIN(TestUploadFormats)
#include "tst_uploadformats.moc"
