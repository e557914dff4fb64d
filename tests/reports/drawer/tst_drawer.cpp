// Begin cash, count entry and drawer reconciliation over the fixed business day: refusals, the
// expected-net check, confirm and decline, per-workstation and per-worker tills, counts left by a
// cancelled run, the mail to the loopback SMTP peer, and a database error in the middle of the
// reconciliation (nothing changes) and a concurrent drawer row (the id comes from the insert).

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/db/Sql.h"
#include "core/money/MoneySettings.h"
#include "core/prefs/Prefs.h"
#include "core/services/YesNo.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/Codec8.h"
#include "devices/printer/POSPrinter.h"
#include "devices/printer/RawPrintSink.h"
#include "reports/drawer/DrawerLogic.h"
#include "reports/xzout/XZOutReports.h"
#include "support/BusinessDay.h"
#include "support/ClosingTill.h"
#include "support/MailText.h"
#include "support/RecordingPrompt.h"
#include "support/SmtpPeer.h"
#include "support/TestDb.h"

#include <QSqlRecord>
#include <QtTest>

using namespace Drawer;
using TestSupport::BusinessDay;

namespace {

// The business day with the state the drawer reads (logged on at Front as the cashier, the drawer
// Z-out printed without asking).
struct Till : TestSupport::ClosingTill {
    // Reads one value and converts it with Db::DecimalValue to a double, so money columns can be
    // compared with QCOMPARE against plain literals such as 60.0 or 81.55.
    double money(const QString& sql, const Db::Params& p = {}) {
        return Db::DecimalValue(Db::Sql::value(db(), sql, p));
    }
    // Every row of the tables the reconciliation writes, as text, to compare before and after.
    QString snapshot() {
        // Each column of each row is followed by '|', and each row ends in a newline. Every query
        // orders by its first column, so the same table contents always give the same text, and
        // any changed, added or removed row changes the snapshot.
        QString out;
        for (const char* sql : {"select zmediacountid, zbegin, zcount, zleave, zdrawerid from zmediacount order by 1",
                                "select orderpmntid, status, zdrawerid from orderpmnt order by 1",
                                "select orderid, status, zdrawerid from sorder order by 1",
                                "select zdrawerid, workstationid from zdrawer order by 1"}) {
            QSqlQuery q = Db::Sql::select(db(), QString::fromLatin1(sql));
            while (q.next()) {
                for (int i = 0; i < q.record().count(); ++i)
                    out += q.value(i).toString() + QLatin1Char('|');
                out += QLatin1Char('\n');
            }
        }
        return out;
    }
    // A count entry as the window stores it.
    std::function<bool(int)> counter(QMap<int, double> counts, QList<int>* asked = nullptr) {
        // The lambda copies counts and keeps the optional asked list by pointer. It records every
        // id it is asked for, in order. An id missing from the map returns false, which the
        // reconciliation tests use as cancelling at that count. A known id prepares the entry and
        // stores the given count, keeping the entry's own begin and leave, with the note "note".
        return [this, counts, asked](int id) {
            if (asked)
                *asked << id;
            if (!counts.contains(id))
                return false;
            // Each call builds its own DrawerLogic on the till's database, so every count sees
            // what the earlier counts stored.
            DrawerLogic logic(db());
            const CountEntry e = logic.PrepareCount(id);
            logic.StoreCount(e, e.begin, counts[id], e.leave, QStringLiteral("note"));
            return true;
        };
    }
};

} // namespace

class TestDrawer : public QObject {
    Q_OBJECT
private slots:
    void denominations();
    void countMatchesAndDeposit();
    void beginCashRefusals();
    void beginCashProposalAndStore();
    void countEntryOfCashAndCard();
    void reconcileRefusals();
    void reconcileCancelledAtACount();
    void reconcileDeclined();
    void reconcileConfirmedAndMailed();
    void reconcilePerWorker();
    void leftoverCountsAreReused();
    void errorInTheMiddleChangesNothing();
    void drawerIdComesFromTheInsert();
};

