/*
 * Tests for loading and saving the process-wide configuration reached through POSUtils::ConfigIni.
 * init gives each test a new temporary directory, and both init and cleanup clear the global
 * configuration, so no test sees another test's object. As the checks show, SaveSettingsFile
 * writes one line of cipher text, a ';' and the Base64 MD5 of that text, then frees the object;
 * LoadSettingsFile accepts that form or plain text holding a "[Main]" section, and on a damaged
 * file installs an empty configuration that saving does not write back. FileSizeLimit makes writes
 * fail as on a full disk so a failed save can be shown to keep the old file.
 */
#include "core/config/ConfigFile.h"
#include "core/crypto/Cipher.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return from this helper only; the failure is still recorded for the calling
// test.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Ends with an empty string because rendering puts a blank line after each section, so the list
// equals what GetStrings gives back; the non-ASCII characters exercise the text encoding.
QStringList SampleLines() {
    return {
        "[Main]",
        "UseTables=1",
        "Rate=6.5",
        "",
        "[PropSettings]",
        "Name=Caf\u00e9 \u201cZ\u00fcrich\u201d \u20ac",
        "TaxRate2=0.125",
        "",
        "[frmLogin]",
        "Left=10",
        "",
    };
}

// Sets a file-size limit for the scope: writes beyond it fail as on a full disk, also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The whole old limit is kept for the destructor; only the soft limit is lowered below.
        getrlimit(RLIMIT_FSIZE, &old_);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = old_;
        l.rlim_cur = bytes;
        // ok_ lets the test confirm the limit took effect before relying on it.
        ok_ = setrlimit(RLIMIT_FSIZE, &l) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*previousHandler_)(int) = nullptr;
    bool ok_ = false;
};

} // namespace

