/*
 * Tests the questions asked about a worker's shift at log-on, at the first item and at log-off,
 * and the clock-in, clock-out and till queries behind them, against a copy of the template
 * database. Each case logs on a new worker through the shared log-on state and edits program
 * settings inside its own ScopedSettings. An AnsweringYesNo records every question and feeds it
 * scripted answers. A RecordingCommands notes which shift commands ran. Outcomes are checked by
 * counting the worker's open rows in wshift and by the recorded questions and commands. One case
 * opens a second connection on a thread to check that two concurrent clock-ins end up sharing one
 * shift.
 */
#include "core/shifts/ShiftQuestions.h"
#include "core/shifts/WorkerShifts.h"
#include "core/db/Transaction.h"

#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/services/YesNo.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "support/AnsweringYesNo.h"
#include "support/LockWatch.h"
#include "support/TestDb.h"

#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

using namespace DBLogic;

namespace {

// Registers itself as the shift command handler for its lifetime and puts the previous handler
// back on destruction, so a case's handler never outlives the case. Each command appends a fixed
// label instead of doing its work.
class RecordingCommands : public IShiftCommands {
public:
    RecordingCommands() { m_previous = SetShiftCommands(this); }
    ~RecordingCommands() override { SetShiftCommands(m_previous); }
    // Labels of the commands run, in call order; cases compare the whole list, so an unexpected
    // extra command also fails them.
    QStringList ran;
    void ReconcileCashDrawer() override { ran << QStringLiteral("reconcile"); }
    void EnterBeginCash() override { ran << QStringLiteral("begin cash"); }

private:
    IShiftCommands* m_previous = nullptr;
};

} // namespace

class TestShiftQuestions : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    // Last worker id handed out; logOn pre-increments it, so the first logged-on worker is 501 and
    // no id repeats within a run.
    int m_worker = 500;
    Db::Database& db() { return m_copy->db(); }

    // A new worker logged on at workstation 3 (each case its own worker, so shifts do not mix).
    void logOn(bool cashier) {
        POSUtils::LogOnState& l = POSUtils::LogOn();
        l.CurrentWorkerId = ++m_worker;
        l.CurrentWorkerLogin = QStringLiteral("w%1").arg(m_worker);
        l.IsCashier = cashier;
        l.WorkstationId = 3;
        // The clock-in offer starts pending, as after a fresh log-on; clockIn overrides the flag
        // per case.
        l.ClockInPending = true;
    }
    // Counts the current worker's shifts with no end date, which is how the cases tell whether a
    // clock-in opened a shift or a clock-out closed one.
    int openShifts() {
        return Db::Sql::value(db(), QStringLiteral("select count(*) from wshift where workerid=? and edate is null"),
                              {POSUtils::CurrentWorkerId()})
            .toInt();
    }
    // Opens a shift straight in the table, bypassing ClockIn, so the shift looks as if it had been
    // started earlier or at another workstation.
    void openShift() {
        Db::Sql::exec(db(), QStringLiteral("insert into wshift (workerid, sdate) values (?, CURRENT_TIMESTAMP)"),
                      {POSUtils::CurrentWorkerId()});
    }
    // Inserts a payment with net and payoptionid both 1; the cases name status 1 paid and 0 open,
    // and the workstation and worker decide which till the payment counts for.
    void payment(int orderId, int paidFor, int status, int workstation, int worker) {
        Db::Sql::exec(db(),
                      QStringLiteral("insert into orderpmnt (orderid, paidforid, status, workstationid, workerid, net, "
                                     "payoptionid) values (?, ?, ?, ?, ?, 1, 1)"),
                      {orderId, paidFor, status, workstation, worker});
    }
    // Creates an order with the given number and returns its generated orderid, so an order's id
    // and its number differ, which lets tillQueries tell which of the two a listing shows.
    int order(int orderNo) {
        return Db::Sql::insertReturning(
                   db(), QStringLiteral("insert into sorder (orderno, status) values (?, 1) returning orderid"),
                   {orderNo}, QStringLiteral("ORDERID"))
            .toInt();
    }
    // Returns the lowest payment option with mediatype 1, and creates one named Cash when the
    // template has none, so the begin-cash cases always have such an option.
    int cashOption() {
        const QVariant v =
            Db::Sql::value(db(), QStringLiteral("select first 1 payoptionid from payoption where mediatype=1 "
                                                "order by payoptionid"));
        // An empty result gives an invalid QVariant, which selects the insert branch.
        if (v.isValid())
            return v.toInt();
        return Db::Sql::insertReturning(db(),
                                        QStringLiteral("insert into payoption (name, mediatype) values ('Cash', 1) "
                                                       "returning payoptionid"),
                                        {}, QStringLiteral("PAYOPTIONID"))
            .toInt();
    }

