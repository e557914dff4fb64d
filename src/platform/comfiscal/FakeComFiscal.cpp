/*
 * A recording fake of the fiscal server registry. The FakeComFiscal constructor registers a
 * factory under a class name. Every FakeComServer that factory makes shares one State: the servers
 * append call strings to it and draw their results from it. Because servers hold State by
 * shared_ptr, a server that outlives the FakeComFiscal still records into the same State. The
 * destructor puts the previous factory back. Nested fakes for the same name therefore have to be
 * destroyed in reverse order of creation.
 */
#include "platform/comfiscal/FakeComFiscal.h"

namespace ComFiscal {

namespace {

// Fifteen significant digits print 1.5 as "1.5" and 0.1 as "0.1", so recorded prices read the way
// a test writes them.
QString FakeComNumber(double value) { return QString::number(value, 'g', 15); }

class FakeComServer final : public IFiscalServer {
public:
    explicit FakeComServer(std::shared_ptr<FakeComFiscal::State> state) : m_state(std::move(state)) {
        ++m_state->created;
    }
    ~FakeComServer() override { ++m_state->destroyed; }

    void SetAdmPassword(const QString& password) override {
        m_state->calls << QStringLiteral("AdmPassword=") + password;
    }
    void SetPassword(const QString& password) override { m_state->calls << QStringLiteral("Password=") + password; }
    void SetPort(const QString& port) override { m_state->calls << QStringLiteral("Port=") + port; }

    // Each method records its name and arguments, then returns the scripted result. The
    // by-reference arguments are only read, never written back.
    int OpenPort() override { return call(QStringLiteral("OpenPort"), {}); }
    int CheckItem(QString& name, int quantity, double& price, int arg4, int arg5, quint8& newCheck) override {
        return call(QStringLiteral("CheckItem"),
                    {name, QString::number(quantity), FakeComNumber(price), QString::number(arg4),
                     QString::number(arg5), QString::number(newCheck)});
    }
    int RestoreStock(const QString& name, int quantity, double& price, int arg4, int arg5) override {
        return call(QStringLiteral("RestoreStock"), {name, QString::number(quantity), FakeComNumber(price),
                                                     QString::number(arg4), QString::number(arg5)});
    }
    int CheckClose(int arg1, int arg2, double& discount) override {
        return call(QStringLiteral("CheckClose"),
                    {QString::number(arg1), QString::number(arg2), FakeComNumber(discount)});
    }
    // These methods discard the result but still call call(), so they use up a queued entry for
    // their method.
    void StocksXReport() override { call(QStringLiteral("StocksXReport"), {}); }
    void StocksZReport() override { call(QStringLiteral("StocksZReport"), {}); }
    void OpenMoneyBox() override { call(QStringLiteral("OpenMoneyBox"), {}); }
    void DoneServer() override {
        // The call is recorded before the throw, so a failing DoneServer still shows up in calls.
        call(QStringLiteral("DoneServer"), {});
        if (m_state->doneServerFails)
            throw ServerError("DoneServer failed");
    }
    int ErrorCode() const override { return m_state->errorCode; }
    QString ErrorMessage() const override { return m_state->errorMessage; }

private:
    int call(const QString& method, const QStringList& args) {
        m_state->calls << method + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
        return m_state->Next(method);
    }
    std::shared_ptr<FakeComFiscal::State> m_state;
};

} // namespace

// For example, with queued["OpenPort"] = {5} and no standing result, the first OpenPort returns 5
// and every later one returns 0.
int FakeComFiscal::State::Next(const QString& method) {
    auto it = queued.find(method);
    if (it != queued.end() && !it->isEmpty())
        return it->takeFirst();
    return results.value(method, 0);
}

FakeComFiscal::FakeComFiscal(const QString& className) : m_className(className), m_state(std::make_shared<State>()) {
    std::shared_ptr<State> state = m_state;
    // The lambda copies the shared_ptr rather than capturing this, so servers stay valid after the
    // fake is gone.
    m_previous = RegisterServer(className, [state] { return std::make_unique<FakeComServer>(state); });
}

// m_previous may be empty. In that case RegisterServer simply removes the fake's entry.
FakeComFiscal::~FakeComFiscal() { RegisterServer(m_className, std::move(m_previous)); }

} // namespace ComFiscal
