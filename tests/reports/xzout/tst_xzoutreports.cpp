// The X/Z-out output step on the receipt printer's recording raw sink ("Direct" module): the print
// question, print modes, the fiscal printer, the electronic journal, the mail body, an abandoned
// report, and the IIF file with its question, its write error and its message.

#include "XZOutTestKit.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/journal/EJournal.h"
#include "core/services/YesNo.h"
#include "core/state/ReportMail.h"
#include "core/templates/TemplateTags.h"
#include "core/text/Codec8.h"
#include "devices/printer/POSPrinter.h"
#include "devices/printer/RawPrintSink.h"
#include "reports/xzout/XZOutPreview.h"
#include "reports/xzout/XZOutReports.h"
#include "widgets/button/VelmorButton.h"

#include <QPlainTextEdit>
#include "support/ScriptedYesNo.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace XZOutReports;
using TestSupport::BusinessDay;
using XZOutTest::Shop;

namespace {

using TestSupport::ScriptedYesNo;

// The program's state around one output: configuration with the bill printer on the recording
// sink, preferences, hooks and a data module whose data folder holds the journal.
struct Rig {
    // The shop's database copy. Each test checks shop.copy.ok() before building a report, because
    // a failed copy would make every later assertion about printed text or the journal fail for
    // the wrong reason.
    Shop shop;
    // Output().printer hands out this printer, so its RawSink receives everything the report code
    // prints. printOnBillPrinter reads its Copies afterwards.
    TPOSPrinter printer;
    // Each document holds the printer name it was sent to and its raw byte writes, in order.
    // printed() decodes them.
    std::shared_ptr<RecordingRawSink> sink = std::make_shared<RecordingRawSink>();
    ScopedConfigIni config;
    // Tests edit these fields freely. The report code sees an edit only after applyPrefs()
    // installs a copy of them.
    std::shared_ptr<TPrefs> prefs = std::make_shared<TPrefs>();
    std::unique_ptr<Preferences::ScopedPrefs> prefsScope;
    // Collects the information and error messages shown during a test. Tests compare its
    // informations and errors lists.
    TestSupport::RecordingPrompt prompt;
    // answers are used in order, one per question. questions records the text of every question
    // asked, so tests can check both the count and the wording.
    ScriptedYesNo yesNo;
    // The text of each preview call, appended by the preview hook installed in the constructor.
    QStringList previews;
    // Returned by the chooseIifFile hook. An empty path stands for Cancel in the file dialog, as
    // iifDeclinedOrFailing uses it.
    QString iifPath;
    // The hooks in place before this Rig replaced them. The destructor puts them back, so a later
    // test never calls lambdas that capture a destroyed Rig.
    OutputHooks saved = Output();

    // fiscal is written to IsFiscalPrinter. With it on, fiscalPrinter expects no raw print, no
    // question and no journal.
    explicit Rig(bool fiscal = false) {
        printer.RawSink = sink;
        TVelmorMemIniFile& ini = *POSUtils::ConfigIni();
        // Routes the bill printer through the module and type the output reads. "Bills" is the
        // name each sink document then reports as its printer.
        ini.WriteInteger(QStringLiteral("frmBillConfig"), QStringLiteral("PrnModule"), 3);
        ini.WriteInteger(QStringLiteral("frmBillConfig"), QStringLiteral("PrinterType"), 1);
        ini.WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("BillPrinterName"), QStringLiteral("Bills"));
        ini.WriteBool(QStringLiteral("frmBillConfig"), QStringLiteral("IsFiscalPrinter"), fiscal);
        ini.WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("FiscPrinterInterface"),
                        QStringLiteral("None"));
        // The journal and the end-of-day mail are both switched on. Tests can then assert that a
        // path skips them, not merely that the feature was off.
        prefs->CreateEJournal = true;
        prefs->SendEmailOnEndOfDay = true;
        // Must follow the preference writes above, because applyPrefs copies *prefs at the moment
        // it is called.
        applyPrefs();
        // These hooks capture this. The Rig must stay where it was built and outlive every report
        // call made while they are installed.
        Output().printer = [this] { return &printer; };
        Output().preview = [this](const QString&, const QString& text) { previews << text; };
        Output().chooseIifFile = [this] { return iifPath; };
        // Clears the mail body left by an earlier test. Checks that it stays empty then mean this
        // test's report produced nothing.
        SendMail::SetReportMailBody(QString());
    }
    ~Rig() { Output() = saved; }
    // Drops the old scope before making the new one, so at most one ScopedPrefs from this Rig is
    // live at a time. The installed object is a const copy, so later edits to prefs are invisible
    // until this is called again.
    void applyPrefs() {
        prefsScope.reset();
        prefsScope = std::make_unique<Preferences::ScopedPrefs>(
            std::const_pointer_cast<const TPrefs>(std::make_shared<TPrefs>(*prefs)));
    }
    // The lines the printer received, decoded.
    QString printed() const {
        // Joins every write of every document in arrival order, decoding each with Codec8.
        QString text;
        for (const auto& doc : sink->documents)
            for (const QByteArray& w : doc.writes)
                text += Codec8::Decode(w);
        return text;
    }
};

