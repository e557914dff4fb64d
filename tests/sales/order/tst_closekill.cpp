// A till killed at any instant of Close Order loses no stock: a helper process (close_kill_probe) runs
// the real close on an embedded database and is killed at random instants of it; after the recovery
// the log-on runs, every closed order has its stock movements exactly once and no open order has any.
// Also: a close killed between its commit and the posting stays due until the next log-on posts it,
// once; two workstations recovering at once (two velmor-dbtool runs on a Firebird server) post each
// order once.

#include "backoffice/inventory/InvChange.h"
#include "core/config/ServerPassword.h"
#include "core/db/Sql.h"
#include "core/posting/OrderPosting.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "support/FirebirdServer.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <memory>

#ifndef KILL_TRIALS
#define KILL_TRIALS 50
#endif

#ifdef KILL_BENCH
// A thousand kills outlast Qt Test's five minutes for one test function.
static const bool g_longFunctions = qputenv("QTEST_FUNCTION_TIMEOUT", "7200000");
#endif

using namespace TestSupport;

namespace {

QString S(const char* t) { return QString::fromLatin1(t); }

// What one order looks like in the database.
struct OrderState {
    int status = -1;
    int lines = 0;
    int moves = 0; // sale movements of its lines
    int due = 0;
};

OrderState stateOf(Db::Database& db, int orderId) {
    QSqlQuery q = Db::Sql::select(
        db,
        S("select o.status, (select count(*) from menuitem m where m.orderid=o.orderid), "
          "(select count(*) from invchange c join menuitem m on m.menuitemid=c.orderitemid "
          "where m.orderid=o.orderid and c.changetypeid=8), "
          "(select count(*) from stockdue d where d.orderid=o.orderid) from sorder o where o.orderid=?"),
        {orderId});
    OrderState s;
    if (q.next())
        s = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
    return s;
}

// Every order the probes made: closed ones have each line's movement once and nothing due; open ones
// have no movement. Empty when all hold, else the first fault.
QString faults(Db::Database& db) {
    QSqlQuery q = Db::Sql::select(
        db, S("select o.orderid, o.status, (select count(*) from menuitem m where m.orderid=o.orderid), "
              "(select count(*) from invchange c join menuitem m on m.menuitemid=c.orderitemid "
              "where m.orderid=o.orderid and c.changetypeid=8), "
              "(select count(*) from stockdue d where d.orderid=o.orderid) from sorder o where o.orderno > 900000"));
    while (q.next()) {
        const int id = q.value(0).toInt(), status = q.value(1).toInt(), lines = q.value(2).toInt(),
                  moves = q.value(3).toInt(), due = q.value(4).toInt();
        if ((status == 1 && (moves != lines || due != 0)) || (status == 0 && moves != 0))
            return S("order %1: status %2, %3 lines, %4 movements, %5 due")
                .arg(id)
                .arg(status)
                .arg(lines)
                .arg(moves)
                .arg(due);
    }
    return {};
}

} // namespace

class TestCloseKill : public QObject {
    Q_OBJECT

    std::unique_ptr<TemplateCopy> m_t;
    std::unique_ptr<Preferences::ScopedPrefs> m_prefs;
    QStringList m_items;

    Db::Database& db() { return m_t->db(); }
    bool reopen() { return db().open(Db::ParseLocation(m_t->path())); }

