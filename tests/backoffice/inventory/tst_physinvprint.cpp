// The Physical Inventory page's Print: the chosen layout gets the rows as shown (category filter and
// order) and the report name with the category; "Print All Visible Columns" gets the table of the
// visible columns, names escaped. The counting sheet itself is printed to PDF and read back.

#include "backoffice/inventory/InvChange.h"
#include "backoffice/inventory/InventoryPrint.h"
#include "backoffice/inventory/PhysInvForm.h"
#include "backoffice/inventory/PhysInvPrintOptsForm.h"
#include "reports/engine/Report.h"
#include "reports/inventory/PhysInvReport.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/state/LogOnState.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/ShopFixture.h"
#include "support/TestDb.h"
#include "widgets/grid/VelmorDBGrid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Exports the prepared report to a PDF at path, then runs pdftotext with -layout writing to stdout
// ("-") and returns that text. On an export failure or a timeout it returns a message instead, so
// the callers' contains checks fail and QVERIFY2 prints the message.
QString pdfText(const ReportEngine::PreparedReport& report, const QString& path) {
    QString error;
    if (!ReportEngine::ExportPdf(report, path, &error))
        return QStringLiteral("export failed: ") + error;
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // If pdftotext cannot be started, waitForFinished returns false at once, so a missing tool
    // also ends here.
    if (!tool.waitForFinished(60000))
        return QStringLiteral("pdftotext did not finish");
    // The PDF's font joins "ff" into one glyph, which pdftotext gives back as the ligature character.
    return QString::fromUtf8(tool.readAllStandardOutput()).replace(QChar(0xFB00), QStringLiteral("ff"));
}

} // namespace

