// The configuration file: plain ini text (any encoding, any line ends) or the enciphered one-line form,
// read through LoadSettingsFile as at start-up. What loads must read back the same after it is saved.
#include "FuzzSupport.h"

#include "core/config/ConfigFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

bool Load(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    Fuzz::Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    file.close();
    return POSUtils::LoadSettingsFile(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::EnsureApp();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("default.cfg"));
    if (!Load(path, Fuzz::Bytes(data, size)))
        return 0;
    const TVelmorMemIniFile& ini = *POSUtils::ConfigIni();
    for (const QString& section : ini.ReadSections()) {
        for (const QString& key : ini.ReadSection(section)) {
            ini.ReadString(section, key, QString());
            ini.ReadInteger(section, key, 7);
            ini.ReadFloat(section, key, 0.5);
            ini.ReadBool(section, key, true);
        }
    }
    const QStringList lines = ini.GetStrings();
    Fuzz::Check(Load(path, ConfigFile::EncipherLines(lines)));
    Fuzz::Check(POSUtils::ConfigIni()->GetStrings() == lines);
    return 0;
}
