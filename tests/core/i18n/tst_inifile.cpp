/*
 * Checks TagIniFile, a reader and writer of INI-style text, against exact rules for parsing, line
 * ends, encodings and files, plus the code page decoders in agTranslator. Text is loaded with
 * LoadFromText, or raw bytes with LoadFromBytes, which picks the encoding. Files are opened with a
 * path and a flag; in these tests, true leaves the file on disk as it was even when UpdateFile is
 * called. Look-ups ignore the case of the key, return the default only when the section is
 * missing, and give empty text when only the key is missing.
 */
#include "core/i18n/CodePageDecode.h"
#include "core/i18n/IniFile.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// Writes the bytes to a file in dir and returns its path. It returns an empty string if the file
// could not be opened or not every byte was written.
QString writeBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}
} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    // One document per row, one look-up in it.
    void parsingRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Blanks around the equals sign and a trailing blank are dropped, then a matching pair of
        // quotes around the value is removed.
        QTest::newRow("blanks around =, single quotes, trailing blank") << "[S]\nKey \t= 'bare value' \n"
                                                                        << "S"
                                                                        << "Key"
                                                                        << "bare value";
        QTest::newRow("double quotes") << "[S]\nK=\"a b\"\n"
                                       << "S"
                                       << "K"
                                       << "a b";
        QTest::newRow("two quotes give empty text") << "[S]\nK=''\n"
                                                    << "S"
                                                    << "K"
                                                    << "";
        // Quotes are stripped only when the value starts and ends with the same quote character. A
        // lone quote, mixed quotes or an opening quote alone stay in the value.
        QTest::newRow("a lone quote stays") << "[S]\nK='\n"
                                            << "S"
                                            << "K"
                                            << "'";
        QTest::newRow("different quotes stay") << "[S]\nK='a\"\n"
                                               << "S"
                                               << "K"
                                               << "'a\"";
        QTest::newRow("quote only at the start stays") << "[S]\nK='a\n"
                                                       << "S"
                                                       << "K"
                                                       << "'a";
        QTest::newRow("inner = kept") << "[S]\nK=a=b\n"
                                      << "S"
                                      << "K"
                                      << "a=b";
        QTest::newRow("inner blanks kept") << "[S]\nK=a  b\n"
                                           << "S"
                                           << "K"
                                           << "a  b";
        // Control characters at the end of a value are stripped along with blanks.
        QTest::newRow("control characters at the end go") << "[S]\nK=x\t\x01\n"
                                                          << "S"
                                                          << "K"
                                                          << "x";
        QTest::newRow("key ignores case") << "[S]\nKEY=x\n"
                                          << "s"
                                          << "key"
                                          << "x";
        // Key lookup ignores case, so k=2 repeats K and the first value is kept.
        QTest::newRow("first of a repeated key wins") << "[S]\nK=1\nk=2\n"
                                                      << "S"
                                                      << "K"
                                                      << "1";
        // A semicolon in the first column makes the line a comment. Once indented, the whole text
        // before the equals sign, blank included, becomes the key.
        QTest::newRow("comment skipped") << "[S]\n;K=1\n"
                                         << "S"
                                         << "K"
                                         << "";
        QTest::newRow("indented comment is a line") << "[S]\n ;K=1\n"
                                                    << "S"
                                                    << " ;K"
                                                    << "1";
        // Leading blanks stay in the key, so a lookup of K without them gets empty text while the
        // exact "  K" finds the value.
        QTest::newRow("leading blanks of a key stay") << "[S]\n  K=x\n"
                                                      << "S"
                                                      << "K"
                                                      << "";
        QTest::newRow("leading blanks of a key, exact") << "[S]\n  K=x\n"
                                                        << "S"
                                                        << "  K"
                                                        << "x";
        QTest::newRow("line before any section skipped") << "K=x\n[S]\nJ=1\n"
                                                         << "S"
                                                         << "K"
                                                         << "";
        QTest::newRow("line without = skipped") << "[S]\nK\nJ=1\n"
                                                << "S"
                                                << "K"
                                                << "";
        // A line holding only the end-of-file character is skipped, and one at the very end does
        // not stop the lines before it from being read.
        QTest::newRow("end-of-file character line") << "[S]\n\x1a\nK=x\n\x1a"
                                                    << "S"
                                                    << "K"
                                                    << "x";
        // A known section with an unknown key gives empty text. Only an unknown section, as in the
        // next row, gives the default.
        QTest::newRow("missing key gives empty text, not the default") << "[S]\nA=1\n"
                                                                       << "S"
                                                                       << "B"
                                                                       << "";
        QTest::newRow("missing section gives the default") << "[S]\nA=1\n"
                                                           << "T"
                                                           << "A"
                                                           << "<default>";
        // "[B] " does not end with the closing bracket, so it is no header. Having no equals sign
        // either, it is skipped, and K2 stays in section A.
        QTest::newRow("header with a trailing blank belongs to the previous section") << "[A]\nK=1\n[B] \nK2=2\n"
                                                                                      << "A"
                                                                                      << "K2"
                                                                                      << "2";
        QTest::newRow("header with a trailing blank opens nothing") << "[A]\nK=1\n[B] \nK2=2\n"
                                                                    << "B"
                                                                    << "K2"
                                                                    << "<default>";
        // Section names are matched as written, inner and outer blanks included.
        QTest::newRow("section name kept unchanged") << "[ Odd Name ]\nK=1\n"
                                                     << " Odd Name "
                                                     << "K"
                                                     << "1";
        // A second header of the same name, in any case, opens no new section. Its keys are
        // dropped, so A stays 1 and B is not found.
        QTest::newRow("later section of the same name dropped") << "[Strings]\nA=1\n[strings]\nA=2\nB=3\n"
                                                                << "Strings"
                                                                << "A"
                                                                << "1";
        QTest::newRow("its keys too") << "[Strings]\nA=1\n[strings]\nA=2\nB=3\n"
                                      << "STRINGS"
                                      << "B"
                                      << "";
        // The value is not split on its list-like characters and comes back whole.
        QTest::newRow("list value kept whole") << "[S]\nK=A~a|B||C\n"
                                               << "S"
                                               << "K"
                                               << "A~a|B||C";
    }
    void parsingRules() {
        QFETCH(QString, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        TagIniFile ini;
        ini.LoadFromText(text);
        QTEST(ini.ReadString(section, key, QStringLiteral("<default>")), "expected");
    }

    void duplicateSectionsListedOnce() {
        TagIniFile ini;
        ini.LoadFromText(QStringLiteral("[Strings]\nA=1\n[Form]\nB=2\n[STRINGS]\nC=3\n"));
        // ReadSections lists each section once, in first-seen order and spelling. ReadSection
        // lists only the keys under the first header.
        QCOMPARE(ini.ReadSections(), QStringList({"Strings", "Form"}));
        QCOMPARE(ini.ReadSection(QStringLiteral("strings")), QStringList({"A"}));
    }

    // Every line end style must give every line: LF-only files are the normal form on Linux.
    void lineEnds_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Each row holds the same two keys in Strings and one in F. The count of exactly two
        // entries shows that blank lines are not counted and no lines run together.
        QTest::newRow("CR LF") << QByteArray("[Strings]\r\nA=1\r\nB=2\r\n[F]\r\nSelf=X\r\n");
        QTest::newRow("LF") << QByteArray("[Strings]\nA=1\nB=2\n[F]\nSelf=X\n");
        QTest::newRow("CR") << QByteArray("[Strings]\rA=1\rB=2\r[F]\rSelf=X\r");
        QTest::newRow("mixed, no final line end") << QByteArray("[Strings]\r\nA=1\nB=2\r[F]\n\r\nSelf=X");
    }
    void lineEnds() {
        QFETCH(QByteArray, bytes);
        TagIniFile ini;
        ini.LoadFromBytes(bytes);
        QCOMPARE(ini.ReadString("Strings", "A", "-"), QStringLiteral("1"));
        QCOMPARE(ini.ReadString("Strings", "B", "-"), QStringLiteral("2"));
        QCOMPARE(ini.ReadString("F", "Self", "-"), QStringLiteral("X"));
        QCOMPARE(ini.ReadSectionValues("Strings").size(), 2);
    }

    // UTF-8 when valid; else the code page of the first language id; else Windows-1252.
    void encodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // Valid UTF-8 is read as UTF-8, and in the next row the byte order mark does not become
        // part of the first header.
        QTest::newRow("UTF-8") << QByteArray("[Strings]\nT=Gr\xc3\xbc\xc3\x9f\xe2\x80\x93\n")
                               << QString::fromUtf8("Grüß–");
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf[Strings]\nT=\xc3\xa9t\xc3\xa9\n")
                                        << QString::fromUtf8("été");
        // Without valid UTF-8, the first of the listed LanguageLocales ids picks the code page.
        QTest::newRow("Windows-1251 by the first id")
            << QByteArray("[Strings]\nLanguageLocales=0419,0423\nT=\xcf\xf0\xe8\xe2\xe5\xf2\n")
            << QString::fromUtf8("Привет");
        QTest::newRow("Windows-1253") << QByteArray("[Strings]\nLanguageLocales=0408\nT=\xc3\xe5\xe9\xdc\n")
                                      << QString::fromUtf8("Γειά");
        QTest::newRow("Windows-1252 without ids")
            << QByteArray("[Strings]\nT=caf\xe9 \x80\n") << QString::fromUtf8("café €");
        // An id with no code page behind it falls back to Windows-1252, as does a file with no ids
        // at all.
        QTest::newRow("Windows-1252 for an unknown id")
            << QByteArray("[Strings]\nLanguageLocales=zz\nT=\xe9\n") << QString::fromUtf8("é");
    }
    void encodings() {
        QFETCH(QByteArray, bytes);
        TagIniFile ini;
        ini.LoadFromBytes(bytes);
        QTEST(ini.ReadString("Strings", "T", "-"), "expected");
    }

    // The fallback used where Qt has no code page of its own.
    void iconvDecoding() {
        // DecodeCodePageWithIconv takes the bytes and a Windows code page number and returns an
        // optional string.
        QCOMPARE(agTranslator::DecodeCodePageWithIconv("\xcf\xf0\xe8", 1251).value(), QString::fromUtf8("При"));
        // Decoding goes on past the middle byte: the result still has a value, with a and z kept
        // around it.
        QCOMPARE(agTranslator::DecodeCodePageWithIconv("a\x81z", 1252).value(), QString::fromUtf8("a\xef\xbf\xbdz"));
        QCOMPARE(agTranslator::DecodeCodePageWithIconv("\x82\xa0", 932).value(), QString::fromUtf8("あ"));
        // An unknown code page number yields no value at all, rather than empty text.
        QVERIFY(!agTranslator::DecodeCodePageWithIconv("x", 99999).has_value());
        // DecodeCodePage also returns an optional and decodes this byte to the text shown.
        QCOMPARE(agTranslator::DecodeCodePage("\xe9", 1252).value(), QString::fromUtf8("é"));
    }

    void filesOnDisk() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A missing file opened with true gives no sections and the defaults, without throwing.
        TagIniFile missing(dir.filePath("none.lng"), true);
        QVERIFY(missing.ReadSections().isEmpty());
        QCOMPARE(missing.ReadString("Strings", "A", "def"), QStringLiteral("def"));

        const QString path = writeBytes(dir, "a.lng", "[Strings]\nA=1\n");
        QCOMPARE(TagIniFile(path, true).ReadString("Strings", "A", ""), QStringLiteral("1"));

        // A directory carrying the file name cannot be read. Opening it must raise OpenError with
        // the path in its message.
        QVERIFY(QDir(dir.path()).mkdir("folder.lng"));
        try {
            TagIniFile unreadable(dir.filePath("folder.lng"), true);
            QFAIL("no error for a file that cannot be read");
        } catch (const TagIniFile::OpenError& e) {
            QCOMPARE(e.message(), QStringLiteral("Cannot open file ") + dir.filePath("folder.lng"));
        }
    }

    void numbersAndFlags() {
        TagIniFile ini;
        ini.LoadFromText(QStringLiteral("[S]\nHex=0x1F\nDec=-12\nBad=12a\nOn=1\nOff=0\nWord=yes\n"));
        // Hex with a 0x prefix and negative decimals are read. Text with trailing non-digits gives
        // the default, as does a missing key or section.
        QCOMPARE(ini.ReadInteger("S", "Hex", 0), 31);
        QCOMPARE(ini.ReadInteger("S", "Dec", 0), -12);
        QCOMPARE(ini.ReadInteger("S", "Bad", 7), 7);
        QCOMPARE(ini.ReadInteger("S", "Missing", 7), 7);
        QCOMPARE(ini.ReadInteger("T", "Missing", 8), 8);
        QVERIFY(ini.ReadBool("S", "On", false));
        QVERIFY(!ini.ReadBool("S", "Off", true));
        // The default here is true as well, so this line does not show whether "yes" itself is
        // read as true.
        QVERIFY(ini.ReadBool("S", "Word", true));
    }

    void writeAndUpdateFile() {
        QTemporaryDir dir;
        const QString path = writeBytes(dir, "c.ini", "[Main]\nA=1\nB=2\n[Empty]\nX=1\n");
        TagIniFile ini(path, false);
        // Writing key "a" replaces A in place, and the line takes the new spelling, as GetStrings
        // shows.
        ini.WriteString("Main", "a", "one");
        // A section that does not exist is appended at the end with its keys in write order, and
        // WriteBool stores true as 1.
        ini.WriteInteger("New", "N", 5);
        ini.WriteBool("New", "F", true);
        ini.DeleteKey("Main", "B");
        // Deleting the only key of Empty keeps its header in memory. In GetStrings, each section
        // is followed by an empty line.
        ini.DeleteKey("Empty", "X");
        QVERIFY(ini.Modified());
        QCOMPARE(ini.GetStrings(), QStringList({"[Main]", "a=one", "", "[Empty]", "", "[New]", "N=5", "F=1", ""}));
        QString error;
        // UpdateFile writes the lines to disk, reports a failure through the error text, and
        // clears Modified.
        QVERIFY2(ini.UpdateFile(&error), qPrintable(error));
        QVERIFY(!ini.Modified());

        const TagIniFile back(path, true);
        QCOMPARE(back.ReadSections(), QStringList({"Main", "New"})); // a section without lines is left out
        QCOMPARE(back.ReadString("Main", "A", ""), QStringLiteral("one"));
        QCOMPARE(back.ReadInteger("New", "N", 0), 5);

        // Opened with true, the changes apply in memory only. UpdateFile still returns true, but
        // the file keeps "one".
        TagIniFile readOnly(path, true);
        readOnly.WriteString("Main", "A", "changed");
        readOnly.EraseSection("New");
        QVERIFY(readOnly.UpdateFile());
        QCOMPARE(TagIniFile(path, true).ReadString("Main", "A", ""), QStringLiteral("one"));
        // FindSection gives a section's index, ignoring case, and -1 once EraseSection has removed
        // the section.
        QCOMPARE(readOnly.FindSection("new"), -1);
        QCOMPARE(readOnly.FindSection("MAIN"), 0);
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
