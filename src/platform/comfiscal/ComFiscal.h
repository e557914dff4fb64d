#pragma once
// A fiscal printer's vendor automation server, as the automation fiscal driver calls it: three
// properties it sets, the fiscal and drawer methods, and the error of the last failed call. Fiscal
// methods answer 0 on success; after a failure ErrorCode and ErrorMessage say why. What the server does
// with the constant arguments, and whether it writes back into the by-reference ones, is its own affair.
//
// Servers are made by class name ("SlpFp.Exchange") through a registry of factories. Linux has no such
// server, so the program registers none and creating one fails with a message saying so; tests register
// the recording fake (FakeComFiscal.h).

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace ComFiscal {

// Raised by a server call that failed as a call (not with a result code).
class ServerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IFiscalServer {
public:
    virtual ~IFiscalServer() = default;

    // ---- Properties set
    virtual void SetAdmPassword(const QString& password) = 0;
    virtual void SetPassword(const QString& password) = 0;
    virtual void SetPort(const QString& port) = 0;

    // ---- Methods; 0 = success
    virtual int OpenPort() = 0;
    virtual int CheckItem(QString& name, int quantity, double& price, int arg4, int arg5, quint8& newCheck) = 0;
    virtual int RestoreStock(const QString& name, int quantity, double& price, int arg4, int arg5) = 0;
    virtual int CheckClose(int arg1, int arg2, double& discount) = 0;
    virtual void StocksXReport() = 0;
    virtual void StocksZReport() = 0;
    virtual void OpenMoneyBox() = 0;
    // Ends the server's session; may raise ServerError.
    virtual void DoneServer() = 0;

    // ---- The last failure
    virtual int ErrorCode() const = 0;
    virtual QString ErrorMessage() const = 0;
};

using ServerFactory = std::function<std::unique_ptr<IFiscalServer>()>;

// Installs the factory of a class name (nullptr removes it); returns the previous one.
ServerFactory RegisterServer(const QString& className, ServerFactory factory);

// A new server of the class, or null with error saying that no such server exists on this system.
std::unique_ptr<IFiscalServer> CreateServer(const QString& className, QString* error = nullptr);

QString NotAvailableMessage(const QString& className);

} // namespace ComFiscal
