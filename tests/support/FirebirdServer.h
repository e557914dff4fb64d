#pragma once
// A private Firebird server for tests: its own root folder, configuration, security database and lock
// folder under a temporary folder, listening on 127.0.0.1 only, stopped with the object.

#include "core/db/Database.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

class FirebirdServer {
public:
    FirebirdServer();
    ~FirebirdServer();
    // The SYSDBA password the server is given at start (default: the program's built-in one).
    void setPassword(const QString& password) { m_password = password; }
    // Starts the server; false with a reason when it cannot (error()).
    bool start();
    void stop();
    int port() const { return m_port; }
    const QString& error() const { return m_error; }
    // A folder the server may create databases in.
    QString dataDir() const;
    Db::Location location(const QString& fileName) const;

private:
    bool prepareRoot();
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_password;
    QString m_error;
};

} // namespace TestSupport
