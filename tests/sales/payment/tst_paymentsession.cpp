/*
 * Drives TPaymentSession against a real shop database from SalesTill, with FakePaymentParts
 * answering for the card reader, gateway, gift-card chooser, questions and messages. Each test
 * gets a fresh till logged on as worker 7 at workstation 3, orders and clients from the Shop
 * fixture, and preferences that open() copies into the till before it builds each session with a
 * fixed clock. Tests act as a user would (option, amount, Add, Ok, Delete, Result), then check the
 * OrderPmnt rows, sales totals, card, loyalty and account balances, and the message ids the fake
 * recorded.
 */
#include "FakePaymentParts.h"

#include "core/accounts/ClientAccounts.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "sales/cards/ProcessCard.h"
#include "sales/payment/PaymentSession.h"
#include "support/SalesTill.h"
#include "support/ShopFixture.h"

#include <QLocale>
#include <QtTest>

using Payment::TPaymentSession;
using AddResult = Payment::TPaymentSession::AddResult;

class TestPaymentSession : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::SalesTill> m_till;
    std::unique_ptr<TestSupport::Shop> m_shop;
    // Preferences a test edits before open(); they reach the till only when open() applies them,
    // so a change needs a new session to take effect.
    TPrefs m_prefs;
    // One fake shared by every session in a test; init() resets its answers and counters.
    FakePaymentParts m_parts;

    Db::Database& db() { return m_till->db(); }
    TestSupport::Shop& shop() { return *m_shop; }
    // Copies the test's preferences into the till, then has the till act on them.
    void applyPrefs() {
        *m_till->prefs = m_prefs;
        m_till->applyPrefs();
    }
    // The lowest-numbered pay option of the given media type.
    int option(int media) {
        return Db::Sql::value(db(), "select first 1 payoptionid from PayOption where mediatype=? order by payoptionid",
                              {media})
            .toInt();
    }
    // Mode 0 is a sale and 1 a deposit; a negative due makes a refund. Preferences are applied
    // before the session is built so it sees them, and the clock is fixed so row dates can be
    // compared exactly.
    std::unique_ptr<TPaymentSession> open(int orderId, int clientId, int mode, double due) {
        applyPrefs();
        auto session = std::make_unique<TPaymentSession>(db(), m_parts, orderId, clientId, mode, due);
        session->SetClock([] { return QDateTime(QDate(2026, 3, 1), QTime(12, 30)); });
        session->Open();
        session->ClosePayOptionsQuery();
        return session;
    }
    // Does what the window's user does, in the same order: pick the option, type the amount, press
    // Add.
    AddResult add(TPaymentSession& s, int media, const QString& amount) {
        s.ChoosePayOption(option(media));
        s.SetAmountText(amount);
        return s.Add();
    }
    int rows(int orderId) { return shop().count("select count(*) from OrderPmnt where orderid=?", {orderId}); }
    double balance(int client) { return shop().money("select accountbalance from client where clientid=?", {client}); }
    // Sum of the client's account moves, 0 when there are none, compared with the stored balance
    // to show that the two agree.
    double movesSum(int client) {
        return shop().money("select coalesce(sum(amount), 0) from ClientAccount where clientid=?", {client});
    }
    // Inserts a gift card with the given code, face amount and balance and fixed creation and sale
    // times, and returns its id.
    int giftCard(const QString& code, double amount, double balance) {
        return Db::Sql::insertReturning(
                   db(),
                   "insert into giftcard (code, amount, balance, cdate, sdate) values (?, ?, ?, ?, ?) "
                   "returning giftcardid",
                   {code, amount, balance, QDateTime(QDate(2026, 1, 2), QTime(9, 0)),
                    QDateTime(QDate(2026, 1, 5), QTime(9, 0))},
                   "GIFTCARDID")
            .toInt();
    }
    // Makes every payment row of 1000 or more fail at insert: the last statement of a tender fails.
    void failLargeRows() {
        // Any test that tenders 1000 or more thereby gets a failing row, and checks that the
        // charge, debit or deduction made before it is rolled back.
        Db::Sql::exec(db(), "alter table OrderPmnt add constraint ck_test_small check (paid < 1000)");
    }