    // Starts the probe and waits for its order to exist; the order id, 0 when it failed.
    int startProbe(QProcess& p, const char* mode) {
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(S(CLOSE_KILL_PROBE), QStringList{m_t->path(), S(mode)} + m_items);
        while (!p.canReadLine()) {
            if (!p.waitForReadyRead(60000)) {
                qWarning("probe: %s", p.readAllStandardError().constData());
                return 0;
            }
        }
        const QByteArray line = p.readLine().trimmed();
        return line.startsWith("go ") ? line.mid(3).toInt() : 0;
    }

private slots:
    void initTestCase() {
        m_t = std::make_unique<TemplateCopy>();
        QVERIFY2(m_t->ok(), qPrintable(m_t->error()));
        auto prefs = std::make_shared<TPrefs>();
        prefs->UseInventoryModule = true;
        m_prefs = std::make_unique<Preferences::ScopedPrefs>(prefs);
        POSUtils::LogOn().StockLocationId = 1;
        Inventory::InstallStockEngine();
        const int cat =
            Db::Sql::insertReturning(db(), S("insert into ItemCat (name) values ('Stock') returning itemcatid"), {},
                                     S("ITEMCATID"))
                .toInt();
        Inventory::TInvChange engine(db());
        for (int i = 0; i < 4; ++i) {
            const int item = Db::Sql::insertReturning(db(),
                                                      S("insert into Item (name, itemcatid, price, isstockitem) "
                                                        "values (?, ?, 2.5, '1') returning itemid"),
                                                      {S("Stock %1").arg(i), cat}, S("ITEMID"))
                                 .toInt();
            engine.AddInvChange(item, 3, 100000, 0, 1.25, QString(), QDateTime());
            m_items << QString::number(item);
        }
        db().close(); // the probes open the file themselves
    }
    void cleanupTestCase() {
        db().close();
        m_prefs.reset();
        m_t.reset();
    }

    // The close commits its marker and dies before the posting: the order is closed, paid and due with
    // no movement; the next log-on's recovery posts it, and a second one posts nothing more.
    void killedBetweenCommitAndPosting() {
#ifdef KILL_BENCH
        QSKIP("the benchmark runs the random kills only");
#endif
        QProcess p;
        const int order = startProbe(p, "die-before-posting");
        QVERIFY(order > 0);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        QVERIFY(reopen());
        OrderState s = stateOf(db(), order);
        QCOMPARE(s.status, 1);
        QCOMPARE(s.due, 1);
        QCOMPARE(s.moves, 0);
        RecordingPrompt prompt;
        DBLogic::RecoverDueStock(db());
        DBLogic::RecoverDueStock(db());
        s = stateOf(db(), order);
        QCOMPARE(s.due, 0);
        QCOMPARE(s.moves, s.lines);
        QVERIFY(prompt.errors.isEmpty());
        db().close();
    }

    // Killed at random instants of the close, KILL_TRIALS times; after each kill the recovery of the
    // log-on runs and every order made so far is checked.
    void killedAtRandomInstants() {
        // How long a close takes here: the kill instants spread over it and a little beyond.
        qint64 closeUs = 0;
        for (int i = 0; i < 3; ++i) {
            QProcess p;
            QVERIFY(startProbe(p, "close") > 0);
            QVERIFY(p.waitForFinished(60000));
            const QByteArray done = p.readAllStandardOutput().trimmed();
            QVERIFY2(done.startsWith("done "), done.constData());
            closeUs = std::max(closeUs, done.mid(5).toLongLong());
        }
        QRandomGenerator random(QRandomGenerator::global()->generate());
        int beforeCommit = 0, afterCommit = 0, leftDue = 0, recovered = 0, failures = 0, completed = 0;
        for (int trial = 0; trial < KILL_TRIALS; ++trial) {
            QProcess p;
            const int order = startProbe(p, "close");
            QVERIFY2(order > 0, qPrintable(S("trial %1").arg(trial)));
            const qint64 delayNs = qint64(random.bounded(double(closeUs) * 1.3)) * 1000;
            QElapsedTimer t;
            t.start();
            while (t.nsecsElapsed() < delayNs) {}
            ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
            QVERIFY(p.waitForFinished(60000));
            if (p.readAllStandardOutput().contains("done"))
                ++completed;
            QVERIFY(reopen());
            const OrderState s = stateOf(db(), order);
            if (s.status == 0)
                ++beforeCommit;
            else
                ++afterCommit;
            if (s.due)
                ++leftDue;
            const DBLogic::DueStockRun run = DBLogic::PostDueStock(db());
            recovered += run.posted;
            failures += run.failed.size();
            const QString fault = faults(db());
            db().close();
            QVERIFY2(fault.isEmpty(), qPrintable(S("trial %1: %2").arg(trial).arg(fault)));
            QCOMPARE(run.failed.size(), 0);
            if ((trial + 1) % 100 == 0 && trial + 1 < KILL_TRIALS)
                qInfo("after %d trials: killed before the commit %d, after it %d (of which %d completed); "
                      "left due %d, posted by the recovery %d; failures %d",
                      trial + 1, beforeCommit, afterCommit, completed, leftDue, recovered, failures);
        }
        qInfo("kill test: %d trials (a close takes about %lld us); killed before the commit %d, after it %d "
              "(of which %d completed); left due %d, posted by the recovery %d; failures %d",
              KILL_TRIALS, static_cast<long long>(closeUs), beforeCommit, afterCommit, completed, leftDue, recovered,
              failures);
        QCOMPARE(recovered, leftDue);
    }

