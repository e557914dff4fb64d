/*
 * Tests the Clients functions behind the client pages and the order chooser: card-swipe search
 * text, the client list query, client deletion, which orders an account row may go to, deposits,
 * writing a client into an order, the text export and stored files. Each test function gets a
 * fresh BackOfficeDesk from init and drops it in cleanup, so rows added by one test never reach
 * the next. The helpers in the anonymous namespace insert clients, orders and account moves with
 * plain SQL and return the key the database assigns through a returning clause, so the tests build
 * their data without the pages.
 */
#include "backoffice/clients/ChooseSOrderForm.h"
#include "backoffice/clients/Clients.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Shorthand turning UTF-8 literals into QString.
QString s(const char* text) { return QString::fromUtf8(text); }

// Reads the first column of the first row as int, which for the count(*) queries here is the row
// count.
int Count(Db::Database& db, const QString& sql, const Db::Params& params = {}) {
    return Db::Sql::value(db, sql, params).toInt();
}

// Column names are the keys of more, spliced into the SQL, while the values go through named
// parameters; each extra column gets a mark of its own name, so marks and parameters line up
// whatever order the map keeps. Returns the new clientid.
int AddClient(Db::Database& db, const QString& fname, const QString& lname, const QVariantMap& more = {}) {
    QStringList cols{s("fname"), s("lname")};
    QStringList marks{s(":fname"), s(":lname")};
    Db::Params params{{s("fname"), fname}, {s("lname"), lname}};
    for (auto it = more.begin(); it != more.end(); ++it) {
        cols << it.key();
        marks << s(":") + it.key();
        params.add(it.key(), it.value());
    }
    return Db::Sql::insertReturning(db,
                                    s("insert into Client (") + cols.join(u',') + s(") values (") + marks.join(u',') +
                                        s(") returning clientid"),
                                    params, s("CLIENTID"))
        .toInt();
}

// Every order gets number 1, status 1 and one person; total and client are parameters, and the
// type defaults to 1.
int AddOrder(Db::Database& db, int clientId, double total, int orderType = 1) {
    return Db::Sql::insertReturning(
               db,
               s("insert into SOrder (orderno, ordertype, sdate, total, clientid, status, persons) "
                 "values (1, :t, current_timestamp, :total, :c, 1, 1) returning orderid"),
               {{s("t"), orderType}, {s("total"), total}, {s("c"), clientId}}, s("ORDERID"))
        .toInt();
}

// orderId and stayId default to 0, which CanChooseOrder treats as applied to no order and no stay.
int AddMove(Db::Database& db, int clientId, int type, int moveOrderId, double amount, int orderId = 0, int stayId = 0) {
    return Db::Sql::insertReturning(
               db,
               s("insert into ClientAccount (clientid, movetypeid, moveorderid, amount, sdate, orderid, stayid) values "
                 "(:c, :t, :m, :a, current_timestamp, :o, :s) returning clientaccountid"),
               {{s("c"), clientId},
                {s("t"), type},
                {s("m"), moveOrderId},
                {s("a"), amount},
                {s("o"), orderId},
                {s("s"), stayId}},
               s("CLIENTACCOUNTID"))
        .toInt();
}

QList<int> Ids(Db::DataSet& ds) {
    QList<int> ids;
    // fetchAll comes first so fetchedCount covers every row; the loop leaves the data set on its
    // last row.
    ds.fetchAll();
    for (int r = 0; r < ds.fetchedCount(); ++r) {
        ds.moveTo(r);
        ids << ds.keyValue().toInt();
    }
    return ids;
}

} // namespace

class TestClients : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::BackOfficeDesk> m_desk;
    // Valid only between init and cleanup, while m_desk holds a desk.
    Db::Database& db() { return m_desk->dm.co(); }

