/*
 * Exercises the single TagTranslator instance and the agTranslator free functions against a
 * temporary Language folder of .lng files that is written fresh before every test. Each slot
 * builds at most one translator and points it at a folder with SetDirectory, which scans the .lng
 * files and picks a language. The slot then checks lookups through Tr, TranslateString,
 * GetLangString and ReadLangString. init clears the remembered preset and sets a default locale
 * that none of the files lists, so the start language depends only on what each test does. Locale
 * matching, code pages and a lookup thread racing language changes are checked on their own.
 */
#include "core/i18n/LocaleIds.h"
#include "core/i18n/Translator.h"
#include "core/text/Tr.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

// Creates or truncates the file and fails the current test if it cannot be opened or not every
// byte is written. QVERIFY and QCOMPARE return only from this void helper, so the calling slot
// carries on after a failure here.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// CRLF line ends. Only key 62 is translated here, so English lookups of other ids, such as 5, give
// back the default text.
const QByteArray kEnglish = "[Strings]\r\nLanguageName=English\r\nLanguageLocales=0409,0809\r\n62=Warning\r\n";
// LF line ends, as files are written on Linux.
const QByteArray kGerman =
    "; Deutsch\n[Strings]\nLanguageName=Deutsch\nLanguageLocales=0407,0807,0c07\n"
    "5=Neue Bestellung\n178=Erster Satz.||Zweiter Satz.\n62=Warnung\n[TfrmLogin]\nSelf=Anmeldung\n";
// Lines end in a bare CR and the name holds one 8-bit byte. The lookups test expects this file to
// read as "Français" with key 5 as "Nouvelle commande", so the loader must split on lone CRs and
// decode 8-bit text.
const QByteArray kFrench = "[Strings]\rLanguageName=Fran\xe7"
                           "ais\rLanguageLocales=040C\r5=Nouvelle commande\r";

} // namespace

// Owns the temporary root. Each test rebuilds its Language subfolder, so files that one test
// deletes do not leak into the next.
class TestTranslator : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Returns the path without a trailing slash; FolderPath() is expected to return the same path
    // with one appended.
    QString folder() const { return m_dir.filePath("Language"); }
    QString file(const QString& name) const { return folder() + QLatin1Char('/') + name; }

