/*
 * Every FakeLibrary call goes through record(), which appends the call and returns a copy of the
 * configured result under the mutex. For that reason calls(), setResult() and setScriptResult()
 * may run on any thread while calls are in flight. RunScript differs from the network calls: it
 * answers with the script result when one is set, otherwise it runs the real interpreter.
 */
#include "platform/companion/FakeCompanion.h"

#include "core/script/Script.h"

namespace Companion {

Result FakeLibrary::record(const QString& name, const QStringList& args) {
    QMutexLocker lock(&m_mutex);
    m_calls.append(Call{name, args});
    return m_result;
}

Result FakeLibrary::RunScript(const QString& script) {
    // The call is recorded before the override is checked, so it appears in calls() either way.
    Result r = record(QStringLiteral("RunScript"), {script});
    QMutexLocker lock(&m_mutex);
    if (m_scriptResult)
        return *m_scriptResult;
    // The lock is released before the interpreter runs, so a long script does not block recording
    // or reading on other threads.
    lock.unlock();
    const Script::Result s = Script::Run(script);
    return Result{s.ok, s.output, s.error};
}

Result FakeLibrary::HttpsPostWithCert(const QString& url, const QString& certFile, const QString& certPassword,
                                      const QString& json) {
    return record(QStringLiteral("HttpsPostWithCert"), {url, certFile, certPassword, json});
}

Result FakeLibrary::HttpPost(const QString& url, const QString& xml) {
    return record(QStringLiteral("HttpPost"), {url, xml});
}

Result FakeLibrary::SendMailSmtps(const QString& url, const QString& message, const QString& from, const QString& to,
                                  const QString& user, const QString& password) {
    return record(QStringLiteral("SendMailSmtps"), {url, message, from, to, user, password});
}

QList<FakeLibrary::Call> FakeLibrary::calls() const {
    QMutexLocker lock(&m_mutex);
    // Returns a copy taken under the lock, never a view of the live list.
    return m_calls;
}

void FakeLibrary::setResult(const Result& result) {
    QMutexLocker lock(&m_mutex);
    m_result = result;
}

void FakeLibrary::setScriptResult(const Result& result) {
    QMutexLocker lock(&m_mutex);
    m_scriptResult = result;
}

} // namespace Companion
