#include "core/accounts/ClientAccounts.h"

#include "core/accounts/DepositServices.h"
#include "support/AnsweringYesNo.h"
#include "support/ShopFixture.h"
#include "core/prefs/Prefs.h"
#include "core/services/TemplatePicker.h"
#include "core/services/YesNo.h"
#include "core/templates/ChooseTemplate.h"
#include "core/state/LogOnState.h"
#include "core/state/ReportMail.h"
#include "support/TestDb.h"

#include <QtTest>
#include <functional>
#include <memory>

using namespace DBLogic;

namespace {

// Stands in for the payment window in deposit mode: writes the tenders as the window does (a payment
// row of the deposit and an account move of type 1 per tender), then ends with OK or Cancel.
class FakeDepositWindow : public IDepositPaymentWindow {
public:
    FakeDepositWindow(Db::Database& db) : m_db(db) { m_previous = SetDepositPaymentWindow(this); }
    ~FakeDepositWindow() override { SetDepositPaymentWindow(m_previous); }
    // Each tender becomes one payment row and one ledger move; their sum is reported back as the
    // net total.
    QList<double> tenders;
    bool ok = true;
    int lastDeposit = 0;
    // Mirrors the real window's writes so MakeDeposit sees the rows it expects; with tenders {30,
    // 20}, netTotal comes back as 50, the amount depositTakenAndDeleted finds on the cadeposit
    // row.
    bool TakeDepositPayment(int depositId, int clientId, double& netTotal) override {
        lastDeposit = depositId;
        netTotal = 0;
        for (double t : tenders) {
            // Rows are written with status 0; depositTakenAndDeleted expects status 1 afterwards.
            Db::Sql::exec(m_db,
                          QStringLiteral("insert into OrderPmnt (orderid, paidforid, status, net, paid, payoptionid) "
                                         "values (?, 2, 0, ?, ?, 1)"),
                          {depositId, t, t});
            // A negative amount lowers the client's balance: 10 minus 30 and 20 gives the -40
            // checked later.
            AddClientAccountMove(m_db, clientId, AccountMoveType::Deposit, depositId, 0, -t);
            netTotal += t;
        }
        // The rows are written before the answer is given, so with ok false depositCancelled
        // checks that those writes end up undone.
        return ok;
    }

private:
    Db::Database& m_db;
    IDepositPaymentWindow* m_previous = nullptr;
};

// The deposit templates in the database: none while body is empty, else one of that body. Several
// would open the picker, which records that it was asked.
class DepositTemplates : public Services::ITemplatePicker {
public:
    // Empties the deposit templates on entry so rows from earlier tests cannot decide whether the
    // picker is asked.
    explicit DepositTemplates(Db::Database& db) : m_db(db) {
        m_previous = Services::SetTemplatePicker(this);
        clear();
    }
    // Empties again before unhooking, so later tests start with no deposit templates.
    ~DepositTemplates() override {
        clear();
        Services::SetTemplatePicker(m_previous);
    }
    // With count 2, MakeDeposit has to ask the picker; with count 1 it never does, which is what
    // depositPrintout relies on.
    void set(const QString& body, int count = 1) {
        clear();
        for (int i = 0; i < count && !body.isEmpty(); ++i)
            Db::Sql::exec(m_db, QStringLiteral("insert into template (name, body, templatetype) values (?, ?, ?)"),
                          {QStringLiteral("Deposit %1").arg(i), body, int(ChooseTemplate::ttDeposit)});
    }
    QStringList picks;
    // Always answers with no choice, so recording the title is all it does; the tests check
    // whether and how often it was asked.
    std::optional<int> PickTemplate(const QString& title, Db::DataSet&, int) override {
        picks << title;
        return std::nullopt;
    }

private:
    void clear() {
        Db::Sql::exec(m_db, QStringLiteral("delete from template where templatetype=?"),
                      {int(ChooseTemplate::ttDeposit)});
    }
    Db::Database& m_db;
    Services::ITemplatePicker* m_previous = nullptr;
};

// Stands in for the deposit printout: records each render, show and print call as text, so a test
// can compare the whole sequence as one string.
class FakeDocument : public IDepositDocument {
public:
    FakeDocument() { m_previous = SetDepositDocument(this); }
    ~FakeDocument() override { SetDepositDocument(m_previous); }
    QStringList calls;
    // Returns the template body unchanged, so the show or print call that follows carries the body
    // the test set.
    QString RenderDeposit(int clientId, int depositId, const QString& body) override {
        calls << QStringLiteral("render %1 %2").arg(clientId).arg(depositId);
        return body;
    }
    // The bool goes through QString::arg as a number, so a show without print-and-close records as
    // "show <body> 0".
    bool ShowHtmlReport(const QString& html, bool printAndClose) override {
        calls << QStringLiteral("show %1 %2").arg(html).arg(printAndClose);
        return true;
    }
    void PrintOnBillPrinter(const QString& text) override { calls << QStringLiteral("print ") + text; }

private:
    IDepositDocument* m_previous = nullptr;
};

} // namespace

