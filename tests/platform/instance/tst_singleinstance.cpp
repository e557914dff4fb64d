/*
 * Runs the instance_probe helper as separate processes that share one lock folder and one program
 * folder, and judges each start by the first line it prints: PRIMARY, SECOND, RESTORED or NOGUARD.
 * init gives each test a new instance name built from this process's id and a serial, so no test
 * meets a guard left over from another test. The last test calls InstanceName directly.
 */
#include "platform/instance/SingleInstance.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class TestSingleInstance : public QObject {
    Q_OBJECT
    QTemporaryDir lockDir, appDir;
    QString name;
    int serial = 0;

    // Starts the probe without waiting; callers read its output or wait for it to finish.
    std::unique_ptr<QProcess> start() {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(INSTANCE_PROBE), {name, lockDir.path(), appDir.path()});
        return p;
    }
    // Waits up to 10 s only when no whole line is buffered yet; on a time-out it returns an empty
    // line, which then fails the comparison.
    static QByteArray firstLine(QProcess& p) {
        if (!p.canReadLine())
            p.waitForReadyRead(10000);
        return p.readLine().trimmed();
    }
private slots:
    void init() { name = QStringLiteral("velmortest%1x%2").arg(QCoreApplication::applicationPid()).arg(++serial); }

    void secondStartRaisesTheFirstAndEnds() {
        auto first = start();
        QCOMPARE(firstLine(*first), QByteArray("PRIMARY"));
        auto second = start();
        QVERIFY(second->waitForFinished(10000));
        // Exit code 3 is the probe's answer when another instance is running.
        QCOMPARE(second->exitCode(), 3);
        // The second start also makes the first instance print RESTORED.
        QCOMPARE(firstLine(*first), QByteArray("RESTORED"));
        QVERIFY(first->state() == QProcess::Running);
        first->terminate();
        QVERIFY(first->waitForFinished(10000));
        // The instance ended: the next start is the one instance again.
        auto third = start();
        QCOMPARE(firstLine(*third), QByteArray("PRIMARY"));
        third->kill();
        third->waitForFinished();
    }

    void aCrashedInstanceDoesNotBlockTheNextStart() {
        auto first = start();
        QCOMPARE(firstLine(*first), QByteArray("PRIMARY"));
        first->kill(); // no clean-up runs
        QVERIFY(first->waitForFinished(10000));
        auto next = start();
        QCOMPARE(firstLine(*next), QByteArray("PRIMARY"));
        next->kill();
        next->waitForFinished();
    }

    // Four starts race for the same name; exactly one becomes PRIMARY and the other three end as
    // SECOND.
    void simultaneousStartsLeaveExactlyOne() {
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < 4; ++i)
            starts.push_back(start());
        int primaries = 0, seconds = 0;
        for (auto& p : starts) {
            const QByteArray line = firstLine(*p);
            primaries += line == "PRIMARY";
            seconds += line == "SECOND";
        }
        QCOMPARE(primaries, 1);
        QCOMPARE(seconds, 3);
        for (auto& p : starts) {
            p->kill();
            p->waitForFinished();
        }
    }

    // The marker file minst.txt in the program folder makes both starts report NOGUARD.
    void markerFileSwitchesTheGuardOff() {
        QFile marker(QDir(appDir.path()).filePath(QStringLiteral("minst.txt")));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        auto a = start();
        auto b = start();
        QCOMPARE(firstLine(*a), QByteArray("NOGUARD"));
        QCOMPARE(firstLine(*b), QByteArray("NOGUARD"));
        for (auto* p : {a.get(), b.get()}) {
            p->kill();
            p->waitForFinished();
        }
        // appDir is shared by every test, so the marker is removed to keep the guard on for the
        // tests that follow.
        QFile::remove(marker.fileName());
    }

    void nameDropsSeparatorsAndStaysShort() {
        QCOMPARE(CheckPrevious::InstanceName(QStringLiteral("/opt/shop/velmor")), QStringLiteral("optshopvelmor"));
        const QString longName = CheckPrevious::InstanceName(QStringLiteral("/") + QString(200, QLatin1Char('a')));
        QVERIFY(longName.size() <= 60);
        // The two long paths differ only in their first character after the separator, and their
        // names must still differ.
        QVERIFY(longName != CheckPrevious::InstanceName(QStringLiteral("/b") + QString(200, QLatin1Char('a'))));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
