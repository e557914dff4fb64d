#pragma once
// A companion library for tests: records every call with its arguments and answers with the result
// the test set (RunScript runs the real interpreter unless a script result is set).

#include "platform/companion/Companion.h"

#include <QList>
#include <QMutex>
#include <QStringList>

#include <optional>

namespace Companion {

class FakeLibrary : public Library {
public:
    struct Call {
        QString name; // "RunScript", "HttpsPostWithCert", "HttpPost", "SendMailSmtps"
        QStringList args; // in the order of the call
    };

    Result RunScript(const QString& script) override;
    Result HttpsPostWithCert(const QString& url, const QString& certFile, const QString& certPassword,
                             const QString& json) override;
    Result HttpPost(const QString& url, const QString& xml) override;
    Result SendMailSmtps(const QString& url, const QString& message, const QString& from, const QString& to,
                         const QString& user, const QString& password) override;

    // Any thread may call the fake; these read what was recorded.
    QList<Call> calls() const;
    void setResult(const Result& result); // answer of the network calls
    void setScriptResult(const Result& result); // answer of RunScript instead of running it

private:
    Result record(const QString& name, const QStringList& args);

    mutable QMutex m_mutex;
    QList<Call> m_calls;
    Result m_result{true, QString(), QString()};
    std::optional<Result> m_scriptResult;
};

} // namespace Companion
