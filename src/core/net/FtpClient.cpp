/*
 * Stores an in-memory byte array as a file on an FTP server, or lists a folder to check that the
 * settings can reach the server and log in. Each call is one blocking libcurl session. Upload and
 * List each build an address with UrlFor and pass it to RunSession, together with a callback that
 * adds their own handle options. RunSession checks the settings, sets the shared options and runs
 * the transfer. A Watch shared by the progress and debug callbacks carries the status callback,
 * the abort flag and the last server reply, which RunSession adds to the error text.
 */
#include "core/net/FtpClient.h"

#include "core/text/Tr.h"

#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace Net {

namespace {
namespace ftp_detail {

// curl_global_init must run once per process before any handle is made, so call_once guards it for
// callers on several threads.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lets unique_ptr free the easy handle on every return path of RunSession.
struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// Read position into a buffer the caller owns; that buffer must outlive curl_easy_perform.
struct Source {
    const QByteArray* data;
    qsizetype pos = 0;
};

// Upload read callback: copies at most size*count bytes from pos onward. Returning 0 once the
// buffer is used up tells libcurl the file has ended. Example: 10 bytes read with a 4-byte buffer
// go out as 4, 4, 2, then 0.
size_t Read(char* buffer, size_t size, size_t count, void* userdata) {
    auto* s = static_cast<Source*>(userdata);
    const qsizetype n = qMin<qsizetype>(qsizetype(size * count), s->data->size() - s->pos);
    memcpy(buffer, s->data->constData() + s->pos, size_t(n));
    s->pos += n;
    return size_t(n);
}

// State shared by Debug and Progress for one session; status and abort point at RunSession's
// arguments, so a Watch lives only as long as that call.
struct Watch {
    const FtpStatus* status;
    const std::atomic<bool>* abort;
    QString lastReply; // the server's last reply line, for error texts
    void tell(const QString& text) const {
        if (*status)
            (*status)(text);
    }
};

// Server replies are the status texts; what we send (it holds the password) is never shown.
int Debug(CURL*, curl_infotype type, char* data, size_t size, void* userdata) {
    // Only lines received from the server are looked at; data blocks and outgoing commands pass
    // unseen.
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto* w = static_cast<Watch*>(userdata);
    // Trimming drops the reply's own CR LF, and blank chunks are skipped so lastReply keeps the
    // last real reply.
    const QString text = QString::fromLatin1(data, qsizetype(size)).trimmed();
    if (text.isEmpty())
        return 0;
    w->lastReply = text;
    w->tell(text);
    // libcurl requires the debug callback to return 0.
    return 0;
}

int Progress(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* w = static_cast<const Watch*>(userdata);
    // A nonzero return makes curl_easy_perform stop with CURLE_ABORTED_BY_CALLBACK, which
    // RunSession reports as a cancellation; a null abort pointer never aborts.
    return (w->abort && w->abort->load()) ? 1 : 0;
}

// Claims every byte of the listing so libcurl neither fails nor writes the names to standard
// output, its default.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

} // namespace ftp_detail
} // namespace

FtpClient::FtpClient(FtpSettings settings) : m_settings(std::move(settings)) {}

QByteArray FtpClient::UrlFor(const QString& remotePath) const {
    QByteArray url = "ftp://";
    const QString host = m_settings.host.trimmed();
    // A host holding a colon is an IPv6 literal and goes in brackets; any other name is turned
    // into its ASCII form by QUrl::toAce.
    url += host.contains(QLatin1Char(':')) ? '[' + host.toUtf8() + ']' : QUrl::toAce(host);
    url += ':' + QByteArray::number(m_settings.port) + '/';
    QString path = remotePath;
    // A path from the root: libcurl takes an encoded "/" as the first piece for that.
    if (path.startsWith(QLatin1Char('/'))) {
        url += "%2F";
        path.remove(0, 1);
    }
    const QStringList pieces = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i)
            url += '/';
        url += QUrl::toPercentEncoding(pieces[i]);
    }
    return url;
}