void TestDrawer::denominations() {
    // Each ';'-separated part becomes one value. A trailing ';' gives a final 0, and an unreadable
    // part such as "x" also becomes 0, so the list length always follows the number of separators.
    QCOMPARE(ParseDenominations(QStringLiteral("100;50;")), (QList<double>{100, 50, 0}));
    QCOMPARE(ParseDenominations(QStringLiteral("0.25;x;5")), (QList<double>{0.25, 0, 5}));
    // A count cell only takes whole numbers: "2.5" and "abc" both give 0.
    QCOMPARE(CountCellValue(QStringLiteral("3")), 3);
    QCOMPARE(CountCellValue(QStringLiteral("2.5")), 0);
    QCOMPARE(CountCellValue(QStringLiteral("abc")), 0);
    // The denomination total is computed with default money settings in scope.
    POSUtils::ScopedMoneySettings money{POSUtils::MoneySettings{}};
    // Sum of value times count: 100×2 + 0.1×3 + 0.05×1 = 200 + 0.3 + 0.05 = 200.35.
    QCOMPARE(DenominationTotal({100, 0.1, 0.05}, {2, 3, 1}), 200.35);
}

void TestDrawer::countMatchesAndDeposit() {
    POSUtils::ScopedMoneySettings money{POSUtils::MoneySettings{}};
    // US English makes '.' the decimal separator in the failure message and in the text
    // DepositText returns.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        double begin, net, count;
        bool match;
    };
    // Each case compares begin + net against the count. 50 + 31.55 = 81.55 matches, and a count
    // one cent above or below does not. The three zero-begin rows show which half-cent nets still
    // match their counts, and that a negative net matches an equal count.
    const Case cases[] = {{50, 31.55, 81.55, true}, {50, 31.55, 81.56, false}, {50, 31.55, 81.54, false},
                          {0, 0.005, 0, true},      {0, 0.015, 0.02, true},    {0, -2.2, -2.2, true}};
    for (const Case& c : cases)
        QVERIFY2(DrawerLogic::CountMatches(c.begin, c.net, c.count) == c.match,
                 qPrintable(QStringLiteral("%1 + %2 vs %3").arg(c.begin).arg(c.net).arg(c.count)));
    // Deposit is count minus leave, formatted to two decimals: 100 − 50.5 = 49.50. The third
    // argument is not used here.
    QCOMPARE(DrawerLogic::DepositText(QStringLiteral("100"), QStringLiteral("50.5"), QStringLiteral("x")),
             QStringLiteral("49.50"));
    // When the count text "1-2" cannot be read, the third argument comes back unchanged as the
    // result.
    QCOMPARE(DrawerLogic::DepositText(QStringLiteral("1-2"), QStringLiteral("0"), QStringLiteral("kept")),
             QStringLiteral("kept"));
}

void TestDrawer::beginCashRefusals() {
    // Till is logged on at Front, where the business day already holds a begin-cash count.
    Till till;
    QVERIFY2(till.copy.ok(), qPrintable(till.copy.error()));
    // The ask callback counts its calls, so the test can prove that neither refusal reached the
    // amount prompt.
    int asked = 0;
    auto ask = [&asked](const QString&) -> std::optional<double> {
        ++asked;
        return 10.0;
    };
    // Front has its begin cash already.
    const QString before = till.snapshot();
    // The first refusal comes before any prompt, and its message is the only error recorded.
    QVERIFY(!EnterBeginCash(till.db(), ask));
    QCOMPARE(till.prompt.errors,
             QStringList{QStringLiteral("Cash count was already entered. Try to reconcile cash drawer.")});
    // No cash pay method at all.
    Db::Sql::exec(till.db(), QStringLiteral("update payoption set mediatype=5 where mediatype=1"));
    // Moving to Bar leaves Front's existing begin cash behind, so the run reaches the
    // missing-cash-method check.
    POSUtils::LogOn().WorkstationId = till.day.bar;
    QVERIFY(!EnterBeginCash(till.db(), ask));
    QCOMPARE(till.prompt.errors.last(), QStringLiteral("Cash media is not defined as a payment method."));
    QCOMPARE(asked, 0);
    // The snapshot covers only the count, payment, order and drawer tables, so the payoption
    // update above does not show in it.
    QCOMPARE(till.snapshot(), before);
}

