// The program's log file: the line of a message, what is written and what not, the bound with its one
// old copy, and messages from another thread.

#include "core/util/ProgramLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

QStringList Lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestProgramLog : public QObject {
    Q_OBJECT
private slots:
    void lineOfAMessage() {
        const QDateTime when(QDate(2026, 3, 4), QTime(10, 20, 30));
        QCOMPARE(ProgramLog::LogLine(QtWarningMsg, QStringLiteral("slow"), when),
                 QStringLiteral("2026-03-04 10:20:30 warning: slow"));
        QCOMPARE(ProgramLog::LogLine(QtCriticalMsg, QStringLiteral("two\nlines\r\nhere"), when),
                 QStringLiteral("2026-03-04 10:20:30 error: two lines here"));
        QCOMPARE(ProgramLog::LogLine(QtFatalMsg, QStringLiteral("x"), when),
                 QStringLiteral("2026-03-04 10:20:30 fatal: x"));
        QVERIFY(ProgramLog::LogLine(QtDebugMsg, QStringLiteral("x"), when).isEmpty());
        QVERIFY(ProgramLog::LogLine(QtInfoMsg, QStringLiteral("x"), when).isEmpty());
    }

    // Installed, the handler writes warnings and errors (not debug output) into a folder it makes, from
    // any thread; a line that would pass the bound moves the file to its one old copy first.
    void handlerWritesBoundedWithOneOldCopy() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data/") + QLatin1String(ProgramLog::kFileName));
        const qint64 bound = 300;
        ProgramLog::Install(path, bound);
        QCOMPARE(ProgramLog::CurrentFile(), path);
        qWarning("first warning");
        qDebug("not in the file");
        qCritical("an error");
        QThread* other = QThread::create([] { qWarning("from another thread"); });
        other->start();
        QVERIFY(other->wait());
        delete other;
        QStringList lines = Lines(path);
        QCOMPARE(lines.size(), 3);
        static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
        for (const QString& l : lines)
            QVERIFY2(stamp.match(l).hasMatch(), qPrintable(l));
        QVERIFY(lines.at(0).endsWith(QStringLiteral(" warning: first warning")));
        QVERIFY(lines.at(1).endsWith(QStringLiteral(" error: an error")));
        QVERIFY(lines.at(2).endsWith(QStringLiteral(" warning: from another thread")));

        for (int i = 0; i < 40; ++i)
            qWarning("line %d of many", i);
        ProgramLog::Uninstall();
        qWarning("after the handler went");
        QVERIFY(ProgramLog::CurrentFile().isEmpty());

        const QString old = path + QStringLiteral(".1");
        QVERIFY(QFile::exists(old));
        QVERIFY(QFileInfo(path).size() <= bound);
        QVERIFY(QFileInfo(old).size() <= bound);
        const QStringList files = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);
        QCOMPARE(files.size(), 2); // the file and one old copy, never more
        lines = Lines(path);
        QVERIFY(lines.last().endsWith(QStringLiteral("line 39 of many")));
        const QStringList oldLines = Lines(old);
        const int lastOld = oldLines.last().section(QLatin1Char(' '), 4, 4).toInt();
        const int firstNew = lines.first().section(QLatin1Char(' '), 4, 4).toInt();
        QCOMPARE(firstNew, lastOld + 1); // nothing lost between the copy and the file
    }
};

QTEST_GUILESS_MAIN(TestProgramLog)
#include "tst_programlog.moc"
