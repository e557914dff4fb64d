// The autostart entry in an XDG autostart folder: written with the program's full path when on,
// removed when off, left alone when the folder is missing, and a write that fails reported.

#include "platform/shell/Autostart.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each test builds XdgAutostart on its own temporary folder, so no real autostart entry is
// touched.
class TestAutostart : public QObject {
    Q_OBJECT

private slots:
    void writesAndRemovesTheEntry() {
        QTemporaryDir dir;
        XdgAutostart a(dir.path());
        QVERIFY(a.Available());
        QVERIFY(!a.Enabled());
        QString error;
        // The program path holds a space, so the Exec line must quote it whole.
        QVERIFY(a.SetEnabled(true, QStringLiteral("/opt/velmor/velmor counterline"), &error));
        QVERIFY(a.Enabled());
        QFile f(a.EntryPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("\nExec=\"/opt/velmor/velmor counterline\"\n"));
        f.close();
        QVERIFY(a.SetEnabled(false, QString(), &error));
        QVERIFY(!QFile::exists(a.EntryPath()));
        // Disabling when no entry exists still succeeds.
        QVERIFY(a.SetEnabled(false, QString(), &error)); // nothing to remove is no failure
    }

    void anEntryWithoutProgramIsOff() {
        QTemporaryDir dir;
        XdgAutostart a(dir.path());
        QFile f(a.EntryPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An entry whose Exec is empty counts as off even though the file exists.
        f.write("[Desktop Entry]\nExec=\n");
        f.close();
        QVERIFY(!a.Enabled());
    }

    void aMissingFolderIsLeftAlone() {
        QTemporaryDir dir;
        const QString missing = dir.path() + QStringLiteral("/autostart");
        XdgAutostart a(missing);
        QVERIFY(!a.Available());
        QVERIFY(!a.Enabled());
        QString error;
        // A missing folder is not created: SetEnabled reports success and changes nothing.
        QVERIFY(a.SetEnabled(true, QStringLiteral("/bin/true"), &error));
        QVERIFY(!QFile::exists(missing));
    }

    void aFailedWriteIsReported() {
        QTemporaryDir dir;
        XdgAutostart a(dir.path());
        // A directory at the entry path makes both writing and removing fail.
        QVERIFY(QDir().mkdir(a.EntryPath())); // a folder where the entry should go
        QString error;
        QVERIFY(!a.SetEnabled(true, QStringLiteral("/bin/true"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!a.SetEnabled(false, QString(), &error));
    }

    void theInstalledServiceIsUsed() {
        auto fake = std::make_shared<FakeAutostart>();
        // SetAutostartService returns the service it replaces; CurrentAutostartService returns a
        // reference to the installed one.
        const auto previous = SetAutostartService(fake);
        QCOMPARE(&CurrentAutostartService(), fake.get());
        SetAutostartService(previous);
        QVERIFY(&CurrentAutostartService() != fake.get());
    }
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
