/*
 * Runs each worker log test against a fresh copy of the template database, logged on as the admin
 * worker at workstation 3. Each test sets the logging preferences through a scoped override, logs
 * an event, and reads the WorkerLog table back. The tests cover which event numbers get written,
 * the 255-character cut, and how a failed write is reported or thrown depending on whether a
 * transaction is open. They also cover a logger installed as a service and the event chooser's
 * list, captured by a fake chooser.
 */
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/prefs/Prefs.h"
#include "core/services/MultiChoice.h"
#include "core/state/LogOnState.h"
#include "core/worklog/WorkerLog.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QtTest>

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

// Installs itself as the multi-choice service for its lifetime and puts back the previous one on
// destruction. Nested instances must therefore end in reverse order. It records the caption and
// list of the last call.
class FakeMultiChoice : public Services::IMultiChoice {
public:
    FakeMultiChoice() { m_previous = Services::SetMultiChoice(this); }
    ~FakeMultiChoice() override { Services::SetMultiChoice(m_previous); }
    // Empty by default, which ChooseLogEvents treats as a cancel and answers with the selection it
    // was given.
    std::optional<QString> answer;
    QString caption, list;
    std::optional<QString> ChooseFromList(const QString& c, const QString& l) override {
        caption = c;
        list = l;
        return answer;
    }

private:
    Services::IMultiChoice* m_previous = nullptr;
};

// Only the two logging fields are set; everything else keeps the defaults of a new TPrefs.
std::shared_ptr<const TPrefs> LogPrefs(bool on, const QString& events) {
    auto p = std::make_shared<TPrefs>();
    p->UseWorkerLogging = on;
    p->WorkerLogggingEvents = events;
    return p;
}

} // namespace

class TestWorkerLog : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TemplateCopy> m_t;
    std::unique_ptr<POSUtils::ScopedLogOn> m_logOn;
    Db::Database& db() { return m_t->db(); }
    // Counts every row, so the tests rely on the template copy starting with no WorkerLog rows.
    int rows() { return Db::Sql::value(db(), S("select count(*) from WorkerLog")).toInt(); }

