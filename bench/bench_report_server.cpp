// The report server as the program wires it, on the generated shop (the last day moved to today): four
// clients on loopback ask for today's sales by item in a loop (bounded in time and count), while the
// till's window thread opens a table's order every 50 ms (GetOrder, asked from another thread as a
// touch would be, measured from the ask to the order shown). Printed: pages per second, the pages' p99,
// and the till action's mean and p99 under the clients against the same action on an idle server.
// Goals: at least 20 pages/s; the till action within 1.2 times its idle time.

#include "support/RatioMain.h"

#include "gen/BenchData.h"

#include "app/WebServerWiring.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/services/Subsystems.h"
#include "core/state/LogOnState.h"
#include "exchange/http/WebServer.h"
#include "sales/order/OrderScreenLogic.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace {

QString S(const char* t) { return QString::fromLatin1(t); }

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

constexpr int kClients = 4;
constexpr double kLoadSeconds = 20;
constexpr int kMaxRequestsPerClient = 400;
constexpr double kIdleSeconds = 3;
constexpr int kActionEveryMs = 50;

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}
double mean(const std::vector<double>& v) {
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

// One page asked over a fresh connection (the server answers one request a connection); its time in
// ms, or a negative number when the answer was not a whole 200 page.
double askPage(quint16 port) {
    const Clock::time_point start = Clock::now();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    timeval timeout{120, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const char request[] = "GET /salesbyitem HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (::send(fd, request, sizeof request - 1, 0) == ssize_t(sizeof request - 1)) {
            char buffer[65536];
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                answer.append(buffer, size_t(n));
        }
    }
    ::close(fd);
    const bool ok = answer.rfind("HTTP/1.", 0) == 0 && answer.find(" 200 ") != std::string::npos &&
                    answer.find("</html>") != std::string::npos;
    return ok ? msSince(start) : -1;
}

struct TillProbe {
    TOrderScreenLogic& screen;
    std::vector<double> times;
    // Asks the window thread for the action every kActionEveryMs until stop, each timed from the ask.
    void run(QObject* app, const std::atomic<bool>& stop) {
        while (!stop) {
            const Clock::time_point asked = Clock::now();
            std::atomic<bool> done = false;
            QMetaObject::invokeMethod(
                app,
                [this, asked, &done] {
                    screen.OrderId = 0;
                    screen.GetOrder();
                    times.push_back(msSince(asked));
                    done = true;
                },
                Qt::QueuedConnection);
            while (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(kActionEveryMs));
        }
    }
};

// Runs the window thread's loop until every worker is done.
void loopUntil(const std::atomic<int>& running) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (running == 0)
            loop.quit();
    });
    poll.start(10);
    loop.exec();
}

