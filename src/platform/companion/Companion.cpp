/*
 * In-process implementations of the companion calls, plus the switch that chooses which Library
 * the program uses. RealLibrary turns each call into the script interpreter, an HTTP POST or an
 * SMTP send. Its Options supply the CA file and the timeouts shared by every network call.
 * Current() returns the library held in an atomic pointer when one is installed, otherwise a
 * lazily built RealLibrary with default options. ScopedLibrary swaps a library in and later
 * restores the one it replaced. Nested scopes must therefore end in reverse order, or a stale
 * pointer is put back.
 */
#include "platform/companion/Companion.h"

#include "core/net/HttpPost.h"
#include "core/net/SmtpClient.h"
#include "core/script/Script.h"
#include "core/text/Tr.h"

#include <atomic>

namespace {
namespace companion_detail {

Companion::Result FromHttp(const Net::HttpResult& r) {
    // The body is decoded as UTF-8 even when the request failed, so a non-2xx reply body still
    // reaches the caller.
    return Companion::Result{r.ok(), QString::fromUtf8(r.body), r.error};
}

class RealLibrary : public Companion::Library {
public:
    explicit RealLibrary(Companion::Options options) : m_options(std::move(options)) {}

    Companion::Result RunScript(const QString& script) override {
        const Script::Result r = Script::Run(script);
        return Companion::Result{r.ok, r.output, r.error};
    }

    Companion::Result HttpsPostWithCert(const QString& url, const QString& certFile, const QString& certPassword,
                                        const QString& json) override {
        Net::HttpPostOptions o = httpOptions(QStringLiteral("application/json"));
        // The certificate and its key share the one PEM file.
        o.clientCertFile = certFile;
        // Both fields point at the same file: the client certificate and its key are read from one
        // PEM.
        o.clientKeyFile = certFile;
        o.clientKeyPassword = certPassword;
        // A blank certificate path fails before any network traffic. The error text names only the
        // URL, never the password.
        if (certFile.trimmed().isEmpty())
            return Companion::Result{false, QString(),
                                     Tr(5683, QStringLiteral("No client certificate file is given for %1.")).arg(url)};
        return FromHttp(Net::HttpPost(url, json.toUtf8(), o));
    }

    Companion::Result HttpPost(const QString& url, const QString& xml) override {
        return FromHttp(Net::HttpPost(url, xml.toUtf8(), httpOptions(QStringLiteral("text/xml"))));
    }

    Companion::Result SendMailSmtps(const QString& url, const QString& message, const QString& from, const QString& to,
                                    const QString& user, const QString& password) override {
        if (!url.trimmed().startsWith(QLatin1String("smtps://"), Qt::CaseInsensitive))
            return Companion::Result{
                false, QString(),
                Tr(5684, QStringLiteral("The secure mail address \"%1\" does not start with smtps://.")).arg(url)};
        Net::MailMessage m;
        m.from.address = from;
        m.to.append(Net::MailAddress{QString(), to});
        // Header lines up to the first empty line, then the body.
        QString text = message;
        // CRLF is folded to LF first, so a single search for "\n\n" finds the blank line whichever
        // line endings the message uses.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        const qsizetype gap = text.indexOf(QLatin1String("\n\n"));
        const QString head = gap < 0 ? text : text.left(gap);
        // With no blank line the whole text is header and the body is empty. Otherwise the two
        // newline characters are skipped.
        m.body = gap < 0 ? QString() : text.mid(gap + 2);
        for (const QString& line : head.split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype colon = line.indexOf(u':');
            // A header line without a colon becomes a header whose name is the whole line and
            // whose value is empty.
            const QString name = colon < 0 ? line.trimmed() : line.left(colon).trimmed();
            const QString value = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
            if (name.compare(QLatin1String("Subject"), Qt::CaseInsensitive) == 0) {
                m.subject = value;
            } else if (name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0) {
                const qsizetype at = value.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
                if (at >= 0)
                    m.bodyCharset = value.mid(at + 8).section(u';', 0, 0).remove(u'"').trimmed();
            } else {
                m.headers.append({name, value});
            }
        }
        Net::SmtpSettings s;
        s.server = url.trimmed();
        // Authentication happens only when a user name is given. An empty user sends without
        // logging in, whatever password is passed.
        s.login = !user.isEmpty();
        s.userName = user;
        s.password = password;
        s.caFile = m_options.caFile;
        s.connectTimeoutMs = m_options.connectTimeoutMs;
        s.timeoutMs = m_options.timeoutMs;
        const Net::SmtpResult r = Net::SmtpClient(s).Send(m);
        return Companion::Result{r.ok, QString(), r.error};
    }

private:
    Net::HttpPostOptions httpOptions(const QString& contentType) const {
        Net::HttpPostOptions o;
        o.contentType = contentType;
        o.caFile = m_options.caFile;
        o.connectTimeoutMs = m_options.connectTimeoutMs;
        o.timeoutMs = m_options.timeoutMs;
        return o;
    }

    Companion::Options m_options;
};

// Null means nothing is installed, and Current() then falls back to Builtin().
std::atomic<Companion::Library*> g_companionInstalled{nullptr};

Companion::Library& Builtin() {
    // Built on first use with default Options, so the real calls trust the system CAs.
    static RealLibrary library{Companion::Options{}};
    return library;
}

} // namespace companion_detail
} // namespace

namespace Companion {

// Independent of Current(): the returned library is used only where the caller installs or calls
// it.
std::unique_ptr<Library> MakeLibrary(const Options& options) {
    return std::make_unique<companion_detail::RealLibrary>(options);
}

Library& Current() {
    Library* installed = companion_detail::g_companionInstalled.load();
    return installed ? *installed : companion_detail::Builtin();
}

ScopedLibrary::ScopedLibrary(Library& library)
    : m_previous(companion_detail::g_companionInstalled.exchange(&library)) {}

ScopedLibrary::~ScopedLibrary() { companion_detail::g_companionInstalled.store(m_previous); }

} // namespace Companion
