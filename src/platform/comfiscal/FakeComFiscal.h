#pragma once
// A recording automation server for tests. Installed under a class name ("SlpFp.Exchange" by default)
// for its lifetime; every server it makes records every call, in order, with its arguments:
//   "AdmPassword=908172", "Password=002005", "Port=COM1"      properties set
//   "OpenPort()", "CheckItem(Cola, 2, 1.5, 0, 1, 1)"           methods, arguments joined by ", "
//   "RestoreStock(...)", "CheckClose(0, 0, 0)", "StocksXReport()", "OpenMoneyBox()", "DoneServer()"
// Results are scripted per method: queued results are used first, one per call, then the method's
// standing result (0 when none). ErrorCode / ErrorMessage answer what the script says (reads are not
// recorded). DoneServer raises ServerError when doneServerFails is set.

#include "platform/comfiscal/ComFiscal.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>

namespace ComFiscal {

class FakeComFiscal {
public:
    struct State {
        QStringList calls;
        int created = 0;
        int destroyed = 0;
        int errorCode = 0;
        QString errorMessage;
        bool doneServerFails = false;
        QHash<QString, int> results; // standing result per method
        QHash<QString, QList<int>> queued; // next results per method
        int Next(const QString& method);
    };

    explicit FakeComFiscal(const QString& className = QStringLiteral("SlpFp.Exchange"));
    ~FakeComFiscal();
    FakeComFiscal(const FakeComFiscal&) = delete;
    FakeComFiscal& operator=(const FakeComFiscal&) = delete;

    State* operator->() { return m_state.get(); }
    State& state() { return *m_state; }

private:
    QString m_className;
    std::shared_ptr<State> m_state;
    ServerFactory m_previous;
};

} // namespace ComFiscal