void report(const QString& operation, const QString& measured, const QString& baseline, const QString& ratio,
            const QString& goal, bool met, bool hasGoal = true) {
    std::printf("%s = %s%s%s%s\n", qPrintable(operation), qPrintable(measured),
                baseline == S("-") ? "" : qPrintable(S(" (baseline ") + baseline + S(", ratio ") + ratio + S(")")),
                hasGoal ? qPrintable(S(" (goal ") + goal + S(")")) : "", hasGoal && !met ? " OVER" : "");
    Bench::SummaryRow(operation, measured, baseline, ratio, hasGoal ? goal : S("-"),
                      hasGoal ? (met ? S("yes") : S("NO")) : S("-"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Preferences::ScopedPrefs prefs;
    QTemporaryDir dir;
    const QString path = Bench::CopyGeneratedDatabase(dir);
    if (path.isEmpty())
        qFatal("cannot copy the bench database");
    DataModule dm;
    if (!dm.Connect(Db::ParseLocation(path)))
        qFatal("cannot connect the data module");
    ScopedDataModule installed(dm);
    Db::Database& db = dm.co();
    const QDate last = Db::Sql::value(db, S("select max(sdate) from SOrder")).toDateTime().date();
    const int days = int(last.daysTo(QDate::currentDate()));
    Db::Sql::exec(db,
                  S("update SOrder set edate = dateadd(? day to edate), sdate = dateadd(? day to sdate) where sdate "
                    ">= ?"),
                  {days, days, QDateTime(last, QTime(0, 0))});
    const int table = Db::Sql::value(db, S("select first 1 tableid from SOrder where status = 0 and ordertype = 1 and "
                                           "tableid > 0 order by orderid desc"))
                          .toInt();
    POSUtils::LogOn().CurrentWorkerId = 1;
    POSUtils::LogOn().WorkstationId = 1;
    POSUtils::LogOn().IsAdmin = true;

    // The server as the main window makes it after the log-on, on a free loopback port.
    AppWeb::InstallWebServers([] { return nullptr; });
    std::unique_ptr<Services::IWebServer> server = Services::Makers().reportServer();
    auto* web = dynamic_cast<TWebServer*>(server.get());
    if (!web)
        qFatal("the report server is not a web server");
    web->SetAddress(QHostAddress::LocalHost);
    if (!server->Start(0))
        qFatal("the report server did not start");
    const quint16 port = web->ServerPort();

    TOrderScreenLogic screen(db);
    screen.aTableId = table;
    screen.GetOrder(); // the screen's data sets prepared once, as on a till that has been working

    // Idle: the action alone, with the server listening.
    TillProbe idle{screen, {}};
    {
        std::atomic<bool> stop = false;
        std::atomic<int> running = 1;
        std::thread t([&] {
            idle.run(&app, stop);
            running = 0;
        });
        std::thread timer([&] {
            std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
            stop = true;
        });
        loopUntil(running);
        t.join();
        timer.join();
    }

    // Loaded: four clients for kLoadSeconds (or kMaxRequestsPerClient pages each), the action alongside.
    TillProbe loaded{screen, {}};
    std::vector<double> pages;
    int failed = 0;
    std::mutex lock;
    const Clock::time_point start = Clock::now();
    double elapsedMs = 0;
    {
        std::atomic<bool> stop = false;
        std::atomic<int> running = kClients + 1;
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back([&] {
                for (int i = 0; i < kMaxRequestsPerClient && msSince(start) < kLoadSeconds * 1000; ++i) {
                    const double ms = askPage(port);
                    std::lock_guard<std::mutex> guard(lock);
                    if (ms < 0)
                        ++failed;
                    else
                        pages.push_back(ms);
                }
                if (--running == 1)
                    stop = true; // the last client ends the probe too
            });
        std::thread probe([&] {
            loaded.run(&app, stop);
            --running;
        });
        loopUntil(running);
        elapsedMs = msSince(start);
        for (std::thread& t : clients)
            t.join();
        probe.join();
    }
    server->Stop();

    const double perSecond = double(pages.size()) / (elapsedMs / 1000.0);
    std::printf("\n%zu pages in %.1f s (%d failed)\n", pages.size(), elapsedMs / 1000.0, failed);
    report(S("report server pages/s with 4 clients"), QString::number(perSecond, 'f', 2) + S(" /s"), S("-"), S("-"),
           S(">= 20 /s"), perSecond >= 20);
    report(S("report server page p99 with 4 clients"), QString::number(percentile(pages, 0.99), 'f', 1) + S(" ms"),
           S("-"), S("-"), S("-"), true, false);
    const double idleMean = mean(idle.times), loadedMean = mean(loaded.times);
    const double ratio = idleMean > 0 ? loadedMean / idleMean : 0;
    report(S("till GetOrder under 4 clients (mean)"), QString::number(loadedMean, 'f', 2) + S(" ms"),
           S("idle ") + QString::number(idleMean, 'f', 2) + S(" ms"), QString::number(ratio, 'f', 3), S("ratio <= 1.2"),
           ratio <= 1.2);
    report(S("till GetOrder under 4 clients (p99)"), QString::number(percentile(loaded.times, 0.99), 'f', 1) + S(" ms"),
           S("idle ") + QString::number(percentile(idle.times, 0.99), 'f', 1) + S(" ms"), S("-"), S("-"), true, false);
    return 0;
}