// Today's journal file name, appended to folder without adding a separator.
QString journalPath(const QString& folder) { return folder + POSUtils::EJournalFileName(QDate::currentDate(), false); }

// Returns an empty string when the file is missing, so a content comparison fails instead of the
// test stopping.
QString readJournal(const QString& folder) {
    QFile f(journalPath(folder));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return Codec8::Decode(f.readAll());
}

} // namespace

// One DataModule, made under a temporary home folder, serves every test. init() removes today's
// journal before each test, so journal checks see only that test's output.
class TestXZOutReports : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<ScopedDataModule> dmScope;
    QString folder;

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void printQuestion_data();
    void printQuestion();
    void fiscalPrinter();
    void drawerZOutIsNotJournaled();
    void propertyCloseJournalAndIif();
    void iifDeclinedOrFailing();
    void abandonedReport();
    void noZOutYet();
    void printOnBillPrinter();
    void previewWindow();
};

// HOME is set before the DataModule is made, so its data folder, and the journal in it, lie inside
// the temporary directory.
void TestXZOutReports::initTestCase() {
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toLocal8Bit());
    dm = std::make_unique<DataModule>();
    dmScope = std::make_unique<ScopedDataModule>(*dm);
    folder = dm->DataFolder();
    QVERIFY(!folder.isEmpty());
}

// Without this, a journal written by an earlier test would break the file-existence and count
// checks that follow.
void TestXZOutReports::init() { QFile::remove(journalPath(folder)); }

// The scope refers to dm, so it is released first.
void TestXZOutReports::cleanupTestCase() {
    dmScope.reset();
    dm.reset();
}

// Print mode 0 asks the question and prints only on a yes. Mode 1 prints without asking and mode 2
// never prints; in both, the answer list stays empty.
void TestXZOutReports::printQuestion_data() {
    QTest::addColumn<int>("printMode");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<int>("questions");
    QTest::newRow("asked, yes") << 0 << QList<bool>{true} << true << 1;
    QTest::newRow("asked, no") << 0 << QList<bool>{false} << false << 1;
    QTest::newRow("always") << 1 << QList<bool>{} << true << 0;
    QTest::newRow("never") << 2 << QList<bool>{} << false << 0;
}

void TestXZOutReports::printQuestion() {
    QFETCH(int, printMode);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, printed);
    QFETCH(int, questions);
    Rig rig;
    QVERIFY2(rig.shop.copy.ok(), qPrintable(rig.shop.copy.error()));
    rig.yesNo.answers = answers;
    // The arguments are the database, the report kind, the print mode and a flag. noZOutYet passes
    // true for the flag when asking for a reprint.
    QVERIFY(BuildXZOutReport(rig.shop.db(), rkXOutStatus, printMode, false));
    QCOMPARE(rig.yesNo.questions.size(), questions);
    if (questions)
        QCOMPARE(rig.yesNo.questions.first(), QStringLiteral("Would you like to print report on Bill Printer?"));
    // The text as put out: no leading line breaks, two line ends after it.
    const QString text = SendMail::ReportMailBody();
    // The mail body is the report as put out. The same string must match the single preview and
    // the journal tail.
    QVERIFY(text.startsWith(QStringLiteral("X-Out Status\r\n")));
    QVERIFY(text.endsWith(QStringLiteral("\r\n\r\n\r\n")));
    // UseTickets is off in the Rig, so exactly one preview shows the text, whether or not it was
    // printed.
    QCOMPARE(rig.previews, QStringList{text}); // tickets off: the preview shows
    QCOMPARE(rig.sink->documents.size(), printed ? 1 : 0);
    if (printed) {
        QCOMPARE(rig.sink->documents.first().printer, QStringLiteral("Bills"));
        QVERIFY(rig.printed().startsWith(QStringLiteral("X-Out Status\r\nWorkstation: Front\r\n")));
        QVERIFY(rig.printed().contains(QStringLiteral("   Total          28.31   -2.20 26.11 \r\n")));
    }
    // Printed or not, the X-out goes to the journal, once.
    const QString journal = readJournal(folder);
    QCOMPARE(journal.count(QStringLiteral("X-Out Status")), 1);
    // The journal ends with the report followed by one more line end.
    QVERIFY(journal.endsWith(text + QStringLiteral("\r\n")));
    QVERIFY(rig.prompt.errors.isEmpty());
}

