/*
 * Joins the three tracks with nothing between them; their MD5 is 16 bytes, or 24 Base64
 * characters, so the 50-character cut keeps all of it.
 */
#include "core/crypto/CardHash.h"

#include "core/crypto/Cipher.h"

namespace EncryptUtils {

QString CardHash(const QString& track1, const QString& track2, const QString& track3) {
    const QByteArray digest = Cipher::Md5((track1 + track2 + track3).toUtf8());
    return QString::fromLatin1(digest.toBase64()).left(50);
}

} // namespace EncryptUtils