private slots:
    // A failed copy of the template stops the whole test, because every case needs the database.
    void initTestCase() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        // Counts of the template's own workstations would disturb the till cases.
        Db::Sql::exec(db(), QStringLiteral("delete from orderpmnt"));
        // Count rows are removed for the same reason; beginCash shows that an open count at the
        // till suppresses the begin-cash offer.
        Db::Sql::exec(db(), QStringLiteral("delete from zmediacount"));
    }
    void cleanupTestCase() { m_copy.reset(); }

    // autoClockIn and onLogon are the two settings, pending is the log-on's ClockInPending flag,
    // hasShift opens a shift beforehand and answer is the reply to the clock-in question.
    void clockIn() {
        struct Case {
            const char* name;
            bool autoClockIn, onLogon, pending, hasShift, answer;
            int questions; // at the first call
            int shiftsAfter; // open shifts afterwards
            // ClockInPending after the first call: it stays true only when the offer was pending
            // and no question was asked.
            bool pendingAfter;
        };
        // Worked case "on log-on, no shift, No": the log-on setting is on and the offer pending,
        // so one question is asked; the answer No opens no shift but still clears the pending
        // flag.
        const Case cases[] = {
            {"both settings off", false, false, true, false, true, 0, 0, true},
            {"on log-on, no shift, Yes", false, true, true, false, true, 1, 1, false},
            {"on log-on, no shift, No", false, true, true, false, false, 1, 0, false},
            {"at the first item, no shift", true, false, true, false, true, 1, 1, false},
            {"open shift: no question, still pending", true, false, true, true, true, 0, 1, true},
            {"offer no longer pending", true, true, false, false, true, 0, 0, false},
        };
        for (const Case& c : cases) {
            // Each iteration gets its own settings scope, which ends at the closing brace before
            // the next case edits the settings.
            POSUtils::ScopedSettings settings;
            POSUtils::EditSettings().AutoClockIn = c.autoClockIn;
            POSUtils::EditSettings().AutoClockInOnLogon = c.onLogon;
            TestSupport::AnsweringYesNo yesNo;
            // A spare second answer is queued; the repeated call below must not use it, which the
            // unchanged question count confirms.
            yesNo.answers = {c.answer, false};
            logOn(false);
            // Overrides the flag logOn set, for the case where the offer was already used.
            POSUtils::LogOn().ClockInPending = c.pending;
            if (c.hasShift)
                openShift();
            AskClockIn(db());
            QVERIFY2(yesNo.questions.size() == c.questions, c.name);
            if (c.questions)
                QCOMPARE(yesNo.questions[0],
                         POSUtils::LogOn().CurrentWorkerLogin +
                             QStringLiteral(", You did not yet clock in, would you like to clock in?"));
            QVERIFY2(openShifts() == c.shiftsAfter, c.name);
            QVERIFY2(POSUtils::LogOn().ClockInPending == c.pendingAfter, c.name);
            // A second call never asks again once the question was asked.
            AskClockIn(db());
            QVERIFY2(yesNo.questions.size() == c.questions, c.name);
        }
    }

    // The shift closed elsewhere: the next item asks once.
    void clockInAfterShiftClosed() {
        POSUtils::ScopedSettings settings;
        POSUtils::EditSettings().AutoClockIn = true;
        TestSupport::AnsweringYesNo yesNo;
        yesNo.answers = {false};
        logOn(false);
        openShift();
        // With an open shift the first call asks nothing and, as in clockIn, leaves the offer
        // pending for later.
        AskClockIn(db());
        QCOMPARE(yesNo.questions.size(), 0);
        // Ending the shift directly in the table simulates a clock-out made at another
        // workstation.
        Db::Sql::exec(db(), QStringLiteral("update wshift set edate=CURRENT_TIMESTAMP where workerid=?"),
                      {POSUtils::CurrentWorkerId()});
        AskClockIn(db());
        // The call after that question must not ask again, so the count stays at 1.
        AskClockIn(db());
        QCOMPARE(yesNo.questions.size(), 1);
    }

    // Clocking in twice gives one shift: the second finds the first. Clock-out ends only an open shift
    // with a start, once.
    void clockInAndOutRoutines() {
        logOn(false);
        const int worker = POSUtils::CurrentWorkerId();
        const QDateTime at = QDateTime::currentDateTime();
        const ClockInResult first = ClockIn(db(), worker, at);
        QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
        QVERIFY(first.opened && first.shiftId > 0);
        // Same worker and time again: the existing open shift is found, so opened is false and the
        // first call's shift id comes back.
        const ClockInResult second = ClockIn(db(), worker, at);
        QVERIFY(!second.opened);
        QCOMPARE(second.shiftId, first.shiftId);
        QCOMPARE(openShifts(), 1);

        QVERIFY(ClockOut(db(), first.shiftId, at));
        // A second clock-out of the same shift fails and leaves the first end date in place, which
        // the read of edate confirms.
        QVERIFY(!ClockOut(db(), first.shiftId, at.addSecs(60)));
        QCOMPARE(Db::Sql::value(db(), QStringLiteral("select edate from wshift where wshiftid=?"), {first.shiftId})
                     .toDateTime(),
                 at);
        // A shift row with no start date, which ClockOut must refuse.
        const int noStart = Db::Sql::insertReturning(db(),
                                                     QStringLiteral("insert into wshift (workerid) values (?) "
                                                                    "returning wshiftid"),
                                                     {worker}, QStringLiteral("WSHIFTID"))
                                .toInt();
        QVERIFY(!ClockOut(db(), noStart, at));
        // An id with no row must fail as well.
        QVERIFY(!ClockOut(db(), 999999, at));
    }

    // Two workstations clocking the same worker in at once: the second waits for the first's lock and
    // then finds its shift instead of opening another.
    void clockInFromTwoConnections() {
        logOn(false);
        const int worker = POSUtils::CurrentWorkerId();
        // The watch receives the database location and the test's connection; waitUntilBlocked
        // below shows the other thread held on a statement, rather than relying on timing.
        TestSupport::LockWatch watch(Db::ParseLocation(m_copy->path()), db());
        QVERIFY2(watch.ok(), qPrintable(watch.error()));
        // Atomic because the thread writes it while the test thread reads it.
        std::atomic<bool> done{false};
        ClockInResult theirs;
        QString theirError;
        std::thread other;
        ClockInResult mine;
        {
            // The transaction keeps the first clock-in uncommitted, so whatever it locked stays
            // locked until the commit below.
            Db::Transaction tx(db());
            mine = ClockIn(db(), worker, QDateTime::currentDateTime());
            const QString path = m_copy->path();
            // The thread opens its own connection to the same database; it fills theirs,
            // theirError and done by reference, and they are read only after join.
            other = std::thread([&, path] {
                Db::Database db2;
                if (db2.open(Db::ParseLocation(path), {}, &theirError))
                    theirs = ClockIn(db2, worker, QDateTime::currentDateTime());
                done = true;
            });
            // The second clock-in must be seen waiting on the DbInfo upsert while the first
            // transaction is still open, and must not have finished, which shows it was held
            // behind the lock.
            QVERIFY(watch.waitUntilBlocked(QStringLiteral("update or insert into DbInfo")));
            QVERIFY(!done);
            // The commit releases the lock, after which the waiting clock-in sees the committed
            // shift.
            QVERIFY(tx.commit());
        }
        other.join();
        QVERIFY2(theirError.isEmpty(), qPrintable(theirError));
        QVERIFY2(theirs.error.isEmpty(), qPrintable(theirs.error));
        QVERIFY(mine.opened);
        QVERIFY(!theirs.opened);
        // Both connections report the same shift, and only one open row exists.
        QCOMPARE(theirs.shiftId, mine.shiftId);
        QCOMPARE(openShifts(), 1);
    }

    // The log-on's question goes through the same routine: a shift opened elsewhere while the question
    // was open is not doubled, and no begin cash is offered for it.
    void clockInQuestionRacesAnotherWorkstation() {
        POSUtils::ScopedSettings settings;
        POSUtils::EditSettings().AutoClockInOnLogon = true;
        logOn(true);
        // A cash option exists, so only the fact that this clock-in opened no shift can keep begin
        // cash from being offered to this cashier.
        cashOption();
        // Opens a shift the first time a question is asked and only then returns the scripted
        // answer, so the shift appears while the clock-in question is on screen.
        class OpensElsewhere : public TestSupport::AnsweringYesNo {
        public:
            std::function<void()> meanwhile;
            bool AskYesNo(const QString& title, const QString& question) override {
                if (meanwhile) {
                    meanwhile();
                    // Cleared so that any later question is answered normally.
                    meanwhile = nullptr;
                }
                return AnsweringYesNo::AskYesNo(title, question);
            }
        } yesNo;
        // Captures this so the shift belongs to the worker logged on above.
        yesNo.meanwhile = [this] { openShift(); };
        RecordingCommands commands;
        AskClockIn(db());
        QCOMPARE(yesNo.questions.size(), 1);
        QCOMPARE(openShifts(), 1);
        QVERIFY(commands.ran.isEmpty());
    }

    // Clocking in as a cashier offers the begin cash unless the till has an open cash count.
    void beginCash() {
        POSUtils::ScopedSettings settings;
        POSUtils::EditSettings().AutoClockInOnLogon = true;
        const int cash = cashOption();
        struct Case {
            const char* name;
            bool cashier;
            bool openCount;
            QStringList ran;
            // The clock-in question, plus one more when begin cash is offered.
            int questions;
        };
        const Case cases[] = {
            {"cashier", true, false, {QStringLiteral("begin cash")}, 2},
            {"not a cashier", false, false, {}, 1},
            {"open count at the till", true, true, {}, 1},
        };
        for (const Case& c : cases) {
            TestSupport::AnsweringYesNo yesNo;
            RecordingCommands commands;
            logOn(c.cashier);
            // Clears counts from the previous case so that each case starts with none at the till.
            Db::Sql::exec(db(), QStringLiteral("delete from zmediacount"));
            if (c.openCount)
                Db::Sql::exec(db(),
                              QStringLiteral("insert into zmediacount (payoptionid, workstationid, workerid) "
                                             "values (?, 3, 0)"),
                              {cash});
            AskClockIn(db());
            QVERIFY2(yesNo.questions.size() == c.questions, c.name);
            if (c.questions == 2)
                QCOMPARE(yesNo.questions[1], POSUtils::LogOn().CurrentWorkerLogin +
                                                 QStringLiteral(", Would you like to enter begin cash drawer?"));
            QCOMPARE(commands.ran, c.ran);
        }
        // Leaves no count behind for later tests.
        Db::Sql::exec(db(), QStringLiteral("delete from zmediacount"));
    }

    void clockOut() {
        struct Case {
            const char* name;
            // setting is AutoClockOutOnLogoff, paid adds a paid payment and openOrder an open one
            // at the till, and closed says whether the shift ended.
            bool setting, hasShift, cashier, paid, openOrder;
            QList<bool> answers;
            int questions;
            QStringList ran;
            bool closed;
        };
        // Worked case "reconciliation declined": Yes to clocking out and No to reconciling gives
        // two questions and no command, yet the shift still closes.
        const Case cases[] = {
            {"setting off", false, true, true, true, false, {true}, 0, {}, false},
            {"no open shift", true, false, true, true, false, {true}, 0, {}, false},
            {"No keeps the shift", true, true, true, true, false, {false}, 1, {}, false},
            {"cashier with unreconciled payments",
             true,
             true,
             true,
             true,
             false,
             {true, true},
             2,
             {QStringLiteral("reconcile")},
             true},
            {"reconciliation declined", true, true, true, true, false, {true, false}, 2, {}, true},
            {"open order at the till", true, true, true, true, true, {true}, 1, {}, true},
            {"nothing to reconcile", true, true, true, false, false, {true}, 1, {}, true},
            {"not a cashier", true, true, false, true, false, {true}, 1, {}, true},
        };
        for (const Case& c : cases) {
            // Payments from an earlier case would change whether reconciliation is offered, so
            // each case starts with none.
            Db::Sql::exec(db(), QStringLiteral("delete from orderpmnt"));
            POSUtils::ScopedSettings settings;
            POSUtils::EditSettings().AutoClockOutOnLogoff = c.setting;
            TestSupport::AnsweringYesNo yesNo;
            yesNo.answers = c.answers;
            RecordingCommands commands;
            logOn(c.cashier);
            if (c.hasShift)
                openShift();
            if (c.paid)
                payment(order(11), 0, 1, 3, 0);
            if (c.openOrder)
                payment(order(12), 0, 0, 3, 0);
            AskClockOut(db());
            QVERIFY2(yesNo.questions.size() == c.questions, c.name);
            if (c.questions == 2)
                QCOMPARE(yesNo.questions[1],
                         POSUtils::LogOn().CurrentWorkerLogin +
                             QStringLiteral(", Would you like to reconcile cash drawer before clock out?"));
            QVERIFY2(commands.ran == c.ran, c.name);
            // closed can only hold with an existing shift that has now ended; without hasShift the
            // left side is always false.
            QVERIFY2((c.hasShift && openShifts() == 0) == c.closed, c.name);
        }
        Db::Sql::exec(db(), QStringLiteral("delete from orderpmnt"));
    }

    // The till is the workstation or, with TillLocation 1, the worker; deposit payments carry no
    // order number, even when their deposit id is also some order's id.
    void tillQueries() {
        logOn(true);
        const int me = POSUtils::CurrentWorkerId();
        const int o7 = order(7);
        const int o3 = order(3);
        // o7 paid at workstation 3 by worker 99, o3 paid at workstation 4 by me, a paid deposit at
        // workstation 3 by me, and o3 open at workstation 4 by worker 99.
        payment(o7, 0, 1, 3, 99);
        payment(o3, 1, 1, 4, me);
        payment(o7, 2, 1, 3, me); // a deposit whose id happens to be o7
        payment(o3, 0, 0, 4, 99);
        struct Case {
            const char* name;
            int till;
            int status;
            int rows;
            const char* numbers;
        };
        // Worked case "worker, paid": TillLocation 1 picks my two payments, the o3 payment and the
        // deposit, and only o3 lists a number, 3. "workstation, paid" picks the two payments at
        // workstation 3 and lists only 7.
        const Case cases[] = {
            {"workstation, paid", 0, 1, 2, "7"},
            {"workstation, open", 0, 0, 0, ""},
            {"worker, paid", 1, 1, 2, "3"},
            {"worker, open", 1, 0, 0, ""},
        };
        for (const Case& c : cases) {
            // A new preferences object per case, made current by ScopedPrefs for the iteration.
            auto prefs = std::make_shared<TPrefs>();
            prefs->TillLocation = c.till;
            Preferences::ScopedPrefs scoped(prefs);
            const QList<TillPayment> rows = OpenTillPayments(db(), c.status);
            QVERIFY2(rows.size() == c.rows, c.name);
            QCOMPARE(ListOrderNumbers(rows), QString::fromLatin1(c.numbers));
            // Neither workstation 3 nor my payments include a status-0 row, so both till modes
            // report no open order while paid payments remain to reconcile.
            QCOMPARE(NoOpenOrdersAtTill(db()), true);
            QCOMPARE(HasUnreconciledPayments(db()), true);
        }
        // The deposit payment comes first and has no number.
        const QList<TillPayment> rows = OpenTillPayments(db(), 1);
        QCOMPARE(rows[0].paidForId, 2);
        QVERIFY(!rows[0].orderNo.isValid());

        // Twelve numbered entries check the listing's limit: by default only the first ten numbers
        // are joined, and passing 9 lists the numbers from the tenth entry on.
        QList<TillPayment> many;
        for (int i = 1; i <= 12; ++i) {
            TillPayment p;
            p.orderNo = i;
            many << p;
        }
        QCOMPARE(ListOrderNumbers(many), QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 9, 10"));
        QCOMPARE(ListOrderNumbers(many, 9), QStringLiteral("10, 11, 12"));
        Db::Sql::exec(db(), QStringLiteral("delete from orderpmnt"));
    }
};

// Runs the test class without a GUI application object; the moc include supplies the Q_OBJECT code
// for this file.
QTEST_GUILESS_MAIN(TestShiftQuestions)
#include "tst_shiftquestions.moc"