private slots:
    void init() {
        m_desk = std::make_unique<TestSupport::BackOfficeDesk>();
        QVERIFY2(m_desk->ok(), qPrintable(m_desk->error()));
    }
    void cleanup() { m_desk.reset(); }

    // A keyboard-wedge swipe needs "%", ";" and two "?"; the search then takes track 2 alone, trimmed,
    // and only with the card reader in use.
    void wedgeCardText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("useMsr");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("card");
        QTest::newRow("swipe") << s(" %B4111^DOE/J^25?;4111222233334444=25? ") << true << s("4111222233334444=25")
                               << true;
        // Track 2 is taken between ";" and the next "?", then trimmed, so " 77 " gives 77.
        QTest::newRow("blanks in track 2") << s("%ABC?; 77 ?") << true << s("77") << true;
        QTest::newRow("no reader") << s("%ABC?;77?") << false << s("%ABC?;77?") << false;
        QTest::newRow("one question mark") << s("%ABC;77?") << true << s("%ABC;77?") << false;
        QTest::newRow("no semicolon") << s("%A?B?") << true << s("%A?B?") << false;
        QTest::newRow("plain text") << s("  smith ") << true << s("smith") << false;
        // Without a closing "?" track 2 runs to the end of the text.
        QTest::newRow("track 2 without end") << s("%T1?x?;T2") << true << s("T2") << true;
    }
    void wedgeCardText() {
        QFETCH(QString, typed);
        QFETCH(bool, useMsr);
        QFETCH(QString, search);
        QFETCH(bool, card);
        // wasCard starts opposite to the expected value, so the compare proves SearchTextOf wrote
        // it.
        bool wasCard = !card;
        QCOMPARE(Clients::SearchTextOf(typed, useMsr, &wasCard), search);
        QCOMPARE(wasCard, card);
    }

    // The search text is bound: quotes, "%" and "_" match themselves, both sides are lowered, code and
    // barcode match whole; the order column comes from the known list only.
    void searchIsBoundAndMatchesAsTyped() {
        const int obrien = AddClient(db(), s("Sean"), s("O'Brien"), {{s("city"), s("Cork")}});
        const int percent = AddClient(db(), s("Ann"), s("Hundred%"), {{s("company"), s("A_B Ltd")}});
        const int smith = AddClient(db(), s("john"), s("smith"), {{s("code"), s("C-77")}});
        const int card = AddClient(db(), s("Carla"), s("Card"), {{s("barcode"), s("4111222233334444=25")}});
        const int other = AddClient(db(), s("Zed"), s("AxB Holdings"));
        Db::DataSet& clients = m_desk->dm.qryClients;
        // The ids are sorted because the list is ordered by last name, not by insertion.
        const auto found = [&](const QString& text) {
            Clients::RefreshClientList(clients, text, s("lname"));
            QList<int> ids = Ids(clients);
            std::sort(ids.begin(), ids.end());
            return ids;
        };
        QCOMPARE(found(s("o'bri")), QList<int>{obrien});
        // "%" finds only "Hundred%" and "a_b" only "A_B Ltd", not "AxB Holdings".
        QCOMPARE(found(s("%")), QList<int>{percent});
        QCOMPARE(found(s("a_b")), QList<int>{percent});
        QCOMPARE(found(s("SMITH")), QList<int>{smith});
        // The code "C-77" is found by its lowered form typed whole.
        QCOMPARE(found(s("c-77")), QList<int>{smith});
        QCOMPARE(found(s("c-7")), QList<int>{}); // code matches whole only
        QCOMPARE(found(s("4111222233334444=25")), QList<int>{card});
        // The quoted text is only searched for, so no row matches.
        QCOMPARE(found(s("' or 1=1 --")), QList<int>{});
        // An empty search returns five rows, the five clients added here.
        QCOMPARE(found(QString()).size(), 5);

        // The search text never appears in the statement, which shows it is bound.
        QVERIFY(!clients.sql().contains(s("smith")));
        // An order column outside the known list falls back to lname ascending; a known one is
        // lowered, and true asks for descending.
        QVERIFY(Clients::ListSql(false, s("lname; drop table client"), false).endsWith(s("ORDER BY lname asc")));
        QVERIFY(Clients::ListSql(false, s("CITY"), true).endsWith(s("ORDER BY city desc")));
        // Descending by clientid puts the last client added first, and the refresh leaves the data
        // set there.
        Clients::RefreshClientList(clients, QString(), s("clientid"), true);
        QCOMPARE(clients.keyValue().toInt(), other);
    }

    // Delete takes the client's files, account moves and loyalty points with it, and keeps its orders;
    // when the client row itself is refused, nothing of it goes.
    void deleteClientIsOneTransaction() {
        TestSupport::RecordingPrompt prompt;
        // Each client gets one file, one account move, one loyalty point and one order, so rows()
        // starts at 3.
        const auto addAll = [&](const QString& name) {
            const int c = AddClient(db(), name, s("L"));
            QString error;
            Clients::StoreFile(db(), c, s("doc"), s("txt"), "abc", &error);
            AddMove(db(), c, 0, 1, 10.0);
            Db::Sql::exec(db(),
                          s("insert into LoyaltyPoint (clientid, orderid, points, sdate) values (:c, 1, 5, "
                            "current_timestamp)"),
                          {{s("c"), c}});
            AddOrder(db(), c, 10.0);
            return c;
        };
        const int gone = addAll(s("Gone"));
        const int kept = addAll(s("Kept"));
        const auto rows = [&](int c) {
            return Count(db(), s("select count(*) from ClientFile where clientid=:c"), {{s("c"), c}}) +
                   Count(db(), s("select count(*) from ClientAccount where clientid=:c"), {{s("c"), c}}) +
                   Count(db(), s("select count(*) from LoyaltyPoint where clientid=:c"), {{s("c"), c}});
        };
        QCOMPARE(rows(gone), 3);
        Db::DataSet& clients = m_desk->dm.qryClients;
        Clients::RefreshClientList(clients, QString());
        QVERIFY(clients.locateKey(gone));
        QVERIFY(Clients::DeleteClient(clients));
        QCOMPARE(rows(gone), 0);
        QCOMPARE(Count(db(), s("select count(*) from Client where clientid=:c"), {{s("c"), gone}}), 0);
        // The order stays, still holding the deleted client's id.
        QCOMPARE(Count(db(), s("select count(*) from SOrder where clientid=:c"), {{s("c"), gone}}), 1);

        // The client row is refused by the database: its files, moves and points stay.
        Db::Sql::exec(db(), s("create exception XE_KEEP_CLIENT 'client kept'"));
        Db::Sql::exec(db(), s("create trigger XT_KEEP_CLIENT for Client before delete as begin exception "
                              "XE_KEEP_CLIENT; end"));
        // Refreshed so the data set holds the current rows before locating.
        QVERIFY(clients.refresh());
        QVERIFY(clients.locateKey(kept));
        QVERIFY(!Clients::DeleteClient(clients));
        QCOMPARE(rows(kept), 3);
        QVERIFY(clients.locateKey(kept));
        // The failure is reported once, carrying the database exception's message.
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors.first().contains(s("client kept")));
    }

    // An account row goes to an order only when it is applied to no stay and no order; the chooser lists
    // only the client's orders on account whose total due covers the deposit, and with none it says
    // "order 0" without showing itself.
    void chooseOrderQualifyingRule() {
        // Null arguments count as 0; a non-zero value in either place excludes the row.
        QCOMPARE(Clients::CanChooseOrder(0, 0), true);
        QCOMPARE(Clients::CanChooseOrder(QVariant(), QVariant()), true);
        QCOMPARE(Clients::CanChooseOrder(3, 0), false);
        QCOMPARE(Clients::CanChooseOrder(0, 12), false);

        const int c = AddClient(db(), s("A"), s("B"));
        const int other = AddClient(db(), s("C"), s("D"));
        const int a = AddOrder(db(), c, 100.0);
        const int b = AddOrder(db(), c, 50.0);
        const int notOnAccount = AddOrder(db(), c, 70.0);
        const int othersOrder = AddOrder(db(), other, 90.0);
        // Order a owes 100 less the 80 deposit applied to it, 20, and b owes 50; notOnAccount has
        // no account move and othersOrder belongs to the other client, so neither is listed.
        AddMove(db(), c, 0, a, 100.0);
        AddMove(db(), c, 1, 7, -80.0, a); // a deposit already applied to a: 20 still due
        AddMove(db(), c, 0, b, 50.0);
        AddMove(db(), other, 0, othersOrder, 90.0);
        Q_UNUSED(notOnAccount);

        const auto ids = [&](double deposit) {
            QList<int> out;
            for (const auto& o : Clients::QualifyingOrders(db(), c, deposit))
                out << o.orderId;
            return out;
        };
        // A deposit of 30 is covered only by b's 50; at 20 both a's 20 and b's 50 cover it; 50.01
        // exceeds both.
        QCOMPARE(ids(30.0), QList<int>{b});
        QCOMPARE(ids(20.0), (QList<int>{a, b}));
        QCOMPARE(Clients::QualifyingOrders(db(), c, 20.0).first().totalDue, 20.0);
        QCOMPARE(ids(50.01), QList<int>{});

        int runs = 0;
        // SetRunner swaps the dialog's run for this lambda and returns the runner it replaced,
        // restored at the end; the lambda picks b and accepts.
        const auto previous = ChooseSOrder::SetRunner([&](TfrmChooseSOrder& dialog) {
            ++runs;
            dialog.Orders().locate(s("orderid"), b);
            return int(QDialog::Accepted);
        });
        int chosen = -1;
        // With a deposit of 60 no order qualifies, so the chooser gives 0 and true without running
        // the dialog.
        QVERIFY(ChooseSOrder::SelectAccountOrder(c, chosen, 60.0));
        QCOMPARE(chosen, 0);
        QCOMPARE(runs, 0);
        QVERIFY(ChooseSOrder::SelectAccountOrder(c, chosen, 10.0));
        QCOMPARE(chosen, b);
        QCOMPARE(runs, 1);
        // A rejected dialog returns false and leaves chosen untouched.
        ChooseSOrder::SetRunner([](TfrmChooseSOrder&) { return int(QDialog::Rejected); });
        chosen = -1;
        QVERIFY(!ChooseSOrder::SelectAccountOrder(c, chosen, 10.0));
        QCOMPARE(chosen, -1);
        ChooseSOrder::SetRunner(previous);
    }

    // Delete Deposit on a row that is not a deposit leaves every deposit alone, even one whose id equals
    // the row's moveorderid.
    void deleteDepositOnlyOnDepositRows() {
        const int c = AddClient(db(), s("A"), s("B"));
        const int deposit = Db::Sql::insertReturning(db(),
                                                     s("insert into CADeposit (amount, clientid, sdate) values (-5, "
                                                       ":c, current_timestamp) returning cadepositid"),
                                                     {{s("c"), c}}, s("CADEPOSITID"))
                                .toInt();
        AddMove(db(), c, 1, deposit, -5.0);
        // Only movetype 1 rows are deposits; types 0 and 2 delete nothing, though the moveorderid
        // names an existing deposit.
        QVERIFY(!Clients::DeleteDepositOfRow(db(), 0, deposit));
        QVERIFY(!Clients::DeleteDepositOfRow(db(), 2, deposit));
        QCOMPARE(Count(db(), s("select count(*) from CADeposit")), 1);
        // Deleting from a deposit row removes the deposit, and the client's account row goes too.
        QVERIFY(Clients::DeleteDepositOfRow(db(), 1, deposit));
        QCOMPARE(Count(db(), s("select count(*) from CADeposit")), 0);
        QCOMPARE(Count(db(), s("select count(*) from ClientAccount where clientid=:c"), {{s("c"), c}}), 0);
    }

    // Choosing a client for an order writes its client, its discount only when set, and the due date
    // only with due dates in use and a term above 0; all or nothing.
    void writeOrderClient() {
        const int c = AddClient(db(), s("A"), s("B"));
        // Client 0 leaves the order without a client before the test.
        const int order = AddOrder(db(), 0, 10.0);
        Db::Sql::exec(db(), s("update SOrder set disc_perc=3, duedate=null where orderid=:o"), {{s("o"), order}});
        const QDate today(2026, 3, 10);
        const auto field = [&](const char* f) {
            return Db::Sql::value(db(), s("select %1 from SOrder where orderid=:o").arg(QLatin1String(f)),
                                  {{s("o"), order}});
        };
        // A null discount keeps the order's 3, and a term of 0 writes no due date even with due
        // dates in use.
        QVERIFY(Clients::WriteOrderClient(db(), order, {c, QVariant(), 0}, true, today));
        QCOMPARE(field("clientid").toInt(), c);
        QCOMPARE(field("disc_perc").toDouble(), 3.0);
        QVERIFY(field("duedate").isNull());
        // With due dates not in use the term of 14 is ignored, while the discount 12.5 is written.
        QVERIFY(Clients::WriteOrderClient(db(), order, {c, 12.5, 14}, false, today));
        QCOMPARE(field("disc_perc").toDouble(), 12.5);
        QVERIFY(field("duedate").isNull());
        // With due dates in use the due date is today plus the 14 days of the term.
        QVERIFY(Clients::WriteOrderClient(db(), order, {c, 12.5, 14}, true, today));
        QCOMPARE(field("duedate").toDate(), QDate(2026, 3, 24));
        // Only the fixed 26-character start of the message is compared.
        QCOMPARE(Clients::OverdueMessage(0).left(26), s("The customer has overdue: "));
    }

    // The export writes every client in clientid order whatever the search, with CR LF line ends; a tab
    // or a line break inside a value becomes a blank, so each line keeps its 15 columns.
    void exportKeepsColumnsWithTabsAndLineBreaks() {
        // The first state row supplies a name the export must write in the State column.
        const int state = Db::Sql::value(db(), s("select first 1 stateid from State")).toInt();
        const QString stateName =
            Db::Sql::value(db(), s("select name from State where stateid=:s"), {{s("s"), state}}).toString();
        AddClient(db(), s("Tab"), s("Person"),
                  {{s("company"), s("A\tB")}, {s("notes"), s("line one\r\nline two\n")}, {s("stateid"), state}});
        AddClient(db(), s("Plain"), s("Client"));
        // The search applies to qryClients only; the export reads the table itself.
        Clients::RefreshClientList(m_desk->dm.qryClients, s("plain")); // the export ignores the search

        QTemporaryDir dir;
        const QString file = dir.filePath(s("clients.txt"));
        QString error;
        QVERIFY2(Clients::ExportClients(db(), file, &error), qPrintable(error));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.endsWith("\r\n"));
        // Three CR LF ends, for the header and two clients; with exactly three line feeds in all,
        // no line break from the notes survives.
        QCOMPARE(bytes.count("\r\n"), 3);
        QCOMPARE(bytes.count('\n'), 3);
        // Read as Latin-1; SkipEmptyParts drops the empty piece after the final CR LF.
        const QStringList lines = QString::fromLatin1(bytes).split(s("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines[0], s("First Name\tLast Name\tCompany\tJob Title\tEmail\tMobile\tPhone\tFax\tStreet 1\t"
                             "Street 2\tZIP\tCity\tState\tCountry\tNotes"));
        const QStringList first = lines[1].split(u'\t');
        QCOMPARE(first.size(), 15);
        QCOMPARE(first[0], s("Tab"));
        QCOMPARE(first[2], s("A B"));
        QCOMPARE(first[12], stateName);
        // Country is empty since none was set.
        QCOMPARE(first[13], QString());
        // The CR LF pair inside the notes becomes one blank and the trailing line feed another.
        QCOMPARE(first[14], s("line one line two "));
        QCOMPARE(lines[2].split(u'\t').value(0), s("Plain"));
    }

    // A file keeps its name and extension apart; one without extension is viewed as "file" alone; the
    // saved bytes are the stored ones.
    void filesKeepNameExtensionAndBytes() {
        const int c = AddClient(db(), s("A"), s("B"));
        QTemporaryDir dir;
        // The literal is split so that "b" is not read as part of the \xff escape, and the length
        // 9 is given because the bytes start with a NUL.
        const QByteArray bytes("\x00\x01\xff"
                               "binary",
                               9);
        // Both files hold the same bytes; "README" has no dot.
        for (const char* name : {"scan.v2.pdf", "README"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QString error;
        const int pdf = Clients::AddFile(db(), c, dir.filePath(s("scan.v2.pdf")), &error);
        const int bare = Clients::AddFile(db(), c, dir.filePath(s("README")), &error);
        QVERIFY2(pdf > 0 && bare > 0, qPrintable(error));
        QSqlQuery q = Db::Sql::select(db(), s("select name, ext from ClientFile order by clientfileid"));
        QVERIFY(q.next());
        // The name is cut at the last dot only, so "scan.v2.pdf" keeps "scan.v2" as its name.
        QCOMPARE(q.value(0).toString(), s("scan.v2"));
        QCOMPARE(q.value(1).toString(), s("pdf"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), s("README"));
        QCOMPARE(q.value(1).toString(), QString());
        QCOMPARE(Clients::ViewFileName(QString()), s("file"));
        QCOMPARE(Clients::ViewFileName(s("pdf")), s("file.pdf"));
        // The bytes written back out for README must match, NUL and 0xFF included.
        QVERIFY(Clients::SaveFileBody(db(), bare, dir.filePath(s("out")), &error));
        QFile out(dir.filePath(s("out")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), bytes);
        // A missing file gives id 0 and an error text.
        QCOMPARE(Clients::AddFile(db(), c, dir.filePath(s("missing")), &error), 0);
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestClients)
#include "tst_clients.moc"
