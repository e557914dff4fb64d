// The program's first start as a whole process: from exec to its first window mapped on the screen (a
// private Xvfb display, the window found by its title through XCB): the log-on window, or on a first
// start the welcome window before it. Each round starts in a fresh home with a copy of the template
// database in its data folder; against the floor of a process of the program that opens the same
// database: "velmor-dbtool version" from exec to its exit.

#include "support/RatioMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

// Shorthand for QStrings from Latin-1 literals.
QString S(const char* t) { return QString::fromLatin1(t); }

// Rounds per run; each that shows a window adds one start and one floor time to the medians.
constexpr int kRounds = 5;

// A viewable window of the display's root titled "Log On" or the welcome window's title.
bool windowShown(xcb_connection_t* c, xcb_window_t root) {
    // Looks only at the root's direct children, with one blocking round trip per request; every
    // reply is allocated by XCB and released with free.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return false;
    bool found = false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        // A null reply, such as for a window gone since the tree query, counts as not viewable.
        const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        free(a);
        if (!viewable)
            continue;
        // Reads at most 256 four-byte units of WM_NAME, of any type; a longer title is cut, which
        // still leaves the "Welcome" prefix test intact.
        xcb_get_property_reply_t* p = xcb_get_property_reply(
            c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        if (p) {
            const QByteArray name(static_cast<const char*>(xcb_get_property_value(p)),
                                  xcb_get_property_value_length(p));
            found = name == "Log On" || name.startsWith("Welcome");
            free(p);
        }
    }
    free(tree);
    return found;
}

// A private Xvfb server and one XCB connection to it; c and root are only valid after start()
// returned true.
struct Display {
    QProcess xvfb;
    QByteArray name;
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;

    bool start() {
        // Display numbers start at 90 plus the process id modulo 50, e.g. pid 1234 starts at :124,
        // and run up to :199; numbers with a lock file are skipped.
        for (int n = 90 + int(getpid() % 50); n < 200 && !c; ++n) {
            if (QFile::exists(S("/tmp/.X%1-lock").arg(n)))
                continue;
            name = ":" + QByteArray::number(n);
            xvfb.start(S("Xvfb"),
                       {QString::fromLatin1(name), S("-screen"), S("0"), S("1280x1024x24"), S("-nolisten"), S("tcp")});
            // If Xvfb fails to start at all, no further number is tried.
            if (!xvfb.waitForStarted(5000))
                return false;
            // Tries to connect every 10 ms for up to 500 tries, about five seconds, while Xvfb
            // runs; if it exits, the outer loop moves on to the next number. A failed xcb_connect
            // still returns a connection that must be disconnected.
            for (int tries = 0; tries < 500 && xvfb.state() == QProcess::Running; ++tries) {
                xcb_connection_t* t = xcb_connect(name.constData(), nullptr);
                if (!xcb_connection_has_error(t)) {
                    c = t;
                    break;
                }
                xcb_disconnect(t);
                QThread::msleep(10);
            }
        }
        if (!c)
            return false;
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        return true;
    }
    // Disconnects before stopping the server, then waits up to five seconds for it to end.
    ~Display() {
        if (c)
            xcb_disconnect(c);
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
};

// Sorts a copy and takes the upper middle: four values give index 2, the third smallest; an empty
// vector gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A fresh home holding the template database where the program looks for it.
QString freshHome(const QTemporaryDir& dir, int round) {
    // Each round has its own home under the shared temporary folder; the home is set to owner-only
    // access because it also serves as the runtime folder.
    const QString home = dir.filePath(S("home%1").arg(round));
    const QString data = QDir(home).filePath(S("Velmor Counterline 14"));
    QDir().mkpath(data);
    QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString db = QDir(data).filePath(S("vantor.fdb"));
    QFile::copy(qEnvironmentVariable("VELMOR_TEMPLATE_DB"), db);
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    return home;
}

QProcessEnvironment environment(const QString& home, const QByteArray& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Home, configuration, data and runtime folders all point into the fresh home, and DISPLAY
    // with the xcb platform sends the program's window to the private server.
    env.insert(S("HOME"), home);
    env.insert(S("XDG_CONFIG_HOME"), home + S("/.config"));
    env.insert(S("XDG_DATA_HOME"), home + S("/.local/share"));
    env.insert(S("XDG_RUNTIME_DIR"), home);
    env.insert(S("DISPLAY"), QString::fromLatin1(display));
    env.insert(S("QT_QPA_PLATFORM"), S("xcb"));
    return env;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Display display;
    if (!display.start()) {
        std::fprintf(stderr, "bench_first_start: no Xvfb display could be started\n");
        return 1;
    }
    QTemporaryDir dir;
    std::vector<double> starts, floors;
    for (int round = 0; round < kRounds; ++round) {
        const QString home = freshHome(dir, round);
        QProcess program;
        program.setProcessEnvironment(environment(home, display.name));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer t;
        // The timer starts before the process is started, so the exec itself is counted.
        t.start();
        program.start(S(VELMOR_PROGRAM), {});
        bool shown = false;
        // Polls without sleeping until a window shows, 60 s pass or the program exits.
        while (!shown && t.elapsed() < 60000 && program.state() != QProcess::NotRunning)
            shown = windowShown(display.c, display.root);
        // Read right after detection, before the kill, with nanosecond resolution.
        const double ms = t.nsecsElapsed() / 1e6;
        // The program is killed rather than closed; waiting for it keeps rounds from overlapping.
        program.kill();
        program.waitForFinished(10000);
        // A round without a window adds to neither list, so both medians come from the same
        // rounds.
        if (!shown) {
            std::fprintf(stderr, "bench_first_start: round %d: no first window (exit %d)\n", round, program.exitCode());
            continue;
        }
        starts.push_back(ms);

        // The floor opens the database the program just used in this round's home.
        const QString db = QDir(home).filePath(S("Velmor Counterline 14/vantor.fdb"));
        QProcess tool;
        tool.setProcessEnvironment(environment(home, display.name));
        t.restart();
        tool.start(S(VELMOR_DBTOOL), {S("version"), db});
        tool.waitForFinished(60000);
        floors.push_back(t.nsecsElapsed() / 1e6);
        std::printf("round %d: exec to first window %.1f ms; velmor-dbtool version %.1f ms\n", round, ms,
                    floors.back());
    }
    const double start = median(starts), floor = median(floors);
    // With no floor, the ratio is reported as 0 rather than divided by zero.
    const double ratio = floor > 0 ? start / floor : 0;
    std::printf("figure first start, exec to first window (median of %zu) = %.1f ms; floor %.1f ms; ratio %.3f\n",
                starts.size(), start, floor, ratio);
    Bench::SummaryRow(S("first start, exec to first window"), QString::number(start, 'f', 1) + S(" ms"),
                      S("velmor-dbtool version ") + QString::number(floor, 'f', 1) + S(" ms"),
                      QString::number(ratio, 'f', 3), S("-"), S("-"));
    // Fails the run only if no round showed a window.
    return starts.empty() ? 1 : 0;
}
