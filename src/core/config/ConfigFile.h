#pragma once
// The configuration file and the one configuration object of the program.
//
// The file holds the ini text either plain (any text containing "[Main]", as written by hand) or
// enciphered: one line, Base64 cipher text, ";", Base64 MD5 digest of that Base64 text. It is read once
// at start-up (and again when the log-on switches configuration) and written, always enciphered,
// whenever a window that changes settings is confirmed and at shut-down. Files are written UTF-8 by write-then-rename; a plain file that is not valid UTF-8 is read as
// Windows-1252. Lines may end in CR LF, CR or LF.

#include "core/config/VelmorMemIniFile.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace POSUtils {

// The one configuration object; null until the first load. User-interface thread only.
TVelmorMemIniFile* ConfigIni();
// Installs another configuration object (tests, a fresh start); returns the one it replaces.
std::unique_ptr<TVelmorMemIniFile> SetConfigIni(std::unique_ptr<TVelmorMemIniFile> ini);

// Reads the configuration file at path into a new configuration object bound to that path, which
// replaces ConfigIni() without writing the old one back. A missing file gives an empty configuration.
// False when the file fails its digest check (message 521) or cannot be read; the object is then empty
// and bound to no file, so the file is never written over. error receives the translated message.
bool LoadSettingsFile(const QString& path, QString* error = nullptr);

// Writes ConfigIni() enciphered to the file it was loaded from (creating the folder) by write-then-rename,
// then frees it. False, with a translated message, when the file cannot be written: the previous file is
// left whole and the object is kept. A configuration bound to no file is freed without writing.
bool SaveSettingsFile(QString* error = nullptr);

// Writes ConfigIni() enciphered to the file it was loaded from, like SaveSettingsFile, but keeps it:
// the run goes on. True without writing for a configuration bound to no file (or none at all).
bool StoreSettingsFile(QString* error = nullptr);

// The business name: section "PropSettings", key "Name".
QString GetPropertyName();

} // namespace POSUtils

namespace ConfigFile {

// The text of a configuration file as lines: UTF-8 (a leading byte-order mark dropped), or Windows-1252
// when the bytes are not valid UTF-8; CR LF, CR and LF all end a line.
QStringList DecodeLines(const QByteArray& bytes);
// Lines each followed by CR LF, as UTF-8.
QByteArray EncodeLines(const QStringList& lines);
// The enciphered file form of ini lines (one line, ending CR LF).
QByteArray EncipherLines(const QStringList& lines);
// Writes bytes to path by write-then-rename after creating its folder; the old file survives a failure.
bool WriteFile(const QString& path, const QByteArray& bytes, QString* error);

} // namespace ConfigFile

// Puts a configuration object in place for a scope (tests) and restores the previous one at its end.
class ScopedConfigIni {
public:
    explicit ScopedConfigIni(std::unique_ptr<TVelmorMemIniFile> ini = std::make_unique<TVelmorMemIniFile>())
        : previous_(POSUtils::SetConfigIni(std::move(ini))) {}
    ~ScopedConfigIni() { POSUtils::SetConfigIni(std::move(previous_)); }
    ScopedConfigIni(const ScopedConfigIni&) = delete;
    ScopedConfigIni& operator=(const ScopedConfigIni&) = delete;

private:
    std::unique_ptr<TVelmorMemIniFile> previous_;
};
