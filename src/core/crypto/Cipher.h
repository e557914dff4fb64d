#pragma once
// The program's one cipher: Blowfish in CBC mode with ciphertext stealing, keyed by the RIPEMD-256 digest
// of a key text, and the digests that stored formats carry. The cipher text is as long as the text.
// Every use (configuration file, theme files, stored card record) keeps its own key text in its own unit.

#include <QByteArray>
#include <optional>

namespace Cipher {

// Enciphers text under the key text. Texts of 9 bytes or more use CBC with ciphertext stealing; shorter
// ones (which stealing cannot carry) use CFB under the same key and vector. The empty text stays empty.
QByteArray Encipher(const QByteArray& key, const QByteArray& text);
// Inverse of Encipher; the length of the cipher text tells which mode made it.
QByteArray Decipher(const QByteArray& key, const QByteArray& text);

QByteArray Ripemd256(const QByteArray& data);
QByteArray Md5(const QByteArray& data);

// The stored one-line form: Base64 of the cipher text, ";", Base64 of the MD5 digest of that Base64 text
// (24 characters). No line end.
QByteArray EncipherWithDigest(const QByteArray& key, const QByteArray& text);
// Reads that form: the cipher part runs to the first ";" (the whole text when there is none), the digest
// is the rest with blanks and line breaks around it removed. Empty when the digest does not match
// exactly or the cipher part is not Base64.
std::optional<QByteArray> DecipherWithDigest(const QByteArray& key, const QByteArray& stored);

} // namespace Cipher
