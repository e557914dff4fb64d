// A termination signal ends every event loop, a modal one's too, and the run knows it was asked to end.

#include "app/shutdown/QuitOnSignal.h"

#include <QEventLoop>
#include <QTimer>
#include <QtTest>

#include <csignal>

class TestQuitOnSignal : public QObject {
    Q_OBJECT
private slots:
    void signalsLeaveNestedLoops_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void signalsLeaveNestedLoops() {
        QFETCH(int, signalNumber);
        MainParts::QuitOnSignal quit;
        QVERIFY(quit.Install());
        // Someone else takes the signal meanwhile; installing again takes it back.
        std::signal(signalNumber, SIG_IGN);
        QVERIFY(quit.Install());
        QSignalSpy spy(&quit, &MainParts::QuitOnSignal::quitRequested);
        bool innerLeft = false;
        QTimer::singleShot(0, [&] {
            QEventLoop modal; // as a dialog's exec
            QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
            bool safetyQuit = false; // never set when the signal works
            QTimer::singleShot(5000, &modal, [&] {
                safetyQuit = true;
                modal.quit();
            });
            modal.exec();
            innerLeft = !safetyQuit;
        });
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(innerLeft);
        QVERIFY(quit.Requested());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toInt(), signalNumber);
    }
};

QTEST_GUILESS_MAIN(TestQuitOnSignal)
#include "tst_quitonsignal.moc"