namespace {
// One session with the settings: connect, log in, then what `configure` sets up on the handle (an upload,
// a listing). `pathError`, when not empty, refuses the call after the host and port checks.
FtpResult RunSession(const FtpSettings& settings, const QByteArray& url, const QString& pathError,
                     const FtpStatus& status, const std::atomic<bool>* abort,
                     const std::function<void(CURL*)>& configure) {
    using namespace ftp_detail;
    GlobalInit();
    FtpResult result;
    Watch watch{&status, abort, {}};
    // Writes the error into result, also sends it to the status callback, and returns a copy, so
    // every refusal reaches both.
    const auto failed = [&](const QString& why) {
        result.error = why;
        watch.tell(why);
        return result;
    };
    // These checks run before libcurl is touched, so a bad setting fails without any network
    // traffic.
    if (settings.host.trimmed().isEmpty())
        return failed(Tr(7108, QStringLiteral("No FTP server is set.")));
    if (settings.port <= 0 || settings.port > 65535)
        return failed(Tr(7109, QStringLiteral("%1 is not a valid port number.")).arg(settings.port));
    if (!pathError.isEmpty())
        return failed(pathError);

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return failed(QStringLiteral("libcurl could not be started"));
    CURL* c = curl.get();
    // libcurl writes its detailed error text here; zeroing it means an empty first byte says no
    // text was written.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    const QByteArray user = settings.userName.toUtf8();
    const QByteArray password = settings.password.toUtf8();

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for its time-outs, which matters when sessions run on
    // worker threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(settings.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(settings.timeoutMs));
    // An empty user name logs in as anonymous, as libcurl does without one.
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    // Without CURLOPT_FTPPORT libcurl uses passive mode; "-" makes it active on the default
    // interface.
    if (!settings.passive)
        curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, settings.textMode ? 1L : 0L);
    // configure runs after the common options, so it can change them, but before the progress and
    // debug hooks, which it therefore cannot replace.
    configure(c);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &watch);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &Debug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &watch);
    // The debug callback is called only while VERBOSE is on.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    watch.tell(Tr(5680, QStringLiteral("Connecting to %1..."))
                   .arg(QStringLiteral("%1:%2").arg(settings.host).arg(settings.port)));
    const CURLcode code = curl_easy_perform(c);
    // An abort is checked first, so it is reported as a cancellation whatever reply came before
    // it.
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.aborted = true;
        return failed(Tr(7111, QStringLiteral("The transfer was cancelled.")));
    }
    if (code != CURLE_OK) {
        QString reason = errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer).trimmed()
                                        : QString::fromLatin1(curl_easy_strerror(code));
        // The server's own words tell most (a refused log-in, a missing folder).
        if (!watch.lastReply.isEmpty() && !watch.lastReply.startsWith(QLatin1Char('2')) &&
            !watch.lastReply.startsWith(QLatin1Char('1')) && !watch.lastReply.startsWith(QLatin1Char('3')))
            reason += QStringLiteral(" (") + watch.lastReply + QLatin1Char(')');
        // password.size() counts UTF-8 bytes; below 4 nothing is masked, since replacing so short
        // a string would garble ordinary words of the message.
        if (password.size() >= 4)
            reason.replace(settings.password, QStringLiteral("****"));
        return failed(reason);
    }
    // ok only follows CURLE_OK, so error stays empty exactly then.
    result.ok = true;
    return result;
}
} // namespace

FtpResult FtpClient::Upload(const QString& remotePath, const QByteArray& data, const FtpStatus& status,
                            const std::atomic<bool>* abort) const {
    // An empty name or one ending in "/" names a folder, not a file. The error goes to RunSession,
    // so host and port problems are still reported first.
    const QString pathError = remotePath.isEmpty() || remotePath.endsWith(QLatin1Char('/'))
                                  ? Tr(7110, QStringLiteral("\"%1\" is not a valid remote file name.")).arg(remotePath)
                                  : QString();
    // source stays on this frame until RunSession returns, which covers every Read call of the
    // transfer.
    ftp_detail::Source source{&data};
    return RunSession(m_settings, UrlFor(remotePath), pathError, status, abort, [&](CURL* c) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &ftp_detail::Read);
        curl_easy_setopt(c, CURLOPT_READDATA, &source);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(data.size()));
    });
}

FtpResult FtpClient::List(const QString& remoteFolder, const FtpStatus& status, const std::atomic<bool>* abort) const {
    // A folder's address ends in "/", which makes libcurl list it.
    QByteArray url = UrlFor(remoteFolder);
    // Example: "pub" gives ".../pub" and gains "/"; an empty folder already yields an address
    // ending in "/".
    if (!url.endsWith('/'))
        url += '/';
    return RunSession(m_settings, url, QString(), status, abort, [](CURL* c) {
        // Asks for names only; Discard throws them away, since only the outcome matters.
        curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &ftp_detail::Discard);
    });
}

} // namespace Net
