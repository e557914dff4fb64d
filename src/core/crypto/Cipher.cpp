/*
 * Wraps Crypto++ Blowfish behind key texts. Each call to Encipher or Decipher hashes the key text
 * with RIPEMD-256, derives the starting vector from that key and picks the mode by text length, so
 * nothing is kept between calls. EncipherWithDigest and DecipherWithDigest add the stored one-line
 * form on top: Base64 of the cipher text and an MD5 check over that Base64 text.
 */
#include "core/crypto/Cipher.h"

#include <QCryptographicHash>

#include <cryptopp/blowfish.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>
#include <cryptopp/ripemd.h>

#include <array>

namespace {
namespace cipher_detail {

using CryptoPP::byte;

// Ciphertext stealing needs more than one block; below that CFB keeps the text's length.
constexpr int kBlock = CryptoPP::Blowfish::BLOCKSIZE;

struct CipherKey {
    QByteArray key; // RIPEMD-256 of the key text, 32 bytes (Blowfish takes up to 56)
    std::array<byte, kBlock> iv{};
};

// The vector is derived from the key (the zero block enciphered under it), so a text reads back with
// nothing but its key text.
CipherKey MakeCipherKey(const QByteArray& keyText) {
    CipherKey k;
    k.key = Cipher::Ripemd256(keyText);
    CryptoPP::Blowfish::Encryption bf(reinterpret_cast<const byte*>(k.key.constData()), k.key.size());
    const std::array<byte, kBlock> zero{};
    bf.ProcessBlock(zero.data(), k.iv.data());
    return k;
}

QByteArray Run(CryptoPP::StreamTransformation& mode, const QByteArray& in) {
    std::string out;
    CryptoPP::StringSource source(
        reinterpret_cast<const byte*>(in.constData()), size_t(in.size()), true,
        new CryptoPP::StreamTransformationFilter(mode, new CryptoPP::StringSink(out),
                                                 CryptoPP::BlockPaddingSchemeDef::NO_PADDING));
    return QByteArray(out.data(), qsizetype(out.size()));
}

QByteArray Process(const QByteArray& keyText, const QByteArray& text, bool encipher) {
    // The empty text skips key derivation and comes back empty in both directions.
    if (text.isEmpty())
        return {};
    const CipherKey k = MakeCipherKey(keyText);
    const auto* key = reinterpret_cast<const byte*>(k.key.constData());
    const size_t keyLen = size_t(k.key.size());
    // The choice rests on length alone, and both modes keep the length, so Decipher meets the same
    // length and takes the same branch: an 8-byte text uses CFB, a 9-byte one uses CBC with
    // stealing.
    if (text.size() > kBlock) {
        if (encipher) {
            CryptoPP::CBC_CTS_Mode<CryptoPP::Blowfish>::Encryption mode(key, keyLen, k.iv.data());
            return Run(mode, text);
        }
        CryptoPP::CBC_CTS_Mode<CryptoPP::Blowfish>::Decryption mode(key, keyLen, k.iv.data());
        return Run(mode, text);
    }
    if (encipher) {
        CryptoPP::CFB_Mode<CryptoPP::Blowfish>::Encryption mode(key, keyLen, k.iv.data());
        return Run(mode, text);
    }
    CryptoPP::CFB_Mode<CryptoPP::Blowfish>::Decryption mode(key, keyLen, k.iv.data());
    return Run(mode, text);
}

// Blanks, tabs and line breaks (every control character) around the digest are not part of it.
QByteArray TrimControls(QByteArray s) {
    qsizetype b = 0, e = s.size();
    // Every byte up to 0x20 counts, so a CR LF left after the digest does not fail the check.
    while (b < e && uchar(s[b]) <= ' ')
        ++b;
    while (e > b && uchar(s[e - 1]) <= ' ')
        --e;
    return s.mid(b, e - b);
}

} // namespace cipher_detail
} // namespace

namespace Cipher {

QByteArray Encipher(const QByteArray& key, const QByteArray& text) { return cipher_detail::Process(key, text, true); }

QByteArray Decipher(const QByteArray& key, const QByteArray& text) { return cipher_detail::Process(key, text, false); }

QByteArray Ripemd256(const QByteArray& data) {
    CryptoPP::RIPEMD256 h;
    QByteArray digest(qsizetype(h.DigestSize()), '\0');
    h.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()),
                      reinterpret_cast<const CryptoPP::byte*>(data.constData()), size_t(data.size()));
    return digest;
}

QByteArray Md5(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Md5); }

QByteArray EncipherWithDigest(const QByteArray& key, const QByteArray& text) {
    const QByteArray c = Encipher(key, text).toBase64();
    return c + ';' + Md5(c).toBase64();
}

std::optional<QByteArray> DecipherWithDigest(const QByteArray& key, const QByteArray& stored) {
    const qsizetype semi = stored.indexOf(';');
    const QByteArray c = semi < 0 ? stored : stored.left(semi);
    const QByteArray d = semi < 0 ? QByteArray() : cipher_detail::TrimControls(stored.mid(semi + 1));
    // Without a ";" the digest part is empty and can never equal the 24-character Base64 MD5, so
    // such text is refused. The digest covers the Base64 text as stored, including any blanks
    // before the ";".
    if (Md5(c).toBase64() != d)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(c, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Once the digest and the Base64 pass, deciphering itself cannot fail: a wrong key yields
    // wrong bytes, not an empty result.
    return Decipher(key, *decoded);
}

} // namespace Cipher
