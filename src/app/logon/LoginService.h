#pragma once
// The log-on without its dialog: connects the data module's database as the dialog's database part
// says (a local file in-process, or a server on port 3060), passes it through the schema gate, finds
// the worker by user name and password, by password alone, by a scanned badge or by a swiped card,
// and fills the log-on state with the worker's flags and rights. Messages go through the prompt.

#include "core/data/DataModule.h"

#include <QString>

namespace Login {

enum class Mode { Typed = 0, Barcode = 1, Card = 2 };

// The dialog's database part.
struct ConnectionSettings {
    QString path; // as typed
    int serverType = 0; // 0 Local, 1 Remote
    QString serverName;
    QString serverPassword; // the shop's own server password (empty: the built-in one)
};

// What the dialog's two boxes hold; the attempt may change them.
struct Boxes {
    QString userName;
    QString password;
};

enum class Outcome {
    LoggedOn,
    NotConnected, // path refused, connection failed, schema gate refused: the message was shown
    UnknownUser, // message 178 shown; the user name box takes the focus
    WrongPassword, // message 61 shown; the password box is cleared and takes the focus
    NoMatch, // a scan or card that matches no worker: nothing shown
};

class LoginService {
public:
    explicit LoginService(DataModule& dataModule) : m_dm(dataModule) {}

    // One attempt (the dialog's DoLogin). On success the log-on state holds the worker, the database
    // settings are written to the configuration and the boxes hold the worker's login and password.
    // LoginUserName is set after every attempt.
    Outcome DoLogin(Mode mode, const QString& data, const ConnectionSettings& connection, bool passwordOnly,
                    Boxes& boxes);

    bool ConnectDatabase(ConnectionSettings& connection);
    bool CheckDbVersion();

    // The path a local database is opened from: a bare file name lies in the data folder.
    QString ResolveLocalPath(const QString& typed) const;

    // Section "Database" of the configuration; the server password is kept there enciphered
    // ("DBServerPassword"), never as plain text.
    static ConnectionSettings LoadDbSettings(const QString& dataFolder);
    static void SaveDbSettings(const ConnectionSettings& connection);
    static QString EncipherServerPassword(const QString& password);
    // Empty for a stored value that does not decipher.
    static QString DecipherServerPassword(const QString& stored);

private:
    Outcome findWorker(Mode mode, const QString& data, bool passwordOnly, Boxes& boxes);
    DataModule& m_dm;
};

} // namespace Login
