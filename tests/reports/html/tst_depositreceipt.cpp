// A client's deposit end to end: the payment window in deposit mode, "Do you want to print deposit?",
// then the receipt from the chosen template in the viewer (Send Mail proposes "Deposit"), or, for a
// template holding "<printonbillprinter>", on the bill printer without that tag.

#include "core/accounts/ClientAccounts.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/state/ReportMail.h"
#include "core/templates/ChooseTemplate.h"
#include "reports/html/ViewReport.h"
#include "reports/html/client/Deposit.h"
#include "sales/payment/PaymentParts.h"
#include "sales/payment/PaymentSession.h"
#include "sales/payment/TakePayment.h"
#include "support/ClosingTill.h"
#include "support/Screenshots.h"
#include "support/ShopFixture.h"
#include "widgets/button/VelmorButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

using namespace TestSupport;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The program's payment window in deposit mode on the test database.
class DepositWindow : public DBLogic::IDepositPaymentWindow {
public:
    explicit DepositWindow(Db::Database& db) : m_db(db) { m_previous = DBLogic::SetDepositPaymentWindow(this); }
    ~DepositWindow() override { DBLogic::SetDepositPaymentWindow(m_previous); }
    bool TakeDepositPayment(int depositId, int clientId, double& netTotal) override {
        TPaymentParts parts;
        const bool ok = TakePayment::Show_frmTakePayment(m_db, parts, depositId, clientId, Payment::kModeDeposit);
        // The net total is read from the shared POSUtils::Sales() state after the form returns,
        // not from the local parts.
        netTotal = POSUtils::Sales().NetTotal;
        return ok;
    }

private:
    Db::Database& m_db;
    DBLogic::IDepositPaymentWindow* m_previous = nullptr;
};

// The viewer's dialogs: Send Mail records the subject it would propose.
class MailOutput : public ViewReport::IReportOutput {
public:
    QStringList subjects;
    void Print(QTextDocument&, QWidget*) override {}
    void Preview(QTextDocument&, QWidget*) override {}
    QString SaveFileName(QWidget*) override { return {}; }
    void SendMail(QWidget*) override { subjects << SendMail::ReportMailSubject(); }
};

// Answers the modal windows as they come: the payment window gets the tender, the viewer is looked at
// (kept in html), mailed and closed.
class User : public QObject {
public:
    QString tender;
    QString html;
    int viewers = 0;
    void start() {
        QTimer::singleShot(0, this, [this] { step(); });
    }

private:
    void step() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* pay = qobject_cast<TfrmTakePayment*>(modal)) {
            auto* paid = pay->findChild<QLineEdit*>(S("edtPaid"));
            // The tender typed into edtPaid and confirmed with Return settles the payment form. A
            // tender equal to the deposit gives zero change in the receipt.
            QTest::keyClicks(paid, tender);
            QTest::keyClick(paid, Qt::Key_Return);
        } else if (auto* view = qobject_cast<TfrmViewReport*>(modal)) {
            // Counted so the bill-printer test can assert that no viewer opened at all.
            ++viewers;
            html = view->Html();
            view->resize(900, 700);
            QTest::qWaitForWindowExposed(view);
            SaveScreenshot(view, S("deposit-receipt-viewer"));
            view->findChild<TVelmorButton*>(S("btnSendMail"))->click();
            view->close();
            return;
        }
        QTimer::singleShot(0, this, [this] { step(); });
    }
};

} // namespace

class TestDepositReceipt : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    MailOutput m_output;
    ViewReport::IReportOutput* m_previousOutput = nullptr;

private slots:
    void initTestCase() {
        qputenv("XDG_DATA_HOME", m_home.filePath(S("data")).toLocal8Bit());
        m_previousOutput = ViewReport::SetOutput(&m_output);
    }
    void cleanupTestCase() { ViewReport::SetOutput(m_previousOutput); }
    void receiptInTheViewer();
    void receiptOnTheBillPrinter();
};

namespace {

// Members are built in declaration order: the till first, because shop, window and document all
// take its database. previous is initialised only after document exists and is restored by the
// destructor.
struct DepositRig {
    ClosingTill till;
    Shop shop{till.db()};
    DepositWindow window{till.db()};
    Reports::TDepositDocument document{&till.db()};
    DBLogic::IDepositDocument* previous = DBLogic::SetDepositDocument(&document);
    int client = 0;

