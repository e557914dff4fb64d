/*
 * Tests the shell service: ShellOpen and VelmorShellUtils::RunAndWait go to whatever service
 * SetShellService installed, shown here with FakeShell recording the calls. DesktopShell is the
 * real service; its UrlFor turns stored targets into URLs, and its RunAndWait runs /bin/sh
 * commands whose exit code, kept error output, argument quoting, working folder and event handling
 * while waiting are checked.
 */
#include "platform/shell/DesktopShell.h"
#include "platform/shell/FakeShell.h"

#include <QtTest>

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void fakeRecordsAndStartsNothing() {
        auto fake = std::make_shared<FakeShell>();
        auto previous = SetShellService(fake);
        // A fresh fake returns true from Open until openResult is changed.
        QVERIFY(ShellOpen(QStringLiteral("https://velmor.example/help")));
        fake->openResult = false;
        QVERIFY(!ShellOpen(QStringLiteral("c:\\reports\\report.htm")));
        // The set result is returned as it is: the exit code 4 comes back from the run below.
        fake->runResult = RunResult{true, 4, {}, {}};
        QCOMPARE(VelmorShellUtils::RunAndWait(QStringLiteral("wkhtmltoimage a.htm a.png")).exitCode, 4);
        // A working folder given here is recorded as the call's third field; the run without one
        // records only two.
        VelmorShellUtils::RunAndWait(QStringLiteral("/opt/fp/FPrint COM1 \"/d/CashFile.inp\""),
                                     QStringLiteral("/opt/fp"));
        const QList<FakeShell::Call> expected{
            {FakeShell::Call::Open, QStringLiteral("https://velmor.example/help")},
            {FakeShell::Call::Open, QStringLiteral("c:\\reports\\report.htm")},
            {FakeShell::Call::Run, QStringLiteral("wkhtmltoimage a.htm a.png")},
            {FakeShell::Call::Run, QStringLiteral("/opt/fp/FPrint COM1 \"/d/CashFile.inp\""),
             QStringLiteral("/opt/fp")},
        };
        QCOMPARE(fake->calls, expected);
        // SetShellService returns the service it replaces, here the fake, while putting the
        // previous one back.
        QCOMPARE(SetShellService(previous), fake);
    }

    void urlFor_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QUrl>("url");
        QTest::newRow("web address") << "https://velmor.example/a?b=1" << QUrl("https://velmor.example/a?b=1");
        // Surrounding spaces are trimmed before the scheme is read.
        QTest::newRow("mail") << " mailto:shop@velmor.example " << QUrl("mailto:shop@velmor.example");
        QTest::newRow("absolute file") << "/tmp/report.htm" << QUrl::fromLocalFile("/tmp/report.htm");
        // Backslashes are turned into slashes before the path becomes a file URL.
        QTest::newRow("stored backslashes") << "\\tmp\\report.htm" << QUrl::fromLocalFile("/tmp/report.htm");
        // A relative path is resolved against the current directory.
        QTest::newRow("relative file") << "docs/a b.pdf"
                                       << QUrl::fromLocalFile(QDir::current().absoluteFilePath("docs/a b.pdf"));
    }
    void urlFor() {
        QFETCH(QString, target);
        QTEST(DesktopShell::UrlFor(target), "url");
    }

    // "c:" looks like a URL scheme, yet the target must still give a local file.
    void driveLetterIsNoScheme() { QVERIFY(DesktopShell::UrlFor(QStringLiteral("c:\\x\\a.pdf")).isLocalFile()); }

    // The error output is kept, its last five lines with text: what a failing command says about itself.
    void runAndWaitKeepsTheLastErrorLines() {
        DesktopShell shell;
        // The 40000-character error line, line1 and the blank lines are all dropped: only the last
        // five lines with text remain, and standard output is not part of errorOutput.
        const RunResult r = shell.RunAndWait(
            QStringLiteral("/bin/sh -c \"echo out; head -c 40000 /dev/zero | tr '\\0' x >&2; echo >&2; "
                           "for i in 1 2 3 4 5 6; do echo line$i >&2; echo >&2; done; exit 2\""));
        QVERIFY2(r.started, qPrintable(r.error));
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.errorOutput, QStringLiteral("line2\nline3\nline4\nline5\nline6"));
        QVERIFY(shell.RunAndWait(QStringLiteral("/bin/sh -c \"exit 0\"")).errorOutput.isEmpty());
    }

    void runAndWaitReportsTheExitCode() {
        DesktopShell shell;
        // Spaces around the command are trimmed before it is split.
        const RunResult r = shell.RunAndWait(QStringLiteral("  /bin/sh -c \"exit 3\"  "));
        QVERIFY2(r.started, qPrintable(r.error));
        QCOMPARE(r.exitCode, 3);
    }

    void runAndWaitPassesQuotedArguments() {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("write args.sh"));
        QFile s(script);
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write("printf '%s|%s' \"$1\" \"$2\" > \"$3\"\n");
        s.close();
        const QString out = dir.filePath(QStringLiteral("out file.txt"));
        DesktopShell shell;
        // Double quotes keep "two words" and the paths with spaces as single arguments; the script
        // writes the first two into the third.
        const RunResult r = shell.RunAndWait(QStringLiteral("/bin/sh \"%1\" \"two words\" x \"%2\"").arg(script, out));
        QVERIFY2(r.started, qPrintable(r.error));
        QCOMPARE(r.exitCode, 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("two words|x"));
    }

    // Without a folder the program inherits ours; with one it starts there, and a folder that is not
    // there means the program cannot start.
    void runAndWaitInAWorkingFolder() {
        QTemporaryDir dir;
        const QString inner = dir.filePath(QStringLiteral("program folder"));
        QVERIFY(QDir().mkpath(inner));
        const QString out = dir.filePath(QStringLiteral("pwd.txt"));
        const QString command = QStringLiteral("/bin/sh -c \"pwd > '%1'\"").arg(out);
        auto pwd = [&] {
            QFile f(out);
            return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
        };
        DesktopShell shell;
        QVERIFY(shell.RunAndWait(command, inner).started);
        // canonicalPath is used on both sides so symbolic links in the temporary path do not break
        // the comparison.
        QCOMPARE(pwd(), QDir(inner).canonicalPath());
        QVERIFY(shell.RunAndWait(command).started);
        QCOMPARE(pwd(), QDir::current().canonicalPath());
        const RunResult missing = shell.RunAndWait(command, dir.filePath(QStringLiteral("no such folder")));
        QVERIFY(!missing.started);
        QVERIFY(!missing.error.isEmpty());
    }

    // The window must stay responsive: events are processed while the program runs.
    void runAndWaitKeepsEventsFlowing() {
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        // Over a 0.3 s run a 10 ms timer can fire about 30 times; at least 5 are required, which a
        // wait that blocks events would not reach.
        timer.start(10);
        DesktopShell shell;
        const RunResult r = shell.RunAndWait(QStringLiteral("/bin/sh -c \"sleep 0.3\""));
        QVERIFY(r.started);
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }

    void programThatCannotStart() {
        DesktopShell shell;
        const RunResult missing = shell.RunAndWait(QStringLiteral("/no/such/program --x"));
        QVERIFY(!missing.started);
        QVERIFY2(missing.error.contains(QStringLiteral("/no/such/program")), qPrintable(missing.error));
        // A command of only spaces does not start and still sets an error text.
        const RunResult empty = shell.RunAndWait(QStringLiteral("   "));
        QVERIFY(!empty.started);
        QVERIFY(!empty.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