private slots:
    void init() {
        m_t = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_t->ok(), qPrintable(m_t->error()));
        m_logOn = std::make_unique<POSUtils::ScopedLogOn>();
        // Looked up by login rather than fixed, so the expected worker id follows the template
        // database.
        POSUtils::LogOn().CurrentWorkerId =
            Db::Sql::value(db(), S("select workerid from Worker where login = 'admin'")).toInt();
        POSUtils::LogOn().WorkstationId = 3;
    }
    void cleanup() {
        // Ends the log-on state before the database copy, the reverse of the order in init.
        m_logOn.reset();
        m_t.reset();
    }

    void chosenEvents_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("events");
        QTest::addColumn<int>("event");
        QTest::addColumn<bool>("logged");
        QTest::newRow("off") << false << S("1,4") << 1 << false;
        QTest::newRow("on, empty list") << true << QString() << 1 << false;
        QTest::newRow("chosen") << true << S("1,4") << 4 << true;
        QTest::newRow("not chosen") << true << S("1,4") << 2 << false;
        // Entries are not trimmed: " 4" does not match event 4.
        QTest::newRow("blank before the number") << true << S("1, 4") << 4 << false;
        // Entries are compared whole: "14" holds no match for 4.
        QTest::newRow("no partial match") << true << S("14") << 4 << false;
    }
    void chosenEvents() {
        QFETCH(bool, on);
        QFETCH(QString, events);
        QFETCH(int, event);
        QFETCH(bool, logged);
        Preferences::ScopedPrefs prefs(LogPrefs(on, events));
        WorkerLog::TWorkerLog log(db());
        const QDateTime before = QDateTime::currentDateTime();
        log.LogEvent(event, S("Closed order # 5"));
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(rows(), logged ? 1 : 0);
        if (logged) {
            QSqlQuery q =
                Db::Sql::select(db(), S("select eventtype, msg, workerid, workstationid, sdate from WorkerLog"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), event);
            QCOMPARE(q.value(1).toString(), S("Closed order # 5"));
            QCOMPARE(q.value(2).toInt(), POSUtils::CurrentWorkerId());
            QCOMPARE(q.value(3).toInt(), 3);
            // Stamped with the moment it was logged.
            const QDateTime at = q.value(4).toDateTime();
            // The lower bound allows one millisecond below the time taken just before the call.
            QVERIFY2(at >= before.addMSecs(-1) && at <= after, qPrintable(at.toString(Qt::ISODateWithMs)));
        }
    }

    // Cut to 255 characters (not bytes: each of these takes two bytes in UTF-8).
    void longMessageCut() {
        Preferences::ScopedPrefs prefs(LogPrefs(true, S("2")));
        WorkerLog::TWorkerLog log(db());
        // 300 characters that are two UTF-8 bytes each; exactly 255 characters must survive.
        log.LogEvent(2, QString(300, QChar(0x00E9)));
        QCOMPARE(Db::Sql::value(db(), S("select msg from WorkerLog")).toString(), QString(255, QChar(0x00E9)));
    }

    // Outside a transaction the logged operation is done: a failure is shown, not thrown. Inside one
    // it fails the caller's operation.
    void failures() {
        Preferences::ScopedPrefs prefs(LogPrefs(true, S("2")));
        TestSupport::RecordingPrompt prompt;
        WorkerLog::TWorkerLog log(db());
        // The insert now fails; outside a transaction the failure reaches the recording prompt
        // once.
        POSUtils::LogOn().CurrentWorkerId = 987654; // no such worker
        log.LogEvent(2, S("x"));
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors.first().startsWith(S("The event could not be written to the worker log:")));
        bool threw = false;
        {
            // The same failure inside a transaction throws SqlError and adds no second prompt. The
            // transaction then leaves scope without a commit, and the table stays empty.
            Db::Transaction tx(db());
            try {
                log.LogEvent(2, S("x"));
            } catch (const Db::SqlError&) {
                threw = true;
            }
        }
        QVERIFY(threw);
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(rows(), 0);
    }

    void startUpLogger() {
        Preferences::ScopedPrefs prefs(LogPrefs(true, S("6")));
        // The second event goes to the previously installed logger after the restore and is not
        // counted, so exactly one row remains.
        std::unique_ptr<Services::IWorkerLogger> logger = WorkerLog::MakeWorkerLogger(db());
        Services::IWorkerLogger* previous = Services::SetWorkerLogger(logger.get());
        Services::WorkerLogger().LogEvent(6, S("Created quote # 1"));
        Services::SetWorkerLogger(previous);
        Services::WorkerLogger().LogEvent(6, S("Created quote # 2"));
        QCOMPARE(rows(), 1);
    }

    void chooseLogEvents() {
        FakeMultiChoice chooser;
        // Each event is listed as name, number, and whether it is in the current selection, all
        // tab-separated. For example, "1,5" marks Created order (1) and Deleted order (5) true.
        QCOMPARE(WorkerLog::ChooseLogEvents(S("1,5")), S("1,5")); // cancelled
        QCOMPARE(chooser.caption, S("Choose Events"));
        QCOMPARE(chooser.list,
                 S("Created order\t1\ttrue\tClosed order\t4\tfalse\tDeleted order\t5\ttrue\tAdded item to order\t2\t"
                   "false\tRemoved item from order\t3\tfalse\tCreated quote\t6\tfalse\tDeleted quote\t7\tfalse\t"
                   "Added item to quote\t8\tfalse\tRemoved item from quote\t9\tfalse\t"));
        // A given answer replaces the whole selection rather than merging with it.
        chooser.answer = S("2,3");
        QCOMPARE(WorkerLog::ChooseLogEvents(S("1,5")), S("2,3"));
    }
};

QTEST_GUILESS_MAIN(TestWorkerLog)
#include "tst_workerlog.moc"