void TestDrawer::beginCashProposalAndStore() {
    Till till;
    QVERIFY2(till.copy.ok(), qPrintable(till.copy.error()));
    // Front's drawer reconciled earlier left 45.50 in the drawer.
    till.day.TakeDrawer(till.day.front, till.day.cashier, BusinessDay::At(16, 0), 81.55, 45.5);
    QString proposal = QStringLiteral("none");
    // Cancel: true, nothing stored.
    QVERIFY(EnterBeginCash(till.db(), [&](const QString& p) -> std::optional<double> {
        proposal = p;
        return std::nullopt;
    }));
    // The proposal text is the previous drawer's leave, formatted to two decimals.
    QCOMPARE(proposal, QStringLiteral("45.50"));
    // No open count exists after the cancel, which shows that the cancel stored nothing.
    QCOMPARE(till.count(QStringLiteral("select count(*) from zmediacount where zdrawerid is null")), 0);
    // OK with 60.
    QVERIFY(EnterBeginCash(till.db(), [](const QString&) -> std::optional<double> { return 60.0; }));
    QCOMPARE(till.money(QStringLiteral("select zbegin from zmediacount where zdrawerid is null and workstationid=? and "
                                       "payoptionid=? and zcount is null"),
                        {till.day.front, till.day.cash}),
             60.0);
    // A per-worker till proposes nothing.
    till.prefs->TillLocation = 1;
    till.applyPrefs();
    POSUtils::LogOn().CurrentWorkerId = till.day.barman;
    QVERIFY(EnterBeginCash(till.db(), [&](const QString& p) -> std::optional<double> {
        proposal = p;
        return std::nullopt;
    }));
    // For a per-worker till the prompt receives an empty proposal, and no error is shown.
    QCOMPARE(proposal, QString());
    QVERIFY(till.prompt.errors.isEmpty());
}

void TestDrawer::countEntryOfCashAndCard() {
    Till till;
    QVERIFY2(till.copy.ok(), qPrintable(till.copy.error()));
    // The till location is set before each fresh DrawerLogic, and again after every TillLocation
    // change.
    XZOutReports::SetTillLocation();
    DrawerLogic logic(till.db());
    // Cash finds Front's begin row. Begin 50 is fixed, and leave starts equal to begin but can be
    // edited.
    CountEntry cash = logic.PrepareCount(till.day.cash);
    QVERIFY(cash.method.isCash);
    QCOMPARE(cash.rowId, till.day.beginCount);
    QCOMPARE(cash.begin, 50.0);
    QVERIFY(!cash.beginEditable);
    QCOMPARE(cash.leave, 50.0);
    QVERIFY(cash.leaveEditable);
    QCOMPARE(cash.workstation, QStringLiteral("Front"));
    // Expected net is what the day's payments for this method add up to. With begin 50 it gives
    // the 81.55 that matches.
    QCOMPARE(logic.ExpectedNet(till.day.cash), 31.55);
    // The count 81.55 and leave 40 are written into the existing begin row rather than a new one,
    // as the next check confirms.
    logic.StoreCount(cash, cash.begin, 81.55, 40, QStringLiteral("ok"));
    // The begin row completed in place.
    QCOMPARE(till.count(QStringLiteral("select count(*) from zmediacount where payoptionid=?"), {till.day.cash}), 1);
    QCOMPARE(till.money(QStringLiteral("select zcount from zmediacount where zmediacountid=?"), {till.day.beginCount}),
             81.55);

    // A card: begin and leave 0, a new row; its deposit is its count.
    const CountEntry card = logic.PrepareCount(till.day.card);
    QVERIFY(!card.method.isCash);
    QCOMPARE(card.rowId, 0);
    QCOMPARE(card.begin, 0.0);
    QCOMPARE(card.leave, 0.0);
    QCOMPARE(logic.ExpectedNet(till.day.card), 1.25);
    logic.StoreCount(card, card.begin, 1.25, card.leave, QString());
    // zcount − zleave is the deposit. With leave 0 it equals the counted 1.25.
    QCOMPARE(till.money(QStringLiteral("select zcount - zleave from zmediacount where payoptionid=?"), {till.day.card}),
             1.25);

    // Per-worker: Leave forced to 0 and fixed.
    till.prefs->TillLocation = 1;
    till.applyPrefs();
    XZOutReports::SetTillLocation();
    // A fresh DrawerLogic reads the per-worker till location set just above.
    const CountEntry worker = DrawerLogic(till.db()).PrepareCount(till.day.cash);
    QCOMPARE(worker.leave, 0.0);
    QVERIFY(!worker.leaveEditable);
}

