// The statement and the transfer slip as their windows show them: on the program's connection, with
// the mail subject proposed first ("Statement of Account from " / "Transfer Slip from " + the business
// name) and the page in the viewer.

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/state/ReportMail.h"
#include "reports/html/ViewReport.h"
#include "reports/html/client/AccountStatement.h"
#include "reports/html/client/TransferSlip.h"
#include "support/Screenshots.h"
#include "support/ShopFixture.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace TestSupport;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// Stands in for the viewer's output dialogs. Print, Preview and Save do nothing, and Save offers
// an empty file name. Send Mail records whatever ReportMailSubject returns at that moment, so a
// test can compare the subject the report proposed.
class MailOutput : public ViewReport::IReportOutput {
public:
    QStringList subjects;
    void Print(QTextDocument&, QWidget*) override {}
    void Preview(QTextDocument&, QWidget*) override {}
    QString SaveFileName(QWidget*) override { return {}; }
    void SendMail(QWidget*) override { subjects << SendMail::ReportMailSubject(); }
};

// Looks at the viewer once it is open (picture, Send Mail), keeps its page and closes it.
struct Look {
    QString html;
    // The step is queued on the event loop before the blocking Show call. It then runs while the
    // viewer's modal loop is active, so the checks after the Show call read the html this timer
    // collected.
    void at(const char* picture) {
        const QString name = S(picture);
        QTimer::singleShot(0, [this, name] { step(name); });
    }
    // Re-arms itself on every event-loop turn until the active modal widget is the viewer. The
    // page is read before Send Mail is clicked and the window closed.
    void step(const QString& name) {
        auto* view = qobject_cast<TfrmViewReport*>(QApplication::activeModalWidget());
        if (!view) {
            QTimer::singleShot(0, [this, name] { step(name); });
            return;
        }
        html = view->Html();
        // A fixed size and a wait for exposure give the screenshot a painted window of the same
        // size on every run.
        view->resize(900, 700);
        QTest::qWaitForWindowExposed(view);
        SaveScreenshot(view, name);
        // The click reaches the MailOutput installed through ViewReport::SetOutput, which appends
        // the subject to m_output.subjects.
        view->findChild<TVelmorButton*>(S("btnSendMail"))->click();
        // Closing ends the viewer's modal loop, so ShowAccountStatement or ShowTransferSlip
        // returns to the test.
        view->close();
    }
};

} // namespace

// Each test runs on a fresh copy of the template database, with a DataModule connected to it and a
// config whose business name is "Corner Shop". The scoped objects make these the ones the report
// code sees.
class TestClientViewer : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    MailOutput m_output;
    ViewReport::IReportOutput* m_previousOutput = nullptr;
    std::unique_ptr<TemplateCopy> m_copy;
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<ScopedDataModule> m_dmScope;
    std::unique_ptr<ScopedConfigIni> m_config;

    Db::Database& db() { return m_copy->db(); }
    // Runs an insert with a returning clause and gives back the named key column as an int;
    // callers pass the key in upper case.
    int ins(const char* sql, const Db::Params& p, const char* key) {
        return Db::Sql::insertReturning(db(), S(sql), p, S(key)).toInt();
    }