void TestXZOutReports::fiscalPrinter() {
    // On a fiscal printer, print mode 1 sends nothing to the raw sink, asks nothing and writes no
    // journal. The preview and the mail body are still produced.
    Rig rig(true);
    QVERIFY2(rig.shop.copy.ok(), qPrintable(rig.shop.copy.error()));
    QVERIFY(BuildXZOutReport(rig.shop.db(), rkXOutStatus, 1, false));
    QVERIFY(rig.sink->documents.isEmpty());
    QVERIFY(rig.yesNo.questions.isEmpty());
    QVERIFY(!QFile::exists(journalPath(folder)));
    QCOMPARE(rig.previews.size(), 1);
    QVERIFY(!SendMail::ReportMailBody().isEmpty());

    // With tickets on there is no preview either.
    rig.prefs->UseTickets = true;
    rig.applyPrefs();
    rig.previews.clear();
    QVERIFY(BuildXZOutReport(rig.shop.db(), rkXOutStatus, 1, false));
    QVERIFY(rig.previews.isEmpty());
}

void TestXZOutReports::drawerZOutIsNotJournaled() {
    Rig rig;
    QVERIFY2(rig.shop.copy.ok(), qPrintable(rig.shop.copy.error()));
    // Mode 1 prints the drawer Z-out without asking, so exactly one document is expected.
    rig.prefs->ZOutPrintMode = 1;
    rig.applyPrefs();
    // Makes the front workstation the logged-on one. TillLocField and TillLocId then report the
    // workstation column and this id.
    POSUtils::LogOn().WorkstationId = rig.shop.day.front;
    rig.shop.day.TakeDrawer(rig.shop.day.front, rig.shop.day.cashier, BusinessDay::At(16, 0), 81.55, 50);
    QVERIFY(PrintZOutDrawer(rig.shop.db()));
    QCOMPARE(rig.sink->documents.size(), 1);
    QVERIFY(rig.printed().startsWith(QStringLiteral("Z-Out Cash Drawer\r\n")));
    // A drawer Z-out is printed but never written to the journal.
    QVERIFY(!QFile::exists(journalPath(folder)));
    QCOMPARE(TillLocField(), QStringLiteral("workstationid"));
    QCOMPARE(TillLocId(), rig.shop.day.front);
}

