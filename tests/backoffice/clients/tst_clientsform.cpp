#include "backoffice/clients/Clients.h"
#include "backoffice/clients/ClientsForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/services/ClientChooser.h"
#include "core/state/LogOnState.h"
#include "devices/fakes/FakeDevices.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"

#include <QTabWidget>
#include <QtTest>

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

int AddClient(Db::Database& db, const QString& fname, const QString& lname, const QString& code = {}) {
    return Db::Sql::insertReturning(db,
                                    s("insert into Client (fname, lname, code, accountbalance, accountlimit) values "
                                      "(:f, :l, :c, 0, 100) returning clientid"),
                                    {{s("f"), fname}, {s("l"), lname}, {s("c"), code}}, s("CLIENTID"))
        .toInt();
}

} // namespace

class TestClientsForm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::BackOfficeDesk> m_desk;
    Devices::FakeScanner m_scanner;
    Devices::FakeMSR m_reader;
    Db::Database& db() { return m_desk->dm.co(); }

    TfrmClients* page() { return qobject_cast<TfrmClients*>(PageRegistry::PageOf(s("Clients"))); }

private slots:
    void init() {
        m_desk = std::make_unique<TestSupport::BackOfficeDesk>();
        QVERIFY2(m_desk->ok(), qPrintable(m_desk->error()));
        auto& prefs = m_desk->prefs;
        prefs->UseClientAccounts = true;
        prefs->UseAccountLimits = true;
        prefs->UseBarcodeReader = true;
        prefs->UseBarcodeReaderForClientCards = true;
        prefs->UseMSR = true;
        prefs->UseMSRForClientCards = true;
        prefs->ClientCField2Name = s("Loyalty card");
        m_desk->applyPrefs();
        POSUtils::LogOn().IsAdmin = true;
        for (int r : {11, 13, 14, 35})
            POSUtils::LogOn().WorkerRights[r] = true;
        m_scanner.SetDeviceName(s("Scanner"));
        m_reader.SetDeviceName(s("Reader"));
        Clients::RegisterPage([this] { return &m_scanner; }, [this] { return &m_reader; });
    }
    void cleanup() {
        POSUtils::ResetCurrentPage();
        if (QWidget* p = PageRegistry::PageOf(s("Clients")))
            delete p;
        PageRegistry::ForgetPages();
        Clients::RemoveClientChooser();
        m_desk.reset();
    }

    // The main window's command and the order screen's Choose Client reach the page through the
    // chooser service; in mode 1 the choose button writes the order's client.
    void chooseForOrderThroughTheService() {
        QVERIFY(Services::ClientChooser().available());
        const int ann = AddClient(db(), s("Ann"), s("Able"));
        const int bob = AddClient(db(), s("Bob"), s("Baker"));
        Db::Sql::exec(db(), s("update Client set disc_perc = 7, termc = 10 where clientid = :c"), {{s("c"), bob}});
        const int order = Db::Sql::insertReturning(db(),
                                                   s("insert into SOrder (orderno, ordertype, status, sdate) values "
                                                     "(5, 1, 0, current_timestamp) returning orderid"),
                                                   {}, s("ORDERID"))
                              .toInt();

        Services::ClientChooser().ShowClients(0, 0, 0);
        QVERIFY(page());
        QVERIFY(page()->isVisible());
        QCOMPARE(page()->btnChoose->Caption(), s("New Order"));

        Services::ClientChooser().ShowClients(1, order, bob);
        QCOMPARE(page()->Mode(), 1);
        POSUtils::ReshowCurrentPage(); // shown again by the main window: the chooser's mode stays
        QCOMPARE(page()->Mode(), 1);
        QCOMPARE(page()->btnChoose->Caption(), s("Choose for Order"));
        QCOMPARE(page()->Data().keyValue().toInt(), bob);
        // With due dates in use: the overdue figure of the installed source, then the due date.
        TestSupport::RecordingPrompt prompt;
        auto dueDates = std::make_shared<TPrefs>(*Preferences::Prefs());
        dueDates->UseDueDates = true;
        Preferences::ScopedPrefs withDueDates(dueDates);
        QList<int> asked;
        Clients::SetOverdueSource([&](Db::Database&, int clientId) {
            asked << clientId;
            return 12.5;
        });
        page()->btnChoose->click();
        Clients::SetOverdueSource({});
        QCOMPARE(asked, QList<int>{bob});
        QCOMPARE(prompt.informations, QStringList{Clients::OverdueMessage(12.5)});
        QCOMPARE(Db::Sql::value(db(), s("select cast(duedate as date) from SOrder where orderid=:o"), {{s("o"), order}})
                     .toDate(),
                 QDate::currentDate().addDays(10));
        QCOMPARE(Db::Sql::value(db(), s("select clientid from SOrder where orderid=:o"), {{s("o"), order}}).toInt(),
                 bob);
        QCOMPARE(Db::Sql::value(db(), s("select disc_perc from SOrder where orderid=:o"), {{s("o"), order}}).toDouble(),
                 7.0);
        Q_UNUSED(ann);

        // The hotel's modes offer no choose button until a target is registered.
        Services::ClientChooser().ShowClients(3, 9, 0);
        QVERIFY(!page()->btnChoose->isVisible());
    }

    // A scanned client card and a swiped card's track 2 become the search while the page is shown; once
    // it is hidden the scanner goes back to whoever had it.
    void scannedCardFindsItsClient() {
        AddClient(db(), s("Ann"), s("Able"), s("C-100"));
        const int bob = AddClient(db(), s("Bob"), s("Baker"), s("C-200"));
        const int cid = AddClient(db(), s("Cid"), s("Card"), s("4111222233334444"));
        Clients::ShowClients(0, 0, 0);
        QVERIFY(page()->isVisible());
        QCOMPARE(page()->Data().recordCount(), 3);

        QVERIFY(m_scanner.Scan(s(" C-200 ")));
        QCOMPARE(page()->Data().recordCount(), 1);
        QCOMPARE(page()->Data().keyValue().toInt(), bob);

        Services::TMSRData card;
        card.Track2 = s("4111222233334444 ");
        QVERIFY(m_reader.Swipe(card));
        QCOMPARE(page()->Data().recordCount(), 1);
        QCOMPARE(page()->Data().keyValue().toInt(), cid);

        page()->hide();
        QVERIFY(!m_scanner.Scan(s("C-100")));
    }

    // The Account tab with the page's rules: the limit for an administrator, deposits with right 35;
    // right 27 makes the card read only and hides the editing commands.
    void accountTabAndRights() {
        TestSupport::RecordingPrompt prompt;
        const int c = AddClient(db(), s("Dora"), s("Deposit"));
        Db::Sql::exec(db(),
                      s("insert into ClientAccount (clientid, movetypeid, moveorderid, amount, sdate, orderid, stayid) "
                        "values (:c, 1, 1, -25, current_timestamp, 0, 0)"),
                      {{s("c"), c}});
        Db::Sql::exec(db(), s("update Client set accountbalance = -25 where clientid = :c"), {{s("c"), c}});
        Clients::ShowClients(0, 0, c);
        TfrmClients* p = page();
        p->resize(1200, 760);
        p->pgcClient->setCurrentWidget(p->tshAccount);
        QCOMPARE(p->Account().recordCount(), 1);
        QCOMPARE(p->Account().text(s("movetypename")), s("Deposit into Account"));
        QVERIFY(p->btnDeposit->isVisible());
        QVERIFY(p->btnDeleteDeposit->isVisible());
        QVERIFY(p->edtAccountLimit->isVisible());
        QVERIFY(!p->edtAccountLimit->isReadOnly());
        QVERIFY(p->edtAccountLimit->IsAmount()); // the amount edits' typing rule
        QVERIFY(p->pgcClient->isTabVisible(p->pgcClient->indexOf(p->tshCustom)));
        TestSupport::SaveScreenshot(p, s("clients-account"));

        // Statement... until the reports install their command, then through it for the client.
        p->btnStatementClick();
        QCOMPARE(prompt.informations, QStringList{s("\"Statement\" is not available yet.")});
        QList<int> statements;
        Clients::SetStatementCommand([&](int clientId) { statements << clientId; });
        p->btnStatementClick();
        Clients::SetStatementCommand({});
        QCOMPARE(statements, QList<int>{c});

        POSUtils::LogOn().WorkerRights[27] = true;
        POSUtils::LogOn().WorkerRights[35] = false;
        p->ApplyRules();
        QVERIFY(!p->btnNew->isVisible());
        QVERIFY(!p->btnDelete->isVisible());
        QVERIFY(!p->btnImport->isVisible());
        QVERIFY(!p->btnDeposit->isVisible());
        QVERIFY(p->edtFName->isReadOnly());
        QVERIFY(prompt.errors.isEmpty());
    }

    // A cashier (no administrator, editing allowed) types a client's payment term and saves: the term
    // is kept. The account limit, which only an administrator sets, is read-only for the cashier, so
    // nothing typed there can be dropped on Save.
    void cashierSavesTermNotLimit() {
        const int c = AddClient(db(), s("Eve"), s("Early"));
        POSUtils::LogOn().IsAdmin = false;
        Clients::ShowClients(0, 0, c);
        TfrmClients* p = page();
        QVERIFY(p->edtAccountLimit->isReadOnly());
        auto* term = p->findChild<QLineEdit*>(s("edtTermC"));
        QVERIFY(term);
        QVERIFY(!term->isReadOnly());
        term->setFocus();
        term->selectAll();
        QTest::keyClicks(term, s("30"));
        QTest::keyClicks(p->edtAccountLimit, s("999"));
        p->btnSave->click();
        QCOMPARE(Db::Sql::value(db(), s("select termc from Client where clientid = :c"), {{s("c"), c}}).toInt(), 30);
        QCOMPARE(
            Db::Sql::value(db(), s("select accountlimit from Client where clientid = :c"), {{s("c"), c}}).toDouble(),
            100.0);
    }
};

QTEST_MAIN(TestClientsForm)
#include "tst_clientsform.moc"
