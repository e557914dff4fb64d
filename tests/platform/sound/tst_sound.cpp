// The sound layer: the system player started with "-q FILE" (a stand-in player on PATH records its
// arguments), silence for a missing file or player, and the fake taking the place of the player.

#include "platform/sound/FakeSound.h"
#include "platform/sound/Sound.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Plays waves through the sound service; cleanup after each test puts PATH back and installs
// nullptr as the service so a fake does not carry over into the next test.
class TestSound : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The original PATH, saved once so cleanup can restore it after a test changes it.
    QByteArray m_path;

    // Writes the 4-byte file only when it is missing and always returns the same path, so repeated
    // calls compare equal.
    QString wave() {
        const QString file = m_dir.filePath(QStringLiteral("ding.wav"));
        QFile f(file);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write("RIFF");
        return file;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_path = qgetenv("PATH");
    }
    void cleanup() {
        qputenv("PATH", m_path);
        SetSoundService(nullptr);
    }

    void systemPlayerGetsTheFile() {
        QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
        const QString player = m_dir.filePath(QStringLiteral("bin/aplay"));
        const QString record = m_dir.filePath(QStringLiteral("args.txt"));
        QFile script(player);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes to a .part file and renames it, so the record appears only when it is
        // complete.
        script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > %1.part && mv %1.part %1\n").arg(record).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        // The script's folder comes first on PATH so it is found as aplay.
        qputenv("PATH", QFile::encodeName(m_dir.filePath(QStringLiteral("bin"))) + ":/bin:/usr/bin");

        QVERIFY(Sound::PlayWaveAsync(wave()));
        // Playing is asynchronous, so the test waits for the record instead of reading it at once.
        QTRY_VERIFY(QFile::exists(record));
        QFile out(record);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll().trimmed(), (QStringLiteral("-q ") + wave()).toUtf8());
    }

    void silentWithoutFileOrPlayer() {
        QVERIFY(!Sound::PlayWaveAsync(QString()));
        QVERIFY(!Sound::PlayWaveAsync(m_dir.filePath(QStringLiteral("missing.wav"))));
        QVERIFY(!CurrentSoundService().PlayWave(m_dir.filePath(QStringLiteral("missing.wav"))));
        // PATH naming a folder that does not exist leaves no player to find, so playing fails even
        // for an existing file.
        qputenv("PATH", QFile::encodeName(m_dir.filePath(QStringLiteral("empty"))));
        QVERIFY(!Sound::PlayWaveAsync(wave()));
    }

    void fakeRecordsOnlyExistingFiles() {
        auto fake = std::make_shared<FakeSound>();
        SetSoundService(fake);
        QVERIFY(Sound::PlayWaveAsync(wave()));
        // The fake also refuses a missing file and records only the one that exists.
        QVERIFY(!Sound::PlayWaveAsync(m_dir.filePath(QStringLiteral("missing.wav"))));
        QCOMPARE(fake->played, QStringList{wave()});
    }
};

QTEST_GUILESS_MAIN(TestSound)
#include "tst_sound.moc"