void TestXZOutReports::propertyCloseJournalAndIif() {
    Rig rig;
    QVERIFY2(rig.shop.copy.ok(), qPrintable(rig.shop.copy.error()));
    rig.shop.day.TakeDrawer(rig.shop.day.front, rig.shop.day.cashier, BusinessDay::At(16, 0), 81.55, 50);
    rig.shop.day.TakeDrawer(rig.shop.day.bar, rig.shop.day.barman, BusinessDay::At(16, 5), 8.91, 0);
    // Both drawers are taken, then the day is closed, so the site Z-out has two tills' takings and
    // a closed day to report.
    rig.shop.day.CloseDay(rig.shop.day.cashier, BusinessDay::At(23, 0));
    // Export type 2 with these account names turns on the file export question. The tax account
    // and vendor name appear in the exported split line.
    rig.prefs->AccExportType = 2;
    rig.prefs->AccountSales = QStringLiteral("Sales");
    rig.prefs->UseClientAccounts = true;
    rig.prefs->AccountTax = QStringLiteral("Sales Tax Payable");
    rig.prefs->TaxVendorName = QStringLiteral("State Revenue");
    rig.prefs->AccountServiceCharge = QStringLiteral("Service Charges");
    rig.prefs->AccountAP = QStringLiteral("Client Deposits");
    // Mode 2 never prints, so the only question asked is the export one and the sink stays empty.
    rig.prefs->ZOutPrintMode = 2;
    rig.applyPrefs();
    QTemporaryDir out;
    rig.iifPath = out.filePath(QStringLiteral("sub/export.IIF")); // a missing folder is made
    // A single yes answers that one export question.
    rig.yesNo.answers = {true};

    QVERIFY(PrintZOutSite(rig.shop.db()));
    QVERIFY(rig.sink->documents.isEmpty());
    QCOMPARE(rig.yesNo.questions,
             QStringList{QStringLiteral("Do you want to export financial information into QuickBooks?")});
    QCOMPARE(rig.prompt.informations,
             QStringList{QStringLiteral("Successfully exported financial information to file")});
    QFile iif(rig.iifPath);
    QVERIFY(iif.open(QIODevice::ReadOnly));
    const QString written = Codec8::Decode(iif.readAll());
    QVERIFY(written.startsWith(QStringLiteral("!TRNS\tTRNSTYPE\tDATE\tACCNT\tAMOUNT\r\n")));
    // The tax split line uses the configured tax account and vendor with a negative amount.
    QVERIFY(written.contains(
        QStringLiteral("SPL\t101\tGENERAL JOURNAL\t03/14/2026\tSales Tax Payable\tState Revenue\t-2.26\r\n")));
    QVERIFY(written.endsWith(QStringLiteral("\r\nENDTRNS\r\n")));

    // The journal entry: the header of a new file, the report and its line end, the header again
    // after a close.
    const QString text = SendMail::ReportMailBody();
    // A new journal file starts with this header. The site close writes the report and its line
    // end, then closing the journal writes the header again.
    const QString header = POSUtils::EJournalHeader(QDate::currentDate(), 38);
    QCOMPARE(readJournal(folder), header + text + QStringLiteral("\r\n") + header);
}

