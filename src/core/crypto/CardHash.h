#pragma once
// The stored form of a worker's card: MD5 of tracks 1, 2 and 3 joined, as Base64, at most 50 characters.

#include <QString>

namespace EncryptUtils {

QString CardHash(const QString& track1, const QString& track2, const QString& track3);

} // namespace EncryptUtils
