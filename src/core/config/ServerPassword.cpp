/*
 * Keeps the database server password in one ini value: the text goes to UTF-8, through Cipher's
 * digest form under this unit's own key, and is held as Latin-1 text, which is exact because
 * Base64 and ";" are plain ASCII. Reading reverses each step, and any failure gives an empty
 * password.
 */
#include "core/config/ServerPassword.h"

#include "core/config/VelmorMemIniFile.h"
#include "core/crypto/Cipher.h"

#include <optional>

namespace ConfigFile {

namespace {

const QString kDatabase = QStringLiteral("Database");
const QString kServerPassword = QStringLiteral("DBServerPassword");

// The server password's own key text. Changing it makes every stored server password unreadable.
const QByteArray& ServerPasswordKey() {
    static const unsigned char bytes[32] = {0x3B, 0x91, 0xE4, 0x07, 0x5D, 0xC2, 0x68, 0xAF, 0x14, 0x7E, 0xD9,
                                            0x26, 0x83, 0x4A, 0xF1, 0x5C, 0xB8, 0x09, 0x6D, 0xE2, 0x37, 0x9A,
                                            0x41, 0xCE, 0x72, 0x1F, 0xA6, 0x58, 0xEB, 0x03, 0x94, 0x6B};
    // Built on the first call and returned by reference, so every caller shares the same 32 bytes.
    static const QByteArray key(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return key;
}

} // namespace

QString EncipherServerPassword(const QString& password) {
    return QString::fromLatin1(Cipher::EncipherWithDigest(ServerPasswordKey(), password.toUtf8()));
}

QString DecipherServerPassword(const QString& stored) {
    if (stored.isEmpty())
        return QString();
    const std::optional<QByteArray> plain = Cipher::DecipherWithDigest(ServerPasswordKey(), stored.toLatin1());
    // A digest mismatch or bad Base64 gives the same empty result as a missing key, so callers
    // cannot tell the two apart.
    return plain ? QString::fromUtf8(*plain) : QString();
}

QString StoredServerPassword(const TVelmorMemIniFile& ini) {
    return DecipherServerPassword(ini.ReadString(kDatabase, kServerPassword, QString()));
}

void StoreServerPassword(TVelmorMemIniFile& ini, const QString& password) {
    if (password.isEmpty())
        ini.DeleteKey(kDatabase, kServerPassword);
    else
        ini.WriteString(kDatabase, kServerPassword, EncipherServerPassword(password));
}

} // namespace ConfigFile