class TestConfigFile : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Valid only after init has created dir_, which QtTest does before each test function.
    QString path(const QString& name = QStringLiteral("default.cfg")) const { return dir_->filePath(name); }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        POSUtils::SetConfigIni(nullptr);
    }
    void cleanup() { POSUtils::SetConfigIni(nullptr); }

    void roundTripEnciphered() {
        auto ini = std::make_unique<TVelmorMemIniFile>(path());
        ini->SetStrings(SampleLines());
        POSUtils::SetConfigIni(std::move(ini));
        QString error;
        QVERIFY2(POSUtils::SaveSettingsFile(&error), qPrintable(error));
        QVERIFY(!POSUtils::ConfigIni()); // freed after writing

        const QByteArray file = ReadAll(path());
        // The enciphered form is a single line ending in CR LF.
        QVERIFY(file.endsWith("\r\n"));
        QCOMPARE(file.count('\n'), 1);
        const QList<QByteArray> parts = file.trimmed().split(';');
        QCOMPARE(parts.size(), 2);
        // The second part is the Base64 MD5 of the cipher text as stored, so damage is found
        // before deciphering.
        QCOMPARE(parts[1], Cipher::Md5(parts[0]).toBase64());
        // Neither section nor key names appear in clear.
        QVERIFY(!file.contains("Main") && !file.contains("UseTables"));

        QVERIFY2(POSUtils::LoadSettingsFile(path(), &error), qPrintable(error));
        QCOMPARE(POSUtils::ConfigIni()->GetStrings(), SampleLines());
        QCOMPARE(POSUtils::ConfigIni()->FileName(), path());
        // Reading Rate as 6.5 shows the loaded lines are parsed, not only kept as text.
        QCOMPARE(POSUtils::ConfigIni()->ReadFloat("Main", "Rate", 0), 6.5);
    }

    void emptyConfigurationRoundTrips() {
        POSUtils::SetConfigIni(std::make_unique<TVelmorMemIniFile>(path()));
        QVERIFY(POSUtils::SaveSettingsFile());
        QVERIFY(POSUtils::LoadSettingsFile(path()));
        QVERIFY(POSUtils::ConfigIni()->ReadSections().isEmpty());
    }

    void plainFileIsReadAndWrittenBackEnciphered() {
        // Accepted as plain text because it has a [Main] section; the save below replaces it with
        // the enciphered form.
        WriteAll(path(), "[PropSettings]\r\nName=Shop\r\n[Main]\r\nUseTables=0\r\n");
        QVERIFY(POSUtils::LoadSettingsFile(path()));
        QCOMPARE(POSUtils::GetPropertyName(), QStringLiteral("Shop"));
        QVERIFY(POSUtils::SaveSettingsFile());
        QVERIFY(!ReadAll(path()).contains("[Main]"));
        QVERIFY(POSUtils::LoadSettingsFile(path()));
        QCOMPARE(POSUtils::ConfigIni()->ReadBool("Main", "UseTables", true), false);
        QCOMPARE(POSUtils::GetPropertyName(), QStringLiteral("Shop"));
    }

    void lineEnds_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF") << QByteArray("[Main]\r\nA=1\r\n\r\nB=2\r\n");
        QTest::newRow("LF only") << QByteArray("[Main]\nA=1\n\nB=2\n");
        QTest::newRow("CR only") << QByteArray("[Main]\rA=1\r\rB=2\r");
        QTest::newRow("mixed, no final line end") << QByteArray("[Main]\nA=1\r\n\rB=2");
        // The UTF-8 byte-order mark is dropped rather than read into the first section header.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Main]\nA=1\nB=2\n");
    }
    void lineEnds() {
        QFETCH(QByteArray, bytes);
        WriteAll(path(), bytes);
        QVERIFY(POSUtils::LoadSettingsFile(path()));
        // CR LF, LF and lone CR each end a line; the blank line is dropped and rendering adds one
        // after the section, so every row gives the same list.
        QCOMPARE(POSUtils::ConfigIni()->GetStrings(), QStringList({"[Main]", "A=1", "B=2", ""}));
    }

    void windows1252PlainFile() {
        // These bytes are not valid UTF-8, so the loader reads them as Windows-1252, as the
        // expected text shows.
        WriteAll(path(), "[Main]\r\nName=Caf\xE9 \x80 \x93quoted\x94\r\n");
        QVERIFY(POSUtils::LoadSettingsFile(path()));
        QCOMPARE(POSUtils::ConfigIni()->ReadString("Main", "Name", QString()),
                 QStringLiteral("Caf\u00e9 \u20ac \u201cquoted\u201d"));
        // Written back as UTF-8.
        QVERIFY(POSUtils::ConfigIni()->UpdateFile());
        // UpdateFile writes plain text, so the UTF-8 bytes can be searched for directly.
        QVERIFY(ReadAll(path()).contains("Caf\xC3\xA9 \xE2\x82\xAC"));
    }

    void corruptedFileAnswersFalseAndStaysUntouched_data() {
        QTest::addColumn<QByteArray>("bytes");
        // EncipherLines gives the same stored form as a save, so each row starts from a valid file
        // and damages one part.
        const QByteArray good = ConfigFile::EncipherLines(SampleLines());
        const qsizetype semi = good.indexOf(';');
        QByteArray cipherChanged = good;
        // Swapping between 'A' and 'B' always changes the byte, so the digest no longer matches.
        cipherChanged[5] = cipherChanged[5] == 'A' ? 'B' : 'A';
        QByteArray digestChanged = good;
        // semi + 1 is the first character of the digest.
        digestChanged[semi + 1] = digestChanged[semi + 1] == 'A' ? 'B' : 'A';
        QTest::newRow("cipher text changed") << cipherChanged;
        QTest::newRow("digest changed") << digestChanged;
        QTest::newRow("plain without [Main]") << QByteArray("[PropSettings]\r\nName=Shop\r\n");
        // Only the exact spelling "[Main]" marks a plain file; anything else without a valid
        // digest is taken as corrupt.
        QTest::newRow("[main] in small letters") << QByteArray("[main]\r\nA=1\r\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("truncated") << good.left(good.size() / 2);
    }
    void corruptedFileAnswersFalseAndStaysUntouched() {
        QFETCH(QByteArray, bytes);
        WriteAll(path(), bytes);
        // A configuration loaded before is replaced, and neither file is written at shut-down.
        WriteAll(path("other.cfg"), "[Main]\r\nA=1\r\n");
        // Loading a good file first shows that a failed load replaces the configuration already
        // present.
        QVERIFY(POSUtils::LoadSettingsFile(path("other.cfg")));
        QString error;
        QVERIFY(!POSUtils::LoadSettingsFile(path(), &error));
        QCOMPARE(error, QStringLiteral("Configuration file is corrupted."));
        // A failed load still installs an empty object, so callers can use ConfigIni at once;
        // writing to it and saving leave both files byte for byte as they were.
        QVERIFY(POSUtils::ConfigIni());
        QVERIFY(POSUtils::ConfigIni()->ReadSections().isEmpty());
        POSUtils::ConfigIni()->WriteString("Main", "A", "2");
        QVERIFY(POSUtils::SaveSettingsFile());
        QCOMPARE(ReadAll(path()), bytes);
        QCOMPARE(ReadAll(path("other.cfg")), QByteArray("[Main]\r\nA=1\r\n"));
    }

    void unreadableFileAnswersFalse() {
        // A directory in place of the file makes opening fail; the error message names the path.
        QVERIFY(QDir(dir_->path()).mkdir("default.cfg"));
        QString error;
        QVERIFY(!POSUtils::LoadSettingsFile(path(), &error));
        QVERIFY2(error.contains("default.cfg"), qPrintable(error));
        // Saving after that failed load reports success and leaves the directory as it is.
        QVERIFY(POSUtils::SaveSettingsFile());
        QVERIFY(QFileInfo(path()).isDir());
    }

    void missingFileStartsEmptyAndSaveCreatesTheFolder() {
        const QString p = dir_->filePath("Velmor Counterline 14/sub/default.cfg");
        // A missing file is not an error: loading gives an empty configuration, and the save below
        // creates the missing folders, one of them with blanks in its name.
        QVERIFY(POSUtils::LoadSettingsFile(p));
        QVERIFY(POSUtils::ConfigIni()->ReadSections().isEmpty());
        POSUtils::ConfigIni()->WriteString("Main", "Key", "v");
        QString error;
        QVERIFY2(POSUtils::SaveSettingsFile(&error), qPrintable(error));
        QVERIFY(POSUtils::LoadSettingsFile(p));
        QCOMPARE(POSUtils::ConfigIni()->ReadString("Main", "Key", QString()), QStringLiteral("v"));
    }

    void saveFailureKeepsTheObjectAndReports() {
        // A regular file where a folder is needed makes creating the folder fail.
        WriteAll(path("blocker"), "a regular file");
        auto ini = std::make_unique<TVelmorMemIniFile>(path("blocker/default.cfg"));
        ini->WriteString("Main", "Key", "v");
        POSUtils::SetConfigIni(std::move(ini));
        QString error;
        QVERIFY(!POSUtils::SaveSettingsFile(&error));
        QVERIFY2(error.contains("blocker"), qPrintable(error));
        QVERIFY(POSUtils::ConfigIni()); // kept, so the caller may try again
        QCOMPARE(ReadAll(path("blocker")), QByteArray("a regular file"));
    }

    // A write that fails half-way (full disk) leaves the previous file whole and readable.
    void failedWriteKeepsThePreviousFile() {
        POSUtils::SetConfigIni(std::make_unique<TVelmorMemIniFile>(path()));
        POSUtils::ConfigIni()->SetStrings(SampleLines());
        QVERIFY(POSUtils::SaveSettingsFile());
        const QByteArray before = ReadAll(path());

        QVERIFY(POSUtils::LoadSettingsFile(path()));
        // 3000 keys make the stored text far larger than the 4096-byte limit set below, so the
        // write fails part-way.
        for (int i = 0; i < 3000; ++i)
            POSUtils::ConfigIni()->WriteInteger("Big", QStringLiteral("Key%1").arg(i), i);
        QString error;
        bool saved = true;
        {
            FileSizeLimit limit(4096);
            QVERIFY(limit.ok());
            saved = POSUtils::SaveSettingsFile(&error);
        }
        QVERIFY(!saved);
        QVERIFY(!error.isEmpty());
        QCOMPARE(ReadAll(path()), before);
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList({"default.cfg"})); // no leftovers
        QVERIFY(POSUtils::ConfigIni());
        // Drops the unsaved object so the load below reads only what is on disk.
        POSUtils::SetConfigIni(nullptr);
        QVERIFY(POSUtils::LoadSettingsFile(path()));
        QCOMPARE(POSUtils::ConfigIni()->GetStrings(), SampleLines());
    }

    void updateFileWritesPlainText() {
        TVelmorMemIniFile ini(path());
        ini.SetStrings(SampleLines());
        QVERIFY(ini.UpdateFile());
        // Unlike SaveSettingsFile, UpdateFile writes the lines as plain text in the EncodeLines
        // form when [Main] is present.
        QCOMPARE(ReadAll(path()), ConfigFile::EncodeLines(SampleLines()));
        QVERIFY(POSUtils::LoadSettingsFile(path()));
        QCOMPARE(POSUtils::ConfigIni()->GetStrings(), SampleLines());
    }

    // Plain text without "[Main]" would be taken for a damaged enciphered file at the next start.
    void updateFileWithoutMainStaysReadable() {
        TVelmorMemIniFile ini(path());
        ini.WriteString("frmBillConfig", "ShowLogo", "1");
        QVERIFY(ini.UpdateFile());
        // With no [Main] section UpdateFile writes the enciphered form instead, which loads back.
        QVERIFY(!ReadAll(path()).contains("ShowLogo"));
        QVERIFY(POSUtils::LoadSettingsFile(path()));
        QCOMPARE(POSUtils::ConfigIni()->ReadBool("frmBillConfig", "ShowLogo", false), true);
    }

    void loadReplacesWithoutWritingBack() {
        WriteAll(path("a.cfg"), "[Main]\r\nA=1\r\n");
        WriteAll(path("b.cfg"), "[Main]\r\nB=1\r\n");
        QVERIFY(POSUtils::LoadSettingsFile(path("a.cfg")));
        POSUtils::ConfigIni()->WriteString("Main", "A", "changed");
        QVERIFY(POSUtils::LoadSettingsFile(path("b.cfg")));
        // The change to a.cfg is discarded, not saved, when b.cfg is loaded.
        QCOMPARE(ReadAll(path("a.cfg")), QByteArray("[Main]\r\nA=1\r\n"));
        QCOMPARE(POSUtils::ConfigIni()->ReadString("Main", "A", "none"), QStringLiteral("none"));
    }

    void scopedConfigIniRestores() {
        QVERIFY(POSUtils::LoadSettingsFile(path()));
        TVelmorMemIniFile* outer = POSUtils::ConfigIni();
        {
            // ScopedConfigIni installs another configuration for its lifetime; writes inside do
            // not reach the outer object, which is back in place after the block.
            ScopedConfigIni scope;
            POSUtils::ConfigIni()->WriteString("PropSettings", "Name", "Test Shop");
            QCOMPARE(POSUtils::GetPropertyName(), QStringLiteral("Test Shop"));
        }
        QCOMPARE(POSUtils::ConfigIni(), outer);
        QCOMPARE(POSUtils::GetPropertyName(), QString());
        POSUtils::SetConfigIni(nullptr);
        // With no configuration installed, GetPropertyName gives an empty string.
        QCOMPARE(POSUtils::GetPropertyName(), QString());
    }
};

QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