void TestDrawer::reconcileRefusals() {
    Till till;
    QVERIFY2(till.copy.ok(), qPrintable(till.copy.error()));
    // An open order's payment at Front: 582 with its number.
    Db::Sql::exec(till.db(), QStringLiteral("update orderpmnt set status=0 where orderid=?"), {till.day.order2});
    const QString before = till.snapshot();
    QList<int> asked;
    // The open-order refusal comes before any count is asked for, and nothing changes in the
    // tables.
    QVERIFY(!ReconcileDrawer(till.db(), till.counter({}, &asked), BusinessDay::At(17, 0)));
    QCOMPARE(till.snapshot(), before);
    // The message ends with a blank line and then the open order's number, 2.
    QCOMPARE(till.prompt.errors,
             QStringList{QStringLiteral("There are some open orders.\nPlease close open orders before "
                                        "reconciliation.\n\n2")});
    // Nothing closed at Front: 478.
    Db::Sql::exec(till.db(), QStringLiteral("update orderpmnt set status=2 where workstationid=?"), {till.day.front});
    QVERIFY(!ReconcileDrawer(till.db(), till.counter({}, &asked), BusinessDay::At(17, 0)));
    QCOMPARE(till.prompt.errors.last(), QStringLiteral("Nothing to reconcile."));
    // The same asked list served both runs, so neither run reached a count or the final question.
    QVERIFY(asked.isEmpty());
    QVERIFY(till.yesNo.questions.isEmpty());
}

void TestDrawer::reconcileCancelledAtACount() {
    Till till;
    QVERIFY2(till.copy.ok(), qPrintable(till.copy.error()));
    QList<int> asked;
    // Cash counted, the card cancelled: 479, the cash count stays open.
    QVERIFY(!ReconcileDrawer(till.db(), till.counter({{till.day.cash, 81.55}}, &asked), BusinessDay::At(17, 0)));
    // Counts are asked for in the order cash, then card.
    QCOMPARE(asked, (QList<int>{till.day.cash, till.day.card}));
    QCOMPARE(till.prompt.errors, QStringList{QStringLiteral("Reconciliation has been canceled.")});
    // The cash count already written to the begin row stays there after the cancel. No drawer row
    // is created, and the final question is never asked.
    QCOMPARE(till.money(QStringLiteral("select zcount from zmediacount where zmediacountid=?"), {till.day.beginCount}),
             81.55);
    QCOMPARE(till.count(QStringLiteral("select count(*) from zdrawer")), 0);
    QVERIFY(till.yesNo.questions.isEmpty());
}

void TestDrawer::reconcileDeclined() {
    Till till;
    QVERIFY2(till.copy.ok(), qPrintable(till.copy.error()));
    // Bar gets an open cash count of its own for the barman, which shows that declining only
    // clears Front's counts.
    const int barCount = Db::Sql::value(till.db(),
                                        QStringLiteral("insert into zmediacount (workstationid, workerid, payoptionid, "
                                                       "zbegin) values (?, ?, ?, 10) returning zmediacountid"),
                                        {till.day.bar, till.day.barman, till.day.cash})
                             .toInt();
    // One No answer to the final question after both counts are entered.
    till.yesNo.answers = {false};
    // Declining still returns true and reports that the counts were cancelled.
    QVERIFY(ReconcileDrawer(till.db(), till.counter({{till.day.cash, 81.55}, {till.day.card, 1.25}}),
                            BusinessDay::At(17, 0)));
    QCOMPARE(till.yesNo.questions, QStringList{QStringLiteral("System will now reconcile.\nDo you wish to continue?")});
    QCOMPARE(till.prompt.informations, QStringList{QStringLiteral("Media counts have been canceled.")});
    // Front's counts are gone, the begin cash included; Bar's stays; no payment moved.
    QCOMPARE(till.count(QStringLiteral("select count(*) from zmediacount where workstationid=?"), {till.day.front}), 0);
    QCOMPARE(till.count(QStringLiteral("select count(*) from zmediacount where zmediacountid=?"), {barCount}), 1);
    QCOMPARE(till.count(QStringLiteral("select count(*) from orderpmnt where status<>1")), 0);
    QVERIFY(till.sink->documents.isEmpty());
}

