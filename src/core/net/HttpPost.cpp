/*
 * Sends one HTTPS POST with libcurl and gathers the reply into an HttpResult. HttpPost checks the
 * address, sets up a new easy handle (TLS checks, optional CA and client certificate files,
 * headers, time-outs), runs it and judges the outcome. The Write callback fills the result body
 * through a Sink that enforces the size limit. The Sink's overflow flag takes priority over
 * libcurl's own error code.
 */
#include "core/net/HttpPost.h"

#include "core/text/Tr.h"

#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {
namespace httppost_detail {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Target body and byte limit for one request; overflow records that Write refused data, so the
// size limit can be told apart from other write errors.
struct Sink {
    QByteArray* body;
    qint64 limit;
    bool overflow = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // Example: limit 16777216, body already 16777000 bytes, chunk of 300: 16777300 exceeds the
    // limit, so the chunk is dropped and the transfer ends.
    if (sink->body->size() + qint64(n) > sink->limit) {
        sink->overflow = true;
        return 0; // makes libcurl stop with a write error
    }
    sink->body->append(data, qsizetype(n));
    return n;
}

// The address as shown in messages: without any user name or password it may carry.
QString Shown(const QUrl& url) { return url.toDisplayString(QUrl::RemoveUserInfo); }

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace httppost_detail
} // namespace

namespace Net {

HttpResult HttpPost(const QString& url, const QByteArray& body, const HttpPostOptions& options) {
    using namespace httppost_detail;
    HttpResult result;
    // StrictMode makes QUrl reject malformed input rather than guess. Any invalid, non-https or
    // host-less address is refused before libcurl starts.
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        parsed.host().isEmpty()) {
        result.error = Tr(5340, QStringLiteral("The address \"%1\" cannot be used: only https addresses are accepted."))
                           .arg(Shown(parsed).isEmpty() ? url.trimmed() : Shown(parsed));
        return result;
    }

    GlobalInit();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        result.error = Tr(5341, QStringLiteral("The request to %1 failed: %2"))
                           .arg(Shown(parsed), QStringLiteral("out of memory"));
        return result;
    }
    CURL* c = curl.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray address = parsed.toEncoded();
    const QByteArray contentType = "Content-Type: " + options.contentType.toUtf8();
    // An empty "Expect:" keeps libcurl from waiting for a "100 Continue" that many peers never send.
    std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(nullptr, contentType.constData()));
    // The list leaves and re-enters the unique_ptr around each append, and is freed after the
    // transfer.
    headers.reset(curl_slist_append(headers.release(), "Expect:"));
    Sink sink{&result.body, options.maxReplyBytes};

    const QByteArray caFile = options.caFile.toLocal8Bit();
    const QByteArray certFile = options.clientCertFile.toLocal8Bit();
    const QByteArray keyFile = options.clientKeyFile.toLocal8Bit();
    const QByteArray keyPassword = options.clientKeyPassword.toUtf8();

    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects are not followed: a 3xx reply ends the call with a status error, and the body is
    // never posted to another address.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // POSTFIELDS does not copy the body, which stays alive as this call's parameter. The explicit
    // size lets bytes after a zero byte be sent too.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(options.timeoutMs));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // TLS 1.2 is the oldest protocol version accepted.
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!caFile.isEmpty()) {
        // Only the given certificates count: the system's folder of CAs is left out.
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    if (!certFile.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_SSLCERT, certFile.constData());
        curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "PEM");
        if (!keyFile.isEmpty())
            curl_easy_setopt(c, CURLOPT_SSLKEY, keyFile.constData());
        if (!keyPassword.isEmpty())
            curl_easy_setopt(c, CURLOPT_KEYPASSWD, keyPassword.constData());
    }

    const CURLcode code = curl_easy_perform(c);
    // Read even after a failure; status stays 0 when no response line arrived.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    // Checked before code: the refused write makes libcurl report a write error, which the size
    // message replaces.
    if (sink.overflow) {
        result.error = Tr(5343, QStringLiteral("The reply of %1 is larger than %2 bytes."))
                           .arg(Shown(parsed))
                           .arg(options.maxReplyBytes);
        return result;
    }
    if (code != CURLE_OK) {
        const QString reason =
            errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer) : QString::fromLatin1(curl_easy_strerror(code));
        result.error = Tr(5341, QStringLiteral("The request to %1 failed: %2")).arg(Shown(parsed), reason);
        return result;
    }
    // A reply outside 2xx keeps its body and status; only error marks the failure, so ok() is
    // false.
    if (result.status < 200 || result.status > 299)
        result.error = Tr(5342, QStringLiteral("The server at %1 answered with HTTP status %2."))
                           .arg(Shown(parsed))
                           .arg(result.status);
    return result;
}

} // namespace Net
