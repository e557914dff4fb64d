/*
 * Tests the file helpers against a temporary folder. It covers reading and writing lines through
 * FileOpenEx handles, trailing separators, expanding paths against a base, creating folder chains,
 * copying and backing up files, saving text with CR LF line ends, file name parts and the standard
 * folders. Many calls get their path through backslashed() to show that Windows-style separators
 * are accepted. The failure cases check that a false return comes with an error text where one is
 * asked for, and that the existing file or folder is left as it was.
 */
#include "core/text/Codec8.h"
#include "core/util/FileUtils.h"
#include "core/util/VelmorFileUtils.h"

#include <QtTest>

using namespace agFileUtils;
using namespace VelmorFileUtils;

class TestFileUtils : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString path(const QString& relative) const { return dir_.filePath(relative); }
    static QByteArray contents(const QString& file) {
        QFile f(file);
        // A missing file yields a marker instead of failing, so it shows up as a mismatch in the
        // comparison output.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void write(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        // On failure QVERIFY returns only from this helper; the calling test keeps running.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The same path as a stored Windows-style text: every "/" written as "\".
    static QString backslashed(const QString& p) {
        QString s = p;
        s.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return s;
    }

private slots:
    // Every test writes under dir_, so an unusable temporary folder would make all of them fail
    // for the wrong reason.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void readLines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // CR LF, LF and a lone CR each end one line. A line end at the very end of the file adds
        // no empty line.
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("LF only") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("CR only") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\nb\n\nc") << QStringList{"a", "", "b", "", "c"};
        QTest::newRow("mixed") << QByteArray("a\nb\r\nc\rd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("no line end") << QByteArray("abc") << QStringList{"abc"};
        QTest::newRow("long line") << QByteArray(250, 'x') + "\r\ny" << QStringList{QString(250, 'x'), "y"};
        // The 99 x's put CR at offset 99 and LF at offset 100. The pair must still count as one
        // line end, not a line end followed by an empty line.
        QTest::newRow("CR LF across a block edge")
            << QByteArray(99, 'x') + "\r\nz" << QStringList{QString(99, 'x'), "z"};
        // An empty file yields no lines at all, not one empty line.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void readLines() {
        QFETCH(QByteArray, bytes);
        const QString file = path(QStringLiteral("lines.txt"));
        write(file, bytes);
        auto handle = FileOpenEx(backslashed(file), QIODevice::ReadOnly);
        QVERIFY(handle);
        QStringList got;
        QByteArray line;
        // FileAtEnd is checked first, so the loop stops without an extra read after the last line.
        while (!FileAtEnd(*handle) && FileReadLine(*handle, line))
            got << QString::fromLatin1(line);
        QTEST(got, "lines");
        // Once the end is reached, a further read fails and leaves line empty instead of holding
        // the previous line.
        QVERIFY(!FileReadLine(*handle, line));
        QVERIFY(line.isEmpty());
        // The position equals the file size, so the final line end was consumed too.
        QCOMPARE(FilePos(*handle), qint64(bytes.size()));
        FileCloseHandle(handle);
        // FileCloseHandle empties the handle it is given, so a closed handle tests false.
        QVERIFY(!handle);
    }

    void writeLinesEndWithCrLf() {
        const QString file = path(QStringLiteral("out.txt"));
        auto handle = FileOpenEx(file, QIODevice::WriteOnly | QIODevice::Truncate);
        QVERIFY(handle);
        // Each written line gets CR LF, and an empty line is CR LF alone.
        QVERIFY(FileWriteLine(*handle, "one"));
        QVERIFY(FileWriteLine(*handle, ""));
        FileCloseHandle(handle);
        QCOMPARE(contents(file), QByteArray("one\r\n\r\n"));
        // Opening a file for reading inside a folder that does not exist gives an empty handle.
        QVERIFY(!FileOpenEx(path(QStringLiteral("missing/none.txt")), QIODevice::ReadOnly));
    }

    void trailingSeparator_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // The separator added is the one the path already uses: a backslash after a Windows-style
        // path, otherwise a slash, including for a bare name. An empty path stays empty.
        QTest::newRow("windows style") << "c:\\prog"
                                       << "c:\\prog\\";
        QTest::newRow("already there") << "c:\\prog\\"
                                       << "c:\\prog\\";
        QTest::newRow("unix style") << "/opt/velmor"
                                    << "/opt/velmor/";
        QTest::newRow("unix, already there") << "/opt/"
                                             << "/opt/";
        QTest::newRow("no separator yet") << "data"
                                          << "data/";
        QTest::newRow("empty stays empty") << ""
                                           << "";
    }
    void trailingSeparator() {
        QFETCH(QString, path);
        QTEST(IncludeTrailingBackslash(path), "expected");
    }

    void expandRelativePath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        // A single leading backslash means relative to the base. It is dropped and the rest is
        // joined to the base using the base's separator.
        QTest::newRow("backslash relative to the base") << "\\Themes"
                                                        << "c:\\prog"
                                                        << "c:\\prog\\Themes";
        QTest::newRow("drive unchanged") << "d:\\x"
                                         << "c:\\prog"
                                         << "d:\\x";
        // Drive paths, network paths and a single leading slash count as absolute and come back
        // unchanged.
        QTest::newRow("network unchanged") << "\\\\srv\\share\\a"
                                           << "c:\\prog"
                                           << "\\\\srv\\share\\a";
        QTest::newRow("network with slashes unchanged") << "//srv/share"
                                                        << "/opt/v"
                                                        << "//srv/share";
        QTest::newRow("single slash is absolute here") << "/etc/velmor/a.thm"
                                                       << "/opt/v"
                                                       << "/etc/velmor/a.thm";
        QTest::newRow("backslash under a unix base") << "\\Themes\\dark.thm"
                                                     << "/opt/v"
                                                     << "/opt/v/Themes/dark.thm";
        // A network path needs a host and then a share after the two leading separators.
        // "\\Themes" and "\\Themes\" lack a share, so they are joined to the base like relative
        // paths.
        QTest::newRow("two backslashes without a share") << "\\\\Themes"
                                                         << "/opt/v"
                                                         << "/opt/v/Themes";
        QTest::newRow("two backslashes, folder below") << "\\\\Themes\\"
                                                       << "c:\\prog"
                                                       << "c:\\prog\\Themes\\";
        // Three backslashes are not a network path either, and the backslashes below are turned
        // into the base's slashes.
        QTest::newRow("three backslashes") << "\\\\\\Themes\\x"
                                           << "/opt/v"
                                           << "/opt/v/Themes/x";
        QTest::newRow("network with a dotted host") << "\\\\srv.lan\\share"
                                                    << "/opt/v"
                                                    << "\\\\srv.lan\\share";
        // A backslash followed by a slash does not start a network path, so this text is relative.
        QTest::newRow("backslash then slash is relative") << "\\/srv/x"
                                                          << "/opt/v"
                                                          << "/opt/v/srv/x";
        // A base that already ends in a separator is not given a second one.
        QTest::newRow("base ending in a separator") << "\\Language"
                                                    << "/opt/v/"
                                                    << "/opt/v/Language";
        QTest::newRow("plain relative") << "Language/en.lng"
                                        << "/opt/v"
                                        << "/opt/v/Language/en.lng";
        // With an empty base the leading separator is simply removed.
        QTest::newRow("empty base") << "\\x"
                                    << ""
                                    << "x";
    }
    void expandRelativePath() {
        QFETCH(QString, path);
        QFETCH(QString, base);
        QTEST(ExpandRelativePath(path, base), "expected");
    }

    void forceDirectories() {
        const QString deep = path(QStringLiteral("a/b/c"));
        QVERIFY(!DirectoryExists(deep));
        // A backslashed path with a trailing separator must still create all three levels: a, b
        // and c.
        QVERIFY(ForceDirectories(backslashed(deep) + QLatin1Char('\\')));
        QVERIFY(DirectoryExists(backslashed(deep)));
        QVERIFY(ForceDirectories(deep)); // existing: fine
        write(path(QStringLiteral("plain")), "x");
        // A file where a folder is needed makes the call fail, and the file is not replaced by a
        // folder.
        QVERIFY(!ForceDirectories(path(QStringLiteral("plain/sub")))); // a file in the way
        QVERIFY(!DirectoryExists(path(QStringLiteral("plain"))));
        // An empty path counts as a failure, not as a successful no-op.
        QVERIFY(!ForceDirectories(QString()));
    }

    void copyFile() {
        const QString source = path(QStringLiteral("copy/src.fdb"));
        QVERIFY(ForceDirectories(path(QStringLiteral("copy"))));
        write(source, QByteArray(3 * 1024 * 1024 + 17, 'q')); // more than one buffer
        QString error;
        const QString target = path(QStringLiteral("copy/new/deeper/dst.fdb"));
        // The target's folders copy/new/deeper do not exist yet, and the copy creates them.
        QVERIFY2(ShellCopyFile(backslashed(source), target, &error), qPrintable(error));
        QCOMPARE(contents(target), contents(source));

        write(source, "second");
        // An existing target is overwritten without asking.
        QVERIFY(ShellCopyFile(source, target, &error)); // overwrites
        QCOMPARE(contents(target), QByteArray("second"));

        // When the target is an existing folder, the file lands inside it under its own name.
        QVERIFY(ShellCopyFile(source, path(QStringLiteral("copy/new")), &error)); // into a folder
        QCOMPARE(contents(path(QStringLiteral("copy/new/src.fdb"))), QByteArray("second"));

        QVERIFY(BackupFile(source, &error));
        // BackupFile copies the file beside itself, with ".bak" appended to the whole name,
        // extension included.
        QCOMPARE(contents(source + QStringLiteral(".bak")), QByteArray("second"));
    }

    void failedCopyReportsAndKeepsTheTarget() {
        const QString target = path(QStringLiteral("keep/target.txt"));
        QVERIFY(ForceDirectories(path(QStringLiteral("keep"))));
        write(target, "old");
        QString error;
        QVERIFY(!ShellCopyFile(path(QStringLiteral("keep/missing.txt")), target, &error));
        // A missing source fails, the error text names the file, and the old target stays in
        // place.
        QVERIFY(error.contains(QStringLiteral("missing.txt")));
        QCOMPARE(contents(target), QByteArray("old"));

        error.clear();
        // Copying a file onto itself is refused with an error, and the file's content is kept.
        QVERIFY(!ShellCopyFile(target, target, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(contents(target), QByteArray("old"));

        write(path(QStringLiteral("keep/file")), "x");
        // A file standing where the target's folder chain should go makes the copy fail.
        QVERIFY(!ShellCopyFile(target, path(QStringLiteral("keep/file/sub/t.txt")), &error));
        QVERIFY(!BackupFile(path(QStringLiteral("keep/none.fdb"))));
        // Backing up a missing file fails and leaves no .bak behind.
        QVERIFY(!QFile::exists(path(QStringLiteral("keep/none.fdb.bak"))));
    }

    void saveTextToFile_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("lines get CR LF") << "a\nb" << QByteArray("a\r\nb\r\n");
        // Line ends become CR LF and the last line always ends with one. A text that already ends
        // in a line end gets no extra empty line.
        QTest::newRow("final line end adds no line") << "a\r\nb\r\n" << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR alone ends a line") << "a\rb" << QByteArray("a\r\nb\r\n");
        QTest::newRow("empty line kept") << "a\n\nb" << QByteArray("a\r\n\r\nb\r\n");
        // Empty text gives an empty file, not a lone CR LF.
        QTest::newRow("empty text, empty file") << "" << QByteArray();
        QTest::newRow("UTF-8") << QString::fromUtf8("caf\u00e9") << QByteArray("caf\xc3\xa9\r\n");
    }
    void saveTextToFile() {
        QFETCH(QString, text);
        const QString file = path(QStringLiteral("save/one/two/text.txt"));
        QString error;
        // The folders save/one/two are created on the way.
        QVERIFY2(SaveTextToFile(backslashed(file), text, TextEncoding::Utf8, &error), qPrintable(error));
        QTEST(contents(file), "bytes");
    }

    void saveTextInTheCodePage() {
        const QString file = path(QStringLiteral("save/cp.txt"));
        QVERIFY(SaveTextToFile(file, QString::fromUtf8("\u20ac caf\u00e9"), TextEncoding::CodePage));
        // In the code page each of these characters, the euro sign included, is written as a
        // single byte.
        QCOMPARE(contents(file), QByteArray("\x80 caf\xe9\r\n"));
    }

    void failedSaveReportsAndKeepsTheFile() {
        write(path(QStringLiteral("blocker")), "x");
        QString error;
        // The folder chain cannot be created past a file, so the save fails and fills error.
        QVERIFY(!SaveTextToFile(path(QStringLiteral("blocker/sub/t.txt")), QStringLiteral("a"), TextEncoding::Utf8,
                                &error));
        QVERIFY(!error.isEmpty());
        // A folder where the file should be: the write fails and nothing is left behind.
        QVERIFY(ForceDirectories(path(QStringLiteral("save/isdir"))));
        // Without an error pointer the call still just returns false.
        QVERIFY(!SaveTextToFile(path(QStringLiteral("save/isdir")), QStringLiteral("a")));
        QVERIFY(DirectoryExists(path(QStringLiteral("save/isdir"))));
    }

    void fileNames_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("noExt");
        QTest::addColumn<QString>("withFdb");
        // FileNameNoExt drops the folder and only the last extension. ReplaceFileExt swaps .mdb
        // for .fdb, and adds .fdb when there is no extension.
        QTest::newRow("windows path") << "c:\\x\\a.mdb"
                                      << "a"
                                      << "c:\\x\\a.fdb";
        QTest::newRow("last dot only") << "/d/a.b.mdb"
                                       << "a.b"
                                       << "/d/a.b.fdb";
        // A dot in a folder name is not taken as an extension, whichever separator the path uses.
        QTest::newRow("dotted folder, no extension") << "/data/shop.v2/vantor"
                                                     << "vantor"
                                                     << "/data/shop.v2/vantor.fdb";
        QTest::newRow("dotted folder, backslashes") << "c:\\my.dir\\db"
                                                    << "db"
                                                    << "c:\\my.dir\\db.fdb";
        QTest::newRow("bare name") << "vantor"
                                   << "vantor"
                                   << "vantor.fdb";
        // A drive letter with no separator is still split off before the name.
        QTest::newRow("drive and name") << "c:a.mdb"
                                        << "a"
                                        << "c:a.fdb";
    }
    void fileNames() {
        QFETCH(QString, path);
        QTEST(FileNameNoExt(path), "noExt");
        QTEST(ReplaceFileExt(path, QStringLiteral(".mdb"), QStringLiteral(".fdb")), "withFdb");
    }

    void specialFolders() {
        // Test mode points QStandardPaths at test locations so the run leaves the user's own
        // folders alone. The last line switches test mode off again.
        QStandardPaths::setTestModeEnabled(true);
        const QString documents = GetDocumentsFolder();
        QCOMPARE(documents, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        // The documents folder comes without a trailing slash, while GetTempFolder's result ends
        // with one.
        QVERIFY(!documents.endsWith(QLatin1Char('/')));
        QCOMPARE(GetAppDataFolder(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        // An id with no known folder gives an empty string.
        QCOMPARE(GetSpecialFolder(12345), QString());
        QVERIFY(GetTempFolder().endsWith(QLatin1Char('/')));
        QStandardPaths::setTestModeEnabled(false);
    }
};

QTEST_GUILESS_MAIN(TestFileUtils)
#include "tst_fileutils.moc"