class TestClientAccounts : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    std::unique_ptr<TestSupport::Shop> m_shop;
    // Each call returns the shared copied database; valid only between initTestCase and
    // cleanupTestCase.
    Db::Database& db() { return m_copy->db(); }
    TestSupport::Shop& shop() { return *m_shop; }
    // Reads the stored balance column, not a sum of the ledger, so tests check the balance that
    // AddClientAccountMove and DeleteClientAccountMoves keep up to date.
    double balance(int client) {
        return shop().money(QStringLiteral("select accountbalance from client where clientid=?"), {client});
    }
    // Joins the amounts of one order and move type in insertion order, e.g. "-30,-20"; with no
    // rows it gives an empty string.
    QString ledger(int moveOrderId, int type) {
        QStringList rows;
        QSqlQuery q = Db::Sql::select(db(),
                                      QStringLiteral("select amount from clientaccount where moveorderid=? and "
                                                     "movetypeid=? order by clientaccountid"),
                                      {moveOrderId, type});
        while (q.next())
            rows << QString::number(Db::DecimalValue(q.value(0)));
        return rows.join(QLatin1Char(','));
    }

private slots:
    void initTestCase() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        m_shop = std::make_unique<TestSupport::Shop>(db());
        // Deposits record the logged-on worker; depositTakenAndDeleted expects worker 1 on the
        // deposit row.
        POSUtils::LogOn().CurrentWorkerId = 1;
    }
    void cleanupTestCase() { m_copy.reset(); }

    // A sale charged to the account, a room charge and a deposit: each a ledger row and a balance move,
    // each taken back by deleting the moves of its order.
    void ledgerMovesAndTakeBack() {
        struct Case {
            const char* name;
            int type;
            double start;
            double amount;
            double after;
        };
        // Worked balances: 10 + 25 = 35 for the sale, 10 - 50 = -40 for the deposit, 0 + 12.34 for
        // the room charge; deleting the moves must bring each back to its start.
        const Case cases[] = {
            {"sale charged", AccountMoveType::Sale, 10, 25, 35},
            {"deposit", AccountMoveType::Deposit, 10, -50, -40},
            {"room charge", AccountMoveType::RoomCharge, 0, 12.34, 12.34},
        };
        for (const Case& c : cases) {
            const int client = shop().client(c.start);
            const int moveOrder = shop().order();
            // Reset so the check below only passes if this call sets the flag.
            ClientsChanged() = false;
            // Only type number 2 gets a non-zero fifth argument (the stay, as in
            // depositForAStayCountsInItsBalance), so a move with a stay set is also taken back.
            QVERIFY(AddClientAccountMove(db(), client, c.type, moveOrder, c.type == 2 ? 5 : 0, c.amount));
            QVERIFY2(ClientsChanged(), c.name);
            QCOMPARE(ledger(moveOrder, c.type), QString::number(c.amount));
            QCOMPARE(balance(client), c.after);
            double bal = 0, limit = 0;
            QVERIFY(GetClientBalance(db(), client, bal, limit));
            QCOMPARE(bal, c.after);
            // Every fixture client is expected to carry a credit limit of 100.
            QCOMPARE(limit, 100.0);
            // Another type under the same number is not touched.
            QVERIFY(DeleteClientAccountMoves(db(), moveOrder, (c.type + 1) % 3));
            // (c.type + 1) % 3 picks a different type number under the same order, e.g. 1 gives 2;
            // deleting it must leave this move and the balance alone.
            QCOMPARE(balance(client), c.after);
            QVERIFY(DeleteClientAccountMoves(db(), moveOrder, c.type));
            QCOMPARE(ledger(moveOrder, c.type), QString());
            QCOMPARE(balance(client), c.start);
        }
        // Starts from non-zero values; only the false result for an unknown client id is checked.
        double bal = 1, limit = 1;
        QVERIFY(!GetClientBalance(db(), 987654, bal, limit));
    }

    // Moves of one order for several clients: every client's balance is taken back.
    void takeBackEveryClient() {
        const int c1 = shop().client(10);
        const int c2 = shop().client(20);
        const int order = shop().order();
        AddClientAccountMove(db(), c1, 0, order, 0, 5);
        AddClientAccountMove(db(), c2, 0, order, 0, 7);
        // Two moves for the same client under one order: c2 goes to 28, and the delete has to take
        // back both, not just one per client, to return to 20.
        AddClientAccountMove(db(), c2, 0, order, 0, 1);
        QVERIFY(DeleteClientAccountMoves(db(), order, 0));
        QCOMPARE(balance(c1), 10.0);
        QCOMPARE(balance(c2), 20.0);
        QCOMPARE(ledger(order, 0), QString());
    }

    void loyaltyPoints() {
        const int client = shop().client();
        const int order = shop().order();
        QCOMPARE(GetLoyaltyPoints(db(), client), 0);
        // Points are signed rows: 12 and -5 give 7, and a second -5 gives 2.
        AddLoyaltyPoints(db(), client, order, 12);
        AddLoyaltyPoints(db(), client, order, -5);
        QCOMPARE(GetLoyaltyPoints(db(), client), 7);
        // Two equal tenders; removing one leaves the other.
        AddLoyaltyPoints(db(), client, order, -5);
        QCOMPARE(GetLoyaltyPoints(db(), client), 2);
        // Removes one row with this order and value: of the two equal -5 rows only one goes, so
        // the total rises from 2 back to 7.
        DeleteLoyaltyPoints(db(), client, order, -5);
        QCOMPARE(GetLoyaltyPoints(db(), client), 7);
        // Two rows remain, 12 and -5.
        QCOMPARE(shop().count(QStringLiteral("select count(*) from loyaltypoint where clientid=?"), {client}), 2);
        DeleteLoyaltyPoints(db(), client, order, 3); // no such row
        QCOMPARE(GetLoyaltyPoints(db(), client), 7);
    }

    void turnoverDiscount() {
        // Tiers: a turnover of at least 1000 gives 5 percent, at least 2000 gives 10 percent.
        auto prefs = std::make_shared<TPrefs>();
        prefs->TurnoverDiscount.Add(1000, 5);
        prefs->TurnoverDiscount.Add(2000, 10);
        Preferences::ScopedPrefs scoped(prefs);
        struct Case {
            const char* name;
            QList<double> orders;
            QList<double> quotes;
            QVariant stored;
            double after;
            bool changed;
        };
        // Worked cases: 1500 + 1000 = 2500 reaches the 10 tier; 500 reaches no tier, so the stored
        // 5 is kept; 1200 gives 5, equal to the stored value, so nothing is flagged; quotes of
        // 5000 are ignored and 600 alone reaches no tier, so the empty discount stays empty (read
        // as 0).
        const Case cases[] = {
            {"above the second tier", {1500, 1000}, {}, 5.0, 10, true},
            {"below every tier: kept", {500}, {}, 5.0, 5, false},
            {"no orders: kept", {}, {}, 7.0, 7, false},
            {"the same: unchanged", {1200}, {}, 5.0, 5, false},
            {"a lower tier replaces a higher one", {1500}, {}, 10.0, 5, true},
            {"quotes do not count", {600}, {5000}, QVariant(), 0, false},
            {"no discount stored yet", {2500}, {}, QVariant(), 10, true},
        };
        for (const Case& c : cases) {
            // A fresh client per case, so the turnover of one case never adds to another.
            const int client = shop().client(0, c.stored);
            // The last argument separates counted orders (1) from quotes (0), as the quotes case
            // shows.
            for (double total : c.orders)
                shop().order(1, client, total, 1);
            for (double total : c.quotes)
                shop().order(1, client, total, 0);
            ClientsChanged() = false;
            ApplyTurnoverDiscount(db(), client);
            const QVariant disc =
                Db::Sql::value(db(), QStringLiteral("select disc_perc from client where clientid=?"), {client});
            QVERIFY2(disc.toDouble() == c.after, qPrintable(QStringLiteral("%1: %2").arg(c.name, disc.toString())));
            QVERIFY2(ClientsChanged() == c.changed, c.name);
        }
    }

    void depositTakenAndDeleted() {
        FakeDepositWindow window(db());
        DepositTemplates templates(db());
        // Two templates, so the picker is asked; it picks none, and the deposit still succeeds.
        templates.set(QStringLiteral("a"), 2);
        window.tenders = {30, 20};
        const int client = shop().client(10);
        ClientsChanged() = false;
        QVERIFY(MakeDeposit(db(), client));
        const int dep = window.lastDeposit;
        QVERIFY(dep > 0);
        QCOMPARE(shop().money(QStringLiteral("select amount from cadeposit where cadepositid=?"), {dep}), 50.0);
        // Reads the worker id itself through count(), so it must equal the id set in initTestCase.
        QCOMPARE(shop().count(QStringLiteral("select workerid from cadeposit where cadepositid=?"), {dep}), 1);
        // The window wrote both rows with status 0; after MakeDeposit returns they are expected at
        // status 1.
        QCOMPARE(
            shop().count(QStringLiteral("select count(*) from orderpmnt where orderid=? and paidforid=2 and status=1"),
                         {dep}),
            2);
        QCOMPARE(ledger(dep, 1), QStringLiteral("-30,-20"));
        // 10 - 30 - 20 = -40.
        QCOMPARE(balance(client), -40.0);
        QVERIFY(ClientsChanged());
        QCOMPARE(templates.picks, QStringList({QStringLiteral("Choose Deposit Template")}));

        // A second deposit gets its own key.
        QVERIFY(MakeDeposit(db(), client));
        // The same tenders again: the balance goes to -90 and the new deposit has a higher id.
        QVERIFY(window.lastDeposit > dep);

        // Deleting the first deposit removes its row, its payment rows and its moves, and gives
        // its 50 back: -90 + 50 = -40.
        QVERIFY(DeleteDeposit(db(), dep));
        QCOMPARE(shop().count(QStringLiteral("select count(*) from cadeposit where cadepositid=?"), {dep}), 0);
        QCOMPARE(shop().count(QStringLiteral("select count(*) from orderpmnt where orderid=? and paidforid=2"), {dep}),
                 0);
        QCOMPARE(ledger(dep, 1), QString());
        QCOMPARE(balance(client), -90.0 + 50.0);
    }

    void depositCancelled() {
        FakeDepositWindow window(db());
        DepositTemplates templates(db());
        templates.set(QStringLiteral("x"), 2);
        window.tenders = {15};
        // The window still writes its rows before answering no.
        window.ok = false;
        const int client = shop().client(10);
        const int before = shop().count(QStringLiteral("select count(*) from cadeposit"));
        // A cancelled deposit leaves no deposit row, no payment rows and the balance at 10, and
        // the picker is never asked.
        QVERIFY(!MakeDeposit(db(), client));
        QCOMPARE(shop().count(QStringLiteral("select count(*) from cadeposit")), before);
        QCOMPARE(shop().count(QStringLiteral("select count(*) from orderpmnt where orderid=? and paidforid=2"),
                              {window.lastDeposit}),
                 0);
        QCOMPARE(balance(client), 10.0);
        QVERIFY(templates.picks.isEmpty());
    }

    // A deposit taken for a hotel stay carries the stay on its moves, so the stay's balance due (the sum
    // of its moves) drops by it; one taken elsewhere keeps no stay.
    void depositForAStayCountsInItsBalance() {
        FakeDepositWindow window(db());
        DepositTemplates templates(db());
        const int client = shop().client(0);
        const int stay = Db::Sql::insertReturning(db(),
                                                  QStringLiteral("insert into stay (status, clientid) values "
                                                                 "(0, ?) returning stayid"),
                                                  {client}, QStringLiteral("STAYID"))
                             .toInt();
        // A room charge of 120 booked on the stay, making the stay's due 120.
        QVERIFY(AddClientAccountMove(db(), client, AccountMoveType::RoomCharge, 77, stay, 120));
        const auto stayDue = [&] {
            return shop().money(QStringLiteral("select coalesce(sum(amount), 0) from clientaccount where stayid=?"),
                                {stay});
        };
        QCOMPARE(stayDue(), 120.0);
        window.tenders = {100, 20};
        // Tenders of 100 and 20 carry the stay on their moves, so the stay's sum drops from 120 to
        // 0.
        QVERIFY(MakeDeposit(db(), client, stay));
        QCOMPARE(stayDue(), 0.0);
        // The client balance goes the same way: 0 + 120 - 120 = 0.
        QCOMPARE(balance(client), 0.0);
        window.tenders = {5};
        // Without a stay argument the move is written with stay 0, so the stay's due stays at 0.
        QVERIFY(MakeDeposit(db(), client));
        QCOMPARE(stayDue(), 0.0);
        QCOMPARE(shop().count(QStringLiteral("select count(*) from clientaccount where moveorderid=? and "
                                             "movetypeid=1 and stayid=0"),
                              {window.lastDeposit}),
                 1);
    }

    // The printout: no template, no question; a No prints nothing; the tag sends it to the bill printer.
    void depositPrintout() {
        struct Case {
            const char* name;
            const char* body;
            bool yes;
            const char* document;
            int questions;
        };
        // document lists the expected calls joined by |, with each render call shortened to
        // "render"; an empty body means no template row, hence no question and no calls.
        const Case cases[] = {
            {"no template", "", true, "", 0},
            {"answered No", "<p>deposit</p>", false, "", 1},
            {"shown", "<p>deposit</p>", true, "render|show <p>deposit</p> 0", 1},
            {"bill printer", "<printonbillprinter><p>d</p>", true, "render|print <p>d</p>", 1},
        };
        for (const Case& c : cases) {
            FakeDepositWindow window(db());
            DepositTemplates templates(db());
            FakeDocument document;
            TestSupport::AnsweringYesNo yesNo;
            window.tenders = {5};
            // Preset so the check at the end shows whether the deposit printout changed the
            // subject.
            SendMail::SetReportMailSubject(QStringLiteral("Invoice"));
            templates.set(QString::fromLatin1(c.body));
            yesNo.answer = c.yes;
            const int client = shop().client();
            QVERIFY2(MakeDeposit(db(), client), c.name);
            QCOMPARE(yesNo.questions.size(), c.questions);
            if (c.questions) {
                QCOMPARE(yesNo.titles[0], QStringLiteral("Confirmation"));
                QCOMPARE(yesNo.questions[0], QStringLiteral("Do you want to print deposit?"));
            }
            // Render calls carry ids that differ per case, so they are shortened before comparing;
            // the first call is checked with its real ids below.
            QStringList calls = document.calls;
            for (QString& call : calls)
                if (call.startsWith(QLatin1String("render ")))
                    call = QStringLiteral("render");
            QCOMPARE(calls.join(QLatin1Char('|')), QString::fromLatin1(c.document));
            // When anything was rendered, it was for this client and the deposit the window last
            // saw.
            if (!document.calls.isEmpty())
                QCOMPARE(document.calls[0], QStringLiteral("render %1 %2").arg(client).arg(window.lastDeposit));
            // The mail subject the viewer proposes is the deposit's once it is printed or shown.
            QCOMPARE(SendMail::ReportMailSubject(),
                     document.calls.isEmpty() ? QStringLiteral("Invoice") : QStringLiteral("Deposit"));
        }
    }
};

QTEST_GUILESS_MAIN(TestClientAccounts)
#include "tst_clientaccounts.moc"