void TestDrawer::reconcileConfirmedAndMailed() {
    Till till;
    QVERIFY2(till.copy.ok(), qPrintable(till.copy.error()));
    // The loopback SMTP peer must be listening before the prefs point SMTPServer at it.
    TestSupport::SmtpPeer peer;
    QVERIFY2(peer.start(), qPrintable(peer.error()));
    // The mail settings take effect through applyPrefs, and the Yes answer confirms the
    // reconciliation.
    till.prefs->SendEmailOnEndOfDay = true;
    till.prefs->EmailFromName = QStringLiteral("Till");
    till.prefs->EmailFromAddress = QStringLiteral("till@velmor.test");
    till.prefs->SMTPServer = peer.server();
    till.prefs->NotifEmail = QStringLiteral("manager@velmor.test");
    till.applyPrefs();
    till.yesNo.answers = {true};
    // Cash counted 0.45 over.
    QVERIFY(ReconcileDrawer(till.db(), till.counter({{till.day.cash, 82.00}, {till.day.card, 1.25}}),
                            BusinessDay::At(17, 0)));
    QCOMPARE(till.prompt.informations, QStringList{QStringLiteral("Done!")});
    QVERIFY(till.prompt.errors.isEmpty());

    // till.count returns the single integer of the query, used here to read the new drawer's id.
    const int drawer =
        till.count(QStringLiteral("select zdrawerid from zdrawer where workstationid=?"), {till.day.front});
    QVERIFY(drawer > 0);
    // Both counts, cash and card, are attached to the drawer.
    QCOMPARE(till.count(QStringLiteral("select count(*) from zmediacount where zdrawerid=?"), {drawer}), 2);
    // Front's payments reconciled, Bar's untouched; orders 1 and 2 follow, the deposit is no order.
    QCOMPARE(
        till.count(QStringLiteral("select count(*) from orderpmnt where status=2 and zdrawerid=? and workstationid=?"),
                   {drawer, till.day.front}),
        4);
    // Payments elsewhere keep status 1 and no drawer.
    QCOMPARE(till.count(QStringLiteral("select count(*) from orderpmnt where status=1 and zdrawerid is null")), 3);
    // Only orders whose payments were taken get status 2 and the drawer id. The other three stay
    // open.
    QCOMPARE(till.count(QStringLiteral("select count(*) from sorder where status=2 and zdrawerid=?"), {drawer}), 2);
    QCOMPARE(till.count(QStringLiteral("select count(*) from sorder where status=1 and zdrawerid is null")), 3);

    // The drawer Z-out printed, with the over amount.
    QCOMPARE(till.sink->documents.size(), 1);
    QString printed;
    // Each raw write is decoded with Codec8 and joined, so the checks can match whole printed
    // lines with their CRLF endings.
    for (const QByteArray& w : till.sink->documents.first().writes)
        printed += Codec8::Decode(w);
    QVERIFY(printed.startsWith(QStringLiteral("Z-Out Cash Drawer\r\n")));
    QVERIFY2(printed.contains(QStringLiteral("          Over:                   0.45\r\n")), qPrintable(printed));

    // And mailed.
    QVERIFY(peer.waitForMessages(1));
    const QByteArray mail = peer.message(1);
    QVERIFY2(mail.contains("Subject: Z-Out Drawer report"), mail.constData());
    QVERIFY(mail.contains("Z-Out Cash Drawer"));
}

