/*
 * Turns SIGTERM, SIGINT and SIGHUP into an orderly application exit through a socket pair shared
 * by all instances: the handler writes the signal number to one end, and a QSocketNotifier on the
 * other calls readSignal in the event loop, which records the request, emits quitRequested and
 * exits.
 */
#include "app/shutdown/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace MainParts {

namespace {
int g_quitPipe[2] = {-1, -1}; // [0] written by the handler, [1] read by the event loop
constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void QuitSignalHandler(int signalNumber) {
    // errno is restored because write may change it while the interrupted code still relies on it;
    // write is the only call the handler makes.
    const int saved = errno;
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_quitPipe[0], &byte, 1);
    errno = saved;
}
} // namespace

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent) {}

QuitOnSignal::~QuitOnSignal() {
    if (g_quitPipe[0] < 0)
        return;
    for (const int s : kQuitSignals)
        std::signal(s, SIG_DFL);
    delete m_notifier;
    ::close(g_quitPipe[0]);
    ::close(g_quitPipe[1]);
    g_quitPipe[0] = g_quitPipe[1] = -1;
}

bool QuitOnSignal::Install() {
    if (g_quitPipe[0] < 0) {
        // The pair is made once; a later Install only registers the handlers again.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_quitPipe) != 0)
            return false;
        m_notifier = new QSocketNotifier(g_quitPipe[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignal::readSignal);
    }
    struct sigaction action {};
    action.sa_handler = QuitSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : kQuitSignals)
        ::sigaction(s, &action, nullptr);
    return true;
}

void QuitOnSignal::readSignal() {
    char byte = 0;
    int last = 0;
    // The non-blocking end is drained of every queued byte, so several signals give one quit with
    // the last number.
    while (::read(g_quitPipe[1], &byte, 1) == 1)
        last = static_cast<unsigned char>(byte);
    if (last == 0)
        return;
    m_requested = true;
    emit quitRequested(last);
    // Leaves every event loop, a modal dialog's too.
    QCoreApplication::exit(0);
}

} // namespace MainParts
