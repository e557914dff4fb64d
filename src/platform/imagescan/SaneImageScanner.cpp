/*
 * Drives SANE's scanimage as a child process. runScanImage runs it once with a time limit and
 * collects stdout, or an error from stderr or the exit code. Sources() reads one device name per
 * output line. Acquire() decodes the PNM that scanimage writes to stdout.
 */
#include "platform/imagescan/ImageScan.h"

#include <QProcess>

namespace ImageScan {

namespace {

struct RunOutput {
    bool ok = false;
    QByteArray out;
    QString error;
};

RunOutput runScanImage(const QString& program, const QStringList& arguments, int timeoutMs) {
    RunOutput r;
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted()) {
        r.error = p.errorString();
        return r;
    }
    // Closing stdin gives the child end-of-input at once instead of leaving it waiting for input.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        // After the time limit the process is killed and reaped, so no running scanimage is left
        // behind.
        p.kill();
        p.waitForFinished();
        r.error = QStringLiteral("scanimage did not finish");
        return r;
    }
    r.out = p.readAllStandardOutput();
    const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!r.ok)
        r.error = err.isEmpty() ? QStringLiteral("scanimage ended with %1").arg(p.exitCode()) : err;
    return r;
}

} // namespace

SaneImageScanner::SaneImageScanner(QString program, QStringList extraArguments)
    : m_program(std::move(program)), m_extra(std::move(extraArguments)) {}

QStringList SaneImageScanner::Sources() {
    const RunOutput r = runScanImage(m_program, {QStringLiteral("-f"), QStringLiteral("%d%n")}, timeoutMs);
    QStringList sources;
    // Any failure, including a missing program, yields an empty list, matching the interface rule.
    if (!r.ok)
        return sources;
    for (const QString& line : QString::fromLocal8Bit(r.out).split(u'\n', Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            sources << line.trimmed();
    return sources;
}

ScanResult SaneImageScanner::Acquire(const QString& source) {
    ScanResult result;
    QStringList args{QStringLiteral("-d"), source};
    // The backend options sit between the device and the format, giving for example -d test:0
    // --mode Color --format=pnm.
    args << m_extra << QStringLiteral("--format=pnm");
    const RunOutput r = runScanImage(m_program, args, timeoutMs);
    if (!r.ok) {
        result.error = r.error;
        return result;
    }
    // A clean exit whose output does not decode as PNM still fails, leaving the image null.
    if (!result.image.loadFromData(r.out, "PNM"))
        result.error = QStringLiteral("scanimage gave no readable image");
    return result;
}

} // namespace ImageScan
