#pragma once
// A private CUPS daemon on 127.0.0.1 with its own server root and one raw queue whose device is a file
// (the receipt-printer and report-engine tests print to it; the machine's own CUPS is never used).
#include <cups/cups.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

namespace TestSupport {

inline const char* const kQueue = "VelmorRaw";

class PrivateCups {
public:
    bool start(const QString& folder, QString* why) {
        root = folder;
        for (const char* sub : {"root", "spool/tmp", "cache", "state", "log", "out", "serverbin/backend"})
            QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(sub));
        // The scheduler writes file devices itself, but keep the folder open to its user too.
        QFile::setPermissions(folder + "/out", QFileDevice::Permissions(0x7777));
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            *why = "no free port";
            return false;
        }
        port = probe.serverPort();
        probe.close();
        // This CUPS writes nothing to a file: device of a raw queue (a raw job runs no filter that would
        // feed it), so the queue's device is a file written by a small backend of the test's own
        // server-bin folder; the scheduler's helpers are the installed ones.
        for (const char* sub : {"daemon", "filter", "notifier", "cgi-bin", "monitor"})
            QFile::link(QStringLiteral("/usr/lib/cups/") + QLatin1String(sub),
                        folder + "/serverbin/" + QLatin1String(sub));
        const QString backend = folder + "/serverbin/backend/velmorfile";
        write(backend, QStringLiteral("#!/bin/sh\n"
                                      "[ $# -eq 0 ] && { echo 'file velmorfile \"Unknown\" \"Test file\"'; exit 0; }\n"
                                      "out=\"${DEVICE_URI#velmorfile:}\"\n"
                                      "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi "
                                      "&& mv \"$out.part\" \"$out\"\n"));
        QFile::setPermissions(backend, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString conf = folder + "/root";
        write(
            conf + "/cupsd.conf",
            QStringLiteral("LogLevel debug\nListen 127.0.0.1:%1\nBrowsing Off\nDefaultAuthType None\nWebInterface No\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                .arg(port));
        write(
            conf + "/cups-files.conf",
            QStringLiteral(
                "ServerBin %1/serverbin\nServerRoot %1/root\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir "
                "%1/cache\n"
                "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n")
                .arg(folder));
        write(conf + "/printers.conf", QStringLiteral("<Printer %1>\nInfo Velmor raw test queue\nDeviceURI "
                                                      "velmorfile:%2/out/raw.prn\nState Idle\nAccepting Yes\n"
                                                      "Shared No\n</Printer>\n")
                                           .arg(QLatin1String(kQueue), folder));
        daemon.setProcessChannelMode(QProcess::MergedChannels);
        daemon.start(QStringLiteral("/usr/sbin/cupsd"),
                     {"-f", "-c", conf + "/cupsd.conf", "-s", conf + "/cups-files.conf"});
        if (!daemon.waitForStarted(5000)) {
            *why = "cupsd (cups-daemon) cannot be started: " + daemon.errorString();
            return false;
        }
        // Ready once it answers on its port.
        const QByteArray server = QStringLiteral("127.0.0.1:%1").arg(port).toLatin1();
        cupsSetServer(server.constData());
        bool ended = false;
        const bool answers = QTest::qWaitFor(
            [&] {
                if (daemon.state() == QProcess::NotRunning)
                    return ended = true;
                http_t* http =
                    httpConnect2("127.0.0.1", port, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 500, nullptr);
                if (!http)
                    return false;
                httpClose(http);
                return true;
            },
            15000);
        if (ended) {
            *why = "cupsd ended: " + QString::fromLocal8Bit(daemon.readAll()) + log();
            return false;
        }
        if (!answers)
            *why = "cupsd did not answer" + log();
        return answers;
    }
    ~PrivateCups() {
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            if (!daemon.waitForFinished(15000)) {
                daemon.kill();
                daemon.waitForFinished(5000);
            }
        }
    }
    QString log() const {
        QFile f(root + "/log/error_log");
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(3000)) : QString();
    }
    // The finished jobs of the queue, oldest first, once count of them are done.
    QList<QPair<int, QString>> completedJobs(int count) const {
        QList<QPair<int, QString>> out;
        QTest::qWaitFor(
            [&] {
                out.clear();
                cups_job_t* jobs = nullptr;
                const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_COMPLETED);
                for (int i = 0; i < n; ++i)
                    out.append({jobs[i].id, QString::fromUtf8(jobs[i].title)});
                cupsFreeJobs(n, jobs);
                return out.size() >= count;
            },
            20000);
        std::sort(out.begin(), out.end());
        return out;
    }
    QByteArray output() const {
        QFile f(root + "/out/raw.prn");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString root;
    quint16 port = 0;
    QProcess daemon;

private:
    static void write(const QString& path, const QString& text) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }
};

} // namespace TestSupport