    // Two workstations recovering at once: two runs of the administrator's tool on a server database
    // take each order once between them.
    void twoRecoveriesAtOncePostOnce() {
#ifdef KILL_BENCH
        QSKIP("the benchmark runs the random kills only");
#endif
        FirebirdServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        const QString file = QDir(server.dataDir()).filePath(S("due.fdb"));
        QVERIFY(QFile::copy(m_t->path(), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        const Db::Location location = server.location(S("due.fdb"));
        QList<int> orders;
        {
            Db::Database shared;
            QString error;
            QVERIFY2(shared.open(location, {}, &error), qPrintable(error));
            for (int i = 0; i < 30; ++i) {
                const int o = Db::Sql::insertReturning(shared,
                                                       S("insert into sorder (orderno, ordertype, status, persons, "
                                                         "partscount, istaxfree) values (?, 1, 1, 1, 1, '0') "
                                                         "returning orderid"),
                                                       {950000 + i}, S("ORDERID"))
                                  .toInt();
                for (const QString& item : m_items)
                    Db::Sql::exec(shared,
                                  S("insert into menuitem (orderid, itemid, qty, price, status) "
                                    "values (?, ?, 1, 2.5, 8)"),
                                  {o, item.toInt()});
                DBLogic::MarkStockDue(shared, o, 1);
                orders << o;
            }
        }
        QProcess a, b;
        a.start(S(VELMOR_DBTOOL), {S("post-due-stock"), location.toString()});
        b.start(S(VELMOR_DBTOOL), {S("post-due-stock"), location.toString()});
        QVERIFY(a.waitForFinished(300000));
        QVERIFY(b.waitForFinished(300000));
        const QString outA = QString::fromUtf8(a.readAllStandardOutput() + a.readAllStandardError());
        const QString outB = QString::fromUtf8(b.readAllStandardOutput() + b.readAllStandardError());
        static const QRegularExpression postedRe(S("Posted the stock of (\\d+) order"));
        const auto ma = postedRe.match(outA), mb = postedRe.match(outB);
        QVERIFY2(ma.hasMatch() && mb.hasMatch(), qPrintable(outA + S("\n") + outB));
        QCOMPARE(ma.captured(1).toInt() + mb.captured(1).toInt(), orders.size());
        QVERIFY2(!outA.contains(S("Failed")) && !outB.contains(S("Failed")), qPrintable(outA + S("\n") + outB));

        Db::Database shared;
        QVERIFY(shared.open(location));
        for (int o : orders) {
            const OrderState s = stateOf(shared, o);
            QCOMPARE(s.moves, s.lines);
            QCOMPARE(s.due, 0);
        }
        shared.close();
        QProcess again;
        again.start(S(VELMOR_DBTOOL), {S("post-due-stock"), location.toString()});
        QVERIFY(again.waitForFinished(120000));
        QCOMPARE(again.exitCode(), 0);
        QVERIFY(again.readAllStandardOutput().contains("Posted the stock of 0 order"));
    }

    // The tool reaches a server whose SYSDBA password the shop set, with the password from a file or
    // from the program's configuration file (where the log-on keeps it enciphered), never from argv.
    void toolTakesTheShopsServerPassword() {
#ifdef KILL_BENCH
        QSKIP("the benchmark runs the random kills only");
#endif
        const QString password = S("Shop-Secret-7");
        FirebirdServer server;
        server.setPassword(password);
        QVERIFY2(server.start(), qPrintable(server.error()));
        const QString file = QDir(server.dataDir()).filePath(S("shop.fdb"));
        QVERIFY(QFile::copy(m_t->path(), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        const Db::Location location = server.location(S("shop.fdb"));
        Db::Credentials shop;
        shop.password = password;
        QList<int> orders;
        {
            Db::Database shared;
            QString error;
            QVERIFY2(shared.open(location, shop, &error), qPrintable(error));
            for (int i = 0; i < 2; ++i) {
                const int o = Db::Sql::insertReturning(shared,
                                                       S("insert into sorder (orderno, ordertype, status, persons, "
                                                         "partscount, istaxfree) values (?, 1, 1, 1, 1, '0') "
                                                         "returning orderid"),
                                                       {960000 + i}, S("ORDERID"))
                                  .toInt();
                Db::Sql::exec(shared,
                              S("insert into menuitem (orderid, itemid, qty, price, status) values (?, ?, 1, 2.5, 8)"),
                              {o, m_items[0].toInt()});
                DBLogic::MarkStockDue(shared, o, 1);
                orders << o;
            }
        }
        QTemporaryDir dir;
        const QString passwordFile = dir.filePath(S("password"));
        const QString configFile = dir.filePath(S("shop.cfg"));
        const QString plainConfig = dir.filePath(S("plain.cfg"));
        {
            QFile plain(plainConfig);
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.write("[Main]\r\n[Database]\r\nDBServerType=1\r\n");
            QFile f(passwordFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(password.toUtf8() + "\n");
            QFile c(configFile);
            QVERIFY(c.open(QIODevice::WriteOnly));
            c.write("[Main]\r\n[Database]\r\nDBServerPassword=" +
                    ConfigFile::EncipherServerPassword(password).toLatin1() + "\r\n");
        }
        const auto run = [&](QStringList options, const QString& env = {}) {
            QProcess p;
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.remove(S("VELMOR_DB_PASSWORD"));
            if (!env.isEmpty())
                e.insert(S("VELMOR_DB_PASSWORD"), env);
            p.setProcessEnvironment(e);
            p.start(S(VELMOR_DBTOOL), options << S("post-due-stock") << location.toString());
            p.waitForFinished(120000);
            return std::make_pair(p.exitCode(),
                                  QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
        };
        // The built-in password no longer opens it: nothing is posted.
        auto [code, out] = run({});
        QCOMPARE(code, 1);
        QVERIFY2(!out.contains(S("Posted")), qPrintable(out));
        std::tie(code, out) = run({S("--password-file"), passwordFile});
        QVERIFY2(code == 0 && out.contains(S("Posted the stock of 2 order")), qPrintable(out));
        std::tie(code, out) = run({S("--config"), configFile});
        QVERIFY2(code == 0 && out.contains(S("Posted the stock of 0 order")), qPrintable(out));
        std::tie(code, out) = run({}, password);
        QVERIFY2(code == 0 && out.contains(S("Posted the stock of 0 order")), qPrintable(out));
        // A configuration without a stored password is refused with a reason, not tried with another one.
        std::tie(code, out) = run({S("--config"), plainConfig});
        QVERIFY2(code == 2 && out.contains(S("no server password")), qPrintable(out));

        Db::Database shared;
        QVERIFY(shared.open(location, shop));
        for (int o : orders) {
            const OrderState st = stateOf(shared, o);
            QCOMPARE(st.moves, 1);
            QCOMPARE(st.due, 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestCloseKill)
#include "tst_closekill.moc"