// Runs three checks: each print layout rendered to a PDF and read back, the inventory page handing
// its shown rows to the print hooks, and the print options dialog's default and Enter behaviour.
class TestPhysInvPrint : public QObject {
    Q_OBJECT
private slots:
    // Each layout's columns, the rows' texts and the footer, as the printed PDF shows them.
    void layoutsPrintToPdf() {
        // Every layout writes its own sheetN.pdf into this directory, and QTemporaryDir removes it
        // when the test ends.
        QTemporaryDir dir;
        // Names the eight row values by position, so each row below must hold its values in this
        // order.
        const QStringList fields{QStringLiteral("code"),     QStringLiteral("barcode"),   QStringLiteral("name"),
                                 QStringLiteral("physqty"),  QStringLiteral("onhqty"),    QStringLiteral("physdiff"),
                                 QStringLiteral("unitname"), QStringLiteral("avgonhcost")};
        // The first name holds '<' to check that it prints literally. The second row leaves
        // physqty and physdiff null, as an item not yet counted would.
        const QVector<QVector<QVariant>> rows{{QStringLiteral("C0001"), QString(), QStringLiteral("A<B beans"), 12.0,
                                               10.0, 2.0, QStringLiteral("kg"), 3.25},
                                              {QStringLiteral("C0002"), QString(), QStringLiteral("Oat milk"),
                                               QVariant(), 7.0, QVariant(), QStringLiteral("l"), 1.5}};
        // Lists each layout with the texts its PDF must show and must not show. Layout 0 has a
        // "Physical Qty" heading, yet neither 12.00 nor 10.00 may appear in it, so the test
        // expects its count column to print blank. Layout 3 expects 1.5 as "1.50", which is two
        // decimals.
        const struct {
            int layout;
            QStringList shown, absent;
        } cases[] = {
            {0,
             {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Note"), QStringLiteral("Physical Qty"),
              QStringLiteral("A<B beans"), QStringLiteral("C0002")},
             {QStringLiteral("On Hand Qty"), QStringLiteral("10.00"), QStringLiteral("12.00")}},
            {1,
             {QStringLiteral("Note"), QStringLiteral("On Hand Qty"), QStringLiteral("10.00")},
             {QStringLiteral("Difference")}},
            {2,
             {QStringLiteral("Difference"), QStringLiteral("2.00"), QStringLiteral("12.00")},
             {QStringLiteral("Note"), QStringLiteral("Average Cost")}},
            {3, {QStringLiteral("Average Cost"), QStringLiteral("3.25"), QStringLiteral("1.50")}, {}},
        };
        for (const auto& c : cases) {
            const ReportEngine::PreparedReport report =
                Reports::PreparePhysInv(c.layout, fields, rows, QStringLiteral("Physical Inventory: Drinks"));
            // The report must be complete before it is exported, or the text checks below would
            // run on an error message.
            QVERIFY(report.complete);
            const QString text = pdfText(report, dir.filePath(QStringLiteral("sheet%1.pdf").arg(c.layout)));
            QVERIFY2(text.contains(QStringLiteral("Physical Inventory: Drinks")), qPrintable(text));
            for (const QString& s : c.shown)
                QVERIFY2(text.contains(s), qPrintable(QStringLiteral("%1 lacks %2:\n%3").arg(c.layout).arg(s, text)));
            for (const QString& s : c.absent)
                QVERIFY2(!text.contains(s), qPrintable(QStringLiteral("%1 has %2:\n%3").arg(c.layout).arg(s, text)));
            // The footer: page number, credit line and the date.
            QVERIFY2(text.contains(QStringLiteral("Document produced with")), qPrintable(text));
            // The check accepts either the locale's short date or the current year, so it holds
            // whichever of the two forms the footer uses.
            QVERIFY2(text.contains(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)) ||
                         text.contains(QString::number(QDate::currentDate().year())),
                     qPrintable(text));
        }
        // Table is put into the page as given: the already escaped &lt; must stay single-escaped,
        // and no "ForDate" text may remain in the rendered page.
        TPhysInv doc;
        doc.Table = QStringLiteral("<table><tr><td>A&lt;B</td></tr></table>");
        const QString page = doc.Render();
        QVERIFY(page.contains(QStringLiteral("<td>A&lt;B</td>")));
        QVERIFY(page.contains(QStringLiteral("Physical Inventory")));
        QVERIFY(!page.contains(QStringLiteral("ForDate")));
    }

    // The page hands the chosen printout the rows as shown and the category in the report name.
    void pageHandsOverTheShownRows() {
        TestSupport::BackOfficeDesk desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        DataModule& dm = desk.dm;
        // Collects the error prompts raised during the test; they are checked to be empty at the
        // end.
        TestSupport::RecordingPrompt prompt;
        // ScopedLogOn restores the log-on state when the test leaves. Location 1 matches the
        // location the receipts below are posted at.
        POSUtils::ScopedLogOn logOn;
        POSUtils::LogOn().StockLocationId = 1;
        POSUtils::LogOn().CurrentWorkerId = 1;
        Inventory::InstallStockEngine();
        auto& db = dm.co();
        Inventory::TInvChange engine(db);
        const int cat = Db::Sql::insertReturning(db,
                                                 QStringLiteral("insert into invcat (name) values ('Drinks') "
                                                                "returning invcatid"),
                                                 {}, QStringLiteral("INVCATID"))
                            .toInt();
        TestSupport::Shop shop(db);
        QList<int> items;
        // Creates three items, each receiving 4 at cost 2 at location 1. Codes come from
        // items.size(), so they are K0, K1 and K2, and only the first two get the category. "Zest
        // <tonic>" takes K0, so it prints first only if rows follow code order rather than name
        // order.
        for (const char* name : {"Zest <tonic>", "Apple juice", "Beans"}) {
            const int id = shop.item(true);
            Db::Sql::exec(db, QStringLiteral("update item set name=?, code=?, invcatid=? where itemid=?"),
                          {QString::fromLatin1(name), QStringLiteral("K%1").arg(items.size()),
                           items.size() < 2 ? QVariant(cat) : QVariant(), id});
            engine.AddInvChangeAt(1, id, Inventory::InvChangeType::ReceivedFromVendor, 4, 0, 2, QString(), QDateTime());
            items << id;
        }

        // The value -1 means the layout hook was never called.
        int layoutAsked = -1;
        QStringList gotFields;
        QVector<QVector<QVariant>> gotRows;
        QString gotName, gotTable;
        // Installs two hooks, one for a chosen layout and one for the visible-column table. Both
        // only record what they receive.
        InventoryPrint::SetPhysInvPrint(
            [&](int layout, const QStringList& f, const QVector<QVector<QVariant>>& r, const QString& n) {
                layoutAsked = layout;
                gotFields = f;
                gotRows = r;
                gotName = n;
            },
            [&](const QString& table) { gotTable = table; });
        int answer = 0;
        bool chosen = true;
        // Replaces the options dialog. It writes answer into index and returns chosen, and false
        // acts as a cancel.
        PhysInvPrintOpts::ChooserForTests() = [&](int& index) {
            index = answer;
            return chosen;
        };

        TfrmPhysInv page(dm);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Chooses Drinks, then runs the change handler directly. The locate below relies on the
        // list now holding the category's items.
        page.cbxInvCat->setCurrentIndex(page.cbxInvCat->findData(cat));
        page.cbxInvCatChange();
        // Leaves an unposted edit of 6 on the second item. The print must store it, as the
        // database check below shows.
        QVERIFY(page.qryPhysItems.locate(QStringLiteral("itemid"), items[1]));
        QVERIFY(page.qryPhysItems.edit());
        QVERIFY(page.qryPhysItems.setValue(QStringLiteral("physqty"), 6.0));

        // With the chooser cancelled, no hook may be called.
        chosen = false;
        page.btnPrintClick();
        QCOMPARE(layoutAsked, -1);
        chosen = true;
        page.btnPrintClick();
        QCOMPARE(layoutAsked, 0);
        QCOMPARE(gotName, QStringLiteral("Physical Inventory: Drinks"));
        QCOMPARE(gotRows.size(), 2); // the category's items, in code order
        const int code = gotFields.indexOf(QStringLiteral("code")), phys = gotFields.indexOf(QStringLiteral("physqty")),
                  name = gotFields.indexOf(QStringLiteral("name"));
        QCOMPARE(gotRows[0][code].toString(), QStringLiteral("K0"));
        QCOMPARE(gotRows[0][name].toString(), QStringLiteral("Zest <tonic>"));
        QCOMPARE(gotRows[1][phys].toDouble(), 6.0); // the pending edit was stored first
        QCOMPARE(Db::Sql::value(db, QStringLiteral("select physqty from item where itemid=?"), {items[1]}).toDouble(),
                 6.0);

        // Picks the last choice, the visible-columns table, with Barcode hidden. The table must
        // escape < and > in names and leave out the Barcode heading.
        answer = PhysInvPrintOpts::kChoices - 1;
        page.grdItems->SetColumnVisible(1, false); // Barcode
        page.btnPrintClick();
        QVERIFY2(gotTable.contains(QStringLiteral("Zest &lt;tonic&gt;")), qPrintable(gotTable));
        QVERIFY(!gotTable.contains(QStringLiteral("<th>Barcode</th>")));
        QVERIFY(gotTable.contains(QStringLiteral("<th>Physical Qty</th>")));
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));

        // Clears both hooks and the chooser, so later tests get the real dialog and printers.
        PhysInvPrintOpts::ChooserForTests() = {};
        InventoryPrint::SetPhysInvPrint({}, {});
    }

    // The print options: first entry preselected, Enter takes the chosen one.
    void printOptionsWindow() {
        TfrmPhysInvPrintOpts dlg;
        QCOMPARE(dlg.ChosenIndex(), 0);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Print Options"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Clicking rbReport2 and pressing Return must accept the dialog with index 2.
        dlg.findChild<QAbstractButton*>(QStringLiteral("rbReport2"))->click();
        QTest::keyClick(&dlg, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.ChosenIndex(), 2);
    }
};

// Uses QTEST_MAIN because the tests show real windows.
QTEST_MAIN(TestPhysInvPrint)
#include "tst_physinvprint.moc"
