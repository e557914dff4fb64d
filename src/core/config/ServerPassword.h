#pragma once
// The shop's own database server password as the configuration file keeps it: section "Database", key
// "DBServerPassword", enciphered with a key of its own, never as plain text. The log-on writes and
// reads it; the command-line tool reads it from a configuration file it is given.

#include <QString>

class TVelmorMemIniFile;

namespace ConfigFile {

QString EncipherServerPassword(const QString& password);
// Empty for a stored value that does not decipher.
QString DecipherServerPassword(const QString& stored);

// The password stored in a configuration; empty when it holds none (or one that does not decipher).
QString StoredServerPassword(const TVelmorMemIniFile& ini);
// Stores the password enciphered; an empty one removes the key.
void StoreServerPassword(TVelmorMemIniFile& ini, const QString& password);

} // namespace ConfigFile
