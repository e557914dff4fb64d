/*
 * Writes the program's warnings, errors and fatal messages to a size-bounded file. Install stores
 * the path and limit in one shared HandlerState and installs Handler into Qt the first time only.
 * Handler formats each message with LogLine and appends it through Append, which rotates the file
 * to ".1" when the limit would be passed. It then forwards the message to the handler that was
 * installed before, or to standard error. The same mutex guards every access to the state.
 */
#include "core/util/ProgramLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRecursiveMutex>

#include <cstdio>

namespace ProgramLog {

namespace {

struct HandlerState {
    QRecursiveMutex mutex; // a file error reported while writing comes back on the same thread
    QString path;
    qint64 maxBytes = kDefaultMaxBytes;
    bool installed = false;
    QtMessageHandler previous = nullptr;
    bool writing = false; // a message raised while writing one is not written again
};

HandlerState& State() {
    static HandlerState state;
    return state;
}

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    HandlerState& s = State();
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&s.mutex);
        // The previous handler is copied under the lock and called after it is released, so that
        // handler never runs while the lock is held.
        previous = s.previous;
        const QString line = LogLine(type, message, QDateTime::currentDateTime());
        // Debug and info messages give an empty line and are not written, but they are still
        // forwarded below.
        if (!line.isEmpty() && !s.path.isEmpty() && !s.writing) {
            s.writing = true;
            Append(s.path, line, s.maxBytes);
            s.writing = false;
        }
    }
    if (previous)
        previous(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

QString LogLine(QtMsgType type, const QString& message, const QDateTime& when) {
    QString kind;
    switch (type) {
    case QtWarningMsg: kind = QStringLiteral("warning"); break;
    case QtCriticalMsg: kind = QStringLiteral("error"); break;
    case QtFatalMsg: kind = QStringLiteral("fatal"); break;
    default: return {};
    }
    QString text = message;
    // CR LF is replaced first so that the pair becomes one blank, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(' ') + kind + QStringLiteral(": ") + text;
}

bool Append(const QString& path, const QString& line, qint64 maxBytes) {
    const QByteArray bytes = line.toUtf8() + '\n';
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // With the default limit of 1048576, a file of 1048570 bytes and a 10-byte line, the file is
    // rotated first. An empty file is never rotated, so a single line longer than the limit is
    // still written.
    if (info.exists() && info.size() > 0 && info.size() + bytes.size() > maxBytes) {
        const QString old = path + QStringLiteral(".1");
        // The old copy is removed first because QFile::rename does not replace an existing file.
        QFile::remove(old);
        if (!QFile::rename(path, old))
            QFile::remove(path); // never grow without bound
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(bytes) == bytes.size();
}

void Install(const QString& path, qint64 maxBytes) {
    HandlerState& s = State();
    QMutexLocker lock(&s.mutex);
    s.path = path;
    s.maxBytes = maxBytes;
    if (!s.installed) {
        // qInstallMessageHandler returns the handler it replaces; Handler forwards to it and
        // Uninstall restores it.
        s.previous = qInstallMessageHandler(Handler);
        s.installed = true;
    }
}

void Uninstall() {
    HandlerState& s = State();
    QMutexLocker lock(&s.mutex);
    if (!s.installed)
        return;
    qInstallMessageHandler(s.previous);
    s.previous = nullptr;
    s.installed = false;
    s.path.clear();
}

QString CurrentFile() {
    HandlerState& s = State();
    QMutexLocker lock(&s.mutex);
    return s.path;
}

} // namespace ProgramLog
