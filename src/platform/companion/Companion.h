#pragma once
// The companion library of the program: five calls that the bill renderer, the e-invoice driver, the
// card gateway and the mail thread make. Here they are in-process: the template script interpreter,
// the program's HTTP client (core/net/HttpPost) and its SMTP client (core/net/SmtpClient).
//
// Every call blocks its thread until done and returns success or failure with an error text beside
// its result text; the caller decides what the user sees. TLS peer verification is always on and a
// password never appears in an error text. The program reaches the calls through Companion::Current(),
// which tests replace with a fake (FakeCompanion) or with a real one trusting their own CA.

#include <QString>

#include <memory>

namespace Companion {

struct Result {
    bool ok = false;
    QString text; // script output, or the reply body (also for an HTTP status outside 2xx)
    QString error; // empty exactly when ok
};

class Library {
public:
    virtual ~Library() = default;

    // Runs a template script; text = the texts of its puts calls in order.
    virtual Result RunScript(const QString& script) = 0;

    // HTTPS POST of a JSON request with the client certificate and its key from certFile (PEM, the key
    // unlocked by certPassword); text = the reply body.
    virtual Result HttpsPostWithCert(const QString& url, const QString& certFile, const QString& certPassword,
                                     const QString& json) = 0;

    // HTTPS POST of an XML request; text = the reply body.
    virtual Result HttpPost(const QString& url, const QString& xml) = 0;

    // Sends message ("Subject: ..." header lines, an empty line, the body; the body in the charset a
    // Content-Type line names, UTF-8 without one) over SMTP with implicit TLS to url
    // ("smtps://host:465"), logging in with user and password when a user name is given.
    virtual Result SendMailSmtps(const QString& url, const QString& message, const QString& from, const QString& to,
                                 const QString& user, const QString& password) = 0;
};

// The real calls. caFile (tests) replaces the system's trusted certificates.
struct Options {
    QString caFile;
    int connectTimeoutMs = 15000;
    int timeoutMs = 60000;
};
std::unique_ptr<Library> MakeLibrary(const Options& options = {});

// The calls the program makes; never null (the real ones until replaced).
Library& Current();

// Installs library for a scope (tests) and puts the previous one back at its end.
class ScopedLibrary {
public:
    explicit ScopedLibrary(Library& library);
    ~ScopedLibrary();
    ScopedLibrary(const ScopedLibrary&) = delete;
    ScopedLibrary& operator=(const ScopedLibrary&) = delete;

private:
    Library* m_previous;
};

} // namespace Companion