private slots:
    // An English (US) default locale makes the decimal separator a point and formats amounts like
    // "25.00".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init() {
        // A new till per test, so no test sees another's rows.
        m_till = std::make_unique<TestSupport::SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        // Two decimal places, which the expected amount texts rely on.
        POSUtils::SetMoneyPrecision("0.00");
        // Worker 7 at workstation 3: the ids each written row carries unless a setting says
        // otherwise.
        m_till->logOnAs(7, 3);
        // The fixture works on the till's database, so it is made after the till.
        m_shop = std::make_unique<TestSupport::Shop>(db());
        m_prefs = TPrefs();
        m_parts = FakePaymentParts();
    }
    void cleanup() {
        // The shop goes first, since it uses the till's database.
        m_shop.reset();
        m_till.reset();
    }

    // Account options (type 3) need a client and a sale with accounts on; loyalty (type 5) needs a
    // client and the program on; gift cards (type 4) need their switch. Excluded types are joined
    // with "and" in the order 3, 5, 4; for example, no client in a deposit with everything off
    // excludes all three.
    void payOptionsSql_data() {
        QTest::addColumn<int>("client");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("accounts");
        QTest::addColumn<bool>("loyalty");
        QTest::addColumn<bool>("giftCards");
        QTest::addColumn<QString>("sql");
        const QString base = "select * from PayOption";
        QTest::newRow("client, all on") << 5 << 0 << true << true << true << base;
        QTest::newRow("no client") << 0 << 0 << true << true << true << base + " where mediatype<>3 and mediatype<>5";
        QTest::newRow("deposit") << 5 << 1 << true << true << true << base + " where mediatype<>3";
        QTest::newRow("accounts off") << 5 << 0 << false << true << true << base + " where mediatype<>3";
        QTest::newRow("loyalty off, no gift cards")
            << 5 << 0 << true << false << false << base + " where mediatype<>5 and mediatype<>4";
        QTest::newRow("nothing") << 0 << 1 << false << false << false
                                 << base + " where mediatype<>3 and mediatype<>5 and mediatype<>4";
    }
    void payOptionsSql() {
        QFETCH(int, client);
        QFETCH(int, mode);
        QFETCH(bool, accounts);
        QFETCH(bool, loyalty);
        QFETCH(bool, giftCards);
        QFETCH(QString, sql);
        QCOMPARE(Payment::PayOptionsSql(client, mode, accounts, loyalty, giftCards), sql);
    }

    // A digit into an empty box is taken and a single decimal point is allowed, but a second one
    // is not; a minus is refused on a sale and taken into an empty refund amount; a letter, a
    // comma (the separator here is a point) and a space are refused.
    void amountKeys() {
        const QChar dot('.');
        struct Case {
            QString text;
            char key;
            bool refund;
            bool accepted;
        };
        const Case cases[] = {
            {"", '5', false, true}, {"12", '.', false, true}, {"12.5", '.', false, false}, {"12", '-', false, false},
            {"", '-', true, true},  {"1", 'a', false, false}, {"1", ',', false, false},    {"1", ' ', false, false},
        };
        for (const Case& c : cases)
            QVERIFY2(Payment::AmountKeyAccepted(c.text, QChar(c.key), c.refund, dot) == c.accepted,
                     qPrintable(c.text + " + " + QChar(c.key)));
    }

    // Whole values give the point count; any fraction gives -1, including 0.4, which would round
    // to 0.
    void wholePoints() {
        QCOMPARE(Payment::WholePoints(5), 5);
        QCOMPARE(Payment::WholePoints(12.0), 12);
        QCOMPARE(Payment::WholePoints(0.5), -1);
        QCOMPARE(Payment::WholePoints(0.4), -1);
        QCOMPARE(Payment::WholePoints(2.5), -1);
        QCOMPARE(Payment::WholePoints(7.01), -1);
    }

    // The grid reads the data module's shared payment rows, whose field rules name the pay option, the
    // worker and what the row pays for: it shows what the window's own join showed, row for row.
    void gridShowsTheSharedPaymentRows() {
        const int order = shop().order(1, 0, 25);
        const int admin = Db::Sql::value(db(), "select workerid from Worker where login = 'admin'").toInt();
        const QString pay =
            "insert into OrderPmnt (orderid, payoptionid, paidforid, paid, net, change, workerid, edate) "
            "values (?, ?, ?, ?, ?, ?, ?, '2026-03-01 10:00:00')";
        // Rows of several kinds feed the lookups: paid-for 0, 1 and 2, a row with neither pay
        // option nor worker, and one with worker 999.
        Db::Sql::exec(db(), pay, {order, option(Payment::kMediaCash), 0, 10.0, 8.0, 2.0, admin});
        Db::Sql::exec(db(), pay, {order, option(Payment::kMediaCard), 1, 3.0, 3.0, 0.0, 999});
        Db::Sql::exec(db(), pay, {order, QVariant(), 0, 4.0, 4.0, 0.0, QVariant()});
        Db::Sql::exec(db(), pay, {order, option(Payment::kMediaCash), 2, 5.0, 5.0, 0.0, admin});
        const QStringList shown{"orderpmntid", "paid",       "change",      "net",      "pmntname",
                                "edate",       "workername", "paidforname", "mediatype"};
        // Fetches every row, then reads each shown field's display text, so the lookups' results
        // are compared rather than raw ids.
        const auto grid = [&](Db::DataSet& rows) {
            QList<QStringList> out;
            rows.fetchAll();
            for (int r = 0; r < rows.fetchedCount(); ++r) {
                QStringList line;
                for (const QString& f : shown)
                    line << rows.displayText(r, rows.fieldIndex(f));
                out << line;
            }
            return out;
        };
        // Runs under both tip settings, since the rows shown depend on them.
        for (const bool tips : {false, true}) {
            POSUtils::EditSettings().CalcTips = tips;
            POSUtils::EditSettings().TipsCalcMethod = tips ? 1 : 0;
            QList<QStringList> joined;
            {
                // This session lives only inside the block and is built while no data module
                // exists, so its rows come from its own join.
                auto own = open(order, 0, 0, 25);
                QVERIFY(!HasDataModule());
                joined = grid(own->Rows());
            }
            DataModule dm;
            // A data module on the same database file, installed for the next session by the
            // scoped holder.
            QVERIFY(dm.Connect(Db::ParseLocation(m_till->path())));
            ScopedDataModule scope(dm);
            auto shared = open(order, 0, 0, 25);
            // With the module installed, the session's rows are the module's payment table itself.
            QCOMPARE(&shared->Rows(), &dm.tblOrderPmnt);
            QCOMPARE(grid(shared->Rows()), joined);
            // Two rows without tips and three with; when tips are calculated, the second row's
            // paid-for name is "Tips".
            QCOMPARE(joined.size(), tips ? 3 : 2);
            QCOMPARE(joined[0][4], QString("Cash"));
            QCOMPARE(joined[0][6], QString("admin"));
            if (tips)
                QCOMPARE(joined[1][7], QString("Tips"));
            shared->Result(false);
        }
    }

    // One cash tender above the total: OK adds the row with the change and closes.
    void cashWithChangeSingleTender() {
        const int order = shop().order(1, 0, 25);
        auto s = open(order, 0, 0, 25);
        // With the default preference, a cash option is chosen on opening.
        QCOMPARE(s->SelectedOption(), option(Payment::kMediaCash));
        QVERIFY(s->IsCash());
        // A single tender, so the multi-payment panel stays hidden.
        QVERIFY(!s->MultiPaymentsShown());
        QVERIFY(s->MoreVisible());
        QCOMPARE(s->AmountText(), QString("25.00"));
        QVERIFY(s->ChangeVisible());
        s->SetAmountText("40");
        // Change is tendered minus due: 40 - 25 = 15.
        QCOMPARE(s->ChangeText(), QString("15.00"));
        QVERIFY(s->Ok());
        QVERIFY(s->Result(true));
        QSqlQuery q = Db::Sql::select(db(),
                                      "select paid, change, net, payoptionid, workerid, workstationid, status, "
                                      "paidforid, edate from OrderPmnt where orderid=?",
                                      {order});
        QVERIFY(q.next());
        // The row stores paid 40, change 15 and net 25 = paid - change, with the logged-on worker
        // and workstation, status 0, paid-for 0 and the session clock's time.
        QCOMPARE(Db::DecimalValue(q.value(0)), 40.0);
        QCOMPARE(Db::DecimalValue(q.value(1)), 15.0);
        QCOMPARE(Db::DecimalValue(q.value(2)), 25.0);
        QCOMPARE(q.value(3).toInt(), option(Payment::kMediaCash));
        QCOMPARE(q.value(4).toInt(), 7);
        QCOMPARE(q.value(5).toInt(), 3);
        QCOMPARE(q.value(6).toInt(), 0);
        QCOMPARE(q.value(7).toInt(), 0);
        QCOMPARE(q.value(8).toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(12, 30)));
        QVERIFY(!q.next());
        // The sales state holds the same figures, and nothing remains due.
        const auto& sales = POSUtils::Sales();
        QCOMPARE(sales.PaidTotal, 40.0);
        QCOMPARE(sales.ChangeTotal, 15.0);
        QCOMPARE(sales.NetTotal, 25.0);
        QCOMPARE(sales.LastPaid, 40.0);
        QCOMPARE(sales.LastChange, 15.0);
        QCOMPARE(sales.RemainingDue, 0.0);
        QVERIFY(m_parts.messages.isEmpty());
    }

    // Two tenders through the multi-payment panel; the rules of the amount against what is due.
    void severalTenders() {
        const int order = shop().order(1, 0, 25);
        auto s = open(order, 0, 0, 25);
        // Shows the panel, so each Add writes its row at once.
        s->SetMultiPayments(true);
        QCOMPARE(add(*s, Payment::kMediaCash, "10"), AddResult::Added);
        // 25 - 10 = 15 remains and is offered as the next amount.
        QCOMPARE(s->RemainingDue(), 15.0);
        QCOMPARE(s->AmountText(), QString("15.00"));
        QVERIFY(s->AddVisible());
        QVERIFY(s->DeleteVisible());
        // A check above what is due is refused; nothing is written.
        QCOMPARE(add(*s, 2, "20"), AddResult::Refused);
        QCOMPARE(m_parts.messageIds(), QList<int>{524});
        QCOMPARE(rows(order), 1);
        // OK with something due keeps the window open.
        QVERIFY(!s->Ok());
        QCOMPARE(m_parts.messageIds().last(), 525);
        QCOMPARE(add(*s, 2, "15"), AddResult::Added);
        // Once nothing is due, Add is hidden.
        QVERIFY(!s->AddVisible());
        // Nothing due: a further tender is refused.
        QCOMPARE(add(*s, Payment::kMediaCash, "5"), AddResult::Refused);
        QCOMPARE(m_parts.messageIds().last(), 798);
        // The refused tenders left only the two rows.
        QCOMPARE(rows(order), 2);
        QVERIFY(s->Ok());
        QVERIFY(s->Result(true));
        // The net total is 25, the 10 cash plus the 15.
        QCOMPARE(POSUtils::Sales().NetTotal, 25.0);
    }

    void addWithoutOptionOrAmount() {
        // Without the default choice, no option is selected on opening.
        m_prefs.AutoChooseDefPmntMethod = false;
        const int order = shop().order(1, 0, 25);
        auto s = open(order, 0, 0, 25);
        QCOMPARE(s->SelectedOption(), 0);
        QCOMPARE(s->Add(), AddResult::NoOption);
        // With no option, Add stops with an information message.
        QCOMPARE(m_parts.messages.first().kind, PaymentMessage::Information);
        QCOMPARE(m_parts.messageIds(), QList<int>{523});
        s->ChoosePayOption(option(Payment::kMediaCash));
        // Empty text, zero, letters and a lone plus are all refused.
        for (const QString text : {"", "0", "abc", "+"}) {
            s->SetAmountText(text);
            QCOMPARE(s->Add(), AddResult::Refused);
        }
        QCOMPARE(m_parts.messages.size(), 1); // an amount of 0 stops silently
        // A negative amount on a sale is refused with message 6610; none of the attempts wrote a
        // row.
        s->SetAmountText("-5");
        QCOMPARE(s->Add(), AddResult::Refused);
        QCOMPARE(m_parts.messageIds().last(), 6610);
        QCOMPARE(rows(order), 0);
    }

    // Cancel after two tenders leaves both rows, open, and answers false.
    void cancelKeepsRows() {
        const int order = shop().order(1, 0, 30);
        auto s = open(order, 0, 0, 30);
        s->SetMultiPayments(true);
        QCOMPARE(add(*s, Payment::kMediaCash, "10"), AddResult::Added);
        QCOMPARE(add(*s, Payment::kMediaCash, "5"), AddResult::Added);
        // Result(false) answers false, and both rows stay with status 0.
        QVERIFY(!s->Result(false));
        QCOMPARE(shop().count("select count(*) from OrderPmnt where orderid=? and status=0", {order}), 2);
        // Opened again, the rows are there and the panel with them.
        auto again = open(order, 0, 0, 30);
        // Rows already there bring the panel back on opening, with 30 - 15 = 15 due.
        QVERIFY(again->MultiPaymentsShown());
        QCOMPARE(again->RemainingDue(), 15.0);
    }

    // Manual tips: with the Tips box a tender is a tips row, accepted with nothing due and not counted.
    void manualTipsRow() {
        // Flavour 0, in which the Tips box is shown.
        POSUtils::ScopedFlavour flavour(0);
        POSUtils::EditSettings().CalcTips = true;
        POSUtils::EditSettings().TipsCalcMethod = 1;
        const int order = shop().order(1, 0, 20);
        auto s = open(order, 0, 0, 20);
        QVERIFY(s->TipsVisible());
        s->SetMultiPayments(true);
        // The first tender pays the whole 20.
        QCOMPARE(add(*s, Payment::kMediaCash, "20"), AddResult::Added);
        s->SetTipsChecked(true);
        // With Tips checked, change is hidden, and Add stays shown though nothing is due.
        QVERIFY(!s->ChangeVisible());
        QVERIFY(s->AddVisible());
        QCOMPARE(add(*s, Payment::kMediaCash, "3"), AddResult::Added);
        // The tip is written as paid-for 1 with net 3.
        QCOMPARE(shop().count("select count(*) from OrderPmnt where orderid=? and paidforid=1 and net=3", {order}), 1);
        QCOMPARE(s->RemainingDue(), 0.0);
        // Due stays 0 and the net total stays 20, not 23: the tip is listed but not counted.
        QCOMPARE(POSUtils::Sales().NetTotal, 20.0);
        QCOMPARE(s->Rows().recordCount(), 2); // listed, not counted
        QVERIFY(s->Ok());
        // Without the restaurant flavour there is no Tips box.
        POSUtils::ScopedFlavour retail(1);
        QVERIFY(!open(order, 0, 0, 20)->TipsVisible());
    }

    // A refund takes money out whatever sign is typed, never with change.
    void refund() {
        const int order = shop().order(1, 0, -30);
        auto s = open(order, 0, 0, -30);
        QVERIFY(s->IsRefund());
        // A refund offers no list, no More and no multi-payment panel.
        QVERIFY(!s->ListEnabled());
        QVERIFY(!s->MoreVisible());
        QVERIFY(!s->MultiPaymentsShown());
        QCOMPARE(s->SelectedOption(), option(Payment::kMediaCash));
        // The amount to return is offered as a positive figure.
        QCOMPARE(s->AmountText(), POSUtils::FormatAmount(30)); // the amount to return is offered
        s->SetAmountText("30");
        // A refund has no change: the text is "0", not a formatted amount.
        QCOMPARE(s->ChangeText(), QString("0"));
        QVERIFY(s->Ok());
        QVERIFY(s->Result(true));
        // Amounts are stored signed: paid and net -30, change 0.
        QCOMPARE(shop().money("select paid from OrderPmnt where orderid=?", {order}), -30.0);
        QCOMPARE(shop().money("select change from OrderPmnt where orderid=?", {order}), 0.0);
        QCOMPARE(shop().money("select net from OrderPmnt where orderid=?", {order}), -30.0);

        const int second = shop().order(1, 0, -12.5);
        auto minus = open(second, 0, 0, -12.5);
        QCOMPARE(minus->AmountText(), POSUtils::FormatAmount(12.5));
        // Typing the minus gives the same negative net, so the typed sign makes no difference.
        minus->SetAmountText("-12.50");
        QVERIFY(minus->Ok());
        QCOMPARE(shop().money("select net from OrderPmnt where orderid=?", {second}), -12.5);
    }

    void cardApprovedDeclinedAndManual() {
        // With card processing on, a card tender is read, charged through the fake gateway and
        // written only if approved.
        m_prefs.ProcessCreditCards = true;
        const int order = shop().order(1, 0, 50);
        auto s = open(order, 0, 0, 50);
        s->SetMultiPayments(true);
        // Approved: the codes and the masked number go with the row; the card's data is gone after it.
        QCOMPARE(add(*s, Payment::kMediaCard, "20"), AddResult::Added);
        QCOMPARE(m_parts.charged, QList<double>{20});
        // One read through the reader, which is the default.
        QCOMPARE(m_parts.reads, 1);
        QSqlQuery q = Db::Sql::select(
            db(), "select authcode, transid, medianumber, mediainfo from OrderPmnt where orderid=?", {order});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("A1B2C3"));
        QCOMPARE(q.value(1).toString(), QString("60123456789"));
        // Only the last four digits stay; the rest are asterisks.
        QCOMPARE(q.value(2).toString(), QString("************1111"));
        // A card charged online keeps nothing in mediainfo.
        QVERIFY(q.value(3).isNull());
        const auto& card = POSUtils::CardTransData();
        QVERIFY(card.Track1.isEmpty() && card.AccountNumber.isEmpty() && card.AuthCode.isEmpty());
        // A row with an approval is not deleted, and the user is told why.
        const int approvedRow = s->LoadRows().first().id;
        QVERIFY(!s->Delete(approvedRow));
        // Message 6603, and the row stays.
        QCOMPARE(m_parts.messageIds(), QList<int>{6603});
        QCOMPARE(rows(order), 1);
        // Declined while online: no row.
        m_parts.approvals = {false};
        QCOMPARE(add(*s, Payment::kMediaCard, "10"), AddResult::Refused);
        QCOMPARE(rows(order), 1);
        // The reading cancelled: no charge.
        m_parts.readOk = false;
        QCOMPARE(add(*s, Payment::kMediaCard, "10"), AddResult::Refused);
        // Still two charges, the 20 and the declined 10: a cancelled read never reaches the
        // gateway.
        QCOMPARE(m_parts.charged.size(), 2);
        // Manual entry when the reader is off.
        m_prefs.ReadCardsByMSR = false;
        m_parts.readOk = true;
        m_parts.approvals = {true};
        // A new session picks up the changed preference; the earlier session is replaced.
        s = open(order, 0, 0, 50);
        QCOMPARE(add(*s, Payment::kMediaCard, "30"), AddResult::Added);
        // The card is typed in once instead of read.
        QCOMPARE(m_parts.entries, 1);
        // The 20 and the 30 cover the 50 due.
        QVERIFY(s->Ok());
        // Without card processing a card tender is only a row.
        m_prefs.ProcessCreditCards = false;
        const int other = shop().order(1, 0, 5);
        auto plain = open(other, 0, 0, 5);
        QCOMPARE(add(*plain, Payment::kMediaCard, "5"), AddResult::Added);
        // Still three charges: this tender never reached the gateway.
        QCOMPARE(m_parts.charged.size(), 3);
    }

    // Offline: the card is kept enciphered and OK refuses until it is charged.
    void cardOfflineStoredThenProcessed() {
        m_prefs.ProcessCreditCards = true;
        m_prefs.CCAcceptOffline = true;
        const int order = shop().order(1, 0, 40);
        auto s = open(order, 0, 0, 40);
        // The attempt made while offline takes the first answer, a decline; the later charge gets
        // the approval.
        m_parts.approvals = {false, true};
        m_parts.online = false;
        s->ChoosePayOption(option(Payment::kMediaCard));
        s->SetAmountText("40");
        QVERIFY(!s->Ok());
        // Ok refuses while the stored row waits, with message 6607; nobody is asked, since the
        // till is offline.
        QCOMPARE(m_parts.messageIds(), QList<int>{6607});
        QCOMPARE(m_parts.questions, 0);
        QCOMPARE(rows(order), 1);
        const QString stored =
            Db::Sql::value(db(), "select mediainfo from OrderPmnt where orderid=?", {order}).toString();
        QVERIFY(!stored.isEmpty());
        // The account's digits are not stored in the clear.
        QVERIFY(!stored.contains("4111"));
        QVERIFY(Db::Sql::value(db(), "select authcode from OrderPmnt where orderid=?", {order}).isNull());
        // Online, the user says No: still refused.
        m_parts.online = true;
        m_parts.yes = false;
        QVERIFY(!s->Ok());
        // Once online, the user is asked whether to charge the stored card; No keeps Ok refused.
        QCOMPARE(m_parts.questions, 1);
        // Yes: the stored card is charged for the row's net and the row completed.
        m_parts.yes = true;
        QVERIFY(s->Ok());
        QCOMPARE(m_parts.charged.last(), 40.0);
        // The stored record kept track 1, and that is what is charged.
        QCOMPARE(m_parts.chargedAccounts.last(), m_parts.track1);
        QSqlQuery q =
            Db::Sql::select(db(), "select authcode, transid, mediainfo from OrderPmnt where orderid=?", {order});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("A1B2C3"));
        QCOMPARE(q.value(1).toString(), QString("60123456789"));
        // After approval the stored card data is cleared from the row as well as from memory.
        QVERIFY(q.value(2).isNull());
        QVERIFY(POSUtils::CardTransData().Track1.isEmpty());
    }

    // A stored card that cannot be read, or is declined, is reported once; the user is not asked again.
    void storedCardFailuresReported() {
        // Card processing is not switched on here, yet the stored row is still taken up on Ok.
        m_prefs.CCAcceptOffline = true;
        const int order = shop().order(1, 0, 10);
        Db::Sql::exec(db(),
                      "insert into OrderPmnt (orderid, paid, change, net, payoptionid, paidforid, status, mediainfo) "
                      "values (?, 10, 0, 10, ?, 0, 0, 'not a stored card')",
                      {order, option(Payment::kMediaCard)});
        auto s = open(order, 0, 0, 10);
        QVERIFY(!s->Ok());
        QCOMPARE(m_parts.questions, 1);
        // 6605 for the unreadable record, then 6607 as Ok refuses; nothing is charged.
        QCOMPARE(m_parts.messageIds(), (QList<int>{6605, 6607}));
        QVERIFY(m_parts.charged.isEmpty());

        // A readable card the gateway declines.
        POSUtils::CardTransData().AccountNumber = "4000000000000002";
        POSUtils::CardTransData().ExpDate = "01/29";
        const QString record = ProcessCard::EncodeCardData();
        ProcessCard::ClearCardData();
        Db::Sql::exec(db(), "update OrderPmnt set mediainfo=? where orderid=?", {record, order});
        m_parts.messages.clear();
        m_parts.approvals = {false};
        QVERIFY(!s->Ok());
        QCOMPARE(m_parts.questions, 2);
        // Asked again and declined: 6606, then 6607. The account number is charged, since the
        // record has no track 1.
        QCOMPARE(m_parts.messageIds(), (QList<int>{6606, 6607}));
        QCOMPARE(m_parts.chargedAccounts, QStringList{"4000000000000002"});
        // The card data is cleared after the decline.
        QVERIFY(POSUtils::CardTransData().AccountNumber.isEmpty());
    }

    // A stored card charged while its row was deleted elsewhere: the approval is reported, not lost.
    void storedCardChargedButRowGone() {
        m_prefs.CCAcceptOffline = true;
        const int order = shop().order(1, 0, 10);
        POSUtils::CardTransData().AccountNumber = "4111111111111111";
        POSUtils::CardTransData().ExpDate = "01/29";
        const QString record = ProcessCard::EncodeCardData();
        ProcessCard::ClearCardData();
        Db::Sql::exec(db(),
                      "insert into OrderPmnt (orderid, paid, change, net, payoptionid, paidforid, status, mediainfo) "
                      "values (?, 10, 0, 10, ?, 0, 0, ?)",
                      {order, option(Payment::kMediaCard), record});
        auto s = open(order, 0, 0, 10);
        // The fake deletes the row during the charge, as another till could.
        m_parts.onCharge = [this, order] { Db::Sql::exec(db(), "delete from OrderPmnt where orderid=?", {order}); };
        // ignoreMessage also fails the test if the critical log line with both codes is never
        // written.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("approval code A1B2C3, transaction id 60123456789"));
        QVERIFY(!s->Ok());
        // 6602 carries the approval, then 6607 as Ok refuses.
        QCOMPARE(m_parts.messageIds(), (QList<int>{6602, 6607}));
        QVERIFY(m_parts.messages.first().text.contains("A1B2C3"));
    }

    // A row that is not there, and a gift card that cannot take its amount back: nothing changes.
    void deleteRefusals() {
        const int order = shop().order(1, 0, 30);
        auto s = open(order, 0, 0, 30);
        // An id with no row is refused without any message.
        QVERIFY(!s->Delete(123456));
        QVERIFY(m_parts.messages.isEmpty());
        // A full card: its balance equals its amount.
        const int card = giftCard("GC-7", 20, 20);
        Db::Sql::exec(db(),
                      "insert into OrderPmnt (orderid, paid, change, net, payoptionid, paidforid, status, medianumber) "
                      "values (?, 5, 0, 5, ?, 0, 0, 'GC-7')",
                      {order, option(Payment::kMediaGiftCard)});
        QVERIFY(!s->Delete(s->LoadRows().first().id)); // the card already holds its whole amount
        // Giving 5 back would lift the balance above the amount, so message 6611 appears and the
        // balance stays 20.
        QCOMPARE(m_parts.messageIds(), QList<int>{6611});
        QCOMPARE(rows(order), 1);
        QCOMPARE(shop().money("select balance from giftcard where giftcardid=?", {card}), 20.0);
    }

    // The gateway approved, the row failed: the approval is shown and logged, never dropped.
    void approvedChargeNotRecordedIsReported() {
        m_prefs.ProcessCreditCards = true;
        failLargeRows();
        const int order = shop().order(1, 0, 1500);
        auto s = open(order, 0, 0, 1500);
        m_parts.authCode = "Z9Y8X7";
        m_parts.transId = "TX-4242";
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("approval code Z9Y8X7, transaction id TX-4242"));
        QCOMPARE(add(*s, Payment::kMediaCard, "1200"), AddResult::Refused);
        QCOMPARE(m_parts.messageIds(), QList<int>{6602});
        QVERIFY(m_parts.messages.first().text.contains("Z9Y8X7"));
        QVERIFY(m_parts.messages.first().text.contains("TX-4242"));
        QCOMPARE(rows(order), 0);
        QVERIFY(POSUtils::CardTransData().AuthCode.isEmpty());
    }

    void giftCardRedeemedAndGivenBack() {
        const int order = shop().order(1, 0, 80);
        const int card = giftCard("GC-100", 50, 50);
        auto s = open(order, 0, 0, 80);
        s->SetMultiPayments(true);
        m_parts.giftCardId = card;
        // The chooser redeems only 20 of the 80 asked, and the row records what the card took.
        m_parts.giftCardTakes = 20;
        QCOMPARE(add(*s, Payment::kMediaGiftCard, "80"), AddResult::Added);
        QCOMPARE(shop().money("select paid from OrderPmnt where orderid=?", {order}), 20.0);
        QCOMPARE(Db::Sql::value(db(), "select medianumber from OrderPmnt where orderid=?", {order}).toString(),
                 QString("GC-100"));
        // 50 - 20 = 30 is left on the card.
        QCOMPARE(shop().money("select balance from giftcard where giftcardid=?", {card}), 30.0);
        // The rest of the card: it is used up.
        m_parts.giftCardTakes = 30;
        // 30 more empties the card, which then gets an end date.
        QCOMPARE(add(*s, Payment::kMediaGiftCard, "60"), AddResult::Added);
        QVERIFY(!Db::Sql::value(db(), "select edate from giftcard where giftcardid=?", {card}).isNull());
        // 80 - 20 - 30 = 30 is still due.
        QCOMPARE(s->RemainingDue(), 30.0);
        // Deleting a row gives its amount back and makes the card usable again.
        const auto paid = s->LoadRows();
        // Deleting the 30 row restores 30 and clears the end date; deleting the 20 row then
        // restores the full 50.
        QVERIFY(s->Delete(paid.last().id));
        QCOMPARE(shop().money("select balance from giftcard where giftcardid=?", {card}), 30.0);
        QVERIFY(Db::Sql::value(db(), "select edate from giftcard where giftcardid=?", {card}).isNull());
        QVERIFY(s->Delete(paid.first().id));
        QCOMPARE(shop().money("select balance from giftcard where giftcardid=?", {card}), 50.0);
        QCOMPARE(rows(order), 0);
        // Cancel in the chooser: nothing.
        m_parts.giftCardId = 0;
        // Cancel in the chooser refuses the tender.
        QCOMPARE(add(*s, Payment::kMediaGiftCard, "10"), AddResult::Refused);
        QCOMPARE(rows(order), 0);
        // A row written before cards were recorded is deleted as it was.
        Db::Sql::exec(db(),
                      "insert into OrderPmnt (orderid, paid, change, net, payoptionid, paidforid, status) "
                      "values (?, 5, 0, 5, ?, 0, 0)",
                      {order, option(Payment::kMediaGiftCard)});
        // A row with no card code is deleted without touching any card.
        QVERIFY(s->Delete(s->LoadRows().first().id));
        QCOMPARE(shop().money("select balance from giftcard where giftcardid=?", {card}), 50.0);
    }

    // The card's debit goes only with its row.
    void giftCardDebitRolledBackWithRow() {
        failLargeRows();
        const int order = shop().order(1, 0, 2000);
        const int card = giftCard("GC-BIG", 2000, 2000);
        auto s = open(order, 0, 0, 2000);
        m_parts.giftCardId = card;
        // The chooser takes the whole 1500 asked, so the row fails after the card has been
        // debited.
        QCOMPARE(add(*s, Payment::kMediaGiftCard, "1500"), AddResult::Refused);
        QCOMPARE(m_parts.messageIds(), QList<int>{6601});
        // Message 6601, and the debit was undone together with the row.
        QCOMPARE(shop().money("select balance from giftcard where giftcardid=?", {card}), 2000.0);
        QCOMPARE(rows(order), 0);
    }

    void loyaltyPoints() {
        m_prefs.UseLoyaltyPointsProgram = true;
        const int client = shop().client(0);
        const int order = shop().order(1, client, 20);
        // The client starts with 12 points.
        DBLogic::AddLoyaltyPoints(db(), client, 999, 12);
        auto s = open(order, client, 0, 20);
        s->SetMultiPayments(true);
        // Six options with a client and the program on.
        QVERIFY(s->PayOptions().size() == 6);
        // Fractions of a point are refused, also those that would round to 0.
        for (const QString amount : {"0.50", "0.40", "2.50", "4.99"}) {
            QCOMPARE(add(*s, Payment::kMediaLoyalty, amount), AddResult::Refused);
            // Each fraction gives 6600, and no points move.
            QCOMPARE(m_parts.messageIds().last(), 6600);
        }
        QCOMPARE(DBLogic::GetLoyaltyPoints(db(), client), 12);
        // 13 is more than the 12 held: message 917.
        QCOMPARE(add(*s, Payment::kMediaLoyalty, "13"), AddResult::Refused);
        QCOMPARE(m_parts.messageIds().last(), 917);
        QCOMPARE(add(*s, Payment::kMediaLoyalty, "5"), AddResult::Added);
        // 5 taken leaves 12 - 5 = 7, with one -5 entry for the order.
        QCOMPARE(DBLogic::GetLoyaltyPoints(db(), client), 7);
        QCOMPARE(shop().count("select count(*) from loyaltypoint where orderid=? and points=-5", {order}), 1);
        // Deleting the row returns the points and removes the entry.
        QVERIFY(s->Delete(s->LoadRows().first().id));
        QCOMPARE(DBLogic::GetLoyaltyPoints(db(), client), 12);
        QCOMPARE(shop().count("select count(*) from loyaltypoint where orderid=?", {order}), 0);
        // Without a client, or with the program off, there is no loyalty option.
        QVERIFY(open(order, 0, 0, 20)->PayOptions().size() == 4);
    }

    void loyaltyDeductionRolledBackWithRow() {
        m_prefs.UseLoyaltyPointsProgram = true;
        failLargeRows();
        const int client = shop().client(0);
        const int order = shop().order(1, client, 3000);
        DBLogic::AddLoyaltyPoints(db(), client, 999, 5000);
        auto s = open(order, client, 0, 3000);
        // 2000 points is 2000 paid, so the row fails; the 5000 points stay and no entry remains.
        QCOMPARE(add(*s, Payment::kMediaLoyalty, "2000"), AddResult::Refused);
        QCOMPARE(DBLogic::GetLoyaltyPoints(db(), client), 5000);
        QCOMPARE(shop().count("select count(*) from loyaltypoint where orderid=?", {order}), 0);
    }

    // The client's account within its limit; moves and balance always agree.
    void accountWithLimit() {
        const int client = shop().client(10); // limit 100
        const int order = shop().order(1, client, 95);
        auto s = open(order, client, 0, 95);
        s->SetMultiPayments(true);
        // 10 + 95 = 105 would pass the limit of 100: message 794, and nothing is written.
        QCOMPARE(add(*s, Payment::kMediaAccount, "95"), AddResult::Refused);
        QCOMPARE(m_parts.messageIds(), QList<int>{794});
        QCOMPARE(rows(order), 0);
        QCOMPARE(balance(client), 10.0);
        // 10 + 90 = 100 exactly is allowed.
        QCOMPARE(add(*s, Payment::kMediaAccount, "90"), AddResult::Added);
        QCOMPARE(balance(client), 100.0);
        QSqlQuery q = Db::Sql::select(
            db(), "select amount, movetypeid, moveorderid, stayid from ClientAccount where clientid=?", {client});
        QVERIFY(q.next());
        QCOMPARE(Db::DecimalValue(q.value(0)), 90.0);
        // Move type 0 for a sale, booked against the order with no stay.
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(q.value(2).toInt(), order);
        QCOMPARE(q.value(3).toInt(), 0);
        // Deleting it writes the opposite move.
        QVERIFY(s->Delete(s->LoadRows().first().id));
        QCOMPARE(balance(client), 10.0);
        QCOMPARE(movesSum(client), 0.0);
        QCOMPARE(shop().count("select count(*) from ClientAccount where clientid=?", {client}), 2);
        // Without limits the same charge goes through; deleting the order takes every move back.
        m_prefs.UseAccountLimits = false;
        // Reopened so that the new preference applies.
        s = open(order, client, 0, 95);
        QCOMPARE(add(*s, Payment::kMediaAccount, "95"), AddResult::Added);
        // 10 + 95 = 105.
        QCOMPARE(balance(client), 105.0);
        // Removing the order's sale moves returns the balance to 10.
        QVERIFY(DBLogic::DeleteClientAccountMoves(db(), order, DBLogic::AccountMoveType::Sale));
        QCOMPARE(balance(client), 10.0);
    }

    void accountMoveRolledBackWithRow() {
        failLargeRows();
        m_prefs.UseAccountLimits = false;
        const int client = shop().client(0);
        const int order = shop().order(1, client, 1200);
        auto s = open(order, client, 0, 1200);
        // 1200 fails the row; no move and no balance change remain.
        QCOMPARE(add(*s, Payment::kMediaAccount, "1200"), AddResult::Refused);
        QCOMPARE(balance(client), 0.0);
        QCOMPARE(shop().count("select count(*) from ClientAccount where clientid=?", {client}), 0);
    }

    // A deposit: no total due, every amount taken, the account falls by it with a move of no stay.
    void depositAndItsDeletion() {
        const int client = shop().client(0);
        const int deposit = Db::Sql::insertReturning(db(),
                                                     "insert into CADeposit (sdate, clientid, workerid) "
                                                     "values (CURRENT_TIMESTAMP, ?, 7) returning cadepositid",
                                                     {client}, "CADEPOSITID")
                                .toInt();
        // A figure the deposit must leave alone.
        POSUtils::Sales().RemainingDue = 12.34;
        // Mode 1, with a due of 99 that the deposit ignores.
        auto s = open(deposit, client, 1, 99);
        QVERIFY(s->IsDeposit());
        QVERIFY(!s->TotalDueVisible());
        QCOMPARE(s->AmountDue(), 0.0);
        QCOMPARE(s->AmountText(), QString());
        QVERIFY(!s->ChangeVisible());
        // No account option when paying into the account.
        for (const auto& option : s->PayOptions())
            QVERIFY(option.mediaType != Payment::kMediaAccount);
        s->SetMultiPayments(true);
        QCOMPARE(add(*s, Payment::kMediaCash, "50"), AddResult::Added);
        QCOMPARE(add(*s, 2, "20"), AddResult::Added);
        // Deposits lower the balance: 0 - 50 - 20 = -70, with one move of type 1 per tender.
        QCOMPARE(balance(client), -70.0);
        QCOMPARE(shop().count("select count(*) from ClientAccount where clientid=? and movetypeid=1 and moveorderid=? "
                              "and stayid=0",
                              {client, deposit}),
                 2);
        // Deposit rows are paid-for 2 and carry no change.
        QCOMPARE(shop().count("select count(*) from OrderPmnt where orderid=? and paidforid=2 and change=0", {deposit}),
                 2);
        // Deleting the 20 tender reverses its move, leaving -50.
        QVERIFY(s->Delete(s->LoadRows().last().id));
        QCOMPARE(balance(client), -50.0);
        QCOMPARE(movesSum(client), -50.0);
        QVERIFY(s->Ok());
        QVERIFY(s->Result(true));
        // The net total is the 50 left.
        QCOMPARE(POSUtils::Sales().NetTotal, 50.0);
        QCOMPARE(POSUtils::Sales().RemainingDue, 12.34); // not a deposit's figure
        // Deleting the deposit removes its moves and its rows.
        QVERIFY(DBLogic::DeleteDeposit(db(), deposit));
        QCOMPARE(balance(client), 0.0);
        QCOMPARE(shop().count("select count(*) from ClientAccount where clientid=?", {client}), 0);
        QCOMPARE(rows(deposit), 0);
    }

    // The remainder goes on account only where someone owes it.
    void autoPutToClientAccount() {
        m_prefs.AutoPutToClientAccount = true;
        m_prefs.AlwaysMultiPayments = true;
        const int order = shop().order(1, 0, 40);
        auto noClient = open(order, 0, 0, 40);
        // With no client, nothing is put on account: Ok refuses with 525 and no row is written.
        QVERIFY(!noClient->Ok());
        QCOMPARE(m_parts.messageIds(), QList<int>{525});
        QCOMPARE(rows(order), 0);

        const int client = shop().client(0);
        const int owed = shop().order(1, client, 40);
        auto s = open(owed, client, 0, 40);
        QCOMPARE(add(*s, Payment::kMediaCash, "15"), AddResult::Added);
        QVERIFY(s->Ok());
        // 40 - 15 = 25 goes on the client's account, as a row of the account option.
        QCOMPARE(balance(client), 25.0);
        QCOMPARE(shop().money("select net from OrderPmnt where orderid=? and payoptionid=?",
                              {owed, option(Payment::kMediaAccount)}),
                 25.0);

        // Client accounts off, or no such pay option: nothing is put anywhere.
        Db::Sql::exec(db(), "delete from PayOption where mediatype=3");
        const int third = shop().order(1, client, 40);
        m_parts.messages.clear();
        QVERIFY(!open(third, client, 0, 40)->Ok());
        QCOMPARE(m_parts.messageIds(), QList<int>{525});
        QCOMPARE(rows(third), 0);
    }

    void rowWorkerAndDateSettings() {
        // The row takes the order's worker, 42, instead of the logged-on 7, and the old order date
        // instead of the session clock.
        m_prefs.TillStartServer = true;
        m_prefs.KeepOldOrderEDate = true;
        const int order = shop().order(1, 0, 10);
        Db::Sql::exec(db(), "update SOrder set workerid=42 where orderid=?", {order});
        const QDateTime old(QDate(2025, 12, 24), QTime(18, 5));
        // The old date the session reads from the sales state.
        POSUtils::Sales().OldOrderEDate = old;
        auto s = open(order, 0, 0, 10);
        QVERIFY(s->Ok());
        QSqlQuery q = Db::Sql::select(db(), "select workerid, edate from OrderPmnt where orderid=?", {order});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 42);
        QCOMPARE(q.value(1).toDateTime(), old);
    }

    void clearAmountPaidSettings() {
        m_prefs.ClearAmountPaid = true;
        const int order = shop().order(1, 0, 10);
        // With ClearAmountPaid, the cash amount opens empty.
        QCOMPARE(open(order, 0, 0, 10)->AmountText(), QString());
        m_prefs.ClearAmountPaidCash = true;
        auto s = open(order, 0, 0, 10);
        QCOMPARE(s->AmountText(), QString());
        // With ClearAmountPaidCash also on, option 2 still offers the due of 10.00 and shows no
        // change.
        s->ChoosePayOption(option(2));
        QCOMPARE(s->AmountText(), QString("10.00"));
        QVERIFY(!s->ChangeVisible());
    }
};

// A main with no GUI application: neither the session nor the fake needs windows.
QTEST_GUILESS_MAIN(TestPaymentSession)
#include "tst_paymentsession.moc"
