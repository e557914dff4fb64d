// Finding the command-file fiscal program, writing its command file, and its command line.

#include "core/config/ConfigFile.h"
#include "core/text/Codec8.h"
#include "platform/fiscalcmd/FiscalCmd.h"

#include <QtTest>

namespace {
QString S(const char* t) { return QString::fromUtf8(t); }

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Touch(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// PATH for a scope.
struct ScopedPath {
    QByteArray old = qgetenv("PATH");
    explicit ScopedPath(const QString& path) { qputenv("PATH", path.toLocal8Bit()); }
    ~ScopedPath() { qputenv("PATH", old); }
};
} // namespace

class TestFiscalCmd : public QObject {
    Q_OBJECT
private slots:
    // The configured path when a file is there (else that path, not found); nothing configured: the
    // program on PATH (else the bare name, not found). The working folder is the program's own.
    void findProgram() {
        QTemporaryDir dir;
        const QString onPath = dir.filePath(S("bin"));
        QDir().mkpath(onPath);
        Touch(onPath + S("/FPrint"));
        const QString configured = dir.filePath(S("vendor app/FPrint"));
        QDir().mkpath(dir.filePath(S("vendor app")));
        Touch(configured);
        {
            ScopedPath path(onPath);
            FiscalCmd::Program p = FiscalCmd::FindProgram(configured);
            QVERIFY(p.found);
            QCOMPARE(p.path, configured);
            QCOMPARE(p.folder(), dir.filePath(S("vendor app")));
            p = FiscalCmd::FindProgram(dir.filePath(S("vendor app/Other")));
            QVERIFY(!p.found);
            QCOMPARE(p.path, dir.filePath(S("vendor app/Other")));
            QCOMPARE(p.folder(), QString());
            p = FiscalCmd::FindProgram(QString());
            QVERIFY(p.found);
            QCOMPARE(p.path, onPath + S("/FPrint"));
            QCOMPARE(p.folder(), onPath);
        }
        {
            ScopedPath path(dir.filePath(S("empty")));
            const FiscalCmd::Program p = FiscalCmd::FindProgram(QString());
            QVERIFY(!p.found);
            QCOMPARE(p.path, S("FPrint"));
        }
        // The configuration's key, trimmed; no configuration at all reads as nothing configured.
        {
            ScopedConfigIni config;
            QCOMPARE(FiscalCmd::ConfiguredProgram(), QString());
            POSUtils::ConfigIni()->WriteString(S("frmBillConfig"), S("FPrintProgram"), S(" /opt/fp/FPrint "));
            QCOMPARE(FiscalCmd::ConfiguredProgram(), S("/opt/fp/FPrint"));
        }
        {
            ScopedConfigIni none(nullptr);
            QCOMPARE(FiscalCmd::ConfiguredProgram(), QString());
        }
    }

    void commandLine() {
        QCOMPARE(FiscalCmd::CommandLine(S("/opt/fp/FPrint"), S("COM1"), S("/home/a/Velmor/CashFile.inp")),
                 S("/opt/fp/FPrint COM1 \"/home/a/Velmor/CashFile.inp\""));
        QCOMPARE(FiscalCmd::CommandLine(S("/opt/vendor app/FPrint"), S("COM1"), S("/d/CashFile.inp")),
                 S("\"/opt/vendor app/FPrint\" COM1 \"/d/CashFile.inp\""));
    }

    // Whole, in the code page, CR LF line ends, the folder made; an old file is replaced; a file that
    // cannot be written says so.
    void writeCommandFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(S("data/CashFile.inp"));
        QVERIFY(
            FiscalCmd::WriteCommandFile(path, S("S,1,______,_,__;Café;1.00;1.000;1;1;1;0;0;\r\nT,1,______,_,__;\r\n")));
        QCOMPARE(ReadAll(path), QByteArray("S,1,______,_,__;Caf\xe9;1.00;1.000;1;1;1;0;0;\r\nT,1,______,_,__;\r\n"));
        QVERIFY(FiscalCmd::WriteCommandFile(path, S("Z,1,______,_,__;\r\n")));
        QCOMPARE(ReadAll(path), QByteArray("Z,1,______,_,__;\r\n"));

        // A file where the folder should be.
        Touch(dir.filePath(S("blocker")));
        QString error;
        QVERIFY(
            !FiscalCmd::WriteCommandFile(dir.filePath(S("blocker/CashFile.inp")), S("T,1,______,_,__;\r\n"), &error));
        QVERIFY2(error.contains(dir.filePath(S("blocker"))), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestFiscalCmd)
#include "tst_fiscalcmd.moc"
