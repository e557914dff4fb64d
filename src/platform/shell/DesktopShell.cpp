/*
 * Implements the desktop shell service. Open turns text into a URL and hands it to
 * QDesktopServices. RunAndWait splits a command line, runs the program with no input and discarded
 * output, and keeps the tail of its error output. While waiting it spins a local event loop when
 * an application object exists, and otherwise blocks.
 */
#include "platform/shell/DesktopShell.h"

#include "core/text/Tr.h"
#include "core/util/FileUtils.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>

namespace {
// While the program runs, only the last 16 KiB of its error output are held. Only the last five
// non-blank lines are returned.
constexpr qsizetype kKeptErrorBytes = 16 * 1024;
constexpr int kKeptErrorLines = 5;
} // namespace

QString DesktopShell::LastLines(const QString& text, int count) {
    QStringList lines;
    // CRLF is listed first so it counts as one break. Blank lines are dropped before counting, so
    // "a\r\n\r\n  b \nc" with count 2 gives "b\nc".
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join(QLatin1Char('\n'));
}

QUrl DesktopShell::UrlFor(const QString& target) {
    const QString text = target.trimmed();
    // A scheme has two letters or more, so "c:\x" is never taken for one.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(text).hasMatch())
        return QUrl(text);
    // Anything else is treated as a local path and made absolute against the process's current
    // folder at the time of the call.
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath(agFileUtils::LocalPath(text)));
}

bool DesktopShell::Open(const QString& target) {
    // Blank text never reaches the desktop.
    if (target.trimmed().isEmpty())
        return false;
    return QDesktopServices::openUrl(UrlFor(target));
}

RunResult DesktopShell::RunAndWait(const QString& commandLine, const QString& workingFolder) {
    RunResult result;
    QStringList arguments = QProcess::splitCommand(commandLine.trimmed());
    if (arguments.isEmpty()) {
        result.error = Tr(5129, QStringLiteral("The program \"%1\" cannot be started: %2"))
                           .arg(commandLine, Tr(5130, QStringLiteral("no program given")));
        return result;
    }
    // The first word is the program; the remaining words stay as its arguments.
    const QString program = agFileUtils::LocalPath(arguments.takeFirst());

    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(agFileUtils::LocalPath(workingFolder));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    // The error output is kept (its tail only) so that a failing program can say why.
    QByteArray errors;
    // Each chunk is appended, then bytes are cut from the front, so the newest output is what
    // survives.
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        errors += process.readAllStandardError();
        if (errors.size() > kKeptErrorBytes)
            errors.remove(0, errors.size() - kKeptErrorBytes);
    });
    if (QCoreApplication::instance()) {
        // A local loop keeps the windows painted and responsive while the program runs.
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                loop.quit();
        });
        process.start(program, arguments);
        // When start already failed, the handler called quit before the loop was running, and that
        // quit would not end a later exec. The loop therefore only runs when the program started,
        // or failed in some other way that still ends in finished.
        if (process.state() != QProcess::NotRunning || process.error() != QProcess::FailedToStart)
            loop.exec();
    } else {
        process.start(program, arguments);
        // Without an application object there is no loop to run, so this blocks with no time
        // limit.
        process.waitForFinished(-1);
    }
    if (process.error() == QProcess::FailedToStart) {
        result.error =
            Tr(5129, QStringLiteral("The program \"%1\" cannot be started: %2")).arg(program, process.errorString());
        return result;
    }
    result.started = true;
    // A crashed program reports -1 instead of its exit code.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Error output still buffered when the process ended is collected here, after the last signal.
    errors += process.readAllStandardError();
    result.errorOutput = LastLines(QString::fromLocal8Bit(errors), kKeptErrorLines);
    return result;
}