void TestXZOutReports::iifDeclinedOrFailing() {
    Rig rig;
    QVERIFY2(rig.shop.copy.ok(), qPrintable(rig.shop.copy.error()));
    rig.prefs->AccExportType = 2;
    rig.prefs->ZOutPrintMode = 2;
    rig.applyPrefs();
    QTemporaryDir out;

    // No to the question: no dialog, no file.
    rig.iifPath = out.filePath(QStringLiteral("export.IIF"));
    // The export question is declined, so the chooseIifFile hook is not reached and no file
    // appears.
    rig.yesNo.answers = {false};
    QVERIFY(PrintZOutSite(rig.shop.db()));
    QVERIFY(!QFile::exists(rig.iifPath));
    QVERIFY(rig.prompt.informations.isEmpty());

    // Cancel in the dialog.
    rig.iifPath.clear();
    rig.yesNo.answers = {true};
    QVERIFY(PrintZOutSite(rig.shop.db()));
    QVERIFY(rig.prompt.informations.isEmpty());

    // A path that cannot be written (its folder is a file): the message, and nothing left behind.
    QFile blocker(out.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    rig.iifPath = out.filePath(QStringLiteral("blocker/export.IIF"));
    rig.yesNo.answers = {true};
    QVERIFY(PrintZOutSite(rig.shop.db()));
    QCOMPARE(rig.prompt.errors.size(), 1);
    QVERIFY(rig.prompt.informations.isEmpty());
    // Only the blocker remains: the failed export left no folder or partial file.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("blocker")});
}

void TestXZOutReports::abandonedReport() {
    Rig rig;
    QVERIFY2(rig.shop.copy.ok(), qPrintable(rig.shop.copy.error()));
    // With tickets on, the report goes through ticket numbering.
    rig.prefs->UseTickets = true;
    rig.applyPrefs();
    // Gives the dine-in order type a ticket count and adds a type 7 template using <ticketno>.
    // These rows drive the numbering for this report.
    Db::Sql::exec(rig.shop.db(), QStringLiteral("update ordertype set ticketcount=12 where ordertypeid=?"),
                  {rig.shop.day.dineIn});
    Db::Sql::exec(rig.shop.db(), QStringLiteral("insert into template (name, body, templatetype) values ('x', ?, 7)"),
                  {QStringLiteral("Ticket <ticketno>\r\n<report>")});
    // BuildXZOutReport still returns true, yet the report is abandoned: nothing is printed,
    // previewed, journaled or mailed.
    QVERIFY(BuildXZOutReport(rig.shop.db(), rkXOutStatus, 1, false));
    QVERIFY(rig.sink->documents.isEmpty());
    QVERIFY(rig.previews.isEmpty());
    QVERIFY(!QFile::exists(journalPath(folder)));
    QVERIFY(SendMail::ReportMailBody().isEmpty());
    QCOMPARE(rig.prompt.errors.size(), 0); // the numbering's own message goes through the order prompts
}

// A drawer's Z-out asked for (a reprint) before the till's first reconciliation: it says so, and
// nothing is printed, previewed or mailed.
void TestXZOutReports::noZOutYet() {
    Rig rig;
    QVERIFY2(rig.shop.copy.ok(), qPrintable(rig.shop.copy.error()));
    POSUtils::LogOn().WorkstationId = rig.shop.day.front;
    // Confirms there is no drawer reconciliation row, the precondition for the "no Z-out yet"
    // answer.
    QCOMPARE(Db::Sql::value(rig.shop.db(), QStringLiteral("select count(*) from ZDrawer")).toInt(), 0);
    QVERIFY(BuildXZOutReport(rig.shop.db(), rkZOutDrawer, 1, true));
    QCOMPARE(rig.prompt.informations, QStringList{QStringLiteral("There is no Z-out yet.")});
    QVERIFY(rig.sink->documents.isEmpty());
    QVERIFY(rig.previews.isEmpty());
    QVERIFY(!QFile::exists(journalPath(folder)));
    QVERIFY(SendMail::ReportMailBody().isEmpty());
}

void TestXZOutReports::printOnBillPrinter() {
    Rig rig;
    QVERIFY2(rig.shop.copy.ok(), qPrintable(rig.shop.copy.error()));
    // BillCopies from the configuration ends up in the printer's Copies.
    POSUtils::ConfigIni()->WriteInteger(QStringLiteral("frmBillConfig"), QStringLiteral("BillCopies"), 2);
    // Text handed to PrintOnBillPrinter is printed directly, with no preview.
    PrintOnBillPrinter(QStringLiteral("Deposit 20.00\r\n"));
    QCOMPARE(rig.printer.Copies, 2);
    QVERIFY(rig.previews.isEmpty());
    QVERIFY(!rig.sink->documents.isEmpty());
    QVERIFY(rig.printed().startsWith(QStringLiteral("Deposit 20.00\r\n")));
}

void TestXZOutReports::previewWindow() {
    Rig rig;
    QVERIFY2(rig.shop.copy.ok(), qPrintable(rig.shop.copy.error()));
    QString title;
    // Replaces the Rig's preview hook with one that builds the real preview window from the title
    // and text it is given.
    Output().preview = [&title](const QString& t, const QString& text) {
        title = t;
        TfrmReportPreview w(t, text);
        QCOMPARE(w.memReport->toPlainText().split(QLatin1Char('\n')).first(), QStringLiteral("Z-Out Restaurant Close"));
        // The window shows the text split into lines, with no carriage returns.
        QVERIFY(!w.memReport->toPlainText().contains(QLatin1Char('\r')));
        // Print on the preview prints on the receipt printer.
        QTest::mouseClick(w.btnPrint, Qt::LeftButton);
        // Screenshots are taken only when requested; the checks above do not depend on them.
        if (TestSupport::ScreenshotsWanted()) {
            w.show();
            QCoreApplication::processEvents();
            TestSupport::SaveScreenshot(&w, QStringLiteral("frmReportPreview"));
        }
    };
    QVERIFY(BuildXZOutReport(rig.shop.db(), rkZOutSite, 2, false));
    QCOMPARE(title, QStringLiteral("Z-Out Restaurant Close"));
    QCOMPARE(rig.sink->documents.size(), 1);
}

QTEST_MAIN(TestXZOutReports)
#include "tst_xzoutreports.moc"