private slots:
    void initTestCase() {
        // Points the user data directory into the temporary directory, so anything written there
        // is removed with m_home.
        qputenv("XDG_DATA_HOME", m_home.filePath(S("data")).toLocal8Bit());
        // SetOutput returns the output it replaces, which cleanupTestCase puts back.
        m_previousOutput = ViewReport::SetOutput(&m_output);
    }
    void cleanupTestCase() { ViewReport::SetOutput(m_previousOutput); }
    void init() {
        m_copy = std::make_unique<TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        m_dm = std::make_unique<DataModule>();
        // The DataModule must be connected before ScopedDataModule takes it. Name under
        // PropSettings supplies the business name that ends both expected subjects.
        QVERIFY(m_dm->Connect(Db::ParseLocation(m_copy->path())));
        m_dmScope = std::make_unique<ScopedDataModule>(*m_dm);
        auto ini = std::make_unique<TVelmorMemIniFile>();
        ini->WriteString(S("PropSettings"), S("Name"), S("Corner Shop"));
        m_config = std::make_unique<ScopedConfigIni>(std::move(ini));
        // m_output lives for the whole run, so it is emptied here and each test compares only its
        // own subjects.
        m_output.subjects.clear();
    }
    void cleanup() {
        // Released in reverse order of creation, so each scope is gone before the object it refers
        // to.
        m_config.reset();
        m_dmScope.reset();
        m_dm.reset();
        m_copy.reset();
    }

    void statement() {
        const int client =
            ins("insert into client (company, fname, lname) values ('Lee & Sons', 'Ann', 'Lee') returning clientid", {},
                "CLIENTID");
        const QString order = S("insert into sorder (orderno, status, clientid, total, sdate, duedate) values "
                                "(?, 1, ?, ?, dateadd(? day to current_date), dateadd(? day to current_date)) "
                                "returning orderid");
        const QString charge = S("insert into clientaccount (clientid, moveorderid, movetypeid, amount, orderid) "
                                 "values (?, ?, ?, ?, ?)");
        struct Row {
            int no;
            double total;
            int startDay, dueDay;
            QList<double> payments;
        };
        // Each row is order no, total, start and due as day offsets from current_date, then
        // payments. Charges are 120 + 100 + 48.5 = 268.5 and payments are 20 + 30 + 20 = 70,
        // leaving the 198.5 expected as total amount due.
        const Row rows[] = {{101, 120, -120, -100, {20}}, {102, 100, -60, -45, {30, 20}}, {103, 48.5, -10, 20, {}}};
        for (const Row& r : rows) {
            const int id =
                Db::Sql::insertReturning(db(), order, {r.no, client, r.total, r.startDay, r.dueDay}, S("ORDERID"))
                    .toInt();
            // A charge row carries the order in moveorderid, movetypeid 0 and the positive total.
            // Each payment below carries movetypeid 1, the negated amount and the order in
            // orderid.
            Db::Sql::exec(db(), charge, {client, id, 0, r.total, 0});
            for (double p : r.payments)
                Db::Sql::exec(db(), charge, {client, 0, 1, -p, id});
        }
        Look look;
        look.at("client-statement-viewer");
        Reports::ShowAccountStatement(client);
        QCOMPARE(m_output.subjects, QStringList{S("Statement of Account from Corner Shop")});
        // The company name's "&" must come out escaped as "&amp;" in the Bill to block.
        QVERIFY(look.html.contains(S("<p>Bill to:<br><b>Lee &amp; Sons</b></p>")));
        QVERIFY(look.html.contains(S("<h2>Total amount due ") + POSUtils::FormatAmount(198.5) + S("</h2>")));
    }

    void transferSlip() {
        ins("insert into stockloc (stocklocid, name) values (81, 'Shop floor') returning stocklocid", {}, "STOCKLOCID");
        ins("insert into stockloc (stocklocid, name) values (82, 'Cellar') returning stocklocid", {}, "STOCKLOCID");
        const int slip = ins("insert into tslip (sdate, etadate, status, fromstocklocid, tostocklocid, notes) values "
                             "(current_date, current_date, 0, 82, 81, 'Use the back door.') returning tslipid",
                             {}, "TSLIPID");
        Shop shop(db());
        for (const char* name : {"Still water 0.5 l", "Lemonade"}) {
            const int item = shop.item(true);
            Db::Sql::exec(db(), S("update item set name=? where itemid=?"), {S(name), item});
            Db::Sql::exec(db(), S("insert into tsitem (tslipid, itemid, qty) values (?, ?, 24)"), {slip, item});
        }
        Look look;
        look.at("transfer-slip-viewer");
        Reports::ShowTransferSlip(slip);
        QCOMPARE(m_output.subjects, QStringList{S("Transfer Slip from Corner Shop")});
        QVERIFY(look.html.contains(S("<td>Lemonade</td>")));
        QVERIFY(look.html.contains(S("From Stock Location: Cellar")));
    }
};

QTEST_MAIN(TestClientViewer)
#include "tst_clientviewer.moc"