void TestDrawer::reconcilePerWorker() {
    Till till;
    QVERIFY2(till.copy.ok(), qPrintable(till.copy.error()));
    // The barman's till follows him to Front: his Bar payments are his till's.
    till.prefs->TillLocation = 1;
    till.applyPrefs();
    POSUtils::LogOn().CurrentWorkerId = till.day.barman;
    till.yesNo.answers = {true};
    QList<int> asked;
    // 8.91 cash and 4.40 card are his till's counts, and the counter records that both were asked
    // for, cash first.
    QVERIFY(ReconcileDrawer(till.db(), till.counter({{till.day.cash, 8.91}, {till.day.card, 4.40}}, &asked),
                            BusinessDay::At(18, 0)));
    QCOMPARE(asked, (QList<int>{till.day.cash, till.day.card}));
    // The drawer row is found by worker rather than by workstation.
    const int drawer = till.count(QStringLiteral("select zdrawerid from zdrawer where workerid=?"), {till.day.barman});
    QCOMPARE(till.count(QStringLiteral("select count(*) from orderpmnt where zdrawerid=? and workerid=?"),
                        {drawer, till.day.barman}),
             3);
    // His cash count has leave 0 (Leave is forced for a worker's till).
    QCOMPARE(till.money(QStringLiteral("select zleave from zmediacount where zdrawerid=? and payoptionid=?"),
                        {drawer, till.day.cash}),
             0.0);
    // The cashier's four payments stay untaken, with status 1.
    QCOMPARE(
        till.count(QStringLiteral("select count(*) from orderpmnt where workerid=? and status=1"), {till.day.cashier}),
        4);
}

void TestDrawer::leftoverCountsAreReused() {
    Till till;
    QVERIFY2(till.copy.ok(), qPrintable(till.copy.error()));
    // Cash first, then the card is cancelled: the cash count stays; the run after counts again.
    QVERIFY(!ReconcileDrawer(till.db(), till.counter({{till.day.cash, 81.00}}), BusinessDay::At(17, 0)));
    XZOutReports::SetTillLocation();
    // The next preparation finds the same begin row, with begin 50 still fixed.
    const CountEntry again = DrawerLogic(till.db()).PrepareCount(till.day.cash);
    QCOMPARE(again.rowId, till.day.beginCount);
    QCOMPARE(again.begin, 50.0);
    QVERIFY(!again.beginEditable);
    till.yesNo.answers = {true};
    // The second run overwrites the cash count with 81.55. There is still one cash row, not two.
    QVERIFY(ReconcileDrawer(till.db(), till.counter({{till.day.cash, 81.55}, {till.day.card, 1.25}}),
                            BusinessDay::At(17, 5)));
    QCOMPARE(till.count(QStringLiteral("select count(*) from zmediacount where payoptionid=?"), {till.day.cash}), 1);
    QCOMPARE(till.money(QStringLiteral("select zcount from zmediacount where payoptionid=?"), {till.day.cash}), 81.55);

    // A card count left by a cancelled run (counted, not taken) is completed again, not doubled.
    Db::Sql::exec(till.db(),
                  QStringLiteral("insert into orderpmnt (orderid, paidforid, payoptionid, net, paid, status, "
                                 "workstationid, workerid) values (?, 1, ?, 2.00, 2.00, 1, ?, ?)"),
                  {till.day.order1, till.day.card, till.day.front, till.day.cashier});
    const int left = Db::Sql::value(till.db(),
                                    QStringLiteral("insert into zmediacount (workstationid, workerid, payoptionid, "
                                                   "zbegin, zcount, zleave) values (?, ?, ?, 0, 7, 0) returning "
                                                   "zmediacountid"),
                                    {till.day.front, till.day.cashier, till.day.card})
                         .toInt();
    XZOutReports::SetTillLocation();
    // Preparing the card picks up that leftover row instead of starting a new one.
    QCOMPARE(DrawerLogic(till.db()).PrepareCount(till.day.card).rowId, left);
    till.yesNo.answers = {true};
    QVERIFY(ReconcileDrawer(till.db(), till.counter({{till.day.card, 2.00}}), BusinessDay::At(19, 0)));
    // The first drawer's card row and the leftover row are both attached now, and the leftover's 7
    // is replaced by the 2.00 count.
    QCOMPARE(
        till.count(QStringLiteral("select count(*) from zmediacount where payoptionid=? and zdrawerid is not null"),
                   {till.day.card}),
        2);
    QCOMPARE(till.money(QStringLiteral("select zcount from zmediacount where zmediacountid=?"), {left}), 2.0);
}