    DepositRig() {
        // Sets the business name that <propertyname> becomes in the receipt.
        POSUtils::ConfigIni()->WriteString(S("PropSettings"), S("Name"), S("Corner Shop"));
        client = shop.client(0);
        Db::Sql::exec(till.db(), S("update client set fname='Ann', lname='Lee' where clientid=?"), {client});
        // One queued "yes" answers the single "Do you want to print deposit?" question.
        till.yesNo.answers = {true};
    }
    ~DepositRig() { DBLogic::SetDepositDocument(previous); }
    // Deletes every deposit template and inserts one, so the template chosen is this body whatever
    // the template database held.
    void useTemplate(const QString& body) {
        Db::Sql::exec(till.db(), S("delete from template where templatetype=?"), {int(ChooseTemplate::ttDeposit)});
        Db::Sql::exec(till.db(), S("insert into template (name, body, templatetype) values ('Receipt', ?, ?)"),
                      {body, int(ChooseTemplate::ttDeposit)});
    }
};

} // namespace

void TestDepositReceipt::receiptInTheViewer() {
    DepositRig rig;
    QVERIFY2(rig.till.ok(), qPrintable(rig.till.error()));
    rig.useTemplate(S("<html><head><style>td {padding: 4px;}</style></head><body><h2><propertyname></h2>"
                      "<p>Deposit no. {$depositno} of {$depositdate}</p>"
                      "<p>Received from <clientfirstname> <clientlastname>: <b><depositamount></b></p>"
                      "<table border=\"1\"><tr><th>Method</th><th>Paid</th><th>Change</th></tr><payments><tr>"
                      "<td><paymentname></td><td><paymentpaid></td><td><paymentchange></td></tr></payments>"
                      "</table><p>Thank you. <workerfirstname> <workerlastname></p></body></html>"));
    // m_output is shared by both tests, so its subjects are emptied before this deposit.
    m_output.subjects.clear();
    User user;
    user.tender = S("60");
    user.start();
    QVERIFY(DBLogic::MakeDeposit(rig.till.db(), rig.client));

    QCOMPARE(rig.till.yesNo.questions, QStringList{S("Do you want to print deposit?")});
    QCOMPARE(user.viewers, 1);
    QCOMPARE(m_output.subjects, QStringList{S("Deposit")});
    // The newest cadeposit id is taken as the deposit just made, for the {$depositno} check.
    const int deposit = Db::Sql::value(rig.till.db(), S("select max(cadepositid) from cadeposit")).toInt();
    QVERIFY(user.html.contains(S("<h2>Corner Shop</h2><p>Deposit no. %1 of ").arg(deposit)));
    QVERIFY(user.html.contains(S("Received from Ann Lee: <b>%1</b>").arg(POSUtils::FormatMoney(60))));
    // Tendering 60 on the deposit gives one Cash payment row of 60 paid and 0 change.
    QVERIFY(user.html.contains(S("<tr><td>Cash</td><td>%1</td><td>%2</td></tr></table>")
                                   .arg(POSUtils::FormatMoney(60), POSUtils::FormatMoney(0))));
    // A receipt shown in the viewer must not also reach the bill printer sink.
    QVERIFY(rig.till.sink->documents.isEmpty());
}

void TestDepositReceipt::receiptOnTheBillPrinter() {
    DepositRig rig;
    QVERIFY2(rig.till.ok(), qPrintable(rig.till.error()));
    // The <printonbillprinter> tag sends the filled template to the bill printer instead of the
    // viewer. "\r\n" separates the printed lines.
    rig.useTemplate(S("<printonbillprinter>DEPOSIT {$depositno}\r\n<clientfirstname> <depositamount>\r\n"));
    User user;
    user.tender = S("25");
    user.start();
    QVERIFY(DBLogic::MakeDeposit(rig.till.db(), rig.client));

    QCOMPARE(user.viewers, 0);
    QCOMPARE(rig.till.sink->documents.size(), 1);
    QByteArray printed;
    // A printed document may arrive as several writes, so they are joined before searching.
    for (const QByteArray& w : rig.till.sink->documents.at(0).writes)
        printed += w;
    const int deposit = Db::Sql::value(rig.till.db(), S("select max(cadepositid) from cadeposit")).toInt();
    // On failure the message shows the captured printer bytes.
    QVERIFY2(printed.contains(QStringLiteral("DEPOSIT %1").arg(deposit).toLatin1()), printed.constData());
    QVERIFY(printed.contains(QStringLiteral("Ann %1").arg(POSUtils::FormatMoney(25)).toLatin1()));
    // The routing tag itself must be stripped from what is printed.
    QVERIFY(!printed.contains("printonbillprinter"));
}

QTEST_MAIN(TestDepositReceipt)
#include "tst_depositreceipt.moc"
