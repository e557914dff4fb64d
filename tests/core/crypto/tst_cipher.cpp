#include "core/crypto/Cipher.h"

#include <QtTest>

namespace {
const QByteArray kKey("test key text of the cipher");
}

class TestCipher : public QObject {
    Q_OBJECT
private slots:
    // Every length round-trips and keeps its length: below one block (CFB), exactly one block, the
    // smallest stealing length, whole and partial blocks, a long text.
    void roundTripEveryLength() {
        QList<int> lengths;
        for (int n = 0; n <= 40; ++n)
            lengths << n;
        lengths << 1000 << 4097;
        for (int n : lengths) {
            QByteArray text(n, Qt::Uninitialized);
            for (int i = 0; i < n; ++i)
                text[i] = char('a' + (i * 7 + n) % 26);
            const QByteArray c = Cipher::Encipher(kKey, text);
            QCOMPARE(c.size(), text.size());
            if (n > 0)
                QVERIFY2(c != text, qPrintable(QString::number(n)));
            QCOMPARE(Cipher::Decipher(kKey, c), text);
        }
    }

    void anotherKeyDoesNotReadIt() {
        for (const QByteArray& text : {QByteArray("abc"), QByteArray("[Main]\r\nName=Shop\r\n")}) {
            const QByteArray c = Cipher::Encipher(kKey, text);
            QVERIFY(Cipher::Decipher(QByteArray("another key"), c) != text);
        }
    }

    // Stored files depend on the exact key setup, vector and modes: these must never change. The values
    // were checked against a separate Blowfish: key = RIPEMD-256 of the key text, vector = the zero block
    // enciphered, CFB for "abc", CBC with the last partial block stolen for the 30-byte text.
    void storedFormIsStable() {
        QCOMPARE(Cipher::Encipher(kKey, "abc").toBase64(), QByteArray("MnIe"));
        QCOMPARE(Cipher::Encipher(kKey, "Velmor Counterline config file").toBase64(),
                 QByteArray("Z/yCdSqmR69hAgJcLEnMqcxScOFXCQUmm+hKh0vU"));
    }

    void digests() {
        QCOMPARE(Cipher::Ripemd256("").toHex(),
                 QByteArray("02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"));
        QCOMPARE(Cipher::Ripemd256("abc").toHex(),
                 QByteArray("afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"));
        QCOMPARE(Cipher::Md5("").toBase64(), QByteArray("1B2M2Y8AsgTpgAmY7PhCfg=="));
    }

    void withDigestRoundTrip_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("three bytes") << QByteArray("abc");
        QTest::newRow("ini text") << QByteArray("[Main]\r\nName=Caf\xC3\xA9\r\n\r\n");
    }
    void withDigestRoundTrip() {
        QFETCH(QByteArray, text);
        const QByteArray stored = Cipher::EncipherWithDigest(kKey, text);
        const qsizetype semi = stored.indexOf(';');
        QVERIFY(semi >= 0);
        const QByteArray d = stored.mid(semi + 1);
        QCOMPARE(d.size(), 24);
        QVERIFY(d.endsWith("=="));
        QCOMPARE(d, Cipher::Md5(stored.left(semi)).toBase64());
        QCOMPARE(Cipher::DecipherWithDigest(kKey, stored), std::optional<QByteArray>(text));
        // Blanks and line breaks around the digest are not part of it.
        QCOMPARE(Cipher::DecipherWithDigest(kKey, stored + " \r\n"), std::optional<QByteArray>(text));
    }

    void withDigestRefusesDamage_data() {
        QTest::addColumn<QByteArray>("stored");
        const QByteArray good = Cipher::EncipherWithDigest(kKey, "[Main]\r\nA=1\r\n");
        const qsizetype semi = good.indexOf(';');
        QByteArray cipherChanged = good;
        cipherChanged[2] = cipherChanged[2] == 'A' ? 'B' : 'A';
        QByteArray digestChanged = good;
        digestChanged[semi + 3] = digestChanged[semi + 3] == 'A' ? 'B' : 'A';
        QTest::newRow("cipher text changed") << cipherChanged;
        QTest::newRow("digest changed") << digestChanged;
        QTest::newRow("digest in other case") << good.left(semi + 1) + good.mid(semi + 1).toLower();
        QTest::newRow("no separator") << good.left(semi);
        QTest::newRow("empty") << QByteArray();
        const QByteArray notBase64("!!!!");
        QTest::newRow("digest fits, not Base64") << notBase64 + ';' + Cipher::Md5(notBase64).toBase64();
    }
    void withDigestRefusesDamage() {
        QFETCH(QByteArray, stored);
        QVERIFY(!Cipher::DecipherWithDigest(kKey, stored).has_value());
    }
};

QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