private slots:
    // Stops the whole run early if the temporary root could not be made.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Runs before every slot. The folder gets three named languages, a file without LanguageName,
    // a second file naming "deutsch" in other case, a .txt file and a directory ending in .lng.
    // The scan must skip the file without a name, the .txt file and the directory, and must list
    // each name once.
    void init() {
        // Clears any language stored by SelectLanguage in an earlier test, which would otherwise
        // decide the start language.
        agTranslator::ResetPreset();
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); // matches none of the files
        // removeRecursively and then mkpath give a fresh folder even after a test has deleted
        // German.lng.
        QDir(folder()).removeRecursively();
        QVERIFY(QDir().mkpath(folder()));
        writeFile(file("English.lng"), kEnglish);
        writeFile(file("German.lng"), kGerman);
        // The upper-case extension is still listed by the scan, so the extension match ignores
        // case.
        writeFile(file("fr.LNG"), kFrench);
        writeFile(file("Unnamed.lng"), "[Strings]\nLanguageLocales=0411\n5=not listed\n");
        writeFile(file("zz-copy.lng"), "[Strings]\nLanguageName=deutsch\n5=second file\n");
        writeFile(file("notes.txt"), "[Strings]\nLanguageName=Text\n");
        QVERIFY(QDir(folder()).mkdir("Folder.lng"));
    }
    // Runs after every slot, failed ones included, so a changed default locale or a stored
    // selection does not reach the next test.
    void cleanup() {
        agTranslator::ResetPreset();
        QLocale::setDefault(QLocale::c());
    }

    // With no TagTranslator alive, Translator() is null and every lookup returns the default
    // passed in. GetLangString takes no default, so it gives an empty string even for id 61, which
    // resolves to built-in English once a translator exists.
    void withoutTranslatorEveryTextIsItsDefault() {
        QVERIFY(!agTranslator::Translator());
        QCOMPARE(Tr(5, "New Order"), QStringLiteral("New Order"));
        QCOMPARE(agTranslator::TranslateString(62, "x"), QStringLiteral("x"));
        QCOMPARE(agTranslator::GetLangString(61), QString());
    }

    // A second constructor throws InstanceError, and the registered instance stays the first one,
    // so a failed construction must not unregister it.
    void onlyOneInstance() {
        TagTranslator first;
        QCOMPARE(agTranslator::Translator(), &first);
        try {
            TagTranslator second;
            QFAIL("a second translator was made");
        } catch (const TagTranslator::InstanceError& e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Only one instance of TagLanguage is allowed"));
        }
        QCOMPARE(agTranslator::Translator(), &first);
    }

    void scanListsNamedFilesSorted() {
        TagTranslator t;
        t.SetDirectory(folder());
        // FolderPath appends a slash to the absolute directory.
        QCOMPARE(t.FolderPath(), folder() + QLatin1Char('/'));
        // Each name once, sorted ignoring case; files without LanguageName, other extensions and
        // folders are not listed.
        QCOMPARE(t.LanguageNames(), QStringList({"Deutsch", "English", QString::fromUtf8("Français")}));
        // Four entries, because LanguageList keeps the zz-copy "deutsch" entry that LanguageNames
        // folds into "Deutsch".
        QCOMPARE(t.LanguageList().size(), 4);
        QVERIFY(t.LanguageList().contains("English=English.lng"));
        // Without a preset English is active.
        QCOMPARE(t.LanguageName(), QStringLiteral("English"));
        // Index 1 is the position in the sorted names: Deutsch 0, English 1, Français 2.
        QCOMPARE(t.LanguageIndex(), 1);
    }

    void lookups() {
        TagTranslator t;
        t.SetDirectory(folder());
        // The name match ignores case, but LanguageName keeps the spelling passed in, as the check
        // after the Klingon call shows.
        t.SetLanguage("DEUTSCH");
        QCOMPARE(t.LanguageIndex(), 0);
        QVERIFY(t.HasLanguageFile());
        QCOMPARE(Tr(5, "New Order"), QStringLiteral("Neue Bestellung"));
        QCOMPARE(agTranslator::TranslateString(5, "New Order"), QStringLiteral("Neue Bestellung"));
        // A "||" in the file value becomes a CRLF pair.
        QCOMPARE(Tr(178, "UserName is incorrect!"), QStringLiteral("Erster Satz.\r\nZweiter Satz."));
        // An id absent from the file gives back the default text.
        QCOMPARE(Tr(4999, "Not in the file"), QStringLiteral("Not in the file"));
        // Section and key names match regardless of case.
        QCOMPARE(t.ReadLangString("tfrmlogin", "self"), QStringLiteral("Anmeldung"));
        // Without a default: the file, else the built-in English, else nothing.
        QCOMPARE(agTranslator::GetLangString(62), QStringLiteral("Warnung"));
        QCOMPARE(agTranslator::GetLangString(61), QStringLiteral("Password is incorrect!"));
        QCOMPARE(agTranslator::GetLangString(127), QString());

        t.SetLanguage("Klingon"); // not listed: nothing changes
        QCOMPARE(t.LanguageName(), QStringLiteral("DEUTSCH"));
        // An index past the last of the three names is ignored.
        t.SetLanguageIndex(7);
        QCOMPARE(t.LanguageIndex(), 0);
        // Index 2 is Français, read from the CR-only fr.LNG.
        t.SetLanguageIndex(2);
        QCOMPARE(Tr(5, "New Order"), QStringLiteral("Nouvelle commande")); // CR-only, Windows-1252
        QCOMPARE(t.LanguageName(), QString::fromUtf8("Français"));
    }

    // A missing folder gives an empty list and index -1. Tr then returns whatever default it is
    // given, including an empty one.
    void missingFolderOrFileKeepsDefaults() {
        {
            TagTranslator t;
            t.SetDirectory(m_dir.filePath("NoSuchFolder"));
            QVERIFY(t.LanguageNames().isEmpty());
            QCOMPARE(t.LanguageIndex(), -1);
            QCOMPARE(Tr(5, "New Order"), QStringLiteral("New Order"));
            QCOMPARE(Tr(62, QString()), QString());
        }
        // German.lng is removed after the scan. The name still selects, but no file is loaded, so
        // lookups fall back to their defaults.
        TagTranslator t;
        t.SetDirectory(folder());
        QVERIFY(QFile::remove(file("German.lng")));
        t.SetLanguage("Deutsch");
        QCOMPARE(t.LanguageName(), QStringLiteral("Deutsch"));
        QVERIFY(!t.HasLanguageFile());
        QCOMPARE(Tr(5, "New Order"), QStringLiteral("New Order"));
    }

    // Destroying the translator must reset lookups, so Tr no longer returns the last German
    // string.
    void translatorGoneRestoresDefaults() {
        {
            TagTranslator t;
            t.SetDirectory(folder());
            t.SetLanguage("Deutsch");
            QCOMPARE(Tr(62, QString()), QStringLiteral("Warnung"));
        }
        QCOMPARE(Tr(62, QString()), QString());
    }

    // Before SetDirectory, the folder path is the program's own directory. A directory starting
    // with a backslash is kept as given by Directory(), but FolderPath resolves it as a subfolder
    // of the program's directory with forward slashes.
    void relativeFolderBesideTheProgram() {
        TagTranslator t;
        QCOMPARE(t.FolderPath(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
        t.SetDirectory("\\Language");
        QCOMPARE(t.Directory(), QStringLiteral("\\Language"));
        QCOMPARE(t.FolderPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/Language/"));
    }

    void userLocaleChoosesTheStartLanguage() {
        // The Austrian German locale matches 0c07 in German.lng's LanguageLocales, so the scan
        // starts in Deutsch instead of English.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        TagTranslator t;
        t.SetDirectory(folder());
        QCOMPARE(t.LanguageName(), QStringLiteral("Deutsch"));
        // The configured language, applied by the settings load, still wins.
        t.SetLanguage("English");
        QCOMPARE(t.LanguageName(), QStringLiteral("English"));
        QCOMPARE(Tr(62, QString()), QStringLiteral("Warning"));
    }

    void selectionBeforeTheTranslatorIsRemembered() {
        // Called before any translator exists, SelectLanguage stores an index that SetDirectory
        // applies. Called with a live translator, it switches at once.
        agTranslator::SelectLanguage(2);
        TagTranslator t;
        t.SetDirectory(folder());
        QCOMPARE(t.LanguageIndex(), 2);
        agTranslator::SelectLanguage(0);
        QCOMPARE(t.LanguageName(), QStringLiteral("Deutsch"));
    }

    void languageSetTranslatesFormsFirst() {
        TagTranslator t;
        QStringList order;
        // The callback is cleared afterwards because it captures this slot's local list by
        // reference, and a later call would touch a dead object.
        agTranslator::SetTranslateAllForms([&] { order << "forms"; });
        connect(&t, &TagTranslator::languageSet, this, [&] { order << "signal"; });
        t.SetDirectory(folder());
        agTranslator::SetTranslateAllForms(nullptr);
        QCOMPARE(order, QStringList({"forms", "signal"}));
    }

    void shippedEnglishFile() {
        TagTranslator t;
        // The folder of the shipped English file is fixed at build time. The last check confirms
        // that its LanguageLocales includes en_GB.
        t.SetDirectory(QStringLiteral(VELMOR_LANGUAGE_DIR));
        QCOMPARE(t.LanguageNames(), QStringList({"English"}));
        QVERIFY(!Tr(62, QString()).isEmpty());
        QVERIFY(Tr(179, QString()).endsWith(QLatin1Char('?')));
        QCOMPARE(Tr(5001, QString()), QStringLiteral("The copy of the database could not be made, so the upgrade did "
                                                     "not start:\r\n%1"));
        QCOMPARE(Tr(5006, QString()), QStringLiteral("Close"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QVERIFY(agTranslator::UserLocaleInList(t.ReadLangString("Strings", "LanguageLocales")));
    }

    // Tr may run on the mail thread while the language changes.
    void lookupsFromAnotherThread() {
        // The reader calls Tr in a loop while the main thread cycles SetLanguageIndex through 0, 1
        // and 2 for 300 rounds. Any result that is not one of the three whole strings counts as
        // odd; English has no key 5, so it yields the default.
        TagTranslator t;
        t.SetDirectory(folder());
        std::atomic<bool> stop{false};
        std::atomic<int> odd{0};
        QThread* reader = QThread::create([&] {
            while (!stop.load()) {
                const QString s = Tr(5, "New Order");
                if (s != "New Order" && s != "Neue Bestellung" && s != "Nouvelle commande")
                    ++odd;
            }
        });
        reader->start();
        for (int i = 0; i < 300; ++i)
            t.SetLanguageIndex(i % 3);
        // stop is set before wait so the reader loop can exit; odd is read only after the thread
        // has finished.
        stop = true;
        reader->wait();
        delete reader;
        QCOMPARE(odd.load(), 0);
    }

    // Each row sets the default locale and asks whether its language id appears in a comma list.
    // Matching ignores case but not blanks, so "0409, 0809" fails for en_GB, and a list holding
    // only the Austrian id rejects de_DE.
    void userLocaleInList_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("expected");
        const QString arabic = "1401,3C01,0C01,0801,2C01,3401,3001,1001,1801,2001,4001,0401,2801,1C01,3801,2401";
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "0409,0809" << true;
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "0409,0809" << true;
        QTest::newRow("items are not trimmed")
            << QLocale(QLocale::English, QLocale::UnitedKingdom) << "0409, 0809" << false;
        QTest::newRow("upper-case list") << QLocale(QLocale::Arabic, QLocale::Egypt) << arabic << true;
        QTest::newRow("ar_SA") << QLocale(QLocale::Arabic, QLocale::SaudiArabia) << arabic << true;
        QTest::newRow("fa_IR is not Arabic") << QLocale(QLocale::Persian, QLocale::Iran) << arabic << false;
        QTest::newRow("de_AT") << QLocale(QLocale::German, QLocale::Austria) << "0407,0C07" << true;
        QTest::newRow("de_DE not in an Austrian list") << QLocale(QLocale::German, QLocale::Germany) << "0c07" << false;
        QTest::newRow("C counts as en_US") << QLocale::c() << "0409" << true;
        QTest::newRow("zh_TW") << QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan)
                               << "0404" << true;
        QTest::newRow("sr Cyrillic") << QLocale(QLocale::Serbian, QLocale::CyrillicScript, QLocale::Serbia) << "281a"
                                     << true;
        QTest::newRow("unknown territory gives the main id")
            << QLocale(QLocale::French, QLocale::Senegal) << "040c" << true;
        QTest::newRow("empty list") << QLocale(QLocale::English, QLocale::UnitedStates) << "" << false;
    }
    void userLocaleInList() {
        QFETCH(QLocale, locale);
        QFETCH(QString, list);
        QLocale::setDefault(locale);
        QTEST(agTranslator::UserLocaleInList(list), "expected");
    }

    // The script counts as well as the language: the two Serbian ids map to different code pages.
    // A language with no 8-bit page gives 0. LanguageIdText writes an id as four lower-case hex
    // digits.
    void codePages() {
        QCOMPARE(agTranslator::AnsiCodePageOf(0x0409), 1252);
        QCOMPARE(agTranslator::AnsiCodePageOf(0x0419), 1251);
        QCOMPARE(agTranslator::AnsiCodePageOf(0x0415), 1250);
        QCOMPARE(agTranslator::AnsiCodePageOf(0x241a), 1250); // Serbian, Latin
        QCOMPARE(agTranslator::AnsiCodePageOf(0x281a), 1251); // Serbian, Cyrillic
        QCOMPARE(agTranslator::AnsiCodePageOf(0x0401), 1256);
        QCOMPARE(agTranslator::AnsiCodePageOf(0x0411), 932);
        QCOMPARE(agTranslator::AnsiCodePageOf(0x0804), 936);
        QCOMPARE(agTranslator::AnsiCodePageOf(0x0c04), 950);
        QCOMPARE(agTranslator::AnsiCodePageOf(0x0439), 0); // Hindi has no 8-bit code page
        QCOMPARE(agTranslator::LanguageIdText(0x0c0a), QStringLiteral("0c0a"));
    }
};

// Runs the slots under a QCoreApplication, which applicationDirPath in
// relativeFolderBesideTheProgram relies on.
QTEST_GUILESS_MAIN(TestTranslator)
#include "tst_translator.moc"