void TestDrawer::errorInTheMiddleChangesNothing() {
    Till till;
    QVERIFY2(till.copy.ok(), qPrintable(till.copy.error()));
    // The order update (the last write) fails after the drawer row, the counts and the payments.
    Db::Sql::exec(till.db(), QStringLiteral("CREATE EXCEPTION XZ_FORCED 'forced failure'"));
    Db::Sql::exec(till.db(), QStringLiteral("CREATE TRIGGER XZ_FAIL FOR SORDER ACTIVE BEFORE UPDATE POSITION 0 AS "
                                            "BEGIN IF (NEW.ZDRAWERID IS NOT NULL) THEN EXCEPTION XZ_FORCED; END"));
    till.yesNo.answers = {true};
    const QList<int> ids{till.day.cash, till.day.card};
    // Counts are entered (their own statements) before the final question.
    auto counter = till.counter({{till.day.cash, 81.55}, {till.day.card, 1.25}});
    for (int id : ids)
        counter(id);
    const QString before = till.snapshot();
    // This counter stores nothing and just continues, so the run uses the counts already present.
    QVERIFY(!ReconcileDrawer(
        till.db(), [](int) { return true; }, BusinessDay::At(17, 0)));
    // One error carrying the database's exception text. The snapshot is unchanged, so the drawer
    // row and the count and payment updates made before the failure are gone too.
    QCOMPARE(till.prompt.errors.size(), 1);
    QVERIFY2(till.prompt.errors.first().contains(QStringLiteral("forced failure")),
             qPrintable(till.prompt.errors.first()));
    QCOMPARE(till.snapshot(), before);
    // No printout and no "Done!" after the failure.
    QVERIFY(till.sink->documents.isEmpty());
    QVERIFY(till.prompt.informations.isEmpty());
}

void TestDrawer::drawerIdComesFromTheInsert() {
    Till till;
    QVERIFY2(till.copy.ok(), qPrintable(till.copy.error()));
    // Another workstation of the same worker's till inserts its drawer row right after ours.
    till.prefs->TillLocation = 1;
    till.applyPrefs();
    // After each drawer insert not at workstation 999, the trigger inserts a twin row at 999 for
    // the same worker and date. The twin therefore gets a higher id than ours.
    Db::Sql::exec(till.db(),
                  QStringLiteral("CREATE TRIGGER XZ_TWIN FOR ZDRAWER ACTIVE AFTER INSERT POSITION 5 AS BEGIN "
                                 "IF (NEW.WORKSTATIONID <> 999) THEN INSERT INTO ZDRAWER (WORKSTATIONID, "
                                 "WORKERID, SDATE) VALUES (999, NEW.WORKERID, NEW.SDATE); END"));
    till.yesNo.answers = {true};
    QVERIFY(ReconcileDrawer(till.db(), till.counter({{till.day.cash, 81.55}, {till.day.card, 1.25}}),
                            BusinessDay::At(17, 0)));
    const int ours =
        till.count(QStringLiteral("select zdrawerid from zdrawer where workstationid=?"), {till.day.front});
    const int twin = till.count(QStringLiteral("select zdrawerid from zdrawer where workstationid=999"));
    // The twin's higher id means a lookup of the newest drawer row would pick it. Payments and
    // counts landing on ours show the id is the one the insert returned.
    QVERIFY(twin > ours);
    QCOMPARE(till.count(QStringLiteral("select count(*) from orderpmnt where zdrawerid=?"), {ours}), 4);
    QCOMPARE(till.count(QStringLiteral("select count(*) from orderpmnt where zdrawerid=?"), {twin}), 0);
    QCOMPARE(till.count(QStringLiteral("select count(*) from zmediacount where zdrawerid=?"), {ours}), 2);
}

// QTEST_MAIN supplies the application object and main() for the test class.
QTEST_MAIN(TestDrawer)
#include "tst_drawer.moc"
